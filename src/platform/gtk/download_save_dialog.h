#pragma once

#include <webkit/webkit.h>

namespace skarvel::gtk {

class GtkWebviewHost;

// Every download of every webview of `session` (a link with a download attribute, a response
// marked as an attachment, anything WebKit cannot show) first asks its window's delegate whether
// it may ask the user at all (the window in front, a real user action, one dialog at a time);
// refused downloads are cancelled at once. An allowed one waits for the native save dialog, which
// proposes the suggested file name; it is written only where the user chooses, and cancelling the
// dialog cancels the download with nothing written. Without this, WebKit writes into the user's
// download folder on its own. Once per process, main thread.
void route_downloads_through_save_dialog(WebKitNetworkSession* session, GtkWebviewHost& host);

}
