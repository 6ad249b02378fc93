/*
 * Turns elapsed time into an angle and hands it to a vector shape. Fixed steps and the forced
 * calls meet in Step, which first uses up the starting wait, then advances the sweep timer, wraps
 * it at the end and writes the angle. The shape is merely marked dirty here and rebuilds itself on
 * its own step.
 */
#include "presentation/graphics/vector_anim.h"

#include "platform/time.h"
#include "presentation/graphics/vector_shapes.h"

#include <algorithm>

namespace marlint {

void CVectorAnim::UpdateValueDiv() {
    m_ValueDiv = m_Time > 0 ? 1.0f / m_Time : 0.0f;
}

void CVectorAnim::OnEnable() {
    m_InternalTimer = 0;
    m_InternalPauseTimer = 0;
    UpdateValueDiv();
    Util::ProcessMessages(m_OnEnableMessages, nullptr);
}

void CVectorAnim::FixedUpdate() {
    if (m_Enable && !m_Paused) Step(platform::Time::deltaTime());
}

// Does not look at m_Enable or m_Paused; FixedUpdate does, so Restart and ForcedUpdate advance
// even a paused sweep.
void CVectorAnim::Step(float dt) {
    if (m_PauseBeforeStart > 0) {
        m_InternalPauseTimer += dt;
        if (m_InternalPauseTimer < m_PauseBeforeStart) return;
    }
    // Holding the wait at its full length lets later steps and later loops pass at once. Raising
    // the pause from 1 to 3 afterwards makes the sweep wait 2 more seconds.
    m_InternalPauseTimer = m_PauseBeforeStart;
    m_InternalTimer += dt * m_Speed;
    if (m_InternalTimer >= m_Time) {
        // The overshoot is dropped, and the timer is reset before the messages so that their
        // handlers see a new sweep.
        m_InternalTimer = 0;
        Util::ProcessMessages(m_OnFinishMessages, nullptr);
    }
    // A sweep of no length is always at its end.
    const float fraction = m_Time > 0 ? std::clamp(m_InternalTimer * m_ValueDiv, 0.0f, 1.0f) : 1.0f;
    // From 0 to 360 degrees with m_Time 4 and the timer at 1, the fraction is 0.25 and the angle
    // 90.
    m_Angle = m_StartAngle + (m_EndAngle - m_StartAngle) * fraction;
    if (CVectorShapes* shape = m_VectorShapeComp.get()) {
        shape->m_StartEndAngles = platform::Vector2(0, m_Angle);
        shape->Dirty();
    }
}

void CVectorAnim::Paused(bool paused) {
    m_Paused = paused;
}

bool CVectorAnim::IsPaused() const {
    return m_Paused;
}

void CVectorAnim::Enabled(bool enable) {
    m_Enable = enable;
}

void CVectorAnim::Restart() {
    m_InternalTimer = 0;
    m_InternalPauseTimer = 0;
    ForcedUpdate();
}

// The waiting timer is left alone, so a wait already served is not repeated.
void CVectorAnim::SetSpeed(float speed) {
    m_InternalTimer = 0;
    m_Speed = speed;
}

void CVectorAnim::SetTime(float time, float speed) {
    m_InternalTimer = 0;
    m_Time = time;
    m_Speed = speed;
    UpdateValueDiv();
}

float CVectorAnim::GetTime() const {
    return m_Time - m_InternalTimer;
}

// Counted in sweep time, without the starting wait: 4 left at speed 2 pass in 2 real seconds.
float CVectorAnim::TimeLeft() const {
    return m_Time - m_InternalTimer;
}

// Lengthens what is left, up to a full sweep: with the timer at 3, adding 5 puts it at 0.
void CVectorAnim::AddTime(float seconds) {
    m_InternalTimer = std::max(0.0f, m_InternalTimer - seconds);
}

void CVectorAnim::SetPauseBeforeStart(float seconds) {
    m_PauseBeforeStart = seconds;
}

void CVectorAnim::ForcedUpdate() {
    Step(platform::Time::deltaTime());
}

} // namespace marlint

void RegisterVectorAnimTypes(platform::TypeRegistry& reg) {
    using marlint::CVectorAnim;
    reg.type<CVectorAnim>("marlint.CVectorAnim")
        .field("m_VectorShapeComp", &CVectorAnim::m_VectorShapeComp)
        .field("m_Enable", &CVectorAnim::m_Enable)
        .field("m_Paused", &CVectorAnim::m_Paused)
        .field("m_StartAngle", &CVectorAnim::m_StartAngle)
        .field("m_EndAngle", &CVectorAnim::m_EndAngle)
        .field("m_Time", &CVectorAnim::m_Time)
        .field("m_Speed", &CVectorAnim::m_Speed)
        .field("m_PauseBeforeStart", &CVectorAnim::m_PauseBeforeStart)
        .field("m_OnEnableMessages", &CVectorAnim::m_OnEnableMessages)
        .field("m_OnFinishMessages", &CVectorAnim::m_OnFinishMessages)
        .field("m_InternalTimer", &CVectorAnim::m_InternalTimer)
        .field("m_ValueDiv", &CVectorAnim::m_ValueDiv)
        .field("m_Angle", &CVectorAnim::m_Angle)
        .field("m_InternalPauseTimer", &CVectorAnim::m_InternalPauseTimer)
        .method<&CVectorAnim::Paused>("Paused")
        .method<&CVectorAnim::IsPaused>("IsPaused")
        .method<&CVectorAnim::Enabled>("Enabled")
        .method<&CVectorAnim::Restart>("Restart")
        .method<&CVectorAnim::SetSpeed>("SetSpeed")
        .method<&CVectorAnim::GetTime>("GetTime")
        .method<&CVectorAnim::TimeLeft>("TimeLeft")
        .method<&CVectorAnim::AddTime>("AddTime")
        .method<&CVectorAnim::SetPauseBeforeStart>("SetPauseBeforeStart")
        .method<&CVectorAnim::ForcedUpdate>("ForcedUpdate");
}
