#pragma once
// Curve-driven animators of a scene object's position, rotation and scale, timed in the fixed step.
//
// They share one pattern: a command (Play and kin, or the enable handler) arms a start; the fixed step counts the
// start delay down, then sets the curve time to its start value and advances it by delta time x speed each step,
// forwards or backwards; at the curve's end the animator wraps (looping) or stops and runs its finished list; each
// running step applies curve value x scale to the object. A curve's length is its largest key time, taken when a
// start is armed or made; the length kept only grows over the animator's life.
//
// Times are seconds of game time, angles degrees, positions world units (local or world space by the switches).

#include "foundation/messages/message_data.h"
#include "foundation/util/enums.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/reflection.h"
#include "presentation/graphics/node_bases.h"

#include <string>
#include <vector>

namespace platform {
class Rigidbody;
}
namespace marlint::UI {
class CSprite;
}

namespace marlint::UI::Modifiers {

/// Moves an object from a base position along a horizontal and a vertical offset curve.
class CTransformAnimate : public Sorvane::Components::CTransformNode {
public:
    /// The animator's switches.
    struct CFlags {
        /// Wrap at the curves' ends instead of stopping.
        bool m_Loop = false;
        /// A start is armed: set by a designer, it starts the animation after the start delay once the object runs.
        bool m_RunOnCreate = false;
        /// Play("") each time the component is enabled.
        bool m_RunOnEnable = false;
        bool m_PlayBackwards = false;
        /// The finished list runs only while set.
        bool m_EnableMessages = true;
        /// Move the local position (else the world position).
        bool m_UseLocalPosition = true;
        /// Each Play after the first start re-takes the base position from the object.
        bool m_AutoSetPosition = false;
        /// Scale the offset by the screen's pixel size over its designed size.
        bool m_PositionScaling = false;
        /// On the first Play, multiply m_Scale by the pixel height over the designed height.
        bool m_ScaleScaling = false;
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The moved object; the start handler sets it to the animator's own object when unset.
    platform::Ref<platform::GameObject> m_Object;
    /// Vertical offset over time (world units over seconds).
    platform::AnimationCurve m_VerticalAnimate;
    /// Horizontal offset over time.
    platform::AnimationCurve m_HorizontalAnimate;
    CFlags m_Flags;
    /// Multiplies delta time.
    float m_Speed = 1;
    /// Multiplies both curve values.
    float m_Scale = 1;
    /// Curve time at which a forward run starts, seconds.
    float m_TimeOffset = 0;
    /// Start delay, seconds.
    float m_TimeTillStart = 0;
    /// Put the horizontal value on z instead of x.
    bool m_SwapXForZ = false;
    /// Re-arm and run one step when disabled.
    bool m_ResetOnDisable = false;
    /// The curve lengths, seconds.
    float m_MaxHorizontalTime = 0;
    float m_MaxVerticalTime = 0;
    /// The two curve times, seconds.
    float m_TimerThroughHorizontalAnim = 0;
    float m_TimerThroughVerticalAnim = 0;
    /// The current offset.
    platform::Vector3 m_Transform{0, 0, 0};
    /// The base position, taken from the object at the first start.
    platform::Vector3 m_OriginalTransform{0, 0, 0};
    /// Running.
    bool m_AnimStarted = false;
    /// Start-delay countdown, seconds; keeps counting down below 0 while idle.
    float m_InternalTimer = 0;
    bool m_Finished = true;
    /// Rules that must all pass for Play to act.
    std::vector<ComponentMessenger::MessageData> m_Rules;
    std::vector<ComponentMessenger::MessageData> m_OnFinishedAnim;
    /// The base position has been taken once.
    bool m_Initialised = false;

    const platform::Vector3& OriginalPosition() const noexcept { return m_OriginalTransform; }
    void setOriginalPosition(const platform::Vector3& position) { m_OriginalTransform = position; }
    bool IsFinished() const noexcept { return m_Finished; }

    // --- engine moments --------------------------------------------------------------------------------------------
    void Start() override;
    /// Play("") with m_RunOnEnable; then the enable list.
    void OnEnable() override;
    /// With m_ResetOnDisable: not finished, a start armed, and one step run at once; then the disable list.
    void OnDisable() override;
    void FixedUpdate() override;

    // --- commands --------------------------------------------------------------------------------------------------
    /// Arms a run when every rule passes. Options, lower-cased and '|'-separated: "back" runs backwards from both
    /// curve ends, "disablemessages" skips the finished list for this run.
    void Play(const std::string& arguments);
    void ResetAndPlay();
    /// Not finished and a start armed; the delay is not restarted.
    void Reset(const std::string& arguments);
    /// Back to the curves' start pose at once, finished, no start armed.
    void Stop(const std::string& arguments);
    /// Back to the curves' start pose at once; the finished flag and the delay stay.
    void ResetToStart();
    /// The base position becomes the object's current position.
    void UpdateOriginalPosition();
    void SetOriginalPosition(platform::Vector3 position);
    /// m_Scale = the text as a number.
    void SetScale(const std::string& scale);

private:
    void Step(float deltaTime);
    void TakeLengths();
    platform::Vector3 ObjectPosition() const;
    /// The offset of both curves at time 0, placed at once.
    void PlaceAtStartPose();
    void Place();
    /// Scales the offset's horizontal part (`horizontal`) and its y by the screen's pixel over designed size.
    void ApplyPositionScaling(float& horizontal, float& vertical) const;
};

/// Turns an object about chosen axes along one angle curve (degrees over seconds).
class CRotateTransformAnimate : public Sorvane::Components::CRotationNode {
public:
    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The turned object; when unset, the animator's own object.
    platform::Ref<platform::GameObject> m_Object;
    /// When given, the rotation is handed to this body as a physics move (applied at the next fixed step).
    platform::Ref<platform::Rigidbody> m_RigidBody;
    /// Angle over time, degrees.
    platform::AnimationCurve m_Animate;
    bool m_Loop = false;
    /// A start is armed.
    bool m_RunOnCreate = false;
    bool m_RunOnEnable = false;
    /// Kept for scene data; the disable handler does not read it.
    bool m_ResetOnDisable = true;
    /// Set the local rotation (else the world rotation).
    bool m_UseLocalRotation = false;
    /// The axes that turn.
    bool m_X = false;
    bool m_Y = false;
    bool m_Z = true;
    float m_Speed = 1;
    float m_Scale = 1;
    /// Curve time at which a forward run starts, seconds.
    float m_TimeOffset = 0;
    /// Start delay, seconds.
    float m_TimeTillStart = 0;
    /// Degrees added to z.
    float m_OffsetAngle = 0;
    /// Set by the start handler when a rigid body is given.
    bool m_UsePhysics = false;
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    /// The current angles per axis, degrees.
    platform::Vector3 m_InternalScale{0, 0, 0};
    /// The base angles, degrees.
    platform::Vector3 m_OriginalScale{0, 0, 0};
    bool m_AnimStarted = false;
    bool m_Backwards = false;
    float m_InternalTimer = 0;
    bool m_Finished = true;
    std::vector<ComponentMessenger::MessageData> m_OnFinishedAnim;
    /// The own object's world z angle when enabled, degrees.
    float m_StoredAngle = 0;

    bool IsFinished() const noexcept { return m_Finished; }

    // --- engine moments --------------------------------------------------------------------------------------------
    void Start() override;
    /// Play("") with m_RunOnEnable; stores the own object's world z angle; then the enable list.
    void OnEnable() override;
    /// The own object's world rotation becomes (0, 0, m_StoredAngle). No disable list.
    void OnDisable() override;
    void FixedUpdate() override;

    // --- commands --------------------------------------------------------------------------------------------------
    /// Arms a run; the whole lower-cased text "back" runs backwards from the curve's end.
    void Play(const std::string& arguments);
    /// "0" clears m_Loop; "1" sets it and plays; other texts do nothing.
    void Loop(const std::string& arguments);
    /// Not finished and a start armed.
    void Reset(const std::string& arguments);
    /// The curve's start pose at once; armed but finished, so nothing starts until Reset or Play.
    void ResetToStart();
    /// Applies the current angle.
    void UpdateTransform();

private:
    void Step(float deltaTime);
    platform::GameObject& Target() const;
};

/// Scales an object along one curve.
class CScaleTransformAnimate : public Sorvane::Components::CRotationNode {
public:
    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The scaled object; when unset, the animator's own object.
    platform::Ref<platform::GameObject> m_Object;
    platform::AnimationCurve m_Animate;
    bool m_Loop = false;
    /// A start is armed.
    bool m_RunOnCreate = false;
    bool m_RunOnEnable = false;
    /// Play acts even while running.
    bool m_RunIfAnimating = true;
    /// Scale (v, v, 1) instead of the base scale times v.
    bool m_IgnoreOriginalScale = false;
    /// Disable the component when a run ends.
    bool m_DisableAfterFirstUse = false;
    /// Scale z with x and y.
    bool m_ScaleAllAxis = false;
    bool m_DisableMessages = false;
    bool m_Backwards = false;
    float m_Speed = 1;
    float m_Scale = 1;
    /// The start delay, seconds.
    float m_TimeOffset = 0;
    /// The curve start time, seconds.
    float m_StartTimeOffset = 0;
    /// Above -1: set as the uniform local scale when enabled / disabled.
    float m_OnEnableScale = -1;
    float m_OnDisableScale = -1;
    std::vector<ComponentMessenger::MessageData> m_OnFinishedAnim;
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    /// The last computed scale's x and y, and 1.
    platform::Vector3 m_InternalScale{0, 0, 0};
    /// The local scale taken at start.
    platform::Vector3 m_OriginalScale{0, 0, 0};
    bool m_AnimStarted = false;
    float m_InternalTimer = 0;
    bool m_Finished = true;

    bool AnimStarted() const noexcept { return m_AnimStarted; }
    bool IsFinished() const noexcept { return m_Finished; }

    // --- engine moments --------------------------------------------------------------------------------------------
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // --- commands --------------------------------------------------------------------------------------------------
    /// Arms a run (ignored while running unless m_RunIfAnimating). Options, lower-cased and ','-separated:
    /// "animstarted" advances at once without waiting for the delay, "disablemessages" skips the finished list,
    /// "backwards" runs backwards.
    void Play(const std::string& arguments);
    /// Not finished and a start armed.
    void Reset(const std::string& arguments);
    /// The curve time goes to the end; applied by the next running step.
    void SetToEnd();

private:
    void Step(float deltaTime);
    platform::GameObject& Target() const;
};

/// Scales its own object, or a sprite's quad, along one curve (the older, simpler scale animator).
class CScaleAnim : public platform::Behaviour {
public:
    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The sprite whose quad is scaled with m_ModifyVertexBuffer.
    platform::Ref<marlint::UI::CSprite> m_Quad;
    platform::AnimationCurve m_ScaleAnimate;
    bool m_Loop = false;
    bool m_StartOnEnable = false;
    /// A start is armed.
    bool m_StartOnCreate = false;
    /// Scale the sprite's quad instead of the object.
    bool m_ModifyVertexBuffer = false;
    float m_Speed = 1;
    float m_Scale = 1;
    /// Start delay, seconds.
    float m_TimeTillStart = 0;
    /// The finished list.
    std::vector<ComponentMessenger::MessageData> m_FinishedScale;
    float m_MaxScaleTime = 0;
    float m_TimerThroughScaleAnim = 0;
    platform::Vector3 m_TransformScale{1, 1, 1};
    bool m_AnimStarted = false;
    float m_InternalTimer = 0;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// With m_StartOnEnable a start is armed with the start delay.
    void OnEnable() override;
    void FixedUpdate() override;

    // --- commands (their texts are not read) -----------------------------------------------------------------------
    void Play(const std::string& arguments);
    void Reset(const std::string& arguments);
    /// Applies the text as a number times m_Scale at once.
    void SetScale(const std::string& scale);

private:
    void Arm();
    void Apply(float value);
};

/// A curve-timed base with an empty transform hook: on its own, a timer that runs its finished list.
class CBaseTransformAnimComp : public marlint::CBaseComp {
public:
    /// One curve with its own loop flag, for a subclass's transform hook.
    struct CAnimCurveData {
        bool m_Loop = false;
        platform::AnimationCurve m_AnimCurve;
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    platform::Ref<platform::GameObject> m_Object;
    float m_Speed = 1;
    float m_Scale = 1;
    float m_StartOffset = 0;
    /// Only the x curve's keys set the length.
    CAnimCurveData m_AnimCurveX;
    CAnimCurveData m_AnimCurveY;
    CAnimCurveData m_AnimCurveZ;
    std::vector<ComponentMessenger::MessageData> m_OnFinishedAnim;
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    bool m_AnimStarted = false;
    bool m_Finished = false;

    bool isFinished() const noexcept { return m_Finished; }

    /// Play("") when m_CallType is OnEnable.
    void OnEnable() override;
    void FixedUpdate() override;

    /// Runs at once from the start, or with the whole lower-cased text "back" backwards from the end.
    void Play(const std::string& arguments);
    /// Lower-cased "true" sets m_EnableMessages, "false" clears it; other texts do nothing.
    void EnableMessages(const std::string& arguments);

    /// Applies the curves at the current time; nothing here.
    virtual void UpdateTransform();
};

} // namespace marlint::UI::Modifiers

/// The transform animators and their records ("marlint.UI.Modifiers.*").
void RegisterTransformAnimatorTypes(platform::TypeRegistry& registry);
