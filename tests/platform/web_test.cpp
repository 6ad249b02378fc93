// GET requests against a small HTTP server on the loopback inside the test: answers, HTTP errors, refused and stalled
// connections, the body cap, redirect limits, refused schemes and aborts, each delivered on the main thread on a
// reproducible frame.

#include "platform/testing/test_world.h"
#include "platform/web.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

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

/// The paths the test server answers:
///   /ok, /missing (404), /broken (500), /bytes/N (N bytes with their length declared), /stream/N (N bytes, no
///   length: the connection's end ends the body), /redirect/N (a chain of N redirects to "landed"), /to-file (a
///   redirect to a file:// URL), /stall (never answers).
pegfall::testing::LoopbackReply Route(const std::string& path) {
    auto number = [&](const std::string& prefix) { return std::stoi(path.substr(prefix.size())); };
    if (path == "/ok") return pegfall::testing::Reply("200 OK", "hello pegfall");
    if (path == "/missing") return pegfall::testing::Reply("404 Not Found", "no such page");
    if (path == "/broken") return pegfall::testing::Reply("500 Internal Server Error", "");
    if (path.starts_with("/bytes/")) return pegfall::testing::Reply("200 OK", std::string(number("/bytes/"), 'a'));
    if (path.starts_with("/stream/"))
        return pegfall::testing::Reply("200 OK", std::string(number("/stream/"), 'a'), "", false);
    if (path == "/redirect/0") return pegfall::testing::Reply("200 OK", "landed");
    if (path.starts_with("/redirect/"))
        return pegfall::testing::Reply(
            "302 Found", "", std::string("Location: /redirect/") + std::to_string(number("/redirect/") - 1) + "\r\n");
    if (path == "/to-file") return pegfall::testing::Reply("302 Found", "", "Location: file:///etc/hostname\r\n");
    if (path == "/stall") return pegfall::testing::StalledReply();
    return pegfall::testing::Reply("400 Bad Request", "");
}

class TestServer : public pegfall::testing::LoopbackServer {
public:
    TestServer() : LoopbackServer(Route) {}
};

WebOptions Options(double timeoutSeconds, std::size_t maxBodyBytes = 64 * 1024, int maxRedirects = 3) {
    WebOptions o;
    o.timeoutSeconds = timeoutSeconds;
    o.maxBodyBytes = maxBodyBytes;
    o.maxRedirects = maxRedirects;
    return o;
}

} // namespace

TEST(WebGet, AnswersAndFailuresLandOnTheNextFrame) {
    TestServer server;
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
    TestServer server;
    platform::testing::TestWorld t;
    auto refused =
        WebGet(std::string("http://127.0.0.1:") + std::to_string(pegfall::testing::ClosedLoopbackPort()) + "/ok");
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
    TestServer server;
    auto upper = WebGet(std::string("HTTP") + server.Url("/ok").substr(4));
    t.RunFrames(1);
    EXPECT_TRUE(upper->succeeded()) << upper->error();
}

TEST(WebGet, AbortEndsTheRequestAtOnceAndTheFrameDoesNotWaitForIt) {
    TestServer server;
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
    TestServer server;
    std::shared_ptr<WebRequest> outlives;
    {
        platform::testing::TestWorld t;
        outlives = WebGet(server.Url("/stall"), Options(60));
        auto dropped = WebGet(server.Url("/stall"), Options(60));
        // Both transfers reach the server, so that it sees them hang up.
        for (int i = 0; i < 5000 && server.stalls() < 2; ++i)
            std::this_thread::sleep_for(1ms);
    }
    // Both transfers were stopped and joined with the world (not after their minute), and no answer reaches the
    // request that outlived it.
    for (int i = 0; i < 2000 && server.hangUps() < 2; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(server.hangUps(), 2);
    EXPECT_FALSE(outlives->isDone());
}

TEST(WebGet, InAWindowRunFramesGoOnAndTheAnswerArrivesOnALaterOne) {
    TestServer server;
    platform::testing::TestWorld t;
    t.world().setDeterministic(false);
    auto stalled = WebGet(server.Url("/stall"), Options(60));
    auto ok = WebGet(server.Url("/ok"));
    // The frames do not wait: the stalled request stays outstanding while the other answer comes in.
    for (int frame = 0; frame < 5000 && !ok->isDone(); ++frame) {
        t.RunFrames(1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(ok->succeeded()) << ok->error();
    EXPECT_EQ(ok->text(), "hello pegfall");
    EXPECT_FALSE(stalled->isDone());
}

// --- opening links ---------------------------------------------------------------------------------------------------

TEST(OpenURL, OpensHttpHttpsAndPlainMailLinksAndRefusesTheRestNamingTheScheme) {
    platform::testing::TestWorld w([](TypeRegistry&) {});
    const std::string longest = std::string("https://example.org/") + std::string(kMaxOpenURLBytes - 20, 'a');
    struct Case {
        std::string url;
        bool opens;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"http://example.org", true, ""},
        {"https://example.org:8080/path?q=1#top", true, ""},
        {"mailto:some.one+tag@example.org?subject=Hi%20there", true, ""},
        {longest, true, ""},
        {longest + "a", false, "2049 bytes with the scheme \"https\""},
        {"file:///etc/passwd", false, "the scheme \"file\""},
        {"javascript:alert(1)", false, "the scheme \"javascript\""},
        {"", false, "a link without a scheme"},
        {"https://example.org/a b", false, "whitespace"},
        {"https://example.org/\x01", false, "control character"},
        {"https:///path", false, "no host"},
        {"mailto:a@b@example.org", false, "no plain mail address"},
        {"mailto:a;rm@example.org", false, "no plain mail address"},
    };
    std::vector<std::string> opened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        EXPECT_EQ(OpenURL(c.url), c.opens);
        if (c.opens) opened.push_back(c.url);
        if (!c.refusal.empty()) {
            EXPECT_TRUE(w.log().Contains(c.refusal));
        }
    }
    EXPECT_EQ(OpenedURLs(), opened);
}
