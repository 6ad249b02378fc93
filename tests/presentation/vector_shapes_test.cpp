// Vector shapes and the vector sweep: the triangles of every shape type (counts and key corners), the step clamp, not
// solid shapes, non-finite input, UVs over the size, the texture and material hand-over, the sweep's timing, and a
// board bumper's disc drawn in its colour.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "game/table/items/hit_items.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/atlas/image_data.h"
#include "presentation/graphics/vector_anim.h"
#include "presentation/graphics/vector_shapes.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/register.h"

#include "tests/support/all_types.h"
#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using marlint::CVectorAnim;
using marlint::CVectorShapes;
using platform::testing::TestWorld;
using Shape = CVectorShapes::_ShapeType;
using Slice = CVectorShapes::_RectSliceType;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Corners come out of sines, cosines and halved sizes in single precision, so they are compared
// within this margin and not for equality.
constexpr float kTol = 1e-3f;

// Handed to TestWorld, which calls it with its registry. The render types are added only if
// MeshRenderer is not there yet, so they are not registered twice; the other three calls have no
// such check.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

/// The point at `degrees` from the top, clockwise, on the radii (rx, ry).
Vector3 At(float rx, float ry, float degrees) {
    // Sine goes to x and cosine to y, which puts 0 at the top and turns clockwise: 0 gives (0, ry)
    // and 90 gives (rx, 0). On radii 100 and 50, 96 degrees gives about (99.45, -5.23).
    const float a = degrees * Mathf::Deg2Rad;
    return Vector3(rx * std::sin(a), ry * std::cos(a), 0);
}

// Base of the shape tests and of the texture and sweep fixtures below. GoogleTest builds a new
// fixture for each test, so each one starts with its own world and no shapes in it.
class VectorShapes : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};

    // Tests that loop over cases call this repeatedly with the default name, so several objects
    // called "Shape" can live in one world. Keep the returned pointer instead of looking the
    // object up by name.
    CVectorShapes* MakeShape(const std::string& name = "Shape") {
        return w.Create(name)->AddComponent<CVectorShapes>();
    }
    // The builder's own triangle list, by reference and not as a copy, so it shows whatever the
    // last rebuild left there. Each entry is one triangle with its corners in m_SingleVerts and
    // m_SingleUVs.
    static const std::vector<CSingleQuadData>& Tris(CVectorShapes& shape) { return shape.InternalQuadData()->m_Quads; }
    // The mesh is the stage after the triangle list. Tests check both, because a right list does
    // not prove that the mesh was refilled from it.
    static const std::shared_ptr<Mesh>& MeshOf(CVectorShapes& shape) {
        return shape.m_Components.m_Filter->sharedMesh();
    }
};

// --- the triangles of each shape ------------------------------------------------------------------------------------

struct Corner {
    // Index in build order from 0, so an expected corner also pins the order in which a shape
    // emits its triangles.
    int triangle;
    // 0 to 2 within the triangle. In a circle, corner 0 is the centre, 1 the start of the segment
    // and 2 its end, going clockwise.
    int corner;
    Vector3 position;
};

// One row of the table: the inputs written to a fresh shape, then the expected triangle count and
// a few telling corners. A row lists only corners that would move if the shape were built wrongly,
// not the whole outline.
struct ShapeCase {
    const char* name;
    Shape type;
    Slice slice;
    // Full width and height. The outline lies at half of it on either side of the origin, so 200
    // by 100 gives radii 100 and 50.
    Vector2 size;
    // Works as the number of segments in a full turn, not as an angle: 15 gives segments of 360 /
    // 15 = 24 degrees, and 4 gives quarter turns.
    float step;
    // Start in x and end in y, in degrees. The star and saw blade rows pass 0 to 90 and still
    // expect the full turn of 4 triangles.
    Vector2 angles;
    // Width of the outer bands of a sliced rectangle, or the radius of a rounded corner: with 10,
    // a 100 by 50 shape has its inner edges at x = -40 and 40, or y = -15 and 15.
    float corner;
    // When false the triangle count stays the same, but the corners collapse to the origin, so the
    // mesh has no area to show.
    bool solid;
    int triangles;
    std::vector<Corner> corners;
};

// Each row goes through ForceUpdate, so the builder is tested without running frames. The list
// gives the corner positions and the mesh gives the vertex count.
TEST_F(VectorShapes, EachTypeBuildsItsTrianglesAndCorners) {
    const float s24 = std::sin(24 * Mathf::Deg2Rad), c24 = std::cos(24 * Mathf::Deg2Rad);
    // An open range rounds its segments up and cuts the last one short: 0 to 100 at 24 degrees is
    // 4.17, so 5 segments, the fifth from 96 to 100. Sliced rectangles emit the middle band first,
    // two triangles a band. The rounded rectangle has three bands as triangles 0 to 5, then four
    // corner fans of four triangles, 6 + 16 = 22, starting at the top left with triangle 6.
    const ShapeCase cases[] = {
        {"circle, step 15: 15 triangles of 24 degrees, the first from the top clockwise",
         Shape::Circle,
         Slice::Quad,
         {200, 100},
         15,
         {0, 360},
         0,
         true,
         15,
         {{0, 0, {0, 0, 0}}, {0, 1, {0, 50, 0}}, {0, 2, {100 * s24, 50 * c24, 0}}, {14, 2, {0, 50, 0}}}},
        {"circle 0..100: 5 segments, the last ending at 100",
         Shape::Circle,
         Slice::Quad,
         {200, 100},
         15,
         {0, 100},
         0,
         true,
         5,
         {{4, 1, At(100, 50, 96)}, {4, 2, At(100, 50, 100)}}},
        {"circle from -90 to 0: a quarter on the left",
         Shape::Circle,
         Slice::Quad,
         {100, 100},
         4,
         {-90, 0},
         0,
         true,
         1,
         {{0, 1, {-50, 0, 0}}, {0, 2, {0, 50, 0}}}},
        {"an end before the start: nothing", Shape::Circle, Slice::Quad, {100, 100}, 15, {90, 10}, 0, true, 0, {}},
        {"arc: two triangles a segment between the radii",
         Shape::Arc,
         Slice::Quad,
         {200, 100},
         4,
         {0, 90},
         0,
         true,
         2,
         {{0, 0, {0, 25, 0}}, {0, 1, {0, 50, 0}}, {0, 2, {100, 0, 0}}, {1, 1, {100, 0, 0}}, {1, 2, {50, 0, 0}}}},
        {"star: points alternate, whatever the angles",
         Shape::Star,
         Slice::Quad,
         {100, 100},
         4,
         {0, 90},
         0,
         true,
         4,
         {{0, 1, {0, 60, 0}}, {0, 2, {50, 0, 0}}, {1, 1, {50, 0, 0}}, {1, 2, {0, -60, 0}}}},
        {"saw blade: every tooth starts high",
         Shape::SawBlade,
         Slice::Quad,
         {100, 100},
         4,
         {0, 90},
         0,
         true,
         4,
         {{1, 1, {60, 0, 0}}, {1, 2, {0, -50, 0}}}},
        {"rectangle",
         Shape::Rectangle,
         Slice::Quad,
         {100, 50},
         15,
         {0, 360},
         0,
         true,
         2,
         {{0, 0, {-50, 25, 0}}, {0, 1, {50, 25, 0}}, {0, 2, {-50, -25, 0}}, {1, 1, {50, -25, 0}}}},
        {"rectangle in three columns",
         Shape::Rectangle,
         Slice::Slice3_Horizontal,
         {100, 50},
         15,
         {0, 360},
         10,
         true,
         6,
         {{0, 0, {-40, 25, 0}}, {2, 0, {-50, 25, 0}}, {2, 1, {-40, 25, 0}}, {4, 1, {50, 25, 0}}}},
        {"rectangle in three rows",
         Shape::Rectangle,
         Slice::Slice3_Vertical,
         {100, 50},
         15,
         {0, 360},
         10,
         true,
         6,
         {{0, 0, {-50, 15, 0}}, {2, 2, {-50, -25, 0}}, {4, 0, {-50, 25, 0}}, {4, 2, {-50, 15, 0}}}},
        {"rounded rectangle with corner 1: a plain rectangle",
         Shape::ChamferRectangle,
         Slice::Quad,
         {100, 50},
         15,
         {0, 360},
         1,
         true,
         2,
         {{0, 0, {-50, 25, 0}}}},
        {"rounded rectangle, step 15: 4 segments a corner, 22 triangles",
         Shape::ChamferRectangle,
         Slice::Quad,
         {100, 50},
         15,
         {0, 360},
         10,
         true,
         22,
         {{0, 0, {-50, 15, 0}},
          {2, 0, {-40, 25, 0}},
          {4, 2, {-40, -25, 0}},
          {6, 0, {-40, 15, 0}},
          {6, 1, {-50, 15, 0}},
          {9, 2, {-40, 25, 0}},
          {10, 1, {40, 25, 0}},
          {21, 2, {-50, -15, 0}}}},
        {"triangle",
         Shape::Triangle,
         Slice::Quad,
         {100, 50},
         15,
         {0, 360},
         0,
         true,
         1,
         {{0, 0, {0, 25, 0}}, {0, 1, {50, -25, 0}}, {0, 2, {-50, -25, 0}}}},
        {"circle not solid: all corners zero",
         Shape::Circle,
         Slice::Quad,
         {100, 100},
         15,
         {0, 360},
         0,
         false,
         15,
         {{0, 1, {0, 0, 0}}, {14, 2, {0, 0, 0}}}},
        {"rounded rectangle not solid",
         Shape::ChamferRectangle,
         Slice::Quad,
         {100, 50},
         15,
         {0, 360},
         10,
         false,
         22,
         {{0, 0, {0, 0, 0}}, {21, 2, {0, 0, 0}}}},
        {"triangle not solid", Shape::Triangle, Slice::Quad, {100, 50}, 15, {0, 360}, 0, false, 1, {{0, 0, {0, 0, 0}}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shape for each row, so no field or triangle of the row before can carry over.
        CVectorShapes* shape = MakeShape();
        shape->m_Type = c.type;
        shape->m_SliceType = c.slice;
        shape->m_Size = c.size;
        shape->m_StepAngle = c.step;
        shape->m_StartEndAngles = c.angles;
        shape->m_CornerSize = c.corner;
        // Set for every row, though few rows show it. It is a full size like m_Size: halved to 50
        // and 25, it gives the arc's inner corners at (0, 25) and (50, 0).
        shape->m_InnerRadius = {100, 50};
        // Added to the radius at the high points of the star and the saw blade: 50 + 10 = 60,
        // against 50 at the low ones.
        shape->m_PointHeightOffset = 10;
        shape->m_Solid = c.solid;
        // Must follow the field writes, since a plain write neither rebuilds the shape nor marks
        // it dirty.
        shape->ForceUpdate();

        EXPECT_EQ(shape->m_DrawType, enums::_DrawType::Tris);
        EXPECT_FALSE(shape->m_Dirty);
        // An assertion that ends the test, because the corner loop below indexes with at(), which
        // would throw on a list that is too short.
        ASSERT_EQ(Tris(*shape).size(), static_cast<size_t>(c.triangles));
        // Triangles do not share vertices, so the mesh holds exactly three for each.
        EXPECT_EQ(MeshOf(*shape)->vertexCount(), 3 * c.triangles) << "the mesh holds them all";
        for (const Corner& k : c.corners) {
            const Vector3& p = Tris(*shape).at(static_cast<size_t>(k.triangle)).m_SingleVerts.at(k.corner);
            EXPECT_NEAR(p.x, k.position.x, kTol) << "triangle " << k.triangle << " corner " << k.corner;
            EXPECT_NEAR(p.y, k.position.y, kTol) << "triangle " << k.triangle << " corner " << k.corner;
        }
    }
}

TEST_F(VectorShapes, TheStepIsClampedAndStoredBack) {
    struct Case {
        float step;
        float used;
        int triangles;
    };
    // The range is 3 to 180. On a full turn the triangle count equals the step in use, which lets
    // the count confirm the clamp. NaN needs its own row because it compares false with both
    // limits, yet must end up at 3.
    const Case cases[] = {{2, 3, 3}, {500, 180, 180}, {kNaN, 3, 3}, {kInf, 180, 180}, {-kInf, 3, 3}, {7, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("step ") + std::to_string(c.step));
        CVectorShapes* shape = MakeShape();
        shape->m_Type = Shape::Circle;
        shape->m_StepAngle = c.step;
        shape->ForceUpdate();
        // Compared exactly: the field itself must hold the clamped value after the build, so a NaN
        // step does not stay in it.
        EXPECT_EQ(shape->m_StepAngle, c.used);
        EXPECT_EQ(Tris(*shape).size(), static_cast<size_t>(c.triangles));
    }
    // The widest range (-360 to 360) at the largest step: the count stays bounded by the clamped step.
    CVectorShapes* arc = MakeShape();
    arc->m_Type = Shape::Arc;
    arc->m_StepAngle = 1e9f;
    // Finite angles out of range are clamped to -360 and 360, unlike infinite ones, which build
    // nothing in the next test.
    arc->m_StartEndAngles = {-1e9f, 1e9f};
    arc->ForceUpdate();
    // Two turns of 180 segments make 360 segments, and an arc needs two triangles for each.
    EXPECT_EQ(Tris(*arc).size(), 2u * 360u);
}

TEST_F(VectorShapes, NonFiniteAnglesOrSizesBuildNothing) {
    struct Case {
        const char* name;
        Shape type;
        Vector2 size;
        Vector2 angles;
        float corner;
    };
    // Each row spoils one input and keeps the others usable, so an empty result can come only from
    // that one. An infinite angle or size is refused here, while an infinite step is clamped.
    const Case cases[] = {
        {"NaN end angle", Shape::Circle, {100, 100}, {0, kNaN}, 0},
        {"NaN start angle", Shape::Arc, {100, 100}, {kNaN, 90}, 0},
        {"infinite end angle", Shape::Circle, {100, 100}, {0, kInf}, 0},
        {"infinite size", Shape::Star, {kInf, 100}, {0, 360}, 0},
        {"NaN size", Shape::Rectangle, {kNaN, 100}, {0, 360}, 0},
        {"NaN corner", Shape::ChamferRectangle, {100, 100}, {0, 360}, kNaN},
        {"NaN size of a triangle", Shape::Triangle, {100, kNaN}, {0, 360}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVectorShapes* shape = MakeShape();
        shape->m_Type = c.type;
        shape->ForceUpdate();
        // Without a mesh that was filled first, the check for zero vertices below would pass even
        // if the bad build never touched the mesh.
        ASSERT_GT(MeshOf(*shape)->vertexCount(), 0) << "a shape drawn first";

        shape->m_Size = c.size;
        shape->m_StartEndAngles = c.angles;
        shape->m_CornerSize = c.corner;
        shape->ForceUpdate();
        EXPECT_TRUE(Tris(*shape).empty());
        EXPECT_EQ(MeshOf(*shape)->vertexCount(), 0) << "the shape drawn before is gone";
        // The flag is cleared even though nothing was built: refused input counts as a finished
        // update.
        EXPECT_FALSE(shape->m_Dirty);
    }
}

// --- UVs, texture and material --------------------------------------------------------------------------------------

TEST_F(VectorShapes, UVsCoverTheImageOverTheSizeAndAZeroSizeTakesItsCentre) {
    auto image = std::make_shared<ostrik::CImageData>();
    // Left, bottom, right and top of the image. The centre is the mean of the edges: (0.2 + 0.6) /
    // 2 = 0.4 across and (0.4 + 0.8) / 2 = 0.6 up.
    image->m_MetaData.m_UV = Vector4(0.2f, 0.4f, 0.6f, 0.8f);

    CVectorShapes* circle = MakeShape();
    circle->m_Type = Shape::Circle;
    circle->m_Size = {100, 50};
    // The image goes straight into the builder's data, before ForceUpdate, because the UVs are
    // worked out during the build.
    circle->InternalQuadData()->m_AtlasData = image;
    circle->ForceUpdate();
    const auto& uvs = Tris(*circle).at(0).m_SingleUVs;
    EXPECT_NEAR(uvs.at(0).x, 0.4f, kTol) << "the centre";
    EXPECT_NEAR(uvs.at(0).y, 0.6f, kTol);
    EXPECT_NEAR(uvs.at(1).x, 0.4f, kTol) << "the top";
    EXPECT_NEAR(uvs.at(1).y, 0.8f, kTol);

    CVectorShapes* flat = MakeShape("Flat");
    // With no width there is nothing to divide a corner's x by, so the UV must fall back to the
    // middle across. The height is still 50, so y is mapped as usual to the bottom or top edge.
    flat->m_Size = {0, 50};
    flat->InternalQuadData()->m_AtlasData = image;
    flat->ForceUpdate();
    for (const CSingleQuadData& tri : Tris(*flat))
        for (const Vector2& uv : tri.m_SingleUVs) {
            EXPECT_NEAR(uv.x, 0.4f, kTol) << "no width: the image's centre across";
            EXPECT_TRUE(std::abs(uv.y - 0.4f) < kTol || std::abs(uv.y - 0.8f) < kTol) << uv.y;
        }
}

class VectorShapeTexture : public VectorShapes {
protected:
    void SetUp() override {
        pegfall::testing::MakePixelShell(w);
        atlas = pegfall::testing::MakeTestAtlas(
            w, "test", "atlases/test",
            R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)"
            R"(<Image id="0" size="64,64" trimsize="64,64" trim="0,0,0,0" rotated="0" position="0,0" )"
            R"(file="disc.png" sheet="0" area="1" uv="0,0,0.5,0.5"/></Sheet></Sheets></Settings>)");
    }
    ostrik::CAtlasManager* atlas = nullptr;
};

TEST_F(VectorShapeTexture, AFreshShapeKeepsItsMaterialOverrideAndZeroUVs) {
    CVectorShapes* shape = MakeShape();
    shape->m_Type = Shape::Circle;
    const auto designed = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    shape->m_ColourAndMaterial.m_MaterialOverride = designed;
    // The first build is left to the normal frame updates here, with no ForceUpdate, to show that
    // the material is in place without help.
    w.RunFrames(2);
    EXPECT_EQ(shape->m_Components.m_Renderer->sharedMaterial(), designed) << "drawn with it from the first build";

    shape->SetTexture("disc.png", false);
    EXPECT_EQ(shape->m_Filename, "disc.png");
    // The file name is stored even so. Only the image, and with it the material, depends on the
    // builder already having one.
    EXPECT_FALSE(shape->InternalQuadData()->m_AtlasData) << "a builder without an image takes none";
    EXPECT_EQ(shape->m_ColourAndMaterial.m_MaterialOverride, designed);
    EXPECT_EQ(shape->m_Components.m_Renderer->sharedMaterial(), designed);
    // 15 triangles of 3 vertices. No frame runs between SetTexture and this check, so the call
    // itself must rebuild.
    EXPECT_EQ(MeshOf(*shape)->vertexCount(), 45) << "rebuilt at once";
    for (const Vector2& uv : MeshOf(*shape)->uv())
        EXPECT_EQ(uv, Vector2(0, 0));
}

TEST_F(VectorShapeTexture, AShapeShowingAnImageTakesTheNewOneWithAMaterialOnItsSheet) {
    CVectorShapes* shape = MakeShape();
    // An empty image record is enough to make the shape count as showing an image, which is what
    // lets an unforced SetTexture replace it.
    shape->InternalQuadData()->m_AtlasData = std::make_shared<ostrik::CImageData>();
    shape->SetTexture("missing.png", false);
    EXPECT_FALSE(shape->m_ColourAndMaterial.m_MaterialOverride) << "no image and not forced: nothing taken";

    shape->SetTexture("disc.png", false);
    const auto image = atlas->Get("disc.png");
    // Guards the reads through m_SheetData below, which would otherwise go through a null pointer
    // if the atlas did not load.
    ASSERT_TRUE(image && image->m_SheetData);
    EXPECT_EQ(shape->InternalQuadData()->m_AtlasData, image);
    EXPECT_EQ(shape->m_Texture, image->m_SheetData->m_Texture);
    const auto material = shape->m_ColourAndMaterial.m_MaterialOverride;
    // SetTexture has to supply this material itself, since the test set no override; it must carry
    // the sheet's texture and reach the renderer too.
    ASSERT_TRUE(material);
    EXPECT_EQ(material->mainTexture(), image->m_SheetData->m_Texture);
    EXPECT_EQ(shape->m_Components.m_Renderer->sharedMaterial(), material);
    EXPECT_NEAR(Tris(*shape).at(0).m_SingleUVs.at(0).x, 0, kTol) << "the image's left edge";
    EXPECT_NEAR(Tris(*shape).at(0).m_SingleUVs.at(1).x, 0.5f, kTol) << "its right edge";
}

TEST_F(VectorShapes, RebuildsOnlyWhenDirtyAndSetRadiusRebuildsAtOnce) {
    CVectorShapes* shape = MakeShape();
    shape->m_Type = Shape::Circle;
    w.RunFrames(2);
    ASSERT_EQ(MeshOf(*shape)->vertexCount(), 45);
    // Written directly, so the shape is not marked dirty and the frames that follow must leave the
    // old mesh alone.
    shape->m_StartEndAngles = {0, 180};
    w.RunFrames(3);
    EXPECT_EQ(MeshOf(*shape)->vertexCount(), 45) << "not dirty: not rebuilt";
    // Sent by name through the game object, so this also covers the message route to the shape.
    shape->gameObject().SendMessage("Dirty", Arg());
    w.RunFrames(2);
    // 180 / 24 = 7.5 segments, rounded up to 8, times 3 vertices.
    EXPECT_EQ(MeshOf(*shape)->vertexCount(), 24) << "8 segments of half a turn";

    shape->SetColour(Color(0, 1, 0, 1), -1);
    // Despite its name it stores the value as the full size, so the top of the circle lies at half
    // of 20.
    shape->SetRadius({40, 20});
    EXPECT_EQ(shape->m_Size, Vector2(40, 20));
    // Vertex 0 of the mesh is the top point, while corner 0 of the first triangle in the list is
    // the centre. Indices into the two are not interchangeable.
    EXPECT_NEAR(MeshOf(*shape)->vertices().at(0).y, 10, kTol) << "the new radius, with no fixed step between";
    for (const Color& c : MeshOf(*shape)->colors())
        EXPECT_EQ(c, Color(0, 1, 0, 1));
}

// --- the sweep ------------------------------------------------------------------------------------------------------

class VectorSweep : public VectorShapes {
protected:
    CVectorShapes* shape = nullptr;
    CVectorAnim* sweep = nullptr;
    pegfall::testing::CallCounter* finished = nullptr;

    // Fills the fixture's pointers, which are null until then, so call it first in a test. The
    // sweep is added to an inactive object and activated last, so that it starts with its shape,
    // time, angles and finish message already set.
    void Make(float time, float start = 0, float end = 360) {
        shape = MakeShape();
        shape->m_Type = Shape::Circle;
        finished = w.Create("Finished")->AddComponent<pegfall::testing::CallCounter>();
        GameObject* object = w.Create("Sweep");
        object->SetActive(false);
        sweep = object->AddComponent<CVectorAnim>();
        sweep->m_VectorShapeComp = shape;
        sweep->m_Time = time;
        sweep->m_StartAngle = start;
        sweep->m_EndAngle = end;
        sweep->m_OnFinishMessages = {pegfall::testing::Call(finished, "Called")};
        object->SetActive(true);
    }
};

TEST_F(VectorSweep, PassesHalfwayAtHalfTimeFinishesAtTheEndAndLoops) {
    Make(2, 0, 360);
    // A fixed step is 0.02 s, so 50 steps make 1 s, half of the 2 s sweep. One step moves 3.6
    // degrees, so the margin of 0.5 also catches a sweep that is a step early or late.
    pegfall::testing::RunFixedSteps(w, 50);
    EXPECT_NEAR(sweep->m_Angle, 180, 0.5f);
    EXPECT_NEAR(shape->m_StartEndAngles.y, 180, 0.5f);
    EXPECT_EQ(shape->m_StartEndAngles.x, 0);
    // The sweep has written the angle, but the rebuild may need one more step to show it. At about
    // 184 degrees, 184 / 24 rounds up to 8 segments.
    pegfall::testing::RunFixedSteps(w, 1);
    EXPECT_EQ(Tris(*shape).size(), 8u) << "the shape was rebuilt at the swept angle";

    // 50 + 1 + 48 = 99 steps, just short of the end; the next two steps carry the timer past 2 s.
    pegfall::testing::RunFixedSteps(w, 48);
    EXPECT_EQ(finished->calls, 0) << "1.98 s";
    pegfall::testing::RunFixedSteps(w, 2);
    EXPECT_EQ(finished->calls, 1) << "2.02 s";
    EXPECT_LT(sweep->m_Angle, 10) << "started again from the start angle";
    // 211 steps in all, or 4.22 s: past the second end near 4 s and well before a third near 6 s.
    pegfall::testing::RunFixedSteps(w, 110);
    EXPECT_EQ(finished->calls, 2) << "loops";
}

TEST_F(VectorSweep, WaitsItsPauseAndHoldsWhilePausedOrSwitchedOff) {
    Make(1, 90, 270);
    // 0.5 s is 25 steps. The first run of 20 ends inside the pause and the next 10 carry it past.
    sweep->SetPauseBeforeStart(0.5f);
    pegfall::testing::RunFixedSteps(w, 20);
    EXPECT_EQ(sweep->m_InternalTimer, 0) << "waiting";
    EXPECT_EQ(shape->m_StartEndAngles, Vector2(0, 360)) << "the shape is not touched while waiting";
    pegfall::testing::RunFixedSteps(w, 10);
    EXPECT_GT(sweep->m_InternalTimer, 0);
    // Exact equality, because the pause timer is cut off at the pause length and does not run on
    // with the sweep.
    EXPECT_EQ(sweep->m_InternalPauseTimer, 0.5f) << "held at the pause";

    sweep->gameObject().SendMessage("Paused", Arg(true));
    const float held = sweep->m_InternalTimer;
    pegfall::testing::RunFixedSteps(w, 5);
    EXPECT_EQ(sweep->m_InternalTimer, held);
    // Resumed and switched off with no step between, so the timer must still equal the value held,
    // now because of Enabled alone.
    sweep->Paused(false);
    sweep->Enabled(false);
    pegfall::testing::RunFixedSteps(w, 5);
    EXPECT_EQ(sweep->m_InternalTimer, held);

    sweep->SetTime(4, 2);
    // The reciprocal of the time, 1 / 4, kept to turn the timer into a fraction of the sweep.
    EXPECT_EQ(sweep->m_ValueDiv, 0.25f);
    // Added time goes to what is left, so the timer moves the other way: -1 leaves 3 of the 4
    // seconds, and the +5 below would need a timer under 0.
    sweep->AddTime(-1);
    EXPECT_EQ(sweep->TimeLeft(), 3);
    sweep->AddTime(5);
    EXPECT_EQ(sweep->GetTime(), 4) << "the timer stops at 0";
    // Cleared before Restart, so that the new run does not wait first. No step is run before the
    // check: Restart itself has to set the angle, and one step of 180 degrees over 4 s is only
    // 0.9.
    sweep->SetPauseBeforeStart(0);
    sweep->Restart();
    EXPECT_NEAR(sweep->m_Angle, 90, 5) << "one step from the start";
}

TEST_F(VectorSweep, AZeroTimeShowsTheEndAngleAndNonFiniteOnesDrawNothing) {
    Make(0, 0, 270);
    // A zero time has no reciprocal; 0 is stored in its place, so no infinity enters the angle.
    EXPECT_EQ(sweep->m_ValueDiv, 0);
    pegfall::testing::RunFixedSteps(w, 3);
    EXPECT_EQ(sweep->m_Angle, 270);
    // 270 / 24 = 11.25, rounded up to 12 segments.
    EXPECT_EQ(Tris(*shape).size(), 12u) << "three quarters at step 15";

    sweep->SetTime(kNaN, 1);
    pegfall::testing::RunFixedSteps(w, 2);
    EXPECT_EQ(sweep->m_Angle, 270) << "a time that is not a number is no length";

    sweep->SetTime(2, 1);
    sweep->m_EndAngle = kNaN;
    pegfall::testing::RunFixedSteps(w, 2);
    // The sweep passes the NaN on unchanged. It is the shape that refuses it and empties its mesh.
    EXPECT_TRUE(std::isnan(sweep->m_Angle));
    EXPECT_TRUE(Tris(*shape).empty()) << "a NaN angle builds nothing";
    EXPECT_EQ(MeshOf(*shape)->vertexCount(), 0);
}

// --- a bumper's disc ------------------------------------------------------------------------------------------------

#ifdef PEGFALL_DATA_DIR
TEST(BumperDisc, IsDrawnInTheBumpersColourAndSize) {
    TestWorld w{pegfall::testing::RegisterEverySubsystem};
    // Set before LoadScene, because the scene takes the bumper from a template in the data folder.
    w.world().setDataPath(PEGFALL_DATA_DIR);
    // The camera's orthographic size of 1 shows 2 units of height, so 64 pixels give 32 pixels a
    // unit, with the origin at pixel (32, 32).
    w.engine().SetScreenSize(64, 64);
    w.LoadScene(R"({ "objects": [
        { "name": "Camera", "position": [0, 0, -10], "components": [ { "type": "Camera", "fields": {
            "orthographicSize": 1, "backgroundColor": [0, 0, 1, 1] } } ] },
        { "template": "Bumper", "name": "Bumper" } ] })");
    auto& bumper = pegfall::testing::ComponentNamed<CCircleBumper>(w, "Bumper");
    bumper.m_Colour = Color(1, 0, 0, 1);
    bumper.m_Radius = 0.5f; // a collider and disc of 0.5 units: 16 pixels at 32 pixels a unit
    // The fields are changed after loading, so this call is needed to carry them over to the disc.
    bumper.UpdateComponentData();
    w.RunFrames(2);

    // Reads the frame back on each call, so the check after the recolouring sees the new frame and
    // not a stored one.
    const auto pixel = [&](int x, int y) { return w.engine().module<RenderModule>()->ReadPixels().at(x, y); };
    EXPECT_EQ(pixel(32, 32), Color32(255, 0, 0, 255)) << "the centre";
    EXPECT_EQ(pixel(32 + 13, 32), Color32(255, 0, 0, 255)) << "inside the rim";
    EXPECT_EQ(pixel(32, 32 - 13), Color32(255, 0, 0, 255));
    EXPECT_EQ(pixel(32 + 19, 32), Color32(0, 0, 255, 255)) << "outside it: the background";
    // 12 pixels each way is about 17 from the centre, beyond the radius of 16. A square of the
    // same size would cover this pixel, so the check proves the disc is round.
    EXPECT_EQ(pixel(32 + 12, 32 + 12), Color32(0, 0, 255, 255)) << "past the rim on the diagonal";

    bumper.m_Colour = Color(0, 1, 0, 1);
    bumper.UpdateComponentData();
    w.RunFrames(1);
    EXPECT_EQ(pixel(32, 32), Color32(0, 255, 0, 255)) << "recoloured";
}

/// The gallery page of shapes: each shape drawn where it stands in its colour, the one not solid invisible, the pie
/// half swept at half its time.
TEST(ShapesPage, DrawsEveryShapeAndSweepsItsPie) {
    TestWorld w{pegfall::testing::RegisterEverySubsystem};
    w.world().setDataPath(PEGFALL_DATA_DIR);
    w.engine().SetScreenSize(108, 192); // a tenth of the design screen
    w.LoadScene(R"({ "objects": [
        { "name": "Camera2D", "position": [0, 0, -10], "components": [ { "type": "Camera", "fields": {
            "orthographicSize": 960, "backgroundColor": [0, 0, 0, 1] } } ] },
        { "name": "Shell", "components": [ { "type": "Game", "fields": {
            "m_UIData": { "m_DesignedScreenWidth": 1080, "m_DesignedScreenHeight": 1920,
                          "m_ScaleType": "ManualOverride", "m_OrthographicSize": 960, "m_ShowFPS": false },
            "m_LogSettings": { "m_OnScreen": false },
            "m_2DCameraArray": [ { "m_Camera": { "ref": "Camera2D", "component": "Camera" } } ] } } ] },
        { "template": "gallery/Shapes", "name": "ShapesPage" } ] })");
    // The pie is checked at this one moment of its sweep. Another duration would move its edge and
    // break the two pie checks at the end.
    w.RunSeconds(1.5);

    // Read back once, so every check below looks at the same frame.
    const Image frame = w.engine().module<RenderModule>()->ReadPixels();
    // A design point (x right, y up from the screen's centre) as a pixel of the frame.
    const auto at = [&](float x, float y) {
        // Ten design units make a pixel, and y is flipped because pixel rows count down from the
        // top: (-300, -100) becomes pixel (24, 106). Points must stay on the 1080 by 1920 screen.
        return frame.at(static_cast<int>((540 + x) / 10), static_cast<int>((960 - y) / 10));
    };
    // Taken from the live component, so the test follows the colours set in the template and does
    // not repeat them.
    const auto colourOf = [&](const std::string& name) {
        return Color32(pegfall::testing::ComponentAt<CVectorShapes>(w, std::string("ShapesPage/") + name)
                           .m_ColourAndMaterial.m_Colour);
    };
    // Allows a difference of 2 in each channel for rounding on the way through the renderer. Alpha
    // is not compared.
    const auto near = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    const Color32 background(0, 0, 0, 255);
    // Only shapes that cover their own position are sampled there. The arc has a hole at its
    // centre, and the pie and the shape that is not solid need other expectations, so they are
    // checked separately.
    for (const char* name : {"Rectangle", "RectangleColumns", "RectangleRows", "RoundedRectangle", "Triangle", "Circle",
                             "Star", "SawBlade"}) {
        const Vector3 p = pegfall::testing::ObjectAt(w, std::string("ShapesPage/") + name).transform().position();
        EXPECT_TRUE(near(at(p.x, p.y), colourOf(name))) << name;
    }
    EXPECT_TRUE(near(at(-300, -100), background)) << "the arc's hole";
    EXPECT_TRUE(near(at(-300, -100 - 88), colourOf("Arc"))) << "the arc's ring";
    EXPECT_TRUE(near(at(-300, -450), background)) << "not solid: nothing drawn";
    // The sweep turns clockwise from the top, so the right half is filled first. The two points
    // lie 60 units either side of the pie's centre line.
    EXPECT_TRUE(near(at(0 + 60, -450), colourOf("Pie"))) << "the swept right half";
    EXPECT_TRUE(near(at(0 - 60, -450), background)) << "the left half still to come";
}
#endif

} // namespace
