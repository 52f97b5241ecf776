#pragma once

namespace skarvel::gtk {

struct HostWindow;

// Answers the permission requests of the window's webview: geolocation as the window's delegate
// decides for the page the webview shows, every other kind denied.
void answer_permission_requests(HostWindow& window);

}
