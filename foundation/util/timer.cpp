#include "foundation/util/timer.h"

#include "platform/time.h"

void CTimer::OnEnable() {
    m_Running = false;
    m_InternalTimer = 0;
}

void CTimer::ResetTimer() {
    m_Running = true;
    // NaN and negative lengths count as zero: the time-out comes at the next step, never lost.
    m_InternalTimer = m_Timer > 0 ? m_Timer : 0;
}

void CTimer::FixedUpdate() {
    if (!m_Running) return;
    m_InternalTimer -= platform::Time::deltaTime();
    if (m_InternalTimer > 0) return;
    m_Running = false;
    m_InternalTimer = 0;
    Util::ProcessMessages(m_OnTimeOutMessages, nullptr);
}

void RegisterTimerTypes(platform::TypeRegistry& reg) {
    reg.type<CTimer>("CTimer")
        .field("m_Timer", &CTimer::m_Timer)
        .field("m_OnTimeOutMessages", &CTimer::m_OnTimeOutMessages)
        .field("m_InternalTimer", &CTimer::m_InternalTimer)
        .method<&CTimer::ResetTimer>("ResetTimer");
}
