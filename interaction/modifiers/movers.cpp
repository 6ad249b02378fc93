/*
 * Drives three movers that share one pattern: a play call resets the curve time and sets
 * m_AnimStarted, and the fixed step then adds delta time times m_Speed, handles the end of the
 * curve and writes the object's transform. CMoveToTargetAnimation sends its placement through
 * Place, which works out the line afresh from the scene objects, so a moving target is followed.
 * The other two work from values taken when played: a difference vector in CMoveToPosition and
 * three coordinate curves in CMoveToOverPath. Message lists run inside these calls, so the order
 * of flag writes around them matters.
 */
#include "interaction/modifiers/movers.h"

#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/time.h"

#include <algorithm>

using platform::Vector3;

namespace marlint::UI::Modifiers {

// --- CMoveToTargetAnimation -------------------------------------------------------------------------------------

Vector3 CMoveToTargetAnimation::PositionOf(platform::GameObject& object) const {
    // Reading follows the same m_LocalPosition switch as the writes in Place and Finish; mixing
    // the two spaces would displace an object whose parent is not at the origin.
    return m_LocalPosition ? object.transform().localPosition() : object.transform().position();
}

void CMoveToTargetAnimation::Start() {
    ResetPosition();
    if (m_RunOnCreate) Play("");
}

// The run state is cleared before the optional Play, so a component enabled without m_RunOnEnable
// stays still even if it was disabled in mid-run.
void CMoveToTargetAnimation::OnEnable() {
    m_AnimStarted = false;
    m_TimerThroughAnim = 0;
    m_AnimStartedMessagesPlayed = false;
    if (m_SetPositionOnEnable) ResetPosition();
    if (m_RunOnEnable) Play("");
}

// A length above 0 is kept for later runs, so changing the curve afterwards does not change the
// length unless m_MaxTime is set back to 0.
void CMoveToTargetAnimation::TakeLength() {
    if (m_MaxTime <= 0) m_MaxTime = m_DistanceToTarget.LargestKeyTime();
}

void CMoveToTargetAnimation::Play(const std::string& arguments) {
    if (!m_StartPosition || !m_TargetPosition) {
        m_AnimStarted = false;
        return;
    }
    // Must come before the "back" case below, which starts from m_MaxTime: with a curve of 2
    // seconds a backward run begins at 2 and counts down to 0.
    TakeLength();
    m_TimerThroughAnim = 0;
    m_InternalTimeCountdown = m_TimeBeforeStart;
    m_AnimStarted = true;
    m_PlayBackwards = false;
    m_Finished = false;
    m_AnimStartedMessagesPlayed = false;
    if (platform::ToLowerInvariant(arguments) == "back") {
        m_PlayBackwards = true;
        m_TimerThroughAnim = m_MaxTime;
    }
    // Shows the first position at once, even when a start delay holds back the movement.
    Place();
}

void CMoveToTargetAnimation::Reset(const std::string& arguments) {
    // Set before Place, which reads it to choose between the moving and the finished depth.
    m_Finished = true;
    m_TimerThroughAnim = arguments == "back" ? m_MaxTime : 0;
    m_AnimStartedMessagesPlayed = false;
    Place();
}

void CMoveToTargetAnimation::Clear() {
    m_TimerThroughAnim = 0;
    m_StartPosition = {};
    m_TargetPosition = {};
    m_Finished = true;
    m_AnimStartedMessagesPlayed = false;
}

// The start object is read last and so wins over the moved object. With neither set, the earlier
// base position stays.
void CMoveToTargetAnimation::ResetPosition() {
    if (platform::GameObject* moved = m_ObjectToMove.get()) m_OriginalPostition = PositionOf(*moved);
    if (platform::GameObject* start = m_StartPosition.get()) m_OriginalPostition = PositionOf(*start);
}

// The distance and direction given here last only while m_TargetPosition is unset, because Place
// works both out again from a target object. They suit a mover whose objects were dropped by
// Clear.
void CMoveToTargetAnimation::SetActualPositions(const Vector3& base, const Vector3& start, const Vector3& end) {
    m_OriginalPostition = base;
    m_ActualDistance = Vector3::Distance(start, end);
    m_Direction = (end - start).normalized();
    TakeLength();
    m_TimerThroughAnim = 0;
    m_AnimStarted = true;
    m_PlayBackwards = false;
    m_InternalTimeCountdown = m_TimeBeforeStart;
    m_Finished = false;
    Place();
}

// Turns the curve time into a position. For a line from (0, 0, 0) to (3, 0, 4) the distance is 5
// and the direction's x is 0.6, so a curve value of 1 at scale 1 gives v = 5 and x = 3, exactly
// the target's x. Depth counts towards the distance, but the z written comes from the offset
// fields.
void CMoveToTargetAnimation::Place() {
    ResetPosition();
    const Vector3& o = m_OriginalPostition;
    const Vector3 s = o + m_SourceOffset;
    if (platform::GameObject* target = m_TargetPosition.get()) {
        const Vector3 t = PositionOf(*target) + m_TargetOffset;
        m_ActualDistance = Vector3::Distance(s, t);
        const Vector3 line = t - s;
        const float length = line.magnitude();
        // A start and target that coincide would mean dividing by nearly zero; a zero direction
        // keeps the object at the line's start instead.
        m_Direction = length > 0.00001f ? line / length : Vector3(0, 0, 0);
    }
    const float time = m_TimerThroughAnim;
    const float v = m_DistanceToTarget.Evaluate(time) * m_Scale * m_ActualDistance;
    Vector3 p;
    // The plain line starts from the base plus m_SourceOffset. The multiplier form starts from the
    // base alone, where the source offset acts through the distance and direction worked out
    // above.
    if (!m_UseMultiplier) {
        p.x = s.x + m_Direction.x * v;
        p.y = s.y + m_Direction.y * v;
    } else {
        p.x = o.x + m_XMultiplier.Evaluate(time) * m_Direction.x * v;
        p.y = o.y + m_YMultiplier.Evaluate(time) * m_Direction.y * v;
    }
    // With m_ZOffsetAfterFinished at -5 a finished mover sits at z = -5; at its default of -999
    // the comparison fails and m_ZOffset stays in force.
    p.z = m_Finished && m_ZOffsetAfterFinished > kNoDepthAfterFinished ? m_ZOffsetAfterFinished : m_ZOffset;

    platform::GameObject* moved = m_ObjectToMove.get();
    if (!moved) {
        platform::LogWarningOnce("CMoveToTargetAnimation: no moved object",
                                 "CMoveToTargetAnimation: no object to move; the mover runs without one", this);
        return;
    }
    if (m_LocalPosition)
        moved->transform().setLocalPosition(p);
    else
        moved->transform().setPosition(p);
}

// Messages go out first and the flags are written last, so the mover ends stopped and finished
// whatever a message did to those two flags.
void CMoveToTargetAnimation::Finish() {
    if (m_AllowMessages) Util::ProcessMessages(m_OnFinishedAnim, nullptr);
    if (m_ZOffsetAfterFinished > kNoDepthAfterFinished)
        if (platform::GameObject* moved = m_ObjectToMove.get()) {
            Vector3 p = PositionOf(*moved);
            p.z = m_ZOffsetAfterFinished;
            if (m_LocalPosition)
                moved->transform().setLocalPosition(p);
            else
                moved->transform().setPosition(p);
        }
    m_AnimStarted = false;
    m_Finished = true;
}

void CMoveToTargetAnimation::FixedUpdate() {
    if (!m_AnimStarted) return;
    const float dt = platform::Time::deltaTime();
    m_DeltaTime = dt;
    // The delay runs in plain delta time, unaffected by m_Speed. With a delay of 0.05 and steps of
    // 0.02 the countdown goes 0.03, 0.01, -0.01, so movement begins on the third step.
    m_InternalTimeCountdown -= dt;
    if (m_InternalTimeCountdown > 0) return;
    // The started list waits for the delay to pass instead of running in Play, and m_AllowMessages
    // does not hold it back.
    if (!m_AnimStartedMessagesPlayed) {
        m_AnimStartedMessagesPlayed = true;
        Util::ProcessMessages(m_OnAnimStarted, nullptr);
    }
    // Back to 0 so the countdown does not sink further with every step of the run; the next step's
    // subtraction still lets the movement through.
    m_InternalTimeCountdown = 0;

    const float step = dt * m_Speed;
    using L = enums::_LoopType;
    if (!m_PlayBackwards) {
        m_TimerThroughAnim += step;
        if (m_TimerThroughAnim >= m_MaxTime) {
            // Looping drops the overshoot: with a length of 1, going from 0.99 to 1.01 restarts at
            // 0, not 0.01. It does not run the finished list.
            if (m_LoopType == L::Loop) {
                m_TimerThroughAnim = 0;
            } else if (m_LoopType == L::PingPong) {
                // Held at the end so the way back starts from there. Each turn, at either end,
                // runs the finished list if allowed, yet m_Finished stays false because Finish is
                // not called.
                m_TimerThroughAnim = m_MaxTime;
                m_PlayBackwards = true;
                if (m_AllowMessages) Util::ProcessMessages(m_OnFinishedAnim, nullptr);
            } else {
                m_TimerThroughAnim = m_MaxTime;
                Finish();
            }
        }
    } else {
        // Mirror of the forward case: the start of the curve is the end of the run, and Loop jumps
        // back to the full length.
        m_TimerThroughAnim -= step;
        if (m_TimerThroughAnim <= 0) {
            if (m_LoopType == L::Loop) {
                m_TimerThroughAnim = m_MaxTime;
            } else if (m_LoopType == L::PingPong) {
                m_TimerThroughAnim = 0;
                m_PlayBackwards = false;
                if (m_AllowMessages) Util::ProcessMessages(m_OnFinishedAnim, nullptr);
            } else {
                m_TimerThroughAnim = 0;
                Finish();
            }
        }
    }
    // Comes after the end handling, so the last placement uses the clamped time and, once Finish
    // has run, the finished depth.
    Place();
}

// --- CMoveToPosition --------------------------------------------------------------------------------------------

void CMoveToPosition::OnEnable() {
    if (m_RunOnEnable) Play();
}

void CMoveToPosition::Play() {
    // Taken once per play, while the fixed step reads m_StartPosition live. Call SetPosition
    // before Play, or a run in progress mixes the new start with the old difference.
    m_VectorDistance = m_TargetPosition - m_StartPosition;
    platform::GameObject* moved = m_ObjectToMove.get();
    if (!moved) {
        platform::LogWarningOnce("CMoveToPosition: no moved object", "CMoveToPosition: no object to move; not played",
                                 this);
        return;
    }
    moved->transform().setLocalPosition(m_StartPosition);
    // Read again on every play, so an edited curve takes effect the next time.
    m_MaxTime = m_AnimCurve.LargestKeyTime();
    m_TimeThroughCurve = 0;
    m_AnimStarted = true;
    Util::ProcessMessages(m_OnAnimStarted, nullptr);
}

void CMoveToPosition::FixedUpdate() {
    if (!m_AnimStarted) return;
    m_TimeThroughCurve += platform::Time::deltaTime() * m_Speed;
    if (m_TimeThroughCurve >= m_MaxTime) {
        m_TimeThroughCurve = m_MaxTime;
        // Cleared before the messages run, so if one of them calls Play, the new run's flag is not
        // overwritten and the lines below place the object at its beginning.
        m_AnimStarted = false;
        Util::ProcessMessages(m_OnFinishedAnim, nullptr);
    }
    m_CurveValue = m_AnimCurve.Evaluate(m_TimeThroughCurve);
    // From x = 10 to x = 30 the difference is 20, so a curve value of 0.25 gives 15. The object
    // ends on the target only if the curve's value at its last key is 1.
    m_TempPosition = m_StartPosition + m_VectorDistance * m_CurveValue;
    if (platform::GameObject* moved = m_ObjectToMove.get()) moved->transform().setLocalPosition(m_TempPosition);
}

void CMoveToPosition::SetPosition(const Vector3& start, const Vector3& target) {
    m_StartPosition = start;
    m_TargetPosition = target;
}

bool CMoveToPosition::AreWeAnimating() const {
    return m_AnimStarted;
}

// --- CMoveToOverPath --------------------------------------------------------------------------------------------

void CMoveToOverPath::Start() {
    if (m_RunOnCreate) Play("");
}

void CMoveToOverPath::OnEnable() {
    if (m_RunOnEnable) Play("");
}

void CMoveToOverPath::Play(const std::string& /*unused*/) {
    // Stops any earlier run first, so the return for an empty list below leaves the mover idle.
    m_AnimStarted = false;
    m_MaxTime = 0;
    m_TimerThroughAnim = 0;
    // Each play builds the path afresh: keys left from an earlier list would bend the new path through old points.
    for (platform::AnimationCurve* curve : {&m_XCurve, &m_YCurve, &m_ZCurve})
        curve->keys.clear();
    for (const CKeyData& point : m_PathObjects) {
        const platform::GameObject* object = point.m_Object.get();
        // The object's position is copied into the curves here; moving the object later does not
        // bend the path until the next Play.
        const Vector3 p = object ? object->transform().position() : point.m_Position;
        m_XCurve.AddKey({point.m_Time, p.x, 0, 0});
        m_YCurve.AddKey({point.m_Time, p.y, 0, 0});
        m_ZCurve.AddKey({point.m_Time, p.z, 0, 0});
        // The largest time counts, not the last one: points at 0, 3 and 2 seconds give a length of
        // 3.
        m_MaxTime = std::max(m_MaxTime, point.m_Time);
    }
    if (m_PathObjects.empty()) {
        platform::LogWarningOnce("CMoveToOverPath: empty path", "CMoveToOverPath: no points to move over; not played",
                                 this);
        return;
    }
    m_AnimStarted = true;
}

void CMoveToOverPath::FixedUpdate() {
    if (!m_AnimStarted) return;
    m_TimerThroughAnim += platform::Time::deltaTime() * m_Speed;
    if (m_TimerThroughAnim >= m_MaxTime) {
        if (m_Loop) {
            // A loop restarts exactly at 0, without the overshoot and without running the finished
            // list.
            m_TimerThroughAnim = 0;
        } else {
            m_TimerThroughAnim = m_MaxTime;
            // Cleared ahead of the messages, so a Play made by one of them keeps its new run.
            m_AnimStarted = false;
            Util::ProcessMessages(m_OnFinishedAnimMessages, nullptr);
        }
    }
    const float t = m_TimerThroughAnim;
    // Worked out before the moved object is looked up, so CalculatedPoint follows the path even
    // when there is no object to move.
    m_CalculatedPoint = Vector3(m_XCurve.Evaluate(t), m_YCurve.Evaluate(t), m_ZCurve.Evaluate(t));
    if (platform::GameObject* moved = m_ObjectToMove.get()) moved->transform().setPosition(m_CalculatedPoint);
}

// Leaves the built curves alone, so a run in progress carries on; the emptied list counts from the
// next Play.
void CMoveToOverPath::Clear() {
    m_PathObjects.clear();
}

void CMoveToOverPath::AddPoint(const Vector3& position) {
    CKeyData point;
    point.m_Position = position;
    m_PathObjects.push_back(point);
}

// Replaces the list where AddPoint extends it. Either change reaches the curves at the next Play.
void CMoveToOverPath::AddPoints(const std::vector<CKeyData>& points) {
    m_PathObjects = points;
}

} // namespace marlint::UI::Modifiers

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterMoverTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Modifiers;
    using T = CMoveToTargetAnimation;
    // Run-time fields are registered beside the designer fields. SetActualPositions is not among
    // the registered methods.
    reg.type<T>("marlint.UI.Modifiers.CMoveToTargetAnimation")
        .field("m_ObjectToMove", &T::m_ObjectToMove)
        .field("m_StartPosition", &T::m_StartPosition)
        .field("m_TargetPosition", &T::m_TargetPosition)
        .field("m_DistanceToTarget", &T::m_DistanceToTarget)
        .field("m_XMultiplier", &T::m_XMultiplier)
        .field("m_YMultiplier", &T::m_YMultiplier)
        .field("m_LoopType", &T::m_LoopType)
        .field("m_UseMultiplier", &T::m_UseMultiplier)
        .field("m_RunOnCreate", &T::m_RunOnCreate)
        .field("m_RunOnEnable", &T::m_RunOnEnable)
        .field("m_AllowMessages", &T::m_AllowMessages)
        .field("m_LocalPosition", &T::m_LocalPosition)
        .field("m_SetPositionOnEnable", &T::m_SetPositionOnEnable)
        .field("m_Speed", &T::m_Speed)
        .field("m_Scale", &T::m_Scale)
        .field("m_TimeBeforeStart", &T::m_TimeBeforeStart)
        .field("m_ZOffset", &T::m_ZOffset)
        .field("m_ZOffsetAfterFinished", &T::m_ZOffsetAfterFinished)
        .field("m_SourceOffset", &T::m_SourceOffset)
        .field("m_TargetOffset", &T::m_TargetOffset)
        .field("m_OnAnimStarted", &T::m_OnAnimStarted)
        .field("m_OnFinishedAnim", &T::m_OnFinishedAnim)
        .field("m_AnimStarted", &T::m_AnimStarted)
        .field("m_PlayBackwards", &T::m_PlayBackwards)
        .field("m_MaxTime", &T::m_MaxTime)
        .field("m_TimerThroughAnim", &T::m_TimerThroughAnim)
        .field("m_ActualDistance", &T::m_ActualDistance)
        .field("m_InternalTimeCountdown", &T::m_InternalTimeCountdown)
        .field("m_DeltaTime", &T::m_DeltaTime)
        .field("m_OriginalPostition", &T::m_OriginalPostition)
        .field("m_Direction", &T::m_Direction)
        .field("m_Finished", &T::m_Finished)
        .field("m_AnimStartedMessagesPlayed", &T::m_AnimStartedMessagesPlayed)
        .method<&T::Play>("Play")
        .method<&T::Reset>("Reset")
        .method<&T::Clear>("Clear")
        .method<&T::ResetPosition>("ResetPosition");

    reg.type<CMoveToPosition>("marlint.UI.Modifiers.CMoveToPosition")
        .field("m_ObjectToMove", &CMoveToPosition::m_ObjectToMove)
        .field("m_AnimCurve", &CMoveToPosition::m_AnimCurve)
        .field("m_StartPosition", &CMoveToPosition::m_StartPosition)
        .field("m_TargetPosition", &CMoveToPosition::m_TargetPosition)
        .field("m_RunOnEnable", &CMoveToPosition::m_RunOnEnable)
        .field("m_Speed", &CMoveToPosition::m_Speed)
        .field("m_OnAnimStarted", &CMoveToPosition::m_OnAnimStarted)
        .field("m_OnFinishedAnim", &CMoveToPosition::m_OnFinishedAnim)
        .field("m_AnimStarted", &CMoveToPosition::m_AnimStarted)
        .field("m_MaxTime", &CMoveToPosition::m_MaxTime)
        .field("m_TimeThroughCurve", &CMoveToPosition::m_TimeThroughCurve)
        .field("m_CurveValue", &CMoveToPosition::m_CurveValue)
        .field("m_VectorDistance", &CMoveToPosition::m_VectorDistance)
        .field("m_TempPosition", &CMoveToPosition::m_TempPosition)
        .method<&CMoveToPosition::Play>("Play")
        .method<&CMoveToPosition::AreWeAnimating>("AreWeAnimating");

    // The element type of m_PathObjects, registered ahead of the component that holds the list.
    reg.record<CMoveToOverPath::CKeyData>("marlint.UI.Modifiers.CMoveToOverPath.CKeyData")
        .field("m_Time", &CMoveToOverPath::CKeyData::m_Time)
        .field("m_Object", &CMoveToOverPath::CKeyData::m_Object)
        .field("m_Position", &CMoveToOverPath::CKeyData::m_Position);
    reg.type<CMoveToOverPath>("marlint.UI.Modifiers.CMoveToOverPath")
        .field("m_ObjectToMove", &CMoveToOverPath::m_ObjectToMove)
        .field("m_Loop", &CMoveToOverPath::m_Loop)
        .field("m_RunOnCreate", &CMoveToOverPath::m_RunOnCreate)
        .field("m_RunOnEnable", &CMoveToOverPath::m_RunOnEnable)
        .field("m_Speed", &CMoveToOverPath::m_Speed)
        .field("m_PathObjects", &CMoveToOverPath::m_PathObjects)
        .field("m_OnFinishedAnimMessages", &CMoveToOverPath::m_OnFinishedAnimMessages)
        .field("m_AnimStarted", &CMoveToOverPath::m_AnimStarted)
        .field("m_MaxTime", &CMoveToOverPath::m_MaxTime)
        .field("m_TimerThroughAnim", &CMoveToOverPath::m_TimerThroughAnim)
        .field("m_XCurve", &CMoveToOverPath::m_XCurve)
        .field("m_YCurve", &CMoveToOverPath::m_YCurve)
        .field("m_ZCurve", &CMoveToOverPath::m_ZCurve)
        .field("m_CalculatedPoint", &CMoveToOverPath::m_CalculatedPoint)
        .method<&CMoveToOverPath::Play>("Play")
        .method<&CMoveToOverPath::Clear>("Clear")
        .method<&CMoveToOverPath::AddPoint>("AddPoint");
}
