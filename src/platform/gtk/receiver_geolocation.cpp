/*
 * Bridges receiver fixes, which may arrive on any thread, to WebKit's default geolocation manager.
 * `receive` posts each fix to the main loop, where the shared Feed stores it as `latest` and, once
 * WebKit has emitted "start", passes it on as a position or reports a lost fix. On "start", Feed
 * takes over only if it already holds a fix; otherwise WebKit's own source answers. Posted jobs
 * hold a weak_ptr, so a job that runs after the object is destroyed does nothing.
 */
#include "platform/gtk/receiver_geolocation.h"

#include "platform/gtk/main_thread_job.h"

#include <webkit/webkit.h>

#include <chrono>

namespace skarvel::gtk {

namespace {

// What the page's error callbacks see when the receiver that was answering loses its fix.
constexpr const char* fix_lost_message = "GPS-mottakeren har ingen posisjon.";

void update_position(WebKitGeolocationManager* manager, const host::DevicePosition& fix)
{
    WebKitGeolocationPosition* position = webkit_geolocation_position_new(fix.latitude, fix.longitude, fix.accuracy_m);
    // Whole seconds since the epoch, truncated; a measured_at of 1970-01-01 00:00:00.9 gives 0 and
    // falls under the check below.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(fix.measured_at.time_since_epoch()).count();
    // 0 would stand for "now": a fix from before 1970 is no fix to pass on as one.
    webkit_geolocation_position_set_timestamp(position, seconds > 0 ? guint64(seconds) : 1);
    if (fix.altitude_m)
        webkit_geolocation_position_set_altitude(position, *fix.altitude_m);
    if (fix.heading_deg)
        webkit_geolocation_position_set_heading(position, *fix.heading_deg);
    if (fix.speed_mps)
        webkit_geolocation_position_set_speed(position, *fix.speed_mps);
    webkit_geolocation_manager_update_position(manager, position);
    webkit_geolocation_position_free(position);
}

}

// Main thread only.
struct ReceiverGeolocation::Feed {
    WebKitGeolocationManager* manager = nullptr;
    gulong start_handler = 0;
    gulong stop_handler = 0;
    bool started = false;
    // WebKit's own source was kept out when positions were asked for.
    bool receiver_answers = false;
    std::optional<host::DevicePosition> latest;

    void receive(std::optional<host::DevicePosition> fix)
    {
        // Taken before the overwrite so that failure is reported only on the change from a fix to
        // none, not for every empty reading in a row.
        bool had_fix = latest.has_value();
        latest = std::move(fix);
        // Before "start", fixes are only stored, and on_start reads them to choose who answers.
        if (!started)
            return;
        if (latest)
            update_position(manager, *latest);
        else if (had_fix && receiver_answers)
            webkit_geolocation_manager_failed(manager, fix_lost_message);
    }

    static gboolean on_start(WebKitGeolocationManager*, gpointer data)
    {
        auto& feed = *static_cast<Feed*>(data);
        feed.started = true;
        // The choice is made once per start; a fix arriving later does not switch sources until
        // the next start.
        feed.receiver_answers = feed.latest.has_value();
        if (!feed.receiver_answers)
            return FALSE;
        // The first fix goes out once WebKit has finished starting.
        post_main_thread_job([weak = feed.weak_self] {
            auto self = weak.lock();
            // `started` is checked again because "stop" may run between the post and this job.
            if (self && self->started && self->latest)
                update_position(self->manager, *self->latest);
        });
        return TRUE;
    }

    static void on_stop(WebKitGeolocationManager*, gpointer data)
    {
        auto& feed = *static_cast<Feed*>(data);
        feed.started = false;
        feed.receiver_answers = false;
    }

    std::weak_ptr<Feed> weak_self;
};

ReceiverGeolocation::ReceiverGeolocation()
    : feed_(std::make_shared<Feed>())
{
    verify_gtk_main_thread();
    // Must be set before the handlers are connected, since on_start copies it into its job.
    feed_->weak_self = feed_;
    feed_->manager = webkit_web_context_get_geolocation_manager(webkit_web_context_get_default());
    // The raw pointer stays valid because the destructor disconnects both handlers while feed_
    // still owns the Feed.
    feed_->start_handler = g_signal_connect(feed_->manager, "start", G_CALLBACK(Feed::on_start), feed_.get());
    feed_->stop_handler = g_signal_connect(feed_->manager, "stop", G_CALLBACK(Feed::on_stop), feed_.get());
}

void ReceiverGeolocation::receive(std::optional<host::DevicePosition> fix)
{
    // The lambda is mutable so the fix can be moved out of its capture rather than copied.
    post_main_thread_job([weak = std::weak_ptr<Feed>(feed_), fix = std::move(fix)]() mutable {
        if (auto feed = weak.lock())
            feed->receive(std::move(fix));
    });
}

ReceiverGeolocation::~ReceiverGeolocation()
{
    g_signal_handler_disconnect(feed_->manager, feed_->start_handler);
    g_signal_handler_disconnect(feed_->manager, feed_->stop_handler);
}

}
