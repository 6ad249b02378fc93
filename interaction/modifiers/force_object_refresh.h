#pragma once
// CForceObjectRefresh: for a short time after the scene starts, re-runs the refresh of a list of components on
// every fixed step: their ForceUpdate, the regeneration or re-applied settings of graphics, and the placement of
// anchor positions.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <vector>

class CBaseQuorin;
namespace marlint {
class CBaseGraphic;
}

namespace marlint::UI::Modifiers {

class CAnchorPosition;

class CForceObjectRefresh : public platform::Behaviour {
public:
    /// What a listed graphic is given: UpdateObjectFromInspector(false), or Generate(false, true, true).
    enum class _Type { UpdateFromInspector = 0, Generate = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, UpdateFromInspector, Generate)

    _Type m_Type = _Type::UpdateFromInspector;
    /// Seconds during which the refreshes run.
    float m_InitialiseTimer = 0.25f;
    std::vector<platform::Ref<CBaseQuorin>> m_GameObjects;
    std::vector<platform::Ref<marlint::CBaseGraphic>> m_GraphicObjects;
    std::vector<platform::Ref<CAnchorPosition>> m_Anchors;

    /// While the timer runs: every listed component that exists is refreshed; then the timer counts down.
    void FixedUpdate() override;

    /// Refills the graphic list with the first graphic of each descendant, inactive ones included, depth first.
    void CheckAutoAddItems();
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CForceObjectRefresh".
void RegisterForceObjectRefreshTypes(platform::TypeRegistry& registry);
