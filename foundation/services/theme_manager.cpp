/*
 * Selects one theme from a list and applies it to scene objects, a camera and graphics. On enable
 * a coroutine waits for the preference registry, seeds the stored name if there is none, and
 * passes it to SetTheme, which records the match, hides the objects of all themes and calls
 * ShowTheme. HideAllThemes and ShowTheme can also be called by name; m_SelectedTheme is the state
 * that links selection to display.
 */
#include "foundation/services/theme_manager.h"

#include "foundation/storage/meta_data.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "presentation/graphics/base_graphic.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Checks the pointer first, since there is no instance until a registry's Start has run; the flag
// itself rises only at the end of its load.
bool RegistryLoaded() {
    const CMetaData* registry = CMetaData::Instance();
    return registry && registry->IsDataLoaded();
}

} // namespace

void CThemeManager::OnEnable() {
    StartCoroutine(ApplyStoredTheme());
}

platform::Routine CThemeManager::ApplyStoredTheme() {
    while (!RegistryLoaded())
        co_await platform::NextFrame{};
    // Looks the manager up after the wait and works on the registered instance, which need not be
    // the object whose OnEnable started this coroutine.
    CThemeManager* manager = Instance.get().get();
    // With fewer than two themes there is nothing to choose: no key is created and the
    // initial-load messages do not run.
    if (!manager || manager->m_Themes.size() < 2) co_return;
    if (!platform::PlayerPrefs::HasKey(manager->m_Stashel)) {
        platform::PlayerPrefs::SetString(manager->m_Stashel, manager->m_Themes[0].m_Name);
        platform::PlayerPrefs::Save();
    }
    manager->SetTheme(platform::PlayerPrefs::GetString(manager->m_Stashel));
    Util::ProcessMessages(manager->m_OnInitialLoadMessages, nullptr);
}

void CThemeManager::SetTheme(const std::string& name) {
    const std::string wanted = Lower(name);
    for (size_t i = 0; i < m_Themes.size(); ++i) {
        // A substring match in list order: "dark" selects "Dark Blue" if that comes before "Dark".
        if (Lower(m_Themes[i].m_Name).find(wanted) == std::string::npos) continue;
        m_SelectedTheme = static_cast<int>(i);
        // Stores the theme's full name rather than the caller's text, which may be just a part of
        // it.
        platform::PlayerPrefs::SetString(m_Stashel, m_Themes[i].m_Name);
        platform::PlayerPrefs::Save();
        // Hiding has to come first: an object listed by both the old and the new theme is switched
        // off here and on again by ShowTheme.
        HideAllThemes();
        ShowTheme("");
        return;
    }
}

void CThemeManager::HideAllThemes() {
    for (CTheme& theme : m_Themes)
        for (auto& object : theme.m_VisibleObjects)
            if (object) object->SetActive(false);
}

void CThemeManager::ShowTheme(const std::string&) {
    // The index is a registered field that can be set from outside, so it is checked before use.
    if (m_SelectedTheme < 0 || static_cast<size_t>(m_SelectedTheme) >= m_Themes.size()) return;
    CTheme& theme = m_Themes[static_cast<size_t>(m_SelectedTheme)];
    for (auto& object : theme.m_VisibleObjects)
        if (object) object->SetActive(true);
    if (platform::Camera* camera = theme.m_CameraBackgroundColor.m_Camera.get())
        camera->backgroundColor = theme.m_CameraBackgroundColor.m_BackgroundColour;
    for (CColour& item : theme.m_ColourItems)
        for (auto& graphic : item.m_Graphics) {
            marlint::CBaseGraphic* g = graphic.get();
            if (!g) continue;
            // The graphic keeps its own alpha: an item colour of (1, 0, 0, 1) on a graphic at
            // alpha 0.5 gives (1, 0, 0, 0.5), so a faded graphic stays faded.
            const float alpha = g->m_ColourAndMaterial.m_Colour.a;
            g->SetColour(platform::Color(item.m_Colour.r, item.m_Colour.g, item.m_Colour.b, alpha), alpha);
            g->ForceUpdate();
        }
}

void RegisterThemeManagerTypes(platform::TypeRegistry& reg) {
    using T = CThemeManager;
    reg.record<T::CCameraColour>("CThemeManager.CCameraColour")
        .field("m_Camera", &T::CCameraColour::m_Camera)
        .field("m_BackgroundColour", &T::CCameraColour::m_BackgroundColour);
    reg.record<T::CColour>("CThemeManager.CColour")
        .field("m_Colour", &T::CColour::m_Colour)
        .field("m_Graphics", &T::CColour::m_Graphics);
    reg.record<T::CTheme>("CThemeManager.CTheme")
        .field("m_Name", &T::CTheme::m_Name)
        .field("m_CameraBackgroundColor", &T::CTheme::m_CameraBackgroundColor)
        .field("m_VisibleObjects", &T::CTheme::m_VisibleObjects)
        .field("m_ColourItems", &T::CTheme::m_ColourItems);
    RegisterSingleton<T>(reg, "CThemeManager")
        .field("m_Themes", &T::m_Themes)
        .field("m_OnInitialLoadMessages", &T::m_OnInitialLoadMessages)
        .field("m_Stashel", &T::m_Stashel)
        .field("m_SelectedTheme", &T::m_SelectedTheme)
        .method<&T::SetTheme>("SetTheme")
        .method<&T::HideAllThemes>("HideAllThemes")
        .method<&T::ShowTheme>("ShowTheme");
}
