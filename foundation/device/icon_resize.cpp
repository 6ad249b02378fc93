/*
 * Reports whether the source icon file is present, looking one level above the application's data
 * folder.
 */
#include "foundation/device/icon_resize.h"

#include "platform/device.h"

#include <filesystem>
#include <system_error>

bool CIconResize::Process() {
    std::error_code error;
    // With the error code overload, a failed lookup returns false instead of throwing.
    return std::filesystem::exists(platform::Application::dataPath() + "/../gfx/icons/1024x1024_original.png", error);
}

void RegisterIconResizeTypes(platform::TypeRegistry& reg) {
    reg.type<CIconResize>("CIconResize")
        .field("ICONSIZES", &CIconResize::ICONSIZES)
        .field("m_IconTexture", &CIconResize::m_IconTexture)
        .method<&CIconResize::Process>("Process");
}
