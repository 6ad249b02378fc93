#include "scores/notifications.h"

#include "platform/log.h"

namespace GameServices {

void CNotifications::DisplayNotification(float _time, const std::string& _title, const std::string& _description) {
    CNotification banner;
    banner.m_Title = _title;
    banner.m_Description = _description;
    banner.m_DisplayTime = _time;
    m_Buffer.push_back(std::move(banner));
}

void CNotifications::FixedUpdate() {
    if (m_Buffer.empty()) return;
    platform::LogOnce("CNotifications: no banner widget", "[ CNotifications: no banner widget to show the queue ]");
}

} // namespace GameServices

void RegisterNotificationsTypes(platform::TypeRegistry& reg) {
    using N = GameServices::CNotification;
    reg.record<N>("GameServices.CGameServices.CNotification")
        .field("m_Title", &N::m_Title)
        .field("m_Description", &N::m_Description)
        .field("m_DisplayTime", &N::m_DisplayTime)
        .field("m_ID", &N::m_ID);
    using T = GameServices::CNotifications;
    reg.record<T>("GameServices.CGameServices.CNotifications").field("m_Buffer", &T::m_Buffer);
}
