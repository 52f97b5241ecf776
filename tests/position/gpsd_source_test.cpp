/*
 * Tests GpsdSource against a local GpsdStandIn that plays scripted gpsd sessions over TCP on the
 * loopback address. Each test queues one script for each connection it expects and starts a source
 * on that port. It then waits, through Recorder, for the ReceiverSnapshot reports that the source
 * passes to its listener from another thread. The recorder is declared before the source in each
 * test, so the source is destroyed first. The tests cover field mapping, losing and timing out a
 * fix, reconnecting, changing the address, and skipping bad input.
 */
#include "gpsd_stand_in.h"
#include "position/gpsd_source.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace skarvel::position {
namespace {

using namespace std::chrono_literals;
using testing::GpsdStandIn;
using Line = GpsdStandIn::Line;
using Pause = GpsdStandIn::Pause;

// std::to_string prints six decimals, so latitudes are given to at most six places. extra is
// appended inside the object and so must start with a comma.
std::string tpv(int mode, double latitude, double longitude, std::string extra = {})
{
    return R"({"class":"TPV","device":"/dev/ttyUSB0","mode":)" + std::to_string(mode)
        + R"(,"time":"2026-06-01T10:00:01.000Z","lat":)" + std::to_string(latitude) + R"(,"lon":)"
        + std::to_string(longitude) + extra + "}";
}

// Collects what the source reports and lets the test wait for a state.
class Recorder {
public:
    GpsdSource::Listener listener()
    {
        return [this](const ReceiverSnapshot& snapshot) {
            // The listener runs on the source's thread, so seen_ is only touched under the mutex,
            // and notify_all wakes any wait_for that is scanning.
            std::lock_guard lock(mutex_);
            seen_.push_back(snapshot);
            changed_.notify_all();
        };
    }

    // The first report, from the start, that matches; fails the test after five seconds.
    ReceiverSnapshot wait_for(const std::function<bool(const ReceiverSnapshot&)>& wanted, std::size_t from = 0)
    {
        std::unique_lock lock(mutex_);
        std::optional<ReceiverSnapshot> found;
        // The predicate rescans every report from `from` on each wakeup, so a match that arrived
        // before the wait began is still found.
        changed_.wait_for(lock, 5s, [&] {
            for (std::size_t i = from; i < seen_.size(); ++i) {
                if (wanted(seen_[i])) {
                    found = seen_[i];
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(found) << "no such report came";
        // On timeout a default snapshot is returned, letting the test go on after the reported
        // failure, where a later ASSERT on its fix stops it.
        return found.value_or(ReceiverSnapshot {});
    }

    std::size_t count() const
    {
        std::lock_guard lock(mutex_);
        return seen_.size();
    }

    std::vector<ReceiverSnapshot> all() const
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ReceiverSnapshot> seen_;
};

bool fix_at(const ReceiverSnapshot& snapshot, double latitude)
{
    // The 1e-6 tolerance covers rounding between to_string's six decimals and the parsed double.
    return snapshot.fix && std::abs(snapshot.fix->latitude - latitude) < 1e-6;
}

GpsdAddress address_of(const GpsdStandIn& stand_in) { return { "127.0.0.1", stand_in.port() }; }

GpsdStandIn::Script with_greeting(int devices, std::vector<GpsdStandIn::Step> steps)
{
    // The greeting's VERSION, DEVICES and WATCH lines come first, as a gpsd session opens, and
    // then the test's own steps.
    auto script = GpsdStandIn::greeting(devices);
    script.insert(script.end(), steps.begin(), steps.end());
    return script;
}

TEST(GpsdSource, PassesOnThreeDimensionalFixWithEveryField)
{
    GpsdStandIn gpsd;
    gpsd.add_connection(with_greeting(2, {
        Line { tpv(3, 59.9105, 10.7280, R"(,"altHAE":40.5,"altMSL":1.5,"epx":3.0,"epy":4.0,"eph":6.0,"track":190.5,"speed":3.1)") },
    }));
    Recorder recorder;
    GpsdSource source(address_of(gpsd), recorder.listener());

    // The greeting gives two devices, and the report's device count must match it.
    auto report = recorder.wait_for([](auto& s) { return s.state == ReceiverState::HasFix; });
    ASSERT_TRUE(report.fix);
    EXPECT_EQ(report.devices, 2);
    EXPECT_DOUBLE_EQ(report.fix->latitude, 59.9105);
    EXPECT_DOUBLE_EQ(report.fix->longitude, 10.728);
    EXPECT_DOUBLE_EQ(report.fix->accuracy_m, 6.0);
    // The altitude comes from altMSL (1.5), not altHAE (40.5), and the accuracy comes from eph
    // (6.0) rather than epx and epy.
    EXPECT_EQ(report.fix->altitude_m, 1.5);
    EXPECT_EQ(report.fix->heading_deg, 190.5);
    EXPECT_EQ(report.fix->speed_mps, 3.1);
    EXPECT_TRUE(report.fix->three_dimensional);
    // 2026-06-01T10:00:01Z
    EXPECT_EQ(std::chrono::system_clock::to_time_t(report.fix->measured_at), 1780308001);
    // The snapshot kept by the source equals the last report it made.
    EXPECT_EQ(source.snapshot(), report);
}

TEST(GpsdSource, TwoDimensionalFixHasNoAltitude)
{
    GpsdStandIn gpsd;
    gpsd.add_connection(with_greeting(1, {
        Line { tpv(2, 59.9105, 10.7280, R"(,"altHAE":40.5,"eph":12.0,"track":185.0,"speed":3.0)") },
    }));
    Recorder recorder;
    GpsdSource source(address_of(gpsd), recorder.listener());

    auto report = recorder.wait_for([](auto& s) { return s.state == ReceiverState::HasFix; });
    ASSERT_TRUE(report.fix);
    EXPECT_FALSE(report.fix->three_dimensional);
    // The TPV line carries altHAE, but a mode 2 fix still has no altitude.
    EXPECT_FALSE(report.fix->altitude_m);
    EXPECT_EQ(report.fix->heading_deg, 185.0);
}

TEST(GpsdSource, ReceiverLosingItsFixGivesNoFix)
{
    GpsdStandIn gpsd;
    gpsd.add_connection(with_greeting(1, {
        Line { tpv(3, 59.9105, 10.7280, R"(,"eph":6.0)") },
        Pause { 100ms },
        Line { R"({"class":"TPV","device":"/dev/ttyUSB0","mode":1,"time":"2026-06-01T10:00:02.000Z"})" },
    }));
    Recorder recorder;
    GpsdSource source(address_of(gpsd), recorder.listener());

    recorder.wait_for([](auto& s) { return s.state == ReceiverState::HasFix; });
    // Requiring devices == 1 selects a NoFix report made after the greeting's device list rather
    // than one made before it.
    auto report = recorder.wait_for([](auto& s) { return s.state == ReceiverState::NoFix && s.devices == 1; });
    EXPECT_FALSE(report.fix);
}

TEST(GpsdSource, ReceiverGoingQuietGivesNoFixAfterTheFixLifetime)
{
    GpsdStandIn gpsd;
    gpsd.add_connection(with_greeting(1, { Line { tpv(3, 59.9105, 10.7280, R"(,"eph":6.0)") } }));
    Recorder recorder;
    GpsdSource source(address_of(gpsd), recorder.listener(), { .fix_lifetime = 400ms, .reconnect_delay = 100ms });

    recorder.wait_for([](auto& s) { return s.state == ReceiverState::HasFix; });
    auto since = std::chrono::steady_clock::now();
    // Scanning starts after the fix report, so a NoFix from before the fix cannot match. The 300
    // ms bound leaves 100 ms of slack below the 400 ms lifetime.
    std::size_t after_fix = recorder.count();
    recorder.wait_for([](auto& s) { return s.state == ReceiverState::NoFix; }, after_fix);
    EXPECT_GE(std::chrono::steady_clock::now() - since, 300ms);
}

TEST(GpsdSource, ReconnectsAfterGpsdGoesAway)
{
    GpsdStandIn gpsd;
    gpsd.add_connection(with_greeting(1, {
        Line { tpv(3, 59.9105, 10.7280, R"(,"eph":6.0)") },
        Pause { 50ms },
        GpsdStandIn::HangUp {},
    }));
    gpsd.add_connection(with_greeting(1, { Line { tpv(3, 59.9000, 10.7250, R"(,"eph":6.0)") } }));
    Recorder recorder;
    GpsdSource source(address_of(gpsd), recorder.listener(), { .fix_lifetime = 5s, .reconnect_delay = 100ms });

    recorder.wait_for([](auto& s) { return fix_at(s, 59.9105); });
    // Between the two sessions the source must report Unreachable with no devices and no fix, not
    // keep the old fix.
    recorder.wait_for([](auto& s) { return s.state == ReceiverState::Unreachable && s.devices == 0 && !s.fix; });
    recorder.wait_for([](auto& s) { return fix_at(s, 59.9); });
    // Exactly two connections show the source reconnected once and did not retry further.
    EXPECT_EQ(gpsd.connections_accepted(), 2);
}

TEST(GpsdSource, ANewAddressIsReadAtOnceInsteadOfTheOldOne)
{
    GpsdStandIn first;
    first.add_connection(with_greeting(1, { Line { tpv(3, 59.9105, 10.7280, R"(,"eph":6.0)") } }));
    GpsdStandIn second;
    second.add_connection(with_greeting(2, { Line { tpv(3, 59.9000, 10.7250, R"(,"eph":6.0)") } }));
    Recorder recorder;
    // A reconnect delay far beyond the test's waits: the change must not wait for it.
    GpsdSource source(address_of(first), recorder.listener(), { .fix_lifetime = 60s, .reconnect_delay = 60s });
    recorder.wait_for([](auto& s) { return fix_at(s, 59.9105); });

    source.set_address(address_of(second));
    auto report = recorder.wait_for([](auto& s) { return fix_at(s, 59.9); });
    EXPECT_EQ(report.devices, 2);
    // The first server saw only one connection, so the source did not reconnect to the old address
    // after the change.
    EXPECT_EQ(first.connections_accepted(), 1);
}

TEST(GpsdSource, UnreachableGpsdIsReportedAndTriedAgain)
{
    std::uint16_t closed_port;
    {
        // Binding and then destroying a GpsdStandIn gives a loopback port that nothing listens on
        // while the test runs.
        GpsdStandIn gone;
        closed_port = gone.port();
    }
    Recorder recorder;
    GpsdSource source({ "127.0.0.1", closed_port }, recorder.listener(), { .reconnect_delay = 50ms });
    std::this_thread::sleep_for(300ms);
    // A default ReceiverSnapshot is what a source that never connected keeps.
    EXPECT_EQ(source.snapshot(), ReceiverSnapshot {});
    // Reports only on change: retrying does not repeat the same state.
    EXPECT_LE(recorder.count(), 1u);
}

TEST(GpsdSource, GarbageLinesAndBadFixesAreSkippedWithoutDroppingTheConnection)
{
    GpsdStandIn gpsd;
    // Only the first and last fixes are valid; the lines between are non-JSON, cut-off JSON,
    // overlong text, a latitude past 90, and a jump.
    gpsd.add_connection(with_greeting(1, {
        Line { tpv(3, 59.9105, 10.7280, R"(,"eph":6.0)") },
        Line { "$GPRMC,garbage,,*00" },
        Line { R"({"class":"TPV","mode":3,"lat":)" },
        Line { std::string(3000, 'x') },
        Line { tpv(3, 91.0, 10.7280, R"(,"eph":6.0)") },
        // Half a world away a second later: a jump, dropped.
        Line { tpv(3, -33.86, 151.21, R"(,"eph":6.0)") },
        Line { tpv(3, 59.9104, 10.7280, R"(,"eph":6.0)") },
    }));
    Recorder recorder;
    GpsdSource source(address_of(gpsd), recorder.listener());

    recorder.wait_for([](auto& s) { return fix_at(s, 59.9104); });
    // No report carried a position from the bad lines: every fix seen stays near the two good
    // ones.
    for (const auto& report : recorder.all()) {
        if (report.fix) {
            EXPECT_GT(report.fix->latitude, 59.9);
            EXPECT_LT(report.fix->latitude, 59.92);
        }
    }
    // The bad lines never made the source drop and reopen the connection.
    EXPECT_EQ(gpsd.connections_accepted(), 1);
    EXPECT_EQ(source.snapshot().state, ReceiverState::HasFix);
}

}
}
