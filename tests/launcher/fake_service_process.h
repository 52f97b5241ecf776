#pragma once

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace skarvel::launcher::testing {

// The fake online service (tools/fake-service) running as a child process on 127.0.0.1 with a
// certificate made for this run. Stops by itself after two minutes at the latest.
class FakeServiceProcess {
public:
    // Starts the service in `mode`; none when it did not come up within ten seconds.
    static std::unique_ptr<FakeServiceProcess> start(const std::string& mode = "healthy");
    ~FakeServiceProcess();

    FakeServiceProcess(const FakeServiceProcess&) = delete;
    FakeServiceProcess& operator=(const FakeServiceProcess&) = delete;

    std::uint16_t port() const { return port_; }
    // The service's self-signed certificate, the one to trust.
    std::filesystem::path ca_path() const { return directory_ / "cert" / "server.pem"; }

    // Switches the behaviour; takes effect for the next request (and within 50 ms for "down").
    void set_mode(const std::string& mode);
    // Every request seen so far: {"method", "path", "headers": [[name, value], ...]}.
    std::vector<nlohmann::json> requests() const;

    struct Key {
    private:
        friend class FakeServiceProcess;
        Key() = default;
    };
    FakeServiceProcess(Key, std::filesystem::path directory);

private:
    std::filesystem::path directory_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}
