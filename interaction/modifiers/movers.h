#pragma once
// Components that move a scene object from one place to another over time, timed in the fixed step:
//
// - CMoveToTargetAnimation: along the straight line from a start object to a target object by a distance curve, with
//   a start delay, optional per-axis multiplier curves, loop types None, Loop and PingPong, and fixed depths while
//   moving and once finished.
// - CMoveToPosition: from a start vector to a target vector by a 0-to-1 progress curve.
// - CMoveToOverPath: through a list of timed points (objects, or stored positions) along three coordinate curves.
//
// A curve's length is its largest key time. Times are seconds of game time; positions world units (local or world
// space as each component says).

#include "foundation/messages/message_data.h"
#include "foundation/util/enums.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace marlint::UI::Modifiers {

class CMoveToTargetAnimation : public platform::Behaviour {
public:
    /// A depth of m_ZOffsetAfterFinished at or below this keeps the moving depth once finished.
    static constexpr float kNoDepthAfterFinished = -999;

    // --- designer fields -------------------------------------------------------------------------------------------
    platform::Ref<platform::GameObject> m_ObjectToMove;
    /// The line's ends.
    platform::Ref<platform::GameObject> m_StartPosition;
    platform::Ref<platform::GameObject> m_TargetPosition;
    /// Fraction of the start-to-target distance over time.
    platform::AnimationCurve m_DistanceToTarget;
    /// Per-axis factors over time, applied with m_UseMultiplier.
    platform::AnimationCurve m_XMultiplier;
    platform::AnimationCurve m_YMultiplier;
    enums::_LoopType m_LoopType = enums::_LoopType::None;
    bool m_UseMultiplier = false;
    /// Play("") from the start handler / the enable handler.
    bool m_RunOnCreate = false;
    bool m_RunOnEnable = false;
    /// The finished list may run.
    bool m_AllowMessages = true;
    /// Read and write local positions instead of world positions.
    bool m_LocalPosition = false;
    /// Re-take the base position when enabled.
    bool m_SetPositionOnEnable = false;
    float m_Speed = 1;
    float m_Scale = 1;
    /// Start delay, seconds.
    float m_TimeBeforeStart = 0;
    /// The object's z while not finished.
    float m_ZOffset = 0;
    /// The object's z once finished; kNoDepthAfterFinished or less keeps m_ZOffset.
    float m_ZOffsetAfterFinished = kNoDepthAfterFinished;
    /// Added to the start and the target positions.
    platform::Vector3 m_SourceOffset{0, 0, 0};
    platform::Vector3 m_TargetOffset{0, 0, 0};
    std::vector<ComponentMessenger::MessageData> m_OnAnimStarted;
    std::vector<ComponentMessenger::MessageData> m_OnFinishedAnim;

    // --- run-time fields -------------------------------------------------------------------------------------------
    /// Running; direction.
    bool m_AnimStarted = false;
    bool m_PlayBackwards = false;
    /// The curve's length (taken once) and the curve time, seconds.
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    /// Start-to-target distance.
    float m_ActualDistance = 0;
    /// Delay left; the last step's delta time, seconds.
    float m_InternalTimeCountdown = 0;
    float m_DeltaTime = 0;
    /// The base position.
    platform::Vector3 m_OriginalPostition{0, 0, 0};
    /// Unit vector from start to target.
    platform::Vector3 m_Direction{0, 0, 0};
    bool m_Finished = true;
    /// The started list ran for this play.
    bool m_AnimStartedMessagesPlayed = false;

    bool IsFinished() const noexcept { return m_Finished; }

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Takes the base position and, with m_RunOnCreate, plays.
    void Start() override;
    /// Stops, rewinds and, as set, re-takes the base position and plays.
    void OnEnable() override;
    void FixedUpdate() override;

    // --- commands --------------------------------------------------------------------------------------------------
    /// Starts a run ("back", any case, runs backwards from the curve's end) and places the object at once. Without a
    /// start or a target object the mover only stops.
    void Play(const std::string& arguments);
    /// Finished, at the curve's start (its end for "back", exact text), then placed.
    void Reset(const std::string& arguments);
    /// Rewinds, forgets the start and target objects and finishes.
    void Clear();
    /// The base position from the moved object, then from the start object when set.
    void ResetPosition();
    /// Starts a run along the line from `start` to `end` with the base position `base`.
    void SetActualPositions(const platform::Vector3& base, const platform::Vector3& start,
                            const platform::Vector3& end);

private:
    platform::Vector3 PositionOf(platform::GameObject& object) const;
    void Place();
    void TakeLength();
    void Finish();
};

class CMoveToPosition : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> m_ObjectToMove;
    /// Progress from 0 (start) to 1 (target) over time.
    platform::AnimationCurve m_AnimCurve;
    /// Local positions.
    platform::Vector3 m_StartPosition{0, 0, 0};
    platform::Vector3 m_TargetPosition{0, 0, 0};
    bool m_RunOnEnable = false;
    float m_Speed = 1;
    std::vector<ComponentMessenger::MessageData> m_OnAnimStarted;
    std::vector<ComponentMessenger::MessageData> m_OnFinishedAnim;

    // --- run-time fields -------------------------------------------------------------------------------------------
    bool m_AnimStarted = false;
    float m_MaxTime = 0;
    float m_TimeThroughCurve = 0;
    float m_CurveValue = 0;
    /// Target − start.
    platform::Vector3 m_VectorDistance{0, 0, 0};
    platform::Vector3 m_TempPosition{0, 0, 0};

    void OnEnable() override;
    void FixedUpdate() override;

    /// Puts the object at the start and runs from the curve's beginning.
    void Play();
    void SetPosition(const platform::Vector3& start, const platform::Vector3& target);
    bool AreWeAnimating() const;
};

class CMoveToOverPath : public platform::Behaviour {
public:
    /// One timed point of the path.
    class CKeyData {
    public:
        /// Seconds from the path's start.
        float m_Time = 0;
        /// Its world position is the point; when unset, m_Position is.
        platform::Ref<platform::GameObject> m_Object;
        platform::Vector3 m_Position{0, 0, 0};
    };

    platform::Ref<platform::GameObject> m_ObjectToMove;
    bool m_Loop = false;
    bool m_RunOnCreate = false;
    bool m_RunOnEnable = false;
    float m_Speed = 1;
    std::vector<CKeyData> m_PathObjects;
    std::vector<ComponentMessenger::MessageData> m_OnFinishedAnimMessages;

    // --- run-time fields -------------------------------------------------------------------------------------------
    bool m_AnimStarted = false;
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    platform::AnimationCurve m_XCurve;
    platform::AnimationCurve m_YCurve;
    platform::AnimationCurve m_ZCurve;
    /// The path's point at the current time, world units.
    platform::Vector3 m_CalculatedPoint{0, 0, 0};

    const platform::Vector3& CalculatedPoint() const noexcept { return m_CalculatedPoint; }

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

    /// Builds the three curves afresh from the point list and runs it (the text is not read). An empty list logs
    /// once and does not run.
    void Play(const std::string& unused);
    /// Empties the point list.
    void Clear();
    /// Appends a point at `position`, with no object and time 0.
    void AddPoint(const platform::Vector3& position);
    /// The point list becomes a copy of `points`.
    void AddPoints(const std::vector<CKeyData>& points);
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CMoveToTargetAnimation", "marlint.UI.Modifiers.CMoveToPosition" and
/// "marlint.UI.Modifiers.CMoveToOverPath" with its point record.
void RegisterMoverTypes(platform::TypeRegistry& registry);
