// The workspace's tile reads through the program's real command channel: the GTK host's offline
// window with the command bridge, the workspace commands and a chart-pack library, showing the
// tile benchmark page (web/bench/tiles/) that drives the page's own chart-pack layer.
//
//   skarvel_bridge_tiles DATA_DIRECTORY PAGE_DIRECTORY
//
// DATA_DIRECTORY holds the library (skarvel-packtool import); PAGE_DIRECTORY the built page,
// served from a bench URI scheme. Prints the page's report (JSON) and exits.
#include "bridge/command_bridge.h"
#include "bridge/workspace_commands.h"
#include "core/async_runtime.h"
#include "pack/library_state.h"
#include "pack/tile_lanes.h"
#include "platform/gtk/gtk_webview_host.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace skarvel;

// The scheme that serves the bench page; it is registered as secure and CORS-enabled, and it forms
// the only URL the command bridge accepts.
constexpr const char* bench_scheme = "skarvel-bench";

// The state shared by the GTK callbacks through their user data pointer; it lives on main's stack
// for the whole run.
struct Bench {
    std::filesystem::path data_directory;
    std::filesystem::path page_directory;
    GtkApplication* application = nullptr;
    AsyncRuntime runtime { 2, 8 };
    std::unique_ptr<gtk::GtkWebviewHost> host;
    // It stays 1 unless ReportReader receives a report that does not start with an error, so every
    // early quit reports failure.
    int status = 1;
};

// The bench page never reaches the launcher's reads.
class NoLauncher final : public bridge::LauncherCommands {
public:
    // Each launcher read answers a failure, so a stray call shows up as an error on the page
    // instead of doing anything.
    Result<std::string> status_json() override { return failure("no launcher in the benchmark"); }
    Result<std::string> diagnostics_json() override { return failure("no launcher in the benchmark"); }
    Result<std::string> snapshot_json() override { return failure("no launcher in the benchmark"); }
    Result<std::string> open_online() override { return failure("no launcher in the benchmark"); }
    void offline_page_drawn() override { }
};

class AllowEverything final : public host::WindowDelegate {
public:
    // Only navigation is allowed; new windows, downloads and geolocation are all denied.
    host::Decision decide_navigation(std::string_view, host::Trigger) override { return host::Decision::Allow; }
    host::Decision decide_new_window(std::string_view, host::Trigger) override { return host::Decision::Deny; }
    host::Decision decide_download(bool) override { return host::Decision::Deny; }
    void download_dialog_closed() override { }
    host::Decision decide_geolocation(std::string_view) override { return host::Decision::Deny; }
    void close_requested() override { }
    void user_acted() override { }
};

class ReportReader final : public host::PageEventHandler {
public:
    explicit ReportReader(Bench& bench) : bench_(bench) { }
    void navigation_starting(std::uint64_t) override { }
    // A failed load ends the run at once with an error report, because no page message would ever
    // arrive.
    void navigation_completed(std::uint64_t, bool success, std::int32_t) override
    {
        if (!success)
            finish("{\"error\":\"the bench page did not load\"}");
    }
    // The page's first message is taken as the whole report; a message without a body becomes an
    // error report.
    void page_message(std::string_view, std::optional<std::string_view> body) override
    {
        finish(body ? std::string(*body) : "{\"error\":\"a report that is no text\"}");
    }

private:
    void finish(const std::string& report)
    {
        std::puts(report.c_str());
        std::fflush(stdout);
        // The exit status is decided from the report's text: only one that begins with {"error"
        // fails.
        bench_.status = report.starts_with("{\"error\"") ? 1 : 0;
        g_application_quit(G_APPLICATION(bench_.application));
    }
    Bench& bench_;
};

void on_bench_request(WebKitURISchemeRequest* request, gpointer data)
{
    const auto& bench = *static_cast<Bench*>(data);
    std::string path = webkit_uri_scheme_request_get_path(request);
    // Leading slashes are dropped, so "/index.html" becomes "index.html"; a path made only of
    // slashes gives an empty name, whose read fails.
    std::string relative = path.substr(std::min(path.find_first_not_of('/'), path.size()));
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    // Paths containing ".." are refused before any read; since g_file_get_contents is then never
    // called, error is still null and is made here as not found.
    if (relative.find("..") != std::string::npos
        || !g_file_get_contents((bench.page_directory / relative).c_str(), &contents, &length, &error)) {
        if (!error)
            error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The stream takes ownership of contents and frees it with g_free.
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
    // Anything that does not end in .js is served as HTML.
    const char* type = path.ends_with(".js") ? "text/javascript" : "text/html";
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(length), type);
    g_object_unref(stream);
}

void on_activate(GtkApplication* application, gpointer data)
{
    auto& bench = *static_cast<Bench*>(data);
    WebKitWebContext* context = webkit_web_context_get_default();
    // The scheme is registered on the default context before any window exists, so the first load
    // of page_url can already be answered.
    webkit_web_context_register_uri_scheme(context, bench_scheme, on_bench_request, &bench, nullptr);
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, bench_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, bench_scheme);

    // Without a library the application quits before any window is made, leaving status at 1.
    auto library = pack::open_library(bench.data_directory);
    if (!library) {
        std::fprintf(stderr, "skarvel_bridge_tiles: %s\n", library.error().c_str());
        g_application_quit(G_APPLICATION(application));
        return;
    }
    bench.host = std::make_unique<gtk::GtkWebviewHost>(application);
    const std::string page_url = std::string(bench_scheme) + "://bench/index.html";
    // The bridge only accepts commands from a page whose URL is exactly page_url.
    bench.host->set_command_handler(std::make_shared<bridge::CommandBridge>(
        bridge::workspace_commands({
            .host = *bench.host,
            .runtime = bench.runtime,
            .library = std::move(*library),
            .lanes = std::make_shared<pack::TileLanes>(),
            .launcher = std::make_shared<NoLauncher>(),
        }),
        bench.runtime, [page_url](std::string_view url) { return url == page_url; }));

    auto created = bench.host->create_window({
        .label = std::string(bridge::permitted_window_label),
        .title = "Skarvel · tile benchmark",
        .first_url = page_url,
        .inner_size = { 1280, 860 },
        .minimum_size = { 640, 480 },
        .background = { 0x0B, 0x20, 0x2C, 0xFF },
        .initial_visibility = host::Visibility::Visible,
        .command_channel = host::CommandChannel::Commands,
        .page_messages = true,
        .delegate = std::make_shared<AllowEverything>(),
    });
    // Page handlers are only attached when the window was created; either failure quits with
    // status 1.
    if (created)
        created = bench.host->set_page_handlers(bridge::permitted_window_label, std::make_shared<ReportReader>(bench));
    if (!created) {
        std::fprintf(stderr, "skarvel_bridge_tiles: %s\n", created.error().c_str());
        g_application_quit(G_APPLICATION(application));
    }
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: skarvel_bridge_tiles DATA_DIRECTORY PAGE_DIRECTORY\n", stderr);
        return 2;
    }
    Bench bench { .data_directory = argv[1], .page_directory = argv[2] };
    bench.application = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(bench.application, "activate", G_CALLBACK(on_activate), &bench);
    // Only the program name is passed to GApplication, so the two directory arguments are not
    // handled as files to open.
    char* no_arguments[] = { argv[0], nullptr };
    g_application_run(G_APPLICATION(bench.application), 1, no_arguments);
    // The host is destroyed before the application it was built on is released.
    bench.host.reset();
    g_object_unref(bench.application);
    // The runtime's pools are not joined: the program ends the same way.
    std::fflush(stdout);
    // _Exit does not flush stdio and runs no destructors, hence the explicit flush before it; the
    // status comes from the report.
    std::_Exit(bench.status);
}
