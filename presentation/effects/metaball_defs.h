#pragma once
// MetaballDefs: the marching-squares tables of the metaball effect.
//
// Cell coordinates run from -1 to 1: corner A at (-1, -1), B at (1, -1), D at (1, 1), C at (-1, 1). A cell's case is
// (A inside) + 2 x (B inside) + 4 x (D inside) + 8 x (C inside). The points of a case are its inside corners and the
// crossing points on the edges between an inside and an outside corner, in order around the cell; a crossing
// point's z names its edge (kEdgeCD, kEdgeBD, kEdgeAB, kEdgeAC) and its other coordinate is a placeholder the
// renderer moves along the edge; corners carry z = kCorner. The triangles (three point indices each) cover the
// inside polygon; the two saddle cases (A and D, or B and C) join their corners across the cell.

#include "platform/math.h"

#include <array>
#include <vector>

class MetaballDefs {
public:
    /// Edge numbers carried in a crossing point's z.
    static constexpr float kEdgeCD = 0; // y = 1
    static constexpr float kEdgeBD = 1; // x = 1
    static constexpr float kEdgeAB = 2; // y = -1
    static constexpr float kEdgeAC = 3; // x = -1
    /// The z of a corner point.
    static constexpr float kCorner = -1;

    /// Per case, the points of the inside polygon.
    static const std::array<std::vector<platform::Vector3>, 16> pointLookupTable;
    /// Per case, three point indices per triangle.
    static const std::array<std::vector<int>, 16> triangleLookupTable;
};
