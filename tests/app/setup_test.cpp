#include "app/program.h"

#include "../launcher/fake_webview_host.h"
#include "launcher/launcher.h"
#include "links/service_origin.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace skarvel::app {
namespace {

class NoOpener final : public host::ExternalOpener {
public:
    void open(std::string) override { }
};

constexpr auto callback_link = "skarvel://auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1";

// One start of the program's setup against a scripted host and a data directory of its own.
class Start {
public:
    explicit Start(std::string name)
        : data_(std::filesystem::temp_directory_path() / ("skarvel-setup-" + std::to_string(::getpid()) + "-" + name))
    {
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        host.data_directory_path = data_;
    }
    ~Start()
    {
        // The dispatcher waits on a job of the host; stop it before the host goes.
        program.reset();
        std::filesystem::remove_all(data_);
    }

    Result<void> run(std::vector<std::string> arguments)
    {
        auto ready = run_setup(
            {
                .host = host,
                .runtime = runtime,
                .service = { .host = "kart.example.no", .port = 443 },
                .opener = std::make_shared<NoOpener>(),
                .arguments = std::move(arguments),
            },
            [&](std::shared_ptr<bridge::CommandBridge> commands) {
                commands_registered_before_window = !host.window("offline");
                commands_ = std::move(commands);
            });
        program = TRY(std::move(ready));
        return {};
    }

    // Requests handed to the launcher so far: the dispatcher takes the first one, posts it to the
    // main thread and waits there until the host runs it, so the rest stay in the queue.
    std::size_t requests_waiting()
    {
        EXPECT_TRUE(host.wait_for_job());
        return host.waiting_jobs() + program->launcher->queue().size();
    }

    std::vector<std::string> phases() const
    {
        auto diagnostics = nlohmann::json::parse(*program->launcher->diagnostics_json());
        std::vector<std::string> phases;
        for (const auto& event : diagnostics["events"])
            phases.push_back(event["phase"].get<std::string>());
        return phases;
    }

    const std::filesystem::path& data() const { return data_; }

    launcher::testing::FakeWebviewHost host;
    AsyncRuntime runtime { 1, 1 };
    std::optional<Program> program;
    bool commands_registered_before_window = false;

private:
    std::filesystem::path data_;
    std::shared_ptr<bridge::CommandBridge> commands_;
};

TEST(SetupTest, StartsOnTheOfflineWorkspaceWithBootFirstAndOneAttemptQueued)
{
    Start start("plain");
    ASSERT_TRUE(start.run({}));
    EXPECT_TRUE(std::filesystem::is_directory(start.data() / "offline-packs-v1"));
    EXPECT_TRUE(start.commands_registered_before_window);

    auto* offline = start.host.window("offline");
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->settings.title, "Skarvel · Kart uten nett");
    EXPECT_EQ(offline->settings.first_url, "skarvel-app://localhost/index.html");
    EXPECT_EQ(offline->settings.inner_size.width, 1280);
    EXPECT_EQ(offline->settings.inner_size.height, 860);
    EXPECT_EQ(offline->settings.minimum_size.width, 760);
    EXPECT_EQ(offline->settings.minimum_size.height, 580);
    EXPECT_EQ(offline->settings.command_channel, host::CommandChannel::Commands);

    EXPECT_EQ(start.phases(), (std::vector<std::string> { "boot", "offline_shown" }));
    EXPECT_EQ(start.requests_waiting(), 1u);
    start.host.run_one_job();
    EXPECT_EQ(start.phases().at(2), "online_requested");
}

TEST(SetupTest, OnlyASingleArgumentIsTakenForACallbackLink)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        long callbacks;
        std::size_t attempts;
    };
    for (const auto& [name, arguments, callbacks, attempts] : {
             Case { "callback", { callback_link }, 1, 2 },
             Case { "two-arguments", { callback_link, callback_link }, 0, 1 },
             Case { "refused-link", { "skarvel://auth/callback?code=abc&next=%2Fkart" }, 0, 1 },
         }) {
        SCOPED_TRACE(name);
        Start start(name);
        ASSERT_TRUE(start.run(arguments));
        EXPECT_EQ(std::ranges::count(start.phases(), "callback_received"), callbacks);
        EXPECT_EQ(start.requests_waiting(), attempts);
    }
}

TEST(SetupTest, UnusableLibraryFailsBeforeAnyWindow)
{
    Start start("unusable");
    std::filesystem::create_directories(start.data() / "elsewhere");
    std::filesystem::create_directory_symlink(start.data() / "elsewhere", start.data() / "offline-packs-v1");
    auto failed = start.run({});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(),
        "Ugyldig kartbibliotek. Mappen «" + (start.data() / "offline-packs-v1").string()
            + "» kan ikke lages eller brukes. Sjekk at det ikke ligger en fil eller lenke der «" + start.data().string()
            + "» eller en mappe over den skal være, og at du kan skrive i mappene; flytt eller gi nytt navn til det som "
              "står i veien, og start Skarvel på nytt.");
    EXPECT_EQ(start.host.window("offline"), nullptr);
}

}
}
