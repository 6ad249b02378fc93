#pragma once
// The generic dialogs: CBaseDialog switches its click lists off while it is shown and fades off on command;
// CClickToDropDIalog drops a ball when it closes. With them CRebuildEveryFewFrames, which re-shows a label's text a
// few times a second (for labels whose text changes meaning, such as a translated key).

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace marlint::UI {
class CBaseBitmapFont;
}
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class CGenericClickList;
} // namespace marlint::UI::Modifiers

class CBaseDialog : public platform::Behaviour {
public:
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// Off while the dialog is shown, back on 0.25 s after it closes.
    std::vector<platform::Ref<marlint::UI::Modifiers::CGenericClickList>> m_ClickLists;

    void OnEnable() override;
    void OnDisable() override;

    /// "off" to the fader.
    void FadeOff();
};

class CClickToDropDIalog : public platform::Behaviour {
public:
    /// Forgets the open dialog and drops a ball.
    void OnDisable() override;
};

class CRebuildEveryFewFrames : public platform::Behaviour {
public:
    /// The text shown.
    std::string m_Text;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_BitmapFontComp;
    /// Seconds between two showings.
    float m_UpdateEvery = 0.2f;
    /// Run-time: seconds since the last showing.
    float m_InternalTimer = 0;

    /// Switches the component off when it has no label.
    void OnEnable() override;
    /// Shows m_Text with a forced rebuild every m_UpdateEvery seconds.
    void FixedUpdate() override;
};

/// Registers "CBaseDialog", "CClickToDropDIalog" and "CRebuildEveryFewFrames".
void RegisterBaseDialogTypes(platform::TypeRegistry& registry);
