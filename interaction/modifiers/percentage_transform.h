#pragma once
// CPercentageTransform: scales its object once, when enabled, by how the screen's pixel height compares with the
// designed height, then switches itself off.

#include "platform/object.h"
#include "platform/reflection.h"

namespace marlint::UI::Modifiers {

class CPercentageTransform : public platform::Behaviour {
public:
    /// Not read.
    bool m_PoitionPercentage = false;
    /// Multiply the local scale by the shell's m_PixelHeight / m_DesignedScreenHeight.
    bool m_ScalePercentage = false;
    /// Switch off after the first enable, so the scaling happens once.
    bool m_DisableOnFirstUse = true;

    /// The scaling, then the switch-off. Needs the application shell (throws platform::MissingReference without it);
    /// a screen record without a designed height leaves the scale alone.
    void OnEnable() override;
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CPercentageTransform".
void RegisterPercentageTransformTypes(platform::TypeRegistry& registry);
