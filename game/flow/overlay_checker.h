#pragma once
// Two small label components of the start-up screens: CInitialOverlayChecker writes the application's version on the
// start overlay, CWorkInProgress stamps a label with the current date and time.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint::UI {
class CBaseBitmapFont;
}

class CInitialOverlayChecker : public platform::Behaviour {
public:
    /// Shows "v" + the application's version + ".0".
    platform::Ref<marlint::UI::CBaseBitmapFont> m_AppVersionLabel;
    /// Not read.
    platform::Ref<platform::GameObject> m_FadeOffObject;
    /// Seconds; not read.
    float m_FadeOutTimer = 1;

    void OnEnable() override;
    /// Logs "[ Disable Initial Overlay ]".
    void OnDisable() override;
};

class CWorkInProgress : public platform::Behaviour {
public:
    /// Shows the short date, then " [ HH:mm ]".
    platform::Ref<marlint::UI::CBaseBitmapFont> m_DateLabel;

    void OnEnable() override;
};

/// "CInitialOverlayChecker" and "CWorkInProgress".
void RegisterOverlayCheckerTypes(platform::TypeRegistry& registry);
