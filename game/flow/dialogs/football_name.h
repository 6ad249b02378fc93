#pragma once
// CPlinko_FootBallSingle_Name: the side-name dialog of the football table. Its check box decides whether the side's
// name shows on the table; the name label shows the edit box's text when the dialog fades out or is disabled.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>

namespace marlint::UI {
class CBaseBitmapFont;
}
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
}
namespace marlint::UI::Widgets {
class CCheckBox;
class CEditBox;
} // namespace marlint::UI::Widgets

class CPlinko_FootBallSingle_Name : public platform::Behaviour {
public:
    platform::Ref<marlint::UI::CBaseBitmapFont> m_TeamNameLabel;
    /// The side's name on the table, shown exactly while the check box is on.
    platform::Ref<platform::GameObject> m_InGameFootBallNameObject;
    platform::Ref<marlint::UI::Widgets::CCheckBox> m_NameCheckBoxComp;
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    platform::Ref<marlint::UI::Widgets::CEditBox> m_EditBox;
    /// Set by the first fixed step.
    bool m_Initialised = false;

    /// First step: the check box loads its stored value (without its messages), then ToggleNameObject.
    void FixedUpdate() override;
    /// The label shows the edit box's text.
    void OnDisable() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// The label shows `text`.
    void UpdateTeamName(const std::string& text);
    /// The label shows the edit box's text, then the dialog fades "off".
    void FadeOut();
    /// The in-game name object is active exactly when the check box is on.
    void ToggleNameObject();

private:
    void ShowEditBoxText();
};

/// "CPlinko_FootBallSingle_Name".
void RegisterFootBallNameTypes(platform::TypeRegistry& registry);
