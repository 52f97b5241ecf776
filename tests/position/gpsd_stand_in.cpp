/*
 * Implements GpsdStandIn, a loopback TCP server for tests. The constructor binds a free port and
 * starts an acceptor thread. Each accepted connection takes the next queued script and gets its
 * own player thread, which sends lines, pauses, or hangs up. One mutex guards the script queue,
 * the connection count, the open-client list and the stopping flag. The destructor sets stopping,
 * shuts down open sockets, wakes any pause, and joins every thread.
 */
#include "gpsd_stand_in.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace skarvel::position::testing {

GpsdStandIn::GpsdStandIn()
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // The zeroed port asks the kernel for any free port, and getsockname below reads back the one
    // it chose.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The || chain stops at the first failure, so a socket that failed to open is never bound.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the gpsd stand-in could not listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { serve(); });
}

GpsdStandIn::~GpsdStandIn()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // shutdown rather than close: each player still owns its descriptor and closes it itself
        // once it stops.
        for (int client : open_clients_)
            shutdown(client, SHUT_RDWR);
    }
    changed_.notify_all();
    acceptor_.join();
    for (auto& player : players_)
        player.join();
    // The listener is closed only after the acceptor thread has joined, so serve never polls a
    // closed descriptor.
    close(listener_);
}

void GpsdStandIn::add_connection(Script script)
{
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(script));
}

int GpsdStandIn::connections_accepted() const
{
    std::lock_guard lock(mutex_);
    return accepted_;
}

GpsdStandIn::Script GpsdStandIn::greeting(int devices)
{
    std::string list;
    for (int i = 0; i < devices; ++i)
        list += std::string(i ? "," : "") + R"({"class":"DEVICE","path":"/dev/ttyUSB)" + std::to_string(i)
            + R"(","driver":"NMEA0183","activated":"2026-06-01T10:00:00.000Z","native":0,"bps":4800,"parity":"N","stopbits":1,"cycle":1.00})";
    return {
        Line { R"({"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14})" },
        Line { R"({"class":"DEVICES","devices":[)" + list + "]}" },
        Line { R"({"class":"WATCH","enable":true,"json":true,"nmea":false,"raw":0,"scaled":false,"timing":false,"split24":false,"pps":false})" },
    };
}

void GpsdStandIn::serve()
{
    while (true) {
        pollfd waiting { .fd = listener_, .events = POLLIN, .revents = 0 };
        // The 50 ms timeout makes the loop check stopping_ even when no client arrives.
        int ready = poll(&waiting, 1, 50);
        std::unique_lock lock(mutex_);
        if (stopping_)
            return;
        if (ready <= 0)
            continue;
        int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ++accepted_;
        open_clients_.push_back(client);
        Script script;
        // When no scripts are left, the connection gets an empty script and is held open silently
        // until the destructor runs.
        if (!scripts_.empty()) {
            script = std::move(scripts_.front());
            scripts_.pop_front();
        }
        // players_ only grows, and every player thread is joined in the destructor.
        players_.emplace_back([this, client, script = std::move(script)] { play(client, script); });
    }
}

void GpsdStandIn::play(int client, Script script)
{
    bool hung_up = false;
    for (const auto& step : script) {
        if (auto* line = std::get_if<Line>(&step)) {
            // Each scripted line is sent with a CRLF ending, as gpsd ends its lines.
            std::string text = line->text + "\r\n";
            // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE,
            // and that error ends the script.
            if (send(client, text.data(), text.size(), MSG_NOSIGNAL) < 0)
                break;
        } else if (auto* pause = std::get_if<Pause>(&step)) {
            std::unique_lock lock(mutex_);
            // The wait returns true only when stopping_ is set, which cuts the pause short so the
            // destructor need not wait for it.
            if (changed_.wait_for(lock, pause->length, [this] { return stopping_; }))
                break;
        } else {
            hung_up = true;
            break;
        }
    }
    // Without a HangUp step the connection stays open after the last step until the destructor
    // runs, so the peer never sees the stream end.
    if (!hung_up) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_; });
    }
    std::lock_guard lock(mutex_);
    // The client is removed from the list under the same lock that the destructor's shutdown loop
    // takes, so the destructor never shuts down a descriptor this thread has already closed.
    std::erase(open_clients_, client);
    close(client);
}

}
