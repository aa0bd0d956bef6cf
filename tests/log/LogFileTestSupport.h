#pragma once
// Shared pieces of the log tests: a temporary folder, a clock the test moves, file reading.

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/LocalTime.h"
#include "support/TempFolder.h"

namespace corvane::test {

class FakeClock {
  public:
    explicit FakeClock(std::time_t start) : m_now(start) {}
    std::time_t operator()() const { return m_now.load(); }
    void Set(std::time_t when) { m_now.store(when); }
    void Advance(std::time_t seconds) { m_now += seconds; }

  private:
    std::atomic<std::time_t> m_now;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TempFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::setlocale(LC_TIME, "C");  // month abbreviations in English whatever the machine
        ASSERT_FALSE(m_folder.Path().empty());
        m_dir = m_folder.Path();
    }
    std::string Dir() const { return m_dir.string(); }

    CTempFolder m_folder;
    std::filesystem::path m_dir;
};

}  // namespace corvane::test
