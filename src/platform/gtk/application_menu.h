#pragma once

#include "host/webview_host.h"

#include <gtk/gtk.h>

#include <functional>
#include <string_view>

namespace skarvel::gtk {

// Installs the menu as the application's menu bar: one action "app.<id>" per item with its
// accelerator, a separated quit item on "app.quit" that asks `quit`, and `selected` for the rest.
void install_application_menu(GtkApplication* application, const host::ApplicationMenu& menu,
    std::function<void(std::string_view item_id)> selected, std::function<void()> quit);

}
