#include "platform/gtk/gtk_application.h"

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/local_scheme.h"

#include <gtk/gtk.h>

#include <optional>

namespace skarvel::gtk {

namespace {

struct RunState {
    ApplicationHooks hooks;
    std::unique_ptr<GtkWebviewHost>& host;
    std::optional<std::string> setup_error;
    bool activated = false;
};

void on_activate(GtkApplication* application, gpointer data)
{
    auto& state = *static_cast<RunState*>(data);
    if (state.activated)
        return;
    state.activated = true;

    register_local_scheme();
    state.host = std::make_unique<GtkWebviewHost>(application);
    auto setup = state.hooks.setup(*state.host);
    if (!setup) {
        state.setup_error = setup.error();
        state.host->exit(1);
    }
}

}

Result<int> run_gtk_application(const std::string& application_id, ApplicationHooks hooks,
    std::unique_ptr<GtkWebviewHost>& host_out)
{
    auto application = GObjectPtr<GtkApplication>::adopt(gtk_application_new(application_id.c_str(), G_APPLICATION_NON_UNIQUE));
    RunState state { .hooks = std::move(hooks), .host = host_out };
    g_signal_connect(application.get(), "activate", G_CALLBACK(on_activate), &state);

    int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
    if (state.host)
        state.host->event_loop_finished();
    if (state.setup_error)
        return failure(*state.setup_error);
    return state.host ? state.host->exit_code() : status;
}

}
