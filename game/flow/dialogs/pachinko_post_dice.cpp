/*
 * Mirrors the table's dice labels onto the dialog and multiplies each counter by its face.
 * OnEnable tallies at once; FixedUpdate then compares the table's texts with the ones the last
 * tally kept in m_Copied and tallies again on a difference. Both loops go through Face to reach a
 * face's three labels, and both use slot k of m_Copied for face k, with slot 0 for the total.
 */
#include "game/flow/dialogs/pachinko_post_dice.h"

#include "platform/culture.h"
#include "platform/log.h"
#include "presentation/text/bitmap_font.h"

#include <string>

// Gives the addresses of the references themselves, so for 1 to 6 the pointers are never null
// while the label behind one may be unlinked; callers therefore test *amount, not amount. Any
// other k gives null pointers, which must not be dereferenced.
std::array<CPachinkoPostDice::Label*, 3> CPachinkoPostDice::Face(int k) {
    switch (k) {
    case 1:
        return {&m_Dice1Amount, &m_Dice1Total, &m_Table_Dice1Amount};
    case 2:
        return {&m_Dice2Amount, &m_Dice2Total, &m_Table_Dice2Amount};
    case 3:
        return {&m_Dice3Amount, &m_Dice3Total, &m_Table_Dice3Amount};
    case 4:
        return {&m_Dice4Amount, &m_Dice4Total, &m_Table_Dice4Amount};
    case 5:
        return {&m_Dice5Amount, &m_Dice5Total, &m_Table_Dice5Amount};
    case 6:
        return {&m_Dice6Amount, &m_Dice6Total, &m_Table_Dice6Amount};
    default:
        return {nullptr, nullptr, nullptr};
    }
}

void CPachinkoPostDice::OnEnable() {
    Tally();
}

void CPachinkoPostDice::FixedUpdate() {
    // Only the pairs the tally copies are watched.
    bool changed =
        m_TotalValueLabel && m_Table_TotalValueLabel && m_Table_TotalValueLabel->DefaultText() != m_Copied[0];
    // One difference is enough to end the search, because a tally refreshes all the pairs.
    for (int k = 1; k <= kDiceFaces && !changed; ++k) {
        const auto [amount, total, table] = Face(k);
        // A face with an unlinked label counts as unchanged: Tally never fills its slot, so a
        // table text there would differ in every step.
        changed = *amount && *total && *table && (*table)->DefaultText() != m_Copied[static_cast<std::size_t>(k)];
    }
    if (changed) Tally();
}

void CPachinkoPostDice::Tally() {
    if (m_TotalValueLabel && m_Table_TotalValueLabel) {
        m_Copied[0] = m_Table_TotalValueLabel->DefaultText();
        m_TotalValueLabel->SetText(m_Copied[0], true);
    } else
        platform::LogOnce("CPachinkoPostDice: total", "[ CPachinkoPostDice: a total label is not linked ]", this);

    for (int k = 1; k <= kDiceFaces; ++k) {
        const auto [amount, total, table] = Face(k);
        if (!*amount || !*total || !*table) {
            platform::LogOnce(
                std::string("CPachinkoPostDice: dice ") + std::to_string(k),
                std::string("[ CPachinkoPostDice: a label of dice ") + std::to_string(k) + " is not linked ]", this);
            continue;
        }
        // Keeps the text for the comparison in FixedUpdate. With "4" on the table for face 3, the
        // amount shows "4" and the total 12.
        const std::string& counted = m_Copied[static_cast<std::size_t>(k)] = (*table)->DefaultText();
        (*amount)->SetText(counted, true);
        int count = 0;
        // A text that does not parse is still copied as it stands, but its total is 0. The product
        // below is widened first, so a large counter times 6 cannot overflow an int.
        if (!platform::TryParseInt(counted, count)) count = 0;
        (*total)->SetText(std::to_string(static_cast<long long>(count) * k), true);
    }
}

void RegisterPachinkoPostDiceTypes(platform::TypeRegistry& reg) {
    using D = CPachinkoPostDice;
    reg.type<D>("CPachinkoPostDice")
        .field("m_TotalValueLabel", &D::m_TotalValueLabel)
        .field("m_Dice1Amount", &D::m_Dice1Amount)
        .field("m_Dice2Amount", &D::m_Dice2Amount)
        .field("m_Dice3Amount", &D::m_Dice3Amount)
        .field("m_Dice4Amount", &D::m_Dice4Amount)
        .field("m_Dice5Amount", &D::m_Dice5Amount)
        .field("m_Dice6Amount", &D::m_Dice6Amount)
        .field("m_Dice1Total", &D::m_Dice1Total)
        .field("m_Dice2Total", &D::m_Dice2Total)
        .field("m_Dice3Total", &D::m_Dice3Total)
        .field("m_Dice4Total", &D::m_Dice4Total)
        .field("m_Dice5Total", &D::m_Dice5Total)
        .field("m_Dice6Total", &D::m_Dice6Total)
        .field("m_Table_TotalValueLabel", &D::m_Table_TotalValueLabel)
        .field("m_Table_Dice1Amount", &D::m_Table_Dice1Amount)
        .field("m_Table_Dice2Amount", &D::m_Table_Dice2Amount)
        .field("m_Table_Dice3Amount", &D::m_Table_Dice3Amount)
        .field("m_Table_Dice4Amount", &D::m_Table_Dice4Amount)
        .field("m_Table_Dice5Amount", &D::m_Table_Dice5Amount)
        .field("m_Table_Dice6Amount", &D::m_Table_Dice6Amount);
}
