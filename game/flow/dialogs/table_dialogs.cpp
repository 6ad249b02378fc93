/*
 * Holds a table choice until its dialog has gone, and ties a slider to a toggle. A button tap
 * stores the index and starts the fade; the table itself starts from OnDisable.
 */
#include "game/flow/dialogs/table_dialogs.h"

#include "game/flow/dialogs/dialog_links.h"
#include "game/flow/select_plinko_table.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "platform/culture.h"

// --- the single-table chooser ----------------------------------------------------------------------------------------

void CSelectPlinkoTableSingle::OnEnable() {
    // Without this reset, closing a reopened dialog with no choice made would start the table
    // picked last time.
    m_TableButtonId = -1;
    dialogs_detail::SwitchClickLists(m_DisableClickLists, "0");
}

void CSelectPlinkoTableSingle::OnDisable() {
    dialogs_detail::SwitchClickLists(m_DisableClickLists, "1,0.25");
    dialogs_detail::ForgetOpenDialog();
    // Index 0 is a real table, so only negative values mean no choice. This comes last, after the
    // lists are switched on and the dialog is forgotten.
    if (m_TableButtonId >= 0) m_SelectTableComp->ForceClickTable(m_TableButtonId);
}

void CSelectPlinkoTableSingle::TableButtonClicked(const std::string& arguments) {
    // Parsed before the fade: a text that is no integer throws here, leaving the dialog open and
    // the earlier index kept. "2" stores 2, which OnDisable passes to ForceClickTable.
    m_TableButtonId = platform::ParseInt(arguments);
    m_FadeComp->Fade("off");
}

// --- the drop-rate slider check --------------------------------------------------------------------------------------

void CDropRateSliderCheck::FixedUpdate() {
    m_SliderComp->m_SliderEnabled = m_ToggleComp->isToggleEnabled();
    m_SelectTableComp->CheckAutoDropBallToggle();
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterTableDialogTypes(platform::TypeRegistry& reg) {
    using T = CSelectPlinkoTableSingle;
    reg.type<T>("CSelectPlinkoTableSingle")
        .field("m_SelectTableComp", &T::m_SelectTableComp)
        .field("m_FadeComp", &T::m_FadeComp)
        .field("m_DisableClickLists", &T::m_DisableClickLists)
        .field("m_TableButtonId", &T::m_TableButtonId)
        .method<&T::TableButtonClicked>("TableButtonClicked");
    reg.type<CDropRateSliderCheck>("CDropRateSliderCheck")
        .field("m_SliderComp", &CDropRateSliderCheck::m_SliderComp)
        .field("m_ToggleComp", &CDropRateSliderCheck::m_ToggleComp)
        .field("m_SelectTableComp", &CDropRateSliderCheck::m_SelectTableComp);
}
