#pragma once
// The loopback HTTP server of the tests (tests/engine/network/http_test_server.py) as a child process
// on a port the system picks: its stdin is ours, closing it stops the server. The arguments go to the
// script (--root <folder> serves a folder's files, --tls <cert> <key> speaks HTTPS); folders() is one
// process serving a folder per test. Header only: the suite that includes it is built with ND_SOURCE_DIR.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace ndtest {

class HttpTestServer {
public:
    explicit HttpTestServer(std::vector<std::string> args = {}) {
        const bool folders = args.size() == 1 && args[0] == "--folders";
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        std::string script = std::string(ND_SOURCE_DIR) + "/tests/engine/network/http_test_server.py";
        std::vector<char*> argv{const_cast<char*>("python3"), script.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        _pid = fork();
        if (_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execvp("python3", argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        _stdin = in[1];
        _stdout = fdopen(out[0], "r");
        if (!folders) {
            _port = readPort();
            if (_stdout) std::fclose(_stdout);
            _stdout = nullptr;
        }
    }
    ~HttpTestServer() {
        if (_stdout) std::fclose(_stdout);
        if (_stdin >= 0) close(_stdin);
        if (_pid <= 0 || getpid() != _owner) return;  // a forked child leaves its parent's server alone
        for (int i = 0; i < 200; ++i) {  // up to 2 s to go by itself
            if (waitpid(_pid, nullptr, WNOHANG) == _pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    /// The port it listens on (0 when it did not start).
    int port() const { return _port; }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(_port) + path;
    }

    /// One server process for the whole test program, serving one test's folder at a time (the script's
    /// --folders): serve() gives the test a server of its own on a new port, as --root does, and stops the
    /// one before; stop() ends it. Starting the interpreter for each test was most of such a test's time.
    /// Under ctest, where each test has a process of its own, the process serves that one test.
    static HttpTestServer& folders() {
        static HttpTestServer server({"--folders"});
        return server;
    }
    /// (folders() only) Serves `folder`; the port, 0 when the server could not start.
    int serve(const std::string& folder) {
        _port = command("serve " + folder) ? readPort() : 0;
        return _port;
    }
    /// (folders() only) Stops the server serving; true once it has.
    bool stop() {
        _port = 0;
        char line[64] = {0};
        return command("stop") && _stdout && std::fgets(line, sizeof line, _stdout) &&
               std::string(line).rfind("STOPPED", 0) == 0;
    }

private:
    bool command(const std::string& text) {
        const std::string line = text + "\n";
        return _stdin >= 0 && ::write(_stdin, line.data(), line.size()) == ssize_t(line.size());
    }
    int readPort() {
        char line[64] = {0};
        int port = 0;
        if (_stdout && std::fgets(line, sizeof line, _stdout)) std::sscanf(line, "PORT %d", &port);
        return port;
    }

    pid_t _pid = -1;
    pid_t _owner = getpid();
    int _stdin = -1;
    std::FILE* _stdout = nullptr;
    int _port = 0;
};

}  // namespace ndtest
