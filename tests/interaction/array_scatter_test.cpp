// Quads placed by list and by random scatter, the invisible hot spot and the link opener.

#include "foundation/logging/logging.h"
#include "foundation/register.h"
#include "interaction/modifiers/array_scatter.h"
#include "interaction/modifiers/open_url.h"
#include "interaction/register.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "platform/web.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"
#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CSprite;
using marlint::UI::Modifiers::CArray;
using marlint::UI::Modifiers::COpenURL;
using marlint::UI::Modifiers::CHotSpot;
using marlint::UI::Modifiers::CScatter;
using platform::testing::TestWorld;

namespace {

void RegisterAll(TypeRegistry& reg) {
    // Render types go in only when the registry has no MeshRenderer yet, so a registry that
    // already holds them is not given them twice.
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

class Modifiers : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    pegfall::testing::PixelShell pixel;
    CSprite* sprite = nullptr;

    void SetUp() override {
        w.engine().SetScreenSize(1080, 1920);
        pixel = pegfall::testing::MakePixelShell(w);
        sprite = pegfall::testing::MakePlainSprite(w, "Sprite");
    }

    // Adds an M to the sprite's own object and makes it the sprite's only modifier. The assignment
    // replaces the whole list, so after a second call the earlier component would still sit on the
    // object but no longer be listed.
    template <class M> M* Modifier() {
        auto* m = sprite->gameObject().AddComponent<M>();
        sprite->m_Modifiers = {Ref<CQuadModifiers>(m)};
        return m;
    }
};

} // namespace

// --- the list and the scatter ---------------------------------------------------------------------------------------

TEST_F(Modifiers, AnArrayMakesOneQuadPerEntryAndRefusesDuplicatePositions) {
    auto* array = Modifier<CArray>();
    array->AddQuad(Vector3(0, 0, 0), 0, Vector4(0, 0, 1, 1));
    // Refused together with its rotation of 45, which is why record 1 below is the quad turned by
    // 90.
    array->AddQuad(Vector3(0.000001f, 0, 0), 45, Vector4(0, 0, 1, 1));
    array->AddQuad(Vector3(40, 0, 0), 90, Vector4(0, 0, 0.5f, 0.5f));
    EXPECT_EQ(array->Size(), 2) << "within 0.00001: the same position";
    pegfall::testing::RunFixedSteps(w, 2);
    ASSERT_EQ(array->m_QuadData.size(), 2u);
    EXPECT_EQ(array->m_Total, 2);
    EXPECT_EQ(array->m_QuadData[1].m_Rotation, 90);
    EXPECT_EQ(array->m_QuadData[1].m_Scale, 1);

    Vector3 found;
    // The point is 3 right of and 4 above the second quad, a distance of exactly 5, so the range
    // includes its own edge.
    EXPECT_TRUE(array->IsMouseCloseToCoords(Vector3(43, 4, 0), 5, found));
    EXPECT_EQ(found, Vector3(40, 0, 0));
    // Both quads are 20 away, so nothing matches. The output is written all the same: the (40, 0,
    // 0) of the call before becomes zero, which is also a real quad's position here, so only the
    // return value tells a hit from a miss.
    EXPECT_FALSE(array->IsMouseCloseToCoords(Vector3(20, 0, 0), 5, found));
    EXPECT_EQ(found, Vector3(0, 0, 0));
    array->DeleteQuad(Vector3(0, 0, 0));
    EXPECT_EQ(array->Size(), 1);
    EXPECT_EQ(array->m_QuadData.size(), 1u) << "its record goes too";
    array->m_DuplicatePositionsAllowed = true;
    array->AddQuad(Vector3(40, 0, 0), 0, Vector4());
    EXPECT_EQ(array->Size(), 2);
}

TEST_F(Modifiers, AScatterPlacesWholePositionsInItsAreaApartFromEachOther) {
    auto* scatter = Modifier<CScatter>();
    scatter->m_Amount = 200;
    scatter->m_Radius = 5;
    scatter->m_MinMaxScale = Vector2(0.5f, 1.5f);
    pegfall::testing::RunFixedSteps(w, 2);
    ASSERT_EQ(scatter->m_QuadData.size(), 200u);
    for (std::size_t i = 0; i < scatter->m_QuadData.size(); ++i) {
        const auto& q = scatter->m_QuadData[i];
        EXPECT_GE(q.m_Position.x, -256);
        EXPECT_LE(q.m_Position.x, 255);
        EXPECT_EQ(q.m_Position.x, std::trunc(q.m_Position.x));
        EXPECT_GE(q.m_Scale, 0.5f);
        EXPECT_LT(q.m_Scale, 1.5f);
        // The spacing comes from the scale of the quad placed earlier: one of scale 1.5 keeps
        // later quads 7.5 away, one of 0.5 only 2.5. Each quad is therefore checked against its
        // predecessors alone, and its own scale does not enter.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(Vector3::Distance(q.m_Position, scatter->m_QuadData[j].m_Position),
                      5 * scatter->m_QuadData[j].m_Scale);
    }
}

TEST_F(Modifiers, AScatterRefusesCandidatesTooCloseAndStopsWhereNoRoomIsLeft) {
    auto* scatter = Modifier<CScatter>();
    scatter->m_DefaultMaxRadius = 10;
    for (float x : {0.0f, 30.0f, 60.0f}) {
        CQuadModifiers::CQuadData q;
        q.m_Position = Vector3(x, 0, 0);
        scatter->m_QuadData.push_back(q);
    }
    // (5, 5) is about 7.07 from the record at 0, under the radius of 10, while (15, 0) is 15 from
    // both the record at 0 and the one at 30.
    EXPECT_FALSE(scatter->Accepts(5, 5));
    EXPECT_TRUE(scatter->Accepts(15, 0));

    auto* crowded = w.Create("Crowded")->AddComponent<CScatter>();
    crowded->m_SizeOfArea = Vector2(20, 20);
    crowded->m_Radius = 12;
    crowded->m_Amount = 10;
    // Ten quads 12 apart do not fit in 20 x 20, so Process has to end with fewer than m_Amount.
    // The first candidate has no neighbour to be too close to, hence at least one record.
    crowded->Process(sprite);
    EXPECT_GE(crowded->m_QuadData.size(), 1u);
    EXPECT_LE(crowded->m_QuadData.size(), 4u) << "1000 attempts, then what fits";
}

TEST_F(Modifiers, ASeededScatterRepeatsAndLeavesTheEngineGeneratorAsItWas) {
    auto* a = w.Create("A")->AddComponent<CScatter>();
    auto* b = w.Create("B")->AddComponent<CScatter>();
    a->m_Seed = b->m_Seed = 7;
    const RandomState before = Random::state();
    a->Process(sprite);
    EXPECT_EQ(Random::state(), before);
    b->Process(sprite);
    ASSERT_EQ(a->m_QuadData.size(), b->m_QuadData.size());
    for (std::size_t i = 0; i < a->m_QuadData.size(); ++i)
        EXPECT_EQ(a->m_QuadData[i].m_Position, b->m_QuadData[i].m_Position);
    a->m_FirstRunOnly = true;
    a->m_Seed = 8;
    a->Process(sprite);
    // The first record must have moved, so the second run under seed 8 rebuilds the records
    // instead of keeping them or adding behind them, even with m_FirstRunOnly set after the first
    // run.
    EXPECT_NE(a->m_QuadData[0].m_Position, b->m_QuadData[0].m_Position);
}

// --- the hot spot ---------------------------------------------------------------------------------------------------

TEST_F(Modifiers, HotSpotShapesHitWhereTheirAreasLie) {
    pixel.shell->m_LogSettings.m_LogTypes = static_cast<Logging::_LogType>((1 << 18) - 1);
    auto* spot = w.Create("Spot")->AddComponent<CHotSpot>();
    spot->transform().setPosition(Vector3(100, 100, 0));
    // The spot is at (100, 100). Its rectangle reaches right and down from there: y 60 hits, y 110
    // misses, and x 164, 64 to the right, is already outside. The circle points are about 28.3 and
    // 33 away, one inside and one outside.
    struct Case {
        enums::_Shape shape;
        Vector3 point;
        bool hit;
    };
    // The point (125, 120) would lie inside this square without the upward shift, so its miss
    // proves the shift is applied. The Graphic case misses because no graphic has been assigned.
    spot->m_PolyPoints = {Vector2(0, 0), Vector2(50, 0), Vector2(50, 50), Vector2(0, 50)};
    // The polygon lies at the position plus 28.63 up: x 100 to 150, y 128.63 to 178.63.
    const Case cases[] = {
        {enums::_Shape::Rect, Vector3(120, 60, 0), true},       {enums::_Shape::Rect, Vector3(120, 110, 0), false},
        {enums::_Shape::Rect, Vector3(164, 60, 0), false},      {enums::_Shape::Circle, Vector3(120, 120, 0), true},
        {enums::_Shape::Circle, Vector3(100, 133, 0), false},   {enums::_Shape::Polygon, Vector3(125, 150, 0), true},
        {enums::_Shape::Polygon, Vector3(125, 120, 0), false},  {enums::_Shape::Graphic, Vector3(0, 0, 0), false},
    };
    for (const Case& c : cases) {
        spot->m_Shape = c.shape;
        EXPECT_EQ(spot->Hits(c.point), c.hit) << static_cast<int>(c.shape) << " " << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(spot->m_TempPositions.size(), 8u);
    EXPECT_TRUE(w.log().Contains("[ HotSpot Clicked ]"));
}

TEST_F(Modifiers, AGraphicHotSpotHitsInsideTheGraphicsDrawnBoundsWhateverItsDepth) {
    sprite->transform().setPosition(Vector3(200, 300, -7));
    w.RunFrames(2); // the sprite builds its 10 x 10 mesh
    auto* spot = w.Create("Spot")->AddComponent<CHotSpot>();
    spot->m_Shape = enums::_Shape::Graphic;
    spot->m_Graphic = Ref<marlint::CBaseGraphic>(sprite);
    EXPECT_TRUE(spot->Hits(Vector3(203, 302, 0))) << "a touch lies on the screen's plane, not at the graphic's depth";
    // The 10 x 10 mesh around (200, 300) covers x 195 to 205 and y 295 to 305. This point fails on
    // x; the next fails on y although its depth matches the sprite's.
    EXPECT_FALSE(spot->Hits(Vector3(220, 300, 0)));
    EXPECT_FALSE(spot->Hits(Vector3(200, 280, -7)));
}

TEST_F(Modifiers, TwoTouchesWithinTheClickTimeRunTheHotSpotListOnce) {
    auto* notes = w.Create("Notes")->AddComponent<pegfall::testing::NoteTaker>();
    auto* spot = w.Create("Spot")->AddComponent<CHotSpot>();
    // Top-left corner at the screen's centre: the screen point (560, 940) lies inside.
    spot->m_OnClickMessages = {pegfall::testing::NoteCall(notes, "hit")};
    pixel.shell->m_ProcessGenericClicks.push_back(Ref<GameObject>(&spot->gameObject()));
    w.RunFrames(2);
    w.Tap(Vector2(560, 940));
    w.RunFrames(3);
    w.Tap(Vector2(560, 940));
    w.RunFrames(3);
    EXPECT_EQ(notes->Count("hit"), 1);
    // Longer than the click time, so the third tap counts as a new click. The same wait after the
    // switch-off below makes sure that the flag, not the click time, swallows the last tap.
    w.RunSeconds(0.2);
    w.Tap(Vector2(560, 940));
    w.RunFrames(3);
    EXPECT_EQ(notes->Count("hit"), 2);
    spot->Enabled("0");
    w.RunSeconds(0.2);
    w.Tap(Vector2(560, 940));
    w.RunFrames(3);
    EXPECT_EQ(notes->Count("hit"), 2);
}

// --- links ----------------------------------------------------------------------------------------------------------

TEST_F(Modifiers, TheLinkOpenerPrefersMailThenThisPlatformsStoresThenTheDefault) {
    auto* open = w.Create("Open")->AddComponent<COpenURL>();
    open->m_DefaultURL = "https://example.org/pegfall";
    open->OpenURL();
    open->m_UrlData = {{COpenURL::_StoreId::Apple, "https://apps.example/ios"},
                       {COpenURL::_StoreId::Google, "https://play.example/pegfall"}};
    // Apple's entry comes first in the list, yet Google's link is the one opened: the platform the
    // test runs as decides, not the order.
    open->OpenURL();
    open->SetStoreURL(COpenURL::_StoreId::Google, "https://play.example/new");
    open->SetStoreURL(COpenURL::_StoreId::Amazon, "https://nowhere");
    open->OpenURL(Ref<GameObject>());
    open->m_EmailData = {true, "help@example.org", "Hi there", "1+1"};
    open->OpenURL();
    open->m_EmailData.m_Enabled = false;
    open->m_URLEnabled = false;
    // With mail and links both off this call opens nothing, so five calls leave four entries in
    // the list compared below.
    open->OpenURL();
    EXPECT_EQ(OpenedURLs(), (std::vector<std::string>{"https://example.org/pegfall", "https://play.example/pegfall",
                                                      "https://play.example/new",
                                                      "mailto:help@example.org?subject=Hi%20there&body=1%2B1"}));
}
