#include "platform/gtk/startup_failure_alert.h"

#include "core/build_config.h"

#include <gtk/gtk.h>

#include <memory>

namespace skarvel::gtk {

namespace {

void on_response(GtkDialog* dialog, int, gpointer data)
{
    auto& closed = *static_cast<std::function<void()>*>(data);
    if (!closed)
        return;
    // Called once: destroying the dialog disconnects this handler and frees `closed` after it.
    const auto call = std::move(closed);
    gtk_window_destroy(GTK_WINDOW(dialog));
    call();
}

void delete_closed(gpointer data, GClosure*)
{
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(data));
}

}

void show_startup_failure_alert(GtkApplication* application, const std::string& message, std::function<void()> closed)
{
    // GtkAlertDialog comes with GTK 4.10; the message dialog is GTK 4.8's alert and stays
    // available (deprecated) after it.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
        "Skarvel kunne ikke starte");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.c_str());
    // Our own label: GTK's stock "Close" follows the locale's translation, which may be missing.
    gtk_dialog_add_button(GTK_DIALOG(dialog), "Lukk", GTK_RESPONSE_CLOSE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(build_config::product_name).c_str());
    gtk_window_set_icon_name(GTK_WINDOW(dialog), std::string(build_config::application_id).c_str());
    gtk_window_set_application(GTK_WINDOW(dialog), application);
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_response),
        std::make_unique<std::function<void()>>(std::move(closed)).release(), delete_closed, GConnectFlags {});
    gtk_window_present(GTK_WINDOW(dialog));
}

}
