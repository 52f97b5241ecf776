/*
 * Checks that the proposed backup name writes the date as a four-digit year with two-digit month
 * and day, padding year 999 to 0999, and that the local date is a valid calendar date.
 */
#include "backup/backup_file_name.h"

#include <gtest/gtest.h>

namespace skarvel::backup {
namespace {

using namespace std::chrono;

TEST(BackupFileName, NamesTheDayWithZeroPaddedMonthAndDay)
{
    const struct {
        year_month_day day;
        std::string_view name;
    } cases[] = {
        { 2026y / December / 13d, "Skarvel-sikkerhetskopi-2026-12-13.json" },
        { 2027y / January / 2d, "Skarvel-sikkerhetskopi-2027-01-02.json" },
        { 999y / May / 31d, "Skarvel-sikkerhetskopi-0999-05-31.json" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(proposed_backup_file_name(c.day), c.name);
}

TEST(BackupFileName, TodayIsAValidDate)
{
    EXPECT_TRUE(local_today().ok());
}

}
}
