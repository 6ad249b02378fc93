/*
 * Holds three small scene components. The first ties a set of click lists to its own enabled
 * state, the second turns its closing into a ball drop on the table, and the third pushes a text
 * into a label on a timer. They share no state; the dialogs reach click lists, help manager and
 * table kit through dialogs_detail.
 */
#include "game/flow/dialogs/base_dialogs.h"

#include "game/flow/dialogs/dialog_links.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/pinball_kit.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "platform/time.h"
#include "presentation/text/bitmap_font.h"

// --- the generic dialog ----------------------------------------------------------------------------------------------

void CBaseDialog::OnEnable() {
    dialogs_detail::SwitchClickLists(m_ClickLists, "0");
}

void CBaseDialog::OnDisable() {
    dialogs_detail::SwitchClickLists(m_ClickLists, "1,0.25");
}

// The click lists are left alone here; they are switched back on by OnDisable.
void CBaseDialog::FadeOff() {
    m_FadeComp->Fade("off");
}

// --- the drop-on-close dialog ----------------------------------------------------------------------------------------

void CClickToDropDIalog::OnDisable() {
    // Done before the kit lookup, so the open dialog is forgotten even when the missing kit makes
    // this handler throw.
    dialogs_detail::ForgetOpenDialog();
    CPinballKit* kit = dialogs_detail::TableKit();
    if (!kit) throw platform::MissingReference("CClickToDropDIalog: no table kit");
    kit->m_BallManagerComp->DropPlinkoBall();
}

// --- the label rebuilder ---------------------------------------------------------------------------------------------

void CRebuildEveryFewFrames::OnEnable() {
    // FixedUpdate uses the label without checking it, so the component must not run without one.
    if (!m_BitmapFontComp) setEnabled(false);
}

void CRebuildEveryFewFrames::FixedUpdate() {
    m_InternalTimer += platform::Time::deltaTime();
    if (m_InternalTimer < m_UpdateEvery) return;
    m_BitmapFontComp->SetText(m_Text, true);
    // The overshoot is dropped, so the interval rounds up to whole steps: at 0.2 s with steps of
    // 0.08 s, the text is shown at 0.24 s and counting restarts from 0. An interval of 0 shows it
    // on every step.
    m_InternalTimer = 0;
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterBaseDialogTypes(platform::TypeRegistry& reg) {
    reg.type<CBaseDialog>("CBaseDialog")
        .field("m_FadeComp", &CBaseDialog::m_FadeComp)
        .field("m_ClickLists", &CBaseDialog::m_ClickLists)
        .method<&CBaseDialog::FadeOff>("FadeOff");
    reg.type<CClickToDropDIalog>("CClickToDropDIalog");
    reg.type<CRebuildEveryFewFrames>("CRebuildEveryFewFrames")
        .field("m_Text", &CRebuildEveryFewFrames::m_Text)
        .field("m_BitmapFontComp", &CRebuildEveryFewFrames::m_BitmapFontComp)
        .field("m_UpdateEvery", &CRebuildEveryFewFrames::m_UpdateEvery)
        .field("m_InternalTimer", &CRebuildEveryFewFrames::m_InternalTimer);
}
