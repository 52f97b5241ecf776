#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace skarvel::gtk {

// Answers the webview's permission requests: geolocation is allowed while the webview shows a
// page of the local origin (the offline workspace) and denied everywhere else; every other kind
// of request is denied.
void answer_permission_requests(WebKitWebView* webview);

}
