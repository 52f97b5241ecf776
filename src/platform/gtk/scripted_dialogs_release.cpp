// Release builds: dialogs are always the platform's own.
#include "platform/gtk/scripted_dialogs.h"

namespace skarvel::gtk {

std::optional<std::optional<std::filesystem::path>> scripted_dialog_answer()
{
    return std::nullopt;
}

void script_page_file_choosers(WebKitWebView*)
{
}

}
