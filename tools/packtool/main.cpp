// skarvel-packtool: chart packs and GPX files checked the way the program checks them, the
// reasons a pack is refused, and conversion of common pack layouts into one the program
// accepts. Files given to it are only read. `skarvel-packtool help` tells the rest.

#include "command_line.h"
#include "commands.h"
#include "help_text.h"

#include "core/version_text.h"

#include <signal.h>

#include <atomic>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

namespace skarvel::packtool {

namespace {

std::atomic<bool> stop_requested { false };
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void request_stop(int)
{
    stop_requested.store(true);
}

// A conversion stops cleanly on Ctrl+C, a hang-up or a termination request, so that it can
// remove its pending file; every other command ends at once, as usual.
void stop_cleanly_on_signals()
{
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction(signal_number, &action, nullptr);
}

int show_help(const CommandLine& line)
{
    if (line.arguments.size() > 1)
        return usage_error("help", "help tar høyst én kommando.");
    if (line.arguments.empty()) {
        std::cout << general_help();
        return exit_ok;
    }
    const auto text = command_help(line.arguments[0]);
    if (!text)
        return usage_error("help", "Ukjent kommando «" + line.arguments[0] + "».");
    std::cout << *text;
    return exit_ok;
}

int run(const std::vector<std::string_view>& words)
{
    const auto parsed = parse_command_line(words);
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return usage_error(error->command, error->message);
    const auto& line = std::get<CommandLine>(parsed);

    if (line.command == "version") {
        std::cout << version_text("skarvel-packtool");
        return exit_ok;
    }
    if (line.command == "help")
        return show_help(line);
    if (line.help) {
        std::cout << *command_help(line.command);
        return exit_ok;
    }
    if (line.command == "validate")
        return run_validate(line);
    if (line.command == "convert") {
        stop_cleanly_on_signals();
        return run_convert(line, stop_requested);
    }
    if (line.command == "list")
        return run_list(line);
    if (line.command == "check-gpx")
        return run_check_gpx(line);
    if (line.command == "import")
        return run_import(line);
    if (line.command == "remove")
        return run_remove(line);
    return run_read_tile(line);
}

}

// A reader that got no answer (standard output on a full disk, say) must not take the exit code
// for a job done: the answer is flushed here, and a failure to write it fails the run.
int with_answer_delivered(int status)
{
    if (std::cout.flush())
        return status;
    std::cerr << "skarvel-packtool: Svaret kunne ikke skrives til standard ut.\n";
    return status == exit_ok ? exit_refused : status;
}

int usage_error(std::string_view command, std::string_view message)
{
    std::cerr << "skarvel-packtool: " << message << '\n';
    if (const auto synopsis = command_synopsis(command))
        std::cerr << "Bruk: " << *synopsis << '\n' << "Mer hjelp: skarvel-packtool help " << command << '\n';
    else
        std::cerr << "Bruk: skarvel-packtool KOMMANDO [VALG] ARGUMENTER\nMer hjelp: skarvel-packtool --help\n";
    return exit_usage;
}

}

int main(int argc, char** argv)
{
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    return skarvel::packtool::with_answer_delivered(skarvel::packtool::run(words));
}
