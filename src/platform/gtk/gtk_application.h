#pragma once

#include "core/result.h"
#include "host/webview_host.h"
#include "platform/gtk/gtk_webview_host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skarvel::gtk {

struct ApplicationHooks {
    // The service origin, the only one the web processes let top-level navigations go to: its
    // host as it appears in a URL, and its port.
    std::string service_host;
    std::uint16_t service_port = 443;
    // The application menu, built once at start and shown on every window.
    host::ApplicationMenu menu;
    // Main thread, for every item of the menu but the quit item.
    std::function<void(std::string_view item_id)> menu_selected;
    // Runs once on the main thread of the first instance, before any window exists, with the
    // process's arguments without the program path.
    std::function<Result<void>(GtkWebviewHost&, std::vector<std::string> arguments)> setup;
    // Main thread of the running instance: another start handed over its complete argument
    // list (program path first) and its working directory.
    std::function<void(std::vector<std::string> arguments, std::string working_directory)> second_start;
};

// Runs the application until it exits and answers the exit code asked for, or the setup's error
// (then the setup showed only an alert telling the user why, and the run ended when the user
// closed it). Only one instance runs per session bus: a second start hands its command line to
// the running one and ends with 0, also when no instance answers within about a second. The host
// stays alive in `host_out` after the loop ends so that threads still holding it never see it
// destroyed.
Result<int> run_gtk_application(const std::string& application_id, int argc, char** argv, ApplicationHooks hooks,
    std::unique_ptr<GtkWebviewHost>& host_out);

// "CmdOrCtrl+R" → "<Control>r"; empty when the text is not of that form.
std::string gtk_accelerator(std::string_view accelerator);

}
