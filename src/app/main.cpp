#include "app/application_context.h"
#include "app/application_menu.h"
#include "app/information_options.h"
#include "app/large_stack_thread.h"
#include "app/os_release.h"
#include "app/program.h"
#include "core/build_config.h"
#include "core/private_files.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/receiver_geolocation.h"
#include "platform/gtk/system_url_opener.h"
#include "platform/gtk/toolkit_versions.h"
#include "position/gpsd_source.h"
#include "position/position_source_description.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;

// The program ends without unwinding: the launcher dispatcher and the runtime's workers are
// never joined, and queued work is dropped with the process.
// What the diagnostics tell a support person about the system the program runs on.
skarvel::launcher::RunDescription run_description()
{
    auto system = skarvel::app::running_operating_system();
    auto toolkits = skarvel::gtk::toolkit_versions();
    return { .os_name = std::move(system.name), .os_version = std::move(system.version),
        .gtk = std::move(toolkits.gtk), .webkitgtk = std::move(toolkits.webkitgtk) };
}

[[noreturn]] void end_process(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}

int main(int argc, char** argv)
{
    using namespace skarvel;

    if (const auto answer = app::answer_information_options({ argv + std::min(argc, 1), argv + argc })) {
        std::fputs(answer->standard_output.c_str(), stdout);
        std::fputs(answer->standard_error.c_str(), stderr);
        // A closed or full standard output is a failure, as in every GNU program.
        const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
        end_process(written ? answer->exit_code : EXIT_FAILURE);
    }

    // Before any thread or file exists: everything the program keeps is the user's alone.
    keep_new_files_private();

    std::optional<Result<app::ApplicationContext>> context;
    if (!app::run_on_thread_with_stack(context_stack_bytes, [&] { context = app::build_application_context(); })) {
        std::fputs("unable to create thread with 8MiB stack\n", stderr);
        end_process(EXIT_FAILURE);
    }
    if (!context || !*context) {
        std::fprintf(stderr, "the generated application context failed during creation: %s\n",
            context ? context->error().c_str() : "no context");
        end_process(EXIT_FAILURE);
    }

    AsyncRuntime runtime(2, 8);
    std::optional<app::Program> program;
    std::unique_ptr<gtk::GtkWebviewHost> host;
    std::unique_ptr<gtk::ReceiverGeolocation> receiver;
    // Destroyed before the receiver it feeds.
    std::unique_ptr<position::GpsdSource> gpsd;
    auto service = links::configured_service_origin();

    gtk::ApplicationHooks hooks;
    hooks.service_host = service.host;
    hooks.service_port = service.port;
    hooks.menu = app::application_menu();
    hooks.menu_selected = [&](std::string_view item_id) {
        if (program)
            app::on_menu_selected(item_id, *program->launcher);
    };
    hooks.second_start = [&](std::vector<std::string> arguments, std::string) {
        if (program)
            app::handle_second_start(arguments, *program->launcher, service);
    };
    hooks.setup = [&](gtk::GtkWebviewHost& webview_host, std::vector<std::string> arguments) -> Result<void> {
        if (!build_config::test_ca_path.empty()) {
            TRY(webview_host.trust_certificate_for_host(std::string(build_config::test_ca_path), service.host));
        }
        receiver = std::make_unique<gtk::ReceiverGeolocation>();
        gpsd = std::make_unique<position::GpsdSource>(
            position::GpsdAddress { std::string(build_config::gpsd_host), build_config::gpsd_port },
            [&geolocation = *receiver](const position::ReceiverSnapshot& snapshot) {
                geolocation.receive(snapshot.fix);
            });
        auto ready = app::run_setup(
            {
                .host = webview_host,
                .runtime = runtime,
                .service = service,
                .opener = std::make_shared<gtk::SystemUrlOpener>(),
                .arguments = std::move(arguments),
                .position_source_json = [&] { return position::position_source_json(gpsd->snapshot()); },
                .run = run_description(),
            },
            [&](std::shared_ptr<bridge::CommandBridge> commands) { webview_host.set_command_handler(std::move(commands)); });
        program = TRY(std::move(ready));
        return {};
    };

    auto status = gtk::run_gtk_application((*context)->identifier, argc, argv, std::move(hooks), host);
    if (!status) {
        std::fprintf(stderr, "Skarvel desktop could not start: %s\n", status.error().c_str());
        end_process(EXIT_FAILURE);
    }
    end_process(*status);
}
