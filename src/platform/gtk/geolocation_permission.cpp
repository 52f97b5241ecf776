#include "platform/gtk/geolocation_permission.h"

#include "core/entry_guard.h"
#include "links/local_url.h"

#include <webkit/webkit.h>

namespace skarvel::gtk {

namespace {

gboolean on_permission_request(WebKitWebView* webview, WebKitPermissionRequest* request, gpointer)
{
    bool allowed = run_guarded_or(false, [&] {
        const char* uri = webkit_web_view_get_uri(webview);
        return uri && links::is_local_url(std::string_view(uri));
    });
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request) && allowed)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

}

void answer_permission_requests(WebKitWebView* webview)
{
    g_signal_connect(webview, "permission-request", G_CALLBACK(on_permission_request), nullptr);
}

}
