/*
 * Builds the program's single WebKit network session on the first call from the main thread and
 * keeps it for the rest of the run. Website data and caches go into a "webview" folder under the
 * per-application user data and cache directories. If either folder fails a write probe, an
 * in-memory session is made instead, and `kept` records false.
 */
#include "platform/gtk/network_session.h"

#include "core/build_config.h"
#include "core/private_files.h"
#include "core/unique_fd.h"
#include "platform/gtk/main_thread_job.h"

#include <fcntl.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <string>

namespace skarvel::gtk {

namespace {

constexpr const char* website_data_folder = "webview";
constexpr const char* cookie_file = "cookies.sqlite";
constexpr const char* probe_file = ".skarvel-write-probe";

// Whether `folder` can hold files: it is created if missing, then a probe file is created, written,
// flushed to the device and removed. A plain file in its place, a read-only disk or a dangling
// link each fail one of these steps.
bool folder_is_writable(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        return false;
    const auto probe = folder / probe_file;
    ::unlink(probe.c_str());
    // O_NOFOLLOW refuses a symlink placed at the probe path, and O_EXCL fails if anything
    // reappears there after the unlink.
    UniqueFd file(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.valid())
        return false;
    const char byte = 0;
    bool written = ::write(file.get(), &byte, 1) == 1 && ::fsync(file.get()) == 0 && file.close();
    // The unlink comes first in the conjunction, so the probe is removed even when writing failed.
    return ::unlink(probe.c_str()) == 0 && written;
}

struct WebsiteData {
    WebKitNetworkSession* session = nullptr;
    bool kept = false;
};

WebsiteData open_website_data()
{
    const std::string application(build_config::application_id);
    const auto data_root = std::filesystem::path(g_get_user_data_dir()) / application;
    const auto cache_root = std::filesystem::path(g_get_user_cache_dir()) / application;
    make_tree_private(data_root);
    make_tree_private(cache_root);

    const auto data = data_root / website_data_folder;
    const auto cache = cache_root / website_data_folder;
    // One unusable folder sends both data and cache to memory, so the session never mixes disk and
    // memory.
    if (!folder_is_writable(data) || !folder_is_writable(cache))
        return { webkit_network_session_new_ephemeral(), false };

    WebKitNetworkSession* session = webkit_network_session_new(data.c_str(), cache.c_str());
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session),
        (data / cookie_file).c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return { session, true };
}

const WebsiteData& website_data()
{
    // A function-local static is initialised exactly once, even under racing calls, so the folders
    // are probed only once per run.
    static const WebsiteData opened = open_website_data();
    return opened;
}

}

WebKitNetworkSession* program_network_session()
{
    verify_gtk_main_thread();
    return website_data().session;
}

bool website_data_kept()
{
    verify_gtk_main_thread();
    return website_data().kept;
}

}
