/*
 * Runs the rewarded-advert dialog and a counter that spaces out interstitials. While the dialog is
 * enabled, each fixed step sends the off command to three click lists; its buttons only record a
 * choice in m_ShowVideo and start the fade, and OnDisable acts on that choice. The counter does
 * its work in OnEnable and then deactivates its own object. Both send their requests through
 * dialogs_detail::AskAdvertFacade.
 */
#include "game/flow/dialogs/advert_dialogs.h"

#include "foundation/logging/logging.h"
#include "game/flow/back_key.h"
#include "game/flow/dialogs/dialog_links.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"

// --- watch video -----------------------------------------------------------------------------------------------------

void CWatchVideoDialog::OnEnable() {
    m_ShowVideo = false;
    SwitchLists("0");
}

void CWatchVideoDialog::FixedUpdate() {
    SwitchLists("0");
}

void CWatchVideoDialog::Update() {
    if (back_key::Take()) ReturnToGameOver();
}

// Every way of closing ends here, so the lists come back even when neither button was used.
// m_ShowVideo is cleared last, so one choice sends one request.
void CWatchVideoDialog::OnDisable() {
    SwitchLists("1,0.25");
    dialogs_detail::ForgetOpenDialog();
    if (m_ShowVideo) dialogs_detail::AskAdvertFacade("ShowRewardedVideo", "CWatchVideoDialog", this);
    m_ShowVideo = false;
}

void CWatchVideoDialog::ShowRewardedVideo() {
    m_ShowVideo = true;
    m_FadeComp->Fade("off");
}

// Clearing the flag also cancels an earlier press of the watch button, as long as the dialog has
// not been disabled yet.
void CWatchVideoDialog::ReturnToGameOver() {
    m_ShowVideo = false;
    m_FadeComp->Fade("off");
}

// The HUD and main lists are fetched from the game manager on each call, so a game manager must
// exist.
void CWatchVideoDialog::SwitchLists(const char* command) {
    dialogs_detail::SwitchClickLists(
        {m_BlockedUpClickListComp, dialogs_detail::HudClickList(), dialogs_detail::MainClickList()}, command);
}

// --- the interstitial counter ----------------------------------------------------------------------------------------

void CCheckShowAdvert::OnEnable() {
    ++m_InternalCounter;
    // With the default of 5, activations one to four leave the counter at 1 to 4; the fifth
    // reaches 5, sends the request and resets it to 0.
    if (m_InternalCounter >= m_AdvertAfterAmountCounter) {
        dialogs_detail::AskAdvertFacade("ForceShowFullscreen", "CCheckShowAdvert", this);
        Util::Log(this, "[ Show Fullscreen Advert After Counter Expired ]", this, Logging::General);
        m_InternalCounter = 0;
    }
    // OnEnable runs again only after the object has been off, so without this later activations
    // would not be counted.
    gameObject().SetActive(false);
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterAdvertDialogTypes(platform::TypeRegistry& reg) {
    reg.type<CWatchVideoDialog>("CWatchVideoDialog")
        .field("m_BlockedUpClickListComp", &CWatchVideoDialog::m_BlockedUpClickListComp)
        .field("m_FadeComp", &CWatchVideoDialog::m_FadeComp)
        .field("m_ShowVideo", &CWatchVideoDialog::m_ShowVideo)
        .method<&CWatchVideoDialog::ShowRewardedVideo>("ShowRewardedVideo")
        .method<&CWatchVideoDialog::ReturnToGameOver>("ReturnToGameOver");
    reg.type<CCheckShowAdvert>("CCheckShowAdvert")
        .field("m_AdvertAfterAmountCounter", &CCheckShowAdvert::m_AdvertAfterAmountCounter)
        .field("m_InternalCounter", &CCheckShowAdvert::m_InternalCounter);
}
