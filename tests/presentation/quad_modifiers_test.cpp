// Quad modifiers: the ring, the grid and the stretch as a sprite regenerates with them, when a modifier regenerates
// (UpdateCheck), and the character replacement that draws atlas images in place of characters of a label.

#include "font_fixture.h"

#include "platform/camera.h"
#include "platform/render.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/quad_modifier_kinds.h"
#include "presentation/graphics/quad_modifiers.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/text/bitmap_font.h"
#include "presentation/text/font_modifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::CSprite;
using ostrik::CAtlasManager;
using Type = enums::_ModifierType;

namespace {

constexpr float kTol = 1e-3f;

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

std::string ImageElement(const std::string& file, const std::string& trimSize, const std::string& uv) {
    return "<Image id=\"0\" size=\"64,64\" trimsize=\"" + trimSize +
           "\" trim=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" file=\"" + file + "\" sheet=\"0\" area=\"1\" uv=\"" +
           uv + "\"/>";
}

/// Letters a, b and * of 10 x 20 pixels, and a space.
std::string SymbolLibrary() {
    using font_testing::FontElement;
    return font_testing::Library(
        {FontElement("Sym", "10", "R", {{"a", "0,0,10,20"}, {"b", "10,0,10,20"}, {"*", "20,0,10,20"}})});
}

/// A world with the shell (screen 1080 x 1920 as designed, a 2D camera), an atlas of "item.png" (64 x 32) and
/// "star.png" (16 x 16), and a font manager with the symbol font.
class QuadModifierWorld : public font_testing::FontWorld {
protected:
    CAtlasManager* atlas = nullptr;

    void SetUp() override {
        FontWorld::SetUp();
        shell->m_UIData.m_CalcPixelWidth = 1080;
        shell->m_UIData.m_CalcPixelHeight = 1920;
        shell->m_UIData.m_DesignedScreenWidth = 1080;
        shell->m_UIData.m_DesignedScreenHeight = 1920;
        CCameraScale camera;
        camera.m_Camera = w.Create("Camera2D")->AddComponent<Camera>();
        shell->m_2DCameraArray = {camera};

        atlas = w.Create("Atlas")->AddComponent<CAtlasManager>();
        CAtlasManager::m_Instance = Ref<CAtlasManager>(atlas);
        auto text = std::make_shared<TextAsset>();
        text->name = "atlases/test";
        // v counted downward in the description: "0.25,0.5,0.5,0.75" is stored as (0.25, 0.25, 0.5, 0.5).
        text->text = "<Settings><Sheets count=\"1\"><Sheet id=\"0\" file=\"atlases/test_sheet_0.png\">" +
                     ImageElement("item.png", "64,32", "0.25,0.5,0.5,0.75") +
                     ImageElement("star.png", "16,16", "0,0,0.125,0.125") + "</Sheet></Sheets></Settings>";
        CAtlasManager::AtlasData data;
        data.m_Name = "test";
        data.m_AtlasData = text;
        atlas->m_AtlasData.push_back(data);
        atlas->LoadAtlasData();

        MakeManager(SymbolLibrary());
    }

    CSprite* MakeSprite(const std::string& file, const std::string& name = "Sprite") {
        auto* sprite = w.Create(name)->AddComponent<CSprite>();
        sprite->m_Misc.m_Filename = file;
        return sprite;
    }

    template <class M> M* AddModifier(CSprite& sprite) {
        M* modifier = sprite.gameObject().AddComponent<M>();
        sprite.m_Modifiers.push_back(Ref<CQuadModifiers>(modifier));
        return modifier;
    }

    static std::vector<Vector3> RecordPositions(const CQuadModifiers& modifier) {
        std::vector<Vector3> out;
        for (const auto& data : modifier.m_QuadData)
            out.push_back(data.m_Position);
        return out;
    }

    static const Mesh& MeshOf(const marlint::CBaseGraphic& graphic) {
        return *graphic.m_Components.m_Filter->sharedMesh();
    }

    /// The centre of drawn quad q (the mean of its four vertices).
    static Vector3 QuadCentre(const Mesh& mesh, int q) {
        Vector3 sum(0, 0, 0);
        for (int j = 0; j < 4; ++j)
            sum = sum + mesh.vertices().at(static_cast<size_t>(4 * q + j));
        return sum * 0.25f;
    }
};

Vector3 OnCircle(float radius, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return {radius * std::sin(r), radius * std::cos(r), 0};
}

// --- the ring -------------------------------------------------------------------------------------------------------

TEST_F(QuadModifierWorld, RingPlacesCopiesClockwiseFromTheTop) {
    struct Case {
        const char* name;
        int start, end, amount;
        bool lastIsStart;
        float step;
        std::vector<float> angles;
    } cases[] = {
        {"4 over a full circle", 0, 360, 4, false, 90, {0, 90, 180, 270}},
        {"the last lands on the start", 0, 360, 4, true, 120, {0, 120, 240, 360}},
        {"an arc from 90", 90, 180, 3, true, 45, {90, 135, 180}},
        // Dividing by amount - 1 = 0: one copy at the start.
        {"one copy, last on the start", 30, 360, 1, true, 0, {30}},
        {"none", 0, 360, 0, false, 0, {}},
        {"a negative amount", 0, 360, -3, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite* sprite = MakeSprite("item.png", c.name);
        auto* ring = AddModifier<CCircleArray>(*sprite);
        ring->m_StartAngle = c.start;
        ring->m_EndAngle = c.end;
        ring->m_Amount = c.amount;
        ring->m_LastQuadIsStartAngle = c.lastIsStart;
        sprite->Generate(false, true, true);

        EXPECT_FLOAT_EQ(ring->m_AngleDiv, c.step);
        ASSERT_EQ(ring->m_QuadData.size(), c.angles.size());
        ASSERT_EQ(sprite->InternalQuadData()->m_Quads.size(), c.angles.size());
        const Mesh& mesh = MeshOf(*sprite);
        for (size_t i = 0; i < c.angles.size(); ++i) {
            const auto& data = ring->m_QuadData[i];
            ExpectNear(data.m_Position, OnCircle(100, c.angles[i]), "record " + std::to_string(i));
            EXPECT_EQ(data.m_Rotation, 0);
            EXPECT_EQ(data.m_Scale, 1);
            // Every copy shows the sprite's image.
            EXPECT_EQ(data.m_UV, Vector4(0.25f, 0.25f, 0.5f, 0.5f));
            ExpectNear(QuadCentre(mesh, static_cast<int>(i)), OnCircle(100, c.angles[i]), "drawn " + std::to_string(i));
        }
        EXPECT_EQ(mesh.vertexCount(), static_cast<int>(4 * c.angles.size()));
    }
}

TEST_F(QuadModifierWorld, RotatedRingTurnsEveryCopyWithItsAngle) {
    // Quads at 0, 90, 180 and 270 and an arc through -90 and 0: every copy sits on the circle and is turned by
    // its own angle, the same way round for all of them (turned back by its angle, a copy's corner points the same
    // way as the one at the top).
    struct Case {
        const char* name;
        int start, end, amount;
        std::vector<float> angles;
    } cases[] = {
        {"full circle", 0, 360, 4, {0, 90, 180, 270}},
        {"through -90", -90, 90, 3, {-90, -30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite* sprite = MakeSprite("item.png", c.name);
        sprite->m_IgnoreRotation = true; // the records' rotations apply
        auto* ring = AddModifier<CCircleArray>(*sprite);
        ring->m_StartAngle = c.start;
        ring->m_EndAngle = c.end;
        ring->m_Amount = c.amount;
        ring->m_Radius = 200;
        ring->m_RotateQuads = true;
        sprite->Generate(false, true, true);

        const Mesh& mesh = MeshOf(*sprite);
        ASSERT_EQ(mesh.vertexCount(), 4 * c.amount);
        Vector3 firstCorner;
        for (int i = 0; i < c.amount; ++i) {
            const float angle = c.angles[static_cast<size_t>(i)];
            EXPECT_EQ(ring->m_QuadData[static_cast<size_t>(i)].m_Position, Vector3(200, 0, 0));
            const Vector3 centre = QuadCentre(mesh, i);
            ExpectNear(centre, OnCircle(200, angle), "centre " + std::to_string(i));
            // Undo the clockwise turn of the copy: rotate its corner offset counter-clockwise by the angle.
            const Vector3 d = mesh.vertices().at(static_cast<size_t>(4 * i)) - centre;
            const float r = angle * Mathf::Deg2Rad;
            const Vector3 back(d.x * std::cos(r) - d.y * std::sin(r), d.y * std::cos(r) + d.x * std::sin(r), 0);
            if (i == 0)
                firstCorner = back;
            else
                ExpectNear(back, firstCorner, "turn of copy " + std::to_string(i));
        }
    }
}

// --- the grid -------------------------------------------------------------------------------------------------------

TEST_F(QuadModifierWorld, GridFillsRowsUpwardColumnsFirst) {
    struct Case {
        const char* name;
        const char* image;
        Vector2 setSize;
        std::vector<Vector3> positions;
    } cases[] = {
        {"the image's size, padding (0.5, 0)",
         "item.png",
         {-1, -1},
         {{32, 0, 0}, {96, 0, 0}, {160, 0, 0}, {32, 32, 0}, {96, 32, 0}, {160, 32, 0}}},
        {"a set width, the image's height",
         "item.png",
         {10, -1},
         {{5, 0, 0}, {15, 0, 0}, {25, 0, 0}, {5, 32, 0}, {15, 32, 0}, {25, 32, 0}}},
        {"no image: 512 x 512",
         "missing.png",
         {-1, -1},
         {{256, 0, 0}, {768, 0, 0}, {1280, 0, 0}, {256, 512, 0}, {768, 512, 0}, {1280, 512, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite* sprite = MakeSprite(c.image, c.name);
        auto* grid = AddModifier<CGridModifier>(*sprite);
        grid->m_GridSize = Vector2(3, 2);
        grid->m_Padding = Vector2(0.5f, 0);
        grid->m_SetItemSize = c.setSize;
        grid->m_InitialItemScale = 0.5f;
        grid->m_InitialRotation = 45;
        sprite->Generate(false, true, true);

        EXPECT_EQ(RecordPositions(*grid), c.positions);
        EXPECT_EQ(sprite->InternalQuadData()->m_Quads.size(), 6u);
        const Vector4 uv = sprite->InternalQuadData()->m_AtlasData ? Vector4(0.25f, 0.25f, 0.5f, 0.5f) : Vector4();
        for (const auto& data : grid->m_QuadData) {
            EXPECT_EQ(data.m_Scale, 0.5f);
            EXPECT_EQ(data.m_Rotation, 45);
            EXPECT_EQ(data.m_UV, uv);
        }
    }
}

// --- when a modifier regenerates ------------------------------------------------------------------------------------

TEST(QuadModifierUpdateCheck, ByTypeAndBaking) {
    struct Case {
        Type type;
        bool baked;
        std::vector<bool> answers; // three calls in a row
    } cases[] = {
        {Type::PreProcess, false, {true, false, false}},    {Type::Runtime, false, {true, false, false}},
        {Type::ViaComponent, false, {false, false, false}}, {Type::AlwaysUpdate, false, {true, true, true}},
        {Type::PreProcess, true, {false, false, false}},    {Type::AlwaysUpdate, true, {false, false, false}},
    };
    for (const Case& c : cases) {
        CQuadModifiers modifier;
        modifier.m_Type = c.type;
        modifier.m_IsBaked = c.baked;
        std::vector<bool> answers;
        for (int i = 0; i < 3; ++i)
            answers.push_back(modifier.UpdateCheck());
        EXPECT_EQ(answers, c.answers) << static_cast<int>(c.type) << (c.baked ? " baked" : "");
    }
}

TEST_F(QuadModifierWorld, ARingRegeneratesAsItsTypeSaysAndKeepsItsQuads) {
    struct Case {
        Type type;
        bool transform;
        size_t afterChange; // records after m_Amount goes from 4 to 6 and the sprite regenerates
    } cases[] = {
        {Type::PreProcess, false, 4},
        // A transform modifier runs twice per regeneration; its one run is still the first.
        {Type::PreProcess, true, 4},
        {Type::AlwaysUpdate, false, 6},
        {Type::AlwaysUpdate, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + (c.transform ? " transform" : ""));
        CSprite* sprite = MakeSprite("item.png");
        auto* ring = AddModifier<CCircleArray>(*sprite);
        ring->m_Type = c.type;
        ring->m_TransformModifier = c.transform;
        ring->m_EndAngle = 360;
        ring->m_Amount = 4;
        sprite->Generate(false, true, true);
        ASSERT_EQ(ring->m_QuadData.size(), 4u);

        ring->m_Amount = 6;
        // A new image empties the quad list before the sprite regenerates: a ring that keeps its records still
        // draws one copy per record.
        sprite->UpdateResource("star.png");
        EXPECT_EQ(ring->m_QuadData.size(), c.afterChange);
        EXPECT_EQ(sprite->InternalQuadData()->m_Quads.size(), c.afterChange);
        EXPECT_EQ(MeshOf(*sprite).vertexCount(), static_cast<int>(4 * c.afterChange));
    }
}

TEST_F(QuadModifierWorld, TheOneRegenerationWaitsForTheSpritesImage) {
    // Sprites regenerate on their first fixed step, usually before the atlas has loaded: a regeneration without the
    // image named does not use up the one of a PreProcess modifier.
    CSprite* sprite = MakeSprite("item.png");
    auto* grid = AddModifier<CGridModifier>(*sprite);
    grid->m_GridSize = Vector2(2, 1);
    auto* ring = AddModifier<CCircleArray>(*sprite);
    ring->m_ModifierEnabled = false;
    CAtlasManager::m_Instance = Ref<CAtlasManager>();
    sprite->Generate(false, true, true);
    EXPECT_EQ(RecordPositions(*grid), (std::vector<Vector3>{{0, 0, 0}, {512, 0, 0}}));

    CAtlasManager::m_Instance = Ref<CAtlasManager>(atlas);
    sprite->Generate(false, true, true);
    EXPECT_EQ(RecordPositions(*grid), (std::vector<Vector3>{{0, 0, 0}, {64, 0, 0}}));
    EXPECT_EQ(grid->m_QuadData[1].m_UV, Vector4(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_FALSE(grid->m_FirstRunOnly);

    grid->m_GridSize = Vector2(3, 1);
    sprite->Generate(false, true, true);
    EXPECT_EQ(grid->m_QuadData.size(), 2u) << "the one regeneration is made";
}

TEST_F(QuadModifierWorld, ViaComponentAndBakedModifiersKeepTheirRecords) {
    for (bool baked : {false, true}) {
        CSprite* sprite = MakeSprite("item.png");
        auto* grid = AddModifier<CGridModifier>(*sprite);
        grid->m_Type = baked ? Type::AlwaysUpdate : Type::ViaComponent;
        grid->m_IsBaked = baked;
        grid->m_QuadData.resize(2);
        grid->m_QuadData[1].m_Position = Vector3(50, 0, 0);
        sprite->Generate(false, true, true);
        EXPECT_EQ(grid->m_QuadData.size(), 2u) << baked;
        EXPECT_EQ(grid->m_QuadData[1].m_Position, Vector3(50, 0, 0)) << baked;
        EXPECT_EQ(sprite->InternalQuadData()->m_Quads.size(), 2u) << baked;
    }
}

TEST_F(QuadModifierWorld, ADisabledModifierLeavesTheDefaultQuad) {
    CSprite* sprite = MakeSprite("item.png");
    auto* ring = AddModifier<CCircleArray>(*sprite);
    ring->m_Amount = 5;
    ring->m_ModifierEnabled = false;
    sprite->Generate(false, true, true);
    EXPECT_TRUE(ring->m_QuadData.empty());
    EXPECT_EQ(sprite->InternalQuadData()->m_Quads.size(), 1u);
    EXPECT_EQ(MeshOf(*sprite).vertexCount(), 4);
}

// --- the stretch ----------------------------------------------------------------------------------------------------

TEST_F(QuadModifierWorld, StretchSpansTheTwoObjectsWithoutDrifting) {
    CSprite* sprite = MakeSprite("item.png");
    sprite->m_Misc.m_SetAsActualSize = true;
    sprite->m_Offset = Vector3(0, 20, 0);
    auto* stretch = AddModifier<CResizeUsingAspect>(*sprite);
    stretch->m_Type = Type::AlwaysUpdate;
    GameObject* base = w.Create("Base");
    GameObject* point = w.Create("Point");
    point->transform().setPosition(Vector3(0, 300, 0));
    stretch->m_BaseObject = Ref<GameObject>(base);
    stretch->m_ScalePoint = Ref<GameObject>(point);
    stretch->m_OriginalSize = Vector2(40, 100);

    sprite->Generate(false, true, true);
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, Vector2(40, 300));
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, 20 - 100);
    // Drawn at the new size in the same regeneration, as one quad of its own.
    EXPECT_EQ(sprite->InternalQuadData()->m_RenderedSize, Vector2(40, 300));
    ASSERT_EQ(MeshOf(*sprite).vertexCount(), 4);
    EXPECT_NEAR(MeshOf(*sprite).vertices()[0].y - MeshOf(*sprite).vertices()[3].y, 300, kTol);

    // Every regeneration measures again and replaces its shift instead of adding to it.
    sprite->Generate(false, true, true);
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, 20 - 100);
    point->transform().setPosition(Vector3(0, 500, 0));
    sprite->Generate(false, true, true);
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, Vector2(40, 500));
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, 20 - 200);

    // Without its second object it changes nothing.
    stretch->m_ScalePoint = Ref<GameObject>();
    point->transform().setPosition(Vector3(0, 900, 0));
    sprite->Generate(false, true, true);
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, Vector2(40, 500));
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, 20 - 200);
}

// --- character replacement ------------------------------------------------------------------------------------------

class CharacterReplaceTest : public QuadModifierWorld {
protected:
    CBaseBitmapFont* label = nullptr;
    CCharacterReplace* replace = nullptr;
    CSprite* symbols = nullptr;

    void SetUp() override {
        QuadModifierWorld::SetUp();
        // The symbol sprite shows another image of its own: drawing the stars must not write into that image.
        symbols = MakeSprite("item.png", "Symbols");
        label = MakeLabel();
        label->m_Settings.m_FontName = "Sym_10_R";
        replace = label->gameObject().AddComponent<CCharacterReplace>();
        label->m_FontModifiers = {Ref<CBaseFontModifier>(replace)};
        CBaseFontModifier::CSymbolData star;
        star.m_Symbol = u'*';
        star.m_Resource = "star.png";
        star.m_OriginalScale = 2;
        replace->m_Symbols = {star};
        replace->m_SymbolSprite = Ref<CSprite>(symbols);
    }

    const CBaseFontModifier::CSymbolData& Star() const { return replace->m_Symbols.front(); }

    std::vector<Vector3> SymbolOffsets() const {
        std::vector<Vector3> out;
        for (const auto& quad : symbols->InternalQuadData()->m_Quads)
            out.push_back(quad.m_Offset);
        return out;
    }
};

TEST_F(CharacterReplaceTest, DrawsTheImageAtEverySymbol) {
    label->SetText("a*b*", false);

    EXPECT_EQ(Star().m_ArrayIds, (std::vector<int>{1, 3}));
    EXPECT_EQ(Star().m_TotalSymbolsInString, 2);
    // The symbol's letter takes the image's width times its scale (32) as its width and minus that as its overlap,
    // so the pen moves on by 64; a symbol's place is its pen x halved.
    EXPECT_EQ(label->StoredPositions()[2].x, 74);
    EXPECT_EQ(Star().m_Positions, (std::vector<Vector3>{{5, 0, 0}, {42, 0, 0}}));
    EXPECT_EQ(Star().m_ImageData, atlas->Get("star.png"));

    UIQuadObject& quad = *symbols->InternalQuadData();
    ASSERT_EQ(quad.m_Quads.size(), 2u);
    EXPECT_EQ(SymbolOffsets(), Star().m_Positions);
    EXPECT_EQ(quad.m_Quads[1].m_SingleVerts[0], Vector3(64, -32, 0)); // SetQuadSize(32, 32)
    // Upright: the bottom-left corner (1) shows the image's bottom left, the top-right corner (3) its top right.
    const Vector4 starUV = atlas->Get("star.png")->m_MetaData.m_UV;
    const auto& mesh = MeshOf(*symbols);
    EXPECT_EQ(mesh.vertices().at(4), Vector3(42, -32, 0));
    EXPECT_EQ(mesh.uv().at(4), Vector2(starUV.x, starUV.y));
    EXPECT_EQ(mesh.vertices().at(6), Vector3(42 + 64, 32, 0));
    EXPECT_EQ(mesh.uv().at(6), Vector2(starUV.z, starUV.w));
    EXPECT_EQ(atlas->Get("star.png")->m_MetaData.m_UV, Vector4(0, 0.875f, 0.125f, 1));
    EXPECT_EQ(MeshOf(*symbols).vertexCount(), 8);
    EXPECT_EQ(symbols->m_Components.m_Renderer->sharedMaterial(), atlas->Get("star.png")->m_SheetData->m_Material);
    EXPECT_EQ(atlas->Get("item.png")->m_MetaData.m_UV, Vector4(0.25f, 0.25f, 0.5f, 0.5f));

    // A text without the symbol takes the stars away.
    label->SetText("ab", false);
    EXPECT_TRUE(Star().m_ArrayIds.empty());
    EXPECT_EQ(MeshOf(*symbols).vertexCount(), 0);
}

TEST_F(CharacterReplaceTest, CharactersWithoutAStoredPositionAreSkipped) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> ids;
        std::vector<Vector3> positions;
    } cases[] = {
        // The break has no stored position: the star's own is the second one, at the start of its line.
        {"after a line break", "a|*", {2}, {{0, 0, 0}}},
        {"each after a break", "a|*|*", {2, 4}, {{0, 0, 0}, {0, 0, 0}}},
        // The layout walks 500 characters: the star after them has no position.
        {"past the layout's limit", std::string(500, 'a') + "*", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label->SetText(c.text, false);
        EXPECT_EQ(Star().m_ArrayIds, c.ids);
        EXPECT_EQ(Star().m_Positions, c.positions);
        EXPECT_EQ(SymbolOffsets(), c.positions);
        EXPECT_EQ(MeshOf(*symbols).vertexCount(), static_cast<int>(4 * c.positions.size()));
    }
}

TEST_F(CharacterReplaceTest, AMissingImageDrawsNothingAndIsLoggedOnce) {
    label->SetText("a*", false);
    ASSERT_EQ(MeshOf(*symbols).vertexCount(), 4);
    replace->m_Symbols.front().m_Resource = "nope.png";
    label->SetText("*a*", false);
    label->SetText("**", false);
    EXPECT_EQ(Star().m_ArrayIds, (std::vector<int>{0, 1}));
    EXPECT_FALSE(Star().m_ImageData);
    EXPECT_TRUE(symbols->InternalQuadData()->m_Quads.empty());
    EXPECT_EQ(MeshOf(*symbols).vertexCount(), 0);
    EXPECT_EQ(w.log().Count("[ Missing Symbol Image nope.png ]"), 1);
}

TEST_F(CharacterReplaceTest, ALabelLaidOutBeforeTheAtlasLoadedIsDrawnOnceItHas) {
    CAtlasManager::m_Instance = Ref<CAtlasManager>();
    label->SetText("a*b", false);
    EXPECT_EQ(label->StoredPositions()[2].x, 10) << "no width without the image";
    EXPECT_TRUE(symbols->InternalQuadData()->m_Quads.empty());
    EXPECT_FALSE(w.log().Contains("[ Missing Symbol Image")) << "nothing is missing from an atlas not loaded";

    CAtlasManager::m_Instance = Ref<CAtlasManager>(atlas);
    pegfall::testing::RunFixedSteps(w, 1);
    EXPECT_EQ(label->StoredPositions()[2].x, 74);
    EXPECT_EQ(Star().m_Positions, (std::vector<Vector3>{{5, 0, 0}}));
    EXPECT_EQ(MeshOf(*symbols).vertexCount(), 4);
}

TEST_F(CharacterReplaceTest, ADisabledModifierGathersNothing) {
    replace->m_ModifierEnabled = false;
    label->SetText("a*", false);
    EXPECT_TRUE(Star().m_ArrayIds.empty());
    EXPECT_TRUE(symbols->InternalQuadData()->m_Quads.empty()) << "the symbol sprite is left alone";
}

} // namespace
