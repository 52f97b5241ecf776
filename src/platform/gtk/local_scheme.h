#pragma once

namespace skarvel::gtk {

// Registers the local origin's scheme with WebKit's default context, marked secure, serving the
// embedded workspace. Once per process, before the first webview.
void register_local_scheme();

}
