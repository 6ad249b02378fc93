#pragma once
// CVectorAnim: sweeps a vector shape's end angle over time — a pie or ring that fills up — and loops, with message
// lists run when it is enabled and each time a sweep finishes.
//
// Units: times are seconds, angles degrees from the top, clockwise. A sweep of no length (m_Time 0 or less) shows
// its end angle.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

namespace marlint {

class CVectorShapes;

class CVectorAnim : public platform::Behaviour {
public:
    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The shape whose angles the sweep sets.
    platform::Ref<CVectorShapes> m_VectorShapeComp;
    /// The sweep advances on fixed steps only while set.
    bool m_Enable = true;
    bool m_Paused = false;
    /// Degrees.
    float m_StartAngle = 0;
    float m_EndAngle = 0;
    /// Length of one sweep, seconds.
    float m_Time = 0;
    /// Multiplies the time each step adds.
    float m_Speed = 1;
    /// Seconds the sweep waits before it starts.
    float m_PauseBeforeStart = 0;
    std::vector<ComponentMessenger::MessageData> m_OnEnableMessages;
    /// Run each time a sweep reaches its end (and starts again).
    std::vector<ComponentMessenger::MessageData> m_OnFinishMessages;
    /// Seconds into the current sweep.
    float m_InternalTimer = 0;
    /// 1 / m_Time, and 0 when m_Time is not above 0.
    float m_ValueDiv = 1;
    /// The last angle given to the shape, degrees.
    float m_Angle = 0;
    /// Seconds waited so far before the start.
    float m_InternalPauseTimer = 0;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Both timers 0, m_ValueDiv from m_Time, then m_OnEnableMessages.
    void OnEnable() override;
    /// One step while m_Enable is set and the sweep is not paused.
    void FixedUpdate() override;

    // --- control ---------------------------------------------------------------------------------------------------
    void Paused(bool paused);
    bool IsPaused() const;
    /// Sets m_Enable.
    void Enabled(bool enable);
    /// Both timers 0, then one step.
    void Restart();
    /// Timer 0 and the speed.
    void SetSpeed(float speed);
    /// Timer 0, the length of a sweep (seconds) and the speed.
    void SetTime(float time, float speed);
    /// Seconds left of the current sweep (m_Time minus the timer).
    float GetTime() const;
    float TimeLeft() const;
    /// Takes `seconds` off the timer, not below 0.
    void AddTime(float seconds);
    void SetPauseBeforeStart(float seconds);
    /// One step now.
    void ForcedUpdate();

private:
    /// Advances the sweep by `dt` seconds and gives the shape the angles 0 and m_Angle.
    void Step(float dt);
    /// m_ValueDiv from m_Time.
    void UpdateValueDiv();
};

} // namespace marlint

/// "marlint.CVectorAnim".
void RegisterVectorAnimTypes(platform::TypeRegistry& registry);
