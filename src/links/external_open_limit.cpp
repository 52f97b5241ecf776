/*
 * Allows an open only for a fresh, unused user action and only when the previous open is at least
 * `minimum_interval` old; a granted open spends the action.
 */
#include "links/external_open_limit.h"

namespace skarvel::links {

ExternalOpenLimit::ExternalOpenLimit(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

void ExternalOpenLimit::user_acted()
{
    unused_action_ = clock_();
}

bool ExternalOpenLimit::take()
{
    const auto now = clock_();
    if (!unused_action_ || now - *unused_action_ > action_lifetime)
        return false;
    if (last_open_ && now - *last_open_ < minimum_interval)
        return false;
    unused_action_.reset();
    last_open_ = now;
    return true;
}

}
