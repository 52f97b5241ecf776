/*
 * Starts the Skarvel desktop program. It answers --help and --version first, then restricts new
 * files to the user. It builds the application context on a thread with an 8 MiB stack and wires
 * the GTK application's hooks: the menu, a second start, and setup. Setup creates the receiver
 * geolocation, the gpsd source and the `Program`. The hook lambdas capture main's locals by
 * reference; this holds because every exit goes through `end_process`, which never unwinds main's
 * frame.
 */
#include "app/application_context.h"
#include "app/application_menu.h"
#include "app/information_options.h"
#include "app/large_stack_thread.h"
#include "app/os_release.h"
#include "app/program.h"
#include "core/build_config.h"
#include "core/private_files.h"
#include "launcher/window_settings.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/receiver_geolocation.h"
#include "platform/gtk/system_url_opener.h"
#include "platform/gtk/toolkit_versions.h"
#include "position/gpsd_address.h"
#include "position/gpsd_source.h"
#include "position/position_source_description.h"
#include "position/receiver_status.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// This is the 8 MiB named in the thread-creation error below.
constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;

// The workspace's view of the receiver: answers `gps_status` from the source's latest snapshot,
// and keeps and applies the address the boat panel sets.
class GpsdReceiverCommands final : public skarvel::bridge::ReceiverCommands {
public:
    GpsdReceiverCommands(skarvel::position::GpsdSource& source, skarvel::position::GpsdAddress address,
        std::filesystem::path address_file)
        : source_(source)
        , address_(std::move(address))
        , address_file_(std::move(address_file))
    {
    }

    // This reads the source's snapshot without `mutex_`, which guards only the kept address.
    std::string status_json() override { return skarvel::position::receiver_status_json(source_.snapshot()); }

    std::string address_json() override
    {
        std::lock_guard lock(mutex_);
        return skarvel::position::gpsd_address_json(address_);
    }

    // The address is validated before the lock. The file is saved before memory and the source
    // change, so a failed save leaves both as they were. Holding the lock across all three keeps
    // concurrent calls in the same order on disk and in memory.
    skarvel::Result<std::string> set_address(std::string host, std::int64_t port) override
    {
        auto address = TRY(skarvel::position::check_gpsd_address(host, port));
        std::lock_guard lock(mutex_);
        TRY(skarvel::position::save_gpsd_address(address_file_, address));
        address_ = address;
        source_.set_address(address);
        return skarvel::position::gpsd_address_json(address);
    }

private:
    skarvel::position::GpsdSource& source_;
    std::mutex mutex_;
    skarvel::position::GpsdAddress address_;
    const std::filesystem::path address_file_;
};

// Where the boat panel's gpsd address is kept, in the program's data directory.
constexpr std::string_view gpsd_address_file_name = "gpsd-address.json";

// Tells the workspace page that the receiver's state changed; the page asks `gps_status` then.
constexpr std::string_view receiver_changed_script = "window.dispatchEvent(new Event('skarvel:desktop-gps-status'));";

// What the diagnostics tell a support person about the system the program runs on.
skarvel::launcher::RunDescription run_description()
{
    auto system = skarvel::app::running_operating_system();
    auto toolkits = skarvel::gtk::toolkit_versions();
    return { .os_name = std::move(system.name), .os_version = std::move(system.version),
        .gtk = std::move(toolkits.gtk), .webkitgtk = std::move(toolkits.webkitgtk) };
}

// The program ends without unwinding: the launcher dispatcher and the runtime's workers are
// never joined, and queued work is dropped with the process.
[[noreturn]] void end_process(int status)
{
    // `_Exit` skips stdio's own flushing, so buffered output would otherwise be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}

int main(int argc, char** argv)
{
    using namespace skarvel;

    // Skipping at most one element drops the program path. With argc 0, the range is empty.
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
    // This fails only if the thread cannot be made. A context that fails to build leaves `context`
    // holding an error instead.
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
    // `program` stays empty until setup succeeds, so the menu and second-start hooks do nothing
    // before then, or after a failed setup.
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
        // An empty test CA path skips the extra trust.
        if (!build_config::test_ca_path.empty()) {
            TRY(webview_host.trust_certificate_for_host(std::string(build_config::test_ca_path), service.host));
        }
        receiver = std::make_unique<gtk::ReceiverGeolocation>();
        auto address_file = TRY(webview_host.data_directory()) / gpsd_address_file_name;
        // An unreadable or missing address file falls back to the host and port from the build
        // configuration.
        auto address = position::read_gpsd_address(address_file)
                           .value_or(position::GpsdAddress { std::string(build_config::gpsd_host), build_config::gpsd_port });
        gpsd = std::make_unique<position::GpsdSource>(
            address,
            [&geolocation = *receiver, &webview_host, told = std::optional<std::string>()](
                const position::ReceiverSnapshot& snapshot) mutable {
                geolocation.receive(snapshot.fix);
                // Every fix comes here; the page hears only of a change of state.
                auto status = position::receiver_status_json(snapshot);
                if (status == told)
                    return;
                told = status;
                // The script is deferred to `post_to_main` rather than run in the callback. The
                // reference to `webview_host` must still be valid when it runs.
                webview_host.post_to_main([&webview_host] {
                    (void)webview_host.evaluate_script(launcher::offline_window_label, receiver_changed_script);
                });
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
                .receiver = std::make_shared<GpsdReceiverCommands>(*gpsd, address, address_file),
            },
            [&](std::shared_ptr<bridge::CommandBridge> commands) { webview_host.set_command_handler(std::move(commands)); });
        // On failure, setup returns the error and `program` stays empty.
        program = TRY(std::move(ready));
        return {};
    };

    // The context's identifier becomes the GTK application id. `host` is filled in through its
    // reference parameter.
    auto status = gtk::run_gtk_application((*context)->identifier, argc, argv, std::move(hooks), host);
    if (!status) {
        std::fprintf(stderr, "Skarvel desktop could not start: %s\n", status.error().c_str());
        end_process(EXIT_FAILURE);
    }
    end_process(*status);
}
