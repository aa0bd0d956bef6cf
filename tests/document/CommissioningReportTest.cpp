// The report's time with its UTC offset, in zones east and west, with half hours, and where
// the local date is already the next year's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "document/CommissioningReport.h"

namespace corvane {
namespace {

class ZoneOfTheTest {
  public:
    explicit ZoneOfTheTest(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had) m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneOfTheTest() {
        if (m_had) {
            ::setenv("TZ", m_old.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    bool m_had = false;
    std::string m_old;
};

TEST(CommissioningReportTest, TimeCarriesItsUtcOffset) {
    // 2026-12-31 12:00:00 UTC and 2027-07-01 12:00:00 UTC.
    constexpr std::time_t kWinter = 1798718400;
    constexpr std::time_t kSummer = 1814443200;
    const struct {
        const char* zone;
        std::time_t when;
        const char* text;
    } rows[] = {
        {"UTC", kWinter, "2026-12-31 12:00:00 +00:00"},
        {"Europe/Zurich", kWinter, "2026-12-31 13:00:00 +01:00"},
        {"Europe/Zurich", kSummer, "2027-07-01 14:00:00 +02:00"},
        {"America/St_Johns", kWinter, "2026-12-31 08:30:00 -03:30"},
        {"Pacific/Kiritimati", kWinter, "2027-01-01 02:00:00 +14:00"},  // the next year
        {"Pacific/Pago_Pago", kWinter, "2026-12-31 01:00:00 -11:00"},
    };
    for (const auto& row : rows) {
        ZoneOfTheTest zone(row.zone);
        EXPECT_EQ(TimeWithOffsetText(row.when), row.text) << row.zone;
    }
}

}  // namespace
}  // namespace corvane
