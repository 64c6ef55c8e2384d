#pragma once
// The engine's HTTP client: requests run on worker threads (libcurl), and each response is handed to its
// request's handler on the engine thread (through the scheduler's perform-on-engine-thread queue), so game
// code never sees another thread.
//
// Every transfer has a connect timeout, an overall timeout and a cap on the body it accepts; HTTPS
// checks the server's certificate and host name (always). Only http:// and https:// addresses are
// fetched, redirects included.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine::network {

class HttpClient {
public:
    static HttpClient* getInstance();
    /// Stops the workers (transfers in flight are aborted) and drops the instance; responses not yet
    /// delivered are dropped too. The next getInstance() starts afresh.
    static void destroyInstance();

    /// Queues `request` (retained until its response has been delivered). Call on the engine thread.
    void send(HttpRequest* request);

    void setTimeoutForConnect(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getTimeoutForConnect() const;
    /// The longest a whole transfer may take.
    void setTimeoutForRead(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getTimeoutForRead() const;
    /// The largest response body accepted; a longer one fails the request.
    void setMaxBodySize(size_t bytes);
    size_t getMaxBodySize() const;
    /// A PEM bundle of the certificate authorities to trust instead of the system's.
    void setCaFile(std::string path);

    /// How a finished transfer gets to the engine thread. The default is the director's scheduler
    /// (performFunctionInEngineThread); hosts and tests may put their own queue here.
    using Dispatcher = std::function<void(std::function<void()>)>;
    void setDispatcher(Dispatcher dispatcher);

    ~HttpClient();

    // Internals of the worker side (defined in the source file).
    struct Job;
    struct Shared;

private:
    HttpClient();
    void workerLoop();
    void startWorkers();

    std::shared_ptr<Shared> _shared;
    std::vector<std::thread> _workers;
};

}  // namespace engine::network
