#include "platform/gtk/network_session.h"

#include "core/build_config.h"

#include <webkit/webkit.h>

#include <filesystem>
#include <string>

namespace skarvel::gtk {

WebKitNetworkSession* program_network_session()
{
    static WebKitNetworkSession* const session = [] {
        const std::string application(build_config::application_id);
        const auto data = std::filesystem::path(g_get_user_data_dir()) / application / "webview";
        const auto cache = std::filesystem::path(g_get_user_cache_dir()) / application / "webview";
        return webkit_network_session_new(data.c_str(), cache.c_str());
    }();
    return session;
}

}
