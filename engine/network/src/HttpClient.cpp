/*
 * Runs HTTP transfers on a small pool of worker threads and returns each outcome to the engine
 * thread. A send snapshots the request and the current settings into a job and queues it under a
 * mutex; a worker pops the job, runs it through libcurl and posts a closure to the job's
 * dispatcher, which calls the handler. Workers, queued jobs and posted closures share one state
 * block by shared pointer, so a closure may outlive the client and still see that it is gone. A
 * request's reference count is touched only in send, in the closure and in the destructor, never
 * by a worker.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine::network {

namespace {

constexpr int kWorkerCount = 3;
constexpr long kMaxRedirects = 5;

// Copied whole into each job at send, so a setter affects later requests and leaves queued or
// running ones alone.
struct Settings {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds readTimeout{30'000};
    // 16 * 2^20 = 16,777,216 bytes.
    size_t maxBodySize = 16u << 20;
    std::string caFile;
};

struct Result {
    bool succeeded = false;
    long code = 0;
    std::vector<char> data;
    std::string error;
};

bool isHttpUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        for (size_t i = 0; prefix[i]; ++i)
            if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Read and written without a lock, so creating and destroying the instance belong on one thread.
HttpClient* gInstance = nullptr;

}  // namespace

// Everything a worker needs, copied out of the request, so that game code may change the request
// after sending it without racing the transfer.
struct HttpClient::Job {
    HttpRequest* request = nullptr;  // retained; only the engine thread touches it
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string url;
    std::vector<char> body;
    std::vector<std::string> headers;
    Settings settings;
    HttpClient::Dispatcher dispatcher;  // chosen at send, on the engine thread
};

struct HttpClient::Shared {
    HttpClient* client = nullptr;
    bool alive = true;  // engine thread only

    // Guards the queue, the stopping flag, the settings and the dispatcher; the abort flag is
    // atomic because a running transfer polls it without the lock.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queue;
    bool stopping = false;
    Settings settings;
    Dispatcher dispatcher;
    std::atomic<bool> abort{false};
};

namespace {

struct BodySink {
    std::vector<char>* data;
    size_t cap;
    bool overCap = false;
};

size_t writeBody(char* ptr, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    // The stored size never exceeds the cap, so the subtraction cannot wrap. With a cap of 100 and
    // 90 bytes held, a chunk of 10 fits and one of 20 is refused whole.
    if (n > sink->cap - sink->data->size()) {
        sink->overCap = true;
        return 0;  // stops the transfer
    }
    sink->data->insert(sink->data->end(), ptr, ptr + n);
    return n;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK; this is how the
// destructor cuts short a transfer in flight.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

Result perform(CURL* curl, const std::string& url, HttpRequest::Type type,
               const std::vector<char>& body, const std::vector<std::string>& headers, const Settings& settings,
               std::atomic<bool>* abort, char* errorBuffer) {
    Result result;
    // libcurl writes here only when something fails, so a message left from the worker's previous
    // job has to be cleared.
    errorBuffer[0] = '\0';
    BodySink sink{&result.data, settings.maxBodySize};
    curl_slist* headerList = nullptr;
    for (const auto& h : headers) headerList = curl_slist_append(headerList, h.c_str());

    // Clears the options of the previous job but keeps the handle's open connections, which later
    // requests to the same host can reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which is unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.readTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caFile.c_str());
    // Refuses early when the server announces a length over the cap; writeBody catches bodies
    // whose length was not announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodySize));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Without this libcurl would not call the progress function, and a stop could not interrupt
    // the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, abort);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode
    if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    if (type == HttpRequest::Type::POST) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // libcurl does not copy the body, so it must stay in place until the transfer ends. An
        // empty vector may give a null pointer, which would make libcurl ask a read callback for
        // the data instead.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
    }

    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    curl_slist_free_all(headerList);

    // Tested first because a refusal by writeBody reaches us as a plain write error, which would
    // hide the real reason.
    if (sink.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "response body larger than " + std::to_string(settings.maxBodySize) + " bytes";
        result.data.clear();
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        result.error = "request cancelled";
    } else if (rc != CURLE_OK) {
        result.error = curl_easy_strerror(rc);
        if (errorBuffer[0]) result.error += std::string(": ") + errorBuffer;
    } else if (result.code < 200 || result.code > 299) {
        result.error = "HTTP status " + std::to_string(result.code);
    } else {
        result.succeeded = true;
    }
    return result;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!gInstance) gInstance = new HttpClient();
    return gInstance;
}

void HttpClient::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

HttpClient::HttpClient() : _shared(std::make_shared<Shared>()) {
    static std::once_flag curlReady;
    // libcurl's global setup runs once per process, even when the client is destroyed and created
    // again.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _shared->client = this;
}

HttpClient::~HttpClient() {
    // Closures already posted but not yet run will see this and only release their request,
    // without calling its handler.
    _shared->alive = false;
    _shared->abort = true;
    std::deque<std::shared_ptr<Job>> pending;
    {
        std::lock_guard lock(_shared->mutex);
        // Set under the mutex so that a worker between testing its condition and going to sleep
        // cannot miss the wake-up.
        _shared->stopping = true;
        pending.swap(_shared->queue);
    }
    _shared->wake.notify_all();
    // The workers use this object and abort was set beforehand, so the wait is for transfers being
    // cut short, not for full timeouts.
    for (auto& t : _workers) t.join();
    // These jobs never reached a worker, so no closure will give back the reference taken in send.
    for (auto& job : pending) job->request->release();
}

void HttpClient::setTimeoutForConnect(std::chrono::milliseconds timeout) {
    std::lock_guard lock(_shared->mutex);
    _shared->settings.connectTimeout = timeout;
}

std::chrono::milliseconds HttpClient::getTimeoutForConnect() const {
    std::lock_guard lock(_shared->mutex);
    return _shared->settings.connectTimeout;
}

void HttpClient::setTimeoutForRead(std::chrono::milliseconds timeout) {
    std::lock_guard lock(_shared->mutex);
    _shared->settings.readTimeout = timeout;
}

std::chrono::milliseconds HttpClient::getTimeoutForRead() const {
    std::lock_guard lock(_shared->mutex);
    return _shared->settings.readTimeout;
}

void HttpClient::setMaxBodySize(size_t bytes) {
    std::lock_guard lock(_shared->mutex);
    _shared->settings.maxBodySize = bytes;
}

size_t HttpClient::getMaxBodySize() const {
    std::lock_guard lock(_shared->mutex);
    return _shared->settings.maxBodySize;
}

void HttpClient::setCaFile(std::string path) {
    std::lock_guard lock(_shared->mutex);
    _shared->settings.caFile = std::move(path);
}

void HttpClient::setDispatcher(Dispatcher dispatcher) {
    std::lock_guard lock(_shared->mutex);
    _shared->dispatcher = std::move(dispatcher);
}

void HttpClient::startWorkers() {
    // Threads start with the first queued request and then stay until the destructor.
    if (!_workers.empty()) return;
    for (int i = 0; i < kWorkerCount; ++i) _workers.emplace_back([this] { workerLoop(); });
}

namespace {

// Hands a finished transfer to the engine thread, where its handler runs.
void deliver(const std::shared_ptr<HttpClient::Shared>& shared, std::shared_ptr<HttpClient::Job> job, Result result,
             const HttpClient::Dispatcher& dispatcher);

}  // namespace

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        ENGINE_MISUSE("HttpClient::send with a null request");
        return;
    }
    // Balanced by one release, either in the delivery closure or in the destructor for jobs still
    // queued.
    request->retain();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->type = request->getRequestType();
    job->url = request->getUrl();
    job->body = request->getRequestData();
    job->headers = request->getHeaders();
    Dispatcher dispatcher;
    {
        std::lock_guard lock(_shared->mutex);
        job->settings = _shared->settings;
        dispatcher = _shared->dispatcher;
        if (!dispatcher) {
            // The director's scheduler, looked up here on the engine thread; it lives as long as the process.
            Scheduler* scheduler = Director::getInstance()->getScheduler();
            dispatcher = [scheduler](std::function<void()> fn) {
                scheduler->performFunctionInEngineThread(std::move(fn));
            };
        }
        job->dispatcher = dispatcher;
        if (isHttpUrl(job->url)) {
            _shared->queue.push_back(job);
            // An empty pointer marks the job as queued; one still held after the block was refused
            // for its address.
            job.reset();
        }
    }
    if (job) {
        // Not fetched at all, but answered the same way as any failure: later, on the engine thread.
        Result result;
        result.error = "unsupported URL \"" + job->url + "\" (only http:// and https://)";
        deliver(_shared, std::move(job), std::move(result), dispatcher);
        return;
    }
    startWorkers();
    _shared->wake.notify_one();
}

void HttpClient::workerLoop() {
    std::shared_ptr<Shared> shared = _shared;
    // The handle keeps a pointer to its error buffer until it is cleaned up, so the buffer lives as long.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    CURL* curl = curl_easy_init();
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            // Checked before the queue is touched, so no new job starts once stopping is set.
            if (shared->stopping) break;
            job = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        Result result;
        if (curl) {
            result = perform(curl, job->url, job->type, job->body, job->headers, job->settings,
                             &shared->abort, errorBuffer);
        } else {
            result.error = "the HTTP library could not start a transfer";
        }
        // Copied first, because moving the job into the call's argument could empty the pointer
        // before its dispatcher is read.
        Dispatcher dispatcher = job->dispatcher;
        deliver(shared, std::move(job), std::move(result), dispatcher);
    }
    if (curl) curl_easy_cleanup(curl);
}

namespace {

void deliver(const std::shared_ptr<HttpClient::Shared>& shared, std::shared_ptr<HttpClient::Job> job, Result result,
             const HttpClient::Dispatcher& dispatcher) {
    // Shared so that the closure stays copyable, as std::function requires, and copying it does
    // not copy the body.
    auto payload = std::make_shared<Result>(std::move(result));
    dispatcher([shared, job, payload] {
        HttpRequest* request = job->request;
        // Tested when the closure runs, not when it is posted, since the client may be destroyed
        // in between.
        if (shared->alive) {
            auto* response = new HttpResponse(request);
            response->setSucceed(payload->succeeded);
            response->setResponseCode(payload->code);
            response->setResponseData(std::move(payload->data));
            response->setErrorBuffer(std::move(payload->error));
            // A copy: the handler may replace or clear its own request's callback while it runs.
            if (auto callback = request->getResponseCallback()) callback(shared->client, response);
            response->release();
        }
        request->release();
    });
}

}  // namespace

}  // namespace engine::network
