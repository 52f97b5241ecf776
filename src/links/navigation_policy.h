#pragma once

#include "host/webview_host.h"
#include "links/service_origin.h"

#include <optional>
#include <string>
#include <string_view>

namespace skarvel::links {

// What a window does with a navigation or new-window request. A denied target that is a plain
// web link is shown in the system's browser instead; everything else is dropped silently.
struct NavigationDecision {
    host::Decision decision;
    // The URL text to hand to `ExternalOpener::open`, when the target is to be opened there.
    std::optional<std::string> open_externally;

    bool operator==(const NavigationDecision&) const = default;
};

// Each takes the target URL's text as the webview reports it; text that does not parse as a URL
// is denied and opens nothing. Main thread (they touch no state, so any thread works).

// The offline window shows only local URLs.
NavigationDecision decide_offline_navigation(std::string_view target);
// The online window shows only "about:blank" (that exact text) and URLs on the service origin.
NavigationDecision decide_online_navigation(std::string_view target, const ServiceOrigin& service);
// No page of either window ever opens a new window.
NavigationDecision decide_new_window(std::string_view target);

}
