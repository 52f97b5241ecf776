#pragma once

namespace skarvel::gtk {

class GtkWebviewHost;

// Registers the local origin's scheme with WebKit's default context, marked secure, and hands
// its requests to the host's scheme handler. Once per process, before the first webview.
void register_local_scheme(GtkWebviewHost& host);

}
