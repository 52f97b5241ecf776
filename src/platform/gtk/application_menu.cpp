/*
 * Builds the GTK menu bar from a host menu description and routes activations to caller callbacks.
 * One heap MenuCallbacks is stored as object data on the application. Each action's activate
 * handler looks it up by key and calls `selected` with the action name or `quit`. The bar holds
 * one submenu, titled by the menu's title, containing an items section and a quit section.
 */
#include "platform/gtk/application_menu.h"

#include "core/entry_guard.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_application.h"

#include <memory>
#include <string>

namespace skarvel::gtk {

namespace {

struct MenuCallbacks {
    std::function<void(std::string_view)> selected;
    std::function<void()> quit;
};

// Lives as long as the application: the actions hold it.
MenuCallbacks* callbacks_of(GtkApplication* application)
{
    // Uses the same key that install_application_menu stores the callbacks under; the handlers
    // that call this are connected after that store.
    return static_cast<MenuCallbacks*>(g_object_get_data(G_OBJECT(application), "skarvel-menu-callbacks"));
}

void on_item(GSimpleAction* action, GVariant*, gpointer application)
{
    // The action name equals the item id, because add_action names each item's action after it.
    run_guarded([&] { callbacks_of(GTK_APPLICATION(application))->selected(g_action_get_name(G_ACTION(action))); });
}

void on_quit(GSimpleAction*, GVariant*, gpointer application)
{
    run_guarded([&] { callbacks_of(GTK_APPLICATION(application))->quit(); });
}

void add_action(GtkApplication* application, const std::string& name, GCallback activate)
{
    // The action map takes its own reference when the action is added, so the local one can go on
    // return.
    auto action = GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(name.c_str(), nullptr));
    g_signal_connect(action.get(), "activate", activate, application);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action.get()));
}

}

std::string gtk_accelerator(std::string_view accelerator)
{
    constexpr std::string_view command_modifier = "CmdOrCtrl+";
    // Only "CmdOrCtrl+" followed by exactly one character converts. "CmdOrCtrl+S" gives
    // "<Control>s", while "CmdOrCtrl+F5" or "Alt+S" give the empty string, which means no
    // shortcut.
    if (!accelerator.starts_with(command_modifier) || accelerator.size() != command_modifier.size() + 1)
        return {};
    char key = accelerator.back();
    if (key >= 'A' && key <= 'Z')
        key = static_cast<char>(key - 'A' + 'a');
    return std::string("<Control>") + key;
}

void install_application_menu(GtkApplication* application, const host::ApplicationMenu& menu,
    std::function<void(std::string_view item_id)> selected, std::function<void()> quit)
{
    auto callbacks = std::make_unique<MenuCallbacks>(MenuCallbacks { std::move(selected), std::move(quit) });
    // The destroy notify wraps the pointer back in a unique_ptr, so the callbacks are freed when
    // the data is replaced or the application is finalised.
    g_object_set_data_full(G_OBJECT(application), "skarvel-menu-callbacks", callbacks.release(),
        [](gpointer data) { std::unique_ptr<MenuCallbacks> owned(static_cast<MenuCallbacks*>(data)); });

    auto items = GObjectPtr<GMenu>::adopt(g_menu_new());
    for (const auto& item : menu.items) {
        add_action(application, item.id, G_CALLBACK(on_item));
        std::string detailed = "app." + item.id;
        g_menu_append(items.get(), item.text.c_str(), detailed.c_str());
        std::string accelerator = gtk_accelerator(item.accelerator);
        // GTK expects a null-terminated array of accelerator strings.
        const char* accelerators[] = { accelerator.c_str(), nullptr };
        if (!accelerator.empty())
            gtk_application_set_accels_for_action(application, detailed.c_str(), accelerators);
    }
    add_action(application, "quit", G_CALLBACK(on_quit));
    // Quit is bound to Ctrl+Q whatever the menu description says.
    const char* quit_accelerators[] = { "<Control>q", nullptr };
    gtk_application_set_accels_for_action(application, "app.quit", quit_accelerators);

    auto quit_section = GObjectPtr<GMenu>::adopt(g_menu_new());
    g_menu_append(quit_section.get(), menu.quit_text.c_str(), "app.quit");

    auto submenu = GObjectPtr<GMenu>::adopt(g_menu_new());
    // Two sections make GTK draw a separator between the items and quit.
    g_menu_append_section(submenu.get(), nullptr, G_MENU_MODEL(items.get()));
    g_menu_append_section(submenu.get(), nullptr, G_MENU_MODEL(quit_section.get()));

    auto bar = GObjectPtr<GMenu>::adopt(g_menu_new());
    g_menu_append_submenu(bar.get(), menu.title.c_str(), G_MENU_MODEL(submenu.get()));
    gtk_application_set_menubar(application, G_MENU_MODEL(bar.get()));
}

}
