// GET requests against a small HTTP server on the loopback inside the test: answers, HTTP errors, refused and stalled
// connections, the body cap, redirect limits, refused schemes and aborts, each delivered on the main thread on a
// reproducible frame.

#include "platform/testing/test_world.h"
#include "platform/web.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using namespace std::chrono_literals;

/// An HTTP server on 127.0.0.1 (a port of its own), one thread per connection. Paths:
///   /ok, /missing (404), /broken (500), /bytes/N (N bytes with their length declared), /stream/N (N bytes, no
///   length: the connection's end ends the body), /redirect/N (a chain of N redirects to "landed"), /to-file (a
///   redirect to a file:// URL), /stall (never answers).
class LoopbackServer {
public:
    LoopbackServer() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listen, 16) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the loopback server cannot listen");
        m_port = ntohs(address.sin_port);
        m_thread = std::jthread([this](std::stop_token stop) { AcceptLoop(stop); });
    }
    ~LoopbackServer() {
        m_thread.request_stop();
        m_thread.join();
        close(m_listen);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    /// Connections whose client hung up on a stalled answer.
    int hangUps() const { return m_hangUps; }

private:
    void AcceptLoop(std::stop_token stop) {
        std::vector<std::jthread> connections;
        while (!stop.stop_requested()) {
            pollfd p{m_listen, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            connections.emplace_back([this, fd](std::stop_token s) {
                Serve(fd, s);
                close(fd);
            });
        }
        for (auto& c : connections)
            c.request_stop();
    }

    static void Send(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }
    static void Answer(int fd, const std::string& status, const std::string& body, const std::string& headers = "",
                       bool declareLength = true) {
        std::string head = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers;
        if (declareLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        Send(fd, head + "\r\n" + body);
    }

    void Serve(int fd, std::stop_token stop) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && !stop.stop_requested()) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        auto number = [&](const std::string& prefix) { return std::stoi(path.substr(prefix.size())); };
        if (path == "/ok")
            Answer(fd, "200 OK", "hello pegfall");
        else if (path == "/missing")
            Answer(fd, "404 Not Found", "no such page");
        else if (path == "/broken")
            Answer(fd, "500 Internal Server Error", "");
        else if (path.starts_with("/bytes/"))
            Answer(fd, "200 OK", std::string(number("/bytes/"), 'a'));
        else if (path.starts_with("/stream/"))
            Answer(fd, "200 OK", std::string(number("/stream/"), 'a'), "", false);
        else if (path == "/redirect/0")
            Answer(fd, "200 OK", "landed");
        else if (path.starts_with("/redirect/"))
            Answer(fd, "302 Found", "", "Location: /redirect/" + std::to_string(number("/redirect/") - 1) + "\r\n");
        else if (path == "/to-file")
            Answer(fd, "302 Found", "", "Location: file:///etc/hostname\r\n");
        else if (path == "/stall") {
            while (!stop.stop_requested()) {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 10) <= 0) continue;
                if (recv(fd, buffer, sizeof(buffer), 0) <= 0) {
                    ++m_hangUps;
                    return;
                }
            }
        } else
            Answer(fd, "400 Bad Request", "");
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_hangUps{0};
    std::jthread m_thread;
};

/// A port on the loopback that nothing listens on.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

WebOptions Options(double timeoutSeconds, std::size_t maxBodyBytes = 64 * 1024, int maxRedirects = 3) {
    WebOptions o;
    o.timeoutSeconds = timeoutSeconds;
    o.maxBodyBytes = maxBodyBytes;
    o.maxRedirects = maxRedirects;
    return o;
}

} // namespace

TEST(WebGet, AnswersAndFailuresLandOnTheNextFrame) {
    LoopbackServer server;
    platform::testing::TestWorld t;
    struct Case {
        std::string path;
        WebOptions options;
        bool succeeded;
        long code;
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"/ok", {}, true, 200, "hello pegfall", ""},
        {"/missing", {}, false, 404, "no such page", "HTTP 404"},
        {"/broken", {}, false, 500, "", "HTTP 500"},
        {"/bytes/16", Options(10, 16), true, 200, std::string(16, 'a'), ""},
        {"/bytes/17", Options(10, 16), false, 200, "", "body too large"},
        {"/stream/100000", {}, false, 200, "", "body too large"},
        {"/redirect/3", {}, true, 200, "landed", ""},
        {"/redirect/4", {}, false, 302, "", "too many redirects"},
        {"/redirect/1", Options(10, 1024, 0), false, 302, "", "too many redirects"},
        {"/to-file", {}, false, 302, "", "unsupported scheme"},
    };
    // All of them at once: the frame waits for every answer announced before it.
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const Case& c : cases) {
        requests.push_back(WebGet(server.Url(c.path), c.options));
        EXPECT_FALSE(requests.back()->isDone()) << c.path;
    }
    t.RunFrames(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const WebRequest& r = *requests[i];
        ASSERT_TRUE(r.isDone()) << c.path;
        EXPECT_EQ(r.succeeded(), c.succeeded) << c.path;
        EXPECT_EQ(r.responseCode(), c.code) << c.path;
        EXPECT_EQ(r.error(), c.error) << c.path;
        if (c.succeeded || c.code >= 400) {
            EXPECT_EQ(r.text(), c.text) << c.path;
        }
        EXPECT_EQ(r.url(), server.Url(c.path));
    }
}

TEST(WebGet, ARefusedConnectionAndAStalledServerFail) {
    LoopbackServer server;
    platform::testing::TestWorld t;
    auto refused = WebGet("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok");
    auto stalled = WebGet(server.Url("/stall"), Options(0.3));
    t.RunFrames(1);
    ASSERT_TRUE(refused->isDone());
    EXPECT_EQ(refused->error(), "refused");
    EXPECT_EQ(refused->responseCode(), 0);
    ASSERT_TRUE(stalled->isDone());
    EXPECT_EQ(stalled->error(), "timed out");
    EXPECT_FALSE(stalled->succeeded());
    EXPECT_EQ(stalled->responseCode(), 0);
    EXPECT_EQ(stalled->text(), "");
}

TEST(WebGet, OnlyHttpAndHttpsAreSentOtherSchemesFailAtOnce) {
    platform::testing::TestWorld t;
    for (const char* url : {"file:///etc/hostname", "FILE:///etc/hostname", "ftp://127.0.0.1/x", "gopher://x",
                            "127.0.0.1/ok", "", "httpx://127.0.0.1/"}) {
        auto r = WebGet(url);
        ASSERT_TRUE(r->isDone()) << url; // no frame needed
        EXPECT_FALSE(r->succeeded()) << url;
        EXPECT_EQ(r->error(), "unsupported scheme") << url;
        EXPECT_EQ(r->text(), "") << url;
    }
    // The scheme's letter case does not matter for the two that are sent.
    LoopbackServer server;
    auto upper = WebGet("HTTP" + server.Url("/ok").substr(4));
    t.RunFrames(1);
    EXPECT_TRUE(upper->succeeded()) << upper->error();
}

TEST(WebGet, AbortEndsTheRequestAtOnceAndTheFrameDoesNotWaitForIt) {
    LoopbackServer server;
    platform::testing::TestWorld t;
    auto r = WebGet(server.Url("/stall"), Options(60));
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->error(), "aborted");
    auto ok = WebGet(server.Url("/ok"));
    t.RunFrames(2);
    EXPECT_EQ(r->error(), "aborted"); // a late outcome of the transfer changes nothing
    EXPECT_TRUE(ok->succeeded());
    ok->Abort(); // too late: nothing changes
    EXPECT_TRUE(ok->succeeded());
    EXPECT_EQ(ok->text(), "hello pegfall");
}

TEST(WebGet, TheWorldsTeardownAbortsAndJoinsOutstandingRequests) {
    LoopbackServer server;
    std::shared_ptr<WebRequest> outlives;
    {
        platform::testing::TestWorld t;
        outlives = WebGet(server.Url("/stall"), Options(60));
        auto dropped = WebGet(server.Url("/stall"), Options(60));
        // Give the transfers time to connect, so that the server sees them hang up.
        for (int i = 0; i < 200 && server.hangUps() == 0; ++i)
            std::this_thread::sleep_for(1ms);
    }
    // Both transfers were stopped and joined with the world (not after their minute), and no answer reaches the
    // request that outlived it.
    for (int i = 0; i < 2000 && server.hangUps() < 2; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(server.hangUps(), 2);
    EXPECT_FALSE(outlives->isDone());
}
