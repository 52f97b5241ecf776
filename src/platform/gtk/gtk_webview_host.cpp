/*
 * Implements the webview host on GTK 4 and WebKit. It owns an application reference and a map of
 * HostWindows keyed by label, each a GtkApplicationWindow holding one WebKitWebView on the
 * program's shared network session. create_window_impl builds a window in a fixed order: user
 * scripts on a fresh content manager, then the webview, its handlers and channels, then the GTK
 * window, and only then the first load and presentation. The other _impl methods look up a window
 * with find and act on its GTK or WebKit object.
 */
#include "platform/gtk/gtk_webview_host.h"

#include "platform/gtk/command_channel.h"
#include "platform/gtk/download_save_dialog.h"
#include "platform/gtk/editing_context_menu.h"
#include "platform/gtk/file_dialogs.h"
#include "platform/gtk/geolocation_permission.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/host_window.h"
#include "platform/gtk/local_scheme.h"
#include "platform/gtk/main_thread_job.h"
#include "platform/gtk/network_session.h"
#include "platform/gtk/page_message_channel.h"
#include "platform/gtk/scripted_dialogs.h"

#include "core/build_config.h"
#include "core/machine_text.h"
#include "core/uuid.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>


namespace skarvel::gtk {

namespace {

constexpr const char* window_css_class = "skarvel-window";

GdkRGBA to_gdk(host::Rgba colour)
{
    // Scales each 0–255 channel to 0–1: 255 gives 1.0, 128 about 0.502.
    return GdkRGBA {
        .red = colour.red / 255.0f,
        .green = colour.green / 255.0f,
        .blue = colour.blue / 255.0f,
        .alpha = colour.alpha / 255.0f,
    };
}

void apply_window_background(GtkWindow* window, host::Rgba colour)
{
    // Once added, the provider is kept by the style context, so this reference can drop at return.
    auto provider = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
    // The rule matches only windows carrying window_css_class, which is added just below.
    const std::string css = std::string("window.") + window_css_class + " { background-color: "
        + css_rgba(colour.red, colour.green, colour.blue, colour.alpha) + "; }";
    gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1);
    gtk_widget_add_css_class(GTK_WIDGET(window), window_css_class);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
        GTK_STYLE_PROVIDER(provider.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// What the local page reads to learn that nothing it stores outlives the run (the website-data
// folder could not be written at start).
constexpr const char* website_data_lost_script
    = "Object.defineProperty(window, '__SKARVEL_STORAGE_LOST__', { value: true });";

void add_document_start_script(WebKitUserContentManager* manager, const std::string& source)
{
    // Injected into the top frame only, at document start. The manager keeps its own reference, so
    // ours is released right after adding.
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

// An installed program finds its icon in the theme; one run from the build tree finds the build
// tree's copy instead.
void use_build_tree_icon_when_not_installed()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return;
    GtkIconTheme* theme = gtk_icon_theme_get_for_display(display);
    std::string name(build_config::application_id);
    // Nothing is added when the theme already has the icon or the build has no icon directory.
    if (gtk_icon_theme_has_icon(theme, name.c_str()) || build_config::build_icon_directory.empty())
        return;
    gtk_icon_theme_add_search_path(theme, std::string(build_config::build_icon_directory).c_str());
}

}

GtkWebviewHost::GtkWebviewHost(GtkApplication* application)
    : application_(static_cast<GtkApplication*>(g_object_ref(application)))
{
    // Paired with the release in the destructor; it keeps the application running while no window
    // is open.
    g_application_hold(G_APPLICATION(application_));
    // The windows are dark (#0B202C); the menu bar's text must be light on them.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
    // Installed with the desktop entry under the application identifier.
    gtk_window_set_default_icon_name(std::string(build_config::application_id).c_str());
    use_build_tree_icon_when_not_installed();
    // Both register this host's address with WebKit, so the host must stay valid as long as those
    // handlers can fire.
    route_downloads_through_save_dialog(program_network_session(), *this);
    register_local_scheme(*this);
}

GtkWebviewHost::~GtkWebviewHost()
{
    // The loop ends only as each destroyed window's entry is erased through forget_window.
    while (!windows_.empty())
        gtk_window_destroy(windows_.begin()->second->window);
    g_application_release(G_APPLICATION(application_));
    g_object_unref(application_);
}

void GtkWebviewHost::set_command_handler(std::shared_ptr<host::CommandHandler> handler)
{
    verify_main_thread();
    command_handler_ = std::move(handler);
}

Result<void> GtkWebviewHost::trust_certificate_for_host(const std::string& pem_path, const std::string& host_name)
{
    verify_main_thread();
    GError* error = nullptr;
    auto certificate = GObjectPtr<GTlsCertificate>::adopt(g_tls_certificate_new_from_file(pem_path.c_str(), &error));
    if (!certificate) {
        // Uses the GError's message when there is one and a fixed text otherwise; the error is
        // freed before returning.
        std::string message = error ? error->message : "unreadable certificate";
        g_clear_error(&error);
        return failure(message);
    }
    // Applies to the shared session, so every window trusts this certificate for that host name.
    webkit_network_session_allow_tls_certificate_for_host(program_network_session(), certificate.get(), host_name.c_str());
    return {};
}

void GtkWebviewHost::set_scheme_handler_impl(std::shared_ptr<host::SchemeHandler> handler)
{
    scheme_handler_ = std::move(handler);
}

bool GtkWebviewHost::post_to_main(std::function<void()> job)
{
    // Once loop_finished_ is set, the job is refused; false tells the caller it will never run.
    if (loop_finished_)
        return false;
    post_main_thread_job(std::move(job));
    return true;
}

HostWindow* GtkWebviewHost::window_of(WebKitWebView* webview) const
{
    // Linear search over all windows; a null webview matches none.
    for (const auto& [label, window] : windows_)
        if (webview && window->webview == webview)
            return window.get();
    return nullptr;
}

bool GtkWebviewHost::has_window_impl(std::string_view label) const
{
    return windows_.contains(label);
}

HostWindow& GtkWebviewHost::find(std::string_view label) const
{
    // `label` must name an existing window; nothing here checks it, so callers test with
    // has_window first.
    return *windows_.find(label)->second;
}

Result<void> GtkWebviewHost::create_window_impl(host::WindowSettings settings)
{
    // The webview asks the delegate about every navigation.
    if (!settings.delegate)
        return failure("a window needs a delegate");

    // The window of the local page: its page is the program's own, with commands.
    const bool local_page = settings.command_channel == host::CommandChannel::Commands;
    auto window = std::make_unique<HostWindow>();
    window->host = this;
    window->label = settings.label;
    window->frames = local_page ? Frames::Forbidden : Frames::Allowed;
    window->delegate = std::move(settings.delegate);

    auto content_manager = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    auto web_settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
    if (settings.user_agent)
        webkit_settings_set_user_agent(web_settings.get(), settings.user_agent->c_str());
    // Scripts are added in this order: the command channel, the storage-lost flag, the
    // page-message channel, then the caller's own scripts.
    if (local_page) {
        add_document_start_script(content_manager.get(), command_channel_script);
        if (!website_data_kept())
            add_document_start_script(content_manager.get(), website_data_lost_script);
        // The workspace copies its diagnostics after fetching them, which is no longer the click
        // that asked for it; only the program's own page may.
        webkit_settings_set_javascript_can_access_clipboard(web_settings.get(), TRUE);
    }
    std::string page_token;
    if (settings.page_messages) {
        // One random token per window, shared by the injected script and the channel. A failure
        // returns here, before any webview exists, and the window is discarded.
        page_token = TRY(random_uuid_v4());
        add_document_start_script(content_manager.get(), page_message_script(page_token));
    }
    for (const auto& source : settings.document_start_scripts)
        add_document_start_script(content_manager.get(), source);

    // All windows share one network session; the content manager and the settings are passed as
    // construct properties.
    window->webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,
        "network-session", program_network_session(),
        "user-content-manager", content_manager.get(),
        "settings", web_settings.get(),
        nullptr));
    // A borrowed pointer: this function's reference drops at return, so it stays valid only while
    // the webview holds the manager.
    window->content_manager = content_manager.get();
    answer_permission_requests(*window);
    if (local_page)
        limit_context_menu_to_editing(window->webview);
    script_page_file_choosers(window->webview);
    // Installed after the channel script is already in the content manager; the condition is the
    // same as local_page.
    if (settings.command_channel == host::CommandChannel::Commands)
        install_command_channel(*window);
    if (settings.page_messages)
        install_page_message_channel(*window, std::move(page_token));

    GdkRGBA background = to_gdk(settings.background);
    webkit_web_view_set_background_color(window->webview, &background);
    // The minimum size is set on the webview, so the window cannot shrink below it.
    gtk_widget_set_size_request(GTK_WIDGET(window->webview), settings.minimum_size.width, settings.minimum_size.height);

    // A window of application_, which makes it show the application's menu bar.
    window->window = GTK_WINDOW(gtk_application_window_new(application_));
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window->window), TRUE);
    gtk_window_set_title(window->window, settings.title.c_str());
    gtk_window_set_default_size(window->window, settings.inner_size.width, settings.inner_size.height);
    apply_window_background(window->window, settings.background);
    gtk_window_set_child(window->window, GTK_WIDGET(window->webview));

    // Signals are connected before the entry is stored. `created` is taken first because `window`
    // is moved into the map.
    window->connect_signals();
    HostWindow& created = *window;
    windows_.emplace(settings.label, std::move(window));

    // An empty first_url leaves the webview unloaded until navigate_impl.
    if (!settings.first_url.empty())
        webkit_web_view_load_uri(created.webview, settings.first_url.c_str());
    // A window that is not Visible stays hidden until show_impl or focus_impl.
    if (settings.initial_visibility == host::Visibility::Visible)
        gtk_window_present(created.window);
    return {};
}

void GtkWebviewHost::destroy_window_impl(std::string_view label)
{
    // Removes nothing from windows_ itself; the entry is erased through forget_window.
    gtk_window_destroy(find(label).window);
}

void GtkWebviewHost::forget_window(const std::string& label)
{
    // An unknown label is ignored, so forgetting the same window twice does nothing.
    auto found = windows_.find(label);
    if (found != windows_.end())
        windows_.erase(found);
}

Result<void> GtkWebviewHost::show_impl(std::string_view label)
{
    auto& window = find(label);
    gtk_widget_set_visible(GTK_WIDGET(window.window), TRUE);
    return {};
}

Result<void> GtkWebviewHost::hide_impl(std::string_view label)
{
    auto& window = find(label);
    gtk_widget_set_visible(GTK_WIDGET(window.window), FALSE);
    return {};
}

Result<void> GtkWebviewHost::focus_impl(std::string_view label)
{
    auto& window = find(label);
    gtk_window_present(window.window);
    return {};
}

Result<bool> GtkWebviewHost::is_visible_impl(std::string_view label) const
{
    auto& window = find(label);
    // Reports the GTK window's visible flag, not whether it is mapped or on screen.
    return gtk_widget_get_visible(GTK_WIDGET(window.window)) != FALSE;
}

Result<void> GtkWebviewHost::set_webview_visible_impl(std::string_view label, bool visible)
{
    auto& window = find(label);
    // Hides only the webview; the window and its background stay.
    gtk_widget_set_visible(GTK_WIDGET(window.webview), visible);
    return {};
}

Result<std::string> GtkWebviewHost::current_url_impl(std::string_view label) const
{
    auto& window = find(label);
    const char* uri = webkit_web_view_get_uri(window.webview);
    // Before the first load the webview has no URI.
    if (!uri)
        return failure("the webview has no URL yet");
    return std::string(uri);
}

Result<void> GtkWebviewHost::navigate_impl(std::string_view label, std::string_view url)
{
    auto& window = find(label);
    webkit_web_view_load_uri(window.webview, std::string(url).c_str());
    return {};
}

Result<void> GtkWebviewHost::evaluate_script_impl(std::string_view label, std::string_view script)
{
    auto& window = find(label);
    // No callback is passed, so results and script errors are not reported. The explicit length
    // means the view need not be null-terminated.
    webkit_web_view_evaluate_javascript(window.webview, script.data(), static_cast<gssize>(script.size()),
        nullptr, nullptr, nullptr, nullptr, nullptr);
    return {};
}

Result<void> GtkWebviewHost::set_page_handlers_impl(std::string_view label, std::shared_ptr<host::PageEventHandler> handlers)
{
    auto& window = find(label);
    // Replaces any handlers set earlier for that window.
    window.page_handlers = std::move(handlers);
    return {};
}

void GtkWebviewHost::choose_file_to_open_impl(host::FileDialogOptions options, host::FileChosen done)
{
    // The active window may be null, in which case the dialog has no parent.
    run_file_dialog(gtk_application_get_active_window(application_), FileDialogKind::Open, std::move(options), std::move(done));
}

void GtkWebviewHost::choose_file_to_save_impl(host::FileDialogOptions options, host::FileChosen done)
{
    run_file_dialog(gtk_application_get_active_window(application_), FileDialogKind::Save, std::move(options), std::move(done));
}

Result<std::filesystem::path> GtkWebviewHost::data_directory_impl() const
{
    const char* user_data = g_get_user_data_dir();
    if (!user_data || !*user_data)
        return failure("Fant ikke mappen for programdata.");
    // For example $XDG_DATA_HOME/<application id>; an unset or empty user data directory is a
    // failure.
    return std::filesystem::path(user_data) / std::string(build_config::application_id);
}

void GtkWebviewHost::exit_impl(int code)
{
    // The code is stored before quitting, so run_gtk_application reads it through exit_code() once
    // the loop has ended.
    exit_code_ = code;
    g_application_quit(G_APPLICATION(application_));
}

}
