/*
 * Builds the backup file name proposed for a day and reads today's date from the local clock, the
 * day callers pass to proposed_backup_file_name.
 */
#include "backup/backup_file_name.h"

#include <cstdio>
#include <ctime>

namespace skarvel::backup {

std::string proposed_backup_file_name(std::chrono::year_month_day day)
{
    char date[16];
    // The modulo keeps each field within its printed width so the text fits the 16-byte buffer:
    // year 12026 prints as 2026.
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(day.year()) % 10000,
        static_cast<unsigned>(day.month()) % 100, static_cast<unsigned>(day.day()) % 100);
    return std::string("Skarvel-sikkerhetskopi-") + date + ".json";
}

std::chrono::year_month_day local_today()
{
    // localtime_r, not std::chrono::current_zone: the latter needs the tz database at run time.
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from zero, so 126 and 11 become 2026 and 12.
    return std::chrono::year_month_day { std::chrono::year(local.tm_year + 1900),
        std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)), std::chrono::day(static_cast<unsigned>(local.tm_mday)) };
}

}
