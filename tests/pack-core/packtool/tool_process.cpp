/*
 * Starts the built packtool as a child process and collects what it writes. run_tool gives it
 * /dev/null as input and one pipe each for output and error; run_tool_in_terminal gives it a
 * pseudo-terminal, so everything lands in `out`. Both build argv with argv_of and reap the child
 * with exit_code_of.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

extern char** environ;

namespace skarvel::packtool::testing {

namespace {

// The pointers point into `tool` and `words`, which is why callers pass their own copies and keep
// them alive until the spawn or exec has used them.
std::vector<char*> argv_of(std::string& tool, std::vector<std::string>& words)
{
    std::vector<char*> argv { tool.data() };
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// Answers -1 if waitpid fails, and 128 plus the signal number for a killed child, as a shell does:
// SIGKILL (9) gives 137.
int exit_code_of(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

// Reads both descriptors until both are closed.
void drain(int out, int err, std::string& out_text, std::string& err_text)
{
    std::array<pollfd, 2> fds { pollfd { out, POLLIN, 0 }, pollfd { err, POLLIN, 0 } };
    std::array<std::string*, 2> texts { &out_text, &err_text };
    int open = 2;
    // Output and error are read as they arrive, so the child never blocks on one full pipe while
    // the other is read. A descriptor that reads 0 or fails is set to -1, which poll then skips.
    while (open > 0 && ::poll(fds.data(), fds.size(), -1) > 0) {
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}

ToolRun run_tool(const std::vector<std::string>& arguments)
{
    std::string tool = SKARVEL_PACKTOOL;
    auto words = arguments;
    auto argv = argv_of(tool, words);
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent closes its write ends right away; otherwise drain would never see end of file.
    // Only the duplicated copies reach the child, because the originals are close-on-exec.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    ToolRun run;
    // If the spawn failed, the run keeps exit code -1 and empty text.
    if (spawned == 0) {
        drain(out[0], err[0], run.out, run.err);
        run.exit_code = exit_code_of(pid);
    }
    ::close(out[0]);
    ::close(err[0]);
    return run;
}

ToolRun run_tool_in_terminal(const std::vector<std::string>& arguments)
{
    std::string tool = SKARVEL_PACKTOOL;
    auto words = arguments;
    auto argv = argv_of(tool, words);
    int terminal = -1;
    // The child's input, output and error all become the new terminal, so error text arrives mixed
    // into `out`.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    ToolRun run;
    if (pid < 0)
        return run;
    char buffer[4096];
    while (true) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break; // EIO once the child has closed its side
        run.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(terminal);
    run.exit_code = exit_code_of(pid);
    return run;
}

}
