/*
 * Makes each download of the program's network session wait for a native save dialog, after the
 * window's delegate has allowed it. The download-started handler asks the delegate. On a yes it
 * attaches a DialogPermit to the download as object data and connects decide-destination, where
 * the dialog runs and its answer either sets the destination or cancels. The permit tells the
 * delegate download_dialog_closed exactly once: when the answer arrives, or when the download is
 * finalized with the permit still attached.
 */
#include "platform/gtk/download_save_dialog.h"

#include "core/entry_guard.h"
#include "platform/gtk/file_dialogs.h"
#include "platform/gtk/gtk_webview_host.h"
#include "platform/gtk/host_window.h"
#include "platform/gtk/main_thread_job.h"

#include <gtk/gtk.h>

#include <memory>

namespace skarvel::gtk {

namespace {

constexpr const char* dialog_title = "Lagre nedlasting";
constexpr const char* permit_key = "skarvel-save-dialog-permit";

// The delegate's permission for one download's save dialog, handed back once: when the dialog
// has been answered, or when the download goes away without having asked.
class DialogPermit {
public:
    explicit DialogPermit(std::shared_ptr<host::WindowDelegate> delegate) : delegate_(std::move(delegate)) { }
    ~DialogPermit() { give_back(); }
    DialogPermit(const DialogPermit&) = delete;
    DialogPermit& operator=(const DialogPermit&) = delete;

    void give_back()
    {
        // Exchanging the delegate out makes any later call, such as the destructor's after an
        // answer, do nothing.
        if (auto delegate = std::exchange(delegate_, nullptr))
            run_guarded([&] { delegate->download_dialog_closed(); });
    }

private:
    std::shared_ptr<host::WindowDelegate> delegate_;
};

// Parent for the dialog; null when the download has no webview or the webview is not inside a
// window.
GtkWindow* window_of(WebKitDownload* download)
{
    WebKitWebView* webview = webkit_download_get_web_view(download);
    GtkRoot* root = webview ? gtk_widget_get_root(GTK_WIDGET(webview)) : nullptr;
    return root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

void give_back_permit(WebKitDownload* download)
{
    if (auto* permit = static_cast<DialogPermit*>(g_object_get_data(G_OBJECT(download), permit_key)))
        permit->give_back();
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer)
{
    // Answered later, when the user has chosen; the download waits until then.
    g_object_ref(download);
    // The reference taken above keeps the download alive until the dialog's callback, or the
    // failure path below, drops it.
    bool asked = run_guarded_or(false, [&] {
        run_file_dialog(window_of(download), FileDialogKind::Save,
            host::FileDialogOptions { .title = dialog_title, .proposed_name = suggested_name ? suggested_name : "" },
            [download](host::FileChoice choice) {
                // Overwriting is allowed because the chooser has already confirmed any
                // replacement; a cancelled or non-local choice cancels the download instead.
                if (choice.kind == host::FileChoice::Kind::Chosen) {
                    // The dialog has asked about replacing an existing file.
                    webkit_download_set_allow_overwrite(download, TRUE);
                    webkit_download_set_destination(download, choice.path.c_str());
                } else {
                    webkit_download_cancel(download);
                }
                give_back_permit(download);
                g_object_unref(download);
            });
        return true;
    });
    // The dialog could not be started, so the download is cancelled, the permit handed back and
    // the extra reference dropped.
    if (!asked) {
        webkit_download_cancel(download);
        give_back_permit(download);
        g_object_unref(download);
    }
    // TRUE tells WebKit the destination is being decided here, so it does not pick a folder
    // itself.
    return TRUE;
}

// Whether the download may ask where to save; a yes leaves a permit on it.
bool permitted(WebKitDownload* download, GtkWebviewHost& host)
{
    HostWindow* window = host.window_of(webkit_download_get_web_view(download));
    if (!window)
        return false;
    GtkWidget* widget = GTK_WIDGET(window->window);
    // Visible and mapped together is what the delegate receives as "in front".
    bool in_front = gtk_widget_get_visible(widget) && gtk_widget_get_mapped(widget);
    // A refusal leaves no permit. An Allow attaches one, deleted by the destroy notify when the
    // download is finalized; its destructor then hands it back if no answer did.
    if (window->delegate->decide_download(in_front) != host::Decision::Allow)
        return false;
    // The download owns the permit from here on.
    g_object_set_data_full(G_OBJECT(download), permit_key, std::make_unique<DialogPermit>(window->delegate).release(),
        [](gpointer permit) { std::unique_ptr<DialogPermit>(static_cast<DialogPermit*>(permit)); });
    return true;
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer data)
{
    auto& host = *static_cast<GtkWebviewHost*>(data);
    // A refusal, or a failure while deciding, cancels the download before it ever asks for a
    // destination.
    if (!run_guarded_or(false, [&] { return permitted(download, host); })) {
        webkit_download_cancel(download);
        return;
    }
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}

// The host's address is the signal data, so the host must outlive the session's download signals.
void route_downloads_through_save_dialog(WebKitNetworkSession* session, GtkWebviewHost& host)
{
    verify_gtk_main_thread();
    g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), &host);
}

}
