#pragma once
// The loopback HTTP server of the tests (tests/engine/network/http_test_server.py) as a child process
// on a port the system picks: its stdin is ours, closing it stops the server. The arguments go to the
// script (--root <folder> serves a folder's files, --tls <cert> <key> speaks HTTPS). Header only: the
// suite that includes it is built with ND_SOURCE_DIR.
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
        if (std::FILE* f = fdopen(out[0], "r")) {
            char line[64] = {0};
            if (std::fgets(line, sizeof line, f)) std::sscanf(line, "PORT %d", &_port);
            std::fclose(f);
        }
    }
    ~HttpTestServer() {
        if (_stdin >= 0) close(_stdin);
        if (_pid <= 0) return;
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

private:
    pid_t _pid = -1;
    int _stdin = -1;
    int _port = 0;
};

}  // namespace ndtest
