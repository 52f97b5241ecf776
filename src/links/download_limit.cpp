/*
 * `take` spends the noted action and marks the dialog open; only `dialog_closed` clears that mark.
 */
#include "links/download_limit.h"

namespace skarvel::links {

DownloadLimit::DownloadLimit(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

void DownloadLimit::user_acted()
{
    unused_action_ = clock_();
}

bool DownloadLimit::take(Window window)
{
    if (window != Window::InFront || dialog_open_)
        return false;
    // The comparison is strict: an action noted at 0 ms still allows a take at 1000 ms but not at
    // 1001 ms.
    if (!unused_action_ || clock_() - *unused_action_ > action_lifetime)
        return false;
    unused_action_.reset();
    dialog_open_ = true;
    return true;
}

void DownloadLimit::dialog_closed()
{
    dialog_open_ = false;
}

}
