// A bare WebKitGTK window, the floor that the workspace's start is measured against: it opens a
// 1280×860 window whose page is the basemap's land colour and stays open; the benchmark finds the
// colour on the screen, as it does the program's basemap, and ends the process.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>

namespace {

constexpr const char* start_page = R"(<!doctype html><html><body style="margin:0;background:#e4e8d7"></body></html>)";

void on_activate(GtkApplication* application, gpointer)
{
    auto* webview = WEBKIT_WEB_VIEW(webkit_web_view_new());
    GtkWidget* window = gtk_application_window_new(application);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(webview));
    webkit_web_view_load_html(webview, start_page, "https://bench.invalid/");
    gtk_window_present(GTK_WINDOW(window));
}

}

int main(int argc, char** argv)
{
    if (argc != 1) {
        std::fputs("usage: skarvel_bare_webview\n", stderr);
        return 2;
    }
    GtkApplication* application = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(application, "activate", G_CALLBACK(on_activate), nullptr);
    int status = g_application_run(G_APPLICATION(application), argc, argv);
    g_object_unref(application);
    return status;
}
