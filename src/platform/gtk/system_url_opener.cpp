/*
 * Launches each URL on a separate thread through GIO, and ignores any error.
 */
#include "platform/gtk/system_url_opener.h"

#include "core/detached_thread.h"

#include <gio/gio.h>

namespace skarvel::gtk {

void SystemUrlOpener::open(std::string url)
{
    launch_on_thread([url = std::move(url)]() {
        g_app_info_launch_default_for_uri(url.c_str(), nullptr, nullptr);
    });
}

}
