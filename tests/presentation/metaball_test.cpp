// The metaball effect: the marching-squares tables' regions, the set-up's box and grid, one blob's round region, the
// empty field, a sample on a blob's centre, resolutions that build nothing, arrays that overflow, the mesh and colour
// handed to the object, and 10,000 frames of drift that stay finite and inside the grid.

#include "foundation/app/game.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/effects/metaball_defs.h"
#include "presentation/effects/metaball_renderer.h"
#include "tests/support/all_types.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

// Takes half the absolute cross product of two sides in x and y only. Ignoring z lets it accept
// the table points, whose z holds a code, and the absolute value makes winding irrelevant. For
// (-1, -1), (0, -1), (-1, 0) it gives 1 * 1 / 2 = 0.5, and a collapsed triangle adds 0.
float TriangleArea(const Vector3& a, const Vector3& b, const Vector3& c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

// Checks each table entry in two ways: every point must sit where its z code says, and the
// triangles must add up to the expected area. Areas are summed as absolute values, so overlapping
// triangles count twice and show up as too large a total.
TEST(MetaballDefsTest, EachCaseCoversItsInsideCornersWithEdgePointsAtTheMidpoints) {
    // With every crossing at its edge's midpoint: one corner cuts a triangle of 0.5 from the 2 x 2 cell, two
    // neighbours half the cell, three all but a corner, the saddles all but two corners, and case 15 the whole cell.
    const float area[16] = {0, 0.5f, 0.5f, 2, 0.5f, 3, 2, 3.5f, 0.5f, 2, 3, 3.5f, 2, 3.5f, 3.5f, 4};
    // The order walks round the cell, so bits next to each other are neighbouring corners and bits
    // two apart are diagonal. Case 3 (bits 1 and 2) is the lower half, area 2, while case 5 (bits
    // 1 and 4) is a saddle, 4 - 2 * 0.5 = 3.
    const Vector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}; // A, B, D, C: bits 1, 2, 4, 8
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        const std::vector<Vector3>& points = MetaballDefs::pointLookupTable[c];
        const std::vector<int>& triangles = MetaballDefs::triangleLookupTable[c];
        // The area loop reads three indices at a time, so a partial triangle has to stop the test
        // here.
        ASSERT_EQ(triangles.size() % 3, 0u);
        int cornersListed = 0;
        for (const Vector3& p : points) {
            // z is a tag, not a depth: kCorner marks a corner point, and 0 to 3 gives the edge the
            // point lies on.
            if (p.z == MetaballDefs::kCorner) {
                ++cornersListed;
                // Stays false when the point matches none of the four corners, so a misplaced
                // corner point fails as well as one whose bit is clear.
                bool inside = false;
                for (int k = 0; k < 4; ++k)
                    if (p.x == corners[k].x && p.y == corners[k].y) inside = (c >> k) & 1;
                EXPECT_TRUE(inside) << "a corner point is an inside corner";
            } else {
                EXPECT_TRUE(p.z >= 0 && p.z <= 3) << "an edge point names its edge";
                // Edges are numbered clockwise from the top: 0 top, 1 right, 2 bottom, 3 left.
                const float edgeX[4] = {0, 1, 0, -1}, edgeY[4] = {1, 0, -1, 0};
                const int e = static_cast<int>(p.z);
                EXPECT_EQ(p.x, edgeX[e]);
                EXPECT_EQ(p.y, edgeY[e]);
            }
        }
        // The number of bits set is the number of inside corners: case 7 has three, so it must
        // list three corner points.
        EXPECT_EQ(cornersListed, __builtin_popcount(c));
        float total = 0;
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            for (int k = 0; k < 3; ++k)
                ASSERT_LT(triangles[t + k], static_cast<int>(points.size()));
            total += TriangleArea(points[triangles[t]], points[triangles[t + 1]], points[triangles[t + 2]]);
        }
        EXPECT_FLOAT_EQ(total, area[c]);
    }
}

/// A metaball renderer on an object of its own, before its set-up.
struct Fixture {
    // The world is declared before the reference because members are initialised in declaration
    // order, and the renderer is created inside it.
    TestWorld w{pegfall::testing::RegisterEverySubsystem};
    MetaballRenderer& renderer = *w.Create("Blobs")->AddComponent<MetaballRenderer>();

    /// One still blob.
    void OnlyBlob(Vector3 at, float radius) {
        // Replaces the whole list, so call it after SetUp, which fills in six blobs of its own.
        renderer.m_Metaballs = {MetaballRenderer::Metaball{at, Vector3(0, 0, 0), radius}};
    }
    /// The non-degenerate triangles' total area.
    float Area() const {
        float total = 0;
        // Every three consecutive vertices form a triangle. Only the first m_VertexCount entries
        // belong to the current frame; the arrays are larger.
        for (int i = 0; i + 2 < renderer.m_VertexCount; i += 3)
            total += TriangleArea(renderer.m_Vertices[i], renderer.m_Vertices[i + 1], renderer.m_Vertices[i + 2]);
        return total;
    }
};

TEST(MetaballRendererTest, ThePortraitScreenGivesTheBoxAndTheGrid) {
    Fixture f;
    MetaballRenderer& r = f.renderer;
    ASSERT_TRUE(r.SetUp(1080, 1920));
    EXPECT_FLOAT_EQ(r.m_Bounds.x, -1.4f);
    // The box keeps the screen's shape: 2.8 * 1920 / 1080 = 4.97778 high, and y starts at minus
    // half of that.
    EXPECT_NEAR(r.m_Bounds.y, -2.48889f, 1e-4);
    EXPECT_FLOAT_EQ(r.m_Bounds.z, 2.8f);
    EXPECT_NEAR(r.m_Bounds.w, 4.97778f, 1e-4);
    // Pixels per cell: 1080 / 27 = 40, which gives 1920 / 40 = 48 rows.
    EXPECT_FLOAT_EQ(r.m_Div, 40);
    ASSERT_EQ(r.m_Grid.size(), 27u * 48u);
    EXPECT_NEAR(r.m_GridHalfSize, 2.8f / 27 / 2, 1e-6);
    // Four entries are reserved per cell, although a full cell uses six, so a crowded field can
    // run out of room.
    EXPECT_EQ(r.m_Vertices.size(), 4u * 27 * 48);
    EXPECT_EQ(r.m_Triangles.size(), 4u * 27 * 48);
    ASSERT_EQ(r.m_Metaballs.size(), 6u);
    for (const MetaballRenderer::Metaball& ball : r.m_Metaballs) {
        EXPECT_TRUE(ball.m_Position.x >= r.m_Bounds.x && ball.m_Position.x <= r.m_Bounds.z);
        EXPECT_TRUE(ball.m_Position.y >= r.m_Bounds.y && ball.m_Position.y <= r.m_Bounds.w);
        EXPECT_TRUE(ball.radius >= 0.3f && ball.radius <= 0.7f);
        // The sign is free but the size is not: a component never starts below 0.01, so no blob
        // starts at rest along an axis.
        for (float v : {ball.m_Velocity.x, ball.m_Velocity.y, ball.m_Velocity.z})
            EXPECT_TRUE(std::abs(v) >= 0.01f && std::abs(v) <= 0.5f) << v;
    }
    // The neighbours: the right, upper and diagonal samples; a sample's own index past the last column or row.
    const MetaballRenderer::GridSample& first = r.m_Grid[0];
    EXPECT_EQ(first.iB, 1);
    EXPECT_EQ(first.iC, 27);
    EXPECT_EQ(first.iD, 28);
    // Index 26 ends the first row. Its upper neighbour exists, 26 + 27 = 53, but the right one
    // does not, and the diagonal needs both, so B and D fall back to 26.
    const MetaballRenderer::GridSample& lastColumn = r.m_Grid[26];
    EXPECT_EQ(lastColumn.iB, 26);
    EXPECT_EQ(lastColumn.iC, 53);
    EXPECT_EQ(lastColumn.iD, 26);
    const MetaballRenderer::GridSample& top = r.m_Grid[47 * 27 + 3];
    EXPECT_EQ(top.iB, 47 * 27 + 4);
    EXPECT_EQ(top.iC, 47 * 27 + 3);
    EXPECT_EQ(top.iD, 47 * 27 + 3);
    // Index 27 + 2 is row 1, column 2: samples are stored row by row, one cell width of 2.8 / 27
    // apart on both axes.
    EXPECT_FLOAT_EQ(r.m_Grid[27 + 2].m_Position.x, -1.4f + 2 * 2.8f / 27);
    EXPECT_FLOAT_EQ(r.m_Grid[27 + 2].m_Position.y, r.m_Bounds.y + 2.8f / 27);
}

TEST(MetaballRendererTest, OneBlobMakesARoundRegionOfItsRadius) {
    Fixture f;
    MetaballRenderer& r = f.renderer;
    ASSERT_TRUE(r.SetUp(1080, 1920));
    const Vector3 centre(0.03f, 0.41f, 0);
    f.OnlyBlob(centre, 0.5f);
    // A step of zero time rebuilds the mesh with the blob still at the given centre.
    r.Step(0);
    ASSERT_GT(r.m_VertexCount, 0);
    EXPECT_NEAR(f.Area(), std::numbers::pi * 0.25, 0.03);
    // Each cell is drawn around its sample, with the sample's value at the cell's lower left corner: the region
    // sits half a cell down and left of the blob.
    const float h = r.m_GridHalfSize;
    const Vector3 drawnCentre(centre.x - h, centre.y - h, 0);
    float nearest = 1, farthest = 0;
    for (int i = 0; i < r.m_VertexCount; ++i) {
        const float d = (r.m_Vertices[i] - drawnCentre).magnitude();
        farthest = std::max(farthest, d);
        nearest = std::min(nearest, d);
    }
    EXPECT_NEAR(farthest, 0.5f, 0.02f) << "the edge lies where radius² / distance² = 1";
    // 2 * h is one cell width, about 0.104, so a ring with a hollow middle would fail here.
    EXPECT_LT(nearest, 2 * h) << "the inside is filled";
}

TEST(MetaballRendererTest, AFieldBelowOneLeavesTheMeshEmpty) {
    Fixture f;
    MetaballRenderer& r = f.renderer;
    ASSERT_TRUE(r.SetUp(1080, 1920));
    // The nearest sample is about 0.046 away, where the field is 0.0001 / 0.00215, roughly 0.05
    // and far below 1.
    f.OnlyBlob(Vector3(0.01f, 0.02f, 0), 0.01f);
    r.Step(0);
    EXPECT_EQ(r.m_VertexCount, 0);
    ASSERT_NE(r.m_Mesh, nullptr);
    // Unused indices must all be 0, so that every leftover triangle collapses to a single point
    // and draws nothing.
    for (int index : r.m_Mesh->triangles())
        EXPECT_EQ(index, 0);
    for (const Vector3& v : r.m_Mesh->vertices())
        EXPECT_EQ(v, Vector3(0, 0, 0));
}

TEST(MetaballRendererTest, ASampleOnABlobsCentreStaysFinite) {
    Fixture f;
    MetaballRenderer& r = f.renderer;
    ASSERT_TRUE(r.SetUp(1080, 1920));
    // Row 20, column 13. With the blob exactly here the distance is 0, and a plain radius² /
    // distance² would divide by zero.
    const Vector3 onSample = r.m_Grid[20 * 27 + 13].m_Position;
    f.OnlyBlob(onSample, 0.3f);
    r.Step(0);
    EXPECT_TRUE(std::isfinite(r.m_Grid[20 * 27 + 13].sample));
    EXPECT_GT(r.m_Grid[20 * 27 + 13].sample, 1);
    ASSERT_GT(r.m_VertexCount, 0);
    for (int i = 0; i < r.m_VertexCount; ++i)
        EXPECT_TRUE(std::isfinite(r.m_Vertices[i].x) && std::isfinite(r.m_Vertices[i].y));
    EXPECT_NEAR(f.Area(), std::numbers::pi * 0.09, 0.02);
}

TEST(MetaballRendererTest, ResolutionsBelowOneOrScreensWithoutSizeBuildNothing) {
    struct Case {
        const char* name;
        float resolution;
        float width, height;
    };
    // NaN needs its own case because every ordered comparison with it is false, so a test such as
    // "less than 1" does not catch it. At 1e6 columns the grid would need over 10^12 samples,
    // beyond a 32-bit count.
    const std::vector<Case> cases = {
        {"resolution 0.5", 0.5f, 1080, 1920},    {"resolution 0", 0, 1080, 1920},
        {"negative resolution", -3, 1080, 1920}, {"NaN resolution", std::nanf(""), 1080, 1920},
        {"a grid too large", 1e6f, 1080, 1920},  {"no screen width", 27, 0, 1920},
        {"no screen height", 27, 1080, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.renderer.m_GridResolution = c.resolution;
        EXPECT_FALSE(f.renderer.SetUp(c.width, c.height));
        EXPECT_FALSE(f.renderer.m_Initialised);
        EXPECT_TRUE(f.renderer.m_Grid.empty());
        EXPECT_EQ(f.renderer.m_Mesh, nullptr);
        // A step after a failed set-up must leave the object untouched, without even a MeshFilter.
        f.renderer.Step(0.02f);
        EXPECT_EQ(f.renderer.gameObject().GetComponent<MeshFilter>(), nullptr);
    }
}

TEST(MetaballRendererTest, TrianglesPastTheArraysAreLeftOut) {
    Fixture f;
    MetaballRenderer& r = f.renderer;
    r.m_GridResolution = 5;
    // Cells are 100 / 5 = 20 pixels wide, and 110 / 20 = 5.5 becomes 6 rows. The 30 cells reserve
    // 120 entries.
    ASSERT_TRUE(r.SetUp(100, 110));
    ASSERT_EQ(r.m_Grid.size(), 5u * 6u);
    EXPECT_EQ(r.m_Triangles.size(), 120u);
    // A huge blob fills every cell (case 15, six vertices a cell): the 120 entries of each array hold 40 triangles.
    f.OnlyBlob(Vector3(0, 0, 0), 100);
    r.Step(0);
    // The 30 full cells ask for 180 vertices, so 20 of the 60 triangles are dropped and the count
    // stops exactly at the array's end.
    EXPECT_EQ(r.m_VertexCount, 120);
    ASSERT_EQ(r.m_Mesh->triangles().size(), 120u);
    EXPECT_EQ(r.m_Mesh->vertexCount(), 120);

    // An odd grid: 4 x 7 x 1 entries are not a multiple of three; the index array keeps whole triangles.
    Fixture g;
    g.renderer.m_GridResolution = 7;
    ASSERT_TRUE(g.renderer.SetUp(70, 10));
    ASSERT_EQ(g.renderer.m_Grid.size(), 7u);
    // The 28 entries are cut to 27, the nearest multiple of three below, since a triangle index
    // list must hold whole triangles.
    EXPECT_EQ(g.renderer.m_Triangles.size(), 27u);
    g.OnlyBlob(Vector3(0, 0, 0), 100);
    g.renderer.Step(0);
    EXPECT_EQ(g.renderer.m_Mesh->triangles().size(), 27u) << "the mesh took the triangles";
}

TEST(MetaballRendererTest, TheFirstFrameGivesTheObjectItsMeshAndTheMaterialItsColour) {
    TestWorld w(pegfall::testing::RegisterEverySubsystem);
    w.log().capture = true;
    w.LoadScene(R"({ "objects": [
        { "name": "Shell", "components": [ { "type": "Game", "fields": {
            "m_UIData": { "m_PixelWidth": 1080, "m_PixelHeight": 1920 } } } ] },
        { "name": "Blobs", "components": [ { "type": "MetaballRenderer", "fields": {
            "m_GameComp": { "ref": "Shell", "component": "Game" }, "m_BlobColour": [0.2, 0.6, 1, 1],
            "m_TargetMaterial": { "material": { "shader": "Unlit/Color" } } } } ] },
        { "name": "Registered", "components": [ { "type": "MetaballRenderer", "fields": {
            "m_GridResolution": 9 } } ] } ] })");
    w.RunFrames(3);
    const MetaballRenderer& r = pegfall::testing::ComponentNamed<MetaballRenderer>(w, "Blobs");
    ASSERT_TRUE(r.m_Initialised);
    EXPECT_EQ(r.m_Grid.size(), 27u * 48u);
    const MeshFilter* filter = r.gameObject().GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->sharedMesh(), r.m_Mesh);
    EXPECT_TRUE(r.m_Mesh->isDynamic());
    const MeshRenderer* meshRenderer = r.gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(meshRenderer, nullptr);
    EXPECT_EQ(meshRenderer->sharedMaterial(), r.m_TargetMaterial);
    EXPECT_EQ(r.m_TargetMaterial->color(), Color(0.2f, 0.6f, 1, 1));

    const MetaballRenderer& registered = pegfall::testing::ComponentNamed<MetaballRenderer>(w, "Registered");
    // This object sets no m_GameComp, yet gets the shell's screen: 9 columns and 9 * 1920 / 1080 =
    // 16 rows.
    EXPECT_EQ(registered.m_Grid.size(), 9u * 16u) << "without m_GameComp the registered shell sizes the grid";
}

TEST(MetaballRendererTest, WithoutAShellNothingIsBuilt) {
    TestWorld w(pegfall::testing::RegisterEverySubsystem);
    w.log().capture = true;
    w.LoadScene(R"({ "objects": [ { "name": "Blobs", "components": [ { "type": "MetaballRenderer" } ] } ] })");
    w.RunFrames(3);
    EXPECT_FALSE(pegfall::testing::ComponentNamed<MetaballRenderer>(w, "Blobs").m_Initialised);
    // Three frames ran but the message appears once, so the failure is not reported again each
    // frame.
    EXPECT_EQ(w.log().Count("no application shell"), 1);
}

TEST(MetaballRendererTest, TenThousandFramesOfDriftStayFiniteAndInsideTheGrid) {
    Fixture f;
    MetaballRenderer& r = f.renderer;
    ASSERT_TRUE(r.SetUp(1080, 1920));
    // A cell reaches h to each side of its sample, so the drawable area runs from h before the
    // first sample to h past the last, column 26 and row 47. In x that is about -1.45 to 1.35.
    const float h = r.m_GridHalfSize, d = 2 * h;
    const float left = r.m_Bounds.x - h, bottom = r.m_Bounds.y - h;
    const float right = r.m_Bounds.x + 26 * d + h, top = r.m_Bounds.y + 47 * d + h;
    // A blob may overshoot the box by one frame's travel at the top speed of 0.5, about 0.0083,
    // plus a little for rounding.
    const float dt = 1.0f / 60, slack = 0.5f * dt + 1e-4f;
    int framesDrawn = 0;
    for (int frame = 0; frame < 10000; ++frame) {
        r.Step(dt);
        for (const MetaballRenderer::Metaball& ball : r.m_Metaballs) {
            ASSERT_TRUE(ball.m_Position.x >= r.m_Bounds.x - slack && ball.m_Position.x <= r.m_Bounds.z + slack)
                << "frame " << frame << " x " << ball.m_Position.x;
            ASSERT_TRUE(ball.m_Position.y >= r.m_Bounds.y - slack && ball.m_Position.y <= r.m_Bounds.w + slack)
                << "frame " << frame << " y " << ball.m_Position.y;
        }
        ASSERT_EQ(r.m_VertexCount % 3, 0);
        for (int i = 0; i < r.m_VertexCount; ++i) {
            const Vector3& v = r.m_Vertices[i];
            ASSERT_TRUE(v.x >= left && v.x <= right && v.y >= bottom && v.y <= top)
                << "frame " << frame << ": " << v.x << ", " << v.y;
        }
        // Empty frames are allowed: blob positions may go up to 2.8 in x, while the grid ends near
        // 1.35.
        if (r.m_VertexCount > 0) ++framesDrawn;
    }
    EXPECT_GT(framesDrawn, 5000) << "the blobs are drawn most of the time";
}

} // namespace
