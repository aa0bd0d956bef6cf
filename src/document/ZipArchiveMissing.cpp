// The build without libzip (the Windows build before scripts/windows-libzip has made it).
#include "document/ZipArchive.h"

namespace corvane {

namespace {

constexpr const char* kMissing = "ZIP archives are not in this build (it was made without libzip)";

}  // namespace

bool ZipSupported() {
    return false;
}

bool MakeZip(const std::vector<ZipEntry>&, std::vector<std::uint8_t>&, std::string& error) {
    error = kMissing;
    return false;
}

bool ListZip(const std::vector<std::uint8_t>&, std::vector<std::string>&, std::string& error) {
    error = kMissing;
    return false;
}

bool ReadZipEntry(const std::vector<std::uint8_t>&, const std::string&, std::vector<std::uint8_t>&,
                  std::string& error) {
    error = kMissing;
    return false;
}

}  // namespace corvane
