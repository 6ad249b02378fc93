// The table kit: scoring through the current table, the first fixed step's item initialisation, the launch, the
// flipper keys, the spring's charge, restarting and leaving a table, showing the selected table, the pinball buttons,
// the table's game component and the pooled-effect checker.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/main_screen.h"
#include "game/flow/select_plinko_table.h"
#include "game/register.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/rng_values_updater.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/items/base_item.h"
#include "game/table/items/light.h"
#include "game/table/items/physics_items.h"
#include "game/table/kit_controls.h"
#include "game/table/pinball_kit.h"
#include "game/table/plinko.h"
#include "interaction/modifiers/fades.h"
#include "interaction/register.h"
#include "interaction/widgets/edit_box.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;
using FadeState = marlint::UI::Modifiers::CFadeGraphicsArray::_State;

namespace {

/// The names of the order items, in the order they were initialised.
platform::WorldStatic<std::vector<std::string>> s_Initialised;

/// A board item that notes when it is initialised.
class OrderItem : public CBaseItem {
public:
    void Log(const std::string&) override {}
    bool HasPointsVariable() override { return false; }
    // One list serves all order items, so it shows the order across different parents as well as
    // within one. It keeps growing for the length of a test, and a second round of initialisation
    // appends to the first.
    void Initialise() override { s_Initialised.get().push_back(name()); }
};

// The scene text names the item class by this string, so "Test.OrderItem" here and in Item must
// stay the same.
void RegisterAll(TypeRegistry& reg) {
    pegfall::testing::RegisterEverySubsystemAndRecorders(reg);
    reg.type<OrderItem>("Test.OrderItem").base<CBaseItem>();
}

// These helpers paste their arguments into the JSON without escaping, so a name must not contain
// quotes or backslashes.
std::string Label(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] })";
}
// The path starts at a root object, as in "Drawn/V0", and the component type must be the one that
// Label puts on the object.
std::string LabelRef(const std::string& path) {
    return R"({ "ref": ")" + path + R"(", "component": "marlint.UI.CBaseBitmapFont" })";
}
// Both curves span 0.2, rising from 0 to 1 to fade on and falling back to fade off. A test that
// needs a finished fade has to run the world for longer than that.
std::string Fader() {
    return R"({ "type": "marlint.UI.Modifiers.CFadeGraphicsArray", "fields": {
        "m_FadeOnAnim": { "keys": [[0, 0, 0, 0], [0.2, 1, 0, 0]] },
        "m_FadeOffAnim": { "keys": [[0, 1, 0, 0], [0.2, 0, 0, 0]] } } })";
}
// The extra text lands inside the children array, so it must be complete JSON objects separated by
// commas. L2 uses it to carry a nested item.
std::string Item(const std::string& name, const std::string& children = "") {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "Test.OrderItem" } ], "children": [ )" + children +
           " ] }";
}
// The type is the enumerator's name as text, and it decides which key raises the flipper. The
// component starts disabled.
std::string Flipper(const std::string& name, const std::string& type) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "CPhysicsFlipper", "enabled": false,
        "fields": { "m_Type": ")" +
           type + R"(" } } ] })";
}

/// One table (its game component with a start marker, a board of items and two flippers, a hole layout, a score
/// area and a last-dropped list), a ball manager, a light and its random-value entry, and the kit, inactive, whose
/// only table record is that table.
std::string KitScene(bool showDrawnList = true) {
    // Gravity is zero, so a ball's speed comes from the launch alone. Items sit in three places on
    // purpose: under the game component (G1, G2), on the board (L1, L2) and one level deeper
    // (Nested), with item-less children between them, so that the order and depth of the search
    // show. GameFlipper is a left flipper off the board. The kit is inactive so that tests can
    // change its fields before its enable handler runs.
    return R"({ "settings": { "gravity": [0, 0] }, "objects": [
      { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
      { "name": "Drawn", "components": [ )" +
           Fader() + R"(, { "type": "CLastDroppedUI", "fields": {
          "m_FadeComp": { "ref": "Drawn", "component": "marlint.UI.Modifiers.CFadeGraphicsArray" },
          "m_ValueLabels": [ )" +
           LabelRef("Drawn/V0") + "," + LabelRef("Drawn/V1") + R"( ] } } ],
        "children": [ )" +
           Label("V0") + "," + Label("V1") + R"( ] },
      { "name": "LightObject", "active": false, "components": [ { "type": "CLight" } ] },
      { "name": "Values", "components": [ { "type": "CRNGValuesUpdater", "enabled": false, "fields": {
          "m_ValueObjects": [ { "m_LightComp": { "ref": "LightObject", "component": "CLight" }, "m_Timer": 5 } ] } } ] },
      { "name": "Score", "components": [ { "type": "CScoreArea", "fields": {
          "m_IncrementScore": false,
          "m_ScoreValueLabels": [ )" +
           LabelRef("Score/S0") + R"( ],
          "m_BonusScoreValueLabel": )" +
           LabelRef("Score/Bonus") + R"(, "m_MultiplierLabel": )" + LabelRef("Score/Multiplier") +
           R"(, "m_BallCountLabel": )" + LabelRef("Score/Balls") + R"(,
          "m_InfiniteIcon": { "ref": "Score/Infinite" },
          "m_GameNameLabel": { "ref": "Score/Name", "component": "CTextScroll" },
          "m_LastDroppedUIComp": { "ref": "Drawn", "component": "CLastDroppedUI" } } } ],
        "children": [ )" +
           Label("S0") + "," + Label("Bonus") + "," + Label("Multiplier") + "," + Label("Balls") + R"(,
          { "name": "Infinite" },
          { "name": "Name", "components": [ { "type": "marlint.UI.CBaseBitmapFont" },
              { "type": "CTextScroll", "fields": { "m_BitmapFont": )" +
           LabelRef("Score/Name") + R"( } } ] } ] },
      { "name": "BallManager", "components": [ { "type": "CBallManager", "fields": {
          "m_BallsParent": { "ref": "BallsParent" } } } ] },
      { "name": "BallsParent" },
      { "name": "Pit", "components": [ { "type": "CBallPit" } ] },
      { "name": "Table", "children": [
        { "name": "Game", "components": [ )" +
           Fader() + R"(, { "type": "CPlinko", "fields": {
            "m_RNGValueUpdaterComp": { "ref": "Values", "component": "CRNGValuesUpdater" },
            "m_ColourLerpObject": { "ref": "Table/Game/Lerp" },
            "m_BallPits": [ { "ref": "Pit", "component": "CBallPit" } ] } } ],
          "children": [ { "name": "Lerp" }, { "name": "NoItem" },
            { "name": "Marker", "position": [0, 10, 0], "components": [ { "type": "CInitialStartPosition" } ] },
            )" +
           Item("G1") + "," + Item("G2") + "," + Flipper("GameFlipper", "Flipper_Left") + R"( ] },
        { "name": "Layout", "components": [ )" +
           Fader() + R"( ], "children": [ )" + Item("L1") + R"(, { "name": "Plain" }, )" + Item("L2", Item("Nested")) +
           "," + Flipper("LeftFlipper", "Flipper_Left") + "," + Flipper("RightFlipper", "Flipper_Right") + R"( ] },
        { "name": "Holes", "components": [ )" +
           Fader() + R"( ] } ] },
      { "name": "Kit", "active": false, "components": [ { "type": "CPinballKit", "fields": {
          "m_BallManagerComp": { "ref": "BallManager", "component": "CBallManager" },
          "m_LastDroppedBallUIComp": { "ref": "Drawn", "component": "CLastDroppedUI" },
          "m_LeftButtonValueLabel": )" +
           LabelRef("Kit/LeftKey") + R"(, "m_RightButtonValueLabel": )" + LabelRef("Kit/RightKey") + R"(,
          "m_GameDataUI": [ { "m_Object": { "ref": "Table" }, "m_TableLayout": { "ref": "Table/Layout" },
            "m_HoleLayout": { "ref": "Table/Holes" },
            "m_PlinkoComp": { "ref": "Table/Game", "component": "CPlinko" },
            "m_ScoreAreaComp": { "ref": "Score", "component": "CScoreArea" },
            "m_ShowDrawnListOnGameOverDialog": )" +
           (showDrawnList ? "true" : "false") + R"( } ] } } ],
        "children": [ )" +
           Label("LeftKey") + "," + Label("RightKey") + R"( ] } ] })";
}

class KitWorld : public ::testing::Test {
protected:
    // The shell is made first and the scene is loaded additively, so the objects already in the
    // world stay. Derived fixtures call this with a scene of their own instead of running the base
    // SetUp on top.
    void Load(const std::string& scene) {
        shell = pegfall::testing::MakeLoggingShell(w);
        w.LoadScene(scene, LoadSceneMode::Additive);
        kit = &Get<CPinballKit>("Kit");
        // Set by hand because the kit is still inactive and no selection has run. It is the same
        // shared record as in the list, not a copy, so a change made through either is seen by
        // both. The checked access throws if the scene gave no record.
        kit->m_CurrentTableUI = kit->m_GameDataUI.at(0);
    }
    void SetUp() override { Load(KitScene()); }

    /// Any object of that name, active or not.
    GameObject& Object(const std::string& name) { return pegfall::testing::ObjectNamed(w, name); }
    template <class T> T& Get(const std::string& name) { return pegfall::testing::ComponentNamed<T>(w, name); }
    /// Activates the kit, as the table selection does, and runs until its first fixed step has passed.
    void StartKit() {
        Object("Kit").SetActive(true);
        // A fixed step is 0.02 seconds, so 0.05 covers the first step with some margin.
        w.RunSeconds(0.05);
    }
    CBall& Ball(float multiplier) {
        GameObject* go = w.Create("Ball");
        // Stays inactive: scoring needs just the multiplier, and the ball's component is never
        // enabled.
        go->SetActive(false);
        CBall* ball = go->AddComponent<CBall>();
        ball->m_Multiplier = multiplier;
        return *ball;
    }
    /// A ball body under the balls parent at a world position.
    Rigidbody2D& BallBody(const Vector3& position, const std::string& name = "Body") {
        GameObject* go = w.Create(name);
        // Parented first and then placed in world space, so the position holds whatever the
        // parent's own transform is.
        go->transform().SetParent(&Object("BallsParent").transform());
        go->transform().setPosition(position);
        Rigidbody2D* body = go->AddComponent<Rigidbody2D>();
        body->setGravityScale(0);
        return *body;
    }
    FadeState FadeOf(const std::string& name) { return Get<marlint::UI::Modifiers::CFadeGraphicsArray>(name).m_State; }

    // The world owns all objects; the two pointers below are borrowed and last no longer than it
    // does.
    TestWorld w{RegisterAll};
    Game* shell = nullptr;
    CPinballKit* kit = nullptr;
};

/// A game manager with a help manager (one "scaleDialog" entry), a main screen with a clock label and a theme button,
/// and a table selection whose ball-count box holds `balls`.
std::string FlowObjects(const std::string& balls) {
    // Begins with a comma and ends by closing both the object array and the scene, so this text is
    // not JSON by itself. It fits only behind a scene whose closing brackets have been cut off.
    return R"(,
      { "name": "ScaleDialog", "active": false, "components": [ )" +
           Fader() + R"( ] },
      { "name": "Help", "components": [ { "type": "CHelpManager", "fields": { "m_Dialogs": [ { "m_Name": "scaleDialog",
          "m_FadeComp": { "ref": "ScaleDialog", "component": "marlint.UI.Modifiers.CFadeGraphicsArray" } } ] } } ] },
      { "name": "Main", "components": [ { "type": "CMain", "fields": {
          "m_GameTimeLabel": )" +
           LabelRef("Main/Clock") + R"(, "m_ThemeButtonObject": { "ref": "Main/Theme" } } } ],
        "children": [ )" +
           Label("Clock") + R"(, { "name": "Theme" } ] },
      { "name": "BallsBox", "components": [ { "type": "marlint.UI.Widgets.CEditBox", "fields": {
          "m_TextSettings": { "m_Text": ")" +
           balls + R"(" } } } ] },
      { "name": "Selection", "components": [ { "type": "CSelectPlinkoTable", "fields": {
          "m_HowManyBallsEditBox": { "ref": "BallsBox", "component": "marlint.UI.Widgets.CEditBox" } } } ] },
      { "name": "Manager", "components": [ { "type": "CGameManager", "fields": {
          "m_HelpManagerComp": { "ref": "Help", "component": "CHelpManager" },
          "m_MainComp": { "ref": "Main", "component": "CMain" },
          "m_PlinkoSelectionComp": { "ref": "Selection", "component": "CSelectPlinkoTable" } } } ] } ] })";
}

/// The kit scene with the game-flow objects added.
std::string KitSceneWithFlow(const std::string& balls, bool showDrawnList = true) {
    std::string scene = KitScene(showDrawnList);
    // The last "] }" closes the object array and the scene; the flow objects bring their own. The
    // search depends on that exact spacing at the end of KitScene, and without a match erase would
    // throw.
    scene.erase(scene.rfind("] }"));
    return scene + FlowObjects(balls);
}

class KitWithFlow : public KitWorld {
protected:
    void SetUp() override {
        // The ball-count box holds 7, which is the number that later tests expect as the score
        // area's initial ball count.
        Load(KitSceneWithFlow("7"));
        w.RunFrames(1); // the game manager registers in its start handler
    }
};

} // namespace

// --- scoring -----------------------------------------------------------------------------------------------------

TEST_F(KitWorld, AddToScoreAppliesTheWholePartOfTheBallMultiplier) {
    CScoreArea& area = Get<CScoreArea>("Score");
    CLight& light = Get<CLight>("LightObject");
    CRNGValuesUpdater::CValueObject& entry = Get<CRNGValuesUpdater>("Values").m_ValueObjects.at(0);
    struct Case {
        int score;
        float multiplier; // 0: no ball
        bool withLight;
        int gain;
        bool reRolled;
    };
    // A multiplier of 2.7 counts as 2, so 10 becomes 20. One of 0.5 has a whole part of 0 but
    // still gains 10, so the factor never drops below 1. The re-roll needs a light, a ball and a
    // score above zero together: the last three rows each lack one of these and change nothing.
    const Case cases[] = {
        {10, 1.0f, false, 10, false}, {10, 1.5f, false, 10, false}, {10, 1.9f, false, 10, false},
        {10, 2.0f, false, 20, false}, {10, 2.7f, false, 20, false}, {10, 2.9f, false, 20, false},
        {10, 3.0f, true, 30, true},   {10, 0.5f, true, 10, true},   {7, 1.0f, true, 7, true},
        {0, 2.0f, true, 0, false},    {-5, 2.0f, true, 0, false}, // nothing at all, not even the re-roll
        {10, 0.0f, true, 0, false},                               // no ball: nothing scores, no re-roll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score) + " multiplier " + std::to_string(c.multiplier));
        // The score and the timer are both put back for each case, so a gain or a re-roll from the
        // row before cannot carry over.
        area.m_GameScore = 100;
        entry.m_Timer = 5;
        CBall* ball = c.multiplier > 0 ? &Ball(c.multiplier) : nullptr;
        kit->AddToScore(c.score, c.withLight ? &light : nullptr, ball, false);
        EXPECT_EQ(area.m_GameScore, 100 + c.gain);
        // A re-roll shows as the timer of the light's entry cut from 5 to 0.001, which leaves it
        // about to run out. The entry is found by its light, so rows without one keep the 5.
        EXPECT_FLOAT_EQ(entry.m_Timer, c.reRolled ? 0.001f : 5.0f);
    }
    // Every call above passed false for the list flag, so even the scoring rows leave the drawn
    // list empty.
    EXPECT_TRUE(Get<CLastDroppedUI>("Drawn").m_Scores.empty());
}

TEST_F(KitWorld, AddToScoreHandsTheListFlagToTheScoreArea) {
    // The multiplier 2.5 counts as 2, and the list receives the multiplied 20, not the base 10.
    // The next call adds 4 to the score but passes false, so the list keeps its single entry while
    // the score reaches 24.
    kit->AddToScore(10, nullptr, &Ball(2.5f), true);
    kit->AddToScore(4, nullptr, &Ball(1), false);
    EXPECT_EQ(Get<CLastDroppedUI>("Drawn").m_Scores, std::vector<int>{20});
    EXPECT_EQ(Get<CScoreArea>("Score").m_GameScore, 24);

    // A table without a random-value updater still scores a light.
    Get<CPlinko>("Game").m_RNGValueUpdaterComp = nullptr;
    // Without the updater there is no entry to re-roll, but the points still count: 24 + 5 = 29.
    kit->AddToScore(5, &Get<CLight>("LightObject"), &Ball(1), false);
    EXPECT_EQ(Get<CScoreArea>("Score").m_GameScore, 29);
}

// --- the first fixed step -----------------------------------------------------------------------------------------

TEST_F(KitWorld, TheFirstFixedStepInitialisesTheGameComponentsItemsThenTheBoards) {
    StartKit();
    // The flag tells that the one-time set-up has run.
    EXPECT_TRUE(kit->m_Initiailised);
    // Direct children only, in child order: the game component's, then the board's; grandchildren are not reached.
    EXPECT_EQ(s_Initialised.get(), (std::vector<std::string>{"G1", "G2", "L1", "L2"}));
    std::vector<std::string> items;
    for (const Ref<CBaseItem>& item : kit->m_Items)
        items.push_back(item->name());
    // The kit keeps only the board's items. G1 and G2 were initialised but are not held, and
    // "Plain" is passed over because it has no item. The flippers are held too, though they never
    // appear in the list of names, which only order items write to.
    EXPECT_EQ(items, (std::vector<std::string>{"L1", "L2", "LeftFlipper", "RightFlipper"}));
    EXPECT_EQ(Get<CBaseBitmapFont>("LeftKey").m_Settings.m_UnmodifiedText, "Comma");
    EXPECT_EQ(Get<CBaseBitmapFont>("RightKey").m_Settings.m_UnmodifiedText, "Period");

    // Once per enable.
    w.RunSeconds(0.1);
    // The world ran several more steps, yet the count is still the four items of the first one.
    EXPECT_EQ(s_Initialised.get().size(), 4u);
    Object("Kit").SetActive(false);
    StartKit();
    // Enabling the kit again repeats the set-up for the same four items, and the list was not
    // cleared: 4 + 4 = 8.
    EXPECT_EQ(s_Initialised.get().size(), 8u);
}

class KitHidingTheDrawnList : public KitWorld {
protected:
    // Loads the variant whose record has the drawn-list flag off, in place of the standard scene.
    void SetUp() override { Load(KitScene(false)); }
};

TEST_F(KitHidingTheDrawnList, ATableThatHidesTheDrawnListNeverShowsItEvenAfterARestart) {
    StartKit();
    EXPECT_FALSE(Object("Drawn").activeSelf());
    kit->ResetAndRestart();
    EXPECT_FALSE(Object("Drawn").activeSelf());
    Object("Drawn").SetActive(true); // as the score area's enable handler does
    // Hiding is not a one-time act of the start: something else showed the list just now, and the
    // following fixed steps must hide it again.
    w.RunSeconds(0.05);
    EXPECT_FALSE(Object("Drawn").activeSelf());
}

TEST_F(KitWithFlow, TheFirstFixedStepAsksTheMainScreenForTheThemeButton) {
    for (bool allowed : {true, false}) {
        kit->m_CurrentTableUI->m_CanChangeTheme = allowed;
        // Starts opposite to the expected state, so the check passes only if the first step really
        // sets the button. The kit is switched off next because that step's work is done once per
        // enable.
        Object("Theme").SetActive(!allowed);
        Object("Kit").SetActive(false);
        StartKit();
        EXPECT_EQ(Object("Theme").activeSelf(), allowed);
    }
}

// --- the launch ---------------------------------------------------------------------------------------------------

TEST_F(KitWorld, ShootBallPushesTheBallsWithin40UnitsOfTheStartMarker) {
    // The marker is at (0, 10, 0); distances are three-dimensional and 40 is included.
    Rigidbody2D& atMarker = BallBody({0, 10, 0}, "AtMarker");
    // The offset from the marker is (24, 32), and 24 * 24 + 32 * 32 = 1600, exactly 40 squared.
    // The next body is 0.01 higher, about 40.008 away, and falls outside.
    Rigidbody2D& exactly40 = BallBody({24, 42, 0}, "Exactly40");
    Rigidbody2D& beyond = BallBody({24, 42.01f, 0}, "Beyond");
    // Level with the marker in x and y but 41 away in depth, so a flat distance would wrongly
    // launch it.
    Rigidbody2D& deep = BallBody({0, 10, 41}, "Deep");
    // A child without a rigid body: the launch has to pass over it rather than expect a body on
    // every child.
    GameObject& noBody = *w.Create("NoBody");
    noBody.transform().SetParent(&Object("BallsParent").transform());
    w.RunFrames(2);

    // A pull this small launches nothing, although the ball lies right at the marker.
    kit->ShootBall(0.1f);
    w.RunSeconds(0.02);
    EXPECT_EQ(atMarker.velocity().y, 0);

    kit->ShootBall(4);
    w.RunSeconds(0.02);
    // One step of a force of 4 * 25 on a body of mass 1: 100 * 0.02 = 2 units per second.
    EXPECT_NEAR(atMarker.velocity().y, 2, 1e-4);
    EXPECT_NEAR(exactly40.velocity().y, 2, 1e-4);
    EXPECT_EQ(atMarker.velocity().x, 0);
    EXPECT_EQ(beyond.velocity().y, 0);
    EXPECT_EQ(deep.velocity().y, 0);

    // Without a start marker nothing happens.
    platform::Object::DestroyImmediate(&Object("Marker"));
    kit->ShootBall(4);
    w.RunSeconds(0.02);
    // Still 2: a second push of the same strength would have made it 4.
    EXPECT_NEAR(atMarker.velocity().y, 2, 1e-4);
}

// --- keys and the spring ------------------------------------------------------------------------------------------

TEST_F(KitWorld, FlipperKeysRaiseTheFlippersOfTheirSideOnTheBoard) {
    StartKit();
    using S = CPhysicsFlipper::_State;
    auto state = [&](const char* name) { return Get<CPhysicsFlipper>(name).m_State; };
    w.PressKey(KeyCode::Comma);
    w.RunFrames(1);
    // The left key must raise the left flipper alone, so the other two are checked in the same
    // frame.
    EXPECT_EQ(state("LeftFlipper"), S::Pressing);
    EXPECT_EQ(state("RightFlipper"), S::Idle);
    EXPECT_EQ(state("GameFlipper"), S::Idle) << "only items of the board are the kit's";
    // Comma is still held, so the two sides also have to work at the same time.
    w.PressKey(KeyCode::Period);
    w.RunFrames(1);
    EXPECT_EQ(state("RightFlipper"), S::Pressing);

    // Another key held raises nothing.
    w.ReleaseKey(KeyCode::Comma);
    w.ReleaseKey(KeyCode::Period);
    // Put back by hand, so that a state left over from the keys above cannot be taken for an
    // effect of the next one.
    Get<CPhysicsFlipper>("LeftFlipper").m_State = S::Idle;
    Get<CPhysicsFlipper>("RightFlipper").m_State = S::Idle;
    w.PressKey(KeyCode::A);
    w.RunFrames(2);
    EXPECT_EQ(state("LeftFlipper"), S::Idle);
    EXPECT_EQ(state("RightFlipper"), S::Idle);
}

class SpringWorld : public KitWorld {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates the world's scene and the kit that the
        // spring is linked to.
        KitWorld::SetUp();
        GameObject* arrowObject = w.Create("Arrow");
        arrow = arrowObject->AddComponent<marlint::UI::CSprite>();
        arrowObject->SetActive(false);
        GameObject* go = w.Create("Spring");
        // Kept inactive until its images, arrow and release list are set; StartKit enables it
        // later through the kit, so the link to the kit must also be made before that call.
        go->SetActive(false);
        spring = go->AddComponent<CPowerButton>();
        spring->m_ArrowLozenge = arrow;
        // One image per charge band, indexed by the band's offset from 0 to 5.
        spring->m_ResourceFiles = {"img0", "img1", "img2", "img3", "img4", "img5"};
        // On release the spring calls Note on the note taker with "released", so the number of
        // notes is the number of times the list ran.
        ComponentMessenger::MessageData note;
        note.m_Script = Ref<Component>(&Get<NoteTaker>("Notes"));
        note.SetMethods({"Note"});
        note.m_Arguments = "released";
        spring->m_OnReleaseMessages.push_back(note);
        kit->m_SpringPowerButton = spring;
        StartKit(); // activates the spring's object
        w.PressKey(KeyCode::Space);
        // Space is down and one frame has passed, so each test of this fixture begins with the
        // charge already under way.
        w.RunFrames(1);
    }
    /// The images the arrow shows over `steps` fixed steps, each new one noted once.
    std::vector<std::string> ImagesOver(int steps) {
        // Begins with the image shown before the first step. Comparing with the last entry alone
        // drops repeats but would still record an image that comes back later.
        std::vector<std::string> shown{arrow->m_Misc.m_Filename};
        for (int i = 0; i < steps; ++i) {
            w.RunSeconds(0.02);
            if (arrow->m_Misc.m_Filename != shown.back()) shown.push_back(arrow->m_Misc.m_Filename);
        }
        return shown;
    }

    marlint::UI::CSprite* arrow = nullptr;
    CPowerButton* spring = nullptr;
};

TEST_F(SpringWorld, HoldingTheSpringKeyChargesThroughTheBandsAndStaysAt100) {
    ASSERT_TRUE(spring->m_IsPressing);
    spring->m_PressTimerSpeed = 400; // 8 charge units per step
    // At 8 per step the charge is full after about 13 of the 20 steps, so the rest show that it
    // stops at 100. No band is narrower than one step at this speed, so each image gets its turn.
    EXPECT_EQ(ImagesOver(20), (std::vector<std::string>{"img0", "img1", "img2", "img3", "img4", "img5"}));
    EXPECT_FLOAT_EQ(spring->m_InternalTimer, 100);
    EXPECT_EQ(spring->m_OffsetId, 5);

    // Pressing again while charging starts nothing over.
    spring->StartPressing();
    EXPECT_FLOAT_EQ(spring->m_InternalTimer, 100);
}

TEST_F(SpringWorld, ABandSkippedWithinOneStepHoldsTheImageBack) {
    spring->m_PressTimerSpeed = 1500; // 30 per step: 30 (band 1), 60 (band 3), 90 (band 5)
    // The image moves on only to the band next to the one shown. After img1 the charge jumps to
    // band 3 and then to band 5, neither of which follows band 1, so the arrow stays there
    // although the charge itself goes on.
    EXPECT_EQ(ImagesOver(5), (std::vector<std::string>{"img0", "img1"}));
    EXPECT_EQ(spring->m_OffsetId, 1);
}

TEST_F(SpringWorld, TheChargeReaches100After100SecondsAtSpeed1) {
    // At speed 1 the charge grows by 0.02 per step, so the tolerance of 0.05 allows for two steps
    // or so of difference. The two seconds after it would pass 100, and the cap holds it there.
    w.RunSeconds(99);
    EXPECT_NEAR(spring->m_InternalTimer, 99, 0.05);
    w.RunSeconds(2);
    EXPECT_FLOAT_EQ(spring->m_InternalTimer, 100);
}

TEST_F(SpringWorld, ReleasingEveryKeyLaunchesWithTheChargeAndRunsTheReleaseListOnce) {
    Rigidbody2D& ball = BallBody({0, 10, 0});
    // 2000 * 0.02 = 40 per step: 40, 80, then 120, which is cut to 100. The 0.1 seconds below give
    // it five steps.
    spring->m_PressTimerSpeed = 2000; // full after three steps
    w.RunSeconds(0.1);
    // A hard stop, because the launch speed expected further down is worked out from a full
    // charge.
    ASSERT_FLOAT_EQ(spring->m_InternalTimer, 100);

    w.ReleaseKey(KeyCode::Space);
    // One frame is enough for the release: the charge, the offset and the image are all back at
    // their start values before a physics step has moved the ball.
    w.RunFrames(1);
    EXPECT_FALSE(spring->m_IsPressing);
    EXPECT_EQ(spring->m_InternalTimer, 0);
    EXPECT_EQ(spring->m_OffsetId, 0);
    EXPECT_EQ(arrow->m_Misc.m_Filename, "img0");
    NoteTaker& notes = Get<NoteTaker>("Notes");
    EXPECT_EQ(notes.m_Notes, std::vector<std::string>{"released"});
    w.RunSeconds(0.02);
    // A force of 100 * 25 for one step: 2500 * 0.02 = 50 units per second.
    EXPECT_NEAR(ball.velocity().y, 50, 1e-3);

    // The frames at rest after the release run nothing more; the next charge releases once again.
    w.RunFrames(3);
    EXPECT_EQ(notes.m_Notes, std::vector<std::string>{"released"});
    EXPECT_NEAR(ball.velocity().y, 50, 1e-3);
    w.PressKey(KeyCode::Space);
    w.RunFrames(2);
    w.ReleaseKey(KeyCode::Space);
    w.RunFrames(3);
    // Notes accumulate, so the second entry belongs to the second press. A release list run on
    // every idle frame would have left more.
    EXPECT_EQ(notes.m_Notes, (std::vector<std::string>{"released", "released"}));
}

TEST_F(SpringWorld, AShortImageListLeavesTheArrowButTheChargeAndReleaseGoOn) {
    spring->m_ResourceFiles = {"only0"};
    spring->m_PressTimerSpeed = 1000; // 20 per step: every band in turn
    // Ten steps of 20 charge units fill the spring halfway through and leave it full for the rest.
    w.RunSeconds(0.2);
    EXPECT_FLOAT_EQ(spring->m_InternalTimer, 100);
    EXPECT_EQ(spring->m_OffsetId, 5);
    // The list has no entry for offsets 1 to 5, so the arrow keeps the image it had before the
    // list was replaced, while the offset still climbs to 5.
    EXPECT_EQ(arrow->m_Misc.m_Filename, "img0");
    w.ReleaseKey(KeyCode::Space);
    w.RunFrames(1);
    // Release returns to offset 0, the one entry the short list does have, so now the arrow
    // changes.
    EXPECT_EQ(arrow->m_Misc.m_Filename, "only0");
    EXPECT_EQ(Get<NoteTaker>("Notes").m_Notes, std::vector<std::string>{"released"});
}

// --- restarting and leaving a table -------------------------------------------------------------------------------

TEST_F(KitWithFlow, ResetAndRestartStartsTheSameTableOver) {
    StartKit();
    CBallManager& manager = Get<CBallManager>("BallManager");
    Rigidbody2D& body = BallBody({1, 2, 0}, "Dropped");
    CBall* ball = body.gameObject().AddComponent<CBall>();
    body.setVelocity({3, 4});
    // Listed with the manager as well as placed under the balls parent, so the ball counts as one
    // in play.
    manager.m_Balls.emplace_back(&body);
    // From here on each counter, label and flag gets a value it would not have at the start of a
    // table, so each check below proves that the restart itself reset it.
    manager.m_DroppedCounter = 5;
    Get<CBallPit>("Pit").m_RemovedBallCounter = 3;
    Get<CLastDroppedUI>("Drawn").m_Scores = {4, 9};
    Get<CBaseBitmapFont>("Clock").SetText("1h 02m 03s", false);
    kit->m_IsGameOver = true;

    kit->ResetAndRestart();

    // The restart takes a ball in play off the table by marking it as in the pit and stopping it.
    EXPECT_TRUE(ball->m_IsWithinBallPit);
    EXPECT_EQ(body.velocity().y, 0);
    EXPECT_EQ(manager.m_DroppedCounter, 0);
    EXPECT_EQ(Get<CBaseBitmapFont>("Clock").m_Settings.m_UnmodifiedText, "00h 00m 00s");
    EXPECT_EQ(Get<CBallPit>("Pit").m_RemovedBallCounter, 0);
    EXPECT_FALSE(kit->m_IsGameOver);
    // Read from the selection's ball-count box, which holds "7" in this fixture.
    EXPECT_EQ(Get<CScoreArea>("Score").m_InitialBalls, 7);
    EXPECT_TRUE(Get<CLastDroppedUI>("Drawn").m_Scores.empty());
    EXPECT_TRUE(Object("Drawn").activeSelf());
}

TEST_F(KitWorld, LeavingATableFadesItOffRemovesTheBallsAndRefusesDrops) {
    StartKit();
    w.RunSeconds(0.5); // the faders have faded in
    Rigidbody2D& body = BallBody({0, 0, 0});
    CBall* ball = body.gameObject().AddComponent<CBall>();
    Get<CBallManager>("BallManager").m_Balls.emplace_back(&body);

    kit->FadeOff();

    // The table's three faders and the drawn list start to fade in the same call. Only the state
    // is checked, so no time has to pass.
    for (const char* faded : {"Game", "Layout", "Holes", "Drawn"})
        EXPECT_EQ(FadeOf(faded), FadeState::FadeOff) << faded;
    // This object has no fader and is switched off at once.
    EXPECT_FALSE(Object("Lerp").activeSelf());
    EXPECT_TRUE(ball->m_IsWithinBallPit);
    // The game-over flag is what refuses further drops, so leaving a table sets it too.
    EXPECT_TRUE(kit->m_IsGameOver);
    EXPECT_TRUE(kit->m_CurrentTableUI) << "the record stays current";

    // Enabling the kit again lets drops in.
    Object("Kit").SetActive(false);
    Object("Kit").SetActive(true);
    // Checked straight after enabling, before any step has run, so the enable handler itself must
    // clear the flag.
    EXPECT_FALSE(kit->m_IsGameOver);
}

// --- showing the selected table -------------------------------------------------------------------------------------

TEST_F(KitWorld, WithoutAGameManagerTheKitsOwnTypePicksTheTable) {
    using GT = CPinballKit::_GameType;
    auto record = [&](GT type, const std::string& root) {
        // A copy of the loaded record, so the layouts, the game component and the score area are
        // shared by all three. Only the type and the root object differ, and those are what this
        // test looks at.
        auto r = std::make_shared<CPinballKit::CGameDataUI>(*kit->m_GameDataUI.at(0));
        r->m_GameType = type;
        r->m_Object = w.Create(root);
        return r;
    };
    // Two records share the Pachinko type on purpose: the first match, index 1, must win, and "C"
    // must stay hidden although its type fits.
    kit->m_GameDataUI = {record(GT::Plinko, "A"), record(GT::Pachinko, "B"), record(GT::Pachinko, "C")};
    kit->m_GameType = GT::Pachinko;
    kit->FadeTabelItemsIn();
    EXPECT_EQ(kit->m_CurrentTableUI, kit->m_GameDataUI[1]);
    EXPECT_FALSE(Object("A").activeSelf());
    EXPECT_TRUE(Object("B").activeSelf());
    EXPECT_FALSE(Object("C").activeSelf());

    EXPECT_EQ(kit->GetTableData(GT::PlinkoPlus), nullptr);
    // No record has this type. The current table must then be cleared and the one shown before
    // hidden, rather than left on screen.
    kit->m_GameType = GT::Pinball;
    kit->FadeTabelItemsIn();
    EXPECT_EQ(kit->m_CurrentTableUI, nullptr);
    EXPECT_FALSE(Object("B").activeSelf());
}

TEST_F(KitWithFlow, WithAGameManagerTheSelectionsChoicePicksTheTable) {
    StartKit();
    // Copied with its type unchanged, so both records match by type and only the clicked index can
    // tell them apart.
    auto second = std::make_shared<CPinballKit::CGameDataUI>(*kit->m_GameDataUI.at(0));
    second->m_Object = w.Create("Second");
    kit->m_GameDataUI.push_back(second);
    CSelectPlinkoTable& selection = Get<CSelectPlinkoTable>("Selection");
    // Zeroed after the kit has started, so the 7 below must have been read from the box by the
    // call under test.
    Get<CScoreArea>("Score").m_InitialBalls = 0;

    selection.m_PlinkoTableClickedId = 1;
    kit->FadeTabelItemsIn();
    EXPECT_EQ(kit->m_CurrentTableUI, second);
    EXPECT_TRUE(Object("Second").activeSelf());
    EXPECT_FALSE(Object("Table").activeSelf());
    EXPECT_EQ(Get<CScoreArea>("Score").m_InitialBalls, 7);

    // No table chosen, or an index past the records: no table, no fault.
    for (int id : {-1, 2}) {
        selection.m_PlinkoTableClickedId = id;
        EXPECT_EQ(selection.GetSelectedPlinkoTable(), nullptr);
        kit->FadeTabelItemsIn();
        EXPECT_EQ(kit->m_CurrentTableUI, nullptr);
    }
}

// --- the pinball buttons ------------------------------------------------------------------------------------------

TEST_F(KitWorld, FlipperButtonsComeInWhileTheSpringIsShownAndGoBack) {
    auto button = [&](const std::string& name) {
        GameObject* go = w.Create(name);
        CFlipperButton* b = go->AddComponent<CFlipperButton>();
        // The animation object starts hidden, so seeing it active means the button has come in.
        b->m_AnimOnObject = w.Create(name + "Anim");
        b->m_AnimOnObject->SetActive(false);
        return b;
    };
    kit->m_LeftButton = button("Left");
    kit->m_RightButton = button("Right");
    kit->m_FlipperButtonOverlays = w.Create("FlipperOverlays");
    // Created active, and whether the spring is shown is what both calls test before they do
    // anything.
    kit->m_SpringPowerButton = w.Create("Spring")->AddComponent<CPowerButton>();
    kit->m_SpringPowerButtonOverlay = w.Create("SpringOverlay");
    CScoreArea& area = Get<CScoreArea>("Score");
    area.m_CurrentBallCount = 3;

    kit->HideFlipperButtons(); // the spring is shown: nothing
    EXPECT_TRUE(Object("FlipperOverlays").activeSelf());
    kit->ShowFlipperButtons();
    EXPECT_TRUE(Object("LeftAnim").activeSelf());
    EXPECT_TRUE(Object("RightAnim").activeSelf());
    EXPECT_FALSE(Object("Spring").activeSelf());
    EXPECT_FALSE(Object("SpringOverlay").activeSelf());
    EXPECT_TRUE(Object("FlipperOverlays").activeSelf());
    // Bringing in the flippers takes one ball off the count, 3 to 2. The repeated call below must
    // not take another.
    EXPECT_EQ(area.m_CurrentBallCount, 2);
    kit->ShowFlipperButtons(); // the spring is hidden now: nothing
    EXPECT_EQ(area.m_CurrentBallCount, 2);

    // Now the spring is hidden, so the same call that did nothing at first swaps the controls
    // back.
    kit->HideFlipperButtons();
    EXPECT_FALSE(Object("FlipperOverlays").activeSelf());
    EXPECT_TRUE(Object("Spring").activeSelf());
    EXPECT_TRUE(Object("SpringOverlay").activeSelf());
}

TEST_F(KitWorld, APlinkoTableWithoutPinballButtonsResetsThemWithoutFault) {
    // A ball pit sends every caught ball back to the chute this way, on every table.
    EXPECT_NO_THROW(kit->ResetFlipperButtons());
    EXPECT_NO_THROW(kit->HideFlipperButtons());
    EXPECT_NO_THROW(kit->ShowFlipperButtons());
}

// --- the table's game component ---------------------------------------------------------------------------------

TEST_F(KitWithFlow, EnablingATableRegistersItsGameAndOpensTheScaleDialog) {
    StartKit();
    // The table was already active when the scene loaded. Switching it off and on runs its enable
    // handler again, now with the game manager registered and the kit started.
    Object("Table").SetActive(false);
    Object("Table").SetActive(true);
    EXPECT_EQ(kit->m_BaseGameComp.get(), &Get<CPlinko>("Game"));
    CHelpManager& help = Get<CHelpManager>("Help");
    // The name must match the entry in the help manager's dialog list exactly.
    EXPECT_TRUE(help.IsDialogOpen("scaleDialog"));
    EXPECT_TRUE(Object("ScaleDialog").activeSelf());
}

TEST_F(KitWithFlow, CountingACaughtBallReachesEveryPit) {
    CPlinko& game = Get<CPlinko>("Game");
    // The kit is never started here: the game component reaches its pits through its own list. Two
    // calls give a count of 2, so each call counts one ball.
    game.DeductFromBallCounter();
    game.DeductFromBallCounter();
    EXPECT_EQ(Get<CBallPit>("Pit").m_RemovedBallCounter, 2);
    game.ResetBallPits();
    EXPECT_EQ(Get<CBallPit>("Pit").m_RemovedBallCounter, 0);
}

TEST_F(KitWorld, AnOverlayTextureThatIsMissingIsLogged) {
    CPlinko& game = Get<CPlinko>("Game");
    game.m_TableOverlay = w.Create("Overlay")->AddComponent<marlint::UI::CSprite>();
    game.SetTableOverlay("USA"); // no such texture in the resources
    EXPECT_FALSE(game.m_TableOverlay->m_Misc.m_Texture);
    EXPECT_TRUE(w.log().Contains("[ Texture = NULL ]"));
    // Any other text leaves the slot as it is.
    w.log().captured.clear();
    game.SetTableOverlay("none");
    // The slot is still empty after the failed load, so leaving it alone logs the same line again.
    EXPECT_TRUE(w.log().Contains("[ Texture = NULL ]"));
}

// --- the pooled-effect checker -------------------------------------------------------------------------------------

TEST_F(KitWorld, ThePoolItemCheckerHidesItsObjectOnceEveryPartIsHidden) {
    GameObject* container = w.Create("Container");
    container->SetActive(false);
    auto* checker = container->AddComponent<CPoolItemChecker>();
    GameObject* a = w.Create("PartA");
    GameObject* b = w.Create("PartB");
    // Hidden before the container is enabled, to show that enabling it makes the parts visible
    // again.
    a->SetActive(false);
    checker->m_Objects = {a, b};
    container->SetActive(true);
    // The count is taken when the container is enabled, which is why the list had to be filled
    // while it was inactive.
    EXPECT_EQ(checker->m_ObjectCount, 2);
    EXPECT_TRUE(a->activeSelf());

    a->SetActive(false);
    w.RunSeconds(0.05);
    // Part B is still shown, and a single visible part is enough to keep the container active.
    EXPECT_TRUE(container->activeSelf());
    b->SetActive(false);
    // A list shortened after the count was taken is read only as far as it goes.
    checker->m_Objects.pop_back();
    // The count is still 2 but the list now holds just part A, which is hidden, so the checker
    // finds nothing visible and switches its own object off.
    w.RunSeconds(0.05);
    EXPECT_TRUE(checker->m_AllHidden);
    EXPECT_FALSE(container->activeSelf());
}
