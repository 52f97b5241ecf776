#include "platform/gtk/host_window.h"

#include "core/entry_guard.h"
#include "host/frame_navigation.h"
#include "platform/gtk/gtk_webview_host.h"
#include "platform/gtk/web_error_status.h"
#include "platform/gtk/web_process_extension.h"

namespace skarvel::gtk {

namespace {

constexpr guint first_http_error_status = 400;
// Targets whose trigger waits for their main document's answer; more are never outstanding in
// practice, and forgetting one only means the page, not the user, counts as having started it.
constexpr std::size_t max_frame_navigations_remembered = 64;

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
    // Navigations that may be a frame's are let through here. Top-level ones among them are
    // stopped before any request is sent (a web link off the service origin, by the web-process
    // guard) or when their document answers (data and blob URLs, by the response decision). The
    // local page embeds no frames (its content-security policy forbids them), so every navigation
    // in its window is the page's own and decided now.
    if (window.frames == Frames::Allowed && host::may_be_frame_navigation(target)) {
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

// The trigger noted when the navigation to `uri` was let through, if it was.
host::Trigger take_trigger(HostWindow& window, const std::string& uri)
{
    auto remembered = window.frame_navigation_triggers.find(uri);
    if (remembered == window.frame_navigation_triggers.end())
        return host::Trigger::Page;
    auto trigger = remembered->second;
    window.frame_navigation_triggers.erase(remembered);
    return trigger;
}

// The main document of a main-frame load has answered (after any redirects): the window's
// policy, which is for the page only, applies now, before anything of the answer is shown.
bool main_frame_response_allowed(HostWindow& window, WebKitResponsePolicyDecision* decision)
{
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
    std::string target = uri ? uri : "";
    return window.delegate->decide_navigation(target, take_trigger(window, target)) == host::Decision::Allow;
}

// Whether WebKit's own handling of the decision applies (false: the decision was made here).
bool decide_policy(HostWindow& window, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        decide_navigation_action(window, decision, type);
        return false;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        // WebKit finishes a page that answered 4xx/5xx as a successful load; the launcher must
        // see it as a failed navigation so that an error page never replaces the workspace.
        // Responses WebKit cannot show become downloads, which go through the save dialog.
        auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
            // A refused load ends as cancelled (a policy error) and the page stays as it was.
            if (!main_frame_response_allowed(window, response_decision)) {
                webkit_policy_decision_ignore(decision);
                return false;
            }
            auto* response = webkit_response_policy_decision_get_response(response_decision);
            if (webkit_uri_response_get_status_code(response) >= first_http_error_status)
                window.http_error_navigation = window.last_navigation_id;
        }
        return true;
    }
    default:
        return true;
    }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    std::optional<bool> engine_decides = run_guarded_or(std::optional<bool>(), [&]() -> std::optional<bool> {
        return decide_policy(window, decision, type);
    });
    if (engine_decides)
        return *engine_decides ? FALSE : TRUE;
    // WebKit's own answer would be to go ahead: a decision that could not be made denies.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    run_guarded([&] {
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
    });
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    run_guarded([&] {
        // A main-frame load to a target the page may not show, which the web-process guard
        // stopped before its request, or which failed before it answered (an unreachable site,
        // say), ends as the policy would have ended it: cancelled, with the page unchanged. It is
        // not the service failing. The delegate hands the target to the system browser when the
        // user asked for it, also when WebKit reports no start for a load it moved to a new
        // web process.
        std::string target = failing_uri ? failing_uri : "";
        bool refused = false;
        if (auto guarded_target = refused_navigation_target(target)) {
            window.delegate->decide_navigation(*guarded_target, take_trigger(window, *guarded_target));
            refused = true;
        }
        if (window.reported_navigation == window.last_navigation_id)
            return;
        window.reported_navigation = window.last_navigation_id;
        refused = refused
            || (error && error->domain != WEBKIT_POLICY_ERROR && !target.empty()
                && window.delegate->decide_navigation(target, take_trigger(window, target)) == host::Decision::Deny);
        auto status = refused ? web_error_status::operation_canceled : web_error_status_for(error);
        if (window.page_handlers)
            window.page_handlers->navigation_completed(window.last_navigation_id, false, status);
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
