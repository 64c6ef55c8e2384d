#pragma once
// game-host run as a program from a test: its exit status and everything it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace {

struct HostRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

/// The shell command that runs `program` with `arguments`, `prefix` in front of it (settings). The program
/// sees the settings a run gives it and none of the caller's: game-host's own (a saved-state folder, an
/// asset root, a configuration server, as the README suggests setting them in a shell) are taken away, and
/// the temporary folder (game-host's, xvfb-run's) is the test's own, whatever TMPDIR the caller has. Every
/// run is given --no-sync (what it writes goes with the test folder, and waiting for the disk was most of a
/// run's time on a shared machine) and --keep-pictures (decoding the pack's pictures again at every scene
/// was most of the rest); neither changes a frame or a stored value.
inline std::string programCommand(const std::string& program, const std::string& arguments, const std::string& prefix = "") {
    return "unset ND_WRITABLE_PATH ND_ASSET_ROOT ND_CONFIG_SERVER; TMPDIR='" + ndtest::testFolder().string() +
           "'; export TMPDIR; " + prefix + "'" + program + "' " + arguments + " --no-sync --keep-pictures 2>&1";
}

/// A shell command run to its end: its exit status and everything it printed.
inline HostRun runCommand(const std::string& command) {
    HostRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// `program` run with `arguments`, `prefix` in front of the command (settings; see programCommand).
inline HostRun runProgram(const std::string& program, const std::string& arguments, const std::string& prefix = "") {
    return runCommand(programCommand(program, arguments, prefix));
}

/// game-host run with `arguments`.
inline HostRun run(const std::string& arguments, const std::string& prefix = "") { return runProgram(GAME_HOST, arguments, prefix); }

/// Runs of game-host that do not depend on one another, all at once: each its arguments and prefix, the
/// results in the same order.
inline std::vector<HostRun> runTogether(const std::vector<std::pair<std::string, std::string>>& runs) {
    std::vector<std::string> commands;
    for (const auto& [arguments, prefix] : runs) commands.push_back(programCommand(GAME_HOST, arguments, prefix));
    std::vector<HostRun> results(commands.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < commands.size(); ++i)
        threads.emplace_back([&, i] { results[i] = runCommand(commands[i]); });
    for (std::thread& t : threads) t.join();
    return results;
}

}  // namespace
