/*
 * Runs a file chooser and hands its answer to a callback later, from the main loop. When a
 * scripted answer is set, it replaces the dialog and is posted as a main-loop job. Otherwise a
 * native chooser is shown, and a heap PendingDialog carries the chooser and the callback to
 * on_response, which takes ownership and frees it.
 */
#include "platform/gtk/file_dialogs.h"

#include "core/entry_guard.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/main_thread_job.h"
#include "platform/gtk/scripted_dialogs.h"

#include <memory>

namespace skarvel::gtk {

namespace {

struct PendingDialog {
    GtkFileChooserNative* dialog;
    host::FileChosen done;
};

void on_response(GtkNativeDialog* dialog, int response, gpointer data)
{
    // Takes back the PendingDialog released at connect time; it is freed when this function
    // returns.
    std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
    auto choice = host::FileChoice::cancelled();
    // Any response other than accept, or an accept without a file, yields cancelled; a file
    // without a local path yields not_local.
    if (response == GTK_RESPONSE_ACCEPT) {
        auto file = GObjectPtr<GFile>::adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)));
        if (file) {
            char* path = g_file_get_path(file.get());
            choice = path ? host::FileChoice::chosen(path) : host::FileChoice::not_local();
            g_free(path);
        }
    }
    // Drops the reference from gtk_file_chooser_native_new before the callback runs.
    g_object_unref(pending->dialog);
    run_guarded([&] { pending->done(std::move(choice)); });
}

}

void run_file_dialog(GtkWindow* parent, FileDialogKind kind, host::FileDialogOptions options, host::FileChosen done)
{
    verify_gtk_main_thread();
    if (auto scripted = scripted_dialog_answer()) {
        // Answered later, as a real dialog would be, never from inside the caller.
        post_main_thread_job([done = std::move(done), chosen = std::move(*scripted)]() mutable {
            // An empty inner answer stands for a scripted cancel.
            done(chosen ? host::FileChoice::chosen(std::move(*chosen)) : host::FileChoice::cancelled());
        });
        return;
    }
    bool saving = kind == FileDialogKind::Save;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(options.title.c_str(), parent,
        saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);

    // With no extension there is no filter at all, whatever filter_name holds.
    if (!options.extension.empty()) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, options.filter_name.c_str());
        gtk_file_filter_add_suffix(filter, options.extension.c_str());
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
        g_object_unref(filter);
    }

    // A proposed name is used only when saving.
    if (saving && !options.proposed_name.empty())
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), options.proposed_name.c_str());

    auto pending = std::make_unique<PendingDialog>(PendingDialog { dialog, std::move(done) });
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending.release());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}
