#pragma once
// CGameServices: the once-per-scene game-services component. It owns the device-local leaderboards, the
// achievements and the notification banners, and drives them from one state machine advanced in its fixed step: a
// start-up path that waits for the preference registry and a connection check, prepares the stored leaderboard
// values, fills the leaderboards from the local score tables and ends in Idle; and the display states in which a
// leaderboard, achievement or statistics panel is open. It also carries the renaming of the device player that starts
// at a leaderboard row, and the device identity taken at start.
//
// Stored values: lower-case("gameservices.lb_" + board name) holds the device player's score on that board as
// decimal text; "weekScoreSaved" holds the ISO week of the last weekly rollover as ISO week-year × 100 + week (a
// stored bare week number, 1 .. 53, still reads, as a week of the current or the previous ISO year); "versionupdate"
// is "-" or "1".
//
// The connection check GETs CInternetSettings.m_ProbeURL, one request at a time, and counts the device online when
// the answer is an HTTP success.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "platform/assets.h"
#include "platform/datetime.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/routine.h"
#include "scores/achievements.h"
#include "scores/notifications.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMobileNameEntry;
class CScrollViewItem;
class XmlElement;
class CLeaderboardComp;
namespace platform {
class WebRequest;
}
namespace UI {
class CScrollViewer;
}
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class CGenericClickList;
} // namespace marlint::UI::Modifiers

namespace GameServices {

class CLocalScores;
struct CDataFileContent;

class CGameServices : public CSingleton<CGameServices> {
public:
    enum class _State {
        SigningIn = 0,
        Initialising = 1,
        ProcessInitialiseMessages = 2,
        GetPlayerData = 3,
        WaitingForPlayerData = 4,
        GetAppScores = 5,
        WaitingForAppScores = 6,
        Idle = 7,
        DisplayingLeaderboard = 8,
        DisplayingAchievements = 9,
        DisplayingStats = 10,
        DisplayingInvite = 11,
        DisplayingGifts = 12,
        BuildLeaderboardItems = 13,
        BuildDummyData = 14,
        BuildLeaderboardFromSocialToggle = 15,
        ProcessProfileImages = 16,
        FadeToSocialLeaderboard = 17,
        FadeToWorldLeaderbooard = 18,
        CheckAndModifyStashel = 19,
        EnteringName = 20,
        Fail = 21,
        CheckForMatchData = 22,
        WaitForFriendData = 23,
        PopulateTurnbasedData = 24,
        LoadSecondaryLeaderboard = 25,
        None = 99
    };
    BOOST_DESCRIBE_NESTED_ENUM(_State, SigningIn, Initialising, ProcessInitialiseMessages, GetPlayerData,
                               WaitingForPlayerData, GetAppScores, WaitingForAppScores, Idle, DisplayingLeaderboard,
                               DisplayingAchievements, DisplayingStats, DisplayingInvite, DisplayingGifts,
                               BuildLeaderboardItems, BuildDummyData, BuildLeaderboardFromSocialToggle,
                               ProcessProfileImages, FadeToSocialLeaderboard, FadeToWorldLeaderbooard,
                               CheckAndModifyStashel, EnteringName, Fail, CheckForMatchData, WaitForFriendData,
                               PopulateTurnbasedData, LoadSecondaryLeaderboard, None)
    enum class _LeaderboardDuration { Infinite = 0, Weekly = 1, Monthly = 2, Daily = 3, Facebook = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_LeaderboardDuration, Infinite, Weekly, Monthly, Daily, Facebook)
    enum class _LeaderboardOrdering { HighestToLowest = 0, LowestToHighest = 1, None = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_LeaderboardOrdering, HighestToLowest, LowestToHighest, None)
    enum class _LeaderboardType { Local = 0, Global = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_LeaderboardType, Local, Global)

    struct CUI {
        /// The panel frame shared by every display state.
        platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_CommonUIFadeComp;
        /// Deactivated at start.
        platform::Ref<platform::GameObject> m_ScoreDisabledLabel;
        /// Active while the device counts as offline.
        platform::Ref<platform::GameObject> m_NetworkIcon;
        /// The on-screen name entry of the renaming.
        platform::Ref<CMobileNameEntry> m_NameEntryComp;
    };

    struct CComponents {
        platform::Ref<CLocalScores> m_LocalScoresComp;
    };

    struct CInternetSettings {
        /// Everything runs without a connection; the check does not gate the start-up.
        bool m_LocalLeaderboardOnly = false;
        /// Cleared once the repeating connection check has been scheduled.
        bool m_CheckConnection = true;
        bool m_DoWeHaveInternet = false;
        /// Seconds between connection checks, and the longest a check waits for its answer.
        float m_TimeOutCheck = 5;
        /// The address the connection check requests; empty: no request, the device counts as offline.
        std::string m_ProbeURL;
    };

    /// One leaderboard row.
    struct CScoreItem {
        std::string m_Name;
        /// The 1-based position after the board's last sort; -1 before.
        std::int64_t m_Ranking = -1;
        std::int64_t m_DailyScore = 0;
        std::int64_t m_WeeklyScore = 0;
        std::int64_t m_MonthlyScore = 0;
        std::int64_t m_HighestScore = 0;
        /// The device's identifier for the device player's row, "0x" + index for made rows.
        std::string m_PlayerId;
        /// A file time (100-ns intervals since 1601-01-01 UTC) as decimal text.
        std::string m_UpdateOn;
        std::string m_SocialId;
    };

    /// One leaderboard.
    struct CLeaderboardData {
        std::string m_Name;
        std::string m_Description;
        _LeaderboardDuration m_Duration = _LeaderboardDuration::Infinite;
        _LeaderboardOrdering m_Ordering = _LeaderboardOrdering::HighestToLowest;
        _LeaderboardType m_Type = _LeaderboardType::Global;
        std::int64_t m_InitialScore = 0;
        std::int32_t m_DummyDataAmount = 0;
        /// Most list items built.
        std::int32_t m_MaxItems = 100;
        bool m_Enabled = true;
        std::vector<CScoreItem> m_Data;

        std::vector<CScoreItem>& Data() noexcept { return m_Data; }
        const std::vector<CScoreItem>& Data() const noexcept { return m_Data; }
        /// Orders the rows by the score of the duration (weekly for Weekly, highest otherwise) and numbers them
        /// from 1; ordering None changes nothing.
        void Sort(_LeaderboardOrdering _ordering, _LeaderboardDuration _duration);
        /// True when the device player has no row here or the row's weekly score is below the value.
        bool IsScoreAllowed(std::int64_t _value) const;
        /// The device player's row, or nullptr.
        CScoreItem* PlayerRow();
        const CScoreItem* PlayerRow() const;
    };

    struct CLeaderboardSettings {
        /// List rows whose score is 0 or less; allow posts of 0 or less.
        bool m_AllowZeroScores = false;
        /// Write the "ranking" text of each list item.
        bool m_CheckAndModifyRanking = false;
        /// Show the "playericon" part on the device player's item.
        bool m_ShowPlayerIcon = false;
        /// The board SwapLeaderboards selects.
        std::string m_RequiredLeaderboard = "weekly";
        /// Activated by ShowLeaderboard.
        platform::Ref<platform::GameObject> m_FadeOverlay;
        platform::Ref<CLeaderboardComp> m_LeaderboardComp;
        platform::Ref<UI::CScrollViewer> m_ScrollViewer;
        /// Receives the device player's "editname" part.
        platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_ClickList;
        /// Run before the list items are built at start-up.
        std::vector<ComponentMessenger::MessageData> m_OnLeaderboardLoadedMessages;
        std::vector<CLeaderboardData> m_Leaderboards;
        /// The backend's exported player table that ImportBack4App reads.
        std::shared_ptr<platform::TextAsset> m_JsonImportFile;
        /// Where ImportBack4App writes the player-data document: a relative path under the persistent-data folder.
        std::string m_JsonExportFile = "PlayerData.json";
    };

    /// One player block of an exported player table, for the RetrieveKeyData look-ups; held by no scene.
    struct CImportBlockData {
        /// The block's JSON object text, which the look-ups read.
        std::string m_IncomingBlock;
        /// The entry a tool writes for it, as JSON text.
        std::string m_OutgoingBlock;
        /// The block's member names, in order.
        std::vector<std::string> m_Items;
    };

    using CNotifications = GameServices::CNotifications;
    using CAchievements = GameServices::CAchievements;

    /// The stored-value key prefix of a board; the key is lower-case(prefix + name).
    static constexpr const char* kBoardKeyPrefix = "gameservices.lb_";
    static constexpr const char* kWeekSavedKey = "weekScoreSaved";
    static constexpr const char* kVersionUpdateKey = "versionupdate";

    // --- designer-set fields ---------------------------------------------------------------------------------------
    bool m_Enable = true;
    /// The game-services data file.
    std::shared_ptr<platform::TextAsset> m_XmlDataFile;
    CUI m_UI;
    CComponents m_Components;
    CInternetSettings m_InternetSettings;
    CNotifications m_Notifications;
    CLeaderboardSettings m_LeaderboardSettings;
    CAchievements m_Achievements;
    std::vector<ComponentMessenger::MessageData> m_OnInitialisedMessages;
    std::vector<ComponentMessenger::MessageData> m_OnFailedInitialiseMessages;
    /// Run once, at the first connection check that fails.
    std::vector<ComponentMessenger::MessageData> m_OnNetworkFailedMessages;
    std::vector<ComponentMessenger::MessageData> m_OnSucessfulLoginMessages;
    /// Run once, when the first Idle delay ends.
    std::vector<ComponentMessenger::MessageData> m_OnDataLoadedMessages;
    std::vector<ComponentMessenger::MessageData> m_OnOpenMessages;
    std::vector<ComponentMessenger::MessageData> m_OnCloseMessages;
    std::vector<ComponentMessenger::MessageData> m_OnAppFocusMessages;
    std::vector<ComponentMessenger::MessageData> m_OnOutdatedVersionMessages;

    // --- run-time fields -------------------------------------------------------------------------------------------
    _State m_CurrentState = _State::CheckAndModifyStashel;
    _State m_NextState = _State::None;
    std::string m_GamerId;
    std::string m_DeviceId;
    float m_ApplicationVersion = 0;
    std::int32_t m_MostRecentAppVersion = 0;
    /// Index of the board shown.
    std::int32_t m_SelectedLeaderboardId = 0;
    bool m_ForceInitialise = false;
    bool m_AllowGameservicesCheck = false;
    bool m_ProcessedFailedMessages = false;
    bool m_OnDataLoadedMessagesProcessed = false;
    bool m_UpdateVersionDialogCheck = false;
    /// Seconds of the first Idle delay.
    float m_TempTimer = 0.5f;
    std::string m_PushId;
    bool m_UpdateNameFromLeaderboard = false;
    /// The leaderboard row whose name is being edited.
    platform::Ref<CScrollViewItem> m_ScrollViewItemToUpdate;
    /// The device player's own record.
    CScoreItem m_PlayerData;

    CGameServices();
    ~CGameServices() override;

    // --- properties ------------------------------------------------------------------------------------------------
    const std::string& GamerId() const noexcept { return m_GamerId; }
    const std::string& DeviceId() const noexcept { return m_DeviceId; }
    float ApplicationVersion() const noexcept { return m_ApplicationVersion; }
    std::int32_t MostRecentAppVersion() const noexcept { return m_MostRecentAppVersion; }
    std::int32_t SelectedLeaderboardId() const noexcept { return m_SelectedLeaderboardId; }
    bool DataLoaded() const noexcept { return m_OnDataLoadedMessagesProcessed; }
    _State NextState() const noexcept { return m_NextState; }
    void setNextState(_State state) noexcept { m_NextState = state; }
    bool UpdateNameFromLeaderboard() const noexcept { return m_UpdateNameFromLeaderboard; }
    void setUpdateNameFromLeaderboard(bool value) noexcept { m_UpdateNameFromLeaderboard = value; }
    const platform::Ref<CScrollViewItem>& ScrollViewItemToUpdate() const noexcept { return m_ScrollViewItemToUpdate; }
    void setScrollViewItemToUpdate(platform::Ref<CScrollViewItem> item) { m_ScrollViewItemToUpdate = item; }
    const CScoreItem& PlayerData() const noexcept { return m_PlayerData; }

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Registers the singleton, restarts the machine at CheckAndModifyStashel and takes the device identity.
    void Start() override;
    /// The connection-check scheduling, the state's work, the network icon, then the achievements and banners.
    void FixedUpdate() override;
    /// The back key, and the answer of the connection check once it has come.
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    /// Stops a connection check still waiting for its answer.
    void OnDestroy() override;

    // --- start-up and states ---------------------------------------------------------------------------------------
    void StartGameServicesLogin(const std::string& _arguments);
    void ForceInitialise();
    void ConnectViaFacebook(const std::string& _arguments);
    void ConnectWithoutFacebook(const std::string& _arguments);
    void LoginFailed(int _statusCode, const std::string& _reason);
    /// Gives every board without a stored value its initial score, then runs m_OnInitialisedMessages.
    void CheckAndModifyStashel();
    /// Starts a GET of the probe address unless one is still waiting; its answer decides m_DoWeHaveInternet.
    void CheckInternetConnection();
    /// Whether a connection check is waiting for its answer.
    bool IsCheckingConnection() const;

    // --- display ---------------------------------------------------------------------------------------------------
    void DisplayLeaderboard(const std::string& _arguments);
    void DisplayAchievements(const std::string& _arguments);
    void DisplayStats(const std::string& _arguments);
    void DisplayScrollView(const std::string& _arguments);
    void ShowCommonUI(bool _show);
    void Close(platform::Ref<platform::GameObject> _object);
    bool IsDialogVisible() const;

    // --- renaming --------------------------------------------------------------------------------------------------
    /// Remembers the row and opens the on-screen name entry.
    void UpdateUserName(platform::Ref<CScrollViewItem> _scrollViewItem);
    /// Stores the entered name and gives it to the device player's first row and the remembered item.
    void UpdateNameAfterEntry(const std::string& _arguments);
    void DeletePlayerFromPlayerData();

    // --- versions --------------------------------------------------------------------------------------------------
    void CheckApplicationVersion();
    bool IsLatestVersion() const;
    void AppUpdateCheck();
    void FirebaseCheckAppVersionSettings();
    void StorePushId(const std::string& _id);

    // --- operations without effect ---------------------------------------------------------------------------------
    void GetGameData();
    void ProcessProfileImages();
    void CheckAndForceScores(std::int64_t _weekly, std::int64_t _best, bool _force);
    void FirebaseUpdateDatabaseColumns(std::int64_t _score, bool _force);
    void SaveAchievementData(const std::string& _data);
    void GetFacebookInfoFromDataFile();
    void SaveFacebookId(const std::string& _id);
    void CopyUserPictureToTexture();
    void WriteUserData(const std::string& _column, const std::string& _value);
    void CheckAndForceScoreUpdate();
    bool IsInviteAllowed() const;
    bool isFirebaseInitialised() const;
    void InitializeFirebase();
    /// Logs "[ GameServicesLogin ]" and ends after one frame.
    platform::Routine GameServicesLogin();

    // --- achievements ----------------------------------------------------------------------------------------------
    /// Queues one unlock request for the achievement with that id.
    void UnlockAchievement(const std::string& _arguments);
    /// "clear,extra": see CAchievements::ClearAchievements.
    void ClearAchievements(const std::string& _arguments);
    void BuildAchievementItems();
    bool AchievementCompleted(const std::string& _id) const;
    bool AllAchievementsUnlocked() const;
    int HowManyAchievementsUnlocked() const;
    int HowManyAchivements() const;

    // --- notification banners --------------------------------------------------------------------------------------
    void DisplayNotification(float _displaytime, const std::string& _title, const std::string& _notification);
    void DisplayNotification(const std::string& _notificationId);
    void DisplayNotificationFromInspector(const std::string& _arguments);

    // --- data file import ------------------------------------------------------------------------------------------
    /// Reads m_XmlDataFile and applies its settings, banners, achievements and leaderboards, all or nothing: a file
    /// that does not read or holds a bad value is logged as an error naming it and changes nothing. Achievement
    /// progress is restored from the store for the new list. Returns whether the file was applied.
    bool Import();
    /// Readers of the root's children 0, 2, 3, 4 and 6; each checks its element and puts what it reads in
    /// `_content`, throwing std::runtime_error for a missing or bad element or value.
    static void GetSettingsFromDataFile(const XmlElement& _element, CDataFileContent& _content);
    static void GetNotificationsFromDataFile(const XmlElement& _element, CDataFileContent& _content);
    static void GetAchievementsFromDataFile(const XmlElement& _element, CDataFileContent& _content);
    static void GetLeaderboardsFromDataFile(const XmlElement& _element, CDataFileContent& _content);
    static void GetFacebookInfoFromDataFile(const XmlElement& _element, CDataFileContent& _content);
    static void GetShareInfoFromDataFile(const XmlElement& _element, CDataFileContent& _content);
    /// Turns the exported player table m_LeaderboardSettings.m_JsonImportFile into a player-data document written
    /// to m_JsonExportFile under the persistent-data folder (through a temporary file renamed over the old one).
    /// A table that does not read, or a path that is refused or cannot be written, is logged as an error and writes
    /// nothing. Returns whether the document was written.
    bool ImportBack4App();
    /// The member `_key` of the block: a text as it stands, any other value as its JSON text; `_defaultValue`, and
    /// false, when the block has no such member.
    static bool RetrieveKeyData(CImportBlockData& _block, const std::string& _key, std::string& _value,
                                const std::string& _defaultValue);
    /// As above, the value taken from its character `_offset` on (empty when it is shorter).
    static bool RetrieveKeyData(CImportBlockData& _block, const std::string& _key, std::string& _value,
                                const std::string& _defaultValue, int _offset);

    // --- leaderboards: look-ups ------------------------------------------------------------------------------------
    CLeaderboardData* FindLeaderboard(const std::string& _name);
    CLeaderboardData* FindLeaderboard(const std::string& _name, int& _leaderboardId);
    CLeaderboardData* FindLeaderboardViaType(_LeaderboardDuration _duration);
    CScoreItem* FindScoreItem(const std::string& _leaderboardname, const std::string& _playerId);

    // --- leaderboards: updates -------------------------------------------------------------------------------------
    /// Raises the device player's row on the named board, or appends it, and writes the board's stored value when
    /// it rises; a board that does not exist is logged and skipped.
    void UpdateLeaderboardData(const std::string& _leaderboardName, std::int64_t _score);
    void PostScore(std::int64_t _score, bool _forceFromLeaderboard, bool _initialUpdate,
                   const std::string& _leaderboardName);
    void UpdateAllLeaderboards(std::int64_t _score);
    void GetAppScores(const std::string& _header, bool _clear);
    void UpdateLeaderboardUsingLocalScores();
    void AddDummyData(const std::string& _name);
    void ClearLeaderboardData();
    void SortLeaderboardData();
    void BuildLeaderboardItems(_LeaderboardDuration _duration);
    void ShowLeaderboard(const std::string& _arguments);
    void SwapLeaderboards(const std::string& _arguments);
    /// The stored-score pass over the enabled Global boards.
    void ProcessStoredScores();

    // --- leaderboards: queries -------------------------------------------------------------------------------------
    bool IsPostAllowed(std::int64_t _score, bool _force);
    bool IsHighscoreAllowed(const std::string& _leaderboard, std::int64_t _value);
    static int GetIso8601WeekOfYear(platform::DateTime _date);
    int FindCurrentRanking(const CLeaderboardData* _board, std::int64_t _score) const;
    int FindCurrentRanking(const std::string& _name, std::int64_t _score, bool _rebuild);
    std::int64_t FindPlayerBestScore(const std::string& _name);
    std::int64_t FindBestRanking(const std::string& _name);
    std::int64_t GetScoreFromRanking(const std::string& _name, int _ranking);
    std::string GetRankingWithSuffix(const std::string& _name, std::int64_t _rankingOverride);
    static std::string GetSuffixViaRanking(int _ranking);
    std::int64_t GetTotalHighestScore();
    std::int64_t GetHighestValueFromLeaderboard(const std::string& _name);
    bool IsPlayerInLeaderboard(const std::string& _name);
    bool AreWeBestInLeaderboard(const CLeaderboardData& _board) const;

    // --- helpers ---------------------------------------------------------------------------------------------------
    /// lower-case("gameservices.lb_" + name).
    static std::string BoardKey(const std::string& _name);
    /// The start of the current week (the fixed culture's first day, midnight) as a file time.
    static std::int64_t StartOfCurrentWeek();
    /// The stored rollover week as ISO week-year × 100 + week. A stored bare week (1 .. 53) is a week of the current
    /// ISO year when it is not after `currentWeek`, else of the year before; nullopt when the text is no number.
    static std::optional<std::int64_t> StoredRolloverWeek(const std::string& text, int currentYear, int currentWeek);

private:
    void StepState();
    void UpdateNetworkIcon();
    void TakeConnectionAnswer();
    void IdleStep();
    bool RegistryLoaded() const;
    static void FadePanel(const platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray>& fader,
                          const std::string& how);
    void FadeLeaderboardPanel(const std::string& how);
    void FadeAchievementPanel(const std::string& how);
    /// The score field a board of that duration uses; nullptr for durations without one.
    static std::int64_t* BoardField(CScoreItem& row, _LeaderboardDuration duration);

    std::shared_ptr<platform::WebRequest> m_ProbeRequest;
};

} // namespace GameServices

/// "GameServices.CGameServices" with its records and enumerations.
void RegisterGameServicesTypes(platform::TypeRegistry& registry);
