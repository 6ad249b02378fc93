#pragma once
// The dialogs that lead to adverts: the watch-video dialog, which offers a rewarded advert and asks the advert facade
// for it as it closes, and the interstitial counter, an object activated at moments of the game that asks for an
// interstitial on every fifth activation.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class CGenericClickList;
} // namespace marlint::UI::Modifiers

class CWatchVideoDialog : public platform::Behaviour {
public:
    /// Kept off, with the main screen's and the HUD's lists, while the dialog is shown.
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_BlockedUpClickListComp;
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// Run-time: the player chose to watch; the rewarded advert is asked for when the dialog has closed.
    bool m_ShowVideo = false;

    /// The three click lists off.
    void OnEnable() override;
    /// The three click lists off again, so that nothing switches them on while the dialog is shown.
    void FixedUpdate() override;
    /// The back key is the back button (no video).
    void Update() override;
    /// The three click lists back on after 0.25 s, the open dialog forgotten, and the rewarded advert asked for when
    /// chosen.
    void OnDisable() override;

    /// The watch button.
    void ShowRewardedVideo();
    /// The no-thanks button.
    void ReturnToGameOver();

private:
    void SwitchLists(const char* command);
};

class CCheckShowAdvert : public platform::Behaviour {
public:
    /// Activations per interstitial.
    int m_AdvertAfterAmountCounter = 5;
    /// Run-time: activations since the last interstitial.
    int m_InternalCounter = 0;

    /// Counts the activation, asks for an interstitial on every m_AdvertAfterAmountCounter-th one, and deactivates
    /// the object again.
    void OnEnable() override;
};

/// Registers "CWatchVideoDialog" and "CCheckShowAdvert".
void RegisterAdvertDialogTypes(platform::TypeRegistry& registry);
