/*
 * Runs the convert command: passes the two paths to convert_pack with options taken from the
 * command line, shows progress on standard error while it works, then reports the result as JSON
 * or a text summary and maps it to an exit code.
 */
#include "commands.h"
#include "json_output.h"
#include "progress_line.h"
#include "terminal_text.h"

#include "pack/tile_format.h"
#include "packtool/convert_pack.h"

#include <cstdio>
#include <iostream>

namespace skarvel::packtool {

namespace {

void print_converted(const std::string& output, const ConvertReport& report)
{
    const auto& pack = report.result.pack;
    std::cout << "Skrev " << printable(output) << '\n';
    std::cout << "  Navn:      " << printable(pack.name) << '\n';
    std::cout << "  Format:    " << pack::tile_format_name(pack.format) << '\n';
    // One zoom level prints as "7"; min 5 and max 12 print as "5–12".
    std::cout << "  Zoom:      " << int(pack.min_zoom) << (pack.min_zoom == pack.max_zoom ? "" : "–" + std::to_string(pack.max_zoom)) << '\n';
    std::cout << "  Fliser:    " << grouped(report.result.tiles) << " (alle byte for byte like originalen)\n";
    std::cout << "  Størrelse: " << human_size(pack.bytes) << '\n';
    if (report.changes.empty()) {
        std::cout << "Ingenting annet er endret.\n";
    } else {
        std::cout << "Endret:\n";
        for (const auto& change : report.changes)
            std::cout << "  - " << printable(change) << '\n';
    }
    std::cout << "Programmet godtar den nye kartpakken.\n";
}

}

int run_convert(const CommandLine& line, const std::atomic<bool>& stop)
{
    if (line.arguments.size() != 2)
        return usage_error(line.command, "convert tar to filer: kartpakken som finnes, og navnet på den nye.");
    const std::string& input = line.arguments[0];
    const std::string& output = line.arguments[1];

    ProgressLine progress(stderr);
    ConvertOptions options;
    // Without --force an existing output is kept; only --force lets it be replaced.
    options.existing = line.force ? ExistingOutput::Replace : ExistingOutput::Keep;
    options.count_tiles = progress.active();
    // The callback holds progress by reference; that is sound because progress lives until the end
    // of this function, after convert_pack has returned.
    options.progress = [&progress](const ConvertProgress& step) { progress.show(step); };
    // convert_pack gets a pointer to the shared flag, so a Ctrl+C that sets it during the run can
    // reach the conversion.
    options.stop = &stop;
    const auto converted = convert_pack(input, output, options);
    // Cleared before anything is printed, so the summary or error message does not share a line
    // with the progress display.
    progress.clear();

    // Read after the conversion, so a failure caused by the stop ends with exit_interrupted and
    // not exit_refused; a conversion that succeeds still returns exit_ok even if the flag was set
    // late.
    const bool stopped = stop.load();
    if (line.json) {
        nlohmann::ordered_json document;
        document["input"] = input;
        document["output"] = output;
        document["accepted"] = converted.has_value();
        if (converted) {
            document["pack"] = pack_summary_json(converted->result);
            document["changes"] = converted->changes;
        } else {
            document["message"] = converted.error();
        }
        print_json(document);
    } else if (converted) {
        print_converted(output, *converted);
    } else {
        std::cerr << printable(converted.error()) << '\n';
    }
    if (converted)
        return exit_ok;
    return stopped ? exit_interrupted : exit_refused;
}

}
