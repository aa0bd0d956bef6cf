#pragma once
// A ZIP archive made in memory from named byte strings, through libzip (Debian's libzip-dev;
// for the Windows build the same release built by scripts/windows-libzip). The caller writes
// the result through the safe writer. A build without libzip says so instead.

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

struct ZipEntry {
    std::string name;  // UTF-8, "/" between folders
    std::vector<std::uint8_t> bytes;
    std::int64_t modified = 0;  // seconds since 1970 (UTC), the entry's time in the archive
};

// Whether this build can make archives at all.
bool ZipSupported();

// The archive of entries (deflated), or false with a reason.
bool MakeZip(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& archive,
             std::string& error);

// The names in an archive, in order; false with a reason when it cannot be read.
bool ListZip(const std::vector<std::uint8_t>& archive, std::vector<std::string>& names,
             std::string& error);
// One entry's bytes.
bool ReadZipEntry(const std::vector<std::uint8_t>& archive, const std::string& name,
                  std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace corvane
