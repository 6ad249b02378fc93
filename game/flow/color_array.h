#pragma once
// CColorArray: a colour palette with a default and a bright list and score thresholds, one per colour. It draws a
// random colour, a random colour among those a score has reached, or the colour at an id; the colour id it gives
// back is the colour's index in the list it was drawn from, so GetColourViaArrayId finds the same colour again.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <vector>

class CColorArray : public platform::Behaviour {
public:
    enum class _ColourType { Default = 0, Bright = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_ColourType, Default, Bright)

    /// The id given back when the chosen list is empty (the colour is then white).
    static constexpr int kNoColour = -1;

    std::vector<platform::Color> m_Colours;
    std::vector<platform::Color> m_BrightColours;
    /// Score thresholds, one per colour: entry i belongs to colour i of either list. A colour without a threshold is
    /// never among those a score has reached.
    std::vector<int> m_ColourScoreArray;

    /// A uniformly drawn colour of the chosen list; `id` becomes its index.
    platform::Color GetRandomColour(_ColourType type, int& id);
    /// A uniformly drawn colour among those of the chosen list whose threshold `score` reaches or passes; with none
    /// reached, one of the whole list. `id` becomes the colour's index in the list.
    platform::Color GetRandomColourViaScore(_ColourType type, int score, int& id);
    /// The colour of the chosen list at `id`, the id clamped to the list; white for an empty list.
    platform::Color GetColourViaArrayId(_ColourType type, int id) const;

    /// m_BrightColours for Bright, m_Colours otherwise.
    const std::vector<platform::Color>& Chosen(_ColourType type) const;
};

/// "CColorArray".
void RegisterColorArrayTypes(platform::TypeRegistry& registry);
