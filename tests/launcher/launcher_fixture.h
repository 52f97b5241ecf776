#pragma once

#include "fake_webview_host.h"
#include "scripted_timers.h"

#include "launcher/launcher.h"
#include "launcher/online_page_handlers.h"
#include "launcher/window_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace skarvel::launcher::testing {

using namespace std::chrono_literals;

inline const links::ServiceOrigin test_service{"kart.skarvel.test", 443};
inline const std::string service_root = "https://kart.skarvel.test/";

// A launcher on the scripted host with scripted timers, a hand-moved clock and a probe that only
// notes the generations it was started for. Requests are run on the test thread by `pump`.
class LauncherFixture : public ::testing::Test {
protected:
    LauncherFixture() { launcher = Launcher::create(host, runtime, fixture_config()); }

    LauncherConfig fixture_config()
    {
        LauncherConfig config;
        config.service = test_service;
        config.offline_window_settings = [] {
            return offline_window_settings("skarvel-app://localhost/index.html", nullptr);
        };
        config.clock = [this] {
            if (clock_fails)
                throw std::runtime_error("clock failed");
            return now;
        };
        config.wall_clock = [] { return started_at_utc; };
        config.timers = timers;
        config.start_probe = [this](const LauncherHandle&, std::uint64_t generation) {
            probes.push_back(generation);
        };
        return config;
    }

    // Runs posted jobs and queued requests until neither is left.
    void pump()
    {
        while (true) {
            if (host.run_one_job())
                continue;
            if (auto request = launcher->queue().try_receive()) {
                launcher->run_request(std::move(*request));
                continue;
            }
            return;
        }
    }

    // The start-up order of the program, then everything that follows until the launcher waits
    // for the online page.
    void start()
    {
        launcher->record(Phase::Boot);
        ASSERT_TRUE(launcher->show_offline_window());
        ASSERT_TRUE(launcher->dispatch(OpenOnline{false}));
        pump();
    }

    host::PageEventHandler& page()
    {
        auto* online = host.window(online_window_label);
        EXPECT_NE(online, nullptr);
        EXPECT_NE(online->handlers, nullptr);
        return *online->handlers;
    }

    // The online webview completes navigation `id` at `url`.
    void complete_navigation(std::uint64_t id, const std::string& url, bool success = true, std::int32_t status = 0)
    {
        page().navigation_starting(id);
        host.set_url(online_window_label, url);
        page().navigation_completed(id, success, status);
        pump();
    }

    void start_online()
    {
        start();
        complete_navigation(1, service_root);
    }

    void report(bool connected, std::string snapshot = "null", std::string source = service_root)
    {
        std::string message = R"({"type":"skarvel.runtime.v1","connected":)" + std::string(connected ? "true" : "false")
            + R"(,"snapshot":)" + snapshot + "}";
        page().page_message(source, message);
        pump();
    }

    std::string status() { return launcher->status_json().value_or("unreadable"); }

    nlohmann::json diagnostics() { return nlohmann::json::parse(launcher->diagnostics_json().value()); }

    // Events as "phase" or "phase/outcome", oldest first.
    std::vector<std::string> events()
    {
        std::vector<std::string> names;
        auto log = diagnostics();
        for (const auto& event : log["events"]) {
            std::string name = event["phase"];
            if (event.contains("outcome"))
                name += "/" + event["outcome"].get<std::string>();
            names.push_back(std::move(name));
        }
        return names;
    }

    // Events recorded since the first `skip` ones.
    std::vector<std::string> events_after(std::size_t skip)
    {
        auto all = events();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(skip, all.size())), all.end()};
    }

    std::uint64_t generation()
    {
        auto state = launcher->state().lock();
        return state ? (*state)->generation : 0;
    }

    bool visible(std::string_view label)
    {
        auto* found = host.window(label);
        return found != nullptr && found->visible;
    }

    FakeWebviewHost host;
    AsyncRuntime runtime{1, 1};
    std::shared_ptr<ScriptedTimers> timers = std::make_shared<ScriptedTimers>();
    std::chrono::steady_clock::time_point now{};
    // The system clock's reading as the launcher is created.
    static constexpr std::chrono::system_clock::time_point started_at_utc
        = std::chrono::sys_days { std::chrono::year { 2026 } / 12 / 14 } + std::chrono::hours { 21 };
    // Makes every reading of the clock throw, inside whatever lock its caller holds.
    std::atomic<bool> clock_fails = false;
    std::vector<std::uint64_t> probes;
    std::shared_ptr<Launcher> launcher;
};

inline const std::string snapshot_with_route = R"({"viewport":{"lat":59.9,"lng":10.7,"zoom":12},)"
                                               R"("route":{"id":"r1","name":" Tur ","points":[{"lat":59.9,"lng":10.7},{"lat":60,"lng":11}]}})";
inline const std::string snapshot_viewport_only = R"({"viewport":{"lat":59.9,"lng":10.7,"zoom":12}})";

}
