/*
 * Switches whole objects on or off by comparing their height with a band. ScanForObjects fills the
 * watched list and its count from below a parent, and LateUpdate reads both. Nothing here rescans
 * by itself, so objects added under the parent later are watched only after another
 * ScanForObjects.
 */
#include "interaction/modifiers/hide_outside_bounds.h"

#include "foundation/util/util.h"

#include <algorithm>
#include <cctype>

namespace marlint::UI::Modifiers {

namespace {

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so each char goes through
    // unsigned char first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

void CHideOutsideBounds::LateUpdate() {
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge number
    // and make min pick the whole list.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_ObjectCount, 0)), m_ObjectsToCheck.size());
    for (std::size_t i = 0; i < count; ++i) {
        platform::GameObject* object = m_ObjectsToCheck[i].get();
        if (!object) continue;
        const float y = object->transform().position().y;
        const bool inside = m_IsEnabled && y >= m_MinMaxPosition.x && y <= m_MinMaxPosition.y;
        // SetActive is called only on a change. Hidden objects are still tested, so they come back
        // once y re-enters the band.
        if (object->activeSelf() != inside) object->SetActive(inside);
    }
}

void CHideOutsideBounds::Enable(const std::string& arguments) {
    m_IsEnabled = Util::ParseBool(arguments);
}

void CHideOutsideBounds::ScanForObjects() {
    m_ObjectsToCheck.clear();
    if (platform::GameObject* parent = m_Parent.get()) {
        const std::string ignore = Lower(m_IgnoreString);
        std::vector<platform::Transform*> pending(parent->transform().children().rbegin(),
                                                  parent->transform().children().rend());
        while (!pending.empty()) {
            platform::Transform* node = pending.back();
            pending.pop_back();
            if (Lower(node->gameObject().name).find(ignore) == std::string::npos)
                m_ObjectsToCheck.emplace_back(&node->gameObject());
            // Children are pushed even when this object's name was ignored: the text leaves out
            // single objects, not whole branches.
            pending.insert(pending.end(), node->children().rbegin(), node->children().rend());
        }
    }
    m_ObjectCount = static_cast<int>(m_ObjectsToCheck.size());
}

} // namespace marlint::UI::Modifiers

void RegisterHideOutsideBoundsTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CHideOutsideBounds;
    reg.type<T>("marlint.UI.Modifiers.CHideOutsideBounds")
        .field("m_IsEnabled", &T::m_IsEnabled)
        .field("m_Parent", &T::m_Parent)
        .field("m_MinMaxPosition", &T::m_MinMaxPosition)
        .field("m_IgnoreString", &T::m_IgnoreString)
        .field("m_ObjectsToCheck", &T::m_ObjectsToCheck)
        .field("m_ObjectCount", &T::m_ObjectCount)
        .method<&T::Enable>("Enable")
        .method<&T::ScanForObjects>("ScanForObjects");
}
