/*
 * Keeps the title, main and HUD click lists off from enable to disable, and lets the consent
 * button follow a polled flag. Closing takes two stages: Close, reached from the button or the
 * back key, only requests the fade, while the lists and the open-dialog record wait for OnDisable.
 */
#include "game/flow/dialogs/settings_dialog.h"

#include "adverts/consent/gdpr_consent.h"
#include "game/flow/back_key.h"
#include "game/flow/dialogs/dialog_links.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "platform/log.h"

void CSettings::OnEnable() {
    SwitchLists("0");
    m_ConsentButton->SetActive(IsConsentRequired());
}

void CSettings::FixedUpdate() {
    // The flag is read again on each fixed step, so a change made while the dialog is open shows
    // or hides the button without reopening it.
    m_ConsentButton->SetActive(IsConsentRequired());
}

void CSettings::Update() {
    if (back_key::Take()) Close();
}

void CSettings::OnDisable() {
    dialogs_detail::ForgetOpenDialog();
    SwitchLists("1,0.25");
}

void CSettings::Close() {
    m_FadeComp->Fade("off");
}

bool CSettings::IsConsentRequired() const {
    if (const GDPRConsent* consent = m_GDPRConsentComp.get()) return consent->m_IsConsentRequried;
    // Logged once, because this runs on each fixed step.
    platform::LogOnce("CSettings: no consent component",
                      "[ CSettings: no consent component; the consent button stays hidden ]", this);
    return false;
}

void CSettings::SwitchLists(const char* command) {
    dialogs_detail::SwitchClickLists(
        {dialogs_detail::MainClickList(), dialogs_detail::HudClickList(), dialogs_detail::TitleClickList()}, command);
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterSettingsDialogTypes(platform::TypeRegistry& reg) {
    reg.type<CSettings>("CSettings")
        .field("m_FadeComp", &CSettings::m_FadeComp)
        .field("m_ConsentButton", &CSettings::m_ConsentButton)
        .field("m_GDPRConsentComp", &CSettings::m_GDPRConsentComp)
        .method<&CSettings::Close>("Close");
}
