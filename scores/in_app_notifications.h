#pragma once
// Notifications.CInAppNotifications: the in-app notification settings. When enabled it checks, a frame later and
// once the preference registry has loaded, for notifications to process, and with m_ResetTimedOnEnable it sets the
// default timed notifications again. Nothing is scheduled on the device: every step is a log line of type
// Notifications.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "platform/datetime.h"
#include "platform/reflection.h"
#include "platform/routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Notifications {

class CInAppNotifications : public CSingleton<CInAppNotifications> {
public:
    /// A notification set again by the check.
    class CDefaultNotification {
    public:
        std::string m_Title;
        std::string m_Description;
        /// Seconds from now.
        std::int32_t m_Seconds = 0;
    };

    /// Read by no operation.
    class CAndroidChannel {
    public:
        std::string m_ID;
        std::string m_Description;
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// Run the check when enabled.
    bool m_IsEnabled = true;
    /// The check sets the default timed notifications.
    bool m_ResetTimedOnEnable = false;
    /// Icon names of device notifications; read by no operation.
    std::string m_SmallIconId = "smallicon";
    std::string m_LargeIconId;
    std::vector<CDefaultNotification> m_DefaultTimedNotifications;
    /// Read by no operation.
    std::vector<CAndroidChannel> m_AndroidChannels;
    /// Run by no operation.
    std::vector<ComponentMessenger::MessageData> m_OnInAppNotificationsReceived;
    /// Read by no operation.
    std::vector<std::int32_t> m_NotificationIds;

    /// Logs the enable line and, with m_IsEnabled, starts CheckNotifications.
    void OnEnable() override;

    /// Waits one frame; then, once the preference registry exists and has loaded (else it ends), logs the check,
    /// runs CheckAndProcessAndroidNotifications and, with m_ResetTimedOnEnable, sets every default timed
    /// notification.
    platform::Routine CheckNotifications();
    /// Computes the moment now + `_seconds` and logs the notification with it; schedules nothing. Returns the moment.
    platform::DateTime SetNotification(const std::string& _title, const std::string& _description,
                                       std::int32_t _seconds, const std::string& _channelId);
    /// Message target: SetNotification from "title,description,seconds[,channel]" (seconds 0 when missing or no
    /// number).
    void SetNotification(const std::string& _arguments);
    /// Does nothing.
    void SendAndroidNotification(const std::string& _title, const std::string& _description,
                                 const platform::DateTime& _time, const std::string& _channelId);
    /// Logs its call.
    void CheckAndProcessAndroidNotifications();
    /// Does nothing.
    void CancelAllNotifications();
};

} // namespace Notifications

/// "Notifications.CInAppNotifications" and its records.
void RegisterInAppNotificationsTypes(platform::TypeRegistry& registry);
