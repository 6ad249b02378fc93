// The graphic base: its mesh components and the mesh it replaces on every regeneration, the colour record, the
// origin offset, placement by anchor, the message targets, and the registered class tree.

#include "graphic_fixture.h"

#include "platform/camera.h"
#include "platform/scene.h"
#include "presentation/graphics/node_bases.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using graphic_testing::ExpectNear;
using graphic_testing::GraphicWorld;
using graphic_testing::kTol;
using graphic_testing::TestGraphic;
using platform::Color;
using platform::Vector2;
using platform::Vector3;

namespace {


using GraphicMesh = GraphicWorld;

// Generate runs twice on one graphic. The filter and renderer made by the first run are found
// again by the second, while the mesh in the filter is a new one each time and the old one has to
// be freed.
TEST_F(GraphicMesh, RegeneratingReplacesTheMeshAndReleasesTheOldOne) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    graphic->Generate(false, true, true);
    platform::GameObject& object = graphic->gameObject();
    ASSERT_EQ(object.GetComponents<platform::MeshFilter>().size(), 1u);
    ASSERT_EQ(object.GetComponents<platform::MeshRenderer>().size(), 1u);
    EXPECT_EQ(graphic->m_Components.m_Filter.get(), object.GetComponent<platform::MeshFilter>());
    EXPECT_EQ(graphic->m_Components.m_Renderer.get(), object.GetComponent<platform::MeshRenderer>());

    // Held weakly, since the test must not keep the mesh alive itself: with a shared pointer here
    // the expiry check after the second Generate could not pass.
    std::weak_ptr<platform::Mesh> first = MeshOf(*graphic);
    ASSERT_EQ(first.lock()->vertexCount(), 4);
    EXPECT_FALSE(first.lock()->isDynamic());

    graphic->m_UseDynamicFlag = true;
    graphic->Generate(false, true, true);
    EXPECT_TRUE(first.expired()) << "the old mesh is let go";
    // Bound by reference so that no extra owner is added. A copied pointer would hold this mesh
    // past RemoveComponents and break the last expiry check.
    const auto& second = MeshOf(*graphic);
    EXPECT_EQ(second->vertexCount(), 4);
    EXPECT_TRUE(second->isDynamic());
    EXPECT_EQ(object.GetComponents<platform::MeshFilter>().size(), 1u) << "the components are found, not added again";
    EXPECT_EQ(object.GetComponents<platform::MeshRenderer>().size(), 1u);

    // Removing the components takes the mesh with them.
    std::weak_ptr<platform::Mesh> last = second;
    graphic->InternalQuadData()->RemoveComponents();
    EXPECT_TRUE(last.expired());
    EXPECT_FALSE(graphic->m_Components.m_Filter);
    EXPECT_FALSE(graphic->m_Components.m_Renderer);
    EXPECT_EQ(object.GetComponent<platform::MeshFilter>(), nullptr);
    EXPECT_EQ(object.GetComponent<platform::MeshRenderer>(), nullptr);
}

// Calls GetComponents directly on a builder that has already generated. The filter ends with an
// empty mesh in both runs; the lock decides only whether the builder's vertex and colour arrays
// survive the call.
TEST_F(GraphicMesh, FetchingTheComponentsDropsTheArraysUnlessLocked) {
    for (bool locked : {false, true}) {
        TestGraphic* graphic = MakeGraphic({10, 10});
        graphic->m_LockedVertexArray = locked;
        graphic->Generate(false, true, true);
        UIQuadObject* quad = graphic->InternalQuadData();
        ASSERT_TRUE(quad->m_Vertices);
        quad->GetComponents();
        EXPECT_EQ(quad->m_Vertices.has_value(), locked);
        EXPECT_EQ(quad->m_Colours.has_value(), locked);
        EXPECT_EQ(MeshOf(*graphic)->vertexCount(), 0) << "a new empty mesh either way";
    }
}

// A copied graphic needs a builder of its own whose m_BaseGraphic is the copy. If the two shared
// one builder, recolouring the copy could write to the source's mesh.
TEST_F(GraphicMesh, ACopyDrawsWithABuilderOfItsOwn) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    graphic->m_ColourAndMaterial.m_MaxAlpha = 0.5f;
    graphic->InternalQuadData()->m_SliceCornerSize = 0;
    graphic->Generate(false, true, true);
    const std::shared_ptr<platform::Mesh> sourceMesh = MeshOf(*graphic);

    TestGraphic* copy = platform::Instantiate(*graphic);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->m_InternalQuadData, graphic->m_InternalQuadData);
    EXPECT_EQ(copy->InternalQuadData()->m_BaseGraphic.get(), copy);
    EXPECT_EQ(copy->InternalQuadData()->m_RenderedSize, Vector2(10, 10));
    EXPECT_FLOAT_EQ(copy->m_ColourAndMaterial.m_MaxAlpha, 0.5f);

    copy->Generate(false, true, true);
    EXPECT_EQ(MeshOf(*copy)->vertices(), sourceMesh->vertices());
    // The test calls no Rebuild after this: alpha 0.1 has to be in the copy's mesh at once, while
    // the source's four colours stay at 0.5.
    copy->ModifyColourAndAlpha(0.1f, 1);
    EXPECT_NE(MeshOf(*copy), sourceMesh);
    ASSERT_EQ(sourceMesh->colors().size(), 4u);
    ASSERT_EQ(MeshOf(*copy)->colors().size(), 4u);
    EXPECT_EQ(sourceMesh->colors().at(0), Color(1, 1, 1, 0.5f)) << "the source's mesh is not written through the copy";
    EXPECT_EQ(MeshOf(*copy)->colors().at(0), Color(1, 1, 1, 0.1f));
}

using GraphicColour = GraphicWorld;

// SetColour takes a colour and then an alpha that replaces the colour's own, but that second step
// needs the builder. With the builder gone the colour is still recorded and only the alpha
// argument is lost.
TEST_F(GraphicColour, ColourRecordWithAndWithoutABuilder) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    graphic->SetColour(Color(0.5f, 0.5f, 0.5f, 0.9f), 0.3f);
    EXPECT_EQ(graphic->m_ColourAndMaterial.m_Colour, Color(0.5f, 0.5f, 0.5f, 0.3f));
    // A negative alpha means that none is given: the 0.9 inside the colour is kept, where 0.3
    // replaced it above.
    graphic->SetColour(Color(0.5f, 0.5f, 0.5f, 0.9f), -1);
    EXPECT_EQ(graphic->m_ColourAndMaterial.m_Colour, Color(0.5f, 0.5f, 0.5f, 0.9f));

    graphic->setInternalQuadData(nullptr);
    EXPECT_EQ(graphic->InternalQuadData(), nullptr);
    graphic->SetColour(Color(1, 0, 0, 0.9f), 0.3f);
    EXPECT_EQ(graphic->m_ColourAndMaterial.m_Colour, Color(1, 0, 0, 0.9f)) << "the alpha needs a builder";
    graphic->ModifyColourAndAlpha(0.1f, 0.2f);
    EXPECT_EQ(graphic->m_ColourAndMaterial.m_Colour, Color(1, 0, 0, 0.9f));
    EXPECT_FLOAT_EQ(graphic->m_ColourAndMaterial.m_MaxAlpha, 1);
}

// Setting the alpha by message only changes the record and marks the builder dirty; the vertex
// colours reach the mesh on the next Rebuild. The text argument is turned into a number on the
// way, and a text that is not a number throws.
TEST_F(GraphicColour, AlphaByMessageMarksTheBuilderDirty) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    graphic->Generate(false, true, true);
    UIQuadObject* quad = graphic->InternalQuadData();
    ASSERT_FALSE(quad->m_Dirty);
    const uint64_t colours = MeshOf(*graphic)->colorVersion();

    graphic->gameObject().SendMessage("SetAlpha", platform::Arg("0.25"));
    EXPECT_FLOAT_EQ(graphic->m_ColourAndMaterial.m_Colour.a, 0.25f);
    EXPECT_TRUE(quad->m_Dirty);
    EXPECT_EQ(MeshOf(*graphic)->colorVersion(), colours) << "nothing is uploaded";
    EXPECT_ANY_THROW(graphic->gameObject().SendMessage("SetAlpha", platform::Arg("quarter")));

    // The record holds 0.25 at this point. The cap of 0.2 is lower, so after the Rebuild both the
    // record and the vertex colours read 0.2.
    graphic->SetMaxAlpha(0.2f);
    quad->Rebuild(false);
    EXPECT_FLOAT_EQ(graphic->m_ColourAndMaterial.m_Colour.a, 0.2f);
    ASSERT_EQ(MeshOf(*graphic)->colors().size(), 4u);
    EXPECT_EQ(MeshOf(*graphic)->colors().at(0), Color(1, 1, 1, 0.2f));
}

using GraphicPlacement = GraphicWorld;

TEST_F(GraphicPlacement, OriginOffsetOnEveryQuad) {
    using O = enums::_ORIGIN;
    // The offset moves the quads so that the named corner or edge sits on the object's position.
    // With half sizes 50 and 20, TopLeft moves them right by 50 and down by 20, and BottomCenter
    // only up by 20.
    struct Case {
        O origin;
        Vector3 offset;
    };
    const Case cases[] = {
        {O::TopLeft, {50, -20, 0}},     {O::TopRight, {-50, -20, 0}},  {O::BottomLeft, {50, 20, 0}},
        {O::BottomRight, {-50, 20, 0}}, {O::BottomCenter, {0, 20, 0}}, {O::TopCenter, {0, -20, 0}},
        {O::RightCenter, {-50, 0, 0}},  {O::LeftCenter, {50, 0, 0}},   {O::Center, {0, 0, 0}},
        {O::WorldSpace, {0, 0, 0}},
    };
    TestGraphic* graphic = MakeGraphic({100, 40}, 3);
    for (const Case& c : cases) {
        // The same graphic goes through all origins, so each call must replace the offset of the
        // case before it rather than add to it.
        graphic->m_Origin = c.origin;
        graphic->CalculateAnchorPosition();
        const std::string what = platform::EnumValueName(c.origin);
        ExpectNear(graphic->m_OriginOffset, c.offset, what);
        for (const auto& quad : graphic->InternalQuadData()->m_Quads)
            ExpectNear(quad.m_Offset, c.offset, what);
    }
}

// Places one graphic against a screen with two different ratios: the calculated size is 2 times
// the design size (100 / 50, 200 / 100) and the pixel size 20 times (1000 / 50, 2000 / 100). An
// expected position therefore shows which of the two was applied.
class GraphicAnchors : public GraphicWorld {
protected:
    TestGraphic* graphic = nullptr;

    void SetUp() override {
        GraphicWorld::SetUp();
        CUIData& ui = shell->m_UIData;
        ui.m_CalcPixelWidth = 100;
        ui.m_CalcPixelHeight = 200;
        ui.m_DesignedScreenWidth = 50;
        ui.m_DesignedScreenHeight = 100;
        ui.m_PixelWidth = 1000;
        ui.m_PixelHeight = 2000;
        platform::GameObject* cameraObject = w.Create("Camera2D");
        // Away from the origin, so that an anchor measured from the camera differs from one
        // measured from the screen centre.
        cameraObject->transform().setPosition({7, 8, -10});
        CCameraScale entry;
        entry.m_Camera = cameraObject->AddComponent<platform::Camera>();
        shell->m_2DCameraArray = {entry};

        platform::GameObject* parent = w.Create("Parent");
        // The parent stands 100 to the right, which makes world and local positions differ: a
        // graphic at world x 1 has local x -99.
        parent->transform().setPosition({100, 0, 0});
        graphic = MakeGraphic({10, 10});
        graphic->transform().SetParent(&parent->transform(), false);
        graphic->transform().setPosition({1, 2, 3});
        graphic->m_Offset = Vector3(10, 20, 30);
    }
};

TEST_F(GraphicAnchors, ScreenAnchorsTakeTheOffsetTwice) {
    using O = enums::_ORIGIN;
    struct Case {
        O anchor;
        bool percentage;
        Vector3 world;
    };
    // Worked out with offset (10, 20, 30) and origin offset 1: the scaled TopRight is 50 + 10 + 10
    // * 2 + 1 = 81 and 100 + 20 + 20 * 2 + 1 = 161. ScreenPosition starts at the camera instead of
    // the screen edge: 7 + 20 + 1 = 28 and 8 + 40 + 1 = 49. The z is 30 + 1 throughout.
    const Case cases[] = {
        {O::TopRight, false, {71, 141, 31}},  // (W/2 + 2 o.x, H/2 + 2 o.y) plus the origin offset
        {O::RightCenter, false, {51, 1, 31}}, // the offset cancels
        {O::TopLeft, false, {-49, 141, 31}},  // x: -W/2 - o.x, then + o.x
        {O::TopRight, true, {81, 161, 31}},   // the anchored part of the offset scaled by screen / design
        {O::ScreenPosition, false, {28, 49, 31}},
    };
    graphic->m_OriginOffset = Vector3(1, 1, 1);
    for (const Case& c : cases) {
        graphic->m_Anchor = c.anchor;
        graphic->m_PositionAsPercentage = c.percentage;
        graphic->UpdatePositionViaAnchor();
        ExpectNear(graphic->transform().position(), c.world,
                   std::string(platform::EnumValueName(c.anchor)) + (c.percentage ? " %" : ""));
    }
}

// These two anchors add to the current position: x is 1 + 10 + 1 = 12, and a second call goes on
// from there to 23. The z differs: with the depth in use it is set to 30 + 4 = 34 whatever it was,
// while with m_IgnoreZOrder it moves by the offset, 34 + 30 = 64.
TEST_F(GraphicAnchors, WorldAndParentAnchorsMoveByTheOffsetsFromWhereTheyStand) {
    for (enums::_ORIGIN anchor : {enums::_ORIGIN::WorldSpace, enums::_ORIGIN::Parent}) {
        graphic->m_Anchor = anchor;
        graphic->m_GraphicDepth = 4;
        graphic->m_OriginOffset = Vector3(1, 1, 0);
        // Needed at the start of each round, because the placement accumulates and the round
        // before left the graphic at (23, 44, 64).
        graphic->transform().setPosition({1, 2, 3});
        graphic->UpdatePositionViaAnchor();
        ExpectNear(graphic->transform().position(), {12, 23, 34}, platform::EnumValueName(anchor));
        graphic->m_IgnoreZOrder = true;
        graphic->UpdatePositionViaAnchor();
        ExpectNear(graphic->transform().position(), {23, 44, 64}, platform::EnumValueName(anchor));
        graphic->m_IgnoreZOrder = false;
    }
}

TEST_F(GraphicAnchors, InheritedAndThreeDAnchorsPlaceLocally) {
    using O = enums::_ORIGIN;
    struct Case {
        O anchor;
        bool percentage;
        Vector3 local;
    };
    graphic->m_GraphicDepth = 4;
    // The scaled Inherited x is 10 + 10 * 20 = 210. For the scaled _3DSpace the offset is first
    // doubled by screen / design and then multiplied by 20, giving 10 + 20 * 20 = 410. A z of 34
    // is the offset's 30 plus the depth 4; 60 is the offset's z counted twice, without the depth.
    const Case cases[] = {
        {O::Inherited, false, {20, 40, 34}},
        {O::Inherited, true, {210, 420, 34}}, // P scaled by pixels / design (20 on both axes)
        {O::_3DSpace, false, {20, 40, 60}},   // P.z from the offset
        {O::_3DSpace, true, {410, 820, 34}},  // offset scaled for the anchor, then P by pixels / design
    };
    for (const Case& c : cases) {
        graphic->m_Anchor = c.anchor;
        graphic->m_PositionAsPercentage = c.percentage;
        graphic->UpdatePositionViaAnchor();
        ExpectNear(graphic->transform().localPosition(), c.local,
                   std::string(platform::EnumValueName(c.anchor)) + (c.percentage ? " %" : ""));
    }
}

// The shell is read before its camera list. The list is still empty at the second check, yet the
// lost shell is what gets reported.
TEST_F(GraphicAnchors, PlacementNeedsTheShellAndItsCamera) {
    shell->m_2DCameraArray.clear();
    EXPECT_THROW(graphic->UpdatePositionViaAnchor(), std::out_of_range);
    Game::m_Instance = platform::Ref<Game>();
    EXPECT_THROW(graphic->UpdatePositionViaAnchor(), platform::MissingReference);
}

using GraphicObject = GraphicWorld;

// The steps build on one another. Only the exact lower-case texts switch the object; the others
// leave the state of the step before, which is why Show expects false after hide and HIDE expects
// true after show.
TEST_F(GraphicObject, ShowTakesExactTexts) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    platform::GameObject& object = graphic->gameObject();
    struct Step {
        const char* text;
        bool active;
    };
    const Step steps[] = {{"hide", false}, {"Show", false}, {"show", true}, {"HIDE", true}, {"", true}};
    for (const Step& s : steps) {
        // The message has to arrive while the object is hidden too, otherwise show could not bring
        // it back.
        object.SendMessage("Show", platform::Arg(s.text));
        EXPECT_EQ(object.activeSelf(), s.active) << '"' << s.text << '"';
    }
}

// DeleteObject does its work only once Generate has given the builder its object; before that both
// quads stay untouched. Afterwards the quads are emptied and the vertex and index arrays are
// dropped, not just cleared.
TEST_F(GraphicObject, DeleteObjectNeedsTheBuildersObject) {
    TestGraphic* graphic = MakeGraphic({10, 10}, 2);
    graphic->DeleteObject();
    EXPECT_EQ(graphic->InternalQuadData()->m_Quads.size(), 2u) << "no object yet: nothing";

    graphic->Generate(false, true, true);
    graphic->DeleteObject();
    UIQuadObject* quad = graphic->InternalQuadData();
    EXPECT_TRUE(quad->m_Quads.empty());
    EXPECT_FALSE(quad->m_Vertices);
    EXPECT_FALSE(quad->m_Indices);
}

// One call on A has to regenerate each graphic exactly once, A itself included. B is switched off
// first, as a search for active objects alone would miss it.
TEST_F(GraphicObject, RegenerateAllReachesEveryGraphicActiveOrNot) {
    TestGraphic* a = MakeGraphic({10, 10}, 1, "A");
    TestGraphic* b = MakeGraphic({10, 10}, 1, "B");
    b->gameObject().SetActive(false);
    a->RegenerateAll();
    for (TestGraphic* g : {a, b}) {
        EXPECT_EQ(g->generated, 1) << g->name();
        EXPECT_EQ(g->inspected, 1) << g->name();
    }
    EXPECT_EQ(MeshOf(*b)->vertexCount(), 4);
}

TEST_F(GraphicObject, SetMaterialGoesToTheRenderer) {
    TestGraphic* graphic = MakeGraphic({10, 10});
    auto material = std::make_shared<platform::Material>();
    // The material is passed to the renderer, which exists only after the first Generate, so an
    // earlier call throws.
    EXPECT_THROW(graphic->SetMaterial(material), platform::MissingReference);
    graphic->Generate(false, true, true);
    graphic->SetMaterial(material);
    EXPECT_EQ(graphic->m_Components.m_Renderer->sharedMaterial(), material);
}

using GraphicTypes = GraphicWorld;

TEST_F(GraphicTypes, ScenesSetTheGraphicsFieldsAndNameTheClassTree) {
    // The modifier reference names a component that stands later in the same object's list, so
    // references can be filled in only once the components exist. Fields left out, such as
    // m_Scale, m_Rotation and m_CallType, must keep their default values.
    w.LoadScene(R"({"objects": [
        {"name": "Panel", "components": [{"type": "Test.Graphic", "fields": {
            "m_Anchor": "TopRight", "m_Origin": "BottomLeft", "m_Flip": "XY", "m_Rotation": 90,
            "m_UseAtlasUV": false,
            "m_ColourAndMaterial": {"m_Colour": [1, 0, 0, 1], "m_MaxAlpha": 0.5},
            "m_InternalQuadData": {"m_SliceCornerSize": 12, "m_RenderedSize": [64, 32],
                                   "m_UVPadding": [0.1, 0, 0, 0]},
            "m_Modifiers": [{"ref": "Panel", "component": "CQuadModifiers"}]}},
            {"type": "CQuadModifiers", "fields": {"m_ModifierEnabled": false,
                                                  "m_QuadData": [{"m_Position": [1, 2, 3]}]}}]},
        {"name": "Fader", "components": [{"type": "marlint.CBaseComp", "fields": {"m_Loop": "PingPong"}}]}
    ]})");
    auto* panel = w.world().Find("Panel")->GetComponent<TestGraphic>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_Anchor, enums::_ORIGIN::TopRight);
    EXPECT_EQ(panel->m_Origin, enums::_ORIGIN::BottomLeft);
    EXPECT_EQ(panel->m_Flip, enums::_Flip::XY);
    EXPECT_FALSE(panel->m_UseAtlasUV);
    EXPECT_EQ(panel->m_ColourAndMaterial.m_Colour, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(panel->m_ColourAndMaterial.m_MaxAlpha, 0.5f);
    UIQuadObject* quad = panel->InternalQuadData();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->m_BaseGraphic.get(), panel);
    EXPECT_FLOAT_EQ(quad->m_SliceCornerSize, 12);
    EXPECT_EQ(quad->m_RenderedSize, Vector2(64, 32));
    EXPECT_TRUE(quad->m_Dirty) << "other fields keep the constructor's values";
    ASSERT_EQ(panel->m_Modifiers.size(), 1u);
    ASSERT_TRUE(panel->m_Modifiers[0]);
    EXPECT_FALSE(panel->m_Modifiers[0]->m_ModifierEnabled);
    ASSERT_EQ(panel->m_Modifiers[0]->m_QuadData.size(), 1u);
    EXPECT_FLOAT_EQ(panel->m_Modifiers[0]->m_QuadData[0].m_Scale, 1);
    EXPECT_FLOAT_EQ(panel->m_Modifiers[0]->m_QuadData[0].m_Rotation, 1);
    auto* fader = w.world().Find("Fader")->GetComponent<marlint::CBaseComp>();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->m_Loop, enums::_LoopType::PingPong);
    EXPECT_EQ(fader->m_CallType, enums::_MessageCallType::OnEnable);
    EXPECT_TRUE(fader->m_EnableMessages);

    // A null base means that only the type's existence and its canCreate are checked.
    struct Node {
        const char* name;
        const char* base;
    };
    const Node nodes[] = {
        {"marlint.CBaseGraphic", "Sorvane.Components.CBaseComponent"},
        {"Sorvane.Components.CSpriteNode", "marlint.CBaseGraphic"},
        {"Sorvane.Components.CBitmapFontNode", "marlint.CBaseGraphic"},
        {"Sorvane.Components.CSoundNode", "Sorvane.Components.CBaseComponent"},
        {"Sorvane.Components.CLegacyFadeNode", "Sorvane.Components.CBaseComponent"},
        {"Sorvane.Components.CRotationNode", "Sorvane.Components.CBaseComponent"},
        {"Sorvane.Components.CTransformNode", "Sorvane.Components.CBaseComponent"},
        {"Sorvane.Components.CClickArray", "Sorvane.Components.CBaseComponent"},
        {"Sorvane.Components.CRandomNumberNode", "Sorvane.Components.CBaseComponent"},
        {"Sorvane.Components.CScaleNode", "Sorvane.Components.CBaseComponent"},
        {"Sorvane.Components.CBaseComponent", "CBaseQuorin"},
        {"Sorvane.CProjectComp", nullptr},
    };
    for (const Node& n : nodes) {
        const platform::TypeInfo* type = w.types().Find(n.name);
        ASSERT_NE(type, nullptr) << n.name;
        EXPECT_TRUE(type->canCreate()) << n.name;
        if (n.base) {
            const platform::TypeInfo* base = w.types().Find(n.base);
            ASSERT_NE(base, nullptr) << n.base;
            EXPECT_TRUE(type->IsA(*base)) << n.name;
        }
    }
    const platform::TypeInfo* graphicType = w.types().Find("Sorvane.Components.CSpriteNode");
    EXPECT_NE(graphicType->FindField("m_InternalQuadData"), nullptr);
    EXPECT_NE(graphicType->FindField("m_OnEnableMessages"), nullptr);
}

} // namespace
