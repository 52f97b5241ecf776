#pragma once

#include "host/webview_host.h"

#include <string_view>

namespace skarvel::launcher {
class Launcher;
}

namespace skarvel::app {

// "Kart": go online, the offline workspace, try again; a separator; the quit item. The items
// never change with the launcher's mode: what an item does is decided when its request is handled.
host::ApplicationMenu application_menu();

// A menu selection: "online" and "retry" queue `OpenOnline` (retry false / true), "offline"
// queues `ShowOffline`; other ids do nothing. A full or closed queue shows only in the event log.
void on_menu_selected(std::string_view item_id, launcher::Launcher& launcher);

}
