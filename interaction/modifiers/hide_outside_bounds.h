#pragma once
// CHideOutsideBounds: shows the watched objects only while their world y lies inside a vertical band, as a scrolled
// list does with the rows outside its window. Whole objects are shown or hidden; nothing is clipped.
//
// Units: the band is world units.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace marlint::UI::Modifiers {

class CHideOutsideBounds : public platform::Behaviour {
public:
    /// While clear, every watched object is hidden.
    bool m_IsEnabled = false;
    /// The objects below it are the ones ScanForObjects watches.
    platform::Ref<platform::GameObject> m_Parent;
    /// The band: lowest (x) and highest (y) world y, both included.
    platform::Vector2 m_MinMaxPosition{0, 0};
    /// Objects whose name contains this text, in any letter case, are left out of a scan.
    std::string m_IgnoreString;
    std::vector<platform::Ref<platform::GameObject>> m_ObjectsToCheck;
    /// Run time: how many of the list are watched.
    int m_ObjectCount = 0;

    /// Each of the first m_ObjectCount objects that exists is active exactly while the component is enabled for it
    /// (m_IsEnabled) and its world y lies in the band.
    void LateUpdate() override;

    /// Message target: m_IsEnabled from the text read as a flag ("1", "true", ...).
    void Enable(const std::string& arguments);
    /// The list becomes every descendant of m_Parent (inactive ones included, depth first) whose name does not
    /// contain m_IgnoreString; an empty ignore text is contained in every name, so it leaves the list empty.
    void ScanForObjects();
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CHideOutsideBounds".
void RegisterHideOutsideBoundsTypes(platform::TypeRegistry& registry);
