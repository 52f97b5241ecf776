// The main thread's longest stall while the online page's message channel refuses a 600 KiB
// message. A webview with the channel exactly as the program installs it loads a page that
// posts, twenty times, a message of 600 KiB behind the right token (over the 512 KiB limit, the
// worst case the channel sees); a 1 ms timer on the main loop notes the longest gap between its
// ticks in the 100 ms after each post. The gap includes WebKit's own delivery of the message to
// the main thread. The same page first runs twenty rounds without the large message, so that
// the machine's own scheduling noise is printed beside the figure.
//
// The figure is the median over the twenty posts of each post's longest stall: on a shared,
// loaded machine a single preemption would otherwise decide it. The largest is printed too.
//
// Prints "RATIO oversize_message_vs_frame <stall / 16.7 ms>" (goal: at most 1, one frame).
#include "core/uuid.h"
#include "platform/gtk/host_window.h"
#include "platform/gtk/page_message_channel.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double frame_ms = 1000.0 / 60.0;
constexpr int messages = 20;
constexpr int message_bytes = 600 * 1024;

struct Measurement {
    Clock::time_point last_tick = Clock::now();
    bool measuring = false;
    bool finished = false;
    int accepted = 0;
    // The longest gap of each round, quiet rounds and rounds with a post apart.
    std::vector<double> quiet_rounds;
    std::vector<double> post_rounds;
    std::vector<double>* current = nullptr;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

class CountingHandlers final : public skarvel::host::PageEventHandler {
public:
    explicit CountingHandlers(Measurement& measurement) : measurement_(measurement) { }
    void navigation_starting(std::uint64_t) override { }
    void navigation_completed(std::uint64_t, bool, std::int32_t) override { }
    void page_message(std::string_view, std::optional<std::string_view>) override { ++measurement_.accepted; }

private:
    Measurement& measurement_;
};

gboolean on_tick(gpointer data)
{
    auto& measurement = *static_cast<Measurement*>(data);
    auto now = Clock::now();
    if (measurement.measuring && measurement.current && !measurement.current->empty()) {
        double gap = std::chrono::duration<double, std::milli>(now - measurement.last_tick).count();
        measurement.current->back() = std::max(measurement.current->back(), gap);
    }
    measurement.last_tick = now;
    return G_SOURCE_CONTINUE;
}

void on_bench_signal(WebKitUserContentManager*, JSCValue* value, gpointer data)
{
    auto& measurement = *static_cast<Measurement*>(data);
    char* text = jsc_value_to_string(value);
    std::string signal = text ? text : "";
    g_free(text);
    if (signal == "quiet" || signal == "post") {
        measurement.measuring = true;
        measurement.current = signal == "quiet" ? &measurement.quiet_rounds : &measurement.post_rounds;
        measurement.current->push_back(0);
        measurement.last_tick = Clock::now();
    } else if (signal == "done") {
        measurement.measuring = false;
        measurement.finished = true;
    }
}

std::string bench_page(const std::string& token)
{
    return "<!doctype html><html><body><script>\n"
           "const signal = (text) => window.webkit.messageHandlers.benchSignal.postMessage(text);\n"
           "const raw = window.webkit.messageHandlers.skarvelPage;\n"
           "const big = '"
        + token + "' + 'x'.repeat(" + std::to_string(message_bytes) + ");\n"
        + "const pause = (ms) => new Promise((done) => setTimeout(done, ms));\n"
          "(async () => {\n"
          "  await pause(300);\n"
          "  for (let i = 0; i < "
        + std::to_string(messages) + "; ++i) { signal('quiet'); await pause(100); }\n"
        + "  for (let i = 0; i < " + std::to_string(messages)
        + "; ++i) { signal('post'); raw.postMessage(big); await pause(100); }\n"
        + "  await pause(300);\n"
          "  signal('done');\n"
          "})();\n"
          "</script></body></html>";
}

}

int main()
{
    using namespace skarvel;
    gtk_init();
    auto token = random_uuid_v4();
    if (!token) {
        std::fprintf(stderr, "no token: %s\n", token.error().c_str());
        return 1;
    }

    Measurement measurement;
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    WebKitUserScript* script = webkit_user_script_new(gtk::page_message_script(*token).c_str(),
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler(manager, "benchSignal", nullptr);
    g_signal_connect(manager, "script-message-received::benchSignal", G_CALLBACK(on_bench_signal), &measurement);

    auto* webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
    GtkWindow* window = GTK_WINDOW(gtk_window_new());
    gtk_window_set_child(window, GTK_WIDGET(webview));
    gtk_window_present(window);

    // The window record the channel hangs off, as the host makes it; it holds references of its own.
    gtk::HostWindow host_window;
    host_window.webview = WEBKIT_WEB_VIEW(g_object_ref(webview));
    host_window.content_manager = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager));
    host_window.page_handlers = std::make_shared<CountingHandlers>(measurement);
    gtk::install_page_message_channel(host_window, *token);

    g_timeout_add(1, on_tick, &measurement);
    webkit_web_view_load_html(webview, bench_page(*token).c_str(), "https://bench.localhost/");

    auto deadline = Clock::now() + std::chrono::seconds(120);
    while (!measurement.finished && Clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    if (!measurement.finished || measurement.post_rounds.empty()) {
        std::fprintf(stderr, "page_message_stall: the page never finished\n");
        return 1;
    }
    if (measurement.accepted != 0) {
        std::fprintf(stderr, "page_message_stall: %d oversized messages were accepted\n", measurement.accepted);
        return 1;
    }
    double stall = median(measurement.post_rounds);
    double largest = *std::max_element(measurement.post_rounds.begin(), measurement.post_rounds.end());
    std::printf("page_message_stall: main-thread stall per refused %d KiB message: median %.1f ms, largest %.1f ms;"
                " without messages: median %.1f ms\n",
        message_bytes / 1024, stall, largest, median(measurement.quiet_rounds));
    std::printf("RATIO oversize_message_vs_frame %.3f\n", stall / frame_ms);
    g_object_unref(manager);
    return 0;
}
