#pragma once
// CGameManager: the board game's once-per-scene manager. It holds the links through which the game's components
// reach each other (title, main screen, HUD, help manager, table kit, table selection, the advert facade and the
// screens' click lists), keeps a game state that message lists set by name, leaves its initial state for the title one
// second after start (reloading the table selection's stored options on the way), answers the button rule, and offers
// the message targets for the name entry, clearing every setting and the games counter.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "game/flow/color_array.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

class CMetaData;
class CHUD;
class CHelpManager;
class CTitle;
class CMain;
class CPinballKit;
class CSelectPlinkoTable;
namespace Advertising {
class CAdMediationServer;
}
namespace marlint::UI::Modifiers {
class CGenericClickList;
}

class CGameManager : public CSingleton<CGameManager> {
public:
    enum class _State {
        Initialising = 0,
        Title = 1,
        InGame = 2,
        Paused = 3,
        GameOver = 4,
        Settings = 5,
        PreCount = 6,
        CompleteGameOver = 7,
        WatchedVideo = 8,
        RemovingTilesAfterVideo = 9,
        SwapTilesAfterVideo = 10,
        SwapValuesAfterVideo = 11,
        None = 99,
    };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Initialising, Title, InGame, Paused, GameOver, Settings, PreCount,
                               CompleteGameOver, WatchedVideo, RemovingTilesAfterVideo, SwapTilesAfterVideo,
                               SwapValuesAfterVideo, None)

    enum class _Difficulty { Simple = 0, Easy = 1, Medium = 2, Hard = 3, Ultra = 4, Disabled = 5, Tutorial = 99 };
    BOOST_DESCRIBE_NESTED_ENUM(_Difficulty, Simple, Easy, Medium, Hard, Ultra, Disabled, Tutorial)

    /// Seconds spent in Initialising before the state becomes Title.
    static constexpr float kInitialisingSeconds = 1;
    /// The games counter "concurrentGames" cycles 0..kMaxConcurrentGames.
    static constexpr int kMaxConcurrentGames = 4;

    // --- the data model, in declaration order ----------------------------------------------------------------------
    /// Not read: the registry is reached through its own instance.
    platform::Ref<CMetaData> m_MetaData;
    /// Not read.
    platform::Ref<CColorArray> m_ColourArrayComp;
    platform::Ref<CHUD> m_HudComp;
    /// The game's dialogs.
    platform::Ref<CHelpManager> m_HelpManagerComp;
    platform::Ref<CTitle> m_TitleComp;
    /// The main screen.
    platform::Ref<CMain> m_MainComp;
    /// The advert facade, whose object the fixed step activates on request.
    platform::Ref<Advertising::CAdMediationServer> m_AdvertMediationServerComp;
    /// The table kit.
    platform::Ref<CPinballKit> m_PinballKitComp;
    /// The table selection and its options.
    platform::Ref<CSelectPlinkoTable> m_PlinkoSelectionComp;
    /// The click list of the common controls.
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_CommonClickList;
    /// The click lists of the title, the main screen and the HUD, switched off and on by the dialogs.
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_TitleClickList;
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_MainClickList;
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_HudClickList;
    _State m_State = _State::Initialising;
    /// Not read.
    _State m_GameOverState = _State::None;
    /// Not read.
    _Difficulty m_Difficulty = _Difficulty::Easy;
    /// Cleared when the manager is enabled.
    bool m_IsPaused = false;
    /// Run when SetState enters GameOver.
    std::vector<ComponentMessenger::MessageData> m_OnGameOverMessages;
    /// Not used by the game.
    int VideosWatched = 0;
    /// The state before the last SetState.
    _State m_PrevState = _State::None;
    /// Seconds; counts down while in GameOver.
    float m_GameOverTimer = 1;
    /// Seconds spent in Initialising.
    float m_InitTimer = 0;
    /// Asks the fixed step to activate the advert facade.
    bool m_ShowAdvertOnMainThread = false;

    // --- properties ------------------------------------------------------------------------------------------------
    bool IsPaused() const noexcept { return m_IsPaused; }
    void setIsPaused(bool value) noexcept { m_IsPaused = value; }
    void setShowAdvertOnMainThread(bool value) noexcept { m_ShowAdvertOnMainThread = value; }

    // --- engine moments ---------------------------------------------------------------------------------------------
    void OnEnable() override;
    /// The game-over countdown, the initial second, and the advert-facade request.
    void FixedUpdate() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// The state by its value name (or number); the old state becomes m_PrevState. Entering GameOver runs
    /// m_OnGameOverMessages. A text that names no state changes nothing and throws.
    void SetState(const std::string& arguments);
    /// Back to the state before the last SetState; m_PrevState becomes None.
    void CheckAndResetStateOnDialogClose();
    /// Enters GameOver with a fresh one-second timer; the game-over messages do not run.
    void GameOver();
    /// Rule target: always yes.
    void AreButtonsAllowed();
    /// The player-name entry is done: hides "enterName" and hands the stored name to the game services.
    void EnterNameCompleted(const std::string& arguments);
    /// "highestScore" becomes "0", then every stored preference is deleted.
    void ClearGameSettings();
    /// "concurrentGames" moves on by one, from 4 back to 0, and is saved.
    void IncrementConcurrentGames();

    /// Activates the advert facade's object unless it is already active (the request then stays pending), and lets
    /// it show its app-open advert.
    void ShowAdvertisingObjectUsingMainThread();
};

/// "CGameManager" with its enumerations.
void RegisterGameManagerTypes(platform::TypeRegistry& registry);
