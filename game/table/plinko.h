#pragma once
// The per-table game component: CPlinko owns a table's ball pits, its random-value updater and its overlay picture,
// and registers itself with the table kit when the table is shown. CBaseGame is the empty base of table games.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

class CSelectPlinkoTable;
class CRNGValuesUpdater;
class CBallPit;

namespace marlint::UI {
class CSprite;
}

/// The empty base of table games; the kit keeps the current one in m_BaseGameComp.
class CBaseGame : public platform::Behaviour {};

class CPlinko : public CBaseGame {
public:
    /// No code reads it.
    platform::Ref<CSelectPlinkoTable> m_PlinkoTableSelectionComp;
    /// The table's random-value updater.
    platform::Ref<CRNGValuesUpdater> m_RNGValueUpdaterComp;
    /// No code reads it.
    platform::Ref<platform::GameObject> m_HandGraphic;
    /// Deactivated when the player leaves the table.
    platform::Ref<platform::GameObject> m_ColourLerpObject;
    /// The table's overlay picture.
    platform::Ref<marlint::UI::CSprite> m_TableOverlay;
    /// The table's ball pits.
    std::vector<platform::Ref<CBallPit>> m_BallPits;

    /// Becomes the kit's game component and opens "scaleDialog" through the game manager's help manager.
    void OnEnable() override;

    /// Message target: "default" or "usa" (any case) loads that overlay texture into the overlay sprite.
    void SetTableOverlay(const std::string& arguments);
    /// Deactivates m_ColourLerpObject.
    void FadeOff();
    /// Every ball pit's counter back to 0.
    void ResetBallPits();
    /// Counts a caught ball on every ball pit (each may open the all-balls-dropped dialog).
    void DeductFromBallCounter();
};

/// Registers "CBaseGame" and "CPlinko".
void RegisterPlinkoTypes(platform::TypeRegistry& registry);
