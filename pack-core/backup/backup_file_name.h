#pragma once

#include <chrono>
#include <string>

namespace skarvel::backup {

// The file name the save dialog proposes for a backup taken on `day`:
// "Skarvel-sikkerhetskopi-2026-12-13.json". Pure; any thread.
std::string proposed_backup_file_name(std::chrono::year_month_day day);

// Today in the user's local time zone, the day the user would write on the file.
std::chrono::year_month_day local_today();

}
