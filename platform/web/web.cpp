// GET requests over libcurl on worker threads; answers handed to the main thread through the world's queue.

#include "platform/web/web_internal.h"

#include "platform/thread/thread_internal.h"
#include "platform/world.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace platform {

// Lets the closure made in WebGet reach the private WebRequest::Deliver. It stays outside the
// unnamed namespace because the friend declaration names platform::WebDelivery.
struct WebDelivery {
    static void Deliver(WebRequest& request, long responseCode, std::string text, std::string error) {
        request.Deliver(responseCode, std::move(text), std::move(error));
    }
};

namespace {

// Its address is the key of the world's WebService; the value plays no part.
const char kWebService = 0;

/// The longest timeout a request may ask for: a day, in seconds.
constexpr double kMaxTimeoutSeconds = 24 * 60 * 60;
/// How long past its own timeout a deterministic frame waits for an answer, in seconds.
constexpr double kAnswerGraceSeconds = 2;

// Only the text is folded to lower case, so the prefix must be given in lower case. The folding is
// plain ASCII and doesn't depend on the locale.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsWebUrl(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

/// The options made safe: a positive, bounded timeout (a missing or broken one is the default), no negative limits.
WebOptions Sanitised(WebOptions options) {
    // NaN has to go first, as std::clamp would hand it back unchanged. Zero and negative timeouts
    // are then raised to 0.001 s, which is 1 ms for libcurl; a 0 there would mean no timeout.
    if (std::isnan(options.timeoutSeconds)) options.timeoutSeconds = 10;
    options.timeoutSeconds = std::clamp(options.timeoutSeconds, 0.001, kMaxTimeoutSeconds);
    // libcurl reads -1 as unlimited redirects, so negative values become 0.
    options.maxRedirects = std::max(options.maxRedirects, 0);
    return options;
}

// Workers may arrive here together; call_once makes the others wait until the global setup has
// finished.
void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the libcurl callbacks see of one transfer. It lives on the worker's stack in RunWebTransfer
// and must outlast curl_easy_perform.
struct Transfer {
    std::string body;
    std::size_t cap = 0;
    bool tooLarge = false;
    const WebRequest::Shared* shared = nullptr;
    std::stop_token stop;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // The body never exceeds the cap, so this subtraction can't wrap, while a sum could. With a
    // cap of 65536 and 60000 bytes held, a chunk of 6000 is refused because only 5536 fit.
    if (bytes > t->cap - t->body.size()) {
        t->tooLarge = true;
        return 0; // fewer bytes than given: the transfer fails
    }
    t->body.append(data, bytes);
    return bytes;
}

// A result other than 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. The abort
// flag speaks for this request, the stop token for its worker.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->shared->abort.load() || t->stop.stop_requested() ? 1 : 0;
}

} // namespace

WebResult RunWebTransfer(const std::string& url, const WebOptions& options, const WebRequest::Shared& shared,
                         std::stop_token stop) {
    WebResult result;
    if (!IsWebUrl(url)) {
        result.error = "unsupported scheme";
        return result;
    }
    InitialiseCurl();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the transfer could not start";
        return result;
    }
    Transfer t;
    t.cap = options.maxBodyBytes;
    t.shared = &shared;
    t.stop = stop;
    // Zeroed so that an empty text means libcurl left no message; the fallback at the end then
    // uses the general text for the code.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Transfers run on several threads, so libcurl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::llround(options.timeoutSeconds * 1000)));
    // A declared length over the cap fails before the body comes; the write callback holds the cap for the rest.
    if (options.maxBodyBytes > 0 && options.maxBodyBytes < static_cast<std::size_t>(INT64_MAX))
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Without this libcurl never calls Progress, and neither an abort nor a stop would be noticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "pegfall");

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Must be read before the cleanup frees the handle. It stays 0 when no HTTP answer came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    result.responseCode = status;
    switch (code) {
    case CURLE_OK:
        // The body is kept for error statuses too: a 404 gives the page's text along with the
        // error "HTTP 404".
        result.text = std::move(t.body);
        if (status < 200 || status > 299) result.error = "HTTP " + std::to_string(status);
        return result;
    case CURLE_OPERATION_TIMEDOUT:
        result.error = "timed out";
        break;
    case CURLE_COULDNT_CONNECT:
        result.error = "refused";
        break;
    case CURLE_FILESIZE_EXCEEDED:
        result.error = "body too large";
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        result.error = "aborted";
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        result.error = "too many redirects";
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        result.error = "unsupported scheme";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        result.error = "host not found";
        break;
    default:
        // WriteBody's short return shows up as a general write error; the flag tells the cap apart
        // from other write failures.
        if (code == CURLE_WRITE_ERROR && t.tooLarge)
            result.error = "body too large";
        else
            result.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
        break;
    }
    return result;
}

// --- the request ----------------------------------------------------------------------------------------------------

WebRequest::WebRequest(std::string url, std::shared_ptr<Shared> shared)
    : m_url(std::move(url)), m_shared(std::move(shared)) {}

WebRequest::~WebRequest() {
    // Nobody reads the answer any more: the transfer stops and no frame waits for it.
    if (!m_done && m_shared) {
        m_shared->abort = true;
        if (m_shared->queue) m_shared->queue->Forget(m_shared->expected);
    }
}

void WebRequest::Abort() {
    if (m_done) return;
    if (m_shared) {
        m_shared->abort = true;
        if (m_shared->queue) m_shared->queue->Forget(m_shared->expected);
    }
    // The request is done at once, without waiting for the worker. An answer that still arrives
    // later is dropped by the m_done check in Deliver.
    Deliver(0, {}, "aborted");
}

void WebRequest::Deliver(long responseCode, std::string text, std::string error) {
    if (m_done) return;
    m_done = true;
    m_responseCode = responseCode;
    m_text = std::move(text);
    m_error = std::move(error);
}

// --- the world's requests -------------------------------------------------------------------------------------------

WebService& WebService::Of(World& world) {
    return world.Static<WebService>(&kWebService);
}

// Every worker is told to stop before the first join, so they wind down side by side and the
// teardown doesn't add up their delays.
WebService::~WebService() {
    for (auto& job : m_jobs) {
        job->shared->abort = true;
        job->worker.RequestStop();
    }
    m_jobs.clear(); // joins each worker
}

void WebService::Start(std::shared_ptr<WebRequest::Shared> shared, std::function<void(std::stop_token)> work) {
    // Finished workers are swept only here, so workerCount can include some that have ended since
    // the last start.
    std::erase_if(m_jobs, [](const std::unique_ptr<Job>& job) { return job->worker.finished(); });
    auto job = std::make_unique<Job>();
    job->shared = std::move(shared);
    job->worker.Start(std::move(work));
    m_jobs.push_back(std::move(job));
}

std::shared_ptr<WebRequest> WebGet(const std::string& url, const WebOptions& options) {
    World& world = World::Current();
    auto shared = std::make_shared<WebRequest::Shared>();
    auto request = std::make_shared<WebRequest>(url, shared);
    if (!IsWebUrl(url)) {
        WebDelivery::Deliver(*request, 0, {}, "unsupported scheme");
        return request;
    }
    const WebOptions safe = Sanitised(options);
    // The frame's patience is the request's own timeout plus the grace: 10 s gives 12 s, so
    // libcurl's "timed out" normally arrives first.
    const auto wait = std::chrono::duration_cast<MainThreadQueue::Clock::duration>(
        std::chrono::duration<double>(safe.timeoutSeconds + kAnswerGraceSeconds));
    shared->queue = world.mainThreadQueue();
    // The answer must be expected before the worker starts, since a fast worker could otherwise
    // fulfil an id that doesn't exist yet.
    shared->expected = shared->queue->Expect(MainThreadQueue::Clock::now() + wait);
    // The worker holds the request weakly, so dropping the last outside reference destroys it and
    // aborts the transfer. The shared part is held strongly because the worker still reads the
    // flag and the queue.
    std::weak_ptr<WebRequest> weak = request;
    WebService::Of(world).Start(shared, [url, safe, shared, weak](std::stop_token stop) {
        WebResult result = RunWebTransfer(url, safe, *shared, stop);
        // Called on the worker; the closure carries the result and touches the request only when
        // the queue runs it on the main thread.
        shared->queue->Fulfil(shared->expected, [weak, result = std::move(result)]() mutable {
            if (auto r = weak.lock())
                WebDelivery::Deliver(*r, result.responseCode, std::move(result.text), std::move(result.error));
        });
    });
    return request;
}

} // namespace platform
