/*
 * Draws colours from one of two palettes and reports the drawn index, so a caller can keep the
 * index and look the colour up later. The getters resolve the list through Chosen first; the score
 * draw gathers the reached indices and falls back to the plain draw when there are none.
 */
#include "game/flow/color_array.h"

#include "platform/engine.h"

#include <algorithm>
#include <cstddef>

namespace {

const platform::Color kWhite{1, 1, 1, 1};

} // namespace

const std::vector<platform::Color>& CColorArray::Chosen(_ColourType type) const {
    return type == _ColourType::Bright ? m_BrightColours : m_Colours;
}

platform::Color CColorArray::GetRandomColour(_ColourType type, int& id) {
    const std::vector<platform::Color>& colours = Chosen(type);
    if (colours.empty()) {
        id = kNoColour;
        return kWhite;
    }
    id = platform::Random::Range(0, static_cast<int>(colours.size()));
    return colours[static_cast<std::size_t>(id)];
}

platform::Color CColorArray::GetRandomColourViaScore(_ColourType type, int score, int& id) {
    const std::vector<platform::Color>& colours = Chosen(type);
    std::vector<int> reached;
    // Bounded by both lists, so an index in reached is valid for the chosen palette. With
    // thresholds 0, 100, 500 and score 150, reached holds 0 and 1.
    const std::size_t withThreshold = std::min(colours.size(), m_ColourScoreArray.size());
    for (std::size_t i = 0; i < withThreshold; ++i)
        if (score >= m_ColourScoreArray[i]) reached.push_back(static_cast<int>(i));
    if (reached.empty()) return GetRandomColour(type, id);
    id = reached[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(reached.size())))];
    return colours[static_cast<std::size_t>(id)];
}

platform::Color CColorArray::GetColourViaArrayId(_ColourType type, int id) const {
    const std::vector<platform::Color>& colours = Chosen(type);
    if (colours.empty()) return kWhite;
    // The empty list has to be ruled out first, as its upper bound would be -1. With 4 colours, id
    // -1 gives colour 0 and id 9 gives colour 3.
    return colours[static_cast<std::size_t>(std::clamp(id, 0, static_cast<int>(colours.size()) - 1))];
}

void RegisterColorArrayTypes(platform::TypeRegistry& reg) {
    reg.type<CColorArray>("CColorArray")
        .field("m_Colours", &CColorArray::m_Colours)
        .field("m_BrightColours", &CColorArray::m_BrightColours)
        .field("m_ColourScoreArray", &CColorArray::m_ColourScoreArray);
}
