#include "platform/gtk/download_save_dialog.h"

#include "core/entry_guard.h"
#include "platform/gtk/file_dialogs.h"

#include <gtk/gtk.h>

namespace skarvel::gtk {

namespace {

constexpr const char* dialog_title = "Lagre nedlasting";

GtkWindow* window_of(WebKitDownload* download)
{
    WebKitWebView* webview = webkit_download_get_web_view(download);
    GtkRoot* root = webview ? gtk_widget_get_root(GTK_WIDGET(webview)) : nullptr;
    return root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer)
{
    // Answered later, when the user has chosen; the download waits until then.
    g_object_ref(download);
    bool asked = run_guarded_or(false, [&] {
        run_file_dialog(window_of(download), FileDialogKind::Save,
            host::FileDialogOptions { .title = dialog_title, .proposed_name = suggested_name ? suggested_name : "" },
            [download](host::FileChoice choice) {
                if (choice.kind == host::FileChoice::Kind::Chosen) {
                    // The dialog has asked about replacing an existing file.
                    webkit_download_set_allow_overwrite(download, TRUE);
                    webkit_download_set_destination(download, choice.path.c_str());
                } else {
                    webkit_download_cancel(download);
                }
                g_object_unref(download);
            });
        return true;
    });
    if (!asked) {
        webkit_download_cancel(download);
        g_object_unref(download);
    }
    return TRUE;
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer)
{
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}

void route_downloads_through_save_dialog(WebKitNetworkSession* session)
{
    g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}
