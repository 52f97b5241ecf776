#pragma once

#include "core/result.h"
#include "platform/gtk/gtk_webview_host.h"

#include <functional>
#include <memory>
#include <string>

namespace skarvel::gtk {

struct ApplicationHooks {
    // Runs once on the main thread when the application starts, before any window exists.
    std::function<Result<void>(GtkWebviewHost&)> setup;
};

// Runs the GTK application until it exits. Answers the exit code asked for, or the setup's error
// (then no window was ever shown by the setup). The host stays alive in `host_out` after the loop
// ends so that threads still holding it never see it destroyed.
Result<int> run_gtk_application(const std::string& application_id, ApplicationHooks hooks,
    std::unique_ptr<GtkWebviewHost>& host_out);

}
