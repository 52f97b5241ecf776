/*
 * Drives run_probe and start_probe against one fake service process that the whole suite shares,
 * changing its behaviour with set_mode before each probe. Every probe targets localhost at the
 * service's port and is given the service's own CA file, so the connection succeeds only through
 * that file. The tests check how each answer maps to an outcome with an optional HTTP status,
 * which headers go out, how long the time limits take, how certificate failures are reported, and
 * that a probe records its verdict only when its attempt generation is still the current one.
 */
#include "fake_service_process.h"

#include "launcher/connectivity_probe.h"
#include "launcher/launcher_handle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace skarvel::launcher::testing {
namespace {

class ConnectivityProbe : public ::testing::Test {
protected:
    // Because one process serves every test, its mode and request log carry over between tests, so
    // each test sets a mode before it probes.
    static void SetUpTestSuite() { service_ = FakeServiceProcess::start(); }
    static void TearDownTestSuite() { service_.reset(); }

    // If startup failed, service_ is null; asserting here fails each test instead of letting it
    // dereference null.
    void SetUp() override { ASSERT_NE(service_, nullptr) << "the fake service did not start"; }

    ProbeResult probe(const std::string& mode)
    {
        // set_mode returns only after giving the service time to pick up the new mode, so the
        // probe sees it.
        service_->set_mode(mode);
        return run_probe(target());
    }

    ProbeTarget target() const { return ProbeTarget{"localhost", service_->port(), service_->ca_path().string()}; }

    static std::unique_ptr<FakeServiceProcess> service_;
};

std::unique_ptr<FakeServiceProcess> ConnectivityProbe::service_;

TEST_F(ConnectivityProbe, ClassifiesEveryAnswerOfTheService)
{
    struct Case {
        std::string mode;
        ProbeResult expected;
    };
    // A status is kept whenever a status line arrived, even when the body later proves too large
    // or invalid. The chunked case shows that the size limit also holds without a Content-Length.
    // Only "down" has no status.
    const Case cases[] = {
        {"healthy", {Outcome::Reachable, 200}},
        {"redirect", {Outcome::Redirect, 301}},
        {"http_503", {Outcome::HttpError, 503}},
        {"oversized", {Outcome::BodyTooLarge, 200}},
        {"oversized_chunked", {Outcome::BodyTooLarge, 200}},
        {"wrong_body", {Outcome::InvalidBody, 200}},
        {"not_json", {Outcome::InvalidBody, 200}},
        {"down", {Outcome::TlsOrConnect, std::nullopt}},
    };
    for (const auto& check : cases)
        EXPECT_EQ(probe(check.mode), check.expected) << check.mode;
}

TEST_F(ConnectivityProbe, SendsItsThreeHeadersAndNothingElseOfItsOwn)
{
    ASSERT_EQ(probe("healthy").outcome, Outcome::Reachable);
    // requests() rereads the whole log written since the service started, so the last entry
    // belongs to this probe.
    auto seen = service_->requests();
    ASSERT_FALSE(seen.empty());
    const auto& last = seen.back();
    EXPECT_EQ(last["method"], "GET");
    EXPECT_EQ(last["path"], "/desktop-connectivity.json");
    std::vector<std::string> names;
    for (const auto& header : last["headers"]) {
        names.push_back(header[0]);
        if (header[0] == "User-Agent") {
            EXPECT_EQ(header[1], "SkarvelDesktop/0.1.0-beta.5");
        } else if (header[0] == "Accept") {
            EXPECT_EQ(header[1], "application/json");
        } else if (header[0] == "Cache-Control") {
            EXPECT_EQ(header[1], "no-cache");
        }
    }
    // The probe's own headers are only these three, and Host is the one the request needs by HTTP
    // rules; an unordered match means their order does not matter.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Host", "User-Agent", "Accept", "Cache-Control"));
}

TEST_F(ConnectivityProbe, ABodyThatDoesNotFinishInFourSecondsIsATimeoutWithItsStatus)
{
    auto started = std::chrono::steady_clock::now();
    // The status line arrives before the body stalls, so the timeout keeps status 200; six seconds
    // leaves room above the four-second body limit.
    EXPECT_EQ(probe("slow_body"), (ProbeResult{Outcome::Timeout, 200}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
}

TEST_F(ConnectivityProbe, AHandshakeThatNeverHappensIsATimeoutWithoutStatus)
{
    auto started = std::chrono::steady_clock::now();
    // A stalled handshake never yields a status, and the probe must give up in under four seconds.
    EXPECT_EQ(probe("stall"), (ProbeResult{Outcome::Timeout, std::nullopt}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

TEST_F(ConnectivityProbe, AnUntrustedCertificateIsATlsFailure)
{
    service_->set_mode("healthy");
    ProbeTarget untrusted = target();
    // With no CA file the service's certificate is not trusted. A path to a missing file gives the
    // same outcome rather than a different error.
    untrusted.ca_path.clear();
    EXPECT_EQ(run_probe(untrusted), (ProbeResult{Outcome::TlsOrConnect, std::nullopt}));
    untrusted.ca_path = "/nonexistent/ca.pem";
    EXPECT_EQ(run_probe(untrusted).outcome, Outcome::TlsOrConnect);
}

TEST_F(ConnectivityProbe, RecordsItsVerdictOnlyWhileItsAttemptIsCurrent)
{
    service_->set_mode("healthy");
    // The state is given a clock function; here it is the real steady clock.
    auto state = std::make_shared<RuntimeState>([] { return std::chrono::steady_clock::now(); });
    LauncherHandle launcher(state, nullptr);
    {
        // Shutting the runtime down before the block ends means both probes have finished before
        // the events are read.
        AsyncRuntime runtime(2, 1);
        (*state->lock())->generation = 3;
        start_probe(runtime, launcher, 3, target());
        start_probe(runtime, launcher, 2, target());
        runtime.shut_down();
    }
    auto events = state->lock().value()->events.to_vector();
    // Only the attempt whose generation matched the current one recorded an event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, Phase::ProbeFinished);
    EXPECT_EQ(events[0].outcome, Outcome::Reachable);
    EXPECT_EQ(events[0].http_status, 200);
}

}
}
