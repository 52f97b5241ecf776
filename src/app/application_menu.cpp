/*
 * Describes the fixed application menu and turns a chosen item's id into a launcher request. The
 * ids given in `application_menu` are the strings that `on_menu_selected` compares against, so
 * renaming one means changing both.
 */
#include "app/application_menu.h"

#include "launcher/launcher.h"

namespace skarvel::app {

host::ApplicationMenu application_menu()
{
    return {
        .title = "Kart",
        .items = {
            { .id = "online", .text = "Kart", .accelerator = "CmdOrCtrl+1" },
            { .id = "offline", .text = "Kart uten nett", .accelerator = "CmdOrCtrl+2" },
            { .id = "retry", .text = "Prøv på nytt", .accelerator = "CmdOrCtrl+R" },
        },
        .quit_text = "Avslutt Skarvel",
    };
}

void on_menu_selected(std::string_view item_id, launcher::Launcher& launcher)
{
    // The result of each dispatch is dropped, and an unmatched id falls through all the branches.
    if (item_id == "online")
        (void)launcher.dispatch(launcher::OpenOnline { .retry = false });
    else if (item_id == "offline")
        (void)launcher.dispatch(launcher::ShowOffline {});
    else if (item_id == "retry")
        (void)launcher.dispatch(launcher::OpenOnline { .retry = true });
}

}
