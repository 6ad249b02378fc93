#pragma once
// An HTTP server on 127.0.0.1 for tests of web requests: a port of its own, one thread per connection, and a handler
// that decides each answer from the requested path.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace pegfall::testing {

/// One answer of the loopback server.
struct LoopbackReply {
    std::string status = "200 OK";
    std::string body;
    /// Extra header lines, each ending in "\r\n".
    std::string headers;
    /// Send Content-Length; without it the connection's end ends the body.
    bool declareLength = true;
    /// Never answer: hold the connection until the client hangs up or the server stops.
    bool stall = false;
};

/// An answer with that status and body.
inline LoopbackReply Reply(std::string status, std::string body, std::string headers = "", bool declareLength = true) {
    return LoopbackReply{std::move(status), std::move(body), std::move(headers), declareLength, false};
}
/// No answer at all.
inline LoopbackReply StalledReply() {
    return LoopbackReply{"", "", "", true, true};
}

class LoopbackServer {
public:
    using Handler = std::function<LoopbackReply(const std::string& path)>;

    /// Throws std::runtime_error when it cannot listen.
    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// "http://127.0.0.1:<port>".
    std::string Origin() const;
    std::string Url(const std::string& path) const { return Origin() + path; }
    /// Connections accepted so far.
    int connections() const { return m_connections; }
    /// Connections held by a stalled answer, and those whose client hung up on one.
    int stalls() const { return m_stalls; }
    int hangUps() const { return m_hangUps; }
    /// The path of the last request read.
    std::string lastPath() const;

private:
    void AcceptLoop(std::stop_token stop);
    void Serve(int fd, std::stop_token stop);

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_stalls{0};
    std::atomic<int> m_hangUps{0};
    mutable std::mutex m_mutex;
    std::string m_lastPath;
    std::jthread m_thread;
};

/// A loopback port that nothing listens on.
int ClosedLoopbackPort();
/// "http://127.0.0.1:<a closed port>/": a request there is refused.
inline std::string RefusedLoopbackUrl() {
    return std::string("http://127.0.0.1:") + std::to_string(ClosedLoopbackPort()) + "/";
}

/// The server connection probes are tested against: /ok answers 200, /broken 500, anything else never answers.
class ProbeServer : public LoopbackServer {
public:
    ProbeServer()
        : LoopbackServer([](const std::string& path) {
              if (path == "/ok") return Reply("200 OK", "");
              if (path == "/broken") return Reply("500 Internal Server Error", "");
              return StalledReply();
          }) {}
};

} // namespace pegfall::testing
