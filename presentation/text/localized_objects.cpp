/*
 * Picks the first group matching the current language code, deactivates the objects of all groups,
 * then activates the chosen one's. The first refresh waits in FixedUpdate until CLocalization has
 * its table; later ones come through CheckAndUpdateLocalizedObjects. Toggling an object can run
 * handlers that edit m_Groups, so the loops that toggle work on a copy or by index.
 */
#include "presentation/text/localized_objects.h"

#include "platform/culture.h"
#include "presentation/text/font_manager.h"
#include "presentation/text/localization.h"

#include <string_view>

namespace {

/// Whether one of the comma-separated items of `codes` contains `text` (without case).
bool AnItemContains(std::string_view codes, std::string_view text) {
    // For "en_UK,en_US" the items start at 0 and 6. A trailing comma leaves start equal to the
    // length, which substr accepts and turns into one last empty item.
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = codes.find(',', start);
        const std::string_view item = codes.substr(start, comma == std::string_view::npos ? codes.npos : comma - start);
        if (platform::ContainsIgnoreCase(item, text)) return true;
        if (comma == std::string_view::npos) return false;
        start = comma + 1;
    }
}

// Does nothing when there is no font manager, so groups can be switched in a scene without one.
void RefreshLabels() {
    if (marlint::UI::CFontManager* fonts = marlint::UI::CFontManager::Instance.get().get()) fonts->RefreshGameObjects();
}

} // namespace

void CLocalizedObjects::FixedUpdate() {
    if (m_IsInitialised) return;
    if (!CLocalization::Instance.get()->DataLoaded()) return;
    CheckAndUpdateLocalizedObjects();
    // Set also when m_IsEnabled is false and the call above returned early; a component enabled
    // later is refreshed only by a direct call.
    m_IsInitialised = true;
}

void CLocalizedObjects::CheckAndUpdateLocalizedObjects() {
    if (!m_IsEnabled) return;
    const std::string code = CLocalization::Instance.get()->CurrentLanguageCode();
    const CLocaleGroup* chosen = nullptr;
    for (const CLocaleGroup& group : m_Groups)
        if (AnItemContains(group.m_ISOCode, code)) {
            chosen = &group;
            break;
        }
    // A separate second pass, so that a default group listed first does not win: with groups
    // "default" and "fr_FR" and code "fr_FR", the pass above has already chosen the second.
    if (!chosen)
        for (const CLocaleGroup& group : m_Groups)
            if (AnItemContains(group.m_ISOCode, "default")) {
                chosen = &group;
                break;
            }
    if (chosen) {
        // A copy: showing and hiding run enable handlers, which may change the groups.
        const CLocaleGroup group = *chosen;
        // Hiding comes first so that an object shared by the chosen group and another ends up
        // active.
        HideAllLocalizedObjects();
        ShowGroup(group);
    }
    RefreshLabels();
}

void CLocalizedObjects::HideAllLocalizedObjects() {
    // Indices with the sizes read again on each turn stay valid when a handler run by SetActive
    // adds or removes groups; iterators would not.
    for (std::size_t g = 0; g < m_Groups.size(); ++g)
        for (std::size_t i = 0; i < m_Groups[g].m_Objects.size(); ++i)
            if (platform::GameObject* object = m_Groups[g].m_Objects[i].get()) object->SetActive(false);
}

void CLocalizedObjects::ShowGroup(const CLocaleGroup& group) {
    for (const platform::Ref<platform::GameObject>& ref : group.m_Objects)
        if (platform::GameObject* object = ref.get()) object->SetActive(true);
}

// Tests the code text as a whole, not by item, so "fr_FR,default" counts too. Neither m_IsEnabled
// nor the labels are touched.
void CLocalizedObjects::HideDefaultGroup() {
    for (const CLocaleGroup& group : m_Groups) {
        if (!group.m_ISOCode.empty() && !platform::ContainsIgnoreCase(group.m_ISOCode, "default")) continue;
        const CLocaleGroup copy = group;
        for (const platform::Ref<platform::GameObject>& ref : copy.m_Objects)
            if (platform::GameObject* object = ref.get()) object->SetActive(false);
        return;
    }
}

void RegisterLocalizedObjectsTypes(platform::TypeRegistry& reg) {
    reg.record<CLocalizedObjects::CLocaleGroup>("CLocalizedObjects.CLocaleGroup")
        .field("m_ISOCode", &CLocalizedObjects::CLocaleGroup::m_ISOCode)
        .field("m_Objects", &CLocalizedObjects::CLocaleGroup::m_Objects);
    reg.type<CLocalizedObjects>("CLocalizedObjects")
        .field("m_IsEnabled", &CLocalizedObjects::m_IsEnabled)
        .field("m_Groups", &CLocalizedObjects::m_Groups)
        .field("m_IsInitialised", &CLocalizedObjects::m_IsInitialised)
        .method<&CLocalizedObjects::CheckAndUpdateLocalizedObjects>("CheckAndUpdateLocalizedObjects")
        .method<&CLocalizedObjects::HideAllLocalizedObjects>("HideAllLocalizedObjects")
        .method<&CLocalizedObjects::HideDefaultGroup>("HideDefaultGroup");
}
