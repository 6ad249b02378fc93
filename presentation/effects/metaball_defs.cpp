#include "presentation/effects/metaball_defs.h"

namespace {

/// One of the eight stops around a cell, counter-clockwise from A: the corners and the edge midpoints between them.
struct Stop {
    platform::Vector3 point;
    /// The corner's bit in the case number; 0 for an edge stop.
    int cornerBit;
    /// The bits of the edge's two corners (edge stops).
    int from;
    int to;
};

const std::array<Stop, 8> kAround = {{
    {{-1, -1, MetaballDefs::kCorner}, 1, 0, 0}, // A
    {{0, -1, MetaballDefs::kEdgeAB}, 0, 1, 2},  // A-B
    {{1, -1, MetaballDefs::kCorner}, 2, 0, 0},  // B
    {{1, 0, MetaballDefs::kEdgeBD}, 0, 2, 4},   // B-D
    {{1, 1, MetaballDefs::kCorner}, 4, 0, 0},   // D
    {{0, 1, MetaballDefs::kEdgeCD}, 0, 4, 8},   // D-C
    {{-1, 1, MetaballDefs::kCorner}, 8, 0, 0},  // C
    {{-1, 0, MetaballDefs::kEdgeAC}, 0, 8, 1},  // C-A
}};

/// The inside polygon of a case: every inside corner and every edge whose corners differ, in order around the cell.
/// Each such polygon is convex, so a fan from its first point covers it.
std::vector<platform::Vector3> PolygonOf(int cellCase) {
    std::vector<platform::Vector3> points;
    for (const Stop& stop : kAround) {
        if (stop.cornerBit != 0) {
            if (cellCase & stop.cornerBit) points.push_back(stop.point);
        } else if (((cellCase & stop.from) != 0) != ((cellCase & stop.to) != 0)) {
            points.push_back(stop.point);
        }
    }
    return points;
}

std::array<std::vector<platform::Vector3>, 16> BuildPoints() {
    std::array<std::vector<platform::Vector3>, 16> table;
    for (int c = 0; c < 16; ++c)
        table[c] = PolygonOf(c);
    return table;
}

std::array<std::vector<int>, 16> BuildTriangles() {
    std::array<std::vector<int>, 16> table;
    for (int c = 0; c < 16; ++c) {
        const int count = static_cast<int>(PolygonOf(c).size());
        for (int i = 1; i + 1 < count; ++i)
            table[c].insert(table[c].end(), {0, i, i + 1});
    }
    return table;
}

} // namespace

const std::array<std::vector<platform::Vector3>, 16> MetaballDefs::pointLookupTable = BuildPoints();
const std::array<std::vector<int>, 16> MetaballDefs::triangleLookupTable = BuildTriangles();
