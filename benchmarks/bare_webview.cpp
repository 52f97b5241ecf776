// A bare WebKitGTK window, the floor that the workspace figures are measured against.
//
//   skarvel_bare_webview start     opens a 1280×860 window whose page is the basemap's land colour
//                                  and stays open; the benchmark finds the colour on the screen, as
//                                  it does the program's basemap, and ends the process
//   skarvel_bare_webview channel   round trips of script messages with a 30 KB reply, six in
//                                  flight, for two seconds; prints "round_trips_per_second N"
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* start_page = R"(<!doctype html><html><body style="margin:0;background:#e4e8d7"></body></html>)";

constexpr const char* channel_page = R"(<!doctype html><html><body><script>
const channel = window.webkit.messageHandlers.bench;
const until = performance.now() + 2000;
let trips = 0;
async function lane() {
  while (performance.now() < until) {
    const reply = await channel.postMessage('read');
    if (reply.length !== 30720) throw new Error('short reply');
    trips += 1;
  }
}
const started = performance.now();
Promise.all([lane(), lane(), lane(), lane(), lane(), lane()]).then(() =>
  window.webkit.messageHandlers.result.postMessage(String(trips / ((performance.now() - started) / 1000))));
</script></body></html>)";

struct Bench {
    GtkApplication* application;
    bool channel;
    std::string reply = std::string(30720, 'A');
};

gboolean on_bench_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data)
{
    auto& bench = *static_cast<Bench*>(data);
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), bench.reply.c_str());
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
}

void on_result(WebKitUserContentManager*, JSCValue* message, gpointer data)
{
    auto& bench = *static_cast<Bench*>(data);
    char* text = jsc_value_to_string(message);
    std::printf("round_trips_per_second %s\n", text);
    g_free(text);
    g_application_quit(G_APPLICATION(bench.application));
}

void on_activate(GtkApplication* application, gpointer data)
{
    auto& bench = *static_cast<Bench*>(data);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::bench", G_CALLBACK(on_bench_message), &bench);
    webkit_user_content_manager_register_script_message_handler(content, "result", nullptr);
    g_signal_connect(content, "script-message-received::result", G_CALLBACK(on_result), &bench);

    auto* webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
    g_object_unref(content);
    GtkWidget* window = gtk_application_window_new(application);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(webview));
    webkit_web_view_load_html(webview, bench.channel ? channel_page : start_page, "https://bench.invalid/");
    gtk_window_present(GTK_WINDOW(window));
}

}

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "channel") != 0)) {
        std::fputs("usage: skarvel_bare_webview start|channel\n", stderr);
        return 2;
    }
    Bench bench { .application = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE), .channel = std::strcmp(argv[1], "channel") == 0 };
    g_signal_connect(bench.application, "activate", G_CALLBACK(on_activate), &bench);
    char* no_arguments[] = { argv[0], nullptr };
    int status = g_application_run(G_APPLICATION(bench.application), 1, no_arguments);
    g_object_unref(bench.application);
    return status;
}
