#pragma once

#include <string>

namespace skarvel::gtk {

struct HostWindow;

// The online page's way to the host: `window.chrome.webview.postMessage(message)`, defined at
// the start of every top-level document. WebKit does not say which frame posted a script
// message, so each webview gets a random token (a UUID) that only the injected top-frame function
// knows; it posts the token followed by the message (host/page_post.h). Posts without it,
// from subframes or page code calling the raw handler, are dropped, and so is every post that is
// not a string or longer than a message can be, before it is converted. The source handed on is
// the URL the webview shows, never one the page names.
std::string page_message_script(const std::string& token);

// Registers the script-message handler on the window's content manager. `token` must be the one
// baked into the window's page_message_script.
void install_page_message_channel(HostWindow& window, std::string token);

}
