/*
 * Drives the game's state value, a few timed or deferred jobs, and the stored name, score and
 * counter. The fixed step handles what must wait: leaving the initial state, the game-over
 * countdown and a pending advert request. Message targets change the state at once, and SetState
 * pairs with CheckAndResetStateOnDialogClose through a single remembered state. The stored values
 * go through the metadata registry, with the game services told about a new name or a deletion
 * when they exist.
 */
#include "game/flow/game_manager.h"

#include "adverts/ads/ad_mediation_server.h"
#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "foundation/storage/meta_data.h"
#include "foundation/util/util.h"
#include "game/flow/dialog_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/hud.h"
#include "game/flow/main_screen.h"
#include "game/flow/select_plinko_table.h"
#include "game/flow/title.h"
#include "game/table/pinball_kit.h"
#include "interaction/messages/click_list.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"
#include "scores/game_services.h"

#include <string>

void CGameManager::OnEnable() {
    m_IsPaused = false;
}

void CGameManager::FixedUpdate() {
    const float delta = platform::Time::deltaTime();
    // The countdown stops at the first value of zero or below, so it can end slightly negative.
    // Nothing happens here when it runs out.
    if (m_State == _State::GameOver && m_GameOverTimer > 0) m_GameOverTimer -= delta;
    // The timer advances only in this state. If SetState moves the game on before the second is
    // over, the reload below does not run.
    if (m_State == _State::Initialising) {
        m_InitTimer += delta;
        if (m_InitTimer >= kInitialisingSeconds) {
            // The state moves on before the reload, so that a selection whose widgets fail to load cannot hold the
            // game in Initialising (and reload it again on every step).
            m_State = _State::Title;
            if (m_PlinkoSelectionComp)
                m_PlinkoSelectionComp->ForceLoad();
            else
                platform::LogOnce("CGameManager: no table selection",
                                  "[ CGameManager: no table selection linked; its stored options are not reloaded ]",
                                  this);
        }
    }
    // The request is a flag tested on each fixed step, so whoever raises it does not activate the
    // object itself.
    if (m_ShowAdvertOnMainThread) ShowAdvertisingObjectUsingMainThread();
}

void CGameManager::ShowAdvertisingObjectUsingMainThread() {
    if (!m_AdvertMediationServerComp) {
        platform::LogOnce("CGameManager: no advert facade",
                          "[ CGameManager: no advert facade linked; the advert request stays pending ]", this);
        return;
    }
    Advertising::CAdMediationServer& facade = *m_AdvertMediationServerComp;
    // Returning here leaves the flag raised, so the request is tried again on each step until the
    // object is found inactive.
    if (facade.gameObject().activeInHierarchy()) return;
    Util::Log(this, "[ ShowAdvertisingObjectUsingMainThread ]", this, Logging::General);
    facade.gameObject().SetActive(true);
    m_ShowAdvertOnMainThread = false;
    facade.m_GenericSettings.m_OpenAtStartAllowed = true;
}

// --- message targets -------------------------------------------------------------------------------------------------

void CGameManager::SetState(const std::string& arguments) {
    // Parsed first: a name that is no state leaves both the state and the previous state as they were.
    const _State state = Util::CheckAndReturnEnum<_State>(arguments);
    // Only one earlier state is kept. From InGame, setting Paused and then Settings leaves Paused
    // as the previous state, and InGame is lost.
    m_PrevState = m_State;
    m_State = state;
    // The messages run after both states are stored, so a message that reads the state sees
    // GameOver. Setting GameOver while already in it runs them again, and the previous state then
    // becomes GameOver too.
    if (m_State == _State::GameOver) Util::ProcessMessages(m_OnGameOverMessages, nullptr);
}

// Meant to follow one SetState. From Title, SetState("Settings") and then this call give Title
// again, with None as the previous state; a second call in a row would make the state itself None.
void CGameManager::CheckAndResetStateOnDialogClose() {
    m_State = m_PrevState;
    m_PrevState = _State::None;
}

// Unlike SetState, this leaves m_PrevState alone, so a later CheckAndResetStateOnDialogClose goes
// back to whatever was remembered before.
void CGameManager::GameOver() {
    m_GameOverTimer = 1;
    m_State = _State::GameOver;
}

void CGameManager::AreButtonsAllowed() {
    // A rule target returns nothing; its answer is passed through this flag on the game instance.
    Game::m_Instance.get()->setPassedRules(true);
}

void CGameManager::EnterNameCompleted(const std::string&) {
    // The name comes from the stored preferences, and the message's argument is ignored, so the
    // name must be stored before this runs.
    const std::string name = platform::PlayerPrefs::GetString(CMetaData::kPlayerNameKey);
    if (CDialogManager* dialogs = CDialogManager::Instance())
        dialogs->HideDialogViaName("enterName");
    else
        platform::LogOnce("CGameManager: no dialog manager",
                          "[ CGameManager: no dialog manager; \"enterName\" not hidden ]", this);
    GameServices::CGameServices* services = GameServices::CGameServices::Instance.get().get();
    // Without game services the method ends here, so the registry does not get the name either;
    // only the dialog has been hidden.
    if (!services) return;
    if (CMetaData* registry = CMetaData::Instance())
        registry->SetUserDataKeyValue(CMetaData::kPlayerNameKey, name, true);
    services->UpdateNameAfterEntry(name);
}

void CGameManager::ClearGameSettings() {
    // The registry is used without a test here, so it must exist before this message is sent.
    CMetaData& registry = *CMetaData::m_Instance.get();
    registry.SetUserDataKeyValue("highestScore", "0", true);
    registry.ClearAllStashel();
    if (GameServices::CGameServices* services = GameServices::CGameServices::Instance.get().get())
        services->DeletePlayerFromPlayerData();
}

void CGameManager::IncrementConcurrentGames() {
    CMetaData& registry = *CMetaData::m_Instance.get();
    // A stored text that is no integer throws here, before anything is written, so the counter
    // keeps its old text.
    const int games = platform::ParseInt(registry.GetUserDataKeyValue("concurrentGames"));
    // A stored 3 becomes 4; a stored 4 would give 5, which is over the limit, and becomes 0. Any
    // larger stored value also returns to 0.
    const int next = games + 1 > kMaxConcurrentGames ? 0 : games + 1;
    registry.SetUserDataKeyValue("concurrentGames", std::to_string(next), true);
}

// --- registration ----------------------------------------------------------------------------------------------------

void RegisterGameManagerTypes(platform::TypeRegistry& reg) {
    using M = CGameManager;
    // Fields and methods are bound under these texts, so renaming a member in C++ leaves its
    // registered name unchanged, while editing a text breaks whatever refers to it by that name.
    RegisterSingleton<M>(reg, "CGameManager")
        .field("m_MetaData", &M::m_MetaData)
        .field("m_ColourArrayComp", &M::m_ColourArrayComp)
        .field("m_HudComp", &M::m_HudComp)
        .field("m_HelpManagerComp", &M::m_HelpManagerComp)
        .field("m_TitleComp", &M::m_TitleComp)
        .field("m_MainComp", &M::m_MainComp)
        .field("m_AdvertMediationServerComp", &M::m_AdvertMediationServerComp)
        .field("m_PinballKitComp", &M::m_PinballKitComp)
        .field("m_PlinkoSelectionComp", &M::m_PlinkoSelectionComp)
        .field("m_CommonClickList", &M::m_CommonClickList)
        .field("m_TitleClickList", &M::m_TitleClickList)
        .field("m_MainClickList", &M::m_MainClickList)
        .field("m_HudClickList", &M::m_HudClickList)
        .field("m_State", &M::m_State)
        .field("m_GameOverState", &M::m_GameOverState)
        .field("m_Difficulty", &M::m_Difficulty)
        .field("m_IsPaused", &M::m_IsPaused)
        .field("m_OnGameOverMessages", &M::m_OnGameOverMessages)
        .field("VideosWatched", &M::VideosWatched)
        .field("m_PrevState", &M::m_PrevState)
        .field("m_GameOverTimer", &M::m_GameOverTimer)
        .field("m_InitTimer", &M::m_InitTimer)
        .field("m_ShowAdvertOnMainThread", &M::m_ShowAdvertOnMainThread)
        .method<&M::SetState>("SetState")
        .method<&M::CheckAndResetStateOnDialogClose>("CheckAndResetStateOnDialogClose")
        .method<&M::GameOver>("GameOver")
        .method<&M::AreButtonsAllowed>("AreButtonsAllowed")
        .method<&M::EnterNameCompleted>("EnterNameCompleted")
        .method<&M::ClearGameSettings>("ClearGameSettings")
        .method<&M::IncrementConcurrentGames>("IncrementConcurrentGames")
        .method<&M::ShowAdvertisingObjectUsingMainThread>("ShowAdvertisingObjectUsingMainThread");
}
