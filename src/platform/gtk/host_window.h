#pragma once

#include "host/webview_host.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace skarvel::gtk {

class GtkWebviewHost;

// Whether the window's page may hold frames, whose navigations WebKit reports like the page's.
enum class Frames { Allowed, Forbidden };

// One top-level window of the host with its single webview, and the bookkeeping that turns
// WebKit's load events into the numbered navigations the launcher expects.
struct HostWindow {
    GtkWebviewHost* host = nullptr;
    std::string label;
    Frames frames = Frames::Allowed;
    GtkWindow* window = nullptr;
    // Referenced here as well, so that they are still valid when the window's destroy signal
    // disconnects them.
    WebKitWebView* webview = nullptr;
    WebKitUserContentManager* content_manager = nullptr;
    // Owned by the window; notes real user input for the delegate.
    GtkEventController* input_controller = nullptr;
    std::shared_ptr<host::WindowDelegate> delegate;
    std::shared_ptr<host::PageEventHandler> page_handlers;
    // Known only to the page-message function injected into this webview's top frame.
    std::string page_message_token;

    std::uint64_t last_navigation_id = 0;
    // The navigation whose end was already reported (by a load failure).
    std::optional<std::uint64_t> reported_navigation;
    // The navigation whose main document answered with an HTTP error status.
    std::optional<std::uint64_t> http_error_navigation;

    // Navigations that may be a frame's are let through at first (host_window.cpp says how the
    // page's own among them are stopped); this keeps whether the user started each, for the
    // moment the program learns that one was the page's.
    std::map<std::string, host::Trigger> frame_navigation_triggers;

    // Connects the webview's and window's signals; called once after both exist.
    void connect_signals();
    // Disconnects everything that points back at this object.
    void disconnect_signals();

    HostWindow() = default;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    ~HostWindow();
};

}
