/*
 * Exercises CommandBridge with a small table of stub commands. A call is accepted only from the
 * offline window on a local page URL, with a command name that matches a table entry exactly and
 * arguments that meet their declared kinds and ranges. Each command then runs either inside
 * handle() or on the AsyncRuntime. The stubs record their name and thread under a mutex, so a test
 * can check afterwards what ran and where. A throwing command must still be answered without
 * blocking later calls.
 */
#include "bridge/command_bridge.h"

#include "links/local_url.h"
#include "recording_reply.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace skarvel::bridge {
namespace {

using testing::RecordingReply;

class CommandBridgeTest : public ::testing::Test {
protected:
    CommandBridgeTest()
        : bridge_(commands(), runtime_, [](std::string_view url) { return links::is_local_url(url); })
    {
    }

    // Each entry gives the command name, its permission name, the argument rules, where it runs
    // and the handler. read_tile bounds z to 0..255, and x and y to 0..4294967295, the full
    // unsigned 32-bit range.
    std::vector<Command> commands()
    {
        // echo builds a handler that records its name and calling thread, then answers with the
        // arguments re-serialised, so a test sees exactly what passed validation.
        auto echo = [this](std::string name) {
            return [this, name](const Arguments& arguments, CommandReplyPtr reply) {
                {
                    std::lock_guard lock(mutex_);
                    ran_.push_back(name);
                    last_thread_ = std::this_thread::get_id();
                }
                reply->succeed(arguments.dump());
            };
        };
        // Gives one main-thread command and one runtime command that fail by exception, to check
        // that the bridge turns the exception into an answer.
        auto throws = [](const Arguments&, CommandReplyPtr) { throw std::runtime_error("command code failed"); };
        return {
            { "launcher_status", "allow-launcher-status", {}, RunsOn::MainThread, echo("launcher_status") },
            { "startup_diagnostics", "allow-startup-diagnostics", {}, RunsOn::MainThread, throws },
            { "list_packs", "allow-list-packs", {}, RunsOn::AsyncRuntime, throws },
            { "read_tile", "allow-read-tile",
                { { "packId", ArgumentKind::String }, { "z", ArgumentKind::Integer, 0, 255 },
                    { "x", ArgumentKind::Integer, 0, 4294967295 }, { "y", ArgumentKind::Integer, 0, 4294967295 } },
                RunsOn::AsyncRuntime, echo("read_tile") },
        };
    }

    // Sends one message as if posted by the page of `window` at `url`, blocks until the reply
    // arrives, and returns it as "ok:..." or "error:...".
    std::string call(std::string window, std::string url, std::string command, std::string arguments)
    {
        auto reply = std::make_shared<RecordingReply>();
        bridge_.handle({ std::move(window), std::move(url), message(command, arguments) }, reply);
        return reply->wait();
    }

    // What the page's channel function posts for `command` with the argument object `arguments`.
    static std::string message(std::string_view command, std::string_view arguments)
    {
        return R"({"command":")" + std::string(command) + R"(","args":)" + std::string(arguments) + "}";
    }

    std::vector<std::string> ran()
    {
        std::lock_guard lock(mutex_);
        return ran_;
    }

    AsyncRuntime runtime_ { 2, 2 };
    std::mutex mutex_;
    std::vector<std::string> ran_;
    std::thread::id last_thread_;
    // Must stay the last member. Members are initialised in declaration order, and the constructor
    // hands bridge_ the runtime and handlers that capture this and use mutex_ and ran_.
    CommandBridge bridge_;
};

constexpr auto page = "skarvel-app://localhost/index.html";

TEST_F(CommandBridgeTest, CallersOtherThanTheOfflineWorkspaceNeverReachCommandCode)
{
    struct Case {
        const char* window;
        const char* url;
    };
    // Each case changes one thing from the one accepted pair: the window label or its case, the
    // scheme, the host or its case. All are refused, and the final check confirms that no handler
    // ran.
    for (auto [window, url] : {
             Case { "online", page },
             Case { "online", "https://kart.skarvel.no/" },
             Case { "offline", "https://kart.skarvel.no/" },
             Case { "offline", "http://127.0.0.1:1420/index.html" },
             // A plain-http local name resolves to loopback, where any process could answer it.
             Case { "offline", "http://skarvel.localhost/index.html" },
             Case { "offline", "skarvel-app://LOCALHOST/index.html" },
             Case { "Offline", page },
             Case { "", page },
         }) {
        SCOPED_TRACE(std::string(window) + " " + url);
        EXPECT_TRUE(call(window, url, "launcher_status", "{}").starts_with("error:"));
    }
    EXPECT_TRUE(ran().empty());
}

TEST_F(CommandBridgeTest, OnlyCommandsOfTheTableRunMatchedExactly)
{
    // Plugin-style names, a different case, a trailing space and the empty name are all refused;
    // only the exact name then runs.
    for (auto name : { "plugin:event|listen", "plugin:window|close", "Launcher_status", "launcher_status ", "" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(call("offline", page, name, "{}").starts_with("error:"));
    }
    EXPECT_TRUE(ran().empty());
    EXPECT_EQ(call("offline", page, "launcher_status", "{}"), "ok:{}");
    EXPECT_EQ(ran(), std::vector<std::string> { "launcher_status" });
}

TEST_F(CommandBridgeTest, ArgumentTypesAndRangesAreCheckedBeforeTheCommandRuns)
{
    struct Case {
        const char* arguments;
        bool accepted;
    };
    // Only the first two cases pass: all zeros, and every value at its upper bound. z 256 and x
    // 4294967296 are one past their bounds, and -1 is below zero. z given as 1.5, 1.0 or "1" fails
    // because it is not a JSON integer, even when its value is whole. A missing, null or numeric
    // packId, an array instead of an object, and truncated JSON also fail.
    for (auto [arguments, accepted] : {
             Case { R"({"packId":"p","z":0,"x":0,"y":0})", true },
             Case { R"({"packId":"p","z":255,"x":4294967295,"y":4294967295})", true },
             Case { R"({"packId":"p","z":256,"x":0,"y":0})", false },
             Case { R"({"packId":"p","z":1,"x":-1,"y":0})", false },
             Case { R"({"packId":"p","z":1,"x":4294967296,"y":0})", false },
             Case { R"({"z":1,"x":0,"y":0})", false },
             Case { R"({"packId":null,"z":1,"x":0,"y":0})", false },
             Case { R"({"packId":7,"z":1,"x":0,"y":0})", false },
             Case { R"({"packId":"p","z":1.5,"x":0,"y":0})", false },
             Case { R"({"packId":"p","z":1.0,"x":0,"y":0})", false },
             Case { R"({"packId":"p","z":"1","x":0,"y":0})", false },
             Case { R"(["p",1,0,0])", false },
             Case { R"({"packId":"p","z":1,"x":0)", false },
         }) {
        SCOPED_TRACE(arguments);
        auto answer = call("offline", page, "read_tile", arguments);
        EXPECT_EQ(answer.starts_with("ok:"), accepted) << answer;
    }
    // Only the two accepted cases reached the handler.
    EXPECT_EQ(ran().size(), 2u);
}

// launcher_status runs on the main thread, so the reply is already there when handle() returns,
// and last_thread_ is the test's own thread. read_tile runs on a runtime worker, so last_thread_
// changes.
TEST_F(CommandBridgeTest, MainThreadCommandsAnswerInsideTheCallAndOthersRunOnTheRuntime)
{
    auto reply = std::make_shared<RecordingReply>();
    bridge_.handle({ "offline", page, message("launcher_status", "{}") }, reply);
    EXPECT_TRUE(reply->answered());
    EXPECT_EQ(last_thread_, std::this_thread::get_id());

    EXPECT_TRUE(call("offline", page, "read_tile", R"({"packId":"p","z":1,"x":2,"y":3})").starts_with("ok:"));
    EXPECT_NE(last_thread_, std::this_thread::get_id());
}


// Both throwing commands answer with command_failed_message rather than the exception's text, on
// either thread. The two calls after them show that both paths still work.
TEST_F(CommandBridgeTest, ACommandThatThrowsIsAnsweredAndTheNextCallRuns)
{
    const std::string failed = "error:" + std::string(command_failed_message);
    EXPECT_EQ(call("offline", page, "startup_diagnostics", "{}"), failed);
    EXPECT_EQ(call("offline", page, "list_packs", "{}"), failed);
    EXPECT_EQ(call("offline", page, "launcher_status", "{}"), "ok:{}");
    EXPECT_TRUE(call("offline", page, "read_tile", R"({"packId":"p","z":1,"x":2,"y":3})").starts_with("ok:"));
}

}
}
