// The quad mesh builder: corner and UV arithmetic, nine-slice sections, disabled quads and empty lists, rotation,
// modifier data, colours (alpha clamp, per-quad colours, colour-only rewrites), the anchor table, triangle mode and
// the UV padding.

#include "graphic_fixture.h"

#include "presentation/graphics/quad_modifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

using graphic_testing::ExpectNear;
using graphic_testing::GraphicWorld;
using graphic_testing::kTol;
using graphic_testing::TestGraphic;
using platform::Color;
using platform::Vector2;
using platform::Vector3;
using platform::Vector4;

namespace {


/// Twice the signed area of a triangle: negative when it winds clockwise.
float Winding(const Vector3& a, const Vector3& b, const Vector3& c) {
    // Only x and y enter the cross product, so z has no effect. For the 100 x 50 quad, slots 0, 1
    // and 3 give 100 * -50 - 0 * 0 = -5000: clockwise with y pointing up.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

using MeshBuild = GraphicWorld;

// --- plain quads ----------------------------------------------------------------------------------------------------

TEST_F(MeshBuild, PlainQuadCornersSlotsUVsAndIndices) {
    // slots lists the expected corners in vertex order: top left, top right, bottom right, bottom
    // left. The index and UV checks below rely on the same order.
    struct Case {
        const char* name;
        Vector2 size;
        float scale;
        Vector3 offset;
        float z;
        std::array<Vector3, 4> slots;
    };
    // The scale acts on the half extents before the offset is added: 100 x 50 at scale 2 reaches
    // 100 and 50 from the centre, so with offset (5, -5, 1) the top left is (-95, 45, 1). The last
    // case shows that the corner z is not scaled: it stays 3 at scale 0.5.
    const Case cases[] = {
        {"100 x 50", {100, 50}, 1, {0, 0, 0}, 0, {{{-50, 25, 0}, {50, 25, 0}, {50, -25, 0}, {-50, -25, 0}}}},
        {"scaled, offset", {100, 50}, 2, {5, -5, 1}, 0, {{{-95, 45, 1}, {105, 45, 1}, {105, -55, 1}, {-95, -55, 1}}}},
        {"corner z", {10, 20}, 0.5f, {0, 0, 0}, 3, {{{-2.5f, 5, 3}, {2.5f, 5, 3}, {2.5f, -5, 3}, {-2.5f, -5, 3}}}},
    };
    for (const Case& c : cases) {
        TestGraphic* graphic = MakeGraphic(c.size, 1, c.name);
        UIQuadObject* quad = graphic->InternalQuadData();
        quad->m_AtlasData = Image({0.1f, 0.2f, 0.3f, 0.4f}, c.size);
        quad->m_Quads[0].m_QuadScale = c.scale;
        quad->SetQuadPosition(0, c.offset);
        quad->m_Position.z = c.z;
        graphic->Generate(false, true, true);

        const auto& mesh = MeshOf(*graphic);
        ASSERT_EQ(mesh->vertexCount(), 4) << c.name;
        for (int k = 0; k < 4; ++k) {
            ExpectNear(mesh->vertices().at(k), c.slots[k], std::string(c.name) + " slot " + std::to_string(k));
            // The builder's own vertex array must agree with the mesh slot for slot.
            ExpectNear((*quad->m_Vertices)[k], c.slots[k], std::string(c.name) + " array slot " + std::to_string(k));
        }
        // The image rectangle reads (u min, v min, u max, v max), and the top corners take v max.
        // Slot 0 is therefore (0.1, 0.4) and slot 2, diagonally opposite, (0.3, 0.2).
        const Vector2 uv[4] = {{0.1f, 0.4f}, {0.3f, 0.4f}, {0.3f, 0.2f}, {0.1f, 0.2f}};
        for (int k = 0; k < 4; ++k)
            ExpectNear(mesh->uv().at(k), uv[k], std::string(c.name) + " uv " + std::to_string(k));
        // The two triangles share the diagonal from slot 1 to slot 3.
        EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 3, 1, 2, 3})) << c.name;
        EXPECT_LT(Winding(mesh->vertices().at(0), mesh->vertices().at(1), mesh->vertices().at(3)), 0) << c.name;
        // A finished build clears the dirty flag; Rebuild relies on it to skip work.
        EXPECT_FALSE(quad->m_Dirty) << c.name;
    }
}

// Each build before the last withholds one condition: the sheet's material, m_UseAtlasUV, then the
// UV update. The successful build has to come last, because taking the atlas UVs overwrites the
// ones stored in the quad and "kept" could no longer be told from "taken".
TEST_F(MeshBuild, AtlasUVsNeedAnImageOnASheetWithAMaterial) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    UIQuadObject* quad = graphic->InternalQuadData();
    // Set before the image is attached: with an image in place SetUV also writes the rectangle
    // into the image's record, and the final check for (0.1, 0.4) would then fail. Slot 0 becomes
    // (u min, v max) = (0.5, 0.75).
    quad->SetUV(0, 0.5, 0.5, 0.75, 0.75);
    auto image = Image({0.1f, 0.2f, 0.3f, 0.4f}, {10, 10});
    image->m_SheetData->m_Material.reset();
    quad->m_AtlasData = image;
    graphic->Generate(false, true, true);
    // No material on the sheet: the quad keeps the UVs it had.
    ExpectNear(MeshOf(*graphic)->uv().at(0), {0.5f, 0.75f}, "kept");

    image->m_SheetData->m_Material = std::make_shared<platform::Material>();
    graphic->m_UseAtlasUV = false;
    graphic->Generate(false, true, true);
    ExpectNear(MeshOf(*graphic)->uv().at(0), {0.5f, 0.75f}, "not taken without m_UseAtlasUV");
    graphic->m_UseAtlasUV = true;
    // The second argument is the UV update. Here the material and m_UseAtlasUV are both in place,
    // so this flag alone holds the atlas UVs back.
    graphic->Generate(false, false, true);
    ExpectNear(MeshOf(*graphic)->uv().at(0), {0.5f, 0.75f}, "not taken without a UV update");
    graphic->Generate(false, true, true);
    ExpectNear(MeshOf(*graphic)->uv().at(0), {0.1f, 0.4f}, "taken");
}

// A clockwise quarter turn maps (x, y) to (y, -x), so the top left (-50, 25) goes to (25, 50). The
// quad's own rotation offset is added to the graphic's rotation, which is why 60 + 30 matches the
// plain 90 case.
TEST_F(MeshBuild, RotationTurnsClockwiseAndFlattensZ) {
    struct Case {
        const char* name;
        float rotation;
        float rotationOffset;
        bool ignoreRotation;
        Vector3 topLeft;
    };
    // The quad's offset z is 2 and the corner z 5: an unrotated quad keeps 5 + 2, a rotated one has 0 + 2.
    const Case cases[] = {
        {"none", 0, 0, false, {-50, 25, 7}},
        {"90", 90, 0, false, {25, 50, 2}},
        {"180", 180, 0, false, {50, -25, 2}},
        {"-90", -90, 0, false, {-25, -50, 2}},
        {"60 + offset 30", 60, 30, false, {25, 50, 2}},
        {"ignored", 90, 0, true, {-50, 25, 7}},
    };
    for (const Case& c : cases) {
        TestGraphic* graphic = MakeGraphic({100, 50}, 1, c.name);
        UIQuadObject* quad = graphic->InternalQuadData();
        graphic->m_Rotation = c.rotation;
        // Ignoring the rotation takes the unrotated path altogether, so the corner z survives as
        // well: 5 + 2 = 7 instead of 2.
        graphic->m_IgnoreRotation = c.ignoreRotation;
        quad->m_RotationOffset = c.rotationOffset;
        quad->m_Position.z = 5;
        quad->SetQuadPosition(0, {0, 0, 2});
        graphic->Generate(false, true, true);
        ExpectNear(MeshOf(*graphic)->vertices().at(0), c.topLeft, c.name);
    }
}

// --- nine-slice -----------------------------------------------------------------------------------------------------

TEST_F(MeshBuild, NineSliceSectionsAndMirroredUVSlices) {
    TestGraphic* graphic = MakeGraphic({100, 50}, 9);
    UIQuadObject* quad = graphic->InternalQuadData();
    // An off-centre rectangle with unequal minimums, so that swapped axes or a missing origin
    // would show in the UV check.
    const Vector4 rect(0.2f, 0.1f, 0.6f, 0.5f);
    quad->m_AtlasData = Image(rect, {100, 50});
    // The corners are 10 units square, which cuts x at -40 and 40 and y at -15 and 15.
    quad->m_SliceCornerSize = 10;
    graphic->Generate(false, true, true);

    const auto& mesh = MeshOf(*graphic);
    ASSERT_EQ(mesh->vertexCount(), 36);
    ASSERT_EQ(quad->SlicedPositions().size(), 36u);
    ASSERT_EQ(quad->UVSlices().size(), 9u);
    // Nine sections with six indices each. Neighbouring sections share no vertices, hence 36
    // vertices rather than the 16 of a shared grid.
    EXPECT_EQ(mesh->triangles().size(), 54u);

    // Returns a section's bounds as (x min, x max, y min, y max). Taking the extremes keeps the
    // position checks independent of the order of corners within the section. Section s owns the
    // vertices from 4 * s onwards.
    auto span = [&](int section) {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int k = 0; k < 4; ++k) {
            const Vector3& v = mesh->vertices().at(4 * section + k);
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        return Vector4(x0, x1, y0, y1);
    };
    const Vector4 topLeft = span(UIQuadObject::TopLeft);
    EXPECT_NEAR(topLeft.x, -50, kTol);
    EXPECT_NEAR(topLeft.y, -40, kTol);
    EXPECT_NEAR(topLeft.z, 15, kTol);
    EXPECT_NEAR(topLeft.w, 25, kTol);
    // The centre takes what the corners leave: 100 - 2 * 10 = 80 wide and 50 - 2 * 10 = 30 high.
    const Vector4 centre = span(UIQuadObject::Centre);
    EXPECT_NEAR(centre.x, -40, kTol);
    EXPECT_NEAR(centre.y, 40, kTol);
    EXPECT_NEAR(centre.z, -15, kTol);
    EXPECT_NEAR(centre.w, 15, kTol);
    // An edge section is stretched along one axis only: here it is 10 wide like the corners and 30
    // high like the centre.
    const Vector4 rightEdge = span(UIQuadObject::RightEdge);
    EXPECT_NEAR(rightEdge.x, 40, kTol);
    EXPECT_NEAR(rightEdge.y, 50, kTol);
    EXPECT_NEAR(rightEdge.z, -15, kTol);
    EXPECT_NEAR(rightEdge.w, 15, kTol);

    // The slices are mirrored in u exactly as the section corners are, so every vertex samples the atlas image at
    // the point of the image it stands on.
    for (int i = 0; i < 36; ++i) {
        const Vector3& v = mesh->vertices().at(i);
        // Maps the position linearly into the rectangle. The vertex at (-40, 15) stands 10/100
        // across and 40/50 up, so u = 0.2 + 0.1 * 0.4 = 0.24 and v = 0.1 + 0.8 * 0.4 = 0.42.
        const Vector2 expected(rect.x + (v.x + 50) / 100 * (rect.z - rect.x),
                               rect.y + (v.y + 25) / 50 * (rect.w - rect.y));
        ExpectNear(mesh->uv().at(i), expected, "vertex " + std::to_string(i));
    }
    // Sections wind the other way round from plain quads.
    EXPECT_GT(Winding(mesh->vertices().at(0), mesh->vertices().at(1), mesh->vertices().at(3)), 0);
}

// With no atlas image the slices span the full 0 to 1 range, so the vertex at (-40, 15) samples
// (0.1, 0.8).
TEST_F(MeshBuild, NineSliceWithoutAnImageSlicesTheWholeTexture) {
    TestGraphic* graphic = MakeGraphic({100, 50}, 9);
    UIQuadObject* quad = graphic->InternalQuadData();
    quad->m_SliceCornerSize = 10;
    graphic->Generate(false, true, true);
    const auto& mesh = MeshOf(*graphic);
    ASSERT_EQ(mesh->vertexCount(), 36);
    for (int i = 0; i < 36; ++i) {
        const Vector3& v = mesh->vertices().at(i);
        ExpectNear(mesh->uv().at(i), {(v.x + 50) / 100, (v.y + 25) / 50}, "vertex " + std::to_string(i));
    }
}

// --- disabled quads and empty lists ---------------------------------------------------------------------------------

TEST_F(MeshBuild, DisabledQuadsAreLeftOutAndEmptyListsKeepTheMesh) {
    // Three quads, 10 wide, are centred on x = 100, 200 and 300. Their first vertices lie at 95,
    // 195 and 295, which identifies the source quad of each block in the mesh.
    TestGraphic* graphic = MakeGraphic({10, 10}, 3);
    UIQuadObject* quad = graphic->InternalQuadData();
    for (int i = 0; i < 3; ++i)
        quad->SetQuadPosition(i, {100.0f * (i + 1), 0, 0});
    graphic->Generate(false, true, true);

    struct Case {
        std::array<bool, 3> enabled;
        std::vector<float> firstSlotX; // x of the first vertex of each mesh quad in turn
    };
    const Case cases[] = {
        {{true, true, true}, {95, 195, 295}},
        {{true, false, true}, {95, 295}},
        {{false, true, false}, {195}},
        {{false, false, false}, {}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            quad->m_Quads[i].m_Enabled = c.enabled[i];
        // RebuildMesh is called directly because m_Enabled is a plain field that does not mark the
        // builder dirty; unlike Rebuild, it runs on a clean builder too.
        quad->RebuildMesh(true, true);
        const auto& mesh = MeshOf(*graphic);
        const std::string what =
            std::to_string(c.enabled[0]) + std::to_string(c.enabled[1]) + std::to_string(c.enabled[2]);
        // With all three quads disabled the mesh must drop to 0 vertices. That differs from the
        // cleared list at the end of the test, which leaves the old mesh in place.
        ASSERT_EQ(mesh->vertexCount(), static_cast<int>(4 * c.firstSlotX.size())) << what;
        for (size_t e = 0; e < c.firstSlotX.size(); ++e) {
            EXPECT_NEAR(mesh->vertices().at(4 * e).x, c.firstSlotX[e], kTol) << what;
            // Indices follow the packed position, not the quad's place in the list. With quad 1
            // disabled, quad 2 becomes the second block and uses 4, 5, 7, 5, 6, 7.
            const int v = static_cast<int>(4 * e);
            const std::vector<int> expected{v, v + 1, v + 3, v + 1, v + 2, v + 3};
            const std::vector<int> tris = mesh->triangles();
            EXPECT_EQ(std::vector<int>(tris.begin() + 6 * e, tris.begin() + 6 * e + 6), expected) << what;
        }
        EXPECT_FALSE(quad->m_Dirty) << what;
    }

    // An empty list uploads nothing: the last mesh stays, and the build still counts as done.
    for (auto& q : quad->m_Quads)
        q.m_Enabled = true;
    // The last case left the mesh empty, so it is filled again: 12 surviving vertices can then be
    // told apart from an upload of nothing.
    quad->RebuildMesh(true, true);
    ASSERT_EQ(MeshOf(*graphic)->vertexCount(), 12);
    quad->ClearQuads();
    quad->RebuildMesh(true, true);
    EXPECT_EQ(MeshOf(*graphic)->vertexCount(), 12);
    EXPECT_FALSE(quad->m_Dirty);
    // The builder's array is allocated but empty while the mesh still holds 12 vertices, so after
    // an empty build the two no longer match.
    EXPECT_TRUE(quad->m_Vertices && quad->m_Vertices->empty());
}

// The shell is read through Game::m_Instance. While that is empty, Generate returns without
// uploading and leaves m_Dirty set, which lets a later Rebuild complete the build.
TEST_F(MeshBuild, WithoutTheShellTheBuildStaysPending) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    Game::m_Instance = platform::Ref<Game>();
    graphic->m_ColourAndMaterial.m_MaxAlpha = 0.5f;
    graphic->Generate(false, true, true);
    UIQuadObject* quad = graphic->InternalQuadData();
    EXPECT_EQ(MeshOf(*graphic)->vertexCount(), 0);
    EXPECT_TRUE(quad->m_Dirty);
    // The clamp to the maximum alpha happens even though the mesh was not built, so it must come
    // before the builder gives up.
    EXPECT_FLOAT_EQ(graphic->m_ColourAndMaterial.m_Colour.a, 0.5f);

    Game::m_Instance = platform::Ref<Game>(shell);
    // No setter is called in between: the flag left by the failed attempt is enough to trigger
    // this build.
    quad->Rebuild(false);
    EXPECT_EQ(MeshOf(*graphic)->vertexCount(), 4);
    EXPECT_FALSE(quad->m_Dirty);
    // A clean builder does not build again.
    quad->SetQuadPosition(0, {50, 0, 0});
    quad->Rebuild(false);
    // SetQuadPosition does not mark the builder dirty. Had the build run, slot 0 would be at 50 -
    // 5 = 45 instead of -5.
    EXPECT_NEAR(MeshOf(*graphic)->vertices().at(0).x, -5, kTol);
}

// --- colours --------------------------------------------------------------------------------------------------------

TEST_F(MeshBuild, AlphaNeverAboveMaxAlphaAfterABuild) {
    struct Case {
        float alpha, maxAlpha, expected;
    };
    // The expected alpha is the smaller of the two values: 1 against 0.5 gives 0.5, while 0.3
    // against 0.5 stays 0.3.
    const Case cases[] = {{1, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.3f, 0.5f, 0.3f}, {0.7f, 1, 0.7f}};
    for (const Case& c : cases) {
        TestGraphic* graphic = MakeGraphic({10, 10});
        graphic->m_ColourAndMaterial.m_Colour = Color(0.2f, 0.4f, 0.6f, c.alpha);
        graphic->m_ColourAndMaterial.m_MaxAlpha = c.maxAlpha;
        graphic->Generate(false, true, true);
        const std::string what = std::to_string(c.alpha) + " / " + std::to_string(c.maxAlpha);
        // The clamp is written back into the graphic's own colour record, not just into the
        // vertices.
        EXPECT_FLOAT_EQ(graphic->m_ColourAndMaterial.m_Colour.a, c.expected) << what;
        for (const Color& colour : MeshOf(*graphic)->colors())
            EXPECT_EQ(colour, Color(0.2f, 0.4f, 0.6f, c.expected)) << what;
    }
}

// Override colours replace the graphic's colour for each quad. A plain build keeps the override's
// alpha, while Rebuild(true) puts the graphic's alpha in its place.
TEST_F(MeshBuild, PerQuadColoursAndTheirAlphaOverride) {
    TestGraphic* graphic = MakeGraphic({10, 10}, 2);
    UIQuadObject* quad = graphic->InternalQuadData();
    graphic->m_ColourAndMaterial.m_Colour = Color(1, 1, 1, 0.8f);
    // The override list has one entry for two quads, on purpose, to reach the case of a quad with
    // no entry.
    quad->EnableColourOverride(true, 1);
    quad->UpdateQuadColour(0, Color(1, 0, 0, 0.5f));
    graphic->Generate(false, true, true);
    const auto& mesh = MeshOf(*graphic);
    ASSERT_EQ(mesh->colors().size(), 8u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(mesh->colors().at(k), Color(1, 0, 0, 0.5f));
    // Past the end of the override list the colours stay transparent black.
    for (int k = 4; k < 8; ++k)
        EXPECT_EQ(mesh->colors().at(k), Color(0, 0, 0, 0));

    // The first build left the builder clean, and Rebuild would return at once without this.
    quad->setDirty(true);
    // Quad 0 keeps its red but its alpha goes from its own 0.5 to the graphic's 0.8.
    quad->Rebuild(true);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(mesh->colors().at(k), Color(1, 0, 0, 0.8f));

    // A bad index throws here, whereas SetQuadPosition and SetUV ignore one.
    EXPECT_THROW(quad->UpdateQuadColour(3, Color(0, 1, 0, 1)), std::out_of_range);
    quad->EnableColourOverride(false, 0);
    EXPECT_TRUE(quad->ColourOverrideArray().empty());
}

using MeshColour = GraphicWorld;

// Colour changes after a build must reach the mesh without uploading geometry again. The two
// version counters show which half was written, and the saved vertices confirm that the positions
// are the same.
TEST_F(MeshColour, FadesAndColourChangesRewriteOnlyTheColours) {
    TestGraphic* graphic = MakeGraphic({10, 10}, 3);
    UIQuadObject* quad = graphic->InternalQuadData();
    // A disabled quad has no vertices, so a colour rewrite must produce 8 colours, not 12. A count
    // taken from the quad list would fall out of step with the mesh.
    quad->m_Quads[1].m_Enabled = false;
    graphic->Generate(false, true, true);
    const auto& mesh = MeshOf(*graphic);
    const std::vector<Vector3> vertices = mesh->vertices();
    const uint64_t geometry = mesh->geometryVersion();

    struct Step {
        const char* name;
        void (*apply)(TestGraphic&);
        Color expected;
    };
    // The steps run in order on one graphic, so state carries over. ModifyColourAndAlpha takes the
    // alpha and a new maximum and clamps: 0.8 with maximum 0.5 gives 0.5. SetColour does not
    // clamp: its 0.9 stands although the maximum is still 0.5. An alpha argument of -1 keeps the
    // colour's own alpha.
    const Step steps[] = {
        {"fade", [](TestGraphic& g) { g.ModifyColourAndAlpha(0.4f, 1); }, Color(1, 1, 1, 0.4f)},
        {"fade past max", [](TestGraphic& g) { g.ModifyColourAndAlpha(0.8f, 0.5f); }, Color(1, 1, 1, 0.5f)},
        {"colour, own alpha", [](TestGraphic& g) { g.SetColour(Color(0, 1, 0, 0.9f), -1); }, Color(0, 1, 0, 0.9f)},
        {"colour, given alpha", [](TestGraphic& g) { g.SetColour(Color(0, 0, 1, 1), 0.3f); }, Color(0, 0, 1, 0.3f)},
    };
    for (const Step& s : steps) {
        const uint64_t colours = mesh->colorVersion();
        s.apply(*graphic);
        EXPECT_EQ(mesh->geometryVersion(), geometry) << s.name;
        // The counter must rise at each step, which shows that new colours were uploaded and not
        // merely recorded in the graphic.
        EXPECT_GT(mesh->colorVersion(), colours) << s.name;
        EXPECT_EQ(mesh->vertices(), vertices) << s.name;
        ASSERT_EQ(mesh->colors().size(), 8u) << s.name;
        for (const Color& c : mesh->colors())
            EXPECT_EQ(c, s.expected) << s.name;
        EXPECT_EQ(graphic->m_ColourAndMaterial.m_Colour, s.expected) << s.name;
    }
    // The maximum set by the second step is still there, since SetColour leaves it alone.
    EXPECT_FLOAT_EQ(graphic->m_ColourAndMaterial.m_MaxAlpha, 0.5f);
}

TEST_F(MeshColour, BuilderColourBeforeTheFirstBuildChangesNothing) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    UIQuadObject* quad = graphic->InternalQuadData();
    // This calls the builder, not the graphic. Before a build has made a colour array the call has
    // no effect, and the graphic's record stays white.
    quad->SetColour(Color(1, 0, 0, 1));
    EXPECT_EQ(graphic->m_ColourAndMaterial.m_Colour, Color(1, 1, 1, 1));
    // A fade before the first build only clamps the record.
    graphic->m_ColourAndMaterial.m_Colour.a = 2;
    quad->ModifyColourAndAlpha(0.6f);
    EXPECT_FLOAT_EQ(graphic->m_ColourAndMaterial.m_Colour.a, 0.6f);
    // The colour array is created by a build, so it is still null here; code that uses it has to
    // allow for that.
    EXPECT_FALSE(quad->m_Colours);
}

// A colour rewrite needs exactly one colour per vertex. On a mismatch the builder logs an error
// and uploads nothing, so the mesh keeps the colours of its last good build.
TEST_F(MeshColour, ColoursOutOfStepWithTheVerticesAreReportedAndLeftAlone) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    graphic->Generate(false, true, true);
    UIQuadObject* quad = graphic->InternalQuadData();
    const auto& mesh = MeshOf(*graphic);
    // Makes five colours against four vertices.
    quad->m_Colours->push_back(Color(0, 0, 0, 1));
    const uint64_t colours = mesh->colorVersion();
    graphic->ModifyColourAndAlpha(0.2f, 1);
    EXPECT_TRUE(w.log().Contains("[ Vertices -> Colour Error ]Graphic"));
    EXPECT_EQ(mesh->colorVersion(), colours);
    ASSERT_EQ(mesh->colors().size(), 4u);
    EXPECT_EQ(mesh->colors().at(0), Color(1, 1, 1, 1));
}

// --- the UV padding -------------------------------------------------------------------------------------------------

TEST_F(MeshBuild, UVPaddingIsCutOnceHoweverOftenTheMeshIsRecalculated) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    UIQuadObject* quad = graphic->InternalQuadData();
    quad->m_AtlasData = Image({0.1f, 0.2f, 0.3f, 0.4f}, {10, 10});
    quad->m_UVPadding = Vector4(0.01f, 0.02f, 0.03f, 0.04f);
    graphic->Generate(false, true, true);

    // The padding is cut inwards from each side: u runs from 0.1 + 0.01 = 0.11 to 0.3 - 0.03 =
    // 0.27, and v from 0.2 + 0.02 = 0.22 to 0.4 - 0.04 = 0.36.
    const Vector2 padded[4] = {{0.11f, 0.36f}, {0.27f, 0.36f}, {0.27f, 0.22f}, {0.11f, 0.22f}};
    auto expectPadded = [&](const std::string& when) {
        for (int k = 0; k < 4; ++k)
            ExpectNear(MeshOf(*graphic)->uv().at(k), padded[k], when + " uv " + std::to_string(k));
    };
    expectPadded("first build");
    for (int i = 1; i <= 3; ++i) {
        // If the padding were written back into the quad it would add up: u min would move from
        // 0.11 to 0.12 on the first recalculation.
        quad->RebuildMesh(false, true);
        expectPadded("recalculation " + std::to_string(i));
    }
    // The quad keeps its unpadded UVs.
    ExpectNear(quad->m_Quads[0].m_SingleUVs[0], {0.1f, 0.4f}, "stored");
    ExpectNear(quad->m_Quads[0].m_SingleUVs[2], {0.3f, 0.2f}, "stored");
}

// --- modifier data --------------------------------------------------------------------------------------------------

TEST_F(MeshBuild, FirstModifierPlacesTurnsScalesAndMapsQuads) {
    // The expected values describe slot 0 of quad 0, whose record has both a position and a scale,
    // so the order in which they are applied shows in the result.
    struct Case {
        const char* name;
        bool enabled, ignoreScale, useLocalPosition, ignoreRotation, useAtlasUV;
        float rotation;
        Vector3 slot0;
        Vector2 uv0;
    };
    // Quad 0 is 10 x 10 (top-left corner (-5, 5)); record 0 is at (100, 0) with scale 2 and UV (0.1, 0.2, 0.3, 0.4).
    const Case cases[] = {
        {"placed", true, false, false, false, true, 1, {95, 5, 0}, {0.1f, 0.2f}},
        {"scaled with the position", true, true, false, false, true, 1, {190, 10, 0}, {0.1f, 0.2f}},
        {"local positions", true, true, true, false, true, 1, {90, 10, 0}, {0.1f, 0.2f}},
        {"turned 90", true, false, false, true, true, 90, {-5, 95, 0}, {0.1f, 0.2f}},
        {"turned 180", true, false, false, true, true, 180, {-95, -5, 0}, {0.1f, 0.2f}},
        {"disabled: the graphic's 45 apply", false, false, false, false, true, 1, {0, 7.0710678f, 0}, {0.1f, 0.2f}},
        {"no atlas UVs", true, false, false, false, false, 1, {95, 5, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        TestGraphic* graphic = MakeGraphic({10, 10}, 2, c.name);
        auto* modifier = graphic->gameObject().AddComponent<CQuadModifiers>();
        modifier->m_ModifierEnabled = c.enabled;
        modifier->m_QuadData.resize(2);
        // The record's z of 7 must not reach the mesh: the expected slots all have z 0.
        modifier->m_QuadData[0].m_Position = Vector3(100, 0, 7);
        modifier->m_QuadData[0].m_UV = Vector4(0.1f, 0.2f, 0.3f, 0.4f);
        modifier->m_QuadData[0].m_Scale = 2;
        modifier->m_QuadData[0].m_Rotation = c.rotation;
        modifier->m_QuadData[1].m_Position = Vector3(0, 100, 0);
        graphic->m_Modifiers = {platform::Ref<CQuadModifiers>(modifier)};
        // For modifier records, true is what brings their scale into play. It multiplies the
        // placed corner, (95, 5) * 2 = (190, 10), unless local positions are used; then the corner
        // is scaled first and moved afterwards: (-5 * 2 + 100, 5 * 2) = (90, 10).
        graphic->m_IgnoreScale = c.ignoreScale;
        graphic->m_UseLocalPosition = c.useLocalPosition;
        // Here too true applies the record's rotation. It turns the placed corner about the origin
        // and anticlockwise, opposite to the graphic's own rotation: (95, 5) by 90 becomes (-5,
        // 95).
        graphic->m_IgnoreRotation = c.ignoreRotation;
        // The record's UVs depend on this flag and not on m_ModifierEnabled: the disabled case
        // still gets (0.1, 0.2). When the flag is off, slot 0 keeps the quad's (0, 1).
        graphic->m_UseAtlasUV = c.useAtlasUV;
        graphic->m_Rotation = 45; // the graphic's own rotation gives way to the records'
        graphic->Generate(false, true, true);

        const auto& mesh = MeshOf(*graphic);
        ASSERT_EQ(mesh->vertexCount(), 8) << c.name;
        ExpectNear(mesh->vertices().at(0), c.slot0, c.name);
        ExpectNear(mesh->uv().at(0), c.uv0, c.name);
    }
}

TEST_F(MeshBuild, ModifierRecordUVsGoRoundTheQuad) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    auto* modifier = graphic->gameObject().AddComponent<CQuadModifiers>();
    modifier->m_QuadData.resize(1);
    modifier->m_QuadData[0].m_UV = Vector4(0.1f, 0.2f, 0.3f, 0.4f);
    graphic->m_Modifiers = {platform::Ref<CQuadModifiers>(modifier)};
    graphic->Generate(false, true, true);
    // Slot 0 starts at v min here, while UVs from an atlas image start at v max. The same four
    // numbers therefore come out upside down relative to an image rectangle.
    const Vector2 expected[4] = {{0.1f, 0.2f}, {0.3f, 0.2f}, {0.3f, 0.4f}, {0.1f, 0.4f}};
    for (int k = 0; k < 4; ++k)
        ExpectNear(MeshOf(*graphic)->uv().at(k), expected[k], "uv " + std::to_string(k));
}

// --- triangles ------------------------------------------------------------------------------------------------------

TEST_F(MeshBuild, TriangleMode) {
    // No quads are requested; AddTris fills the same list with three-cornered entries.
    TestGraphic* graphic = MakeGraphic({10, 10}, 0);
    graphic->m_DrawType = enums::_DrawType::Tris;
    UIQuadObject* quad = graphic->InternalQuadData();
    quad->AddTris(2);
    quad->SetTriData(0, {-50, -50, 0}, {50, 50, 0}, {0, 0, 0});
    quad->SetTriData(1, {1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    quad->m_AtlasData = Image({0.2f, 0.2f, 0.6f, 0.6f}, {10, 10});
    // Positions are measured from the centre of the given size: -50 of 100 is fraction 0 and gives
    // 0.2, while 0 is fraction 0.5 and gives 0.2 + 0.5 * 0.4 = 0.4.
    quad->CalculateTriUVs({100, 100});
    ExpectNear(quad->m_Quads[0].m_SingleUVs[0], {0.2f, 0.2f}, "corner -50");
    ExpectNear(quad->m_Quads[0].m_SingleUVs[1], {0.6f, 0.6f}, "corner 50");
    ExpectNear(quad->m_Quads[0].m_SingleUVs[2], {0.4f, 0.4f}, "corner 0");

    graphic->Generate(false, true, true); // the quad build does nothing for triangles
    EXPECT_EQ(MeshOf(*graphic)->vertexCount(), 0);
    // Changed after Generate, so green vertices show that RebuildUsingTris reads the colour at the
    // time it runs.
    graphic->m_ColourAndMaterial.m_Colour = Color(0, 1, 0, 1);
    quad->RebuildUsingTris(graphic);
    const auto& mesh = MeshOf(*graphic);
    ASSERT_EQ(mesh->vertexCount(), 6);
    // Corners 0 and 1 swap places on the way into the mesh, and the UVs swap with them so that
    // each stays with its corner.
    ExpectNear(mesh->vertices().at(0), {50, 50, 0}, "slot 0 = corner 1");
    ExpectNear(mesh->vertices().at(1), {-50, -50, 0}, "slot 1 = corner 0");
    ExpectNear(mesh->vertices().at(2), {0, 0, 0}, "slot 2 = corner 2");
    ExpectNear(mesh->vertices().at(3), {4, 5, 6}, "second triangle");
    ExpectNear(mesh->uv().at(0), {0.6f, 0.6f}, "uv slot 0");
    // Each index triple runs backwards. Together with the swapped slots it visits corners 2, 0, 1,
    // the same cyclic order as 0, 1, 2, so the winding given to SetTriData is kept. Changing one
    // of the two without the other would flip the triangles.
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{2, 1, 0, 5, 4, 3}));
    for (const Color& c : mesh->colors())
        EXPECT_EQ(c, Color(0, 1, 0, 1));

    // Fades rewrite three colours per triangle.
    graphic->ModifyColourAndAlpha(0.25f, 1);
    for (const Color& c : mesh->colors())
        EXPECT_EQ(c, Color(0, 1, 0, 0.25f));
    // Zeroes the corners but leaves the entries in the list.
    quad->ResetTriData();
    ExpectNear(quad->m_Quads[1].m_SingleVerts[2], {0, 0, 0}, "reset");
}

// --- the quad list and its setters ----------------------------------------------------------------------------------

TEST_F(MeshBuild, QuadListAndCornerSetters) {
    UIQuadObject quad;
    EXPECT_EQ(CSingleQuadData(enums::_DrawType::Quads).m_SingleVerts.size(), 4u);
    EXPECT_EQ(CSingleQuadData(enums::_DrawType::Tris).m_SingleUVs.size(), 3u);
    // A draw type that is neither quads nor triangles yields no corners, so indexing into such an
    // entry would be out of range.
    EXPECT_TRUE(CSingleQuadData(static_cast<enums::_DrawType>(7)).m_SingleVerts.empty());

    // AddQuads sets the length of the list rather than appending. Asking for the current count
    // keeps the quads and their offsets; a different count replaces them all with fresh ones.
    quad.AddQuads(2);
    quad.SetQuadPosition(1, {1, 2, 3});
    quad.AddQuads(2);
    EXPECT_EQ(quad.m_Quads[1].m_Offset, Vector3(1, 2, 3)) << "same count: kept";
    quad.AddQuads(3);
    ASSERT_EQ(quad.m_Quads.size(), 3u);
    EXPECT_EQ(quad.m_Quads[1].m_Offset, Vector3(0, 0, 0)) << "other count: fresh";
    quad.SetQuadPosition(3, {9, 9, 9}); // past the end: nothing
    // AddQuadData brings the list to a single fresh quad, and leaves it alone if it already holds
    // exactly one.
    quad.AddQuadData();
    ASSERT_EQ(quad.m_Quads.size(), 1u);
    quad.SetQuadPosition(0, {4, 4, 4});
    quad.AddQuadData();
    EXPECT_EQ(quad.m_Quads[0].m_Offset, Vector3(4, 4, 4));
    quad.AddTris(2);
    // AppendTris does extend the list: 2 + 1 = 3.
    quad.AppendTris(1);
    ASSERT_EQ(quad.m_Quads.size(), 3u);
    EXPECT_EQ(quad.m_Quads[2].m_SingleVerts.size(), 3u);
    quad.ClearQuads();
    EXPECT_TRUE(quad.m_Quads.empty());

    quad.AddQuads(1);
    // A marker to show that the two size setters write x and y and leave z as it was.
    quad.m_Quads[0].m_SingleVerts[0].z = 6;
    quad.SetQuadSize(0, 10, 4);
    // The arguments act as half extents here: 10 and 4 give a quad 20 wide from x = 0, and 8 high
    // centred on y = 0. The order also differs from the slots of a plain build, since corner 0 is
    // at the bottom right.
    const Vector3 size[4] = {{20, -4, 6}, {0, -4, 0}, {0, 4, 0}, {20, 4, 0}};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(quad.m_Quads[0].m_SingleVerts[k], size[k]) << "size " << k;
    quad.SetQuadSizeLetter(0, 10, 4);
    // The letter variant uses the width as given, 0 to 10, and doubles only the height, which
    // rises from the baseline at y = 0 to 8.
    const Vector3 letter[4] = {{10, 0, 6}, {0, 0, 0}, {0, 8, 0}, {10, 8, 0}};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(quad.m_Quads[0].m_SingleVerts[k], letter[k]) << "letter " << k;
    EXPECT_THROW(quad.SetQuadSize(2, 1, 1), std::out_of_range);

    auto image = Image({0, 0, 1, 1}, {10, 10});
    quad.m_AtlasData = image;
    // Cleared so that the later check proves SetUV itself marks the builder dirty.
    quad.m_Dirty = false;
    quad.SetUV(0, 0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(image->m_MetaData.m_UV, Vector4(0.1f, 0.2f, 0.3f, 0.4f)) << "the shared image record takes them";
    const Vector2 uv[4] = {{0.1f, 0.4f}, {0.3f, 0.4f}, {0.3f, 0.2f}, {0.1f, 0.2f}};
    for (int k = 0; k < 4; ++k)
        ExpectNear(quad.m_Quads[0].m_SingleUVs[k], uv[k], "uv " + std::to_string(k));
    EXPECT_TRUE(quad.m_Dirty);
    quad.SetUV(5, 0.5, 0.5, 0.5, 0.5); // a bad id is ignored
    ExpectNear(quad.m_Quads[0].m_SingleUVs[0], uv[0], "bad id");
}

TEST_F(MeshBuild, GlobalScaleSizesFromTheAtlasImage) {
    UIQuadObject quad;
    // The size comes from the atlas image, so one must be attached first.
    EXPECT_THROW(quad.setGlobalScale(2), platform::MissingReference);
    quad.m_AtlasData = Image({0, 0, 1, 1}, {64, 32});
    quad.m_Dirty = false;
    quad.setGlobalScale(1.5f);
    // Image size times scale: 64 * 1.5 = 96 and 32 * 1.5 = 48.
    EXPECT_EQ(quad.m_RenderedSize, Vector2(96, 48));
    EXPECT_TRUE(quad.m_Dirty);
}

// --- hit tests and anchors ------------------------------------------------------------------------------------------

TEST_F(MeshBuild, ClicksHitTheDrawnBounds) {
    TestGraphic* graphic = MakeGraphic({100, 50});
    // Puts the drawn bounds at x 150 to 250 and y -25 to 25 in world space, so a test against
    // local coordinates would fail.
    graphic->transform().setPosition({200, 0, 0});
    graphic->Generate(false, true, true);
    UIQuadObject* quad = graphic->InternalQuadData();
    struct Case {
        Vector3 point;
        Vector2 padding;
        bool inside;
    };
    // The padding widens the bounds on its own axis: 251 lies outside 250 but inside 250 + 2. The
    // first point has z 50 and still hits, so depth plays no part.
    const Case cases[] = {
        {{249, 24, 50}, {0, 0}, true}, {{251, 0, 0}, {0, 0}, false}, {{251, 0, 0}, {2, 0}, true},
        {{200, 26, 0}, {0, 0}, false}, {{200, 26, 0}, {0, 2}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quad->IsClickWithinArea(c.point, c.padding), c.inside) << c.point << " " << c.padding;
    // A point exactly on the bottom left corner counts as inside, with the padding left out.
    EXPECT_TRUE(quad->IsClickWithinArea({150, -25, 0}));
}

using MeshAnchor = GraphicWorld;

TEST_F(MeshAnchor, AnchorTable) {
    // Half the screen is 50 by 100, which puts the screen edges at x = ±50 and y = ±100 in the
    // table below.
    shell->m_UIData.m_CalcPixelWidth = 100;
    shell->m_UIData.m_CalcPixelHeight = 200;
    TestGraphic* graphic = MakeGraphic({10, 10});
    graphic->m_GraphicDepth = 2.5f;
    UIQuadObject* quad = graphic->InternalQuadData();
    using O = enums::_ORIGIN;
    struct Case {
        O anchor;
        Vector2 expected;
    };
    // The sign of the (10, 20) offset depends on the anchor: TopLeft is (-50 - 10, 100 + 20),
    // while BottomRight is (50 - 10, -100 + 20). ScreenPosition adds the two arguments, and
    // WorldSpace takes the second alone. Center, Top and Parent leave x and y as passed in.
    const Case cases[] = {
        {O::TopLeft, {-60, 120}},      {O::TopRight, {60, 120}},
        {O::BottomLeft, {-60, -80}},   {O::BottomRight, {40, -80}},
        {O::BottomCenter, {10, -120}}, {O::TopCenter, {10, 120}},
        {O::RightCenter, {40, -20}},   {O::LeftCenter, {-40, -20}},
        {O::ScreenPosition, {13, 24}}, {O::WorldSpace, {3, 4}},
        {O::Inherited, {10, 20}},      {O::_3DSpace, {10, 20}},
        {O::Center, {-7, -8}},         {O::Top, {-7, -8}},
        {O::Parent, {-7, -8}},
    };
    for (const Case& c : cases) {
        graphic->m_Anchor = c.anchor;
        // The starting values appear in no other result, so an anchor that leaves x and y
        // untouched can be recognised. The z of -9 is replaced by the graphic's depth in every
        // case.
        Vector3 position(-7, -8, -9);
        quad->CalcAnchorPosition(position, {10, 20, 30}, {3, 4, 5});
        ExpectNear(position, {c.expected.x, c.expected.y, 2.5f}, platform::EnumValueName(c.anchor));
    }
}

TEST_F(MeshAnchor, DepthAndCalculatedPosition) {
    shell->m_UIData.m_CalcPixelWidth = 100;
    shell->m_UIData.m_CalcPixelHeight = 200;
    // The screen is 200 - 120 = 80 higher than designed. A quarter of that, 20, moves the top
    // anchor from 100 to 120 once m_UseCalculatedPosition is on.
    shell->m_UIData.m_DesignedScreenHeight = 120;
    TestGraphic* graphic = MakeGraphic({10, 10});
    graphic->m_Anchor = enums::_ORIGIN::TopCenter;
    graphic->transform().setPosition({0, 0, 6});
    UIQuadObject* quad = graphic->InternalQuadData();

    Vector3 position;
    // With the z order ignored, z comes from the object's transform, 6, and not from the graphic's
    // depth.
    graphic->m_IgnoreZOrder = true;
    quad->CalcAnchorPosition(position, {0, 0, 0}, {0, 0, 0});
    ExpectNear(position, {0, 100, 6}, "the object's own z");

    graphic->m_IgnoreZOrder = false;
    graphic->m_UseCalculatedPosition = true;
    quad->CalcAnchorPosition(position, {0, 0, 0}, {0, 0, 0});
    ExpectNear(position, {0, 120, 0}, "shifted by a quarter of the extra height");

    // A builder that belongs to no graphic leaves the whole position alone, z included.
    UIQuadObject orphan;
    position = Vector3(1, 2, 3);
    orphan.CalcAnchorPosition(position, {10, 10, 10}, {0, 0, 0});
    ExpectNear(position, {1, 2, 3}, "no graphic: nothing");

    Game::m_Instance = platform::Ref<Game>();
    // The anchor calculation cannot do without the shell's screen size and throws, whereas a mesh
    // build in the same state just stays pending.
    EXPECT_THROW(quad->CalcAnchorPosition(position, {0, 0, 0}, {0, 0, 0}), platform::MissingReference);
}

} // namespace
