#pragma once
// CAndroidQuit: the quit key. Escape (Android's back key) quits the application while it is enabled.

#include "platform/object.h"
#include "platform/reflection.h"

class CAndroidQuit : public platform::Behaviour {
public:
    bool m_IsEnabled = true;

    /// Quits when enabled and Escape went down in this frame.
    void Update() override;
};

/// Registers "CAndroidQuit".
void RegisterAndroidQuitTypes(platform::TypeRegistry& registry);
