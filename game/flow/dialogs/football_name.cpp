/*
 * Drives a dialog in which a team name is typed and its display on the table is switched by a
 * check box. The first fixed step loads the check box and applies its state to the name object.
 * Closing or fading copies the edit box text to the label through ShowEditBoxText and
 * UpdateTeamName. A missing link is logged once and only the step that needs it is skipped.
 */
#include "game/flow/dialogs/football_name.h"

#include "interaction/modifiers/fades.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/edit_box.h"
#include "platform/log.h"
#include "presentation/text/bitmap_font.h"

void CPlinko_FootBallSingle_Name::FixedUpdate() {
    if (m_Initialised) return;
    // Set before the work, so the setup is tried once per component: disabling and enabling the
    // dialog does not repeat it, nor does a missing check box cause a retry.
    m_Initialised = true;
    // Must come before ToggleNameObject, which reads Checked(); in the other order the name object
    // would follow the state from before the load.
    if (m_NameCheckBoxComp) m_NameCheckBoxComp->ForceLoad(false);
    ToggleNameObject();
}

// Covers a dialog that is closed without FadeOut. After FadeOut the copy simply runs a second time
// with the current text.
void CPlinko_FootBallSingle_Name::OnDisable() {
    ShowEditBoxText();
}

void CPlinko_FootBallSingle_Name::UpdateTeamName(const std::string& text) {
    if (!m_TeamNameLabel) {
        platform::LogOnce("CPlinko_FootBallSingle_Name: label",
                          "[ CPlinko_FootBallSingle_Name: no name label linked; the name is not shown ]", this);
        return;
    }
    m_TeamNameLabel->SetText(text);
}

// The text is copied before the fade starts, and a missing edit box does not stop the fade.
void CPlinko_FootBallSingle_Name::FadeOut() {
    ShowEditBoxText();
    if (m_FadeComp)
        m_FadeComp->Fade("off");
    else
        platform::LogOnce("CPlinko_FootBallSingle_Name: fader",
                          "[ CPlinko_FootBallSingle_Name: no fader linked; the dialog does not fade ]", this);
}

void CPlinko_FootBallSingle_Name::ToggleNameObject() {
    if (!m_NameCheckBoxComp || !m_InGameFootBallNameObject) {
        platform::LogOnce("CPlinko_FootBallSingle_Name: toggle",
                          "[ CPlinko_FootBallSingle_Name: no check box or name object linked; the name object "
                          "stays as it is ]",
                          this);
        return;
    }
    // The check box state is applied directly rather than flipped, so repeated calls with the same
    // state give the same result.
    m_InGameFootBallNameObject->SetActive(m_NameCheckBoxComp->Checked());
}

void CPlinko_FootBallSingle_Name::ShowEditBoxText() {
    if (!m_EditBox) {
        platform::LogOnce("CPlinko_FootBallSingle_Name: edit box",
                          "[ CPlinko_FootBallSingle_Name: no edit box linked; the name label keeps its text ]", this);
        return;
    }
    // Goes through UpdateTeamName so that its check for a missing label covers this path too.
    UpdateTeamName(m_EditBox->m_TextSettings.m_Text);
}

void RegisterFootBallNameTypes(platform::TypeRegistry& reg) {
    using N = CPlinko_FootBallSingle_Name;
    reg.type<N>("CPlinko_FootBallSingle_Name")
        .field("m_TeamNameLabel", &N::m_TeamNameLabel)
        .field("m_InGameFootBallNameObject", &N::m_InGameFootBallNameObject)
        .field("m_NameCheckBoxComp", &N::m_NameCheckBoxComp)
        .field("m_FadeComp", &N::m_FadeComp)
        .field("m_EditBox", &N::m_EditBox)
        .field("m_Initialised", &N::m_Initialised)
        .method<&N::UpdateTeamName>("UpdateTeamName")
        .method<&N::FadeOut>("FadeOut")
        .method<&N::ToggleNameObject>("ToggleNameObject");
}
