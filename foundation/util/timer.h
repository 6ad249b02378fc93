#pragma once
// CTimer: a one-shot timer. ResetTimer starts it (or starts it again) with m_Timer seconds; the fixed step counts it
// down and, when it reaches zero, stops it and runs the time-out messages once. Enabling the component stops it.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <vector>

class CTimer : public platform::Behaviour {
public:
    /// Seconds from ResetTimer to the time-out. Zero, a negative value or NaN times out at the next fixed step.
    float m_Timer = 0;
    /// Run once at each time-out.
    std::vector<ComponentMessenger::MessageData> m_OnTimeOutMessages;
    /// Seconds left while running.
    float m_InternalTimer = 0;

    /// Stops the timer.
    void OnEnable() override;
    /// While running: counts down by the step; at zero or less stops, then runs the time-out messages (which may
    /// start the timer again).
    void FixedUpdate() override;

    /// Message target: starts the countdown of m_Timer seconds, from the beginning when it is already running.
    void ResetTimer();

    bool IsRunning() const noexcept { return m_Running; }

private:
    bool m_Running = false;
};

/// Registers "CTimer".
void RegisterTimerTypes(platform::TypeRegistry& registry);
