/*
 * Runs the GtkApplication, with single-instance hand-over through the session bus. A second start
 * registers as remote, forwards its command line, and is ended by a timer thread if the hand-over
 * stalls. In the first instance, the command-line handler sets up once: it loads the web process
 * extension, creates the host in the caller's pointer, installs the menu and runs the setup hook,
 * turning any failure into an alert. Later remote command lines reach second_start only after a
 * successful setup.
 */
#include "platform/gtk/gtk_application.h"

#include "core/entry_guard.h"
#include "platform/gtk/application_menu.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/startup_failure_alert.h"
#include "platform/gtk/web_process_extension.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace skarvel::gtk {

namespace {

// How long a second start waits for the running instance to take its command line.
constexpr auto hand_over_limit = std::chrono::seconds(1);

struct RunState {
    ApplicationHooks hooks;
    // A reference to the caller's pointer, so the host created here outlives the run.
    std::unique_ptr<GtkWebviewHost>& host;
    std::optional<std::string> setup_error;
    bool set_up = false;
};

std::vector<std::string> arguments_of(GApplicationCommandLine* command_line)
{
    int count = 0;
    // The GLib array of `count` strings is copied into the vector and then freed.
    char** arguments = g_application_command_line_get_arguments(command_line, &count);
    std::vector<std::string> list(arguments, arguments + count);
    g_strfreev(arguments);
    return list;
}

// The setup failed: the user sees why in an alert, and the program ends with 1 once it is closed.
void fail_setup(GtkApplication* application, RunState& state, std::string message)
{
    state.setup_error = std::move(message);
    // With a host, exiting through it records code 1; otherwise the loop is quit directly. Either
    // way the stored setup error decides the result.
    show_startup_failure_alert(application, *state.setup_error, [application, &state] {
        if (state.host)
            state.host->exit(1);
        else
            g_application_quit(G_APPLICATION(application));
    });
}

void set_up_first_instance(GtkApplication* application, RunState& state, std::vector<std::string> arguments)
{
    // Loaded before the host or any webview exists.
    load_web_process_extension(state.hooks.service_host, state.hooks.service_port);
    state.host = std::make_unique<GtkWebviewHost>(application);
    GtkWebviewHost& host = *state.host;
    install_application_menu(application, state.hooks.menu, state.hooks.menu_selected, [&host] { host.exit(0); });

    // Drops the program path: ["prog", "--x"] reaches setup as ["--x"].
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    auto setup = state.hooks.setup(host, std::move(arguments));
    if (!setup)
        fail_setup(application, state, setup.error());
}

int on_command_line(GApplication* application, GApplicationCommandLine* command_line, gpointer data)
{
    auto& state = *static_cast<RunState*>(data);
    if (!g_application_command_line_get_is_remote(command_line)) {
        // set_up is set before the setup runs, so setup never repeats, even after a failure.
        if (!state.set_up) {
            state.set_up = true;
            bool finished = run_guarded_or(false, [&] {
                set_up_first_instance(GTK_APPLICATION(application), state, arguments_of(command_line));
                return true;
            });
            if (!finished)
                fail_setup(GTK_APPLICATION(application), state, "unexpected failure during setup");
        }
        // This value is the exit status reported back for the command line.
        return 0;
    }
    // Remote command lines are ignored until the setup has succeeded, and always when no
    // second_start hook is given.
    if (state.set_up && !state.setup_error && state.hooks.second_start) {
        const char* directory = g_application_command_line_get_cwd(command_line);
        run_guarded([&] { state.hooks.second_start(arguments_of(command_line), directory ? directory : ""); });
    }
    return 0;
}

// Registers on the session bus. Without a usable bus there is no way to find another instance,
// and the program runs on its own rather than not at all.
GObjectPtr<GtkApplication> registered_application(const std::string& application_id)
{
    auto application = GObjectPtr<GtkApplication>::adopt(
        gtk_application_new(application_id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
    // If registration fails, the first application is dropped and a non-unique one runs on its
    // own, so it never counts as remote.
    if (g_application_register(G_APPLICATION(application.get()), nullptr, nullptr))
        return application;
    return GObjectPtr<GtkApplication>::adopt(
        gtk_application_new(application_id.c_str(), GApplicationFlags(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_NON_UNIQUE)));
}

}

Result<int> run_gtk_application(const std::string& application_id, int argc, char** argv, ApplicationHooks hooks,
    std::unique_ptr<GtkWebviewHost>& host_out)
{
    auto application = registered_application(application_id);
    if (g_application_get_is_remote(G_APPLICATION(application.get()))) {
        // A second start: whatever happens to the hand-over, this process ends with 0.
        std::thread([] {
            std::this_thread::sleep_for(hand_over_limit);
            std::_Exit(0);
        }).detach();
        g_application_run(G_APPLICATION(application.get()), argc, argv);
        return 0;
    }

    RunState state { .hooks = std::move(hooks), .host = host_out };
    g_signal_connect(application.get(), "command-line", G_CALLBACK(on_command_line), &state);
    int status = g_application_run(G_APPLICATION(application.get()), argc, argv);
    // Runs before the result is decided, while host_out still owns the host.
    if (state.host)
        state.host->event_loop_finished();
    if (state.setup_error)
        return failure(*state.setup_error);
    // A setup error wins over everything; then the host's exit code; the loop's own status only
    // when no host was created.
    return state.host ? state.host->exit_code() : status;
}

}
