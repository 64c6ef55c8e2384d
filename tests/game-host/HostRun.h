#pragma once
// game-host run as a program from a test: its exit status and everything it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "TestSupport.h"

namespace {

struct HostRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

/// `program` run with `arguments`, `prefix` in front of the command (settings). The program sees the
/// settings a run gives it and none of the caller's: game-host's own (a saved-state folder, an asset root, a
/// configuration server, as the README suggests setting them in a shell) are taken away, and the temporary
/// folder (game-host's, xvfb-run's) is the test's own, whatever TMPDIR the caller has.
HostRun runProgram(const std::string& program, const std::string& arguments, const std::string& prefix = "") {
    HostRun r;
    const std::string command = "unset ND_WRITABLE_PATH ND_ASSET_ROOT ND_CONFIG_SERVER; TMPDIR='" +
                                ndtest::testFolder().string() + "'; export TMPDIR; " + prefix + "'" + program + "' " +
                                arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// game-host run with `arguments`.
HostRun run(const std::string& arguments, const std::string& prefix = "") { return runProgram(GAME_HOST, arguments, prefix); }

}  // namespace
