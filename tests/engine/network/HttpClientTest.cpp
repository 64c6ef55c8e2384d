// The HTTP client against a real server on loopback (tests/engine/network/http_test_server.py, started
// by the fixture on a port the system picks and stopped with it).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "HttpTestServer.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"

using namespace engine::network;
using namespace std::chrono_literals;

namespace {

// Test certificates and keys are found through the source directory fixed at build time, so the
// tests do not depend on the working directory.
const std::string kFixtures = std::string(ND_SOURCE_DIR) + "/tests/engine/network/fixtures/";

using TestServer = ndtest::HttpTestServer;

// A loopback port nobody listens on (bound, then released).
int closedPort() {
    // Port 0, left by the zeroed address, makes the system pick a free port at bind. getsockname
    // then reads back which one it was, in network byte order, hence ntohs. Closing the socket
    // leaves the number with no listener, so a connect to it is refused.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

// What one response callback saw, copied out so a test can check it after the callback has
// returned. The code starts at -1 because 0 is a real result here: the client reports it when no
// HTTP status arrived.
struct Outcome {
    bool delivered = false;
    bool onEngineThread = false;
    bool succeeded = false;
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    std::string url;
};

class HttpClientTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_GT(server.port(), 0) << "the test server did not start";
        client = HttpClient::getInstance();
        client->setTimeoutForConnect(2000ms);
        client->setTimeoutForRead(3000ms);
    }
    void TearDown() override {
        // The client goes first, then one more frame runs anything already queued while the
        // outcomes and the queue, which callbacks point into, still exist.
        HttpClient::destroyInstance();
        pump();
    }

    // One frame on the engine thread (this thread): the scheduler runs what the workers handed over;
    // then whatever a test's own dispatcher queued runs too.
    void pump() {
        engine::Director::getInstance()->mainLoop(1.f / 60);
        // The queue is swapped out under the lock and run after it is released. A function that
        // queues another one therefore cannot deadlock on the mutex; the new one waits for the
        // next frame.
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(queueMutex);
            ready.swap(queue);
        }
        ownQueueRuns += ready.size();
        for (auto& fn : ready) fn();
    }

    void useOwnQueue() {
        // The dispatcher may be called from a worker thread, so it only stores the function under
        // the lock. It runs later in pump, on the engine thread.
        client->setDispatcher([this](std::function<void()> fn) {
            std::lock_guard lock(queueMutex);
            queue.push_back(std::move(fn));
        });
    }

    // Pumps frames until the condition holds or the limit passes. Running out of time is not
    // reported, so the caller has to check the outcome itself. The default of 8 s leaves room for
    // the fixture's connect and read timeouts, 2 s + 3 s.
    void runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 8000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            pump();
            std::this_thread::sleep_for(2ms);
        }
    }

    // Sends one request and returns the record its callback will fill in later; nothing in it is
    // meaningful until delivered is true.
    Outcome& fetch(const std::string& url, const std::string& tag, HttpRequest::Type type = HttpRequest::Type::GET,
                   const std::string& body = {}) {
        // Each outcome has its own heap allocation, so the returned reference and the pointer in
        // the callback stay valid when the vector grows with later calls.
        auto& outcome = outcomes.emplace_back(std::make_unique<Outcome>());
        Outcome* o = outcome.get();
        auto* request = HttpRequest::create();
        request->setUrl(url);
        request->setTag(tag);
        request->setRequestType(type);
        // Pointer and length are passed, not a C string, so zero bytes in the body count.
        request->setRequestData(body.data(), body.size());
        request->setResponseCallback([this, o](HttpClient* c, HttpResponse* r) {
            o->delivered = true;
            o->onEngineThread = std::this_thread::get_id() == engineThread && c == client;
            o->succeeded = r->isSucceed();
            o->code = r->getResponseCode();
            o->body = r->getResponseDataString();
            o->error = r->getErrorBuffer();
            o->tag = r->getHttpRequest()->getTag();
            o->url = r->getHttpRequest()->getUrl();
        });
        client->send(request);
        return *o;
    }

    // Covers every fetch since the test began, including those already checked; with no fetches it
    // is true at once.
    bool allDelivered() const {
        for (auto& o : outcomes)
            if (!o->delivered) return false;
        return true;
    }

    // Declared first, so the server is up before the other members exist and is stopped after they
    // are gone.
    TestServer server;
    HttpClient* client = nullptr;
    // Taken while the fixture is constructed, on the thread that later runs the test body and
    // pump.
    std::thread::id engineThread = std::this_thread::get_id();
    std::mutex queueMutex;
    std::vector<std::function<void()>> queue;
    size_t ownQueueRuns = 0;
    std::vector<std::unique_ptr<Outcome>> outcomes;
};

}  // namespace

TEST_F(HttpClientTest, GetDeliversStatusBodyTagAndUrlOnTheEngineThread) {
    Outcome& ok = fetch(server.url("/ok"), "config-version");
    // The client follows the redirect itself: the callback sees the final body, not the 3xx
    // answer.
    Outcome& redirected = fetch(server.url("/redirect"), "moved");
    runUntil([&] { return allDelivered(); });
    ASSERT_TRUE(ok.delivered);
    EXPECT_TRUE(ok.onEngineThread);
    EXPECT_TRUE(ok.succeeded);
    EXPECT_EQ(ok.code, 200);
    EXPECT_EQ(ok.body, "hello nurse");
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.tag, "config-version");
    EXPECT_EQ(ok.url, server.url("/ok"));
    ASSERT_TRUE(redirected.delivered);
    EXPECT_TRUE(redirected.succeeded);
    EXPECT_EQ(redirected.body, "hello nurse");
}

TEST_F(HttpClientTest, AHostMayDeliverThroughItsOwnQueue) {
    useOwnQueue();
    Outcome& ok = fetch(server.url("/ok"), "own queue");
    runUntil([&] { return ok.delivered; });
    EXPECT_TRUE(ok.onEngineThread);
    EXPECT_TRUE(ok.succeeded) << ok.error;
    // One response is one queued function. A count of 0 would mean that the result had bypassed
    // the dispatcher.
    EXPECT_EQ(ownQueueRuns, 1u);
}

TEST_F(HttpClientTest, PostSendsItsBody) {
    // The explicit length keeps the bytes after the embedded zero: 6 + 1 + 5 + 4 = 16, and the
    // 17th is the literal's own terminator. A body cut at a zero byte would fail the comparison
    // below.
    const std::string body("binary\0body \xF0\x9F\x98\x80", 17);
    Outcome& echo = fetch(server.url("/echo"), "post", HttpRequest::Type::POST, body);
    Outcome& empty = fetch(server.url("/echo"), "empty post", HttpRequest::Type::POST);
    runUntil([&] { return allDelivered(); });
    EXPECT_TRUE(echo.succeeded) << echo.error;
    EXPECT_EQ(echo.body, body);
    EXPECT_TRUE(empty.succeeded) << empty.error;
    EXPECT_EQ(empty.body, "");
}

TEST_F(HttpClientTest, FailuresAreDeliveredOnTheEngineThreadAsClearResults) {
    // Shorter than the fixture's 3 s, so the slow case times out quickly. Both limits are set
    // before any request is sent.
    client->setTimeoutForRead(300ms);
    client->setMaxBodySize(64 * 1024);
    struct Case {
        std::string url;
        long code;
        std::string body;
        std::string error;  // a part of the error text
    };
    // Code 0 means no status was received. The oversized bodies keep their 200, since the status
    // came before the limit of 64 * 1024 = 65536 bytes was passed, but the partial body is not
    // handed out.
    const Case cases[] = {
        {server.url("/missing"), 404, "not here", "HTTP status 404"},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/ok", 0, "", "connect"},
        {server.url("/slow"), 0, "", "Timeout"},
        {server.url("/big"), 200, "", "response body larger than 65536 bytes"},
        {server.url("/big-stream"), 200, "", "response body larger than 65536 bytes"},
        {"ftp://127.0.0.1/file", 0, "", "unsupported URL"},
        {"", 0, "", "unsupported URL"},
    };
    for (const auto& c : cases) fetch(c.url, c.url);
    runUntil([&] { return allDelivered(); });
    // Responses may arrive in any order, but fetch appends its outcomes in call order, so index i
    // matches case i.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Outcome& o = *outcomes[i];
        SCOPED_TRACE(c.url);
        ASSERT_TRUE(o.delivered);
        EXPECT_TRUE(o.onEngineThread);
        EXPECT_FALSE(o.succeeded);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.body, c.body);
        EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
        EXPECT_EQ(o.tag, c.url);
    }
}

TEST_F(HttpClientTest, HttpsChecksTheCertificateAndTheHostName) {
    TestServer tls({"--tls", kFixtures + "loopback-cert.pem", kFixtures + "loopback-key.pem"});
    TestServer otherHost({"--tls", kFixtures + "other-host-cert.pem", kFixtures + "other-host-key.pem"});
    ASSERT_GT(tls.port(), 0);
    ASSERT_GT(otherHost.port(), 0);

    // Self-signed: not trusted by the system's authorities.
    Outcome& untrusted = fetch(tls.url("/ok", "https"), "untrusted");
    // Waiting here finishes this request before the CA file changes, so each fetch is judged under
    // the trust settings meant for it.
    runUntil([&] { return allDelivered(); });
    EXPECT_FALSE(untrusted.succeeded);
    EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;

    // Trusted, and made out for 127.0.0.1: fetched.
    client->setCaFile(kFixtures + "loopback-cert.pem");
    Outcome& trusted = fetch(tls.url("/ok", "https"), "trusted");
    runUntil([&] { return allDelivered(); });
    EXPECT_TRUE(trusted.succeeded) << trusted.error;
    EXPECT_EQ(trusted.body, "hello nurse");

    // Trusted, but made out for another host name.
    client->setCaFile(kFixtures + "other-host-cert.pem");
    Outcome& wrongHost = fetch(otherHost.url("/ok", "https"), "wrong host");
    runUntil([&] { return allDelivered(); });
    EXPECT_FALSE(wrongHost.succeeded);
    // The error must name the requested host, which tells a name mismatch apart from a certificate
    // that is merely untrusted.
    EXPECT_NE(wrongHost.error.find("127.0.0.1"), std::string::npos) << wrongHost.error;
}

TEST_F(HttpClientTest, DestroyingTheClientAbortsTransfersAndDropsTheirResponses) {
    Outcome& slow = fetch(server.url("/slow"), "slow");
    std::this_thread::sleep_for(100ms);  // let a worker start on it
    HttpClient::destroyInstance();
    pump();
    EXPECT_FALSE(slow.delivered);
    // A new client works as before.
    client = HttpClient::getInstance();
    // Run again because the new client has not been given the fixture's timeouts; the server keeps
    // running.
    SetUp();
    Outcome& ok = fetch(server.url("/ok"), "after");
    runUntil([&] { return ok.delivered; });
    EXPECT_TRUE(ok.succeeded) << ok.error;
}

TEST_F(HttpClientTest, AHandlerMayClearItsOwnRequestsCallbackWhileItRuns) {
    auto* request = HttpRequest::create();
    request->setUrl("ftp://127.0.0.1/not-fetched");
    auto seen = std::make_shared<std::string>();
    // Heap storage matters: if the running closure were freed, reading this text would touch
    // released memory, which a short string kept inside the object could hide.
    const std::string words = "a text long enough to live on the heap, not inside the string";
    bool delivered = false;
    request->setResponseCallback([request, seen, words, &delivered](HttpClient*, HttpResponse* r) {
        request->setResponseCallback(nullptr);  // frees the stored closure; the running copy stays
        *seen = words + " / " + r->getErrorBuffer();
        delivered = true;
    });
    client->send(request);
    runUntil([&] { return delivered; });
    ASSERT_TRUE(delivered);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(seen->rfind(words, 0), 0u);
    EXPECT_NE(seen->find("unsupported URL"), std::string::npos);
}
