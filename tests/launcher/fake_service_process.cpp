/*
 * Runs a Python fake service as a child process for the launcher tests, in a fresh temporary
 * directory with a cert subdirectory and a state subdirectory. start first runs the script to make
 * a certificate, then launches it to serve and polls the state directory for the port it writes.
 * After that the object reaches the process only through files: set_mode replaces the mode file
 * and requests reads the log one JSON object per line. The destructor stops the process and
 * deletes the directory.
 */
#include "fake_service_process.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace skarvel::launcher::testing {

namespace {

// Runs a command to its end; true when it exited with 0.
bool run(std::vector<std::string> arguments, pid_t* started = nullptr)
{
    // argv points into the strings of arguments, which this function owns by value, so the
    // pointers stay valid for the spawn.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    // posix_spawn needs a null-terminated argument array.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument must be a path to the program.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // When the caller asks for the pid, the function returns as soon as the child starts and does
    // not wait for it.
    if (started != nullptr) {
        *started = pid;
        return true;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}

FakeServiceProcess::FakeServiceProcess(Key, std::filesystem::path directory)
    : directory_(std::move(directory))
{
}

std::unique_ptr<FakeServiceProcess> FakeServiceProcess::start(const std::string& mode)
{
    // mkdtemp replaces the trailing XXXXXX in place, which is why the string's own buffer is
    // passed.
    std::string pattern = (std::filesystem::temp_directory_path() / "skarvel-fake-service-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return nullptr;
    auto service = std::make_unique<FakeServiceProcess>(Key{}, pattern);
    auto cert = service->directory_ / "cert";
    auto state = service->directory_ / "state";
    std::filesystem::create_directories(state);
    if (!run({SKARVEL_PYTHON, SKARVEL_FAKE_SERVICE, "make-cert", cert.string()}))
        return nullptr;
    if (!run({SKARVEL_PYTHON, SKARVEL_FAKE_SERVICE, "serve", "--cert-dir", cert.string(), "--state-dir",
                 state.string(), "--mode", mode, "--max-seconds", "120"},
            &service->pid_))
        return nullptr;
    // Polls every 20 ms for up to 10 seconds, accepting only a port from 1 to 65535 so that an
    // empty or partly written file is read again later.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream port_file(state / "port");
        unsigned port = 0;
        if (port_file >> port && port > 0 && port < 65536) {
            service->port_ = static_cast<std::uint16_t>(port);
            return service;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Returning null here destroys service, whose destructor kills the started child and removes
    // the directory.
    return nullptr;
}

FakeServiceProcess::~FakeServiceProcess()
{
    if (pid_ > 0) {
        // waitpid after SIGTERM reaps the child so that no zombie process is left behind.
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void FakeServiceProcess::set_mode(const std::string& mode)
{
    auto state = directory_ / "state";
    auto temporary = state / "mode.new";
    // The temporary stream is closed at the end of this statement, before the rename, and the
    // rename swaps the whole file in at once, so the listener never reads a half-written mode.
    std::ofstream(temporary) << mode << "\n";
    std::filesystem::rename(temporary, state / "mode");
    // The listener follows "down" and back within its 50 ms poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

std::vector<nlohmann::json> FakeServiceProcess::requests() const
{
    std::vector<nlohmann::json> seen;
    std::ifstream file(directory_ / "state" / "requests");
    std::string line;
    while (std::getline(file, line))
        seen.push_back(nlohmann::json::parse(line));
    return seen;
}

}
