#include "platform/gtk/web_process_extension.h"

#include "platform/gtk/main_thread_job.h"

#include <webkit/webkit.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace skarvel::gtk {

namespace {

// Must match the guard's prefix.
constexpr std::string_view refused_prefix = "skarvel-refused:";

// A program run from the build tree loads the build tree's module; an installed one only the
// installed module, never code from a folder that exists by chance where the build once ran. A
// build made for installation knows no build tree at all.
std::filesystem::path extension_directory()
{
    constexpr std::string_view build_tree = SKARVEL_BUILD_TREE;
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!build_tree.empty() && !error && executable.parent_path() == std::filesystem::path(build_tree))
        return SKARVEL_WEB_PROCESS_EXTENSION_BUILD_DIR;
    return SKARVEL_WEB_PROCESS_EXTENSION_INSTALL_DIR;
}

}

void load_web_process_extension(const std::string& service_host, std::uint16_t service_port)
{
    verify_gtk_main_thread();
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_web_process_extensions_directory(context, extension_directory().c_str());
    webkit_web_context_set_web_process_extensions_initialization_user_data(context,
        g_variant_new("(sq)", service_host.c_str(), static_cast<guint16>(service_port)));
}

std::optional<std::string> refused_navigation_target(std::string_view failing_uri)
{
    if (!failing_uri.starts_with(refused_prefix))
        return std::nullopt;
    std::string escaped(failing_uri.substr(refused_prefix.size()));
    char* target = g_uri_unescape_string(escaped.c_str(), nullptr);
    if (!target)
        return std::nullopt;
    std::string text = target;
    g_free(target);
    return text;
}

}
