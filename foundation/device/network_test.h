#pragma once
// CNetworkTest: a periodic connection probe. A thread timer ticks at start and then every m_WaitingTime seconds;
// each tick sends a GET to the probe address unless the last one is still in flight, and the answer sets whether
// the device has internet access.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/thread.h"
#include "platform/web.h"
#include "platform/world.h"

#include <atomic>
#include <memory>
#include <string>

class CNetworkTest : public platform::Behaviour {
public:
    /// Seconds between probes; also the longest a probe may take.
    float m_WaitingTime = 5;
    /// The last completed probe got an answer without an error.
    std::atomic<bool> m_DoWeHaveInternetAccess{false};
    /// Designer data; not read.
    bool m_AlwaysConnected = false;
    /// The connectivity-check endpoint (http or https); empty sends nothing.
    std::string m_ProbeURL;
    static inline platform::WorldStatic<platform::Ref<CNetworkTest>> m_Instance;
    static CNetworkTest* Instance() { return m_Instance.get().get(); }
    /// Ticks the probe.
    platform::ThreadTimer m_Timer;

    bool DoWeHaveInternetAccess() const { return m_DoWeHaveInternetAccess.load(); }

    /// Registers the instance and starts the timer (its first tick at once).
    void Start() override;
    /// Takes the answer of a finished probe.
    void Update() override;
    /// Disposes of the timer and aborts a probe in flight.
    void OnDestroy() override;

    /// The probe in flight, if any.
    const std::shared_ptr<platform::WebRequest>& request() const noexcept { return m_Request; }
    /// Probes started since the component started.
    int probesSent() const noexcept { return m_ProbesSent; }

private:
    void Tick();
    void TakeAnswer();

    std::shared_ptr<platform::WebRequest> m_Request;
    int m_ProbesSent = 0;
};

/// Registers "CNetworkTest".
void RegisterNetworkTestTypes(platform::TypeRegistry& registry);
