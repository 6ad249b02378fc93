#pragma once
// CScoreLozenge: the pooled score pop-up that item effects show where a ball scored. Its sprite takes the colour
// set for the ball's multiplier and its label shows the points.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace marlint::UI {
class CSprite;
class CBaseBitmapFont;
} // namespace marlint::UI

class CScoreLozenge : public platform::Behaviour {
public:
    /// The lozenge colour for one multiplier.
    class CMultiplierColor {
    public:
        /// Compared exactly with the multiplier given to SetValue.
        float m_Multiplier = 1;
        platform::Color m_Colour{1, 1, 1, 1};
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    platform::Ref<marlint::UI::CSprite> m_Lozenge;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_ScoreValue;
    /// Entry 0 is the colour of every multiplier that has no entry of its own.
    std::vector<CMultiplierColor> m_MultiplierColours;

    /// The lozenge takes the colour of the first entry whose multiplier equals `multiplier`, else that of entry 0
    /// (nothing when the list is empty); the label shows `text`.
    void SetValue(const std::string& text, float multiplier);
};

/// Registers "CScoreLozenge" and its record "CScoreLozenge.CMultiplierColor".
void RegisterScoreLozengeTypes(platform::TypeRegistry& registry);
