/*
 * Answers each permission request of a window's webview, allowing only geolocation requests that
 * the delegate allows for the current URL.
 */
#include "platform/gtk/geolocation_permission.h"

#include "core/entry_guard.h"
#include "platform/gtk/host_window.h"

#include <webkit/webkit.h>

namespace skarvel::gtk {

namespace {

gboolean on_permission_request(WebKitWebView* webview, WebKitPermissionRequest* request, gpointer data)
{
    // A webview without a URL yet, or a delegate that throws, leads to a denial; returning TRUE
    // marks the request handled.
    bool allowed = WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request) && run_guarded_or(false, [&] {
        const char* uri = webkit_web_view_get_uri(webview);
        auto& window = *static_cast<HostWindow*>(data);
        return uri && window.delegate->decide_geolocation(uri) == host::Decision::Allow;
    });
    if (allowed)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

}

void answer_permission_requests(HostWindow& window)
{
    g_signal_connect(window.webview, "permission-request", G_CALLBACK(on_permission_request), &window);
}

}
