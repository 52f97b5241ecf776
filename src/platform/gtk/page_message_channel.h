#pragma once

#include <string>

namespace skarvel::gtk {

struct HostWindow;

// The online page's way to the host: `window.chrome.webview.postMessage(message)`, defined at
// the start of every top-level document. WebKit does not say which frame posted a script
// message, so each webview gets a random token that only the injected top-frame function knows;
// messages without it (from subframes calling the raw handler) are dropped. The source handed on
// is the URL the webview shows, never one the page names.
std::string page_message_script(const std::string& token);

// Registers the script-message handler on the window's content manager. `token` must be the one
// baked into the window's page_message_script.
void install_page_message_channel(HostWindow& window, std::string token);

}
