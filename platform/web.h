#pragma once
// Web requests: a GET over HTTP or HTTPS runs on a worker thread and its answer is handed to the main thread at the
// start of a frame (platform/thread.h). In a deterministic world the frame waits for outstanding answers, so an
// answer lands on the same frame in every run.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct WebOptions {
    /// Seconds for the whole request, connect included.
    double timeoutSeconds = 10;
    /// Bytes; a longer body fails the request ("body too large").
    std::size_t maxBodyBytes = 64 * 1024;
    /// Redirects followed at most; one more fails the request.
    int maxRedirects = 3;
};

/// One request, shared by its starter and the world's web service. Read and aborted on the main thread only; its
/// answer (or failure) is delivered there.
class WebRequest {
public:
    struct Shared;
    /// Made by WebGet.
    WebRequest(std::string url, std::shared_ptr<Shared> shared);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// The URL as given.
    const std::string& url() const noexcept { return m_url; }
    /// The answer (or a failure) has been delivered.
    bool isDone() const noexcept { return m_done; }
    /// Done, with an HTTP status 200..299 and a body within the cap.
    bool succeeded() const noexcept { return m_done && m_error.empty(); }
    /// The HTTP status of the last answer; 0 when no HTTP answer came.
    long responseCode() const noexcept { return m_responseCode; }
    /// The body (empty unless an answer came).
    const std::string& text() const noexcept { return m_text; }
    /// "" on success; else why: "HTTP 404", "timed out", "refused", "body too large", "aborted",
    /// "unsupported scheme", "too many redirects", or the transfer's own error text.
    const std::string& error() const noexcept { return m_error; }
    /// Stops the transfer; the request is then done with the error "aborted". Nothing when already done.
    void Abort();

private:
    friend struct WebDelivery;
    /// Delivers the outcome (the main thread, once); later calls are ignored.
    void Deliver(long responseCode, std::string text, std::string error);

    std::string m_url;
    std::shared_ptr<Shared> m_shared;
    bool m_done = false;
    long m_responseCode = 0;
    std::string m_text;
    std::string m_error;
};

/// Starts a GET on a worker thread of the current world. Only http:// and https:// URLs are sent; any other scheme
/// (file:// included) fails at once with "unsupported scheme". Call on the main thread.
std::shared_ptr<WebRequest> WebGet(const std::string& url, const WebOptions& options = {});

/// Form escaping of a text for a URL's query: letters, digits and "-_.*" stay, a space becomes "+", every other
/// byte "%XX" (upper-case hex).
std::string EscapeURL(std::string_view text);

/// The longest link OpenURL accepts, in bytes.
inline constexpr std::size_t kMaxOpenURLBytes = 2048;

/// Opens a link in the system's browser or mail program. Accepted are http:// and https:// links with a host, and
/// mailto: links whose address holds letters, digits, ". _ + -" and one "@", each at most kMaxOpenURLBytes long and
/// without whitespace or control characters; any other link is refused with a warning naming its scheme. An
/// accepted link is logged and kept for the current world (see OpenedURLs); a window run hands it to the desktop
/// (SDL_OpenURL, no shell), headless runs and tests only keep it. False when the link was refused.
bool OpenURL(const std::string& url);
/// The links OpenURL accepted in the current world, oldest first.
const std::vector<std::string>& OpenedURLs();

} // namespace platform
