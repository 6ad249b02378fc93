/*
 * Takes unlock requests by id, counts them per achievement, marks achievements completed, shows a
 * banner and keeps the counts in the player preferences. Requests wait in m_Buffer, and
 * FixedUpdate hands the front one to Unlock only in the Off state, so banners follow one another.
 * A visible completion moves the state through AnimatingOn, Visible and AnimatingOff back to Off.
 * Stored progress has to be restored before it is written, which is why the states begin at
 * CheckStashel. Once the other enabled achievements are done, kCompleteId is queued like any other
 * request.
 */
#include "scores/achievements.h"

#include "foundation/logging/logging.h"
#include "foundation/storage/meta_data.h"
#include "interaction/lists/scroll_view_item.h"
#include "interaction/lists/scroll_viewer.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"
#include "scores/achievement_comp.h"
#include "scores/game_services.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>

void CAchievementBannerComp::UpdateIcon(const std::string& _filename) {
    if (m_Icon) m_Icon->UpdateResource(_filename);
}

namespace GameServices {

namespace {

/// Most unlock requests waiting at once; further ones are dropped.
constexpr std::size_t kMaxQueuedRequests = 1000;

std::string ReplaceAll(std::string text, std::string_view what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty: it would match everywhere
    // and the loop would not end.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

/// The description with {0} as the requests received and {1} as the requests needed, for counted achievements.
std::string DescriptionText(const CAchievementData& data) {
    // With 3 of 5 requests received, "Win {0}/{1}" becomes "Win 3/5". An achievement that needs
    // fewer than two requests shows its description unchanged, placeholders included.
    if (data.m_UnlockCompletedCount < 2) return data.m_Description;
    return ReplaceAll(ReplaceAll(data.m_Description, "{0}", std::to_string(data.m_ActualCompletedCount)), "{1}",
                      std::to_string(data.m_UnlockCompletedCount));
}

// An empty text is not a digit text, so RestoreFrom reads it in the id form and finds nothing in
// it.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void SetLabel(const platform::Ref<marlint::UI::CBaseBitmapFont>& label, const std::string& text) {
    if (label) label->SetText(text);
}

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// --- look-ups and queries -------------------------------------------------------------------------------------------

CAchievementData* CAchievements::GetDataFromId(const std::string& _id) {
    // The result points into m_Data, so a change to the list can leave it dangling. Disabled
    // entries are passed over; among duplicates the first enabled one is found.
    for (CAchievementData& data : m_Data)
        if (data.m_Enabled && data.m_ID == _id) return &data;
    return nullptr;
}

// The first enabled achievement with a listed id decides. An id that names no enabled achievement
// does not block.
bool CAchievements::PrerequisitesHold(const CAchievementData& _data) const {
    for (const std::string& id : _data.m_ShowOnCompleted)
        for (const CAchievementData& other : m_Data)
            if (other.m_Enabled && other.m_ID == id) {
                if (!other.m_Completed) return false;
                break;
            }
    return true;
}

// Unlike GetDataFromId this also looks at disabled entries, and the first one with the id decides.
// An unknown id counts as not completed.
bool CAchievements::AchievementCompleted(const std::string& _id) const {
    for (const CAchievementData& data : m_Data)
        if (data.m_ID == _id) return data.m_Completed;
    return false;
}

// The kCompleteId entry is left out because its own unlocking depends on this answer. A list with
// no other enabled entry gives true.
bool CAchievements::AllAchievementsUnlocked() const {
    for (const CAchievementData& data : m_Data)
        if (data.m_Enabled && data.m_ID != kCompleteId && !data.m_Completed) return false;
    return true;
}

// Stricter than AllAchievementsUnlocked: at least one other enabled achievement must exist, so an
// empty list does not ask for kCompleteId on every step. Whether kCompleteId itself is already
// completed is checked by AddToBuffer.
bool CAchievements::CompleteIsDue() const {
    bool others = false;
    for (const CAchievementData& data : m_Data) {
        if (!data.m_Enabled || data.m_ID == kCompleteId) continue;
        if (!data.m_Completed) return false;
        others = true;
    }
    return others;
}

// Disabled and internal achievements are counted too.
int CAchievements::HowManyAchievementsUnlocked() const {
    return static_cast<int>(std::count_if(m_Data.begin(), m_Data.end(), [](const auto& d) { return d.m_Completed; }));
}

int CAchievements::HowManyAchivements() const {
    return static_cast<int>(m_Data.size());
}

// --- requests -------------------------------------------------------------------------------------------------------

void CAchievements::AddToBuffer(const std::string& _id) {
    // Unknown, disabled and completed ids are refused here. The same id may wait several times,
    // since each request adds one to a counted achievement.
    const CAchievementData* data = GetDataFromId(_id);
    if (!data || data->m_Completed) return;
    if (m_Buffer.size() >= kMaxQueuedRequests) {
        platform::LogWarningOnce("CAchievements: queue full", "[ CAchievements: too many unlock requests waiting; "
                                                              "further requests are dropped ]");
        return;
    }
    // A queue entry is a whole record of which only the id is filled in; the real data is looked
    // up again when the request is handled.
    CAchievementData request;
    request.m_ID = _id;
    m_Buffer.push_back(std::move(request));
}

void CAchievements::Unlock(const std::string& _id, CGameServices& _services) {
    // These first three returns leave the request in the queue, so it is tried again on a later
    // step: after the banner has gone, when a connection is back, or once a banner component is
    // set.
    if (m_State != _State::Off) return;
    if (!_services.m_InternetSettings.m_DoWeHaveInternet && !m_AllowLocalAchievements) return;
    if (!m_BannerComp) return;
    // Removes one request with this id, so repeated requests for a counted achievement stay
    // queued. It searches rather than popping the front, because messages may have changed the
    // queue by then.
    const auto dropRequest = [this, &_id] {
        const auto at = std::find_if(m_Buffer.begin(), m_Buffer.end(), [&](const auto& r) { return r.m_ID == _id; });
        if (at != m_Buffer.end()) m_Buffer.erase(at);
    };
    CAchievementData* found = GetDataFromId(_id);
    // A request for an id that names no enabled achievement would hold back every request behind it.
    if (!found || !PrerequisitesHold(*found)) {
        // A request that comes before its prerequisites are completed is dropped as well, not kept
        // for later.
        dropRequest();
        return;
    }
    CAchievementData& data = *found;
    if (data.m_Completed || data.m_ActualCompletedCount >= data.m_UnlockCompletedCount) {
        UpdateStashel(_id, _services);
        dropRequest();
        return;
    }
    // The time that AnimatingOn counts down before the banner is considered visible.
    m_InternalTimer = 1;
    // With 3 requests needed, the first two raise the count to 1 and 2, are saved and dropped, and
    // the third goes on to complete the achievement. Saving at once keeps partial progress over a
    // restart.
    ++data.m_ActualCompletedCount;
    UpdateStashel(_id, _services);
    if (data.m_ActualCompletedCount < data.m_UnlockCompletedCount) {
        Util::Log(this, std::string("[ Achievement '") + _id + "' cannot complete because of rules check ]", &_services,
                  Logging::General);
        dropRequest();
        return;
    }
    // Set before any message runs, so a handler that requests the same achievement again is
    // refused by AddToBuffer.
    data.m_Completed = true;
    // Copies: the message lists may change the achievement list.
    std::vector<ComponentMessenger::MessageData> completed = data.m_OnCompletedMessages;
    if (!data.m_Internal) {
        // Left in Off, an internal achievement lets the next request be handled on the following
        // step. For a visible one the state changes before the banner is filled, so an Unlock call
        // made from a message returns at once.
        m_State = _State::AnimatingOn;
        ShowBanner(data);
        std::vector<ComponentMessenger::MessageData> announced = m_OnAchievementCompletedMessages;
        Util::ProcessMessages(announced, &_services);
    }
    // Runs after the general announcement. From ShowBanner on, the reference to the record may no
    // longer be valid, so only the copies and the id are used.
    Util::ProcessMessages(completed, &_services);
    dropRequest();
}

// A copy of the record: the labels' messages may change the achievement list.
void CAchievements::ShowBanner(CAchievementData _data) {
    // The banner component must exist; Unlock checks that before it comes here. Its parts are
    // optional.
    CAchievementBannerComp& banner = *m_BannerComp;
    if (banner.m_Object) banner.m_Object->SetActive(true);
    banner.UpdateIcon(_data.m_Filename);
    if (banner.m_Icon) banner.m_Icon->gameObject().SetActive(m_ShowBannerIcon);
    SetLabel(banner.m_Title, _data.m_Title);
    SetLabel(banner.m_UnlockText, DescriptionText(_data));
    SetLabel(banner.m_Points, std::to_string(_data.m_Points) + " Points");
}

// Expects two fields, such as "1,x". Only an exact "1" in the first also resets the stored counts;
// the second must be present, but its content is not read.
void CAchievements::ClearAchievements(const std::string& _arguments, CGameServices& _services) {
    const std::size_t comma = _arguments.find(',');
    if (comma == std::string::npos)
        throw std::invalid_argument("ClearAchievements needs two comma-separated fields, got \"" + _arguments + "\"");
    if (_arguments.substr(0, comma) == "1") {
        // A reset of the stored progress also resets the counts, so that the next request cannot write them back.
        for (CAchievementData& data : m_Data)
            data.m_ActualCompletedCount = 0;
        // Written after the loop, since the stored text is built from the counts in memory.
        WriteStashel(StashelKey(_services.m_DeviceId));
    }
    for (CAchievementData& data : m_Data)
        data.m_Completed = false;
}

// --- stored progress ------------------------------------------------------------------------------------------------

std::string CAchievements::StashelKey(const std::string& _deviceId) {
    return _deviceId.substr(0, kKeyLength);
}

// Gives "a:2,b:0" in list order. Disabled and duplicate entries are included, and RestoreFrom
// relies on the order to tell duplicates apart.
std::string CAchievements::StashelText() const {
    std::string text;
    for (const CAchievementData& data : m_Data) {
        if (!text.empty()) text += ',';
        text += data.m_ID;
        text += ':';
        text += std::to_string(data.m_ActualCompletedCount);
    }
    return text;
}

void CAchievements::WriteStashel(const std::string& _key) const {
    platform::PlayerPrefs::SetString(_key, StashelText());
    platform::PlayerPrefs::Save();
}

// Reads two forms. A text of digits holds one count per list position, so "203" gives the first
// three achievements 2, 0 and 3; anything else is read as id:count entries.
void CAchievements::RestoreFrom(const std::string& _text) {
    const auto take = [](CAchievementData& data, std::int32_t count) {
        // A count that reaches the threshold completes an enabled achievement silently, without
        // banner or messages. A lower count does not take an existing completion away.
        data.m_ActualCompletedCount = count;
        if (data.m_Enabled && count >= data.m_UnlockCompletedCount) data.m_Completed = true;
    };
    if (AllDigits(_text)) {
        for (std::size_t i = 0; i < _text.size() && i < m_Data.size(); ++i)
            take(m_Data[i], _text[i] - '0');
        return;
    }
    // One queue per id, so duplicates get their counts in stored order: "a:1,a:4" gives the first
    // "a" 1 and the second 4, while a third keeps the count it has.
    std::map<std::string, std::deque<std::int32_t>> stored;
    std::size_t start = 0;
    while (start <= _text.size()) {
        // Without a further comma the entry runs to the end of the text; start then becomes the
        // size plus one, which ends the loop.
        const std::size_t end = std::min(_text.find(',', start), _text.size());
        const std::string_view entry = std::string_view(_text).substr(start, end - start);
        // The last colon separates the count, so an id may contain colons itself: "x:y:3" is id
        // "x:y" with count 3.
        const std::size_t colon = entry.rfind(':');
        int count = 0;
        // Entries without a colon, with no readable number or with a negative one are skipped, and
        // their achievement keeps its count in memory.
        if (colon != std::string_view::npos && platform::TryParseInt(entry.substr(colon + 1), count) && count >= 0)
            stored[std::string(entry.substr(0, colon))].push_back(count);
        start = end + 1;
    }
    for (CAchievementData& data : m_Data) {
        const auto at = stored.find(data.m_ID);
        if (at == stored.end() || at->second.empty()) continue;
        take(data, at->second.front());
        at->second.pop_front();
    }
}

void CAchievements::CheckAndCreateStashel() {
    const std::string key = StashelKey(platform::SystemInfo::deviceUniqueIdentifier());
    if (!platform::PlayerPrefs::HasKey(key)) {
        // The stored progress starts at 0 for every achievement; the counts in memory are left.
        std::string zeros;
        // The same id:count form that RestoreFrom reads, for example "a:0,b:0".
        for (const CAchievementData& data : m_Data)
            zeros += (zeros.empty() ? "" : ",") + data.m_ID + ":0";
        platform::PlayerPrefs::SetString(key, zeros);
        platform::PlayerPrefs::Save();
        return;
    }
    const std::string text = platform::PlayerPrefs::GetString(key);
    RestoreFrom(text);
    // The digit form is read once and rewritten by id.
    if (AllDigits(text)) WriteStashel(key);
}

// The id is not used: the counts of the whole list are written each time. When the services have
// no device id yet, the platform's is taken.
void CAchievements::UpdateStashel(const std::string& /*_data*/, const CGameServices& _services) {
    const std::string deviceId =
        _services.m_DeviceId.empty() ? platform::SystemInfo::deviceUniqueIdentifier() : _services.m_DeviceId;
    const std::string key = StashelKey(deviceId);
    // Progress not restored yet (the achievements' own step has not run) is restored before it is written over.
    if (m_State == _State::CheckStashel) {
        CheckAndCreateStashel();
        // Leaving CheckStashel here keeps the fixed step from restoring a second time and
        // replacing newer counts with the stored ones.
        m_State = _State::Off;
    }
    if (!platform::PlayerPrefs::HasKey(key)) CheckAndCreateStashel();
    WriteStashel(key);
}

// --- list and step --------------------------------------------------------------------------------------------------

void CAchievements::BuildListItems() {
    if (!m_ScrollViewer) return;
    UI::CScrollViewer& list = *m_ScrollViewer;
    // Old items go first, so building the list again does not double them.
    list.ClearAssetObjects();
    list.StartToAddContent();
    std::int64_t score = 0;
    m_TotalVisibleScore = 0;
    for (std::size_t i = 0; i < m_Data.size(); ++i) {
        // A copy, re-read at each turn: a label's messages may change the list.
        const CAchievementData data = m_Data[i];
        // Completed achievements stay listed and get a tick; an achievement with open
        // prerequisites appears only in a list built after they are completed.
        if (!data.m_Enabled || data.m_Internal || !PrerequisitesHold(data)) continue;
        const platform::Ref<CScrollViewItem> item = list.AddContentItem(0);
        if (!item) continue;
        list.ModifyScrollViewText(item, "title", data.m_Title);
        list.ModifyScrollViewText(item, "description", DescriptionText(data));
        list.ModifyScrollViewText(item, "points", std::to_string(data.m_Points) + " points");
        list.ModifyScrollViewGraphic(item, "icon", data.m_Filename);
        list.EnableObjectWithinScrollViewItem(item, "tick", data.m_Completed);
        // Summed in 64 bits and clamped once at the end, so large or negative points cannot
        // overflow on the way. An achievement whose item could not be added does not count.
        score += data.m_Points;
    }
    m_TotalVisibleScore = ClampToInt32(score);
    m_TotalVisibleAchievements = list.ItemCount();
    list.UpdateScrollViewItems();
}

void CAchievements::FixedUpdate(CGameServices& _services) {
    const float delta = platform::Time::deltaTime();
    switch (m_State) {
    case _State::CheckStashel: {
        const CMetaData* registry = CMetaData::Instance();
        // Until the meta data is loaded the state stays here, and requests gather in m_Buffer
        // without being handled.
        if (!registry || !registry->IsDataLoaded()) break;
        CheckAndCreateStashel();
        m_State = _State::Off;
        break;
    }
    case _State::Off:
        // Also after a silent (internal) completion, or a list that gained "ach_complete" once the others were done.
        if (m_Buffer.empty() && CompleteIsDue()) AddToBuffer(kCompleteId);
        // The id is copied because Unlock erases the queue entry it came from while still using
        // the id.
        if (!m_Buffer.empty()) Unlock(std::string(m_Buffer.front().m_ID), _services);
        break;
    case _State::AnimatingOn:
        m_InternalTimer -= delta;
        if (m_InternalTimer <= 0) {
            // Loads the display time for the next state: with m_DisplayTime 3, the banner stays in
            // Visible until three seconds have been counted down.
            m_InternalTimer = m_DisplayTime;
            m_State = _State::Visible;
        }
        break;
    case _State::Visible:
        // With an m_DisplayTime of 0 or less the timer is not above 0 on arrival, so the banner
        // stays until other code changes the state.
        if (m_InternalTimer > 0) {
            m_InternalTimer -= delta;
            if (m_InternalTimer <= 0) m_State = _State::AnimatingOff;
        }
        break;
    case _State::AnimatingOff:
        m_InternalTimer -= delta;
        if (m_InternalTimer <= 0) {
            m_InternalTimer = 1;
            m_State = _State::Off;
            if (m_BannerComp && m_BannerComp->m_Object) m_BannerComp->m_Object->SetActive(false);
            // The final achievement joins the end of the queue, behind requests already waiting.
            // AddToBuffer ignores it when it is completed or not in the list.
            if (AllAchievementsUnlocked()) AddToBuffer(kCompleteId);
        }
        break;
    // Nothing leaves this state from here, and Unlock accepts no request while it lasts.
    case _State::CompletedDialog:
        break;
    }
}

} // namespace GameServices

void RegisterAchievementsTypes(platform::TypeRegistry& reg) {
    using D = GameServices::CAchievementData;
    // The registered name is a plain string, independent of the C++ scope, so renaming the type
    // does not change it.
    reg.record<D>("GameServices.CGameServices.CAchievementData")
        .field("m_ID", &D::m_ID)
        .field("m_Title", &D::m_Title)
        .field("m_Description", &D::m_Description)
        .field("m_Filename", &D::m_Filename)
        .field("m_Points", &D::m_Points)
        .field("m_UnlockCompletedCount", &D::m_UnlockCompletedCount)
        .field("m_Enabled", &D::m_Enabled)
        .field("m_Completed", &D::m_Completed)
        .field("m_Internal", &D::m_Internal)
        .field("m_ShowOnCompleted", &D::m_ShowOnCompleted)
        .field("m_OnCompletedMessages", &D::m_OnCompletedMessages)
        .field("m_ActualCompletedCount", &D::m_ActualCompletedCount);
    using T = GameServices::CAchievements;
    reg.record<T>("GameServices.CGameServices.CAchievements")
        .field("m_Enabled", &T::m_Enabled)
        .field("m_ShowBannerIcon", &T::m_ShowBannerIcon)
        .field("m_AllowLocalAchievements", &T::m_AllowLocalAchievements)
        .field("m_DisplayTime", &T::m_DisplayTime)
        .field("m_AchievementComp", &T::m_AchievementComp)
        .field("m_BannerComp", &T::m_BannerComp)
        .field("m_ScrollViewer", &T::m_ScrollViewer)
        .field("m_Data", &T::m_Data)
        .field("m_OnAchievementCompletedMessages", &T::m_OnAchievementCompletedMessages)
        .field("m_InternalTimer", &T::m_InternalTimer)
        .field("m_TotalVisibleAchievements", &T::m_TotalVisibleAchievements)
        .field("m_TotalVisibleScore", &T::m_TotalVisibleScore)
        .field("m_Buffer", &T::m_Buffer)
        .field("m_State", &T::m_State);
    using B = CAchievementBannerComp;
    reg.type<B>("CAchievementBannerComp")
        .field("m_Object", &B::m_Object)
        .field("m_Title", &B::m_Title)
        .field("m_UnlockText", &B::m_UnlockText)
        .field("m_Points", &B::m_Points)
        .field("m_Icon", &B::m_Icon)
        .method<&B::UpdateIcon>("UpdateIcon");
}
