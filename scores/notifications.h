#pragma once
// CNotifications: the queue of short text banners (a title and a description) that the game-services component
// shows one after another.

#include "platform/reflection.h"

#include <string>
#include <vector>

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
    /// The queue, head shown first.
    std::vector<CNotification> m_Buffer;

    const std::vector<CNotification>& Buffer() const noexcept { return m_Buffer; }

    /// Queues a banner shown for `_time` seconds.
    void DisplayNotification(float _time, const std::string& _title, const std::string& _description);
    /// One fixed step of the banner. The record has no banner widget: with a queued banner it logs once and keeps the
    /// queue.
    void FixedUpdate();
};

} // namespace GameServices

/// "GameServices.CGameServices.CNotifications" and "GameServices.CGameServices.CNotification".
void RegisterNotificationsTypes(platform::TypeRegistry& registry);
