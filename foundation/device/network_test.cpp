#include "foundation/device/network_test.h"

#include "platform/log.h"

#include <algorithm>
#include <cmath>

namespace {

/// The period used when the designer's is no positive number, seconds.
constexpr float kDefaultWaitingTime = 5;
/// The longest period taken, seconds: a day.
constexpr float kMaxWaitingTime = 24 * 60 * 60;
/// The longest a probe may take, seconds.
constexpr double kMaxProbeSeconds = 60;
/// Bytes of a probe's answer read at most.
constexpr std::size_t kMaxProbeBody = 16 * 1024;

} // namespace

void CNetworkTest::Start() {
    m_Instance = this;
    float period = m_WaitingTime;
    if (!std::isfinite(period) || period <= 0) {
        platform::Debug::LogError(
            std::string("[ CNetworkTest: m_WaitingTime must be a positive number of seconds; probing every ") +
                std::to_string(static_cast<int>(kDefaultWaitingTime)) + " s ]",
            this);
        period = kDefaultWaitingTime;
    }
    period = std::min(period, kMaxWaitingTime);
    m_Timer.Start(period, [this] { Tick(); });
}

void CNetworkTest::Tick() {
    TakeAnswer();
    // One probe at a time: a tick due while the last one still waits is skipped.
    if (m_Request) return;
    if (m_ProbeURL.empty()) {
        platform::LogOnce("CNetworkTest: no probe address",
                          "[ CNetworkTest: no probe address set (m_ProbeURL); no request is sent ]", this,
                          platform::LogLevel::Error);
        m_DoWeHaveInternetAccess = false;
        return;
    }
    platform::WebOptions options;
    options.timeoutSeconds = std::min(static_cast<double>(m_Timer.period()), kMaxProbeSeconds);
    options.maxBodyBytes = kMaxProbeBody;
    options.maxRedirects = 3;
    m_Request = platform::WebGet(m_ProbeURL, options);
    ++m_ProbesSent;
    TakeAnswer();
}

void CNetworkTest::TakeAnswer() {
    if (!m_Request || !m_Request->isDone()) return;
    m_DoWeHaveInternetAccess = m_Request->succeeded();
    m_Request.reset();
}

void CNetworkTest::Update() {
    TakeAnswer();
}

void CNetworkTest::OnDestroy() {
    m_Timer.Dispose();
    if (m_Request) {
        m_Request->Abort();
        m_Request.reset();
    }
}

void RegisterNetworkTestTypes(platform::TypeRegistry& reg) {
    reg.type<CNetworkTest>("CNetworkTest")
        .field("m_WaitingTime", &CNetworkTest::m_WaitingTime)
        .property<bool>(
            "m_DoWeHaveInternetAccess", [](const CNetworkTest& c) { return c.m_DoWeHaveInternetAccess.load(); },
            [](CNetworkTest& c, bool value) { c.m_DoWeHaveInternetAccess = value; })
        .field("m_AlwaysConnected", &CNetworkTest::m_AlwaysConnected)
        .field("m_ProbeURL", &CNetworkTest::m_ProbeURL);
}
