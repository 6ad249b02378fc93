#include "game/flow/select_plinko_table.h"

#include <cstddef>

std::shared_ptr<CPinballKit::CGameDataUI> CSelectPlinkoTable::GetSelectedPlinkoTable() const {
    const std::vector<std::shared_ptr<CPinballKit::CGameDataUI>>& records = CPinballKit::Instance->m_GameDataUI;
    // No table chosen yet (-1), or an index the kit has no record for: no table.
    if (m_PlinkoTableClickedId < 0 || static_cast<std::size_t>(m_PlinkoTableClickedId) >= records.size())
        return nullptr;
    return records[static_cast<std::size_t>(m_PlinkoTableClickedId)];
}
