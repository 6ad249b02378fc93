// Sprites and the sprite-quad utilities: the trim scan, the click-inside test, the quad set-up from the atlas, the
// sprite's sizing, margins, image changes and regeneration, the UI-blocker claim, and a sprite of the game atlas
// drawn headless.

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/register.h"
#include "foundation/util/util.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/graphic_info.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/register.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CSprite;
using ostrik::CAtlasManager;
using platform::testing::TestWorld;

namespace {

// The render types go in only when the registry has no MeshRenderer yet, so a registry that
// already holds them is not given them a second time. The other two groups have no such check.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
}

// --- the trim scan --------------------------------------------------------------------------------------------------

struct TrimCase {
    const char* name;
    int w, h;
    std::vector<std::pair<int, int>> opaque; // pixels from the bottom left
    // Left, bottom, right and top of the box, all inclusive. Opaque pixels at (2, 1) and (5, 4)
    // give {2, 1, 5, 4}, hence a trimmed width of 5 - 2 + 1 = 4 and a height of 4 - 1 + 1 = 4.
    Vector4 boundaries;
    Vector2 trimmed;
};

TEST(UtilTrim, ScansTheBoxOfNonTransparentPixels) {
    // The last two rows of the table differ in what a 0 means. The far corner has no bound at 0
    // and is kept as it is. A pixel at (0, 2) leaves the right bound at 0, which is taken as not
    // found and becomes 4 - 1 = 3, while row 2 is kept: the result is 4 wide and 1 high. Each axis
    // falls back by itself.
    const std::vector<TrimCase> cases = {
        {"one box", 8, 6, {{2, 1}, {5, 4}}, {2, 1, 5, 4}, {4, 4}},
        {"fully transparent: the whole image", 8, 6, {}, {0, 0, 7, 5}, {8, 6}},
        {"only column 0 and row 0: counted as nothing found", 8, 6, {{0, 0}}, {0, 0, 7, 5}, {8, 6}},
        {"the far corner", 4, 4, {{3, 3}}, {3, 3, 3, 3}, {1, 1}},
        {"column 0 with a row above 0", 4, 4, {{0, 2}}, {0, 2, 3, 2}, {4, 1}},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicInfo info;
        info.m_Texture = std::make_shared<Texture2D>(c.w, c.h);
        // Just the listed pixels are made opaque; the rest must read as transparent, or the scan
        // would find a larger box.
        for (auto [x, y] : c.opaque)
            info.m_Texture->SetPixel(x, y, Color(1, 1, 1, 1));
        info.m_Texture->Apply();
        // The scan takes its extent from this size and not from the texture. Left at zero it would
        // skip the pixels altogether, as the next test shows.
        info.m_OriginalSize = Vector2(static_cast<float>(c.w), static_cast<float>(c.h));
        Util::ScanForTrimValues(info);
        EXPECT_EQ(info.m_TrimBoundaries, c.boundaries);
        EXPECT_EQ(info.m_TrimmedSize, c.trimmed);
        EXPECT_EQ(info.m_TotalSize, c.trimmed.x * c.trimmed.y);
    }
}

TEST(UtilTrim, ZeroWidthSkipsTheScanAndKeepsANegativeSize) {
    CGraphicInfo info; // no texture: nothing is read
    // A value other than zero is put in first, so the zero size expected below proves that the
    // method wrote the field.
    info.m_TrimmedSize = Vector2(5, 5);
    Util::ScanForTrimValues(info);
    // With a size of 0 the fallback for right and top is 0 - 1 = -1, and no pixel is looked up, so
    // the absent texture does no harm.
    EXPECT_EQ(info.m_TrimBoundaries, Vector4(0, 0, -1, -1));
    EXPECT_EQ(info.m_TrimmedSize, Vector2(0, 0)) << "right - left + 1 = 0 is not negative";

    CGraphicInfo missing;
    missing.m_OriginalSize = Vector2(4, 4);
    // A size above zero makes the scan ask for pixels, and without a texture that ends in an
    // exception instead of an empty box.
    EXPECT_THROW(Util::ScanForTrimValues(missing), std::invalid_argument) << "a size without a texture";
}

// --- worlds with the shell, the touch input and the atlas ------------------------------------------------------------

/// An atlas description of one sheet with the given image elements (attributes read by position).
std::string Description(const std::string& sheet, const std::vector<std::string>& images) {
    std::string out = "<Settings><Sheets count=\"1\"><Sheet id=\"0\" file=\"" + sheet + "\">";
    for (const std::string& image : images)
        out += image;
    return out + "</Sheet></Sheets></Settings>";
}

// Two values are the same for each image made here: an original size of 64 x 64 and a trim of
// zero. Since the reader goes by position, a new attribute must not be slipped in between the
// existing ones.
std::string ImageElement(const std::string& file, const std::string& trimSize, const std::string& rotated,
                         const std::string& uv) {
    return "<Image id=\"0\" size=\"64,64\" trimsize=\"" + trimSize + "\" trim=\"0,0,0,0\" rotated=\"" + rotated +
           "\" position=\"0,0\" file=\"" + file + "\" sheet=\"0\" area=\"1\" uv=\"" + uv + "\"/>";
}

// A world with one shell, one 2D camera and one loaded atlas, built anew for each test. The raw
// pointers refer to components created through `w`; nothing in the fixture deletes them.
class SpriteWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    Game* shell = nullptr;
    CAtlasManager* atlas = nullptr;

    void SetUp() override {
        shell = w.Create("Shell")->AddComponent<Game>();
        // The static instance is pointed at this test's shell by hand, replacing whatever an
        // earlier test left there. The utilities under test take no shell as an argument and read
        // its settings through this.
        Game::m_Instance = Ref<Game>(shell);
        shell->m_LogSettings.m_OnScreen = false;
        // The computed view equals the designed screen, so scaling by percentage has a factor of 1
        // unless a test changes one of the heights.
        shell->m_UIData.m_CalcPixelWidth = 1080;
        shell->m_UIData.m_CalcPixelHeight = 1920;
        shell->m_UIData.m_DesignedScreenWidth = 1080;
        shell->m_UIData.m_DesignedScreenHeight = 1920;
        GameObject* cameraObject = w.Create("Camera2D");
        CCameraScale entry;
        entry.m_Camera = cameraObject->AddComponent<Camera>();
        shell->m_2DCameraArray = {entry};

        atlas = w.Create("Atlas")->AddComponent<CAtlasManager>();
        CAtlasManager::m_Instance = Ref<CAtlasManager>(atlas);
        // The two images cover both orientations: button.png is 60 x 30 and upright, icon.png is
        // 16 x 8 and marked as rotated by 90, which makes some paths swap its width and height. By
        // the same flip of v, the icon's "0,0,0.125,0.25" is stored as (0, 0.75, 0.125, 1).
        auto text = std::make_shared<TextAsset>();
        text->name = "atlases/test";
        // v counted downward in the description: "0.25,0.5,0.5,0.75" is stored as (0.25, 0.25, 0.5, 0.5).
        text->text =
            Description("atlases/test_sheet_0.png", {ImageElement("button.png", "60,30", "0", "0.25,0.5,0.5,0.75"),
                                                     ImageElement("icon.png", "16,8", "90", "0,0,0.125,0.25")});
        CAtlasManager::AtlasData data;
        data.m_Name = "test";
        data.m_AtlasData = text;
        atlas->m_AtlasData.push_back(data);
        // This must come after the description has been added to the list, because the records
        // that Get hands out in the tests come from this parse.
        atlas->LoadAtlasData();
    }

    // Adds the component and names its image, no more. The sprite has no mesh until a test calls
    // Generate or lets the world run its first fixed step.
    CSprite* MakeSprite(const std::string& file, const std::string& name = "Sprite") {
        GameObject* go = w.Create(name);
        auto* sprite = go->AddComponent<CSprite>();
        sprite->m_Misc.m_Filename = file;
        return sprite;
    }
};

// --- the click-inside test ------------------------------------------------------------------------------------------

TEST_F(SpriteWorld, ClickWithinAreaUsesTheRendererBoundsAndTheCameraScale) {
    CSprite* sprite = MakeSprite("button.png");
    sprite->transform().setPosition({100, 50, 0});
    sprite->Generate(false, true, true); // a 60 x 30 quad round (100, 50)
    GameObject* object = &sprite->gameObject();

    // The quad covers x from 70 to 130 and y from 35 to 65. So (129, 64) is inside, (131, 50) and
    // (100, 66) are outside, and the corner (130, 65) counts as inside. With a scale of 2 the
    // point (50, 25) becomes (100, 50), the centre, while (100, 50) becomes (200, 100) and misses.
    struct Case {
        Vector3 point;
        float scale;
        bool inside;
    } cases[] = {
        {{100, 50, 0}, 1, true},  {{129, 64, 0}, 1, true},    {{131, 50, 0}, 1, false},
        {{100, 66, 0}, 1, false}, {{100, 50, 5000}, 1, true}, // z is ignored
        {{50, 25, 0}, 2, true},   {{100, 50, 0}, 2, false},   // the point is scaled first
        {{130, 65, 0}, 1, true},                              // edges count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y) + " scale " + std::to_string(c.scale));
        // The scale is no argument of the test function but is read from the shell at the call, so
        // it has to be set before each check.
        shell->m_GlobalCameraScale = c.scale;
        EXPECT_EQ(Util::IsClickWithinArea(c.point, object), c.inside);
    }
    // A null object is an ordinary miss, whereas an object without a renderer throws. Callers may
    // pass null but need a renderer on what they do pass.
    EXPECT_FALSE(Util::IsClickWithinArea({0, 0, 0}, nullptr));
    EXPECT_THROW(Util::IsClickWithinArea({0, 0, 0}, w.Create("Bare")), MissingReference) << "no renderer";
}

// --- the quad set-up
// --------------------------------------------------------------------------------------------------

TEST_F(SpriteWorld, BuildQuadTakesTheImageAndTheSheetMaterial) {
    CSprite* sprite = MakeSprite("button.png");
    UIQuadObject& quad = *sprite->InternalQuadData();
    // BuildQuad is called here directly and not through Generate, so the test itself first gives
    // the quad its object and lets it fetch the components.
    quad.m_GameObject = &sprite->gameObject();
    quad.GetComponents();
    sprite->m_ScaleAsPercentage = true;

    EXPECT_TRUE(Util::BuildQuad(*sprite, quad, "button.png", 0, {0, 0, 0}, enums::_ORIGIN::Center, 30));
    ASSERT_TRUE(quad.m_AtlasData);
    EXPECT_EQ(quad.m_AtlasData, atlas->Get("button.png"));
    // The flag was set on the sprite above, not on the quad: BuildQuad carries it over.
    EXPECT_TRUE(quad.m_ScaleAsPercetage);
    EXPECT_EQ(quad.m_Quads.size(), 1u);
    // The angle is stored as its complement to a full turn, 360 - 30 = 330.
    EXPECT_EQ(quad.m_RotationOffset, 330);
    EXPECT_EQ(sprite->m_Components.m_Renderer->sharedMaterial(), quad.m_AtlasData->m_SheetData->m_Material);

    // A material override wins; nine-slices get nine quads.
    sprite->m_ColourAndMaterial.m_MaterialOverride = Util::UIMaterial(false);
    // A corner size above zero is what switches to nine-slicing, 3 x 3 pieces in place of the
    // single quad built before.
    quad.m_SliceCornerSize = 4;
    Util::BuildQuad(*sprite, quad, "button.png", 0, {0, 0, 0}, enums::_ORIGIN::Center, 0);
    EXPECT_EQ(quad.m_Quads.size(), 9u);
    EXPECT_EQ(sprite->m_Components.m_Renderer->sharedMaterial(), sprite->m_ColourAndMaterial.m_MaterialOverride);

    // An unknown image: no record, the renderer gets the override (here: none) and nothing else changes.
    sprite->m_ColourAndMaterial.m_MaterialOverride = nullptr;
    // Cleared before a call that passes 30. Had the call gone on to store the angle, 330 would
    // stand here afterwards; the 0 shows that it stopped at the failed look-up.
    quad.m_RotationOffset = 0;
    // The name differs from the stored one by its capital B alone. The earlier successful build
    // left a record in the quad, and the failed look-up has to clear it.
    Util::BuildQuad(*sprite, quad, "Button.png", 0, {0, 0, 0}, enums::_ORIGIN::Center, 30);
    EXPECT_FALSE(quad.m_AtlasData) << "the look-up is exact";
    EXPECT_EQ(sprite->m_Components.m_Renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(quad.m_RotationOffset, 0);
}

// The drawn corners are the mesh's vertices through the object's world matrix: a turn of the object or of a parent
// shows once, whatever the sprite's own rotation flags say about the quad.
TEST_F(SpriteWorld, ATurnedSpriteIsDrawnTurnedOnce) {
    struct Case {
        const char* name;
        float parentAngle;
        float ownAngle;
        bool viaSetRotation;
        float drawnAngle; // degrees, counter-clockwise
    };
    // The turns add up: a parent at 30 and an own angle of 15 are drawn at 45. SetRotation(30) on
    // an unturned object is drawn at 30 and not at 60, so the turn is not put into both the
    // vertices and the transform.
    const Case cases[] = {
        {"under a parent turned 30", 30, 0, false, 30}, {"under a parent turned -30", -30, 0, false, -30},
        {"its own object turned 30", 0, 30, false, 30}, {"parent 30 and own 15", 30, 15, false, 45},
        {"turned by SetRotation(30)", 0, 0, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = w.Create(std::string("Parent ") + c.name);
        parent->transform().setPosition({100, 50, 0});
        parent->transform().setRotation(Quaternion::Euler(0, 0, c.parentAngle));
        CSprite* sprite = MakeSprite("button.png", std::string("Sprite ") + c.name); // 60 x 30
        // With false the sprite keeps its local position and rotation, so it moves to the parent's
        // place at (100, 50) and takes over its turn. Keeping the world pose instead would cancel
        // the parent's angle.
        sprite->transform().SetParent(&parent->transform(), false);
        sprite->transform().setLocalRotation(Quaternion::Euler(0, 0, c.ownAngle));
        if (c.viaSetRotation) sprite->SetRotation(30);
        // Generated last, so that the mesh is built with the rotation state of the case already in
        // place.
        sprite->Generate(false, true, true);

        const std::vector<Vector3>& vertices = sprite->m_Components.m_Filter->mesh()->vertices();
        ASSERT_EQ(vertices.size(), 4u);
        const float radians = c.drawnAngle * Mathf::Deg2Rad;
        // Turns a corner counter-clockwise about the sprite's centre and moves it to (100, 50). At
        // 30 degrees the corner (-30, 15) lands at x = 100 - 25.98 - 7.5 = 66.52 and y = 50 - 15 +
        // 12.99 = 47.99.
        const auto turned = [&](float x, float y) {
            return Vector2(100 + x * std::cos(radians) - y * std::sin(radians),
                           50 + x * std::sin(radians) + y * std::cos(radians));
        };
        // The order is that of the mesh's vertices: top left, top right, bottom right, bottom
        // left. Corners are compared by index, so a mesh with the same corners in another order
        // would fail.
        const Vector2 expected[] = {turned(-30, 15), turned(30, 15), turned(30, -15), turned(-30, -15)};
        for (std::size_t i = 0; i < 4; ++i) {
            const Vector3 drawn = sprite->transform().TransformPoint(vertices[i]);
            EXPECT_NEAR(drawn.x, expected[i].x, 1e-3f) << "corner " << i;
            EXPECT_NEAR(drawn.y, expected[i].y, 1e-3f) << "corner " << i;
        }
    }
}

TEST_F(SpriteWorld, UIMaterialUsesTheShellsDefaultShader) {
    EXPECT_EQ(Util::UIMaterial(true)->shader(), Shader::Find("Particles/Alpha Blended"));
    // The shader name is read at each call, so changing the setting affects the next material.
    shell->m_TextureSettings.m_DefaultShader = "Unlit/Transparent";
    EXPECT_EQ(Util::UIMaterial(true)->shader(), Shader::Find("Unlit/Transparent"));
    EXPECT_NE(Util::UIMaterial(true), Util::UIMaterial(true)) << "a new material each time";
}

TEST_F(SpriteWorld, UpdateQuadWithNewResourceSetsUVsAndSize) {
    CSprite* sprite = MakeSprite("button.png");
    sprite->Generate(false, true, true);
    // The quad data belongs to the sprite and is changed in place here. The mesh is not checked in
    // this test, just the quad's stored UVs and size.
    UIQuadObject& quad = *sprite->InternalQuadData();

    // The recalculation takes the UVs of the quad's own image record again; without one the new UVs stay.
    quad.m_AtlasData = nullptr;
    Util::UpdateQuadWithNewResource(quad, "icon.png");
    // The stored trim size is 16 x 8; the rotation of 90 turns it into 8 x 16.
    EXPECT_EQ(quad.m_RenderedSize, Vector2(8, 16)) << "rotated 90: width and height swapped";
    const auto& uvs = quad.m_Quads[0].m_SingleUVs;
    const Vector4 uv = atlas->Get("icon.png")->m_MetaData.m_UV;
    // Index 0 is the top left corner and index 2 the bottom right, as with the vertices. For the
    // icon's stored (0, 0.75, 0.125, 1) that is (0, 1) and (0.125, 0.75).
    EXPECT_EQ(uvs[0], Vector2(uv.x, uv.w));
    EXPECT_EQ(uvs[2], Vector2(uv.z, uv.y));

    // This has to be a copy: `uvs` is a reference into the quad and would follow any change made
    // by the next call, so comparing against it would prove nothing.
    const std::vector<Vector2> before = uvs;
    Util::UpdateQuadWithNewResource(quad, "nothing.png");
    EXPECT_EQ(quad.m_Quads[0].m_SingleUVs, before) << "an unknown image leaves the quad as it was";
    EXPECT_EQ(quad.m_RenderedSize, Vector2(8, 16));
}

// --- the sprite
// ---------------------------------------------------------------------------------------------------------

TEST_F(SpriteWorld, RegeneratesOnItsFirstFixedStepAfterEachEnable) {
    CSprite* sprite = MakeSprite("button.png");
    // Twenty frames are enough for the generation on the first fixed step and for the click lock,
    // set at each enable, to run out.
    w.RunFrames(20);
    EXPECT_EQ(sprite->m_FirstRun, 0);
    ASSERT_TRUE(sprite->m_Components.m_Filter);
    EXPECT_EQ(sprite->m_Components.m_Filter->sharedMesh()->vertexCount(), 4);
    EXPECT_EQ(sprite->InternalQuadData()->m_RenderedSize, Vector2(60, 30));
    // The button data holds a reference back to the sprite it belongs to.
    EXPECT_EQ(sprite->m_ButtonData.m_Quad.get(), sprite);
    EXPECT_FLOAT_EQ(sprite->m_ButtonData.m_DisableClickTimer, 0) << "the 0.25 s has run down";

    // Two rounds of off and on with no frame between them. If each enable added to m_FirstRun, it
    // would now read 2.
    sprite->gameObject().SetActive(false);
    sprite->gameObject().SetActive(true);
    sprite->gameObject().SetActive(false);
    sprite->gameObject().SetActive(true);
    EXPECT_EQ(sprite->m_FirstRun, 1) << "set back to 1, not increased";
    EXPECT_FLOAT_EQ(sprite->m_ButtonData.m_DisableClickTimer, 0.25f);

    // Parent-anchored sprites never regenerate on their own.
    CSprite* parented = MakeSprite("button.png", "Parented");
    // Set before any frame runs, so the first fixed step already sees it. The sprite then stays in
    // its waiting state, with m_FirstRun at 1 and no mesh filter fetched.
    parented->m_Anchor = enums::_ORIGIN::Parent;
    w.RunFrames(2);
    EXPECT_EQ(parented->m_FirstRun, 1);
    EXPECT_FALSE(parented->m_Components.m_Filter);
}

TEST_F(SpriteWorld, SizeFromTheImageTheAdditionsAndTheScale) {
    // The additions come before the scale: (60 + 4) * 2 = 128 and (30 + 2) * 2 = 64. With the
    // actual size requested the image's own 60 x 30 plays no part. By percentage the factor is 960
    // / 1920 = 0.5 on both axes, giving 30 x 15.
    struct Case {
        const char* name;
        std::string file;
        bool actual;
        Vector2 add;
        float scale;
        bool percentage;
        Vector2 size;
    } cases[] = {
        {"the trimmed size", "button.png", false, {0, 0}, 1, false, {60, 30}},
        {"plus the additions, times the scale", "button.png", false, {4, 2}, 2, false, {128, 64}},
        {"the actual size is the additions alone", "button.png", true, {10, 20}, 1, false, {10, 20}},
        {"percentage scaling by the screen height", "button.png", false, {0, 0}, 1, true, {30, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite* sprite = MakeSprite(c.file);
        sprite->m_Misc.m_SetAsActualSize = c.actual;
        sprite->m_Misc.m_AddToSize = c.add;
        sprite->m_Scale = c.scale;
        sprite->m_ScaleAsPercentage = c.percentage;
        // The shell is shared by the cases, so the height is also put back to 1920 for those that
        // do not scale by percentage.
        shell->m_UIData.m_CalcPixelHeight = c.percentage ? 960 : 1920;
        sprite->Generate(false, true, true); // first generation: the builder has no image yet
        sprite->Generate(false, true, true);
        EXPECT_EQ(sprite->InternalQuadData()->m_RenderedSize, c.size);
    }
}

TEST_F(SpriteWorld, MarginsSizeAndPlaceTheSprite) {
    CSprite* sprite = MakeSprite("button.png");
    sprite->m_Anchor = enums::_ORIGIN::Inherited;
    sprite->transform().setLocalPosition({5, 7, 3});
    // The first and third values are the horizontal margins. The width becomes (1080 - 10 - 30) *
    // 100 = 104000, and x becomes (10 - 30) / 2 = -10, which replaces the old 5 instead of being
    // added to it. The size carries the factor of 100, the position does not.
    sprite->m_Misc.m_Margin = Vector4(10, 0, 30, 0);
    EXPECT_TRUE(sprite->UsesMargin());
    sprite->UpdateSize(false);
    EXPECT_EQ(sprite->InternalQuadData()->m_RenderedSize.x, 104000);
    EXPECT_EQ(sprite->transform().localPosition(), Vector3(-10, 7, 3)) << "y and z kept";

    // With no horizontal margin left, x is not touched and stays at -10 from the call before. The
    // height is (1920 - 40) * 100 = 188000 and y becomes 40 / 2 = 20.
    sprite->m_Misc.m_Margin = Vector4(0, 0, 0, 40);
    sprite->UpdateSize(false);
    EXPECT_EQ(sprite->InternalQuadData()->m_RenderedSize.y, 100 * (1920 - 40));
    EXPECT_EQ(sprite->transform().localPosition(), Vector3(-10, 20, 3)) << "moved up by half the bottom margin";

    sprite->m_Misc.m_Margin = Vector4(0, 0, 0, 0);
    EXPECT_FALSE(sprite->UsesMargin());
}

TEST_F(SpriteWorld, UpdateResourceChangesTheUVsAndTheSize) {
    CSprite* sprite = MakeSprite("button.png");
    // The first generation has to be over, so that there is a mesh with the button's UVs to
    // compare against.
    w.RunFrames(3);
    const std::vector<Vector2> before = sprite->m_Components.m_Filter->sharedMesh()->uv();

    // The message finds the method by its registered name. No second argument is passed, so the
    // image is not read again and the size stays at the stored 16 x 8.
    sprite->gameObject().SendMessage("UpdateResource", Arg("icon.png"));
    EXPECT_EQ(sprite->m_Misc.m_Filename, "icon.png");
    EXPECT_EQ(sprite->InternalQuadData()->m_AtlasData, atlas->Get("icon.png"));
    EXPECT_EQ(sprite->InternalQuadData()->m_RenderedSize, Vector2(16, 8)) << "the trimmed size as stored";
    const std::vector<Vector2> after = sprite->m_Components.m_Filter->sharedMesh()->uv();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NE(after, before);
    const Vector4 uv = atlas->Get("icon.png")->m_MetaData.m_UV;
    // Checks that each corner lies on the icon's rectangle without fixing which corner has which
    // UV.
    for (const Vector2& v : after) {
        EXPECT_TRUE(v.x == uv.x || v.x == uv.z);
        EXPECT_TRUE(v.y == uv.y || v.y == uv.w);
    }

    // With the image re-read, a rotated image's size is swapped.
    sprite->UpdateResource("icon.png", true);
    EXPECT_EQ(sprite->InternalQuadData()->m_RenderedSize, Vector2(8, 16));
    EXPECT_EQ(sprite->m_Misc.m_SelectedTextureIndex, atlas->GetImageIDFromFilename("icon.png"));
}

TEST_F(SpriteWorld, ResetFlipAndScale) {
    CSprite* sprite = MakeSprite("button.png");
    w.RunFrames(3);
    sprite->gameObject().SendMessage("Reset", Arg("alphaoff"));
    EXPECT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 0);
    // The word is matched with its case: "alphaoff" hides the sprite, while this spelling takes
    // the ordinary reset, which brings alpha back to 1.
    sprite->gameObject().SendMessage("Reset", Arg("AlphaOff"));
    EXPECT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 1);

    sprite->transform().setLocalScale({3, 4, 5});
    sprite->m_Flip = enums::_Flip::XY;
    // The flip writes the whole scale as -1 or 1 per axis, so the 3, 4, 5 set before is lost and
    // not merely negated.
    sprite->UpdateObjectFromInspector(false);
    EXPECT_EQ(sprite->transform().localScale(), Vector3(-1, -1, 1));

    sprite->transform().setLocalScale({3, 4, 5});
    // The flip is still XY here; this flag alone keeps the update from writing the scale.
    sprite->m_IgnoreScale = true;
    sprite->UpdateObjectFromInspector(false);
    EXPECT_EQ(sprite->transform().localScale(), Vector3(3, 4, 5)) << "left alone";
}

TEST_F(SpriteWorld, UIBlockCheckClaimsATouchOnTheSprite) {
    auto* controller = w.Create("Controller")->AddComponent<CGame_Controller>();
    CGame_Controller::m_Instance = Ref<CGame_Controller>(controller);
    CSprite* sprite = MakeSprite("button.png");
    w.RunFrames(3);
    // Filled in by hand after the frames have run, and no frame follows, so these are the
    // positions the check reads.
    controller->m_ConvertedPos.assign(10, Vector3(0, 0, 0));

    controller->m_ConvertedPos[0] = Vector3(10, 5, 0);
    // Cleared before each check, so that a true afterwards can come from this call alone. The
    // sprite stands at the origin and reaches 30 sideways and 15 up, so (10, 5) hits and (200, 5)
    // misses.
    shell->m_UIBlockerPressed = false;
    EXPECT_TRUE(sprite->UIBlockCheck());
    EXPECT_TRUE(shell->m_UIBlockerPressed);

    controller->m_ConvertedPos[0] = Vector3(200, 5, 0);
    shell->m_UIBlockerPressed = false;
    EXPECT_FALSE(sprite->UIBlockCheck());
    EXPECT_FALSE(shell->m_UIBlockerPressed);

    // The point is back on the sprite, so the inactive object is the one reason left for the
    // refusal.
    controller->m_ConvertedPos[0] = Vector3(10, 5, 0);
    sprite->gameObject().SetActive(false);
    EXPECT_FALSE(sprite->UIBlockCheck()) << "an inactive sprite claims nothing";
}

TEST_F(SpriteWorld, ButtonTimersCountDownOnTheFixedStep) {
    CSprite* sprite = MakeSprite("button.png");
    w.RunFrames(3);
    // The delay travels as text and is parsed to 0.5 s, replacing what was left of the lock set by
    // the enable.
    sprite->gameObject().SendMessage("DisableClick", Arg("0.5"));
    EXPECT_FLOAT_EQ(sprite->m_ButtonData.m_DisableClickTimer, 0.5f);
    // Short enough to be used up within one step, which makes the stop at 0 visible.
    sprite->m_ButtonData.m_InternalClickTime = 0.01f;
    sprite->ForceUpdate();
    EXPECT_FLOAT_EQ(sprite->m_ButtonData.m_DisableClickTimer, 0.5f - shell->m_FrameTime);
    EXPECT_EQ(sprite->m_ButtonData.m_InternalClickTime, 0) << "stops at 0";
    EXPECT_FLOAT_EQ(sprite->m_DeltaTime, shell->m_FrameTime);

    sprite->m_Clicked = true;
    sprite->gameObject().SendMessage("ResetClick", Arg(""));
    EXPECT_FALSE(sprite->m_Clicked);
}

#ifdef PEGFALL_DATA_DIR
/// A sprite of the generated game atlas draws its image where it stands.
TEST(SpriteDrawing, AGameAtlasImageIsDrawnAtItsPlace) {
    const std::filesystem::path data = PEGFALL_DATA_DIR;
    // Without the generated atlas there is nothing to draw, so the test is reported as skipped and
    // not as failed.
    if (!std::filesystem::exists(platform::GeneratedResourcesRoot() / "generated/atlases/game.xml"))
        GTEST_SKIP() << "run the pegfall_art build target to generate the game atlas";
    TestWorld w{RegisterAll};
    // The data path has to be set before the atlas description is loaded through the world's
    // assets below.
    w.world().setDataPath(data);
    w.engine().SetScreenSize(64, 64);

    auto* shell = w.Create("Shell")->AddComponent<Game>();
    Game::m_Instance = Ref<Game>(shell);
    shell->m_LogSettings.m_OnScreen = false;
    auto* atlas = w.Create("Atlas")->AddComponent<CAtlasManager>();
    CAtlasManager::m_Instance = Ref<CAtlasManager>(atlas);
    atlas->m_AtlasData.push_back({});
    atlas->m_AtlasData[0].m_Name = "game";
    atlas->m_AtlasData[0].m_AtlasData = w.world().assets().Load<TextAsset>("generated/atlases/game");
    atlas->LoadAtlasData();
    const auto image = atlas->Get("ball_red.png");
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->m_SheetData && image->m_SheetData->m_Texture);

    GameObject* cameraObject = w.Create("Camera");
    cameraObject->transform().setPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    // The orthographic size is half the visible height: 2 * 32 = 64 units over 64 pixels.
    camera->orthographicSize = 32; // one world unit per screen pixel
    camera->backgroundColor = Color(0, 0, 1, 1);

    GameObject* go = w.Create("Ball");
    go->transform().setPosition({10, -6, 0});
    auto* sprite = go->AddComponent<CSprite>();
    sprite->m_Misc.m_Filename = "ball_red.png";
    // The frames do two things: they let the sprite generate its quad and they render the picture
    // that is read back below.
    w.RunFrames(2);
    ASSERT_EQ(sprite->InternalQuadData()->m_RenderedSize, image->m_MetaData.m_TrimSize);

    const platform::Image frame = w.engine().module<RenderModule>()->ReadPixels();
    const Texture2D& sheet = *image->m_SheetData->m_Texture;
    const Vector4 uv = image->m_MetaData.m_UV;
    // Turns a UV into a pixel of the sheet. Rows count from the bottom here, while the rows of the
    // frame read back count from the top.
    const auto sheetPixel = [&](float u, float v) {
        return sheet.GetPixel32(static_cast<int>(u * static_cast<float>(sheet.width())),
                                static_cast<int>(v * static_cast<float>(sheet.height())));
    };
    // Allows 8 of 255 per channel for filtering and rounding. Alpha is not compared.
    const auto near = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
    };
    // The sprite's centre is at screen pixel (32 + 10, 32 + 6) from the top left.
    const Color32 centre = sheetPixel((uv.x + uv.z) / 2, (uv.y + uv.w) / 2);
    // A middle that is not opaque would be blended with the blue background, and comparing it with
    // the sheet's colour would mean nothing; hence the assertion.
    ASSERT_EQ(centre.a, 255) << "the ball's middle is opaque";
    EXPECT_TRUE(near(frame.at(42, 38), centre));
    // Six pixels up and right of the middle.
    const Color32 upperRight = sheetPixel(uv.x + (uv.z - uv.x) * 0.6f, uv.y + (uv.w - uv.y) * 0.6f);
    // Compared just when opaque, for the same reason as the middle.
    if (upperRight.a == 255) {
        EXPECT_TRUE(near(frame.at(42 + 6, 38 - 6), upperRight));
    }
    // Away from the sprite: the background.
    EXPECT_TRUE(near(frame.at(2, 2), Color32(0, 0, 255, 255)));
    // Row 4 is 34 rows above the sprite's centre at row 38, in the same column, so a sprite drawn
    // too high or too tall would show up here.
    EXPECT_TRUE(near(frame.at(42, 4), Color32(0, 0, 255, 255))) << "above the ball";
}
#endif

} // namespace
