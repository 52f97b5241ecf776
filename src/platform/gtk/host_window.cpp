#include "platform/gtk/host_window.h"

#include "platform/gtk/gtk_webview_host.h"
#include "platform/gtk/web_error_status.h"

namespace skarvel::gtk {

namespace {

constexpr guint first_http_error_status = 400;

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string_view target = uri ? uri : "";
        auto trigger = webkit_navigation_action_is_user_gesture(action) ? host::Trigger::User : host::Trigger::Page;
        auto verdict = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION
            ? window.delegate->decide_navigation(target, trigger)
            : window.delegate->decide_new_window(target, trigger);
        if (verdict == host::Decision::Allow)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        // WebKit finishes a page that answered 4xx/5xx as a successful load; the launcher must
        // see it as a failed navigation so that an error page never replaces the workspace.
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
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        ++window.last_navigation_id;
        if (window.page_handlers)
            window.page_handlers->navigation_starting(window.last_navigation_id);
        return;
    }
    if (event != WEBKIT_LOAD_FINISHED || window.reported_navigation == window.last_navigation_id)
        return;
    window.reported_navigation = window.last_navigation_id;
    bool http_error = window.http_error_navigation == window.last_navigation_id;
    if (window.page_handlers)
        window.page_handlers->navigation_completed(window.last_navigation_id, !http_error, web_error_status::unknown);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    if (window.reported_navigation != window.last_navigation_id) {
        window.reported_navigation = window.last_navigation_id;
        if (window.page_handlers)
            window.page_handlers->navigation_completed(window.last_navigation_id, false, web_error_status_for(error));
    }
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
    window.delegate->close_requested();
    return FALSE;
}

void on_destroy(GtkWidget*, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    window.disconnect_signals();
    std::string label = window.label;
    window.host->forget_window(label);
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
}

void HostWindow::disconnect_signals()
{
    g_signal_handlers_disconnect_by_data(webview, this);
    g_signal_handlers_disconnect_by_data(content_manager, this);
    g_signal_handlers_disconnect_by_data(window, this);
}

}
