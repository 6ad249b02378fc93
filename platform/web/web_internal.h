#pragma once
// The web room: the transfer behind WebGet and the world's list of requests in flight. Only platform/web/ and the
// rest of the platform include this header.

#include "platform/thread.h"
#include "platform/web.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

/// What the starter of a request and its worker share.
struct WebRequest::Shared {
    /// Set by Abort, by dropping the request, and by the world's teardown; the transfer stops at its next progress
    /// check.
    std::atomic<bool> abort{false};
    /// The main-thread queue the answer goes to, and the id of the answer it expects.
    std::shared_ptr<MainThreadQueue> queue;
    uint64_t expected = 0;
};

/// The outcome of one transfer.
struct WebResult {
    long responseCode = 0;
    std::string text;
    std::string error;
};

/// Runs one GET on the calling thread (a worker's): http and https only, redirects up to the options' limit, the
/// body capped, stopped by `shared.abort` or `stop`.
WebResult RunWebTransfer(const std::string& url, const WebOptions& options, const WebRequest::Shared& shared,
                         std::stop_token stop);

/// The requests in flight of one world; its destruction (the world's teardown) aborts and joins them.
class WebService {
public:
    WebService() = default;
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    static WebService& Of(World& world);
    /// Starts `work` on a worker of its own, after joining the workers that are done.
    void Start(std::shared_ptr<WebRequest::Shared> shared, std::function<void(std::stop_token)> work);
    /// Workers not yet joined.
    size_t workerCount() const noexcept { return m_jobs.size(); }

private:
    struct Job {
        std::shared_ptr<WebRequest::Shared> shared;
        Worker worker;
    };
    std::vector<std::unique_ptr<Job>> m_jobs;
};

} // namespace platform
