#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace skarvel::position::testing {

// A stand-in for gpsd on 127.0.0.1: each connection it accepts plays the next script of lines,
// pauses and a hang-up, the way gpsd's JSON protocol would deliver them. A connection whose
// script ran out stays open and silent until the stand-in ends.
class GpsdStandIn {
public:
    struct Line {
        std::string text;
    };
    struct Pause {
        std::chrono::milliseconds length;
    };
    struct HangUp { };
    using Step = std::variant<Line, Pause, HangUp>;
    using Script = std::vector<Step>;

    GpsdStandIn();
    ~GpsdStandIn();
    GpsdStandIn(const GpsdStandIn&) = delete;
    GpsdStandIn& operator=(const GpsdStandIn&) = delete;

    std::uint16_t port() const { return port_; }
    void add_connection(Script script);
    int connections_accepted() const;

    // gpsd's greeting: VERSION, DEVICES with `devices` receivers, WATCH.
    static Script greeting(int devices);

private:
    void serve();
    void play(int client, Script script);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Script> scripts_;
    std::vector<int> open_clients_;
    int accepted_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> players_;
    std::thread acceptor_;
};

}
