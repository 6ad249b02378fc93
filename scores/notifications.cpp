/*
 * Steps text banners through one widget with a small state machine. The display calls end in
 * Queue, which appends to m_Buffer and wakes an idle machine by moving it from Off to Show. With
 * an animator the steps then run Show, AnimatingOn, Visible and AnimatingOff, and return to Show
 * after each banner. The timed states share m_InternalTimer. The widget has a step of its own that
 * settles its layout and hides it, and that reads m_State first so as not to hide a banner on
 * show.
 */
#include "scores/notifications.h"

#include "interaction/modifiers/anchor_position.h"
#include "interaction/modifiers/transform_animators.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/time.h"
#include "presentation/text/bitmap_font.h"
#include "scores/game_services.h"

#include <cmath>
#include <stdexcept>

// With the default count of 10, steps 1 to 10 update the position, anchor before animator, and
// step 10 also hides the object. After that the first line returns at once.
void CNotificationBannerComp::FixedUpdate() {
    if (m_FrameCounter <= 0) return;
    if (m_AnchorPosition) m_AnchorPosition->UpdatePosition();
    if (m_TransformAnim) m_TransformAnim->UpdateOriginalPosition();
    --m_FrameCounter;
    if (m_FrameCounter != 0) return;
    // A banner already on its way in or out keeps the widget; the queue hides it when the last one has left.
    const platform::Ref<GameServices::CGameServices>& services = GameServices::CGameServices::Instance.get();
    if (services && services->m_Notifications.m_State != GameServices::CNotifications::_State::Off) return;
    gameObject().SetActive(false);
}

// A label that is not set is skipped, so the widget also works with one label or none.
void CNotificationBannerComp::SetDetails(const std::string& _title, const std::string& _description) {
    if (m_Title) m_Title->SetText(_title);
    if (m_Description) m_Description->SetText(_description);
}

namespace GameServices {

namespace {

/// Most banners waiting at once; further ones are dropped.
constexpr std::size_t kMaxQueuedBanners = 100;

} // namespace

// The limit counts the banner on show too, as the head stays in m_Buffer until it has left: with
// one shown and 99 waiting, the next is dropped.
void CNotifications::Queue(CNotification banner) {
    if (m_Buffer.size() >= kMaxQueuedBanners) {
        platform::LogWarningOnce("CNotifications: queue full",
                                 "[ CNotifications: too many banners waiting; further banners are dropped ]");
        return;
    }
    m_Buffer.push_back(std::move(banner));
    // A banner being shown goes on; the new one waits its turn.
    if (m_State == _State::Off) m_State = _State::Show;
}

// The time is not checked here. Zero, a negative time or NaN ends the Visible state on its first
// step.
void CNotifications::DisplayNotification(float _displaytime, const std::string& _title,
                                         const std::string& _notification) {
    CNotification banner;
    banner.m_Title = _title;
    banner.m_Description = _notification;
    banner.m_DisplayTime = _displaytime;
    banner.m_ID = std::string(1, 'x');
    Queue(std::move(banner));
}

void CNotifications::DisplayNotification(const std::string& _notificationId) {
    for (const CNotification& entry : m_Data) {
        if (entry.m_ID != _notificationId) continue;
        // A copy, so that setting the shared m_DisplayTime leaves the entry in m_Data as it was;
        // the entry's own time is not used.
        CNotification banner = entry;
        banner.m_DisplayTime = m_DisplayTime;
        Queue(std::move(banner));
        return;
    }
}

// For example "2.5,Hi,You won,now" gives the time 2.5, the title "Hi" and the text "You won": a
// third comma ends the text and the rest is ignored.
void CNotifications::DisplayNotificationFromInspector(const std::string& _arguments) {
    const std::size_t first = _arguments.find(',');
    // Without a first comma this is npos as well, so the one test below covers both missing
    // commas.
    const std::size_t second = first == std::string::npos ? first : _arguments.find(',', first + 1);
    if (second == std::string::npos)
        throw std::invalid_argument("DisplayNotificationFromInspector needs \"time,title,text\", got \"" + _arguments +
                                    "\"");
    float time = 0;
    if (!platform::TryParseFloat(_arguments.substr(0, first), time) || !std::isfinite(time))
        throw std::invalid_argument("DisplayNotificationFromInspector: the display time \"" +
                                    _arguments.substr(0, first) + "\" is no number");
    const std::size_t third = _arguments.find(',', second + 1);
    DisplayNotification(time, _arguments.substr(first + 1, second - first - 1),
                        _arguments.substr(second + 1, third == std::string::npos ? third : third - second - 1));
}

// Handles one state per call, so a new state does its work on the next step.
void CNotifications::FixedUpdate() {
    using marlint::UI::Modifiers::CTransformAnimate;
    const float delta = platform::Time::deltaTime();
    CNotificationBannerComp* widget = m_BannerComp.get();
    CTransformAnimate* animator = widget ? widget->gameObject().GetComponent<CTransformAnimate>() : nullptr;
    switch (m_State) {
    case _State::Off:
        break;
    case _State::Show:
        // Without a widget the banners wait in the queue until one is set.
        if (!widget) break;
        m_HeadShown = false;
        if (!m_Buffer.empty()) {
            widget->gameObject().SetActive(true);
            // A copy: the labels' messages may change the queue.
            const CNotification head = m_Buffer.front();
            widget->SetDetails(head.m_Title, head.m_Description);
            m_HeadShown = true;
            if (animator) {
                animator->Play("");
                m_State = _State::AnimatingOn;
                m_InternalTimer = 1;
                break;
            }
        }
        m_State = _State::AnimatingOff;
        break;
    case _State::AnimatingOn:
        // Guards the front() below, which is undefined on an empty vector.
        if (m_Buffer.empty()) {
            m_State = _State::Off;
            break;
        }
        m_InternalTimer -= delta;
        if (m_InternalTimer <= 0) {
            m_InternalTimer = m_Buffer.front().m_DisplayTime;
            m_State = _State::Visible;
        }
        break;
    case _State::Visible:
        if (m_InternalTimer > 0) m_InternalTimer -= delta;
        // A time that is no number leaves at once too.
        if (!(m_InternalTimer > 0)) {
            if (animator) animator->Play("back");
            m_State = _State::AnimatingOff;
            m_InternalTimer = 1;
        }
        break;
    case _State::AnimatingOff:
        m_InternalTimer -= delta;
        if (m_InternalTimer > 0) break;
        // Also times the closing wait. After the last banner is erased, Show finds the queue empty
        // and comes straight back to AnimatingOff, where this second runs before the widget is
        // hidden.
        m_InternalTimer = 1;
        if (m_Buffer.empty()) {
            m_State = _State::Off;
            if (widget) widget->gameObject().SetActive(false);
        } else {
            // Only a banner that was shown leaves the queue; one queued during the last wait is shown next.
            if (m_HeadShown) m_Buffer.erase(m_Buffer.begin());
            m_State = _State::Show;
        }
        m_HeadShown = false;
        break;
    }
}

} // namespace GameServices

void RegisterNotificationsTypes(platform::TypeRegistry& reg) {
    using N = GameServices::CNotification;
    // The registered names place both records inside CGameServices, though the C++ types sit
    // directly in the namespace.
    reg.record<N>("GameServices.CGameServices.CNotification")
        .field("m_Title", &N::m_Title)
        .field("m_Description", &N::m_Description)
        .field("m_DisplayTime", &N::m_DisplayTime)
        .field("m_ID", &N::m_ID);
    using T = GameServices::CNotifications;
    reg.record<T>("GameServices.CGameServices.CNotifications")
        .field("m_DisplayTime", &T::m_DisplayTime)
        .field("m_BannerComp", &T::m_BannerComp)
        .field("m_Data", &T::m_Data)
        .field("m_Buffer", &T::m_Buffer)
        .field("m_State", &T::m_State)
        .field("m_InternalTimer", &T::m_InternalTimer);
    using B = CNotificationBannerComp;
    // The widget is a Behaviour and goes through type, the two plain types above through record.
    reg.type<B>("CNotificationBannerComp")
        .field("m_Title", &B::m_Title)
        .field("m_Description", &B::m_Description)
        .field("m_AnchorPosition", &B::m_AnchorPosition)
        .field("m_TransformAnim", &B::m_TransformAnim)
        .field("m_FrameCounter", &B::m_FrameCounter);
}
