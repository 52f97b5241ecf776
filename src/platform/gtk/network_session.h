#pragma once

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace skarvel::gtk {

// The one network session of every webview of the program, made on first use on the main thread
// and kept for the whole run. Its website data (the offline workspace's local storage among it)
// lives in "webview" under the program's data directory, and its caches under the program's cache
// directory: so the workspace's stored routes sit beside the chart-pack library and are found
// again at the next start, whatever name the executable was started under. (WebKit's default
// session would name its directories after the executable.)
WebKitNetworkSession* program_network_session();

}
