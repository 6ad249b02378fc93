// Alignment to a parent graphic (stretching over its drawn bounds plus margins, snapping to its edges), snapping a
// sprite to a point of another sprite's bounds, and scrolling a material's texture with a tracked object.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "platform/value.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/alignment.h"
#include "presentation/graphics/snap_to.h"
#include "presentation/graphics/sprite.h"
#include "presentation/graphics/uv_modifier.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/all_types.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using namespace platform;
using marlint::UI::CAlignment;
using marlint::UI::CSnapTo;
using marlint::UI::CSprite;
using marlint::UV::Modifiers::CUVModifier;
using ostrik::CAtlasManager;
using O = enums::_ORIGIN;
using A = enums::_ALIGNMENT;

namespace {

// The render types are added only if the registry does not have them yet, which keeps them from
// being registered twice.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
}

// Only the file name and the trimmed size vary. The drawn size follows trimsize and not size: an
// image with "10,10" is rendered 10 x 10 although size says 256,256. The shared id does no harm,
// since the tests pick images by file name.
std::string ImageElement(const std::string& file, const std::string& trimSize) {
    return "<Image id=\"0\" size=\"256,256\" trimsize=\"" + trimSize +
           "\" trim=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" file=\"" + file +
           "\" sheet=\"0\" area=\"1\" uv=\"0,0,0.5,0.5\"/>";
}

/// A shell with a 2D camera and an atlas of three images: "parent.png" 200 x 100, "dot.png" 10 x 10 and
/// "snap.png" 40 x 20 (atlas pixels, drawn one world unit per pixel).
class AlignmentWorld : public ::testing::Test {
protected:
    platform::testing::TestWorld w{RegisterAll};
    Game* shell = nullptr;

    void SetUp() override {
        shell = w.Create("Shell")->AddComponent<Game>();
        // The instance is a static that outlives a single test, so each SetUp points it at the
        // shell of its own world. The same goes for the atlas manager below.
        Game::m_Instance = Ref<Game>(shell);
        shell->m_LogSettings.m_OnScreen = false;
        // The calculated and the designed screen have the same size, so their ratio is 1 and the
        // tests can write expected positions and sizes directly in atlas pixels.
        shell->m_UIData.m_CalcPixelWidth = 1080;
        shell->m_UIData.m_CalcPixelHeight = 1920;
        shell->m_UIData.m_DesignedScreenWidth = 1080;
        shell->m_UIData.m_DesignedScreenHeight = 1920;
        CCameraScale entry;
        entry.m_Camera = w.Create("Camera2D")->AddComponent<Camera>();
        shell->m_2DCameraArray = {entry};

        auto* atlas = w.Create("Atlas")->AddComponent<CAtlasManager>();
        CAtlasManager::m_Instance = Ref<CAtlasManager>(atlas);
        // The atlas description is put together in memory, so these tests do not depend on an
        // atlas description on disk.
        auto text = std::make_shared<TextAsset>();
        text->name = "atlases/test";
        text->text = "<Settings><Sheets count=\"1\"><Sheet id=\"0\" file=\"atlases/test_sheet_0.png\">" +
                     ImageElement("parent.png", "200,100") + ImageElement("dot.png", "10,10") +
                     ImageElement("snap.png", "40,20") + "</Sheet></Sheets></Settings>";
        CAtlasManager::AtlasData data;
        data.m_Name = "test";
        data.m_AtlasData = text;
        atlas->m_AtlasData.push_back(data);
        // Has to come after the entry is added, because it reads the entries present at that
        // moment, and before a sprite is generated from one of the images.
        atlas->LoadAtlasData();
    }

    /// A generated sprite of that image at `position`, drawn at depth `depth`.
    CSprite* MakeSprite(const std::string& file, Vector3 position, float depth = 0, const std::string& name = "S") {
        auto* sprite = w.Create(name)->AddComponent<CSprite>();
        sprite->m_Misc.m_Filename = file;
        // Depth and position are set before generating, so the first quad is already built from
        // them.
        sprite->m_GraphicDepth = depth;
        sprite->transform().setPosition(position);
        sprite->Generate(false, true, true);
        sprite->Generate(false, true, true); // the second generation sizes from the image the first one set up
        return sprite;
    }

    /// An alignment of `placed` on `parent`, enabled after its fields are set.
    CAlignment* Align(CSprite* parent, marlint::CBaseGraphic* placed, A stretch, O snap, Vector4 margin) {
        auto* alignment = w.Create("Alignment")->AddComponent<CAlignment>();
        // A component is enabled as soon as it is added, when its fields are still unset.
        // Switching it off and on again makes the enabling step run with the final fields, which
        // matters because the depth of the placed graphic is taken then.
        alignment->setEnabled(false);
        alignment->m_ParentGraphic = Ref<marlint::CBaseGraphic>(parent);
        alignment->m_BaseGraphic = Ref<marlint::CBaseGraphic>(placed);
        alignment->m_StretchDirection = stretch;
        alignment->m_SnapTo = snap;
        alignment->m_Margin = margin;
        alignment->setEnabled(true);
        return alignment;
    }
};

TEST_F(AlignmentWorld, StretchCoversTheParentsBoundsPlusMargins) {
    struct Case {
        const char* name;
        A stretch;
        Vector4 margin; // left, top, right, bottom
        // On a stretched axis the added size is the parent's size plus both margins: 200 + 10 + 20
        // = 230 wide and 100 + 5 + 15 = 120 high. It replaces the starting 7, which stays only on
        // an axis that is not stretched.
        Vector2 added;  // the placed sprite's added size after the alignment, from (7, 7)
    } cases[] = {
        {"all, no margins: the parent's size", A::StretchAll, {0, 0, 0, 0}, {200, 100}},
        {"all, with margins", A::StretchAll, {10, 5, 20, 15}, {230, 120}},
        {"horizontal keeps the height", A::StretchHorizontal, {10, 5, 20, 15}, {230, 7}},
        {"vertical keeps the width", A::StretchVertical, {10, 5, 20, 15}, {7, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite* parent = MakeSprite("parent.png", {30, 40, 0}, 0, "Parent");
        CSprite* placed = MakeSprite("dot.png", {0, 0, 0}, 3, "Placed");
        // Set after the sprite was generated, so the quad does not contain it yet; the rendered
        // size checked below can only come from a new generation during Modify.
        placed->m_Misc.m_AddToSize = Vector2(7, 7);
        CAlignment* alignment = Align(parent, placed, c.stretch, O::None, c.margin);
        alignment->Modify();

        // Extents are half sizes, so the 200 x 100 parent gives 100 and 50.
        EXPECT_EQ(alignment->m_RenderRect.extents, Vector3(100, 50, 0));
        // The destination takes x and y from the parent and the depth from the placed sprite.
        EXPECT_EQ(alignment->m_DestinationPosition, Vector3(30, 40, 3)) << "the depth taken when enabled";
        EXPECT_EQ(placed->m_Misc.m_AddToSize, c.added);
        // The added size comes on top of the image's own 10 x 10, so the case with all margins is
        // rendered 240 x 130.
        EXPECT_EQ(placed->InternalQuadData()->m_RenderedSize, Vector2(10, 10) + c.added) << "regenerated";
        // The offset is the left margin to the left and the top margin upwards, here (-10, 5). It
        // is the same for the one-axis cases, so both margins shift the sprite even when only one
        // axis is stretched.
        EXPECT_EQ(placed->m_Offset, Vector3(-c.margin.x, c.margin.y, 0));
        EXPECT_EQ(placed->transform().position(), Vector3(30, 40, 3));
    }
}

TEST_F(AlignmentWorld, OriginRuleOffsetsFromTheParentOrItsEdge) {
    struct Case {
        const char* name;
        O snap;
        // The edge cases do not contain the parent's position (30, 40). Right is the full width
        // plus the margin, 200 + 10, left is the margin alone, and both use minus half the height
        // plus the margin, -50 + 5 = -45. Any other value adds the margins to the position: 30 +
        // 10 and 40 + 5.
        Vector3 offset;
    } cases[] = {
        {"right edge", O::RightCenter, {210, -45, 5}},
        {"left edge", O::LeftCenter, {10, -45, 5}},
        {"any other value keeps the parent's position", O::Center, {40, 45, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite* parent = MakeSprite("parent.png", {30, 40, 0}, 2, "Parent");
        CSprite* placed = MakeSprite("dot.png", {0, 0, 0}, 3, "Placed");
        placed->m_Anchor = O::Inherited; // placed by its offset
        // In this mode the left and top margins act as a plain x and y offset, and the size is
        // left alone.
        CAlignment* alignment = Align(parent, placed, A::PositionOffset, c.snap, {10, 5, 0, 0});
        alignment->Modify();
        EXPECT_EQ(placed->m_Offset, c.offset) << "parent depth 2 + the placed graphic's depth 3";
        EXPECT_EQ(placed->m_Misc.m_AddToSize, Vector2(0, 0)) << "no stretching";
        // Only x and y are compared here; the depth is already covered by the check on the offset.
        const Vector3 local = placed->transform().localPosition();
        EXPECT_EQ(Vector2(local.x, local.y), Vector2(c.offset.x, c.offset.y)) << "regenerated at the offset";
    }
}

TEST_F(AlignmentWorld, FollowsTheParentOnFixedStepsOrOnRequest) {
    CSprite* parent = MakeSprite("parent.png", {30, 40, 0}, 0, "Parent");
    CSprite* placed = MakeSprite("dot.png", {0, 0, 0}, 0, "Placed");
    CAlignment* alignment = Align(parent, placed, A::StretchAll, O::None, {0, 0, 0, 0});
    // Nothing calls Modify here, so the sprite can only have been moved by the fixed step itself.
    pegfall::testing::RunFixedSteps(w, 1);
    EXPECT_EQ(placed->transform().position(), Vector3(30, 40, 0));

    // With constant update off, the parent's move must go unnoticed during the next steps and take
    // effect only once the message arrives.
    alignment->m_ConstantUpdate = false;
    parent->transform().setPosition({-50, 10, 0});
    pegfall::testing::RunFixedSteps(w, 2);
    EXPECT_EQ(placed->transform().position(), Vector3(30, 40, 0)) << "no constant update";
    GameObject& object = alignment->gameObject();
    // The method is found by its name as a string, so renaming it would break this path without a
    // compile error.
    object.SendMessage("UpdateFromMessage", Arg{});
    EXPECT_EQ(placed->transform().position(), Vector3(-50, 10, 0));
}

TEST_F(AlignmentWorld, MissingGraphicsAndALabelToStretch) {
    CSprite* parent = MakeSprite("parent.png", {30, 40, 0}, 0, "Parent");
    // Both references are empty. Modify must return before it stores anything, which the untouched
    // parent position shows.
    CAlignment* orphan = Align(nullptr, nullptr, A::StretchAll, O::None, {0, 0, 0, 0});
    orphan->Modify();
    EXPECT_EQ(orphan->m_ParentPosition, Vector3(0, 0, 0)) << "nothing without a parent";

    // The parent is read before the placed graphic is checked, so its position is stored even
    // though there is nothing to move.
    CAlignment* noPlaced = Align(parent, nullptr, A::StretchAll, O::None, {0, 0, 0, 0});
    noPlaced->Modify();
    EXPECT_EQ(noPlaced->m_ParentPosition, Vector3(30, 40, 0)) << "the parent is still read";
    // There is no value to compare; the call passes by returning normally without a placed
    // graphic.
    noPlaced->UpdateAlignmentOrigin(); // nothing without a placed graphic

    // Only a sprite has a size to stretch: a label is placed and left alone, said once.
    auto* label = w.Create("Label")->AddComponent<marlint::UI::CBaseBitmapFont>();
    // The label is given a stretch although it has no size to change. It must still be moved to
    // the parent's position.
    CAlignment* onLabel = Align(parent, label, A::StretchAll, O::None, {0, 0, 0, 0});
    onLabel->Modify();
    // The second call is what shows that the message is logged once per alignment and not on each
    // update.
    onLabel->Modify();
    EXPECT_EQ(label->transform().position(), Vector3(30, 40, 0));
    EXPECT_EQ(w.log().Count("only a sprite can be stretched"), 1);
}

TEST_F(AlignmentWorld, SnapToPutsASpriteOnAPointOfAnothersBounds) {
    struct Case {
        const char* name;
        O snap;
        // Half of 40 x 20 is 20 and 10, so the bottom left is (5 - 20, 5 - 10) = (-15, -5) and the
        // top centre has y = 5 + 10 = 15. The handled points take the moved sprite's depth 4,
        // while any other value uses the centre with the followed sprite's depth 7. The offset is
        // added last.
        Vector3 position; // the followed sprite's bounds centre is (5, 5), its size 40 x 20; offset (1, 2, 3)
    } cases[] = {
        {"bottom left", O::BottomLeft, {-15 + 1, -5 + 2, 4 + 3}},
        {"centre", O::Center, {5 + 1, 5 + 2, 4 + 3}},
        {"top centre", O::TopCenter, {5 + 1, 15 + 2, 4 + 3}},
        {"any other value keeps the followed sprite's depth", O::Left, {5 + 1, 5 + 2, 7 + 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite* followed = MakeSprite("snap.png", {5, 5, 0}, 7, "Followed");
        CSprite* moved = MakeSprite("dot.png", {0, 0, 0}, 4, "Moved");
        auto* snap = w.Create("Snap")->AddComponent<CSnapTo>();
        // Held disabled while the fields are set, so that enabling sees both sprites.
        snap->setEnabled(false);
        snap->m_Sprite = Ref<CSprite>(followed);
        snap->m_SpriteToUpdate = Ref<CSprite>(moved);
        snap->m_SnapTo = c.snap;
        snap->m_Offset = Vector3(1, 2, 3);
        snap->setEnabled(true);
        // Called directly, so the result does not depend on how many fixed steps a run would take.
        snap->FixedUpdate();
        EXPECT_EQ(snap->m_SourceSize, Vector2(40, 20));
        // The stored source position leaves out the offset, so it has to be added before comparing
        // with the final place.
        EXPECT_EQ(snap->m_SourcePosition + snap->m_Offset, c.position);
        EXPECT_EQ(moved->transform().position(), c.position);
    }

    // The sprite to move is left unset. The update must stop before reading the followed sprite,
    // which sits at (5, 5), so the stored position remains zero.
    auto* lone = w.Create("Lone")->AddComponent<CSnapTo>();
    lone->m_Sprite = Ref<CSprite>(MakeSprite("snap.png", {5, 5, 0}));
    lone->FixedUpdate();
    EXPECT_EQ(lone->m_SourcePosition, Vector3(0, 0, 0)) << "nothing without the moved sprite";
}

TEST_F(AlignmentWorld, UVModifierScrollsTheTextureWithTheTrackedObject) {
    auto material = std::make_shared<Material>();
    // Starts away from zero so that the reset on enabling can be seen.
    material->setMainTextureOffset({0.5f, 0.5f});
    GameObject* tracked = w.Create("Tracked");
    // The depth of 9 is there to show that it does not reach the stored offset, whose z must stay
    // 0.
    tracked->transform().setPosition({50, 30, 9});
    auto* uv = w.Create("UV")->AddComponent<CUVModifier>();
    uv->setEnabled(false);
    uv->m_Material = material;
    uv->m_OffsetMultiplier = Vector2(0.1f, 0);
    uv->setEnabled(true);
    EXPECT_EQ(material->mainTextureOffset(), Vector2(0, 0)) << "reset when enabled";

    w.RunFrames(1);
    EXPECT_EQ(material->mainTextureOffset(), Vector2(0, 0)) << "nothing without a tracked object";
    uv->m_ObjectToTrack = Ref<GameObject>(tracked);
    w.RunFrames(1);
    // The offset is the tracked position times the multiplier, axis by axis: 50 * 0.1 = 5, and 30
    // * 0 = 0 for y. A tolerance is needed for x because 0.1 has no exact float value.
    EXPECT_NEAR(material->mainTextureOffset().x, 5, 1e-5f);
    EXPECT_EQ(material->mainTextureOffset().y, 0);
    EXPECT_NEAR(uv->m_UVOffsetPosition.x, 5, 1e-5f);
    EXPECT_EQ(uv->m_UVOffsetPosition.z, 0);

    // Without a material the offset is still worked out, -20 * 0.1 = -2, and kept in the
    // component; only the write to the texture is left out.
    uv->m_Material = nullptr;
    tracked->transform().setPosition({-20, 30, 0});
    w.RunFrames(1);
    EXPECT_NEAR(uv->m_UVOffsetPosition.x, -2, 1e-5f) << "stored without a material";
}

} // namespace

namespace {

/// The designer page in a scene of the demo's shell, fonts, atlas and assets: after three seconds the frames cover
/// their parents, the knobs sit on the bar's edges, the star rides on the ball, the flag's texture has followed the
/// ball and the text effects have run.
TEST(AlignmentPage, PlacesStretchesFollowsAndAnimatesItsText) {
    // The path is joined from two adjacent string literals at compile time, so the macro has to
    // expand to a quoted string.
    std::ifstream file(PEGFALL_DATA_DIR "/scenes/demo.json");
    const Json demo = Json::parse(file);
    Json objects = Json::array();
    // Only the shared objects the page relies on are taken, in the order of the demo scene; its
    // other objects would add work and could affect the result.
    for (const Json& object : demo.at("objects")) {
        const std::string name = object.value("name", "");
        if (name == "Camera2D" || name == "Fonts" || name == "Atlas" || name == "Assets" || name == "Registry") {
            objects.push_back(object);
        } else if (name == "Shell") {
            // The demo is constant, so the shell is copied before fields are taken out. Without an
            // entry in the scene, those two fields keep the values the component starts with.
            Json shell = object;
            for (Json& component : shell.at("components")) {
                component.at("fields").erase("m_ProcessGenericClicks");
                component.at("fields").erase("m_3DCameraArray");
            }
            objects.push_back(shell);
        }
    }
    // The page is created from its template, and the name given here is the root of the object
    // paths used below.
    objects.push_back({{"template", "gallery/Alignment"}, {"name", "AlignmentPage"}});
    const Json scene = {{"settings", demo.at("settings")}, {"objects", objects}};

    platform::testing::TestWorld w{pegfall::testing::RegisterEverySubsystem};
    // Set before the scene is loaded, so that it is in place when assets are looked up.
    w.world().setDataPath(PEGFALL_DATA_DIR);
    w.LoadScene(scene.dump());
    // The positions and texts below are the state after this time; measuring earlier could catch
    // the text effects halfway.
    w.RunSeconds(3);
    using pegfall::testing::ComponentAt;
    using pegfall::testing::ObjectAt;

    // Returns a copy of the renderer's bounds, a snapshot of the moment of the call. The path is
    // relative to the page.
    const auto bounds = [&](const std::string& path) {
        return ComponentAt<MeshRenderer>(w, "AlignmentPage/" + path).bounds();
    };
    // The first frame is stretched both ways, the second only in width and the third only in
    // height, so the axis that is not stretched is left out of the check. The 12 is on extents,
    // which are half sizes, and so means 24 on the full width or height.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        SCOPED_TRACE("stretch " + n);
        const Bounds parent = bounds("Parent" + n);
        const Bounds frame = bounds("Frame" + n);
        EXPECT_NEAR(frame.center.x, parent.center.x, 0.01f);
        EXPECT_NEAR(frame.center.y, parent.center.y, 0.01f);
        if (i != 3) {
            EXPECT_NEAR(frame.extents.x, parent.extents.x + 12, 0.01f);
        }
        if (i != 2) {
            EXPECT_NEAR(frame.extents.y, parent.extents.y + 12, 0.01f);
        }
    }
    const Bounds bar = bounds("Bar");
    // The centre of a knob, not its side, lies on the edge of the bar.
    EXPECT_NEAR(bounds("Bar/LeftKnob").center.x, bar.min().x, 0.01f);
    EXPECT_NEAR(bounds("Bar/RightKnob").center.x, bar.max().x, 0.01f);
    EXPECT_NEAR(bounds("Bar/LeftKnob").center.y, bar.center.y, 0.01f);

    const Bounds ball = bounds("MovingBall");
    const Vector3 star = ObjectAt(w, "AlignmentPage/FollowStar").transform().position();
    EXPECT_NEAR(star.x, ball.center.x, 0.01f);
    // The height comes from the sprite's quad and not from the renderer's bounds, since that is
    // the size the snapping uses. A ball rendered 100 high would put the star 50 + 24 = 74 above
    // its centre.
    const float ballHeight = ComponentAt<CSprite>(w, "AlignmentPage/MovingBall").InternalQuadData()->m_RenderedSize.y;
    EXPECT_NEAR(star.y, ball.center.y + ballHeight / 2 + 24, 0.01f) << "on top by the rendered size, plus the offset";
    const auto& flag = ComponentAt<CUVModifier>(w, "AlignmentPage/ScrollingFlag");
    // The expected offset is worked out from where the ball is now, so the check holds wherever
    // its movement has taken it: at x = 100 the offset would be 0.2.
    EXPECT_NEAR(flag.m_Material->mainTextureOffset().x,
                ObjectAt(w, "AlignmentPage/MovingBall").transform().position().x * 0.002f, 1e-4f);

    using marlint::UI::CBaseBitmapFont;
    // The typing effects must have reached the full text by now. The accented letters take more
    // than one byte in UTF-8, so an effect that cut the text between bytes would damage them on
    // the way.
    EXPECT_EQ(ComponentAt<CBaseBitmapFont>(w, "AlignmentPage/TypedLetters").DefaultText(),
              "Voilà: déjà vu, élan, été!");
    EXPECT_EQ(ComponentAt<CBaseBitmapFont>(w, "AlignmentPage/TypedWords").DefaultText(),
              "Word by word, même les accents");
    for (const char* marquee : {"LetterMarquee", "PixelMarquee"}) {
        const auto& label = ComponentAt<CBaseBitmapFont>(w, std::string("AlignmentPage/") + marquee);
        // The assertion stops the test here if there are no strings, because taking the front of
        // an empty list is undefined.
        ASSERT_FALSE(label.Strings().empty()) << marquee;
        EXPECT_EQ(label.Strings().front().m_Length, 24) << marquee;
    }
}

} // namespace
