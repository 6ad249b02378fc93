/*
 * Polls the quit key in each frame update; the flag is tested first, so a disabled component skips
 * the key query.
 */
#include "foundation/device/android_quit.h"

#include "platform/device.h"
#include "platform/engine.h"

void CAndroidQuit::Update() {
    if (m_IsEnabled && platform::Input::GetKeyDown(platform::KeyCode::Escape)) platform::Application::Quit();
}

void RegisterAndroidQuitTypes(platform::TypeRegistry& reg) {
    reg.type<CAndroidQuit>("CAndroidQuit").field("m_IsEnabled", &CAndroidQuit::m_IsEnabled);
}
