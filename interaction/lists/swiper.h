#pragma once
// CSwiper: scrolls a scene object by dragging. It follows the finger while a touch drags inside its swipe area,
// keeps the scrolled offset within limits (hard clamps or a soft spring-back), lets the content glide on after a
// flick with decaying inertia, or snaps it to the nearest multiple of a step along x.
//
// A drag starts when the application shell (or a click list) sends "ProcessGenericClicks" on a fresh press; the
// per-frame handler then reads the touch controller until the finger lifts. Gliding, snapping and springing back
// run on the fixed step.
//
// CSwiperMaxScrollArea sets a swiper's vertical limit from an item count or a scroll height and two marker objects.
//
// Units: offsets, limits and touch points are world units (the touch controller's converted points times the
// shell's camera scale); times are seconds; angles degrees.

#include "foundation/messages/message_data.h"
#include "foundation/util/enums.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string>
#include <vector>

class Game;
namespace marlint::UI {
class CSprite;
}

namespace marlint::UI::Widgets {

/// The drag plane of a swiper.
enum class _Direction { XZ = 0, XY = 1, YZ = 2 };
BOOST_DESCRIBE_ENUM(_Direction, XZ, XY, YZ)

/// What a swiper does with its offset: move the object or turn it.
enum class _Type { Position = 0, Rotation = 1 };
BOOST_DESCRIBE_ENUM(_Type, Position, Rotation)

class CSwiperMaxScrollArea;

class CSwiper : public platform::Behaviour {
public:
    /// `AnimatingToPosition` and `SpringBack` are never entered; `UpdateCheck` only by outside code.
    enum class _DragState {
        None = 0,
        UpdateCheck = 1,
        Started = 2,
        Dragging = 3,
        Released = 4,
        CalcInertia = 5,
        AnimatingToPosition = 6,
        SpringBack = 7,
        PreInit = 8,
        SnapTo = 9,
    };
    BOOST_DESCRIBE_NESTED_ENUM(_DragState, None, UpdateCheck, Started, Dragging, Released, CalcInertia,
                               AnimatingToPosition, SpringBack, PreInit, SnapTo)

    /// Facts about the current drag.
    class CDragInfo {
    public:
        /// Seconds the drag has lasted.
        float m_Time = 0;
        /// Degrees, 0 to 360: a finger moving up gives 360, right 90, down 180, left 270.
        float m_Angle = 0;
        /// Length of m_Distance at release, world units.
        float m_Length = 0;
        /// Current minus start touch point (x, y), 0 on locked axes.
        platform::Vector2 m_Distance{0, 0};
        /// Up, Down, Left or Right; None before the first drag.
        enums::_ORIGIN m_SwipeDirection = enums::_ORIGIN::None;
    };

    /// Snapping settings and state.
    class CSnap {
    public:
        /// Snap step along x, world units; 0 means no snapping.
        float m_Value = 0;
        /// A snap takes 1 / m_Speed seconds.
        float m_Speed = 1;
        /// Fraction of the way over the snap's time 0..1.
        platform::AnimationCurve m_SnapCurve;
        /// Run-time: the snap's time, 0..1.
        float m_InternalTime = 0;
        /// Run-time: from the offset at release to the snap target.
        platform::Vector3 m_Distance{0, 0, 0};
        /// Run-time: the offset at release.
        platform::Vector3 m_OriginalPosition{0, 0, 0};
    };

    /// Steps of the nearest-step search of a snap.
    static constexpr int kSnapSteps = 50;
    /// Seconds touches are ignored after an enable, and after the enabling commands.
    static constexpr float kEnableIgnoreTime = 0.05f;
    static constexpr float kCommandIgnoreTime = 0.1f;

    CSwiper();
    ~CSwiper() override;

    /// The swiper started last (every swiper sets it when it starts; never cleared).
    static inline platform::WorldStatic<platform::Ref<CSwiper>> Instance;

    // --- designer fields, in declaration order ----------------------------------------------------------------------
    /// The object moved (local position) or turned.
    platform::Ref<platform::GameObject> m_ObjectToUpdate;
    /// Its renderer's bounds are the area in which a drag may start and continue.
    platform::Ref<marlint::UI::CSprite> m_SwipeArea;
    /// A link for the designer; nothing here reads it.
    platform::Ref<CSwiperMaxScrollArea> m_MaxScrollAreaComp;
    /// Source of the screen size for the anchor offset.
    platform::Ref<Game> m_GameComp;
    /// TopLeft adds the top-left screen corner to the placement.
    enums::_ORIGIN m_Anchor = enums::_ORIGIN::WorldSpace;
    /// Added to the placement (with m_GameComp set).
    platform::Vector3 m_Offset{0, 0, 0};
    /// Scale of the anchor offset, and of the touch points with m_UseScaleMultiplierOnTouch.
    float m_ScaleMultiplier = 1;
    bool m_UseScaleMultiplierOnTouch = false;
    /// Position moves the object; Rotation turns it (drag plane XY only).
    _Type m_Type = _Type::Position;
    /// Run-time: the touch point of this frame.
    platform::Vector3 m_CurrentPosition{0, 0, 0};
    /// Run-time: unit direction of the last movement; decays while gliding.
    platform::Vector3 m_Direction{0, 0, 0};
    /// A drag no longer than this (world units) counts as a tap at release.
    float m_MinDistanceOnReleaseMessages = 0;
    /// Scroll limits of the offset.
    platform::Vector3 m_MinPosition{0, 0, 0};
    platform::Vector3 m_MaxPosition{0, 0, 0};
    /// Master switch.
    bool m_SwipingEnabled = true;
    /// Keep following the finger outside the swipe area.
    bool m_AllowSwipeOutSideArea = false;
    /// Return to offset zero when enabled.
    bool m_ResetOnEnable = false;
    /// Soft limits (spring back) instead of hard clamps.
    bool m_AllowSpringBack = true;
    /// Glide on after release.
    bool m_AllowInertia = true;
    /// Bits of the axes that never move (X 8, Y 16, Z 32).
    enums::_LockAxis m_LockedAxis = static_cast<enums::_LockAxis>(0);
    /// Bits of the axes on which the content moves against the finger (X, Y).
    enums::_LockAxis m_InvertedAxis = static_cast<enums::_LockAxis>(0);
    /// Factor applied to the glide direction each fixed step.
    float m_InertiaDamping = 0.9f;
    /// Spring-back rate, per second.
    float m_SpringBackSpeed = 12;
    /// Factor from finger movement to offset movement.
    float m_Speed = 1;
    /// Strength of the glide.
    float m_DirectionMultiplier = 50;
    /// Added to the maximum (x, y) and taken from the minimum (z, w) by the limit setters, world units.
    platform::Vector4 m_TrimScrollExtents{0, 0, 0, 0};
    CSnap m_Snap;
    /// Sprites under which a touch never drags.
    std::vector<platform::Ref<marlint::UI::CSprite>> m_UIBlockers;
    _DragState m_DragState = _DragState::None;
    _Direction m_DragDirection = _Direction::XY;
    CDragInfo m_DragInfo;
    /// Run when a drag starts inside the swipe area.
    std::vector<ComponentMessenger::MessageData> m_OnStartDragMessages;
    /// Run at release after a tap, or after any drag when gliding is off.
    std::vector<ComponentMessenger::MessageData> m_OnReleasedMessages;
    /// Run when a snap ends.
    std::vector<ComponentMessenger::MessageData> m_OnSnapToFinishMessages;
    /// Run on every position update.
    std::vector<ComponentMessenger::MessageData> m_OnSwipeMessages;

    // --- run-time ---------------------------------------------------------------------------------------------------
    /// The touch point of the previous frame.
    platform::Vector3 m_PreviousPosition{0, 0, 0};
    /// The offset when the drag started.
    platform::Vector3 m_OffsetStartPosition{0, 0, 0};
    /// The scroll offset.
    platform::Vector3 m_OffsetPosition{0, 0, 0};
    /// The touch point where the drag started.
    platform::Vector3 m_StartPosition{0, 0, 0};
    /// The swipe area's renderer bounds with the centre's z at 0, taken when a drag starts.
    platform::Bounds m_CalculatedSwipeArea;
    /// Distance between the start and the current touch point; while gliding, the glide direction's length.
    float m_TotalMovedDistance = 0;
    /// Seconds during which the per-frame handler ignores touches.
    float m_DisableSwiperTimer = 0;

    // --- properties -------------------------------------------------------------------------------------------------
    const CDragInfo& DragInfo() const noexcept { return m_DragInfo; }
    platform::Vector3 OffsetPosition() const noexcept { return m_OffsetPosition; }
    platform::Vector3 StartPosition() const noexcept { return m_StartPosition; }
    void setStartPosition(const platform::Vector3& position) noexcept { m_StartPosition = position; }
    float TotalMovedDistance() const noexcept { return m_TotalMovedDistance; }

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// Zeroes the touch points and direction, ignores touches for 0.05 s and drops the controller's current touch;
    /// with m_ResetOnEnable also returns to offset zero and ends a drag, glide or snap cut short by the disable.
    void OnEnable() override;
    /// Becomes CSwiper::Instance; offset zero, state PreInit.
    void Start() override;
    /// Blockers, then the drag: its start, following the finger and the release.
    void Update() override;
    /// The ignore timer, spring-back, the glide and the snap.
    void FixedUpdate() override;
    void OnDisable() override;

    // --- operations and message targets -----------------------------------------------------------------------------
    /// m_MaxPosition = limits plus the trim's x and y.
    void SetMaxLimits(const platform::Vector3& limits);
    /// m_MaxPosition = the three numbers of the text, without trim.
    void SetMaxLimits(const std::string& limits);
    /// m_MinPosition = limits minus the trim's z and w.
    void SetMinLimits(const platform::Vector3& limits);
    /// The jump: the offset becomes `position` at once, then a drag cycle starts from the current touch point.
    void SetOffsetPosition(const platform::Vector3& position);
    /// The jump to the three numbers of the text.
    void SetOffsetPosition(const std::string& position);
    /// The jump (the offset is set, not added), then swiping on with touches ignored for 0.1 s.
    void AddToPosition(const platform::Vector3& position);
    void AddToPosition(const std::string& position);
    /// "0" swiping off; "1" on, touches ignored for 0.1 s; "2" as "1", then the positions are updated, clamped and
    /// applied. Other texts do nothing.
    void EnableSwiping(const std::string& text);
    /// Updates the positions, clamps and moves (the text is not read).
    void ForceUpdate(const std::string& text);
    /// The current touch point zero and state None.
    void Reset();
    bool isDragging() const noexcept { return m_DragState == _DragState::Dragging; }
    /// Click receiver: a fresh press starts a drag. The flag is not read.
    void ProcessGenericClicks(bool doubleClicked);

    /// Limits the offset's x and y (unless springing back) and applies it to the object by the drag plane and type.
    void ClampPositionAndMove();
    /// The offset from the touch points, the drag facts, then m_OnSwipeMessages.
    void UpdatePositions();

private:
    bool Locked(enums::_LockAxis axis) const noexcept;
    bool Inverted(enums::_LockAxis axis) const noexcept;
    /// Zero without m_GameComp; else m_Offset, plus the top-left screen corner for the TopLeft anchor.
    platform::Vector3 AnchorOffset() const;
    /// Local position of m_ObjectToUpdate = offset + anchor offset.
    void Move();
    /// Converted touch 0 times the shell's camera scale (and m_ScaleMultiplier with m_UseScaleMultiplierOnTouch).
    platform::Vector3 TouchPoint() const;
    /// Whether the swipe area taken at the drag's start holds the point (x, y).
    bool AreaContains(const platform::Vector3& point) const;
    /// Whether the touch lies on one of m_UIBlockers.
    bool TouchOnBlocker() const;

    void BeginDrag();
    void FollowTouch();
    void Release();
    /// The snap target's x: of the first kSnapSteps steps, the one nearest to the offset's x, clamped to the range
    /// from m_MinPosition.x to 0.
    float SnapTargetX() const;
    void SpringBack(float deltaTime);
    void Glide();
    void StepSnap(float deltaTime);
    /// Start, current point, direction and drag distance zero; state None.
    void EndDrag();
    void RunMessages(std::vector<ComponentMessenger::MessageData>& messages);
};

/// Sets a swiper's vertical limit from a scroll height and the gap between two markers.
class CSwiperMaxScrollArea : public platform::Behaviour {
public:
    /// Checks made after each enable.
    static constexpr int kChecksOnEnable = 20;
    /// Checks added by SetItemCount.
    static constexpr int kChecksOnItemCount = 5;

    platform::Ref<CSwiper> m_SwiperComp;
    /// Count the checks down and switch off after the last one; otherwise check on every fixed step.
    bool m_DisableWhenProcessed = true;
    /// Height of one item, world units.
    float m_ItemHeightOffset = 0;
    /// The visible window's top and bottom.
    platform::Ref<platform::GameObject> m_TopPoint;
    platform::Ref<platform::GameObject> m_BottomPoint;
    /// Run-time: checks left.
    std::int32_t m_CheckCounter = 0;
    /// Run-time: the markers' vertical distance at the last check, world units.
    float m_Distance = 0;
    /// Run-time: the height of everything that scrolls, world units.
    float m_MaximumScrollArea = 0;

    void OnEnable() override;
    void FixedUpdate() override;

    /// Scroll area = m_ItemHeightOffset x count; five more checks.
    void SetItemCount(int count);
    /// Scroll area = height.
    void SetMaxScrollHeight(float height);
};

} // namespace marlint::UI::Widgets

/// "marlint.UI.Widgets.CSwiper" with its records, and "marlint.UI.Widgets.CSwiperMaxScrollArea".
void RegisterSwiperTypes(platform::TypeRegistry& registry);
