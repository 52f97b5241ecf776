#pragma once

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace skarvel::gtk {

// The one network session of every webview of the program, made on first use on the main thread
// and kept for the whole run. Its website data (the offline workspace's local storage and the
// service's cookies among it) lives in "webview" under the program's data directory, and its
// caches under the program's cache directory: so the workspace's stored routes sit beside the
// chart-pack library and the user stays signed in to the service across restarts, whatever name
// the executable was started under. (WebKit's default session would name its directories after
// the executable, and keeps no cookies on disk.)
//
// Both folders are made private first (an earlier version left them open). When either cannot be
// written (a file in its place, a read-only disk, a dangling link), the session keeps everything
// in memory instead: the engine cannot run on a folder it cannot use, and the program must still
// start with the offline workspace.
WebKitNetworkSession* program_network_session();

// Whether the session keeps website data on disk; false after the start found its folders
// unusable. Main thread.
bool website_data_kept();

}
