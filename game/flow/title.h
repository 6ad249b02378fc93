#pragma once
// CTitle: the first screen. The player picks the game family there (0 Plinko, 1 Pachinko), which the table selection
// and the main screen then read; Escape quits; every showing after the first asks the advert facade for an
// interstitial; and once, as soon as the facade exists, the title arms the advert driver's banner, interstitial and
// rewarded loads.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

class CPinballKit;
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class CGenericClickList;
} // namespace marlint::UI::Modifiers

class CTitle : public platform::Behaviour {
public:
    /// Seconds of the poll countdown after an enable, and on each restart.
    static constexpr float kEnabledPollSeconds = 0.1f;
    static constexpr float kRestartPollSeconds = 0.25f;
    /// Seconds after which the driver may load its banner, interstitial and rewarded adverts.
    static constexpr float kBannerLoadSeconds = 0.15f;
    static constexpr float kFullscreenLoadSeconds = 1.5f;
    static constexpr float kRewardedLoadSeconds = 5;

    // --- the data model, in declaration order ----------------------------------------------------------------------
    /// Not read.
    platform::Ref<platform::GameObject> m_InitialOverlay;
    /// The table-selection screen, activated when the title closes.
    platform::Ref<platform::GameObject> m_PlinkoSelection;
    /// Not read.
    platform::Ref<CPinballKit> m_PinballKitComp;
    /// The title's fader.
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// Not read.
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_ClickListComp;
    /// Run each time the title is enabled.
    std::vector<ComponentMessenger::MessageData> m_OnEnabledMessages;
    /// Run time: the registry has loaded and the game manager exists.
    bool m_Initialised = false;
    /// Run time: poll countdown, seconds.
    float m_UpdateTimer = 0.5f;
    /// Run time: how often the title has been enabled, held at 2.
    int m_EnableCounter = 0;
    /// Run time: the chosen family, 0 Plinko, 1 Pachinko.
    int m_TableTypeSelected = 0;
    /// Run time: the advert loads have been armed.
    bool m_AdvertsInitialised = false;

    int TableTypeSelected() const noexcept { return m_TableTypeSelected; }
    void setTableTypeSelected(int family) noexcept { m_TableTypeSelected = family; }

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// Switches the HUD's click list on, asks for an advert from the second showing on, runs m_OnEnabledMessages.
    void OnEnable() override;
    /// Activates the table-selection screen.
    void OnDisable() override;
    /// The back key quits, unless a dialog or panel over the title has answered it or is open.
    void LateUpdate() override;
    /// The start-up poll, then arming the advert loads once.
    void FixedUpdate() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// The family buttons: the text as an integer becomes the chosen family and the title fades off.
    void ButtonClicked(const std::string& arguments);
    /// Rule target: yes only while the dialog manager has no dialog open.
    void AreButtonsAllowed();
    /// The stored integer under `key`; a missing key is stored as "0" (not saved) and gives 0.
    int CheckAddHighScoreStashel(const std::string& key);
    /// Nothing.
    void CheckUpdateUI();
    /// Nothing.
    void EnableClickLists();
    /// Counts the showing; from the second on, asks the advert facade for an interstitial.
    void CheckForAdvert();
};

/// "CTitle".
void RegisterTitleTypes(platform::TypeRegistry& registry);
