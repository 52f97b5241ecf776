#pragma once

#include "host/webview_host.h"

#include <gtk/gtk.h>

namespace skarvel::gtk {

enum class FileDialogKind { Open, Save };

// Shows the platform's native file chooser for one file with one named filter (or none); `done`
// gets what the user chose. Main thread only.
void run_file_dialog(GtkWindow* parent, FileDialogKind kind, host::FileDialogOptions options, host::FileChosen done);

}
