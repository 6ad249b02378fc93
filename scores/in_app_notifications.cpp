/*
 * Runs the notification check as a coroutine started on enable, and turns notification requests
 * into a computed moment and a log line. Control goes from OnEnable to CheckNotifications, which
 * hands each default entry to the four-argument SetNotification. The one-string overload, meant
 * for messages, splits its text and ends in that same method, so both paths share one calculation.
 * No list of pending notifications is kept: the moment is only logged and returned.
 */
#include "scores/in_app_notifications.h"

#include "foundation/logging/logging.h"
#include "foundation/storage/meta_data.h"
#include "foundation/util/util.h"
#include "platform/culture.h"

namespace Notifications {

namespace {

void Note(const CInAppNotifications* self, const std::string& text) {
    Util::Log(self, text, self, Logging::Notifications);
}

} // namespace

void CInAppNotifications::OnEnable() {
    Note(this, "[ InAppNotifications : OnEnable ]");
    // The log line above is written even when m_IsEnabled is false; only the check depends on the
    // flag.
    if (m_IsEnabled) StartCoroutine(CheckNotifications());
}

platform::Routine CInAppNotifications::CheckNotifications() {
    // The registry is looked up after this wait, so one that appears or finishes loading during
    // the frame still counts.
    co_await platform::NextFrame{};
    const CMetaData* registry = CMetaData::Instance();
    // There is no retry: if the registry is not ready now, the defaults stay unset until a later
    // OnEnable starts a new check.
    if (!registry || !registry->IsDataLoaded()) co_return;
    Note(this, "[ InAppNotifications : CheckNotifications ]");
    CheckAndProcessAndroidNotifications();
    if (!m_ResetTimedOnEnable) co_return;
    Note(this, "[ InAppNotifications : Add Default Notifications ]");
    // A copy: a notification set here may not change the list being walked.
    const std::vector<CDefaultNotification> defaults = m_DefaultTimedNotifications;
    for (const CDefaultNotification& notification : defaults)
        SetNotification(notification.m_Title, notification.m_Description, notification.m_Seconds, {});
}

platform::DateTime CInAppNotifications::SetNotification(const std::string& _title, const std::string& _description,
                                                        std::int32_t _seconds, const std::string& /*_channelId*/) {
    const platform::DateTime moment = platform::DateTime::Now().AddSeconds(static_cast<double>(_seconds));
    Note(this, "[ InAppNotifications : SetNotification '" + _title + "' '" + _description + "' at " +
                   moment.ToString("o") + " ]");
    return moment;
}

void CInAppNotifications::SetNotification(const std::string& _arguments) {
    const std::vector<std::string> parts = Util::SplitAtCommas(_arguments);
    // Missing parts read as empty text, so a short argument string never indexes past the end.
    // "Hi,Back soon,60" gives title "Hi", description "Back soon", 60 seconds and an empty
    // channel.
    const auto part = [&parts](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    int seconds = 0;
    // Failure sets 0 explicitly, so the result does not depend on what the parse left behind; the
    // moment is then the current time.
    if (!platform::TryParseInt(part(2), seconds)) seconds = 0;
    SetNotification(part(0), part(1), seconds, part(3));
}

void CInAppNotifications::SendAndroidNotification(const std::string& /*_title*/, const std::string& /*_description*/,
                                                  const platform::DateTime& /*_time*/,
                                                  const std::string& /*_channelId*/) {}

void CInAppNotifications::CheckAndProcessAndroidNotifications() {
    Note(this, "[ InAppNotifications : CheckAndProcessAndroidNotifications ]");
}

void CInAppNotifications::CancelAllNotifications() {}

} // namespace Notifications

void RegisterInAppNotificationsTypes(platform::TypeRegistry& reg) {
    using N = Notifications::CInAppNotifications;
    // The two records describe the element types of the m_DefaultTimedNotifications and
    // m_AndroidChannels lists registered below. SetNotification is overloaded, so the cast there
    // selects the one-string form; the four-argument form is not registered.
    reg.record<N::CDefaultNotification>("Notifications.CInAppNotifications.CDefaultNotification")
        .field("m_Title", &N::CDefaultNotification::m_Title)
        .field("m_Description", &N::CDefaultNotification::m_Description)
        .field("m_Seconds", &N::CDefaultNotification::m_Seconds);
    reg.record<N::CAndroidChannel>("Notifications.CInAppNotifications.CAndroidChannel")
        .field("m_ID", &N::CAndroidChannel::m_ID)
        .field("m_Description", &N::CAndroidChannel::m_Description);
    RegisterSingleton<N>(reg, "Notifications.CInAppNotifications")
        .field("m_IsEnabled", &N::m_IsEnabled)
        .field("m_ResetTimedOnEnable", &N::m_ResetTimedOnEnable)
        .field("m_SmallIconId", &N::m_SmallIconId)
        .field("m_LargeIconId", &N::m_LargeIconId)
        .field("m_DefaultTimedNotifications", &N::m_DefaultTimedNotifications)
        .field("m_AndroidChannels", &N::m_AndroidChannels)
        .field("m_OnInAppNotificationsReceived", &N::m_OnInAppNotificationsReceived)
        .field("m_NotificationIds", &N::m_NotificationIds)
        .method<static_cast<void (N::*)(const std::string&)>(&N::SetNotification)>("SetNotification")
        .method<&N::CheckAndProcessAndroidNotifications>("CheckAndProcessAndroidNotifications")
        .method<&N::CancelAllNotifications>("CancelAllNotifications");
}
