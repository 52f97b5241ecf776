// What the two scripts injected into the online page cost at document start, measured in
// WebKitGTK: the reference data (parsed, deep-frozen and defined) followed by the start of the
// connectivity monitor, against a bare JSON.parse of the same two JSON texts in the same engine.
// The basemap's coordinates are parsed and frozen when the page first reads them, so that first
// read of all three layers is timed too and reported beside the ratio.
//
//   skarvel_reference_script_bench SCRIPTS_DIR DATA_DIR SERVICE_ORIGIN [ROUNDS]
//
// SCRIPTS_DIR holds reference_data.js and connectivity_monitor.js generated for SERVICE_ORIGIN;
// DATA_DIR holds basemap.json and harbors.json. Each round loads a small page at the service
// origin once with the injected scripts and once with the bare parse; marker scripts around them
// read performance.now(). Prints the medians and "RATIO reference_script_vs_json_parse <value>".

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* page_html = "<!doctype html><meta charset=utf-8><title>Benchmark</title><p>Benchmark</p>";
constexpr const char* start_marker = "window.__benchStart = performance.now();";
constexpr const char* end_marker = "window.__benchEnd = performance.now();";
// Stands in for the host's page-message channel, which the monitor needs to start.
constexpr const char* channel_stand_in =
    "Object.defineProperty(window, 'chrome', { value: { webview: { postMessage() {} } } });";
constexpr const char* bare_parse = "window.__benchKept = window.__benchTexts.map((text) => JSON.parse(text));";

enum class Mode { InjectedScripts, BareParse };

struct Bench {
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* manager = nullptr;
    GMainLoop* loop = nullptr;
    std::string origin;
    std::string reference_script;
    std::string monitor_script;
    std::string texts_script;
    int rounds = 0;
    int loads = 0;
    Mode mode = Mode::InjectedScripts;
    std::vector<double> script_ms;
    std::vector<double> first_read_ms;
    std::vector<double> parse_ms;
    bool failed = false;
};

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(2);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string single_quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        switch (c) {
        case '\\': quoted += "\\\\"; break;
        case '\'': quoted += "\\'"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        default: quoted += c;
        }
    }
    return quoted + "'";
}

void add_script(WebKitUserContentManager* manager, const std::string& source)
{
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

void load_next(Bench& bench)
{
    webkit_user_content_manager_remove_all_scripts(bench.manager);
    if (bench.mode == Mode::InjectedScripts) {
        add_script(bench.manager, channel_stand_in);
        add_script(bench.manager, start_marker);
        add_script(bench.manager, bench.reference_script);
        add_script(bench.manager, bench.monitor_script);
        add_script(bench.manager, end_marker);
    } else {
        add_script(bench.manager, bench.texts_script);
        add_script(bench.manager, start_marker);
        add_script(bench.manager, bare_parse);
        add_script(bench.manager, end_marker);
    }
    webkit_web_view_load_html(bench.view, page_html, (bench.origin + "/").c_str());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void on_measured(GObject* view, GAsyncResult* result, gpointer data)
{
    auto& bench = *static_cast<Bench*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value || !jsc_value_is_string(value)) {
        std::fprintf(stderr, "no timing from the page%s%s\n", error ? ": " : "", error ? error->message : "");
        g_clear_error(&error);
        bench.failed = true;
        g_main_loop_quit(bench.loop);
        return;
    }
    // "<document start ms> <first read ms>"; the bare parse has no first read.
    char* timings = jsc_value_to_string(value);
    char* rest = nullptr;
    double elapsed = std::strtod(timings, &rest);
    double first_read = std::strtod(rest, nullptr);
    g_free(timings);
    g_object_unref(value);

    // The first load of each kind warms the engine up and is not counted.
    if (bench.loads >= 2 && bench.mode == Mode::InjectedScripts) {
        bench.script_ms.push_back(elapsed);
        bench.first_read_ms.push_back(first_read);
    } else if (bench.loads >= 2) {
        bench.parse_ms.push_back(elapsed);
    }
    bench.loads += 1;
    bench.mode = bench.mode == Mode::InjectedScripts ? Mode::BareParse : Mode::InjectedScripts;
    if (bench.loads >= 2 * (bench.rounds + 1)) {
        g_main_loop_quit(bench.loop);
        return;
    }
    load_next(bench);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    const char* read_timing = R"((() => {
        const basemap = window.__SKARVEL_DESKTOP_BASEMAP__;
        if (typeof basemap !== 'object' && !window.__benchKept)
            return null;
        const readStart = performance.now();
        const positions = basemap ? basemap.features.reduce((sum, feature) => sum + feature.geometry.coordinates.length, 0) : 0;
        return `${window.__benchEnd - window.__benchStart} ${positions > 0 ? performance.now() - readStart : 0}`;
    })())";
    webkit_web_view_evaluate_javascript(view, read_timing, -1, nullptr, nullptr, nullptr, on_measured, data);
}

}

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SCRIPTS_DIR DATA_DIR SERVICE_ORIGIN [ROUNDS]\n", argv[0]);
        return 2;
    }
    gtk_init();

    Bench bench;
    std::string scripts = argv[1];
    std::string data = argv[2];
    bench.origin = argv[3];
    bench.rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 15;
    bench.reference_script = read_file(scripts + "/reference_data.js");
    bench.monitor_script = read_file(scripts + "/connectivity_monitor.js");
    bench.texts_script = "window.__benchTexts = [" + single_quoted(read_file(data + "/basemap.json")) + ", "
        + single_quoted(read_file(data + "/harbors.json")) + "];";

    bench.manager = webkit_user_content_manager_new();
    bench.view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW,
        "user-content-manager", bench.manager, nullptr)));
    bench.loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(bench.view, "load-changed", G_CALLBACK(on_load_changed), &bench);

    load_next(bench);
    g_main_loop_run(bench.loop);

    g_main_loop_unref(bench.loop);
    g_object_unref(bench.view);
    g_object_unref(bench.manager);
    if (bench.failed || bench.script_ms.empty() || bench.parse_ms.empty())
        return 1;

    double scripts_median = median(bench.script_ms);
    double parse_median = median(bench.parse_ms);
    std::printf("reference data + monitor at document start: median %.1f ms over %zu loads\n", scripts_median,
        bench.script_ms.size());
    std::printf("bare JSON.parse of the same texts:          median %.1f ms over %zu loads\n", parse_median,
        bench.parse_ms.size());
    std::printf("first read of the basemap's coordinates:    median %.1f ms (parsed and frozen then)\n",
        median(bench.first_read_ms));
    std::printf("RATIO reference_script_vs_json_parse %.2f\n", scripts_median / std::max(parse_median, 0.1));
    return 0;
}
