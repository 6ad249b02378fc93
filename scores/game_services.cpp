#include "scores/game_services.h"

#include "foundation/logging/logging.h"
#include "foundation/services/mobile_name_entry.h"
#include "foundation/storage/meta_data.h"
#include "interaction/lists/scroll_view_item.h"
#include "interaction/lists/scroll_viewer.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/time.h"
#include "platform/web.h"
#include "scores/achievement_comp.h"
#include "scores/leaderboard_comp.h"
#include "scores/local_scores.h"

#include <algorithm>
#include <cmath>

namespace GameServices {

namespace {

using State = CGameServices::_State;
using Duration = CGameServices::_LeaderboardDuration;
using Ordering = CGameServices::_LeaderboardOrdering;

/// The most dummy rows one board receives.
constexpr std::int32_t kMaxDummyRows = 1000;

void LogServices(const CGameServices* self, const std::string& text) {
    Util::Log(self, text, self, Logging::GameServices);
}

void LogGeneral(const CGameServices* self, const std::string& text) {
    Util::Log(self, text, self, Logging::General);
}

void SetActive(const platform::Ref<platform::GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}

template <class C> void SetObjectActive(const platform::Ref<C>& component, bool value) {
    if (component) component->gameObject().SetActive(value);
}

void WriteStored(const std::string& key, std::int64_t value) {
    platform::PlayerPrefs::SetString(key, std::to_string(value));
    platform::PlayerPrefs::Save();
}

/// The stored value of a board: 0 when the key is missing, the board's initial score when the text is no integer.
std::int64_t ReadStored(const std::string& key, const CGameServices::CLeaderboardData& board) {
    if (!platform::PlayerPrefs::HasKey(key)) return 0;
    std::int64_t value = 0;
    if (platform::TryParseInt64(platform::PlayerPrefs::GetString(key), value)) return value;
    platform::LogWarningOnce(std::string("CGameServices: unreadable stored value ") + key,
                             std::string("[ CGameServices: the stored value '") + key +
                                 "' is no integer; read as the initial score " + std::to_string(board.m_InitialScore) +
                                 " ]");
    return board.m_InitialScore;
}

std::string DeviceIdentifier() {
    return platform::SystemInfo::deviceUniqueIdentifier();
}

} // namespace

// --- records -------------------------------------------------------------------------------------------------------

void CGameServices::CLeaderboardData::Sort(_LeaderboardOrdering _ordering, _LeaderboardDuration _duration) {
    if (_ordering == _LeaderboardOrdering::None) return;
    const bool weekly = _duration == _LeaderboardDuration::Weekly;
    const auto score = [weekly](const CScoreItem& row) { return weekly ? row.m_WeeklyScore : row.m_HighestScore; };
    if (_ordering == _LeaderboardOrdering::HighestToLowest)
        std::sort(m_Data.begin(), m_Data.end(),
                  [&](const CScoreItem& a, const CScoreItem& b) { return score(a) > score(b); });
    else
        std::sort(m_Data.begin(), m_Data.end(),
                  [&](const CScoreItem& a, const CScoreItem& b) { return score(a) < score(b); });
    for (std::size_t i = 0; i < m_Data.size(); ++i)
        m_Data[i].m_Ranking = static_cast<std::int64_t>(i) + 1;
}

bool CGameServices::CLeaderboardData::IsScoreAllowed(std::int64_t _value) const {
    const CScoreItem* row = PlayerRow();
    return !row || row->m_WeeklyScore < _value;
}

CGameServices::CScoreItem* CGameServices::CLeaderboardData::PlayerRow() {
    const std::string id = DeviceIdentifier();
    for (CScoreItem& row : m_Data)
        if (row.m_PlayerId == id) return &row;
    return nullptr;
}

const CGameServices::CScoreItem* CGameServices::CLeaderboardData::PlayerRow() const {
    return const_cast<CLeaderboardData*>(this)->PlayerRow();
}

// --- construction and engine moments -------------------------------------------------------------------------------

CGameServices::CGameServices() = default;

CGameServices::~CGameServices() = default;

void CGameServices::Start() {
    CSingleton<CGameServices>::Start();
    m_CurrentState = State::CheckAndModifyStashel;
    float version = 0;
    if (platform::TryParseFloat(platform::Application::version(), version) && std::isfinite(version))
        m_ApplicationVersion = version;
    else
        platform::LogWarningOnce("CGameServices: version text",
                                 std::string("[ CGameServices: the application version '") +
                                     platform::Application::version() + "' is no number; the version reads as 0 ]",
                                 this);
    m_DeviceId = DeviceIdentifier();
    m_GamerId = m_DeviceId;
    SetActive(m_UI.m_ScoreDisabledLabel, false);
}

bool CGameServices::RegistryLoaded() const {
    const CMetaData* registry = CMetaData::Instance();
    return registry && registry->IsDataLoaded();
}

void CGameServices::FixedUpdate() {
    if (m_InternetSettings.m_CheckConnection && RegistryLoaded()) {
        const float interval = std::isfinite(m_InternetSettings.m_TimeOutCheck) && m_InternetSettings.m_TimeOutCheck > 0
                                   ? m_InternetSettings.m_TimeOutCheck
                                   : 5.0f;
        InvokeRepeating("CheckInternetConnection", interval, interval);
        m_InternetSettings.m_CheckConnection = false;
    }
    StepState();
    UpdateNetworkIcon();
    if (m_Achievements.m_Enabled) m_Achievements.FixedUpdate();
    m_Notifications.FixedUpdate();
}

void CGameServices::StepState() {
    switch (m_CurrentState) {
    case State::Initialising:
        if (!m_Enable) {
            m_CurrentState = State::Idle;
            SetActive(m_UI.m_NetworkIcon, false);
        }
        break;
    case State::ProcessInitialiseMessages:
        m_CurrentState = State::GetPlayerData;
        break;
    case State::GetPlayerData:
        m_CurrentState = State::WaitingForPlayerData;
        break;
    case State::WaitingForPlayerData:
        if (m_InternetSettings.m_DoWeHaveInternet || m_InternetSettings.m_LocalLeaderboardOnly) {
            Util::ProcessMessages(m_OnSucessfulLoginMessages, this);
            m_CurrentState = State::GetAppScores;
        } else {
            m_CurrentState = State::Idle;
        }
        break;
    case State::GetAppScores: {
        m_Achievements.UpdateStashel("");
        auto& boards = m_LeaderboardSettings.m_Leaderboards;
        if (m_SelectedLeaderboardId >= 0 && static_cast<std::size_t>(m_SelectedLeaderboardId) < boards.size()) {
            const CLeaderboardData* board =
                FindLeaderboard(boards[static_cast<std::size_t>(m_SelectedLeaderboardId)].m_Name);
            if (board && board->m_Enabled) GetAppScores("", false);
        }
        m_CurrentState = State::ProcessProfileImages;
        break;
    }
    case State::Idle:
        IdleStep();
        break;
    case State::BuildLeaderboardItems:
        SortLeaderboardData();
        Util::ProcessMessages(m_LeaderboardSettings.m_OnLeaderboardLoadedMessages, this);
        BuildLeaderboardItems(_LeaderboardDuration::Infinite);
        if (m_NextState != State::None) {
            m_CurrentState = m_NextState;
            m_NextState = State::None;
        } else {
            m_CurrentState = State::Idle;
        }
        break;
    case State::BuildDummyData: {
        auto& boards = m_LeaderboardSettings.m_Leaderboards;
        if (m_SelectedLeaderboardId >= 0 && static_cast<std::size_t>(m_SelectedLeaderboardId) < boards.size()) {
            const CLeaderboardData& board = boards[static_cast<std::size_t>(m_SelectedLeaderboardId)];
            if (board.m_DummyDataAmount > 0) AddDummyData(std::string(board.m_Name));
        }
        m_CurrentState = State::BuildLeaderboardItems;
        break;
    }
    case State::BuildLeaderboardFromSocialToggle:
        BuildLeaderboardItems(_LeaderboardDuration::Infinite);
        m_CurrentState = State::DisplayingLeaderboard;
        break;
    case State::ProcessProfileImages:
        ProcessStoredScores();
        if (const CLeaderboardComp* panel = m_LeaderboardSettings.m_LeaderboardComp.get())
            SetActive(panel->m_LoggedInNote, false);
        m_CurrentState = State::BuildDummyData;
        break;
    case State::CheckAndModifyStashel:
        if (!RegistryLoaded() || !(m_AllowGameservicesCheck || m_InternetSettings.m_LocalLeaderboardOnly)) break;
        if (m_InternetSettings.m_DoWeHaveInternet || m_ForceInitialise || m_InternetSettings.m_LocalLeaderboardOnly) {
            CheckAndModifyStashel();
            m_CurrentState = State::ProcessInitialiseMessages;
        } else {
            m_Notifications.DisplayNotification(5, "ERROR ID-01", "Failed to Login to Online Services");
            m_CurrentState = State::Idle;
        }
        // The device's identifier stays out of the log.
        LogServices(this, "[ Game services start-up decided ]");
        m_ForceInitialise = false;
        m_AllowGameservicesCheck = false;
        break;
    case State::Fail:
        Util::ProcessMessages(m_OnFailedInitialiseMessages, this);
        m_CurrentState = State::Idle;
        break;
    case State::PopulateTurnbasedData:
        m_CurrentState = State::Idle;
        break;
    default:
        break;
    }
}

void CGameServices::IdleStep() {
    if (m_TempTimer <= 0) return;
    m_TempTimer -= platform::Time::deltaTime();
    if (m_TempTimer > 0) return;
    m_TempTimer = 0;
    m_Achievements.BuildListItems();
    SetObjectActive(m_LeaderboardSettings.m_ScrollViewer, false);
    SetObjectActive(m_Achievements.m_ScrollViewer, false);
    if (!m_OnDataLoadedMessagesProcessed) {
        m_OnDataLoadedMessagesProcessed = true;
        Util::ProcessMessages(m_OnDataLoadedMessages, this);
    }
    AppUpdateCheck();
}

void CGameServices::UpdateNetworkIcon() {
    if (!m_UI.m_NetworkIcon) return;
    const bool offline = !(m_InternetSettings.m_LocalLeaderboardOnly || m_InternetSettings.m_DoWeHaveInternet);
    if (m_UI.m_NetworkIcon->activeSelf() != offline) m_UI.m_NetworkIcon->SetActive(offline);
}

void CGameServices::Update() {
    if (m_ProbeRequest && m_ProbeRequest->isDone()) TakeConnectionAnswer();
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape) && m_NextState == State::None) Close({});
}

void CGameServices::OnApplicationFocus(bool /*hasFocus*/) {
    Util::ProcessMessages(m_OnAppFocusMessages, this);
}

void CGameServices::OnDestroy() {
    if (m_ProbeRequest) m_ProbeRequest->Abort();
    m_ProbeRequest.reset();
}

// --- start-up ------------------------------------------------------------------------------------------------------

void CGameServices::StartGameServicesLogin(const std::string& /*_arguments*/) {
    m_CurrentState = State::CheckAndModifyStashel;
}

void CGameServices::ForceInitialise() {
    m_AllowGameservicesCheck = true;
    m_ForceInitialise = true;
}

void CGameServices::ConnectViaFacebook(const std::string& /*_arguments*/) {
    if (!m_Enable) return;
    m_CurrentState = State::SigningIn;
    ClearLeaderboardData();
}

void CGameServices::ConnectWithoutFacebook(const std::string& /*_arguments*/) {
    if (!m_Enable) return;
    ClearLeaderboardData();
    m_CurrentState = State::ProcessInitialiseMessages;
}

void CGameServices::LoginFailed(int /*_statusCode*/, const std::string& /*_reason*/) {
    m_Notifications.DisplayNotification(5, "ERROR ID-01", "Failed to Login to Online Services");
    m_CurrentState = State::Fail;
}

void CGameServices::CheckAndModifyStashel() {
    for (std::size_t i = 0; i < m_LeaderboardSettings.m_Leaderboards.size(); ++i) {
        const CLeaderboardData& board = m_LeaderboardSettings.m_Leaderboards[i];
        const std::string key = BoardKey(board.m_Name);
        if (!platform::PlayerPrefs::HasKey(key)) WriteStored(key, board.m_InitialScore);
    }
    Util::ProcessMessages(m_OnInitialisedMessages, this);
}

bool CGameServices::IsCheckingConnection() const {
    return m_ProbeRequest && !m_ProbeRequest->isDone();
}

void CGameServices::CheckInternetConnection() {
    // One request at a time: a check due while the last one still waits is skipped.
    if (IsCheckingConnection()) return;
    m_ProbeRequest.reset();
    if (m_InternetSettings.m_ProbeURL.empty()) {
        platform::LogOnce("CGameServices: no probe address",
                          "[ CGameServices: no connection-probe address set; the device counts as offline ]", this,
                          platform::LogLevel::Error);
        if (!m_ProcessedFailedMessages) {
            m_ProcessedFailedMessages = true;
            Util::ProcessMessages(m_OnNetworkFailedMessages, this);
        }
        m_InternetSettings.m_DoWeHaveInternet = false;
        return;
    }
    platform::WebOptions options;
    const float timeout = m_InternetSettings.m_TimeOutCheck;
    options.timeoutSeconds = std::isfinite(timeout) && timeout > 0 ? timeout : 5.0;
    options.maxBodyBytes = 16 * 1024;
    m_ProbeRequest = platform::WebGet(m_InternetSettings.m_ProbeURL, options);
}

void CGameServices::TakeConnectionAnswer() {
    const std::shared_ptr<platform::WebRequest> request = std::move(m_ProbeRequest);
    m_ProbeRequest.reset();
    if (request->succeeded()) {
        m_InternetSettings.m_DoWeHaveInternet = true;
        m_AllowGameservicesCheck = true;
        return;
    }
    if (!m_ProcessedFailedMessages) {
        m_ProcessedFailedMessages = true;
        Util::ProcessMessages(m_OnNetworkFailedMessages, this);
    }
    m_InternetSettings.m_DoWeHaveInternet = false;
}

// --- display -------------------------------------------------------------------------------------------------------

void CGameServices::FadePanel(const platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray>& fader,
                              const std::string& how) {
    if (fader) fader->Fade(how);
}

void CGameServices::FadeLeaderboardPanel(const std::string& how) {
    if (const CLeaderboardComp* panel = m_LeaderboardSettings.m_LeaderboardComp.get())
        FadePanel(panel->m_FadeAnim, how);
}

void CGameServices::FadeAchievementPanel(const std::string& how) {
    if (const CAchievementComp* panel = m_Achievements.m_AchievementComp.get()) FadePanel(panel->m_FadeAnim, how);
}

void CGameServices::DisplayLeaderboard(const std::string& /*_arguments*/) {
    if (m_CurrentState == State::Idle) {
        Util::ProcessMessages(m_OnOpenMessages, this);
        if (m_CurrentState == State::DisplayingAchievements) FadeAchievementPanel("off");
    } else if (m_CurrentState == State::DisplayingAchievements) {
        FadeAchievementPanel("off");
    } else if (m_CurrentState != State::DisplayingStats) {
        return;
    }
    m_CurrentState = State::DisplayingLeaderboard;
    m_NextState = State::FadeToSocialLeaderboard;
    ShowCommonUI(true);
    SetObjectActive(m_LeaderboardSettings.m_LeaderboardComp, true);
    FadeLeaderboardPanel("on");
}

void CGameServices::DisplayAchievements(const std::string& /*_arguments*/) {
    if (m_CurrentState == State::Idle) {
        Util::ProcessMessages(m_OnOpenMessages, this);
        if (m_CurrentState == State::DisplayingLeaderboard) FadeLeaderboardPanel("off");
    } else if (m_CurrentState == State::DisplayingLeaderboard) {
        FadeLeaderboardPanel("off");
    } else if (m_CurrentState != State::DisplayingStats) {
        return;
    }
    m_CurrentState = State::DisplayingAchievements;
    m_NextState = State::DisplayingAchievements;
    ShowCommonUI(true);
    m_Achievements.BuildListItems();
    SetObjectActive(m_Achievements.m_AchievementComp, true);
    FadeAchievementPanel("on");
}

void CGameServices::DisplayStats(const std::string& /*_arguments*/) {
    if (m_CurrentState == State::DisplayingAchievements) {
        FadeAchievementPanel("off");
    } else if (m_CurrentState == State::DisplayingLeaderboard) {
        FadeLeaderboardPanel("off");
    } else if (m_CurrentState == State::Idle) {
        Util::ProcessMessages(m_OnOpenMessages, this);
        if (m_CurrentState == State::DisplayingLeaderboard) FadeLeaderboardPanel("off");
        if (m_CurrentState == State::DisplayingAchievements) FadeAchievementPanel("off");
    } else {
        return;
    }
    m_CurrentState = State::DisplayingStats;
    m_NextState = State::DisplayingStats;
    ShowCommonUI(true);
}

void CGameServices::DisplayScrollView(const std::string& /*_arguments*/) {
    switch (m_NextState) {
    case State::DisplayingLeaderboard:
    case State::FadeToSocialLeaderboard:
    case State::FadeToWorldLeaderbooard:
        SetObjectActive(m_LeaderboardSettings.m_ScrollViewer, true);
        SetObjectActive(m_Achievements.m_ScrollViewer, false);
        m_CurrentState = State::BuildLeaderboardFromSocialToggle;
        break;
    case State::DisplayingAchievements:
        SetObjectActive(m_LeaderboardSettings.m_ScrollViewer, false);
        SetObjectActive(m_Achievements.m_ScrollViewer, true);
        break;
    case State::DisplayingStats:
        SetObjectActive(m_LeaderboardSettings.m_ScrollViewer, false);
        SetObjectActive(m_Achievements.m_ScrollViewer, false);
        break;
    default:
        break;
    }
    m_NextState = State::None;
}

void CGameServices::ShowCommonUI(bool _show) {
    if (!m_UI.m_CommonUIFadeComp) return;
    if (_show) m_UI.m_CommonUIFadeComp->gameObject().SetActive(true);
    m_UI.m_CommonUIFadeComp->Fade(_show ? "on" : "off");
}

void CGameServices::Close(platform::Ref<platform::GameObject> /*_object*/) {
    if (m_CurrentState == State::DisplayingStats) {
        ShowCommonUI(false);
    } else if (m_CurrentState == State::DisplayingAchievements) {
        ShowCommonUI(false);
        FadeAchievementPanel("off");
    } else if (m_CurrentState == State::DisplayingLeaderboard) {
        ShowCommonUI(false);
        FadeLeaderboardPanel("off");
    }
    m_CurrentState = State::Idle;
    Util::ProcessMessages(m_OnCloseMessages, this);
}

bool CGameServices::IsDialogVisible() const {
    return m_CurrentState == State::DisplayingLeaderboard || m_CurrentState == State::DisplayingAchievements ||
           m_CurrentState == State::DisplayingStats;
}

// --- renaming ------------------------------------------------------------------------------------------------------

void CGameServices::UpdateUserName(platform::Ref<CScrollViewItem> _scrollViewItem) {
    m_ScrollViewItemToUpdate = _scrollViewItem;
    m_UpdateNameFromLeaderboard = true;
    if (m_UI.m_NameEntryComp)
        m_UI.m_NameEntryComp->EnterText("");
    else
        platform::LogOnce("CGameServices: no name entry", "[ CGameServices: no name entry to rename the player ]",
                          this);
}

void CGameServices::UpdateNameAfterEntry(const std::string& _arguments) {
    LogGeneral(this, std::string("PlayerName: ") + _arguments);
    if (CMetaData* registry = CMetaData::Instance())
        registry->SetUserDataKeyValue(CMetaData::kPlayerNameKey, _arguments, true);
    else
        platform::LogOnce("CGameServices: no registry", "[ CGameServices: no preference registry to keep the name ]",
                          this);
    for (std::size_t i = 0; i < m_LeaderboardSettings.m_Leaderboards.size(); ++i) {
        CScoreItem* row = m_LeaderboardSettings.m_Leaderboards[i].PlayerRow();
        if (!row) continue;
        row->m_Name = _arguments;
        if (m_ScrollViewItemToUpdate) {
            if (m_LeaderboardSettings.m_ScrollViewer)
                m_LeaderboardSettings.m_ScrollViewer->ModifyScrollViewText(m_ScrollViewItemToUpdate, "title",
                                                                           _arguments);
            else
                m_ScrollViewItemToUpdate->ModifyItemText("title", _arguments);
            m_ScrollViewItemToUpdate = {};
        }
    }
}

void CGameServices::DeletePlayerFromPlayerData() {}

// --- versions ------------------------------------------------------------------------------------------------------

void CGameServices::CheckApplicationVersion() {
    if (m_UpdateVersionDialogCheck && m_InternetSettings.m_DoWeHaveInternet && Instance.get())
        if (!IsLatestVersion()) Util::ProcessMessages(m_OnOutdatedVersionMessages, this);
    m_UpdateVersionDialogCheck = false;
}

bool CGameServices::IsLatestVersion() const {
    if (m_MostRecentAppVersion <= 0) return false;
    const float latest = static_cast<float>(m_MostRecentAppVersion);
    if (m_ApplicationVersion == latest) {
        LogGeneral(this, "[ You are running the most upto date version ]");
        return true;
    }
    if (m_ApplicationVersion > latest) {
        LogGeneral(this, "[ Version Mismatch, you are running a newer version than is uploaded ]");
        return true;
    }
    return false;
}

void CGameServices::AppUpdateCheck() {
    if (platform::PlayerPrefs::HasKey(kVersionUpdateKey)) return;
    platform::PlayerPrefs::SetString(kVersionUpdateKey, "-");
    platform::PlayerPrefs::Save();
}

void CGameServices::FirebaseCheckAppVersionSettings() {
    LogGeneral(this, "[ FirebaseCheckAppVersionSettings ]");
    if (platform::PlayerPrefs::GetString(kVersionUpdateKey) == "-") {
        platform::PlayerPrefs::SetString(kVersionUpdateKey, "1");
        platform::PlayerPrefs::Save();
    }
}

void CGameServices::StorePushId(const std::string& _id) {
    m_PushId = _id;
}

// --- operations without effect -------------------------------------------------------------------------------------

void CGameServices::GetGameData() {}
void CGameServices::ProcessProfileImages() {}
void CGameServices::CheckAndForceScores(std::int64_t, std::int64_t, bool) {}
void CGameServices::FirebaseUpdateDatabaseColumns(std::int64_t, bool) {}
void CGameServices::SaveAchievementData(const std::string&) {}
void CGameServices::GetFacebookInfoFromDataFile() {}
void CGameServices::SaveFacebookId(const std::string&) {}
void CGameServices::CopyUserPictureToTexture() {}
void CGameServices::WriteUserData(const std::string&, const std::string&) {}

void CGameServices::CheckAndForceScoreUpdate() {
    for (const char* key : {CMetaData::kPlayerNameKey, "gameservices.lb_weekly", "gameservices.lb_best"})
        static_cast<void>(platform::PlayerPrefs::GetString(key));
}

bool CGameServices::IsInviteAllowed() const {
    return false;
}

bool CGameServices::isFirebaseInitialised() const {
    return false;
}

void CGameServices::InitializeFirebase() {
    LogGeneral(this, "[ Firebase Startup ]");
}

platform::Routine CGameServices::GameServicesLogin() {
    LogGeneral(this, "[ GameServicesLogin ]");
    co_await platform::NextFrame{};
}

// --- leaderboards: look-ups ----------------------------------------------------------------------------------------

CGameServices::CLeaderboardData* CGameServices::FindLeaderboard(const std::string& _name) {
    int id = 0;
    return FindLeaderboard(_name, id);
}

CGameServices::CLeaderboardData* CGameServices::FindLeaderboard(const std::string& _name, int& _leaderboardId) {
    _leaderboardId = 0;
    auto& boards = m_LeaderboardSettings.m_Leaderboards;
    for (std::size_t i = 0; i < boards.size(); ++i)
        if (boards[i].m_Name == _name) {
            _leaderboardId = static_cast<int>(i);
            return &boards[i];
        }
    return nullptr;
}

CGameServices::CLeaderboardData* CGameServices::FindLeaderboardViaType(_LeaderboardDuration _duration) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        if (board.m_Duration == _duration) return &board;
    return nullptr;
}

CGameServices::CScoreItem* CGameServices::FindScoreItem(const std::string& _leaderboardname,
                                                        const std::string& _playerId) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) {
        if (board.m_Name != _leaderboardname) continue;
        for (CScoreItem& row : board.m_Data)
            if (row.m_PlayerId == _playerId) return &row;
    }
    return nullptr;
}

// --- leaderboards: updates -----------------------------------------------------------------------------------------

std::int64_t* CGameServices::BoardField(CScoreItem& row, _LeaderboardDuration duration) {
    if (duration == _LeaderboardDuration::Infinite) return &row.m_HighestScore;
    if (duration == _LeaderboardDuration::Weekly) return &row.m_WeeklyScore;
    return nullptr;
}

void CGameServices::UpdateLeaderboardData(const std::string& _leaderboardName, std::int64_t _score) {
    CLeaderboardData* board = FindLeaderboard(_leaderboardName);
    if (!board) {
        platform::LogWarningOnce(
            std::string("CGameServices: no leaderboard ") + _leaderboardName,
            std::string("[ UpdateLeaderboardData: no leaderboard named '") + _leaderboardName + "' ]", this);
        return;
    }
    LogServices(this, std::string("[ UpdateLeaderboardData ( ") + _leaderboardName + " ) ]");
    const std::string key = BoardKey(board->m_Name);
    if (CScoreItem* row = board->PlayerRow()) {
        std::int64_t* field = BoardField(*row, board->m_Duration);
        if (field && _score > *field) {
            *field = _score;
            WriteStored(key, _score);
        }
    } else {
        std::int64_t updated = 0;
        const bool stale = board->m_Duration == _LeaderboardDuration::Weekly &&
                           platform::TryParseInt64(m_PlayerData.m_UpdateOn, updated) && updated < StartOfCurrentWeek();
        if (!stale) {
            CScoreItem added;
            added.m_Name = platform::PlayerPrefs::GetString(CMetaData::kPlayerNameKey);
            added.m_PlayerId = DeviceIdentifier();
            if (std::int64_t* field = BoardField(added, board->m_Duration)) {
                *field = _score;
                WriteStored(key, _score);
            }
            board->m_Data.push_back(std::move(added));
        }
    }
    SortLeaderboardData();
}

void CGameServices::PostScore(std::int64_t _score, bool /*_forceFromLeaderboard*/, bool /*_initialUpdate*/,
                              const std::string& _leaderboardName) {
    const std::int64_t weekStart = StartOfCurrentWeek();
    std::int64_t updated = 0;
    if (!platform::TryParseInt64(m_PlayerData.m_UpdateOn, updated)) updated = 0;
    if ((_score > 0 && m_PlayerData.m_WeeklyScore < _score) || updated < weekStart) {
        WriteStored("gameservices.lb_weekly", _score);
        m_PlayerData.m_UpdateOn = std::to_string(platform::DateTime::Now().ToFileTimeUtc());
        m_PlayerData.m_WeeklyScore = _score;
    }
    if (_score > 0 && m_PlayerData.m_HighestScore < _score) {
        WriteStored("gameservices.lb_best", _score);
        m_PlayerData.m_UpdateOn = std::to_string(platform::DateTime::Now().ToFileTimeUtc());
        m_PlayerData.m_HighestScore = _score;
        UpdateLeaderboardData(_leaderboardName, _score);
    }
    m_UpdateNameFromLeaderboard = false;
}

void CGameServices::UpdateAllLeaderboards(std::int64_t _score) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) {
        if (CScoreItem* row = board.PlayerRow()) {
            row->m_WeeklyScore = _score;
            continue;
        }
        CScoreItem added;
        added.m_Name = platform::PlayerPrefs::GetString(CMetaData::kPlayerNameKey);
        added.m_WeeklyScore = _score;
        added.m_PlayerId = DeviceIdentifier();
        board.m_Data.push_back(std::move(added));
    }
    SortLeaderboardData();
}

void CGameServices::GetAppScores(const std::string& /*_header*/, bool _clear) {
    if (_clear) ClearLeaderboardData();
    if (m_Components.m_LocalScoresComp) UpdateLeaderboardUsingLocalScores();
}

void CGameServices::UpdateLeaderboardUsingLocalScores() {
    CLeaderboardData* best = FindLeaderboard("best");
    if (best && m_Components.m_LocalScoresComp) {
        const CLocalScores& local = *m_Components.m_LocalScoresComp;
        const std::size_t rows =
            std::min(static_cast<std::size_t>(std::max(local.m_MaxScoresStored, 0)), local.m_HighScoreScores.size());
        best->m_Data.clear();
        for (std::size_t i = 0; i < rows; ++i) {
            CScoreItem row;
            row.m_Name = "player";
            row.m_PlayerId = std::string("0x") + std::to_string(i);
            row.m_WeeklyScore = local.m_HighScoreScores[i].m_Score;
            row.m_HighestScore = local.m_HighScoreScores[i].m_Score;
            best->m_Data.push_back(std::move(row));
        }
    }
    SortLeaderboardData();
}

void CGameServices::AddDummyData(const std::string& _name) {
    if (!FindLeaderboard(_name)) return;
    auto& boards = m_LeaderboardSettings.m_Leaderboards;
    if (m_SelectedLeaderboardId < 0 || static_cast<std::size_t>(m_SelectedLeaderboardId) >= boards.size()) return;
    CLeaderboardData& board = boards[static_cast<std::size_t>(m_SelectedLeaderboardId)];
    const std::int32_t count = std::min(board.m_DummyDataAmount, kMaxDummyRows);
    for (std::int32_t i = 0; i < count; ++i) {
        CScoreItem row;
        row.m_WeeklyScore = platform::Random::Range(300, 2500);
        row.m_HighestScore = platform::Random::Range(750, 5000);
        row.m_PlayerId = std::string("0x") + std::to_string(i);
        row.m_Name = std::string("player_") + _name + "_" + std::to_string(i + 1);
        board.m_Data.push_back(std::move(row));
    }
}

void CGameServices::ClearLeaderboardData() {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        board.m_Data.clear();
}

void CGameServices::SortLeaderboardData() {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        board.Sort(board.m_Ordering, board.m_Duration);
}

void CGameServices::BuildLeaderboardItems(_LeaderboardDuration /*_duration*/) {
    CLeaderboardSettings& settings = m_LeaderboardSettings;
    if (settings.m_ClickList) settings.m_ClickList->Clear();
    if (!settings.m_ScrollViewer) return;
    SortLeaderboardData();
    UI::CScrollViewer& list = *settings.m_ScrollViewer;
    list.ClearAssetObjects();
    list.StartToAddContent();
    auto& boards = settings.m_Leaderboards;
    if (m_SelectedLeaderboardId >= 0 && static_cast<std::size_t>(m_SelectedLeaderboardId) < boards.size()) {
        const std::size_t selected = static_cast<std::size_t>(m_SelectedLeaderboardId);
        for (std::size_t i = 0; i < boards[selected].m_Data.size(); ++i) {
            // Re-read the board at each turn: a label's messages may change the list.
            const CLeaderboardData& board = boards[selected];
            if (i >= board.m_Data.size() || static_cast<std::int64_t>(i) >= board.m_MaxItems) break;
            const CScoreItem row = board.m_Data[i];
            const bool weekly = board.m_Duration == _LeaderboardDuration::Weekly;
            const std::int64_t score = weekly ? row.m_WeeklyScore : row.m_HighestScore;
            if (!settings.m_AllowZeroScores && score <= 0) continue;
            const platform::Ref<CScrollViewItem> item = list.AddContentItem(board.m_Name == "facebook" ? 1 : 0);
            if (!item) continue;
            const bool own = row.m_PlayerId == m_GamerId;
            list.ModifyScrollViewText(item, "title", row.m_Name);
            list.EnableObjectWithinScrollViewItem(item, "playericon", settings.m_ShowPlayerIcon && own);
            list.EnableObjectWithinScrollViewItem(item, "editname", own);
            if (own && settings.m_ClickList)
                if (platform::Ref<platform::GameObject> edit = list.GetObjectViaName(item, "editname"))
                    settings.m_ClickList->Add(edit);
            if (weekly)
                list.ModifyScrollViewText(item, "score", std::to_string(row.m_WeeklyScore));
            else if (board.m_Duration == _LeaderboardDuration::Infinite)
                list.ModifyScrollViewText(item, "score", std::to_string(row.m_HighestScore));
            if (settings.m_CheckAndModifyRanking)
                list.ModifyScrollViewText(item, "ranking", GetRankingWithSuffix("", static_cast<std::int64_t>(i) + 1));
        }
    }
    list.UpdateScrollViewItems();
}

void CGameServices::ShowLeaderboard(const std::string& _arguments) {
    const std::string lower = platform::ToLowerInvariant(_arguments);
    const std::string first = lower.substr(0, lower.find(','));
    if (!FindLeaderboard(first)) return;
    m_LeaderboardSettings.m_RequiredLeaderboard = first;
    SetActive(m_LeaderboardSettings.m_FadeOverlay, true);
}

void CGameServices::SwapLeaderboards(const std::string& /*_arguments*/) {
    int id = 0;
    if (!FindLeaderboard(m_LeaderboardSettings.m_RequiredLeaderboard, id)) return;
    m_SelectedLeaderboardId = id;
    SortLeaderboardData();
    BuildLeaderboardItems(_LeaderboardDuration::Infinite);
}

void CGameServices::ProcessStoredScores() {
    for (std::size_t i = 0; i < m_LeaderboardSettings.m_Leaderboards.size(); ++i) {
        // Copies: the updates below sort the boards.
        const CLeaderboardData board = m_LeaderboardSettings.m_Leaderboards[i];
        if (!board.m_Enabled || board.m_Type != _LeaderboardType::Global) continue;
        const std::string key = BoardKey(board.m_Name);
        CScoreItem* row = m_LeaderboardSettings.m_Leaderboards[i].PlayerRow();
        if (!row) {
            LogServices(this, std::string("[ No Player Score Data Found Within Leaderboard '") + board.m_Name + "' ]");
            const std::int64_t stored = ReadStored(key, board);
            if (board.m_Duration == _LeaderboardDuration::Infinite && board.m_Name != "facebook")
                UpdateLeaderboardData(board.m_Name, stored);
            continue;
        }
        if (!platform::PlayerPrefs::HasKey(key)) continue;
        const std::int64_t stored = ReadStored(key, board);
        if (board.m_Ordering == _LeaderboardOrdering::HighestToLowest) {
            std::int64_t* field = BoardField(*row, board.m_Duration);
            if (!field) continue;
            if (stored > *field) {
                *field = stored;
                PostScore(stored, false, true, "best");
            } else if (stored < *field) {
                WriteStored(key, *field);
            }
        } else if (board.m_Ordering == _LeaderboardOrdering::LowestToHighest &&
                   board.m_Duration == _LeaderboardDuration::Weekly) {
            // A lower value is the better one: the stored value replaces a higher row, a lower row is written back.
            if (stored < row->m_WeeklyScore) {
                row->m_WeeklyScore = stored;
                PostScore(stored, false, true, "best");
            } else if (stored > row->m_WeeklyScore) {
                WriteStored(key, row->m_WeeklyScore);
            }
        }
    }
}

// --- leaderboards: queries -----------------------------------------------------------------------------------------

std::optional<std::int64_t> CGameServices::StoredRolloverWeek(const std::string& text, int currentYear,
                                                              int currentWeek) {
    std::int64_t value = 0;
    if (!platform::TryParseInt64(text, value)) return std::nullopt;
    if (value >= 1 && value <= 53) {
        // A bare week number: a week not after the current one is this year's, a later one last year's.
        const int year = value <= currentWeek ? currentYear : currentYear - 1;
        return static_cast<std::int64_t>(year) * 100 + value;
    }
    return value;
}

bool CGameServices::IsPostAllowed(std::int64_t _score, bool _force) {
    const platform::DateTime now = platform::DateTime::Now();
    const int week = GetIso8601WeekOfYear(now);
    const int year = platform::IsoWeekYear(now);
    const std::int64_t current = static_cast<std::int64_t>(year) * 100 + week;
    if (!platform::PlayerPrefs::HasKey(kWeekSavedKey)) WriteStored(kWeekSavedKey, current);
    // An unreadable stored week counts as one long past.
    const std::int64_t stored =
        StoredRolloverWeek(platform::PlayerPrefs::GetString(kWeekSavedKey), year, week).value_or(0);
    auto& boards = m_LeaderboardSettings.m_Leaderboards;
    if (stored < current && !boards.empty() && boards.front().m_Duration == _LeaderboardDuration::Weekly) {
        WriteStored(BoardKey(boards.front().m_Name), _score);
        WriteStored(kWeekSavedKey, current);
        _force = true;
    }
    return !(Instance.get() && _score <= 0 && !m_LeaderboardSettings.m_AllowZeroScores && !_force);
}

bool CGameServices::IsHighscoreAllowed(const std::string& _leaderboard, std::int64_t _value) {
    const CLeaderboardData* board = FindLeaderboard(_leaderboard);
    if (board && board->IsScoreAllowed(_value)) return true;
    if (m_UI.m_NameEntryComp) m_UI.m_NameEntryComp->CallMessages();
    return false;
}

int CGameServices::GetIso8601WeekOfYear(platform::DateTime _date) {
    return platform::IsoWeekOfYear(_date);
}

int CGameServices::FindCurrentRanking(const CLeaderboardData* _board, std::int64_t _score) const {
    if (!_board || _board->m_Data.empty()) return 999;
    for (std::size_t i = 0; i < _board->m_Data.size(); ++i) {
        CScoreItem row = _board->m_Data[i];
        const std::int64_t* field = BoardField(row, _board->m_Duration);
        if (!field) return 999;
        if (*field <= _score) return static_cast<int>(i);
    }
    return 999;
}

int CGameServices::FindCurrentRanking(const std::string& _name, std::int64_t _score, bool _rebuild) {
    CLeaderboardData* board = FindLeaderboard(_name);
    if (!board) {
        LogGeneral(this, "[ (Ranking) Error Finding Leaderboard ]");
        return 9999;
    }
    const int count = static_cast<int>(board->m_Data.size());
    if (_rebuild) {
        std::vector<std::int64_t> values;
        for (const CScoreItem& row : board->m_Data)
            values.push_back(row.m_WeeklyScore);
        std::sort(values.begin(), values.end(), std::greater<>());
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] <= _score) return static_cast<int>(i) + 1;
        return count + 1;
    }
    for (std::size_t i = 0; i < board->m_Data.size(); ++i) {
        const std::int64_t* field = BoardField(board->m_Data[i], board->m_Duration);
        if (field && *field <= _score) return static_cast<int>(i) + 1;
    }
    return count + 1;
}

std::int64_t CGameServices::FindPlayerBestScore(const std::string& _name) {
    CLeaderboardData* board = FindLeaderboard(_name);
    CScoreItem* row = board ? board->PlayerRow() : nullptr;
    if (!row) return 0;
    const std::int64_t* field = BoardField(*row, board->m_Duration);
    return field ? *field : 0;
}

std::int64_t CGameServices::FindBestRanking(const std::string& _name) {
    CLeaderboardData* board = FindLeaderboard(_name);
    const CScoreItem* row = board ? board->PlayerRow() : nullptr;
    return row ? row->m_Ranking : 999;
}

std::int64_t CGameServices::GetScoreFromRanking(const std::string& _name, int _ranking) {
    const CLeaderboardData* board = FindLeaderboard(_name);
    if (!board || board->m_Data.empty()) return -1;
    const int last = static_cast<int>(board->m_Data.size()) - 1;
    return board->m_Data[static_cast<std::size_t>(std::clamp(_ranking, 0, last))].m_HighestScore;
}

std::string CGameServices::GetRankingWithSuffix(const std::string& _name, std::int64_t _rankingOverride) {
    std::int64_t rank = 9999;
    if (const CLeaderboardData* board = FindLeaderboard(_name)) {
        if (const CScoreItem* row = board->PlayerRow())
            rank = static_cast<std::int32_t>(row->m_Ranking);
        else if (_rankingOverride <= 0)
            return "-";
        else
            rank = 0;
    }
    if (_rankingOverride > 0) rank = _rankingOverride;
    if (rank <= 0) rank = 9999;
    const int r = static_cast<int>(std::min<std::int64_t>(rank, 2'000'000'000));
    return std::to_string(rank) + GetSuffixViaRanking(r);
}

std::string CGameServices::GetSuffixViaRanking(int _ranking) {
    const int hundreds = _ranking % 100;
    if (hundreds == 11 || hundreds == 12 || hundreds == 13) return "th";
    switch (_ranking % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

std::int64_t CGameServices::GetHighestValueFromLeaderboard(const std::string& _name) {
    CLeaderboardData* board = FindLeaderboard(_name);
    if (!board || board->m_Data.empty()) return 0;
    std::int64_t best = 0;
    for (CScoreItem& row : board->m_Data)
        if (const std::int64_t* field = BoardField(row, board->m_Duration)) best = std::max(best, *field);
    return best;
}

std::int64_t CGameServices::GetTotalHighestScore() {
    std::int64_t best = 0;
    for (std::size_t i = 0; i < m_LeaderboardSettings.m_Leaderboards.size(); ++i)
        best =
            std::max(best, GetHighestValueFromLeaderboard(std::string(m_LeaderboardSettings.m_Leaderboards[i].m_Name)));
    return best;
}

bool CGameServices::IsPlayerInLeaderboard(const std::string& _name) {
    const CLeaderboardData* board = FindLeaderboard(_name);
    return board && board->PlayerRow();
}

bool CGameServices::AreWeBestInLeaderboard(const CLeaderboardData& _board) const {
    return !_board.m_Data.empty() && _board.m_Data.front().m_PlayerId == DeviceIdentifier();
}

// --- helpers -------------------------------------------------------------------------------------------------------

std::string CGameServices::BoardKey(const std::string& _name) {
    return platform::ToLowerInvariant(std::string(kBoardKeyPrefix) + _name);
}

std::int64_t CGameServices::StartOfCurrentWeek() {
    const platform::DateTime today = platform::DateTime::Today();
    const int shift = static_cast<int>(platform::InvariantFirstDayOfWeek) - static_cast<int>(today.DayOfWeek());
    return today.AddDays(shift).ToFileTimeUtc();
}

} // namespace GameServices

void RegisterGameServicesTypes(platform::TypeRegistry& reg) {
    using T = GameServices::CGameServices;
    reg.record<T::CUI>("GameServices.CGameServices.CUI")
        .field("m_CommonUIFadeComp", &T::CUI::m_CommonUIFadeComp)
        .field("m_ScoreDisabledLabel", &T::CUI::m_ScoreDisabledLabel)
        .field("m_NetworkIcon", &T::CUI::m_NetworkIcon)
        .field("m_NameEntryComp", &T::CUI::m_NameEntryComp);
    reg.record<T::CComponents>("GameServices.CGameServices.CComponents")
        .field("m_LocalScoresComp", &T::CComponents::m_LocalScoresComp);
    reg.record<T::CInternetSettings>("GameServices.CGameServices.CInternetSettings")
        .field("m_LocalLeaderboardOnly", &T::CInternetSettings::m_LocalLeaderboardOnly)
        .field("m_CheckConnection", &T::CInternetSettings::m_CheckConnection)
        .field("m_DoWeHaveInternet", &T::CInternetSettings::m_DoWeHaveInternet)
        .field("m_TimeOutCheck", &T::CInternetSettings::m_TimeOutCheck)
        .field("m_ProbeURL", &T::CInternetSettings::m_ProbeURL);
    reg.record<T::CScoreItem>("GameServices.CGameServices.CScoreItem")
        .field("m_Name", &T::CScoreItem::m_Name)
        .field("m_Ranking", &T::CScoreItem::m_Ranking)
        .field("m_DailyScore", &T::CScoreItem::m_DailyScore)
        .field("m_WeeklyScore", &T::CScoreItem::m_WeeklyScore)
        .field("m_MonthlyScore", &T::CScoreItem::m_MonthlyScore)
        .field("m_HighestScore", &T::CScoreItem::m_HighestScore)
        .field("m_PlayerId", &T::CScoreItem::m_PlayerId)
        .field("m_UpdateOn", &T::CScoreItem::m_UpdateOn)
        .field("m_SocialId", &T::CScoreItem::m_SocialId);
    reg.record<T::CLeaderboardData>("GameServices.CGameServices.CLeaderboardData")
        .field("m_Name", &T::CLeaderboardData::m_Name)
        .field("m_Description", &T::CLeaderboardData::m_Description)
        .field("m_Duration", &T::CLeaderboardData::m_Duration)
        .field("m_Ordering", &T::CLeaderboardData::m_Ordering)
        .field("m_Type", &T::CLeaderboardData::m_Type)
        .field("m_InitialScore", &T::CLeaderboardData::m_InitialScore)
        .field("m_DummyDataAmount", &T::CLeaderboardData::m_DummyDataAmount)
        .field("m_MaxItems", &T::CLeaderboardData::m_MaxItems)
        .field("m_Enabled", &T::CLeaderboardData::m_Enabled)
        .field("m_Data", &T::CLeaderboardData::m_Data);
    reg.record<T::CLeaderboardSettings>("GameServices.CGameServices.CLeaderboardSettings")
        .field("m_AllowZeroScores", &T::CLeaderboardSettings::m_AllowZeroScores)
        .field("m_CheckAndModifyRanking", &T::CLeaderboardSettings::m_CheckAndModifyRanking)
        .field("m_ShowPlayerIcon", &T::CLeaderboardSettings::m_ShowPlayerIcon)
        .field("m_RequiredLeaderboard", &T::CLeaderboardSettings::m_RequiredLeaderboard)
        .field("m_FadeOverlay", &T::CLeaderboardSettings::m_FadeOverlay)
        .field("m_LeaderboardComp", &T::CLeaderboardSettings::m_LeaderboardComp)
        .field("m_ScrollViewer", &T::CLeaderboardSettings::m_ScrollViewer)
        .field("m_ClickList", &T::CLeaderboardSettings::m_ClickList)
        .field("m_OnLeaderboardLoadedMessages", &T::CLeaderboardSettings::m_OnLeaderboardLoadedMessages)
        .field("m_Leaderboards", &T::CLeaderboardSettings::m_Leaderboards);
    RegisterSingleton<T>(reg, "GameServices.CGameServices")
        .field("m_Enable", &T::m_Enable)
        .field("m_XmlDataFile", &T::m_XmlDataFile)
        .field("m_UI", &T::m_UI)
        .field("m_Components", &T::m_Components)
        .field("m_InternetSettings", &T::m_InternetSettings)
        .field("m_Notifications", &T::m_Notifications)
        .field("m_LeaderboardSettings", &T::m_LeaderboardSettings)
        .field("m_Achievements", &T::m_Achievements)
        .field("m_OnInitialisedMessages", &T::m_OnInitialisedMessages)
        .field("m_OnFailedInitialiseMessages", &T::m_OnFailedInitialiseMessages)
        .field("m_OnNetworkFailedMessages", &T::m_OnNetworkFailedMessages)
        .field("m_OnSucessfulLoginMessages", &T::m_OnSucessfulLoginMessages)
        .field("m_OnDataLoadedMessages", &T::m_OnDataLoadedMessages)
        .field("m_OnOpenMessages", &T::m_OnOpenMessages)
        .field("m_OnCloseMessages", &T::m_OnCloseMessages)
        .field("m_OnAppFocusMessages", &T::m_OnAppFocusMessages)
        .field("m_OnOutdatedVersionMessages", &T::m_OnOutdatedVersionMessages)
        .field("m_CurrentState", &T::m_CurrentState)
        .field("m_NextState", &T::m_NextState)
        .field("m_GamerId", &T::m_GamerId)
        .field("m_DeviceId", &T::m_DeviceId)
        .field("m_ApplicationVersion", &T::m_ApplicationVersion)
        .field("m_MostRecentAppVersion", &T::m_MostRecentAppVersion)
        .field("m_SelectedLeaderboardId", &T::m_SelectedLeaderboardId)
        .field("m_ForceInitialise", &T::m_ForceInitialise)
        .field("m_AllowGameservicesCheck", &T::m_AllowGameservicesCheck)
        .field("m_ProcessedFailedMessages", &T::m_ProcessedFailedMessages)
        .field("m_OnDataLoadedMessagesProcessed", &T::m_OnDataLoadedMessagesProcessed)
        .field("m_UpdateVersionDialogCheck", &T::m_UpdateVersionDialogCheck)
        .field("m_TempTimer", &T::m_TempTimer)
        .field("m_PushId", &T::m_PushId)
        .field("m_UpdateNameFromLeaderboard", &T::m_UpdateNameFromLeaderboard)
        .field("m_ScrollViewItemToUpdate", &T::m_ScrollViewItemToUpdate)
        .field("m_PlayerData", &T::m_PlayerData)
        .method("StartGameServicesLogin", &T::StartGameServicesLogin)
        .method("ForceInitialise", &T::ForceInitialise)
        .method("ConnectViaFacebook", &T::ConnectViaFacebook)
        .method("ConnectWithoutFacebook", &T::ConnectWithoutFacebook)
        .method("DisplayLeaderboard", &T::DisplayLeaderboard)
        .method("DisplayAchievements", &T::DisplayAchievements)
        .method("DisplayStats", &T::DisplayStats)
        .method("DisplayScrollView", &T::DisplayScrollView)
        .method("ShowCommonUI", &T::ShowCommonUI)
        .method("Close", &T::Close)
        .method("IsDialogVisible", &T::IsDialogVisible)
        .method("CheckInternetConnection", &T::CheckInternetConnection)
        .method("CheckApplicationVersion", &T::CheckApplicationVersion)
        .method("IsLatestVersion", &T::IsLatestVersion)
        .method("AppUpdateCheck", &T::AppUpdateCheck)
        .method("FirebaseCheckAppVersionSettings", &T::FirebaseCheckAppVersionSettings)
        .method("StorePushId", &T::StorePushId)
        .method("UpdateNameAfterEntry", &T::UpdateNameAfterEntry)
        .method("DeletePlayerFromPlayerData", &T::DeletePlayerFromPlayerData)
        .method("ShowLeaderboard", &T::ShowLeaderboard)
        .method("SwapLeaderboards", &T::SwapLeaderboards)
        .method("AddDummyData", &T::AddDummyData)
        .method("ClearLeaderboardData", &T::ClearLeaderboardData)
        .method("SortLeaderboardData", &T::SortLeaderboardData)
        .method("UpdateLeaderboardUsingLocalScores", &T::UpdateLeaderboardUsingLocalScores)
        .method("GetGameData", &T::GetGameData)
        .method("ProcessProfileImages", &T::ProcessProfileImages)
        .method("GetFacebookInfoFromDataFile", &T::GetFacebookInfoFromDataFile)
        .method("SaveFacebookId", &T::SaveFacebookId)
        .method("SaveAchievementData", &T::SaveAchievementData)
        .method("CopyUserPictureToTexture", &T::CopyUserPictureToTexture)
        .method("CheckAndForceScoreUpdate", &T::CheckAndForceScoreUpdate)
        .method("IsInviteAllowed", &T::IsInviteAllowed)
        .method("isFirebaseInitialised", &T::isFirebaseInitialised)
        .method("InitializeFirebase", &T::InitializeFirebase);
}
