#include "interaction/lists/swiper.h"

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/util/units.h"
#include "foundation/util/util.h"
#include "platform/render.h"
#include "platform/time.h"
#include "presentation/graphics/sprite.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace marlint::UI::Widgets {

using platform::Vector2;
using platform::Vector3;

namespace {

/// The touch controller, which the swiper reads without a presence test once the scene has started.
CGame_Controller& Controller() {
    CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller) throw platform::MissingReference("CSwiper: no touch controller is registered");
    return *controller;
}

/// The application shell, read the same way.
Game& Shell() {
    Game* shell = Game::Instance();
    if (!shell) throw platform::MissingReference("CSwiper: no application shell is registered");
    return *shell;
}

/// The world point of the current touch: entry 0 of the controller's converted positions.
Vector3 ConvertedTouch() {
    return Controller().m_ConvertedPos.at(0);
}

/// The drawn bounds of the object's renderer; a missing renderer is a missing reference.
platform::Bounds RendererBounds(platform::GameObject& object) {
    platform::Ref<platform::Renderer> renderer(object.GetComponent<platform::Renderer>());
    return renderer->bounds();
}

/// One coordinate of the spring-back: pulled towards the limit it is past by `rate` of the overshoot; a pull too
/// small to see puts it on the limit first.
float SpringBackCoordinate(float value, float min, float max, float rate) {
    float step = 0;
    if (value < min) {
        step = (min - value) * rate;
        if (step < 0.01f) value = min;
    }
    if (value > max) {
        step = (max - value) * rate;
        if (step > -0.01f) value = max;
    }
    return value + step;
}

} // namespace

CSwiper::CSwiper() = default;
CSwiper::~CSwiper() = default;

// --- engine moments -------------------------------------------------------------------------------------------------

void CSwiper::OnEnable() {
    if (m_ResetOnEnable) {
        m_StartPosition = m_PreviousPosition = m_OffsetStartPosition = m_OffsetPosition = Vector3::zero();
        Move();
        m_DragInfo.m_Time = 0;
        m_DragInfo.m_Angle = 0;
        m_DragInfo.m_Length = 0;
        m_DragInfo.m_Distance = Vector2::zero();
        // A snap or glide cut short by the disable would carry the content away from zero again.
        EndDrag();
    }
    m_PreviousPosition = m_CurrentPosition = m_Direction = m_OffsetStartPosition = Vector3::zero();
    m_DisableSwiperTimer = kEnableIgnoreTime;
    // The finger that opened this list must not start dragging it.
    if (CGame_Controller* controller = CGame_Controller::Instance()) controller->ClearAndDisable(0);
}

void CSwiper::Start() {
    Instance = platform::Ref<CSwiper>(this);
    m_OffsetStartPosition = m_OffsetPosition = Vector3::zero();
    m_DragState = _DragState::PreInit;
}

void CSwiper::OnDisable() {
    m_PreviousPosition = m_CurrentPosition = m_Direction = m_OffsetStartPosition = Vector3::zero();
}

void CSwiper::Update() {
    if (TouchOnBlocker()) {
        Reset();
        return;
    }
    if (m_DisableSwiperTimer <= 0 && m_SwipingEnabled) {
        switch (m_DragState) {
        case _DragState::Started:
            BeginDrag();
            break;
        case _DragState::Dragging:
            FollowTouch();
            break;
        case _DragState::Released:
            Release();
            break;
        default:
            break;
        }
    }
    if (Locked(enums::_LockAxis::X)) m_StartPosition.x = m_CurrentPosition.x = m_Direction.x = 0;
    if (Locked(enums::_LockAxis::Y)) m_StartPosition.y = m_CurrentPosition.y = m_Direction.y = 0;
}

void CSwiper::FixedUpdate() {
    if (!m_SwipingEnabled) return;
    const float delta = platform::Time::deltaTime();
    m_DisableSwiperTimer = platform::Mathf::Max(0.0f, m_DisableSwiperTimer - delta);
    if (m_AllowSpringBack && (m_DragState == _DragState::None || m_DragState == _DragState::CalcInertia))
        SpringBack(delta);

    switch (m_DragState) {
    case _DragState::UpdateCheck:
    case _DragState::PreInit:
        m_DragState = _DragState::None;
        break;
    case _DragState::CalcInertia:
        Glide();
        break;
    case _DragState::SnapTo:
        StepSnap(delta);
        break;
    default:
        break;
    }
}

// --- operations and message targets ---------------------------------------------------------------------------------

void CSwiper::SetMaxLimits(const Vector3& limits) {
    m_MaxPosition = Vector3(limits.x + m_TrimScrollExtents.x, limits.y + m_TrimScrollExtents.y, limits.z);
}

void CSwiper::SetMaxLimits(const std::string& limits) {
    m_MaxPosition = Util::Parse3(limits);
}

void CSwiper::SetMinLimits(const Vector3& limits) {
    m_MinPosition = Vector3(limits.x - m_TrimScrollExtents.z, limits.y - m_TrimScrollExtents.w, limits.z);
}

void CSwiper::SetOffsetPosition(const Vector3& position) {
    m_OffsetStartPosition = m_OffsetPosition = m_PreviousPosition = position;
    m_CurrentPosition = Vector3::zero();
    Move();
    // The next frame runs a drag cycle from the current touch point; with no finger down it ends at once through
    // the release (and, with a snap step, snaps to the nearest step).
    m_DragState = _DragState::Started;
    ClampPositionAndMove();
}

void CSwiper::SetOffsetPosition(const std::string& position) {
    SetOffsetPosition(Util::Parse3(position));
}

void CSwiper::AddToPosition(const Vector3& position) {
    SetOffsetPosition(position);
    m_SwipingEnabled = true;
    m_DisableSwiperTimer = kCommandIgnoreTime;
}

void CSwiper::AddToPosition(const std::string& position) {
    AddToPosition(Util::Parse3(position));
}

void CSwiper::EnableSwiping(const std::string& text) {
    if (text == "0") {
        m_SwipingEnabled = false;
    } else if (text == "1" || text == "2") {
        m_SwipingEnabled = true;
        m_DisableSwiperTimer = kCommandIgnoreTime;
        if (text == "2") {
            UpdatePositions();
            ClampPositionAndMove();
        }
    }
}

void CSwiper::ForceUpdate(const std::string& /*text*/) {
    UpdatePositions();
    ClampPositionAndMove();
}

void CSwiper::Reset() {
    m_CurrentPosition = Vector3::zero();
    m_DragState = _DragState::None;
}

void CSwiper::ProcessGenericClicks(bool /*doubleClicked*/) {
    if (!m_SwipingEnabled) return;
    const CGame_Controller* controller = CGame_Controller::Instance();
    const CGame_Controller::CTouch* touch = controller ? controller->Touch() : nullptr;
    if (!touch || touch->m_PrevState != CGame_Controller::_STATE::Pressing) return;
    if (m_DragState == _DragState::None || m_DragState == _DragState::CalcInertia) m_DragState = _DragState::Started;
}

void CSwiper::ClampPositionAndMove() {
    if (!m_AllowSpringBack) {
        m_OffsetPosition.x = platform::Mathf::Clamp(m_OffsetPosition.x, m_MinPosition.x, m_MaxPosition.x);
        m_OffsetPosition.y = platform::Mathf::Clamp(m_OffsetPosition.y, m_MinPosition.y, m_MaxPosition.y);
    }
    if (!m_ObjectToUpdate) return;
    switch (m_DragDirection) {
    case _Direction::XZ:
        m_OffsetPosition.z = m_OffsetPosition.y;
        Move();
        break;
    case _Direction::XY:
        if (m_Type == _Type::Position)
            Move();
        else
            m_ObjectToUpdate->transform().setLocalRotation(
                platform::Quaternion::Euler(0, 0, m_OffsetPosition.magnitude()));
        break;
    case _Direction::YZ:
        break;
    }
}

void CSwiper::UpdatePositions() {
    const bool lockX = Locked(enums::_LockAxis::X);
    const bool lockY = Locked(enums::_LockAxis::Y);

    Vector2 distance(m_CurrentPosition.x - m_StartPosition.x, m_CurrentPosition.y - m_StartPosition.y);
    if (lockX) distance.x = 0;
    if (lockY) distance.y = 0;
    m_DragInfo.m_Distance = distance;
    m_TotalMovedDistance = Vector3::Distance(m_StartPosition, m_CurrentPosition);

    if (m_DragState != _DragState::CalcInertia && m_DragState != _DragState::SnapTo) {
        const float signX = Inverted(enums::_LockAxis::X) ? -1.0f : 1.0f;
        const float signY = Inverted(enums::_LockAxis::Y) ? -1.0f : 1.0f;
        m_OffsetPosition.x = m_OffsetStartPosition.x + (m_CurrentPosition.x - m_StartPosition.x) * m_Speed * signX;
        m_OffsetPosition.y = m_OffsetStartPosition.y + (m_CurrentPosition.y - m_StartPosition.y) * m_Speed * signY;
        m_OffsetPosition.z = m_OffsetStartPosition.z + (m_CurrentPosition.z - m_StartPosition.z) * m_Speed;
        Vector3 moved = m_CurrentPosition - m_PreviousPosition;
        moved.x *= signX;
        moved.y *= signY;
        m_Direction = Vector3::Normalize(moved);
    }

    if (lockX) m_OffsetPosition.x = m_Direction.x = 0;
    if (lockY) m_OffsetPosition.y = m_Direction.y = 0;
    if (Locked(enums::_LockAxis::Z)) m_OffsetPosition.z = m_Direction.z = 0;

    // The angle of the finger's way from the start, measured from up and growing clockwise. A way of no length
    // has no angle; it counts as 180.
    const Vector3 back = Vector3::Normalize(m_StartPosition - m_CurrentPosition);
    float angle = Vector2::Angle(Vector2::up(), Vector2(back.x, back.y)) + 180.0f;
    if (m_StartPosition.x < m_CurrentPosition.x) angle = 360.0f - angle;
    m_DragInfo.m_Angle = angle;

    using O = enums::_ORIGIN;
    if (angle >= 315 || angle <= 45)
        m_DragInfo.m_SwipeDirection = O::Up;
    else if (angle >= 135 && angle <= 225)
        m_DragInfo.m_SwipeDirection = O::Down;
    else if (angle > 225 && angle < 315)
        m_DragInfo.m_SwipeDirection = O::Left;
    else if (angle > 45 && angle < 135)
        m_DragInfo.m_SwipeDirection = O::Right;

    RunMessages(m_OnSwipeMessages);
}

// --- helpers --------------------------------------------------------------------------------------------------------

bool CSwiper::Locked(enums::_LockAxis axis) const noexcept {
    return (static_cast<int>(m_LockedAxis) & static_cast<int>(axis)) != 0;
}

bool CSwiper::Inverted(enums::_LockAxis axis) const noexcept {
    return (static_cast<int>(m_InvertedAxis) & static_cast<int>(axis)) != 0;
}

Vector3 CSwiper::AnchorOffset() const {
    const Game* game = m_GameComp.get();
    if (!game) return Vector3::zero();
    Vector3 offset = m_Offset;
    if (m_Anchor == enums::_ORIGIN::TopLeft) {
        const CUIData& ui = game->m_UIData;
        offset += Vector3(-ui.m_CalcPixelWidth / 2, ui.m_CalcPixelHeight / 2, 0) * m_ScaleMultiplier;
    }
    return offset;
}

void CSwiper::Move() {
    if (platform::GameObject* object = m_ObjectToUpdate.get())
        object->transform().setLocalPosition(m_OffsetPosition + AnchorOffset());
}

Vector3 CSwiper::TouchPoint() const {
    Vector3 point = ConvertedTouch() * Shell().m_GlobalCameraScale;
    if (m_UseScaleMultiplierOnTouch) point = point * m_ScaleMultiplier;
    return point;
}

bool CSwiper::AreaContains(const Vector3& point) const {
    // The area lies flat at z 0, while a touch point carries the camera's depth: only x and y are compared.
    return m_CalculatedSwipeArea.Contains(Vector3(point.x, point.y, 0));
}

bool CSwiper::TouchOnBlocker() const {
    if (m_UIBlockers.empty()) return false;
    const Vector3 touch = ConvertedTouch();
    // Read the list again at each turn: a test may change it.
    for (std::size_t i = 0; i < m_UIBlockers.size(); ++i) {
        marlint::UI::CSprite* blocker = m_UIBlockers[i].get();
        if (!blocker) continue;
        Vector3 point = touch;
        if (const platform::GameObject* offset = blocker->m_ButtonData.m_ClickOffset.get())
            point += offset->transform().position() * kDesignPixelsPerWorldUnit;
        if (Util::IsClickWithinArea(point, &blocker->gameObject())) return true;
    }
    return false;
}

void CSwiper::RunMessages(std::vector<ComponentMessenger::MessageData>& messages) {
    Util::ProcessMessages(messages, static_cast<platform::Component*>(nullptr));
}

// --- the drag -------------------------------------------------------------------------------------------------------

void CSwiper::BeginDrag() {
    m_StartPosition = m_CurrentPosition = ConvertedTouch() * Shell().m_GlobalCameraScale;
    if (!m_UseScaleMultiplierOnTouch) m_OffsetStartPosition = m_OffsetPosition;
    m_DragState = _DragState::Dragging;
    m_Direction = Vector3::zero();
    m_DragInfo.m_Distance = Vector2::zero();
    m_DragInfo.m_Time = 0;
    // Without a swipe area nothing below runs: the area stays empty, and with m_UseScaleMultiplierOnTouch the points
    // stay unscaled and the offset start keeps its old value.
    if (!m_SwipeArea) return;
    platform::Bounds area = RendererBounds(m_SwipeArea->gameObject());
    area.center.z = 0;
    m_CalculatedSwipeArea = area;
    if (AreaContains(m_StartPosition))
        RunMessages(m_OnStartDragMessages);
    else
        m_DragState = _DragState::None;
    if (m_UseScaleMultiplierOnTouch) {
        m_OffsetStartPosition = m_OffsetPosition;
        m_CurrentPosition = m_CurrentPosition * m_ScaleMultiplier;
        m_StartPosition = m_StartPosition * m_ScaleMultiplier;
    }
}

void CSwiper::FollowTouch() {
    if (!Controller().Touch()) {
        m_DragState = _DragState::Released;
    } else if (m_AllowSwipeOutSideArea || AreaContains(ConvertedTouch() * Shell().m_GlobalCameraScale)) {
        m_DragInfo.m_Time += platform::Time::deltaTime();
        m_PreviousPosition = m_CurrentPosition;
        m_CurrentPosition = TouchPoint();
        // A locked axis is kept out of the touch points (the end of every frame clears it from the start, previous
        // and current point); the point read now drops it too, or the finger's place across a locked axis would
        // count as movement and bend the direction, the glide and the angle.
        if (Locked(enums::_LockAxis::X)) m_CurrentPosition.x = 0;
        if (Locked(enums::_LockAxis::Y)) m_CurrentPosition.y = 0;
        UpdatePositions();
    }
    ClampPositionAndMove();
}

void CSwiper::Release() {
    m_DragInfo.m_Length = m_DragInfo.m_Distance.magnitude();
    // A tap, and any release when gliding is off, runs the release list — once, also when both hold.
    const float way = Vector2::Distance(Vector2(m_StartPosition.x, m_StartPosition.y),
                                        Vector2(m_CurrentPosition.x, m_CurrentPosition.y));
    if (way <= m_MinDistanceOnReleaseMessages || !m_AllowInertia) RunMessages(m_OnReleasedMessages);

    _DragState next = _DragState::CalcInertia;
    if (m_Snap.m_Value == 0) {
        m_Snap.m_Distance = Vector3::zero();
    } else {
        const float target = SnapTargetX();
        m_Snap.m_InternalTime = 0;
        m_Snap.m_Distance = Vector3(target - m_OffsetPosition.x, -m_OffsetPosition.y, -m_OffsetPosition.z);
        next = _DragState::SnapTo;
    }
    m_Snap.m_OriginalPosition = m_OffsetPosition;
    m_DragState = next;
}

float CSwiper::SnapTargetX() const {
    const float step = m_Snap.m_Value;
    // The steps lie along x of the offset (the object's place before the anchor offset and its parents), so the
    // nearest one is measured from the offset's x: measured from the object's world position, a list placed under a
    // parent or with an anchor offset would snap to a step beside the one it rests nearest.
    int nearest = 0;
    if (m_ObjectToUpdate) {
        float best = 9999;
        for (int i = 0; i < kSnapSteps; ++i) {
            const float distance = platform::Mathf::Abs(static_cast<float>(i) * step - m_OffsetPosition.x);
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
    }
    // Clamped to the range from the minimum to 0; the minimum wins when the two cross.
    return platform::Mathf::Max(m_MinPosition.x, platform::Mathf::Min(static_cast<float>(nearest) * step, 0.0f));
}

void CSwiper::SpringBack(float deltaTime) {
    const float rate = m_SpringBackSpeed * deltaTime;
    Vector3 offset = m_OffsetPosition;
    if (!Locked(enums::_LockAxis::Y)) offset.y = SpringBackCoordinate(offset.y, m_MinPosition.y, m_MaxPosition.y, rate);
    if (!Locked(enums::_LockAxis::X)) offset.x = SpringBackCoordinate(offset.x, m_MinPosition.x, m_MaxPosition.x, rate);
    m_OffsetPosition = offset;
    if (!std::isnan(offset.x)) Move();
}

void CSwiper::Glide() {
    m_PreviousPosition = m_CurrentPosition;
    if (m_AllowInertia) {
        // A drag of a second or more leaves no glide; a quicker one glides in proportion to its length.
        const float length = m_DragInfo.m_Length;
        const float strength = length == 0 ? 0.0f : platform::Mathf::Max(0.0f, 0.85f * (1 - m_DragInfo.m_Time)) * 0.95f;
        const float k = m_DirectionMultiplier * strength * m_Speed * 0.002f * length;
        m_OffsetPosition += m_Direction * k;
        m_Direction = m_Direction * m_InertiaDamping;
    } else {
        m_TotalMovedDistance = 0;
        m_Direction = Vector3::zero();
    }
    UpdatePositions();
    m_TotalMovedDistance = m_Direction.magnitude();
    ClampPositionAndMove();
    if (m_TotalMovedDistance > -0.01f && m_TotalMovedDistance < 0.01f) EndDrag();
}

void CSwiper::StepSnap(float deltaTime) {
    m_Snap.m_InternalTime += deltaTime * m_Snap.m_Speed;
    const bool finished = m_Snap.m_InternalTime >= 1;
    // The last step lands on the end of the curve, so that the content rests on the step and not a step's worth
    // of the way short of it.
    const float time = finished ? 1.0f : m_Snap.m_InternalTime;
    m_PreviousPosition = m_CurrentPosition;
    m_OffsetPosition = m_Snap.m_OriginalPosition + m_Snap.m_Distance * m_Snap.m_SnapCurve.Evaluate(time);
    UpdatePositions();
    ClampPositionAndMove();
    if (finished) {
        EndDrag();
        RunMessages(m_OnSnapToFinishMessages);
    }
}

void CSwiper::EndDrag() {
    m_StartPosition = m_CurrentPosition = m_Direction = Vector3::zero();
    m_DragInfo.m_Distance = Vector2::zero();
    m_TotalMovedDistance = 0;
    m_DragState = _DragState::None;
}

// --- CSwiperMaxScrollArea -------------------------------------------------------------------------------------------

void CSwiperMaxScrollArea::OnEnable() {
    m_CheckCounter = kChecksOnEnable;
}

void CSwiperMaxScrollArea::FixedUpdate() {
    if (m_CheckCounter <= 0) return;
    // The limit uses the distance of the previous check, so it is right from the second check on.
    const float previous = m_Distance;
    m_Distance = std::fabs(m_TopPoint->transform().position().y - m_BottomPoint->transform().position().y);
    m_SwiperComp->m_MaxPosition =
        Vector3(0, platform::Mathf::Max(0.0f, m_MaximumScrollArea - previous - m_ItemHeightOffset), 0);
    if (!m_DisableWhenProcessed) return;
    if (--m_CheckCounter == 0) setEnabled(false);
}

void CSwiperMaxScrollArea::SetItemCount(int count) {
    m_MaximumScrollArea = m_ItemHeightOffset * static_cast<float>(count);
    m_CheckCounter += kChecksOnItemCount;
}

void CSwiperMaxScrollArea::SetMaxScrollHeight(float height) {
    m_MaximumScrollArea = height;
}

} // namespace marlint::UI::Widgets

// --- registration ----------------------------------------------------------------------------------------------------


void RegisterSwiperTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Widgets;
    using S = CSwiper;
    reg.record<S::CDragInfo>("marlint.UI.Widgets.CSwiper.CDragInfo")
        .field("m_Time", &S::CDragInfo::m_Time)
        .field("m_Angle", &S::CDragInfo::m_Angle)
        .field("m_Length", &S::CDragInfo::m_Length)
        .field("m_Distance", &S::CDragInfo::m_Distance)
        .field("m_SwipeDirection", &S::CDragInfo::m_SwipeDirection);
    reg.record<S::CSnap>("marlint.UI.Widgets.CSwiper.CSnap")
        .field("m_Value", &S::CSnap::m_Value)
        .field("m_Speed", &S::CSnap::m_Speed)
        .field("m_SnapCurve", &S::CSnap::m_SnapCurve)
        .field("m_InternalTime", &S::CSnap::m_InternalTime)
        .field("m_Distance", &S::CSnap::m_Distance)
        .field("m_OriginalPosition", &S::CSnap::m_OriginalPosition);
    reg.type<S>("marlint.UI.Widgets.CSwiper")
        .field("m_ObjectToUpdate", &S::m_ObjectToUpdate)
        .field("m_SwipeArea", &S::m_SwipeArea)
        .field("m_MaxScrollAreaComp", &S::m_MaxScrollAreaComp)
        .field("m_GameComp", &S::m_GameComp)
        .field("m_Anchor", &S::m_Anchor)
        .field("m_Offset", &S::m_Offset)
        .field("m_ScaleMultiplier", &S::m_ScaleMultiplier)
        .field("m_UseScaleMultiplierOnTouch", &S::m_UseScaleMultiplierOnTouch)
        .field("m_Type", &S::m_Type)
        .field("m_CurrentPosition", &S::m_CurrentPosition)
        .field("m_Direction", &S::m_Direction)
        .field("m_MinDistanceOnReleaseMessages", &S::m_MinDistanceOnReleaseMessages)
        .field("m_MinPosition", &S::m_MinPosition)
        .field("m_MaxPosition", &S::m_MaxPosition)
        .field("m_SwipingEnabled", &S::m_SwipingEnabled)
        .field("m_AllowSwipeOutSideArea", &S::m_AllowSwipeOutSideArea)
        .field("m_ResetOnEnable", &S::m_ResetOnEnable)
        .field("m_AllowSpringBack", &S::m_AllowSpringBack)
        .field("m_AllowInertia", &S::m_AllowInertia)
        .field("m_LockedAxis", &S::m_LockedAxis)
        .field("m_InvertedAxis", &S::m_InvertedAxis)
        .field("m_InertiaDamping", &S::m_InertiaDamping)
        .field("m_SpringBackSpeed", &S::m_SpringBackSpeed)
        .field("m_Speed", &S::m_Speed)
        .field("m_DirectionMultiplier", &S::m_DirectionMultiplier)
        .field("m_TrimScrollExtents", &S::m_TrimScrollExtents)
        .field("m_Snap", &S::m_Snap)
        .field("m_UIBlockers", &S::m_UIBlockers)
        .field("m_DragState", &S::m_DragState)
        .field("m_DragDirection", &S::m_DragDirection)
        .field("m_DragInfo", &S::m_DragInfo)
        .field("m_OnStartDragMessages", &S::m_OnStartDragMessages)
        .field("m_OnReleasedMessages", &S::m_OnReleasedMessages)
        .field("m_OnSnapToFinishMessages", &S::m_OnSnapToFinishMessages)
        .field("m_OnSwipeMessages", &S::m_OnSwipeMessages)
        .field("m_PreviousPosition", &S::m_PreviousPosition)
        .field("m_OffsetStartPosition", &S::m_OffsetStartPosition)
        .field("m_OffsetPosition", &S::m_OffsetPosition)
        .field("m_StartPosition", &S::m_StartPosition)
        .field("m_CalculatedSwipeArea", &S::m_CalculatedSwipeArea)
        .field("m_TotalMovedDistance", &S::m_TotalMovedDistance)
        .field("m_DisableSwiperTimer", &S::m_DisableSwiperTimer)
        .method<static_cast<void (S::*)(const platform::Vector3&)>(&S::SetMaxLimits)>("SetMaxLimits")
        .method<static_cast<void (S::*)(const std::string&)>(&S::SetMaxLimits)>("SetMaxLimits")
        .method<&S::SetMinLimits>("SetMinLimits")
        .method<static_cast<void (S::*)(const platform::Vector3&)>(&S::SetOffsetPosition)>("SetOffsetPosition")
        .method<static_cast<void (S::*)(const std::string&)>(&S::SetOffsetPosition)>("SetOffsetPosition")
        .method<static_cast<void (S::*)(const platform::Vector3&)>(&S::AddToPosition)>("AddToPosition")
        .method<static_cast<void (S::*)(const std::string&)>(&S::AddToPosition)>("AddToPosition")
        .method<&S::EnableSwiping>("EnableSwiping")
        .method<&S::ForceUpdate>("ForceUpdate")
        .method<&S::Reset>("Reset")
        .method<&S::ProcessGenericClicks>("ProcessGenericClicks");

    using M = CSwiperMaxScrollArea;
    reg.type<M>("marlint.UI.Widgets.CSwiperMaxScrollArea")
        .field("m_SwiperComp", &M::m_SwiperComp)
        .field("m_DisableWhenProcessed", &M::m_DisableWhenProcessed)
        .field("m_ItemHeightOffset", &M::m_ItemHeightOffset)
        .field("m_TopPoint", &M::m_TopPoint)
        .field("m_BottomPoint", &M::m_BottomPoint)
        .field("m_CheckCounter", &M::m_CheckCounter)
        .field("m_Distance", &M::m_Distance)
        .field("m_MaximumScrollArea", &M::m_MaximumScrollArea)
        .method<&M::SetItemCount>("SetItemCount")
        .method<&M::SetMaxScrollHeight>("SetMaxScrollHeight");
}
