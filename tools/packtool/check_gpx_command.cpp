/*
 * Runs the check-gpx command: reads one file up to the GPX export limit, runs the program's GPX
 * check on its contents, and reports the proposed file name or the refusal as JSON or as text.
 */
#include "commands.h"
#include "json_output.h"
#include "terminal_text.h"

#include "gpx/check_gpx.h"
#include "gpx/gpx_document_check.h"
#include "packtool/bounded_file.h"

#include <iostream>

namespace skarvel::packtool {

namespace {

Result<std::string> check_gpx_file(const std::filesystem::path& file)
{
    // One byte over the limit is enough for the check to refuse a file as too large.
    const auto content = TRY(read_bounded_file(file, gpx::max_gpx_export_bytes));
    // The check gets only the file's last path component as its name, not the directory it sits
    // in.
    return gpx::check_gpx(file.filename().native(), content);
}

}

int run_check_gpx(const CommandLine& line)
{
    if (line.arguments.size() != 1)
        return usage_error(line.command, "check-gpx tar nøyaktig én fil.");
    const std::filesystem::path file = line.arguments[0];
    const auto proposed = check_gpx_file(file);
    if (line.json) {
        nlohmann::ordered_json document;
        document["file"] = file.native();
        document["accepted"] = proposed.has_value();
        if (proposed)
            document["proposedName"] = *proposed;
        else
            document["message"] = proposed.error();
        print_json(document);
    } else if (proposed) {
        std::cout << "GPX-filen er i orden. Programmet ville foreslått filnavnet «" << printable(*proposed) << "».\n";
    } else {
        std::cerr << proposed.error() << '\n';
    }
    // The exit code follows the check alone: in JSON mode a refusal still prints "accepted": false
    // on standard output and ends with exit_refused.
    return proposed ? exit_ok : exit_refused;
}

}
