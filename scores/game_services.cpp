/*
 * Drives the leaderboard, achievement and stats screens with a state machine that FixedUpdate
 * advances by one state per step. Start-up begins at CheckAndModifyStashel, waits there for the
 * registry and a permit to go on, then passes through the score and profile states to
 * BuildLeaderboardItems and rests in Idle. The display methods leave Idle for a panel state and
 * park the list to show in m_NextState, which DisplayScrollView consumes. A repeating connection
 * probe runs alongside: CheckInternetConnection sends it, Update takes its answer, and the
 * resulting flags open the start-up gate and control the offline icon. The last function registers
 * the component's fields and methods by name.
 */
#include "scores/game_services.h"
#include "scores/game_services_support.h"

#include "foundation/logging/logging.h"
#include "foundation/services/mobile_name_entry.h"
#include "foundation/storage/meta_data.h"
#include "game/flow/back_key.h"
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

using namespace services_detail;


// --- records -------------------------------------------------------------------------------------------------------

void CGameServices::CLeaderboardData::Sort(_LeaderboardOrdering _ordering, _LeaderboardDuration _duration) {
    // With no ordering the rows keep both their order and the rankings they already carry.
    if (_ordering == _LeaderboardOrdering::None) return;
    const bool weekly = _duration == _LeaderboardDuration::Weekly;
    // Only Weekly compares weekly scores; every other duration falls back to the highest score.
    const auto score = [weekly](const CScoreItem& row) { return weekly ? row.m_WeeklyScore : row.m_HighestScore; };
    if (_ordering == _LeaderboardOrdering::HighestToLowest)
        std::sort(m_Data.begin(), m_Data.end(),
                  [&](const CScoreItem& a, const CScoreItem& b) { return score(a) > score(b); });
    else
        std::sort(m_Data.begin(), m_Data.end(),
                  [&](const CScoreItem& a, const CScoreItem& b) { return score(a) < score(b); });
    // Rankings are rewritten from the final positions, starting at 1. Highest scores 50, 90, 70
    // sorted HighestToLowest become 90, 70, 50 with rankings 1, 2, 3. Equal scores still get
    // different rankings, and their order among themselves is not fixed because std::sort is not
    // stable.
    for (std::size_t i = 0; i < m_Data.size(); ++i)
        m_Data[i].m_Ranking = static_cast<std::int64_t>(i) + 1;
}

// A player without a row on this board is always allowed. With a row, the value must be strictly
// above the weekly score: at a weekly score of 100, 100 is refused and 101 is allowed.
bool CGameServices::CLeaderboardData::IsScoreAllowed(std::int64_t _value) const {
    const CScoreItem* row = PlayerRow();
    return !row || row->m_WeeklyScore < _value;
}

// Finds the row whose id is this device's identifier; the first match wins and null means the
// player has no row. The pointer goes straight into m_Data, so do not keep it across a sort, which
// moves other contents under it, or across adding and removing rows, which can leave it dangling.
CGameServices::CScoreItem* CGameServices::CLeaderboardData::PlayerRow() {
    const std::string id = DeviceIdentifier();
    for (CScoreItem& row : m_Data)
        if (row.m_PlayerId == id) return &row;
    return nullptr;
}

// Casting const away is sound here because the other overload changes nothing itself; the result
// is handed out as const again.
const CGameServices::CScoreItem* CGameServices::CLeaderboardData::PlayerRow() const {
    return const_cast<CLeaderboardData*>(this)->PlayerRow();
}

// --- construction and engine moments -------------------------------------------------------------------------------

CGameServices::CGameServices() = default;

CGameServices::~CGameServices() = default;

void CGameServices::Start() {
    CSingleton<CGameServices>::Start();
    // m_CurrentState is a registered field, so it may arrive with some other value; start-up has
    // to begin at its first state regardless.
    m_CurrentState = State::CheckAndModifyStashel;
    float version = 0;
    // Infinity and NaN are refused along with text that does not parse. IsLatestVersion compares
    // with == and >, and NaN makes both false, so the application would look outdated against
    // every release.
    if (platform::TryParseFloat(platform::Application::version(), version) && std::isfinite(version))
        m_ApplicationVersion = version;
    else
        platform::LogWarningOnce("CGameServices: version text",
                                 std::string("[ CGameServices: the application version '") +
                                     platform::Application::version() + "' is no number; the version reads as 0 ]",
                                 this);
    // The gamer id is simply the device identifier, the same value that PlayerRow matches against
    // m_PlayerId to find the player's rows.
    m_DeviceId = DeviceIdentifier();
    m_GamerId = m_DeviceId;
    SetActive(m_UI.m_ScoreDisabledLabel, false);
}

// False both when there is no registry and when it has not finished loading. Callers do not treat
// this as an error; they ask again on the next fixed step.
bool CGameServices::RegistryLoaded() const {
    const CMetaData* registry = CMetaData::Instance();
    return registry && registry->IsDataLoaded();
}

void CGameServices::FixedUpdate() {
    // m_CheckConnection acts as a one-time trigger. It is cleared below once the repeating call is
    // set up; left set, every fixed step would start another repetition.
    if (m_InternetSettings.m_CheckConnection && RegistryLoaded()) {
        // Zero, negative, infinite and NaN settings become 5 seconds. The interval also serves as
        // the first delay, so with a setting of 10 the first probe goes out about 10 seconds after
        // this step.
        const float interval = std::isfinite(m_InternetSettings.m_TimeOutCheck) && m_InternetSettings.m_TimeOutCheck > 0
                                   ? m_InternetSettings.m_TimeOutCheck
                                   : 5.0f;
        InvokeRepeating("CheckInternetConnection", interval, interval);
        m_InternetSettings.m_CheckConnection = false;
    }
    StepState();
    UpdateNetworkIcon();
    if (m_Achievements.m_Enabled) m_Achievements.FixedUpdate(*this);
    m_Notifications.FixedUpdate();
}

// Handles one state per call, and a new state is acted on at the next fixed step. With the gate
// open, no parked m_NextState and no interference from messages, start-up takes eight steps from
// CheckAndModifyStashel to Idle. SigningIn and the Displaying states have no case here, so the
// machine stays in them until another method changes m_CurrentState.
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
    // Local-only mode counts as good enough to go on. Otherwise, without a connection, start-up
    // ends in Idle and the score states are skipped.
    case State::WaitingForPlayerData:
        if (m_InternetSettings.m_DoWeHaveInternet || m_InternetSettings.m_LocalLeaderboardOnly) {
            // The state is assigned after the messages have run, so a state set by one of their
            // handlers is overwritten.
            Util::ProcessMessages(m_OnSucessfulLoginMessages, this);
            m_CurrentState = State::GetAppScores;
        } else {
            m_CurrentState = State::Idle;
        }
        break;
    case State::GetAppScores: {
        m_Achievements.UpdateStashel("", *this);
        auto& boards = m_LeaderboardSettings.m_Leaderboards;
        // The selected index is a signed, registered field, so negative values and values past the
        // end are both ruled out before indexing. An empty board list fails the test too, and
        // start-up then carries on without asking for scores.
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
        // Sorting comes before the messages and the building of items, so both work after the
        // sorting step rather than ahead of it.
        SortLeaderboardData();
        Util::ProcessMessages(m_LeaderboardSettings.m_OnLeaderboardLoadedMessages, this);
        BuildLeaderboardItems(_LeaderboardDuration::Infinite);
        // A parked state is used once: it is taken over and cleared in the same step, so the next
        // build ends in Idle.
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
            // The name goes in as a fresh string, which stays valid even if the call alters the
            // board it was copied from.
            if (board.m_DummyDataAmount > 0) AddDummyData(std::string(board.m_Name));
        }
        m_CurrentState = State::BuildLeaderboardItems;
        break;
    }
    // Entered from DisplayScrollView once the leaderboard list is switched on. It rebuilds the
    // items and returns to the panel state, leaving out the sorting and the loaded messages of
    // BuildLeaderboardItems.
    case State::BuildLeaderboardFromSocialToggle:
        BuildLeaderboardItems(_LeaderboardDuration::Infinite);
        m_CurrentState = State::DisplayingLeaderboard;
        break;
    case State::ProcessProfileImages:
        // Stored scores are processed ahead of the dummy data and sorting steps that follow, so
        // the sorting comes last.
        ProcessStoredScores();
        if (const CLeaderboardComp* panel = m_LeaderboardSettings.m_LeaderboardComp.get())
            SetActive(panel->m_LoggedInNote, false);
        m_CurrentState = State::BuildDummyData;
        break;
    case State::CheckAndModifyStashel:
        // The gate is tried again each fixed step until the registry is loaded and there is a
        // permit, which comes from a successful probe, from ForceInitialise or from local-only
        // mode. A failed probe gives no permit, so a device that is offline from the start waits
        // here without an error banner.
        if (!RegistryLoaded() || !(m_AllowGameservicesCheck || m_InternetSettings.m_LocalLeaderboardOnly)) break;
        // The error branch needs a permit without a connection. For instance, a probe succeeds
        // while the machine is idle, a later one fails, and then StartGameServicesLogin returns
        // here: the old permit opens the gate, but m_DoWeHaveInternet is false by now.
        if (m_InternetSettings.m_DoWeHaveInternet || m_ForceInitialise || m_InternetSettings.m_LocalLeaderboardOnly) {
            CheckAndModifyStashel();
            m_CurrentState = State::ProcessInitialiseMessages;
        } else {
            m_Notifications.DisplayNotification(5, "ERROR ID-01", "Failed to Login to Online Services");
            m_CurrentState = State::Idle;
        }
        // The device's identifier stays out of the log.
        LogServices(this, "[ Game services start-up decided ]");
        // Permits are used up whichever way the decision went. Outside local-only mode, another
        // pass through this state needs a permit granted after this point.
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

// Counts m_TempTimer down, but only while the machine is in Idle; zero or less means no countdown
// is running. Starting at 0.05 with frames of 0.02, it reaches 0.03, then 0.01, and the third call
// goes below zero and does the work.
void CGameServices::IdleStep() {
    if (m_TempTimer <= 0) return;
    m_TempTimer -= platform::Time::deltaTime();
    if (m_TempTimer > 0) return;
    // Set to exactly zero so the early return at the top stops the work from repeating on the next
    // step.
    m_TempTimer = 0;
    m_Achievements.BuildListItems();
    SetObjectActive(m_LeaderboardSettings.m_ScrollViewer, false);
    SetObjectActive(m_Achievements.m_ScrollViewer, false);
    // The flag is raised before the messages run, so a handler that leads back here cannot run
    // them a second time. Later countdowns still rebuild the achievement list and hide both scroll
    // viewers, but leave the messages out.
    if (!m_OnDataLoadedMessagesProcessed) {
        m_OnDataLoadedMessagesProcessed = true;
        Util::ProcessMessages(m_OnDataLoadedMessages, this);
    }
    AppUpdateCheck();
}

// The icon stands for being offline, so local-only mode keeps it hidden whatever the probe says.
// SetActive is called only when the wanted state differs from the current one, because this runs
// on every fixed step.
void CGameServices::UpdateNetworkIcon() {
    if (!m_UI.m_NetworkIcon) return;
    const bool offline = !(m_InternetSettings.m_LocalLeaderboardOnly || m_InternetSettings.m_DoWeHaveInternet);
    if (m_UI.m_NetworkIcon->activeSelf() != offline) m_UI.m_NetworkIcon->SetActive(offline);
}

void CGameServices::Update() {
    if (m_ProbeRequest && m_ProbeRequest->isDone()) TakeConnectionAnswer();
    // A parked m_NextState means that a panel is opening and DisplayScrollView has not yet
    // switched its list on; the press is ignored for that long.
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape) && m_NextState == State::None) {
        // A shown panel takes the press, so the screen beneath it does not answer it too.
        if (IsDialogVisible()) back_key::Take();
        // Has to come after the visibility test, because Close sets Idle and IsDialogVisible would
        // then be false.
        Close({});
    }
}

// The parameter is ignored, so the messages run when focus is lost as well as when it returns.
void CGameServices::OnApplicationFocus(bool /*hasFocus*/) {
    Util::ProcessMessages(m_OnAppFocusMessages, this);
}

// A request still in flight is cancelled, as no Update will come to take its answer.
void CGameServices::OnDestroy() {
    if (m_ProbeRequest) m_ProbeRequest->Abort();
    m_ProbeRequest.reset();
}

// --- start-up ------------------------------------------------------------------------------------------------------

void CGameServices::StartGameServicesLogin(const std::string& /*_arguments*/) {
    // Only moves the machine back to the gate state; StepState decides when and whether start-up
    // goes on.
    m_CurrentState = State::CheckAndModifyStashel;
}

// The first flag opens the gate in StepState and the second lets it proceed without a connection.
// The registry must still be loaded. The state itself is untouched, so if start-up has already
// passed the gate, the flags lie ready until StartGameServicesLogin leads back to it.
void CGameServices::ForceInitialise() {
    m_AllowGameservicesCheck = true;
    m_ForceInitialise = true;
}

void CGameServices::ConnectViaFacebook(const std::string& /*_arguments*/) {
    if (!m_Enable) return;
    m_CurrentState = State::SigningIn;
    ClearLeaderboardData();
}

// Joins start-up after the gate, so no initial scores are written and m_OnInitialisedMessages does
// not run. The boards are cleared first, before the later states work on them again.
void CGameServices::ConnectWithoutFacebook(const std::string& /*_arguments*/) {
    if (!m_Enable) return;
    ClearLeaderboardData();
    m_CurrentState = State::ProcessInitialiseMessages;
}

// The banner is requested at once, while m_OnFailedInitialiseMessages waits for the next fixed
// step, when StepState handles Fail and goes on to Idle.
void CGameServices::LoginFailed(int /*_statusCode*/, const std::string& /*_reason*/) {
    m_Notifications.DisplayNotification(5, "ERROR ID-01", "Failed to Login to Online Services");
    m_CurrentState = State::Fail;
}

// Writes a board's initial score only when no entry exists yet, so a stored score survives later
// starts. With an initial score of 500 the first run stores 500; if the entry has since become
// 800, the next start leaves it at 800. The key is built from the name alone, so boards of the
// same name share one entry.
void CGameServices::CheckAndModifyStashel() {
    for (std::size_t i = 0; i < m_LeaderboardSettings.m_Leaderboards.size(); ++i) {
        const CLeaderboardData& board = m_LeaderboardSettings.m_Leaderboards[i];
        const std::string key = BoardKey(board.m_Name);
        if (!platform::PlayerPrefs::HasKey(key)) WriteStored(key, board.m_InitialScore);
    }
    Util::ProcessMessages(m_OnInitialisedMessages, this);
}

// A request that has finished but whose answer Update has not yet taken does not count as
// checking.
bool CGameServices::IsCheckingConnection() const {
    return m_ProbeRequest && !m_ProbeRequest->isDone();
}

void CGameServices::CheckInternetConnection() {
    // One request at a time: a check due while the last one still waits is skipped.
    if (IsCheckingConnection()) return;
    // At this point the pointer is either empty or holds a finished request that Update has not
    // read; that answer is dropped in favour of a new one.
    m_ProbeRequest.reset();
    if (m_InternetSettings.m_ProbeURL.empty()) {
        platform::LogOnce("CGameServices: no probe address",
                          "[ CGameServices: no connection-probe address set; the device counts as offline ]", this,
                          platform::LogLevel::Error);
        // TakeConnectionAnswer shares this flag, so the failure messages run once for either kind
        // of failure. A later successful probe does not arm them again.
        if (!m_ProcessedFailedMessages) {
            m_ProcessedFailedMessages = true;
            Util::ProcessMessages(m_OnNetworkFailedMessages, this);
        }
        // Cleared after the messages, so their handlers still see the connection flag from before
        // this check.
        m_InternetSettings.m_DoWeHaveInternet = false;
        return;
    }
    platform::WebOptions options;
    const float timeout = m_InternetSettings.m_TimeOutCheck;
    // Uses the same 5 second fallback as the repeat interval in FixedUpdate. With a valid setting
    // the timeout equals the interval, so a slow probe is due to end at about the time the next
    // one is due.
    options.timeoutSeconds = std::isfinite(timeout) && timeout > 0 ? timeout : 5.0;
    // 16384 bytes is the most the answer may hold. The body is never read, since success alone
    // decides whether the device is online.
    options.maxBodyBytes = 16 * 1024;
    m_ProbeRequest = platform::WebGet(m_InternetSettings.m_ProbeURL, options);
}

// Expects a finished request, which Update checks beforehand. The pointer is moved out before
// anything else runs, so a message handler that starts a new check stores its request in an empty
// member and nothing here overwrites it.
void CGameServices::TakeConnectionAnswer() {
    const std::shared_ptr<platform::WebRequest> request = std::move(m_ProbeRequest);
    m_ProbeRequest.reset();
    if (request->succeeded()) {
        m_InternetSettings.m_DoWeHaveInternet = true;
        // This is the permit that the CheckAndModifyStashel state waits for. Every successful
        // probe grants it again, also long after start-up.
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

// Without a panel, or with a panel that has no fader, the call silently does nothing, so the
// display methods work with incomplete scenes.
void CGameServices::FadeLeaderboardPanel(const std::string& how) {
    if (const CLeaderboardComp* panel = m_LeaderboardSettings.m_LeaderboardComp.get())
        FadePanel(panel->m_FadeAnim, how);
}

void CGameServices::FadeAchievementPanel(const std::string& how) {
    if (const CAchievementComp* panel = m_Achievements.m_AchievementComp.get()) FadePanel(panel->m_FadeAnim, how);
}

// Opens from Idle or takes over from the achievements or stats panel. Any other state is refused,
// which covers start-up still in progress and a leaderboard that is already open.
void CGameServices::DisplayLeaderboard(const std::string& /*_arguments*/) {
    if (m_CurrentState == State::Idle) {
        Util::ProcessMessages(m_OnOpenMessages, this);
        // The state is read again because a handler of the open messages may itself have opened
        // the achievements, which must then fade out before this panel takes over.
        if (m_CurrentState == State::DisplayingAchievements) FadeAchievementPanel("off");
    } else if (m_CurrentState == State::DisplayingAchievements) {
        FadeAchievementPanel("off");
    } else if (m_CurrentState != State::DisplayingStats) {
        return;
    }
    m_CurrentState = State::DisplayingLeaderboard;
    // Tells DisplayScrollView which list to switch on. Until that method is called the list is not
    // rebuilt for this panel and Escape stays ignored.
    m_NextState = State::FadeToSocialLeaderboard;
    ShowCommonUI(true);
    // The panel object is switched on before its fade is started.
    SetObjectActive(m_LeaderboardSettings.m_LeaderboardComp, true);
    FadeLeaderboardPanel("on");
}

// Mirrors DisplayLeaderboard with the two panels swapped. The list items are built before the
// panel object is switched on.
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
        // A handler may open either panel from Idle, so both are checked; as there is one current
        // state, at most one fade follows.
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

// Second half of opening a panel. It chooses by m_NextState, not by the current state, and the
// display methods above must have set that first. With nothing parked, no list changes.
void CGameServices::DisplayScrollView(const std::string& /*_arguments*/) {
    switch (m_NextState) {
    case State::DisplayingLeaderboard:
    case State::FadeToSocialLeaderboard:
    case State::FadeToWorldLeaderbooard:
        SetObjectActive(m_LeaderboardSettings.m_ScrollViewer, true);
        SetObjectActive(m_Achievements.m_ScrollViewer, false);
        // Sends the machine through a rebuild, so the rows are fresh when the next fixed step
        // returns to DisplayingLeaderboard. The other panels keep their current state.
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
    // Clearing the parked state also lets Update react to Escape again.
    m_NextState = State::None;
}

void CGameServices::ShowCommonUI(bool _show) {
    if (!m_UI.m_CommonUIFadeComp) return;
    // Only showing changes the active state, and it does so before the fade. Hiding just starts
    // the fade and leaves the object active, since switching it off here would cut the fade short.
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
    // Idle is set before the close messages run, so a handler may open another panel at once; the
    // display methods accept Idle but refuse most other states.
    m_CurrentState = State::Idle;
    Util::ProcessMessages(m_OnCloseMessages, this);
}

bool CGameServices::IsDialogVisible() const {
    return m_CurrentState == State::DisplayingLeaderboard || m_CurrentState == State::DisplayingAchievements ||
           m_CurrentState == State::DisplayingStats;
}

// --- renaming ------------------------------------------------------------------------------------------------------

void CGameServices::UpdateUserName(platform::Ref<CScrollViewItem> _scrollViewItem) {
    // Only remembers the list item and opens the text entry. The renaming itself happens in
    // UpdateNameAfterEntry, which uses this item to change the visible title.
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
    // A row item that a rebuild of the list destroyed cannot take the name, and a renaming started elsewhere has no
    // item: the rows are renamed all the same, and the list, rebuilt from them, shows the name.
    const bool itemLost = m_ScrollViewItemToUpdate.handle() != platform::ObjectHandle{} && !m_ScrollViewItemToUpdate;
    // A reference that tests false but still has a non-empty handle once pointed at an object now
    // gone; a reference that was never set has the empty handle.
    if (itemLost) m_ScrollViewItemToUpdate = {};
    bool renamed = false;
    bool itemUpdated = false;
    // The player's row is renamed on every board that has one, not just on the selected board.
    // With rows on two of three boards, both rows are renamed and the remembered item's title
    // changes once. If that item was lost, both rows are still renamed and a visible list is
    // rebuilt once, after the loop.
    for (std::size_t i = 0; i < m_LeaderboardSettings.m_Leaderboards.size(); ++i) {
        CScoreItem* row = m_LeaderboardSettings.m_Leaderboards[i].PlayerRow();
        if (!row) continue;
        row->m_Name = _arguments;
        renamed = true;
        if (m_ScrollViewItemToUpdate) {
            if (m_LeaderboardSettings.m_ScrollViewer)
                m_LeaderboardSettings.m_ScrollViewer->ModifyScrollViewText(m_ScrollViewItemToUpdate, "title",
                                                                           _arguments);
            else
                m_ScrollViewItemToUpdate->ModifyItemText("title", _arguments);
            // Forgetting the item after the first hit keeps later boards from changing it again,
            // and keeps a later renaming from using it.
            m_ScrollViewItemToUpdate = {};
            itemUpdated = true;
        }
    }
    const UI::CScrollViewer* list = m_LeaderboardSettings.m_ScrollViewer.get();
    // A rebuild is needed only when no item took the name directly and the list is on screen. A
    // hidden leaderboard list is rebuilt anyway when DisplayScrollView brings it up.
    if (renamed && !itemUpdated && list && list->gameObject().activeInHierarchy())
        BuildLeaderboardItems(_LeaderboardDuration::Infinite);
}

void CGameServices::DeletePlayerFromPlayerData() {}

// --- achievements --------------------------------------------------------------------------------------------------

void CGameServices::UnlockAchievement(const std::string& _arguments) {
    m_Achievements.AddToBuffer(_arguments);
}

void CGameServices::ClearAchievements(const std::string& _arguments) {
    m_Achievements.ClearAchievements(_arguments, *this);
}

void CGameServices::BuildAchievementItems() {
    m_Achievements.BuildListItems();
}

bool CGameServices::AchievementCompleted(const std::string& _id) const {
    return m_Achievements.AchievementCompleted(_id);
}

bool CGameServices::AllAchievementsUnlocked() const {
    return m_Achievements.AllAchievementsUnlocked();
}

int CGameServices::HowManyAchievementsUnlocked() const {
    return m_Achievements.HowManyAchievementsUnlocked();
}

int CGameServices::HowManyAchivements() const {
    return m_Achievements.HowManyAchivements();
}

// --- notification banners ------------------------------------------------------------------------------------------

void CGameServices::DisplayNotification(float _displaytime, const std::string& _title,
                                        const std::string& _notification) {
    m_Notifications.DisplayNotification(_displaytime, _title, _notification);
}

void CGameServices::DisplayNotification(const std::string& _notificationId) {
    m_Notifications.DisplayNotification(_notificationId);
}

void CGameServices::DisplayNotificationFromInspector(const std::string& _arguments) {
    m_Notifications.DisplayNotificationFromInspector(_arguments);
}

// --- versions ------------------------------------------------------------------------------------------------------

void CGameServices::CheckApplicationVersion() {
    if (m_UpdateVersionDialogCheck && m_InternetSettings.m_DoWeHaveInternet && Instance.get())
        if (!IsLatestVersion()) Util::ProcessMessages(m_OnOutdatedVersionMessages, this);
    // Cleared whether or not the comparison took place, so one setting of the flag leads to at
    // most one check.
    m_UpdateVersionDialogCheck = false;
}

bool CGameServices::IsLatestVersion() const {
    if (m_MostRecentAppVersion <= 0) return false;
    const float latest = static_cast<float>(m_MostRecentAppVersion);
    // Versions are compared as plain numbers, and a build ahead of the released one counts as
    // latest. With a most recent version of 3, version 3 and version 3.5 return true, while 2.9
    // returns false.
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

// The preference has three stages: absent, "-" and "1". This creates "-" only when the key is
// absent, so it never undoes the "1" that FirebaseCheckAppVersionSettings writes.
void CGameServices::AppUpdateCheck() {
    if (platform::PlayerPrefs::HasKey(kVersionUpdateKey)) return;
    platform::PlayerPrefs::SetString(kVersionUpdateKey, "-");
    platform::PlayerPrefs::Save();
}

// Moves the preference from "-" to "1" and from no other value, so it has an effect only after
// AppUpdateCheck has created the entry. Once it reads "1", further calls write nothing.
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
// Registered below as a callable target. The start-up state of the same name does its work in
// StepState and does not go through this method.
void CGameServices::ProcessProfileImages() {}
void CGameServices::CheckAndForceScores(std::int64_t, std::int64_t, bool) {}
void CGameServices::FirebaseUpdateDatabaseColumns(std::int64_t, bool) {}
void CGameServices::SaveAchievementData(const std::string&) {}
void CGameServices::GetFacebookInfoFromDataFile() {}
void CGameServices::GetFacebookInfoFromDataFile(const XmlElement&, CDataFileContent&) {}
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

// Waiting one frame makes this a coroutine that ends in a later frame. It leaves m_CurrentState
// alone, so running it does not move the state machine.
platform::Routine CGameServices::GameServicesLogin() {
    LogGeneral(this, "[ GameServicesLogin ]");
    co_await platform::NextFrame{};
}

} // namespace GameServices

// Makes fields and methods reachable by their text names, so after renaming a member keep its
// string, or whatever looks it up by the old name will no longer find it. Nested records come
// before the records that hold them: CScoreItem, then CLeaderboardData, then CLeaderboardSettings,
// then the component.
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
        .field("m_Leaderboards", &T::CLeaderboardSettings::m_Leaderboards)
        .field("m_JsonImportFile", &T::CLeaderboardSettings::m_JsonImportFile)
        .field("m_JsonExportFile", &T::CLeaderboardSettings::m_JsonExportFile);
    // Working state such as m_CurrentState, m_TempTimer and the permit flags is registered beside
    // the settings, while m_ProbeRequest is not. The casts on GetFacebookInfoFromDataFile and
    // DisplayNotification pick one overload each, as the bare member name would be ambiguous.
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
        .method<&T::StartGameServicesLogin>("StartGameServicesLogin")
        .method<&T::ForceInitialise>("ForceInitialise")
        .method<&T::ConnectViaFacebook>("ConnectViaFacebook")
        .method<&T::ConnectWithoutFacebook>("ConnectWithoutFacebook")
        .method<&T::DisplayLeaderboard>("DisplayLeaderboard")
        .method<&T::DisplayAchievements>("DisplayAchievements")
        .method<&T::DisplayStats>("DisplayStats")
        .method<&T::DisplayScrollView>("DisplayScrollView")
        .method<&T::ShowCommonUI>("ShowCommonUI")
        .method<&T::Close>("Close")
        .method<&T::IsDialogVisible>("IsDialogVisible")
        .method<&T::CheckInternetConnection>("CheckInternetConnection")
        .method<&T::CheckApplicationVersion>("CheckApplicationVersion")
        .method<&T::IsLatestVersion>("IsLatestVersion")
        .method<&T::AppUpdateCheck>("AppUpdateCheck")
        .method<&T::FirebaseCheckAppVersionSettings>("FirebaseCheckAppVersionSettings")
        .method<&T::StorePushId>("StorePushId")
        .method<&T::UpdateNameAfterEntry>("UpdateNameAfterEntry")
        .method<&T::DeletePlayerFromPlayerData>("DeletePlayerFromPlayerData")
        .method<&T::ShowLeaderboard>("ShowLeaderboard")
        .method<&T::SwapLeaderboards>("SwapLeaderboards")
        .method<&T::AddDummyData>("AddDummyData")
        .method<&T::ClearLeaderboardData>("ClearLeaderboardData")
        .method<&T::SortLeaderboardData>("SortLeaderboardData")
        .method<&T::UpdateLeaderboardUsingLocalScores>("UpdateLeaderboardUsingLocalScores")
        .method<&T::GetGameData>("GetGameData")
        .method<&T::ProcessProfileImages>("ProcessProfileImages")
        .method<static_cast<void (T::*)()>(&T::GetFacebookInfoFromDataFile)>("GetFacebookInfoFromDataFile")
        .method<&T::UnlockAchievement>("UnlockAchievement")
        .method<&T::ClearAchievements>("ClearAchievements")
        .method<&T::BuildAchievementItems>("BuildAchievementItems")
        .method<&T::AchievementCompleted>("AchievementCompleted")
        .method<&T::AllAchievementsUnlocked>("AllAchievementsUnlocked")
        .method<&T::HowManyAchievementsUnlocked>("HowManyAchievementsUnlocked")
        .method<&T::HowManyAchivements>("HowManyAchivements")
        .method<static_cast<void (T::*)(const std::string&)>(&T::DisplayNotification)>("DisplayNotification")
        .method<&T::DisplayNotificationFromInspector>("DisplayNotificationFromInspector")
        .method<&T::Import>("Import")
        .method<&T::ImportBack4App>("ImportBack4App")
        .method<&T::SaveFacebookId>("SaveFacebookId")
        .method<&T::SaveAchievementData>("SaveAchievementData")
        .method<&T::CopyUserPictureToTexture>("CopyUserPictureToTexture")
        .method<&T::CheckAndForceScoreUpdate>("CheckAndForceScoreUpdate")
        .method<&T::IsInviteAllowed>("IsInviteAllowed")
        .method<&T::isFirebaseInitialised>("isFirebaseInitialised")
        .method<&T::InitializeFirebase>("InitializeFirebase");
}
