/*
 * Runs the title screen: a button's number is stored as the chosen table family and the screen
 * fades off, and disabling the title activates the table selection, which reads that family. Each
 * enabling also restarts the initialisation check, counts toward an interstitial request and sends
 * the configured messages. The fixed step waits for loaded data and the game manager, and arms the
 * advert loads as soon as the advert facade exists.
 */
#include "game/flow/title.h"

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/ads/admob.h"
#include "foundation/app/game.h"
#include "foundation/storage/meta_data.h"
#include "game/flow/back_key.h"
#include "game/flow/dialog_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/hud.h"
#include "game/table/pinball_kit.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

#include <string>

namespace {

// The advert facade answers the interstitial; its AdMob driver takes the load switches. A missing facade or driver
// drops the request with a log line.

void AskForInterstitial(const platform::Object* context) {
    Advertising::CAdMediationServer* facade = Advertising::CAdMediationServer::Instance.get().get();
    if (!facade) {
        platform::Debug::Log("[ CTitle: no advert facade; interstitial skipped ]", context);
        return;
    }
    facade->ForceShowFullscreen();
}

void ArmAdvertLoads(const platform::Object* context) {
    Advertising::CAdMediationServer* facade = Advertising::CAdMediationServer::Instance.get().get();
    // The cast gives null for a driver of another type as well as for an unset one, so both cases
    // end in the same log line as a missing facade.
    auto* admob = facade ? dynamic_cast<Advertising::CAdmob*>(facade->m_AdvertisingComp.get()) : nullptr;
    if (!admob) {
        platform::LogOnce("CTitle: no AdMob driver",
                          "[ CTitle: the advert facade has no AdMob driver; banner, interstitial and rewarded loads "
                          "not armed ]",
                          context);
        return;
    }
    admob->AllowBannerLoad(CTitle::kBannerLoadSeconds);
    admob->AllowFullscreenLoad(CTitle::kFullscreenLoadSeconds);
    admob->AllowRewardedLoad(CTitle::kRewardedLoadSeconds);
}

} // namespace

void CTitle::OnEnable() {
    // Cleared on every enabling, so FixedUpdate has to find the data and the manager again;
    // m_AdvertsInitialised is left alone, so the loads are not armed a second time.
    m_Initialised = false;
    m_UpdateTimer = kEnabledPollSeconds;
    if (CGameManager::Instance && CGameManager::Instance->m_HudComp)
        CGameManager::Instance->m_HudComp->m_ClickList->Enable("1");
    CheckForAdvert();
    Util::ProcessMessages(m_OnEnabledMessages, nullptr);
}

void CTitle::OnDisable() {
    m_PlinkoSelection->SetActive(true);
}

void CTitle::LateUpdate() {
    // The dialog test comes first, so while a dialog is open Take() is not called and the title
    // leaves the key press alone.
    if (!back_key::DialogOpen() && back_key::Take()) platform::Application::Quit();
}

void CTitle::FixedUpdate() {
    const bool loaded = CMetaData::m_Instance.get()->m_IsDataLoaded;
    // The timer runs while data is missing or after initialisation. Once data is loaded,
    // initialisation does not wait for it: each step retries until the game manager exists.
    if (m_Initialised || !loaded) {
        m_UpdateTimer -= platform::Time::deltaTime();
        if (m_UpdateTimer <= 0) m_UpdateTimer = kRestartPollSeconds;
    } else if (CGameManager::Instance) {
        m_Initialised = true;
    }
    if (!m_AdvertsInitialised && Advertising::CAdMediationServer::Instance) {
        ArmAdvertLoads(this);
        m_AdvertsInitialised = true;
    }
}

void CTitle::ButtonClicked(const std::string& arguments) {
    // Stored before the fade starts, so the family is already set when OnDisable brings up the
    // selection.
    m_TableTypeSelected = platform::ParseInt(arguments);
    m_FadeComp->Fade("off");
}

void CTitle::AreButtonsAllowed() {
    Game& shell = *Game::m_Instance.get();
    // Refused first and allowed again only when no dialog is open; a missing dialog manager counts
    // as none open.
    shell.setPassedRules(false);
    const CDialogManager* dialogs = CDialogManager::Instance();
    if (!dialogs)
        platform::LogOnce("CTitle: no dialog manager",
                          "[ CTitle: no dialog manager; no dialog can be open, so the buttons are allowed ]", this);
    if (!dialogs || !dialogs->IsDialogOpen()) shell.setPassedRules(true);
}

int CTitle::CheckAddHighScoreStashel(const std::string& key) {
    // A missing key is created as "0", so later calls take this branch and parse the stored text.
    if (platform::PlayerPrefs::HasKey(key)) return platform::ParseInt(platform::PlayerPrefs::GetString(key));
    platform::PlayerPrefs::SetString(key, "0");
    return 0;
}

void CTitle::CheckUpdateUI() {}

void CTitle::EnableClickLists() {}

void CTitle::CheckForAdvert() {
    ++m_EnableCounter;
    // The first enabling only counts to 1 and returns. The second reaches 2 and asks; later ones
    // reach 3, ask, and are set back to 2, so the counter stays bounded.
    if (m_EnableCounter < 2) return;
    AskForInterstitial(this);
    m_EnableCounter = 2;
}

void RegisterTitleTypes(platform::TypeRegistry& reg) {
    using T = CTitle;
    // The quoted strings are the names reflection knows these members by, so renaming a C++ member
    // does not by itself change them.
    reg.type<T>("CTitle")
        .field("m_InitialOverlay", &T::m_InitialOverlay)
        .field("m_PlinkoSelection", &T::m_PlinkoSelection)
        .field("m_PinballKitComp", &T::m_PinballKitComp)
        .field("m_FadeComp", &T::m_FadeComp)
        .field("m_ClickListComp", &T::m_ClickListComp)
        .field("m_OnEnabledMessages", &T::m_OnEnabledMessages)
        .field("m_Initialised", &T::m_Initialised)
        .field("m_UpdateTimer", &T::m_UpdateTimer)
        .field("m_EnableCounter", &T::m_EnableCounter)
        .field("m_TableTypeSelected", &T::m_TableTypeSelected)
        .field("m_AdvertsInitialised", &T::m_AdvertsInitialised)
        .method<&T::ButtonClicked>("ButtonClicked")
        .method<&T::AreButtonsAllowed>("AreButtonsAllowed")
        .method<&T::CheckAddHighScoreStashel>("CheckAddHighScoreStashel")
        .method<&T::CheckUpdateUI>("CheckUpdateUI")
        .method<&T::EnableClickLists>("EnableClickLists")
        .method<&T::CheckForAdvert>("CheckForAdvert");
}
