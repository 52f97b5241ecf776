#pragma once

#include <webkit/webkit.h>

namespace skarvel::gtk {

class GtkWebviewHost;
struct HostWindow;

// The page side of the command channel, injected at document start in windows that have one.
extern const char* const command_channel_script;

// Registers the channel's script-message handler (with replies) on the window's own content
// manager; messages reach the host's command handler with the window's label and the URL the
// webview shows, never what the page claims about itself.
void install_command_channel(HostWindow& window);

}
