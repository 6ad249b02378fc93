#pragma once
// CNotifications: the queue of short text banners (a title and a description) that the game-services component
// shows one after another on its notification banner widget. A banner comes in with the widget's transform
// animator (1 s), stays its display time, leaves with the animation "back" (1 s), and the next one follows; the
// widget hides 1 s after the last banner has left. Banners queued while one is shown wait their turn; without a
// widget they wait in the queue until one is set.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace marlint::UI {
class CBaseBitmapFont;
}
namespace marlint::UI::Modifiers {
class CAnchorPosition;
class CTransformAnimate;
} // namespace marlint::UI::Modifiers

/// The notification banner widget on its scene object: two labels, its screen anchor and its slide animator. It lays
/// itself out during its first m_FrameCounter fixed steps and then hides until a banner shows it (a banner already
/// being shown then keeps it).
class CNotificationBannerComp : public platform::Behaviour {
public:
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Title;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Description;
    platform::Ref<marlint::UI::Modifiers::CAnchorPosition> m_AnchorPosition;
    platform::Ref<marlint::UI::Modifiers::CTransformAnimate> m_TransformAnim;
    /// Fixed steps of layout left; the widget deactivates its object on the step this reaches 0.
    std::int32_t m_FrameCounter = 10;

    void FixedUpdate() override;
    /// Shows the texts on the two labels.
    void SetDetails(const std::string& _title, const std::string& _description);
};

namespace GameServices {

/// One banner.
struct CNotification {
    std::string m_Title;
    std::string m_Description;
    /// Seconds the banner stays shown.
    float m_DisplayTime = 3;
    std::string m_ID;
};

class CNotifications {
public:
    enum class _State { Off = 0, Show = 1, AnimatingOn = 2, Visible = 3, AnimatingOff = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Off, Show, AnimatingOn, Visible, AnimatingOff)

    /// Seconds a banner picked by id stays shown.
    float m_DisplayTime = 3;
    platform::Ref<CNotificationBannerComp> m_BannerComp;
    /// The banners that can be picked by id.
    std::vector<CNotification> m_Data;
    /// The queue, head shown first; the head stays queued until it has left.
    std::vector<CNotification> m_Buffer;
    _State m_State = _State::Off;
    /// Seconds left in the current phase.
    float m_InternalTimer = 0;

    const std::vector<CNotification>& Buffer() const noexcept { return m_Buffer; }
    _State State() const noexcept { return m_State; }
    void setState(_State state) noexcept { m_State = state; }

    /// Queues a banner with these texts shown for `_displaytime` seconds; its id is "x".
    void DisplayNotification(float _displaytime, const std::string& _title, const std::string& _notification);
    /// Queues a copy of the first banner of m_Data with that id, shown for m_DisplayTime seconds; nothing when no
    /// banner has that id.
    void DisplayNotification(const std::string& _notificationId);
    /// "time,title,text": the first form with a display time parsed in the fixed culture. Throws
    /// std::invalid_argument for fewer than three fields or a time that is no finite number.
    void DisplayNotificationFromInspector(const std::string& _arguments);
    /// One fixed step of the banner.
    void FixedUpdate();

private:
    /// Starts showing the queue: from Off only, so a banner being shown is never restarted.
    void Queue(CNotification banner);

    /// Whether the head of the queue has been put on the widget (and so leaves the queue when it has gone).
    bool m_HeadShown = false;
};

} // namespace GameServices

/// "GameServices.CGameServices.CNotifications", "GameServices.CGameServices.CNotification" and
/// "CNotificationBannerComp".
void RegisterNotificationsTypes(platform::TypeRegistry& registry);
