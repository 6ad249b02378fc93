#pragma once
// CScaleToFit: stretches a sprite vertically to span the height between two marker objects, on its first five fixed
// steps after the scene starts.
//
// Units: the size addition is the sprite's atlas pixels; the markers' heights are world units.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint::UI {
class CSprite;
}

namespace marlint::UI::Modifiers {

class CScaleToFit : public platform::Behaviour {
public:
    /// Fixed steps that stretch the sprite.
    static constexpr int kSteps = 5;
    /// The width given to the sprite's size addition, atlas pixels.
    static constexpr float kWidth = 706;
    /// Added to the markers' height difference.
    static constexpr float kExtraHeight = 10;

    platform::Ref<CSprite> m_QuadToScale;
    /// The upper and the lower marker.
    platform::Ref<platform::GameObject> m_Point1;
    platform::Ref<platform::GameObject> m_Point2;
    /// Run time: the five steps are done.
    bool m_Initialised = false;
    /// Run time: steps done.
    int counter = 0;

    /// The size addition becomes (706, marker 1's world y - marker 2's + 10) and the sprite regenerates. The scene
    /// sets the sprite and both markers (throws platform::MissingReference otherwise).
    void FixedUpdate() override;
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CScaleToFit".
void RegisterScaleToFitTypes(platform::TypeRegistry& registry);
