#include "platform/gtk/host_window.h"

#include "core/entry_guard.h"
#include "platform/gtk/gtk_webview_host.h"
#include "platform/gtk/web_error_status.h"

namespace skarvel::gtk {

namespace {

constexpr guint first_http_error_status = 400;
// Targets whose trigger waits for the main frame's load start; more are never outstanding in
// practice, and forgetting one only means a page-triggered decision.
constexpr std::size_t max_frame_navigations_remembered = 64;

// Schemes a frame shows content of. Their navigations may be a frame's own, so the window's
// policy (for top-level navigations only) is applied when a main-frame load actually starts.
// Every other scheme (mail, file, the program's own, custom ones) is decided at once: no frame
// of either window needs it.
bool is_frame_content_scheme(const char* uri)
{
    // Interned and lower case.
    const char* scheme = g_uri_peek_scheme(uri);
    if (!scheme)
        return false;
    std::string_view name = scheme;
    return name == "http" || name == "https" || name == "about" || name == "data" || name == "blob";
}

void decide_navigation_action(HostWindow& window, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string_view target = uri ? uri : "";
    auto trigger = webkit_navigation_action_is_user_gesture(action) ? host::Trigger::User : host::Trigger::Page;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        window.delegate->decide_new_window(target, trigger);
        webkit_policy_decision_ignore(decision);
        return;
    }
    if (uri && is_frame_content_scheme(uri)) {
        if (window.frame_navigation_triggers.size() >= max_frame_navigations_remembered)
            window.frame_navigation_triggers.clear();
        window.frame_navigation_triggers[std::string(target)] = trigger;
        webkit_policy_decision_use(decision);
        return;
    }
    if (window.delegate->decide_navigation(target, trigger) == host::Decision::Allow)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    return run_guarded_or(FALSE, [&]() -> gboolean {
        switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            decide_navigation_action(window, decision, type);
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
            // WebKit finishes a page that answered 4xx/5xx as a successful load; the launcher must
            // see it as a failed navigation so that an error page never replaces the workspace.
            // Responses WebKit cannot show become downloads, which go through the save dialog.
            auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
                auto* response = webkit_response_policy_decision_get_response(response_decision);
                if (webkit_uri_response_get_status_code(response) >= first_http_error_status)
                    window.http_error_navigation = window.last_navigation_id;
            }
            return FALSE;
        }
        default:
            return FALSE;
        }
    });
}

// A main-frame load is starting or was redirected to `uri`: the window's policy applies now, and
// a denied load is stopped before anything of it is committed. Answers whether it may go on.
bool main_frame_load_allowed(HostWindow& window, WebKitLoadEvent event, const char* uri)
{
    std::string target = uri ? uri : "";
    auto remembered = window.frame_navigation_triggers.find(target);
    auto trigger = host::Trigger::Page;
    if (remembered != window.frame_navigation_triggers.end()) {
        trigger = remembered->second;
        window.frame_navigation_triggers.erase(remembered);
    }
    if (window.delegate->decide_navigation(target, trigger) == host::Decision::Allow)
        return true;
    // A load stopped at its start is never reported; one stopped at a redirect was reported as
    // started and ends as cancelled, as a redirect the policy refused always did.
    window.stopped_navigation = event == WEBKIT_LOAD_STARTED;
    webkit_web_view_stop_loading(window.webview);
    return false;
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    run_guarded([&] {
        if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED) {
            if (event == WEBKIT_LOAD_STARTED)
                window.stopped_navigation = false;
            if (!main_frame_load_allowed(window, event, webkit_web_view_get_uri(webview)))
                return;
        }
        if (event == WEBKIT_LOAD_STARTED) {
            ++window.last_navigation_id;
            if (window.page_handlers)
                window.page_handlers->navigation_starting(window.last_navigation_id);
            return;
        }
        if (event != WEBKIT_LOAD_FINISHED || window.stopped_navigation
            || window.reported_navigation == window.last_navigation_id)
            return;
        window.reported_navigation = window.last_navigation_id;
        bool http_error = window.http_error_navigation == window.last_navigation_id;
        if (window.page_handlers)
            window.page_handlers->navigation_completed(window.last_navigation_id, !http_error, web_error_status::unknown);
    });
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    run_guarded([&] {
        // A load the policy stopped at its start was never reported as started.
        if (window.stopped_navigation) {
            window.stopped_navigation = false;
            return;
        }
        if (window.reported_navigation != window.last_navigation_id) {
            window.reported_navigation = window.last_navigation_id;
            if (window.page_handlers)
                window.page_handlers->navigation_completed(window.last_navigation_id, false, web_error_status_for(error));
        }
    });
    // No built-in error page: it would be a navigation of its own.
    return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer)
{
    return nullptr;
}

gboolean on_close_request(GtkWindow*, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    run_guarded([&] { window.delegate->close_requested(); });
    return FALSE;
}

void on_destroy(GtkWidget*, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    run_guarded([&] {
        window.disconnect_signals();
        std::string label = window.label;
        window.host->forget_window(label);
    });
}

// Sees every input event before the webview does and lets it pass on.
gboolean on_input_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_KEY_PRESS:
    case GDK_TOUCH_BEGIN:
        run_guarded([&] { window.delegate->user_acted(); });
        break;
    default:
        break;
    }
    return FALSE;
}

}

HostWindow::~HostWindow()
{
    if (webview)
        g_object_unref(webview);
    if (content_manager)
        g_object_unref(content_manager);
}

void HostWindow::connect_signals()
{
    g_object_ref(webview);
    g_object_ref(content_manager);
    g_signal_connect(webview, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(webview, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(webview, "create", G_CALLBACK(on_create), this);
    g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);

    // Real input only: events a script makes never pass through GTK.
    GtkEventController* input = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(input, GTK_PHASE_CAPTURE);
    g_signal_connect(input, "event", G_CALLBACK(on_input_event), this);
    gtk_widget_add_controller(GTK_WIDGET(window), input);
    input_controller = input;
}

void HostWindow::disconnect_signals()
{
    g_signal_handlers_disconnect_by_data(webview, this);
    g_signal_handlers_disconnect_by_data(content_manager, this);
    g_signal_handlers_disconnect_by_data(window, this);
    g_signal_handlers_disconnect_by_data(input_controller, this);
}

}
