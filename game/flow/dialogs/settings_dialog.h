#pragma once
// The settings dialog: shown over the title, the main screen and the HUD, whose click lists it switches off while
// open; it offers the consent button while the consent component says consent is required.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

class GDPRConsent;
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
}

class CSettings : public platform::Behaviour {
public:
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// Shown only while consent is required.
    platform::Ref<platform::GameObject> m_ConsentButton;
    platform::Ref<GDPRConsent> m_GDPRConsentComp;

    /// The main, HUD and title click lists off; the consent button by the consent flag.
    void OnEnable() override;
    /// The consent button by the consent flag.
    void FixedUpdate() override;
    /// The back key is the close button.
    void Update() override;
    /// Forgets the open dialog; the three click lists back on after 0.25 s.
    void OnDisable() override;

    /// The close button.
    void Close();

    /// The consent component's flag; false (logged once) without a consent component.
    bool IsConsentRequired() const;

private:
    void SwitchLists(const char* command);
};

/// Registers "CSettings".
void RegisterSettingsDialogTypes(platform::TypeRegistry& registry);
