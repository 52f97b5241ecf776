#pragma once

#include "host/webview_host.h"
#include "links/download_limit.h"
#include "links/external_open.h"
#include "links/external_open_limit.h"
#include "links/local_url.h"
#include "links/navigation_policy.h"
#include "links/service_origin.h"

#include <memory>

namespace skarvel::app {

enum class Face { Offline, Online };

// The navigation policy of one of the two windows and the program's answer to a close request:
// closing either window ends the whole program with exit code 0. Denied targets that are plain
// web links go to the system browser when the user started the navigation, as far as `limit`
// (shared by both windows) lets them; downloads ask for their save dialog as far as `downloads`
// (shared too) lets them.
class WindowDelegate final : public host::WindowDelegate {
public:
    WindowDelegate(Face face, host::WebviewHost& host, links::ServiceOrigin service,
        std::shared_ptr<host::ExternalOpener> opener, std::shared_ptr<links::ExternalOpenLimit> limit,
        std::shared_ptr<links::DownloadLimit> downloads);

    host::Decision decide_navigation(std::string_view url, host::Trigger trigger) override;
    host::Decision decide_new_window(std::string_view url, host::Trigger trigger) override;
    host::Decision decide_download(bool in_front) override;
    void download_dialog_closed() override;
    // Only the program's own pages (the offline workspace) may read the boat's position.
    host::Decision decide_geolocation(std::string_view page_url) override;
    void close_requested() override;
    void user_acted() override;

private:
    host::Decision carry_out(const links::NavigationDecision& decision, host::Trigger trigger);

    Face face_;
    host::WebviewHost& host_;
    links::ServiceOrigin service_;
    std::shared_ptr<host::ExternalOpener> opener_;
    std::shared_ptr<links::ExternalOpenLimit> limit_;
    std::shared_ptr<links::DownloadLimit> downloads_;
};

}
