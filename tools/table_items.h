#pragma once
// The board items a table description may add beside its pins, lights and holes: bumpers, scoring pins, kickers,
// teleports, light groups, counters, and the physics items (circles, capsules, poly-lines, solid polygons, rotating
// bars).

#include "tools/table_field.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace tools::board_json {

using Json = nlohmann::ordered_json;

/// What the items of one template share: the layer, the light count (for light numbers), and where the score area's
/// counters are (a counter number of a description becomes `counterBase` plus it).
struct Board {
    long layer = 0;
    std::size_t lights = 0;
    std::size_t counters = 0;
    std::size_t counterBase = 0;
    std::string scoreArea; // "Table/<score area>", empty without one
};

void AddBumpers(const Field& bumpers, const Board& board, Json& children);

void AddScoringPins(const Field& pins, const Board& board, Json& children);

void AddKickers(const Field& kickers, const Board& board, Json& children);

void AddTeleports(const Field& teleports, const Board& board, Json& children);

void AddLightGroups(const Field& groups, const Board& board, Json& children);

/// Each hole counts the balls it catches on the score area's counter of its number, shown under its value.
void AddHoleCounters(std::size_t holes, const Board& board, Json& children);

/// The counters' labels on the board: each a caption above its amount. The score area lists them after the holes'.
void AddCounters(const Field& counters, const Board& board, Json& children);

void AddPhysics(const Field& physics, long layer, Json& children);

} // namespace tools::board_json
