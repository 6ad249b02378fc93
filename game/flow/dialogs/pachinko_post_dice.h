#pragma once
// CPachinkoPostDice: the dice tally of the all-balls-dropped dialog after a Pachinko game. When enabled it copies the
// table's total and its six dice counters (the texts their labels show) onto the dialog, and shows beside each
// counter k the dice total, the counter times k.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <array>
#include <string>

namespace marlint::UI {
class CBaseBitmapFont;
}

class CPachinkoPostDice : public platform::Behaviour {
public:
    using Label = platform::Ref<marlint::UI::CBaseBitmapFont>;
    static constexpr int kDiceFaces = 6;

    // --- the dialog's labels ----------------------------------------------------------------------------------------
    Label m_TotalValueLabel;
    Label m_Dice1Amount, m_Dice2Amount, m_Dice3Amount, m_Dice4Amount, m_Dice5Amount, m_Dice6Amount;
    Label m_Dice1Total, m_Dice2Total, m_Dice3Total, m_Dice4Total, m_Dice5Total, m_Dice6Total;
    // --- the table's labels -----------------------------------------------------------------------------------------
    Label m_Table_TotalValueLabel;
    Label m_Table_Dice1Amount, m_Table_Dice2Amount, m_Table_Dice3Amount, m_Table_Dice4Amount, m_Table_Dice5Amount,
        m_Table_Dice6Amount;

    /// The tally. A pair of labels that is not linked is skipped (logged once); a counter whose text is no whole
    /// number counts as 0.
    void OnEnable() override;
    /// While shown, the tally again when a table label has changed since: the hole that catches the last ball
    /// counts it in the step that opens the dialog, after the dialog has enabled the panel.
    void FixedUpdate() override;

    /// The dialog's amount, total and table amount labels of face k (1..6), in that order.
    std::array<Label*, 3> Face(int k);

private:
    void Tally();
    /// The table labels' texts the last tally copied: the total, then faces 1 to 6.
    std::array<std::string, kDiceFaces + 1> m_Copied;
};

/// "CPachinkoPostDice".
void RegisterPachinkoPostDiceTypes(platform::TypeRegistry& registry);
