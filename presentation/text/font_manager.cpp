#include "presentation/text/font_manager.h"

#include "platform/log.h"

namespace marlint::UI::Font {

namespace {
/// Whether the missing reload and the missing label regeneration have been reported in this world.
platform::WorldStatic<bool> s_ReloadReported;
platform::WorldStatic<bool> s_RefreshReported;
} // namespace

void CFontManager::Start() {
    Instance = this;
}

void CFontManager::ScanAndBuild(const std::string& /*arguments*/) {
    if (!s_ReloadReported.get()) {
        s_ReloadReported = true;
        platform::Debug::Log("[ CFontManager.ScanAndBuild: no font libraries until fonts are built; nothing is "
                             "reloaded ]",
                             this);
    }
    RefreshGameObjects();
}

void CFontManager::RefreshGameObjects() {
    if (!s_RefreshReported.get()) {
        s_RefreshReported = true;
        platform::Debug::Log("[ CFontManager.RefreshGameObjects: no labels to regenerate until labels are built ]",
                             this);
    }
}

} // namespace marlint::UI::Font

void RegisterFontManagerTypes(platform::TypeRegistry& reg) {
    using marlint::UI::Font::CFontManager;
    reg.type<CFontManager>("marlint.UI.Font.CFontManager")
        .method("ScanAndBuild", &CFontManager::ScanAndBuild)
        .method("RefreshGameObjects", &CFontManager::RefreshGameObjects);
}
