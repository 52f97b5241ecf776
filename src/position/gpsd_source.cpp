#include "position/gpsd_source.h"

#include <fcntl.h>
#include <gps.h>

#include <cmath>
#include <string>

namespace skarvel::position {

namespace {

// How long one wait for gpsd's next line lasts; it bounds how late the source notices that it
// should stop or that the fix has aged out.
constexpr int read_wait_us = 250'000;

std::optional<std::chrono::system_clock::time_point> time_of(const timespec_t& time)
{
    if (time.tv_sec <= 0)
        return std::nullopt;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

GpsdReading reading_of(const gps_data_t& data)
{
    const gps_fix_t& fix = data.fix;
    return {
        .mode = fix.mode,
        .latitude = fix.latitude,
        .longitude = fix.longitude,
        .eph = fix.eph,
        .epx = fix.epx,
        .epy = fix.epy,
        .altitude_msl = fix.altMSL,
        .altitude_hae = fix.altHAE,
        .track_deg = fix.track,
        .speed_mps = fix.speed,
        .measured_at = time_of(fix.time),
    };
}

}

// One connection to gpsd; closed when it goes out of scope.
class GpsdSource::Session {
public:
    explicit Session(const GpsdAddress& address)
    {
        const std::string port = std::to_string(address.port);
        open_ = gps_open(address.host.c_str(), port.c_str(), &data_) == 0;
        // libgps opens its socket without close-on-exec; the engine's sandboxed processes,
        // started later, must not inherit the connection.
        if (open_)
            ::fcntl(data_.gps_fd, F_SETFD, FD_CLOEXEC);
        if (open_ && gps_stream(&data_, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
            gps_close(&data_);
            open_ = false;
        }
    }
    ~Session()
    {
        if (open_)
            gps_close(&data_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool open() const { return open_; }
    gps_data_t& data() { return data_; }

private:
    gps_data_t data_ {};
    bool open_ = false;
};

GpsdSource::GpsdSource(GpsdAddress address, Listener listener, GpsdTiming timing)
    : address_(std::move(address))
    , listener_(std::move(listener))
    , timing_(timing)
{
    thread_ = std::thread([this] { run(); });
}

GpsdSource::~GpsdSource()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

ReceiverSnapshot GpsdSource::snapshot() const
{
    std::lock_guard lock(mutex_);
    return snapshot_;
}

void GpsdSource::set_address(GpsdAddress address)
{
    {
        std::lock_guard lock(mutex_);
        address_ = std::move(address);
        ++address_generation_;
    }
    wake_.notify_all();
}

std::pair<GpsdAddress, std::uint64_t> GpsdSource::current_address() const
{
    std::lock_guard lock(mutex_);
    return { address_, address_generation_ };
}

bool GpsdSource::address_changed_since(std::uint64_t generation) const
{
    std::lock_guard lock(mutex_);
    return address_generation_ != generation;
}

bool GpsdSource::running() const
{
    std::lock_guard lock(mutex_);
    return !stopping_;
}

bool GpsdSource::pause(std::chrono::milliseconds delay, std::uint64_t generation)
{
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, delay, [&] { return stopping_ || address_generation_ != generation; });
    return !stopping_;
}

void GpsdSource::publish(ReceiverSnapshot snapshot, bool with_new_fix)
{
    {
        std::lock_guard lock(mutex_);
        if (snapshot == snapshot_ && !with_new_fix)
            return;
        snapshot_ = snapshot;
    }
    if (listener_)
        listener_(snapshot);
}

void GpsdSource::run()
{
    FixFilter filter;
    using Clock = FixFilter::Clock;
    while (running()) {
        auto [address, generation] = current_address();
        Session session(address);
        if (!session.open()) {
            publish({}, false);
            if (!pause(timing_.reconnect_delay, generation))
                return;
            continue;
        }
        filter.reset();
        ReceiverSnapshot current { .state = ReceiverState::NoFix };
        publish(current, false);
        auto last_fix_at = Clock::time_point::min();

        gps_data_t& data = session.data();
        while (running() && !address_changed_since(generation)) {
            bool waiting = gps_waiting(&data, read_wait_us);
            if (waiting) {
                data.set = 0;
                // -1 is a lost connection: gpsd's library skips lines it cannot parse without
                // failing the read.
                if (gps_read(&data, nullptr, 0) < 0)
                    break;
                if (data.set & DEVICELIST_SET)
                    current.devices = std::max(0, data.devices.ndevices);
                // A receiver came or went: ask for the list again, since the single-device
                // message says nothing of the others.
                if ((data.set & DEVICE_SET) && !(data.set & DEVICELIST_SET))
                    gps_send(&data, "?DEVICES;");
                if (data.set & MODE_SET) {
                    auto result = filter.check(reading_of(data), Clock::now());
                    if (result.verdict == Verdict::Accepted) {
                        current.state = ReceiverState::HasFix;
                        current.fix = result.fix;
                        last_fix_at = Clock::now();
                        publish(current, true);
                        continue;
                    }
                    if (result.verdict == Verdict::NoFix) {
                        current.state = ReceiverState::NoFix;
                        current.fix.reset();
                    }
                }
            }
            if (current.state == ReceiverState::HasFix && Clock::now() - last_fix_at > timing_.fix_lifetime) {
                current.state = ReceiverState::NoFix;
                current.fix.reset();
            }
            publish(current, false);
        }
        publish({}, false);
        if (!pause(timing_.reconnect_delay, generation))
            return;
    }
}

}
