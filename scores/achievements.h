#pragma once
// CAchievements: the achievements held by the game-services component, with their panel, banner and scroll list.
// Each achievement is unlocked by one or more unlock requests, gated by prerequisite achievements and announced by
// the achievement banner, one banner at a time in request order.
//
// Stored progress: under the first 10 characters of the device identifier, one entry "id:count" per achievement in
// list order, separated by ','. A text made only of decimal digits (one digit per achievement by position) is read
// once and rewritten in the entry form. Counts are matched to achievements by id, so a reordered or re-imported list
// keeps its progress; an id that is listed twice takes its stored entries in order.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CAchievementComp;
namespace UI {
class CScrollViewer;
}
namespace marlint::UI {
class CBaseBitmapFont;
class CSprite;
} // namespace marlint::UI

/// The achievement banner: the object shown and hidden, its three labels and its icon.
class CAchievementBannerComp : public platform::Behaviour {
public:
    /// The scene object activated to show the banner and deactivated to hide it.
    platform::Ref<platform::GameObject> m_Object;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Title;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_UnlockText;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Points;
    platform::Ref<marlint::UI::CSprite> m_Icon;

    /// Shows the atlas image on the icon (UpdateResource), when the icon is set.
    void UpdateIcon(const std::string& _filename);
};

namespace GameServices {

class CGameServices;

/// One achievement.
struct CAchievementData {
    std::string m_ID;
    std::string m_Title;
    /// With more than one request needed it may hold {0} for the requests received and {1} for the requests needed.
    std::string m_Description;
    /// The atlas image name of its icon.
    std::string m_Filename;
    std::int32_t m_Points = 0;
    /// Requests needed to complete it.
    std::int32_t m_UnlockCompletedCount = 1;
    bool m_Enabled = true;
    bool m_Completed = false;
    /// Never listed or announced.
    bool m_Internal = false;
    /// Ids of the achievements that must be completed first; ids that name no enabled achievement do not count.
    std::vector<std::string> m_ShowOnCompleted;
    /// Run when it completes.
    std::vector<ComponentMessenger::MessageData> m_OnCompletedMessages;
    /// Requests received.
    std::int32_t m_ActualCompletedCount = 0;

    std::int32_t ActualCompletedCount() const noexcept { return m_ActualCompletedCount; }
};

class CAchievements {
public:
    enum class _State {
        CheckStashel = 0,
        Off = 1,
        AnimatingOn = 2,
        Visible = 3,
        AnimatingOff = 4,
        CompletedDialog = 5
    };
    BOOST_DESCRIBE_NESTED_ENUM(_State, CheckStashel, Off, AnimatingOn, Visible, AnimatingOff, CompletedDialog)

    /// The id of the achievement unlocked when every other enabled achievement is completed.
    static constexpr const char* kCompleteId = "ach_complete";
    /// Characters of the device identifier that make the progress key.
    static constexpr std::size_t kKeyLength = 10;

    // --- designer-set fields ---------------------------------------------------------------------------------------
    /// The game-services component runs the achievements' fixed step only while set.
    bool m_Enabled = true;
    /// Show the banner's icon.
    bool m_ShowBannerIcon = true;
    /// Unlock also while the device counts as offline.
    bool m_AllowLocalAchievements = false;
    /// Seconds the banner stays fully shown; 0 or less keeps it shown.
    float m_DisplayTime = 3;
    /// The achievement panel.
    platform::Ref<CAchievementComp> m_AchievementComp;
    /// The banner; unlocking waits while it is not set.
    platform::Ref<CAchievementBannerComp> m_BannerComp;
    /// The scroll list the achievement items are built in.
    platform::Ref<UI::CScrollViewer> m_ScrollViewer;
    /// The achievements, in designer or data-file order.
    std::vector<CAchievementData> m_Data;
    /// Run when a visible achievement completes.
    std::vector<ComponentMessenger::MessageData> m_OnAchievementCompletedMessages;

    // --- run-time fields -------------------------------------------------------------------------------------------
    /// Seconds left in the banner's current phase.
    float m_InternalTimer = 0;
    std::int32_t m_TotalVisibleAchievements = 0;
    std::int32_t m_TotalVisibleScore = 0;
    /// The queue of unlock requests; each holds only an id.
    std::vector<CAchievementData> m_Buffer;
    _State m_State = _State::CheckStashel;

    std::int32_t TotalVisibleAchievements() const noexcept { return m_TotalVisibleAchievements; }
    std::int32_t TotalVisibleScore() const noexcept { return m_TotalVisibleScore; }

    // --- look-ups and queries --------------------------------------------------------------------------------------
    /// The first enabled achievement with that id, or nullptr.
    CAchievementData* GetDataFromId(const std::string& _id);
    /// Whether every prerequisite that names an enabled achievement names a completed one.
    bool PrerequisitesHold(const CAchievementData& _data) const;
    /// The completed mark of the first achievement with that id, enabled or not; false when none.
    bool AchievementCompleted(const std::string& _id) const;
    /// Whether every enabled achievement other than "ach_complete" is completed (true for none).
    bool AllAchievementsUnlocked() const;
    int HowManyAchievementsUnlocked() const;
    int HowManyAchivements() const;

    // --- requests --------------------------------------------------------------------------------------------------
    /// Queues one request when an enabled, not completed achievement has that id.
    void AddToBuffer(const std::string& _id);
    /// Handles the request at the head of the queue for that id (see the fixed step). A request whose id names no
    /// enabled achievement is dropped.
    void Unlock(const std::string& _id, CGameServices& _services);
    /// "clear,extra": with "1" as the first field the stored progress is reset to 0 for every achievement; then
    /// every completed mark is cleared. Counts in memory stay.
    void ClearAchievements(const std::string& _arguments, CGameServices& _services);

    // --- stored progress -------------------------------------------------------------------------------------------
    /// Creates the stored progress (0 for every achievement) when it is missing, else restores every count from it
    /// and marks each enabled achievement whose count has reached its requirement completed.
    void CheckAndCreateStashel();
    /// Writes every achievement's count to the stored progress under the component's device id; progress not
    /// restored yet is restored first (and the state becomes Off).
    void UpdateStashel(const std::string& _data, const CGameServices& _services);
    /// The stored progress text of the current counts.
    std::string StashelText() const;

    // --- list and step ---------------------------------------------------------------------------------------------
    /// Rebuilds the achievement list items in m_ScrollViewer, when it is set.
    void BuildListItems();
    /// One fixed step of the unlock queue and banner.
    void FixedUpdate(CGameServices& _services);

private:
    /// The progress key made from a device identifier.
    static std::string StashelKey(const std::string& _deviceId);
    void WriteStashel(const std::string& _key) const;
    void RestoreFrom(const std::string& _text);
    void ShowBanner(CAchievementData _data);
    /// Whether at least one enabled achievement other than "ach_complete" exists and all of them are completed.
    bool CompleteIsDue() const;
};

} // namespace GameServices

/// "GameServices.CGameServices.CAchievements", "GameServices.CGameServices.CAchievementData" and
/// "CAchievementBannerComp".
void RegisterAchievementsTypes(platform::TypeRegistry& registry);
