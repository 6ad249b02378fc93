// Balls and dropping: tap drops against the chosen ball count, where balls start, their removal on the manager's
// next fixed step, the pit's catch and count with the all-balls-dropped dialog, the automatic dropper's interval and
// pauses, the drop-area registration, the camera tracker of pinball tables and a ball's multiplier images and fade-in.

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/register.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/select_plinko_table.h"
#include "game/register.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/auto_drop.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/balls/camera_ball_tracker.h"
#include "game/table/pinball_kit.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "interaction/register.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/audio/audio_library.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::Audio::CAudioLibrary;
using marlint::UI::CSprite;
using marlint::UI::Modifiers::CFadeGraphicsArray;
using marlint::UI::Modifiers::CGenericClickList;
using marlint::UI::Widgets::CEditBox;
using marlint::UI::Widgets::CSlider;
using marlint::UI::Widgets::CToggle;
using ostrik::CAtlasManager;
using pegfall::testing::Call;
using pegfall::testing::CallCounter;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using platform::testing::TestWorld;

namespace {

/// The ball template the game ships (data/templates/Ball.json): an active template whose root carries the body, the
/// collider, the trail and the ball component, with the ball image on a child.
std::string ShippedBallTemplate() {
    // PEGFALL_DATA_DIR is a string macro, wrapped in std::string so that the path can be joined
    // with +. Reading the shipped file means that a change to its body, trail or colours shows up
    // in these tests.
    std::ifstream in(std::string(PEGFALL_DATA_DIR) + "/templates/Ball.json");
    // Throws because gtest's ASSERT macros need a function that returns void. Without this check
    // an unreadable file would give an empty template and confusing failures later on.
    if (!in) throw std::runtime_error("the shipped ball template cannot be read");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

/// One atlas image line.
std::string Image(int id, const std::string& file) {
    // Only the id and the file name vary. Every image is an untrimmed 100 x 100 on sheet 0, and
    // the tap area and the table area count on that size for their world bounds.
    return R"(<Image id=")" + std::to_string(id) + R"(" size="100,100" trimsize="100,100" trim="0,0,0,0" )" +
           R"(rotated="0" position="0,0" file=")" + file + R"(" sheet="0" area="1" uv="0,0,1,1"/>)";
}

/// A table with everything a drop reaches: the shell and its touch slots, the atlas, the audio library, the game
/// manager with its help manager and three dialogs, the table kit with one table (its drop position at y 5 and its
/// score area), the table selection with its option widgets, and the ball manager with the ball template.
class BallTable : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last: the table record below holds references into this
    // world and must go before it.
    TestWorld w{RegisterEverySubsystemAndRecorders};
    Game* shell = nullptr;
    CGame_Controller* controller = nullptr;
    CAudioLibrary* audio = nullptr;
    CGameManager* manager = nullptr;
    CHelpManager* help = nullptr;
    CPinballKit* kit = nullptr;
    // The same record that the kit holds as its current table, so a test that changes it here
    // changes what the next drop reads.
    std::shared_ptr<CPinballKit::CGameDataUI> table;
    CScoreArea* scoreArea = nullptr;
    CSelectPlinkoTable* selection = nullptr;
    CEditBox* ballCount = nullptr;
    CSlider* dropRate = nullptr;
    CToggle* autoDrop = nullptr;
    CBallManager* balls = nullptr;
    GameObject* ballsParent = nullptr;
    GameObject* dropPoint = nullptr;
    // Counts how often ballsDroppedDialog opens. The tests use it to tell "opened once" from
    // "opened again", which an open/closed check alone would miss.
    CallCounter* allDroppedOpened = nullptr;

    void SetUp() override {
        // The template has to be on disk before MakeBallManager loads it by name. The order of the
        // Make calls matters too: the kit and the selection hook themselves into the manager, and
        // the ball manager needs both the selection and the kit.
        w.WriteDataFile("templates/Ball.json", ShippedBallTemplate());
        MakeShell();
        MakeAtlas();
        MakeAudio();
        MakeGameManager();
        MakeKitAndTable();
        MakeSelection();
        MakeBallManager();
        w.RunFrames(1); // start handlers: the singletons register
    }

    void MakeShell() {
        shell = w.Create("Shell")->AddComponent<Game>();
        // Set by hand because the parts built below may ask for the shell before the first frame
        // has run the start handlers.
        Game::m_Instance = Ref<Game>(shell);
        shell->m_LogSettings.m_OnScreen = false;
        shell->m_UIData.m_DesignedScreenWidth = 1080;
        shell->m_UIData.m_DesignedScreenHeight = 1920;
        shell->m_UIData.m_ShowFPS = false;
        // One world unit per pixel, the camera's centre on the screen's centre.
        shell->m_UIData.m_ScaleType = CUIData::_ScaleType::ManualOverride;
        shell->m_UIData.m_CalculatedApect = 1;
        // The orthographic size is half the view's height: 1920 / 2 = 960.
        shell->m_UIData.m_OrthographicSize = 960;
        CCameraScale entry;
        entry.m_Camera = w.Create("Camera2D")->AddComponent<Camera>();
        entry.m_Camera->transform().setPosition(Vector3(0, 0, -10));
        shell->m_2DCameraArray = {entry};
        controller = w.Create("Controller")->AddComponent<CGame_Controller>();
    }

    void MakeAtlas() {
        pegfall::testing::MakeTestAtlas(
            w, "balls", "atlases/balls",
            R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/balls_sheet_0.png">)" + Image(0, "ball.png") +
                Image(1, "ball_x2.png") + Image(2, "ball_x3.png") + Image(3, "area.png") +
                "</Sheet></Sheets></Settings>");
    }

    void MakeAudio() {
        audio = w.Create("Audio")->AddComponent<CAudioLibrary>();
        // The two sounds the tests listen for: one for a new ball, one for a ball put back into
        // the chute.
        for (const char* name : {"newBall", "ball_in_chute"}) {
            auto item = std::make_shared<CAudioLibrary::CAudioItem>();
            item->m_Name = name;
            // 8000 samples in one channel at 8000 Hz make one second of sound, so a sound just
            // started is still active when a test reads it straight afterwards.
            item->m_AudioFile = AudioClip::Create(name, std::vector<int16_t>(8000, 100), 1, 8000);
            item->m_AudioType = CAudioLibrary::_AudioType::SFX;
            audio->m_AudioItems.push_back(item);
        }
    }

    void MakeGameManager() {
        GameObject* object = w.Create("GameManager");
        manager = object->AddComponent<CGameManager>();
        help = object->AddComponent<CHelpManager>();
        manager->m_HelpManagerComp = Ref<CHelpManager>(help);
        allDroppedOpened = object->AddComponent<CallCounter>();
        for (const char* name : {"scaleDialog", "pauseDialog", "ballsDroppedDialog", "watchVideoDialog"}) {
            GameObject* dialog = w.Create(name);
            // Dialogs start closed. An active dialog object would not match the state in which the
            // help manager has nothing open.
            dialog->SetActive(false);
            auto entry = std::make_shared<CHelpManager::CDialog>();
            entry->m_Name = name;
            entry->m_FadeComp = Ref<CFadeGraphicsArray>(dialog->AddComponent<CFadeGraphicsArray>());
            // Only this dialog gets an open message, so the counter stays untouched when the tests
            // open the pause or scale dialog.
            if (std::string(name) == "ballsDroppedDialog") entry->m_OnOpenMessages = {Call(allDroppedOpened, "Called")};
            help->m_Dialogs.push_back(entry);
        }
    }

    void MakeKitAndTable() {
        // The kit stays inactive: its own per-step work belongs to the kit's tests.
        GameObject* kitObject = w.Create("Kit");
        kitObject->SetActive(false);
        kit = kitObject->AddComponent<CPinballKit>();
        // Set by hand, since an inactive object runs no start handler that could do it.
        CPinballKit::Instance = Ref<CPinballKit>(kit);
        manager->m_PinballKitComp = Ref<CPinballKit>(kit);

        GameObject* tableRoot = w.Create("Table");
        // The root is off the origin so that world and local heights differ: 1 + 4 gives the world
        // height 5, while a drop that took the local y would start at 4. The drop point's x of 7
        // should turn up in no ball's position.
        tableRoot->transform().setPosition(Vector3(0, 1, 0));
        dropPoint = w.Create("DropPoint");
        dropPoint->transform().SetParent(&tableRoot->transform());
        dropPoint->transform().setLocalPosition(Vector3(7, 4, 0)); // world y 5
        GameObject* scoreObject = w.Create("ScoreArea");
        scoreObject->SetActive(false);
        scoreArea = scoreObject->AddComponent<CScoreArea>();
        scoreArea->m_BallCountLabel = w.Create("BallCountLabel")->AddComponent<marlint::UI::CBaseBitmapFont>();
        table = std::make_shared<CPinballKit::CGameDataUI>();
        table->m_Object = Ref<GameObject>(tableRoot);
        table->m_DropPositions = {Ref<GameObject>(dropPoint)};
        table->m_ScoreAreaComp = Ref<CScoreArea>(scoreArea);
        kit->m_GameDataUI = {table};
        // The list and the current table share one record; a copy here would hide the changes
        // tests make through `table`.
        kit->m_CurrentTableUI = table;
    }

    void MakeSelection() {
        GameObject* object = w.Create("Selection");
        selection = object->AddComponent<CSelectPlinkoTable>();
        ballCount = object->AddComponent<CEditBox>();
        // The chosen ball count is read from the edit box's text, so tests change the game's
        // length by changing this string.
        ballCount->m_TextSettings.m_Text = "10";
        dropRate = object->AddComponent<CSlider>();
        // The seconds between two automatic drops.
        dropRate->m_ActualValue = 0.09f;
        GameObject* toggleObject = w.Create("AutoDropToggle");
        toggleObject->SetActive(false); // holds its state as set here
        autoDrop = toggleObject->AddComponent<CToggle>();
        autoDrop->m_State = CToggle::_State::Off;
        selection->m_HowManyBallsEditBox = Ref<CEditBox>(ballCount);
        selection->m_SliderComp = Ref<CSlider>(dropRate);
        selection->m_AutoDropToggle = Ref<CToggle>(autoDrop);
        manager->m_PlinkoSelectionComp = Ref<CSelectPlinkoTable>(selection);
    }

    void MakeBallManager() {
        GameObject* object = w.Create("BallManager");
        balls = object->AddComponent<CBallManager>();
        ballsParent = w.Create("Balls");
        // Deliberately away from the origin: a ball whose start were set as a local position would
        // be off by (-3, 2), and the position checks would fail.
        ballsParent->transform().setPosition(Vector3(-3, 2, 0));
        balls->m_BallsParent = Ref<GameObject>(ballsParent);
        // Loads the file written at the start of SetUp; the name is the file's name without folder
        // and extension.
        balls->m_Prefab = Ref<GameObject>(&LoadTemplate(w.world(), "Ball"));
        balls->m_SelectedPlinkoComp = Ref<CSelectPlinkoTable>(selection);
        // Record 0 doubles as the fallback for a multiplier without a record, so the plain ball
        // has to come first.
        balls->m_BallMultiplierData = {{1, "ball.png"}, {2, "ball_x2.png"}, {3, "ball_x3.png"}};
        kit->m_BallManagerComp = Ref<CBallManager>(balls);
        // No gravity: balls stay where they are put unless a test moves them.
        Physics2D::setGravity(Vector2(0, 0));
    }

    /// Runs frames until `count` more fixed steps have run.
    void Steps(int count) { pegfall::testing::RunFixedSteps(w, count); }

    // A failed ASSERT leaves only this helper, not the calling test. The test then runs on with no
    // dialog open, so read the first failure in the output, not the last.
    void Open(const std::string& dialog) { ASSERT_TRUE(help->ShowDialog(dialog)) << dialog; }
    void CloseDialog() { help->HideDialog(); }

    // The index is a place in the manager's list, not a lasting id: once a fixed step has removed
    // marked balls, later balls move down. at() throws on a missing ball instead of reading past
    // the end.
    Rigidbody2D& Ball(size_t index) { return *balls->m_Balls.at(index); }
    CBall& BallComp(size_t index) { return *Ball(index).GetComponent<CBall>(); }
    /// Error lines so far (faults escaping engine callbacks are logged at error level).
    int Errors() {
        // Counts from the start of the world, set-up included. Expecting 0 therefore means that no
        // engine callback has logged a fault so far.
        int count = 0;
        for (const LogEntry& entry : w.log().captured)
            if (entry.level == LogLevel::Error) ++count;
        return count;
    }

    /// The sounds of that name started so far.
    std::vector<float> Played(const std::string& name) {
        // Gives one original volume per sound, so the size is the number of sounds and the values
        // can be checked against the expected range. Empty entries in the list are skipped.
        std::vector<float> volumes;
        for (const auto& sound : audio->m_ActiveSounds)
            if (sound && sound->m_Name == name) volumes.push_back(sound->m_OriginalVolume);
        return volumes;
    }
};

// --- tap drops ------------------------------------------------------------------------------------------------------

TEST_F(BallTable, TheEleventhTapOfATenBallGameDropsNothing) {
    // Ten taps use up the "10" in the edit box; the tenth is still allowed.
    for (int i = 0; i < 10; ++i)
        balls->AddPlinkoBall();
    EXPECT_EQ(balls->m_DroppedCounter, 10);
    EXPECT_EQ(balls->m_Balls.size(), 10u);

    balls->AddPlinkoBall();
    EXPECT_EQ(balls->m_DroppedCounter, 10) << "refused and not counted";
    EXPECT_EQ(balls->m_Balls.size(), 10u);
    EXPECT_EQ(balls->HowManyHaveBeenDropped(), 10);
    // Counting the parent's children catches a ball that was created and then refused, which the
    // list and the counter would not show.
    EXPECT_EQ(ballsParent->transform().childCount(), 10);

    selection->m_InfiniteBallsAllowed = true;
    balls->AddPlinkoBall();
    EXPECT_EQ(balls->m_DroppedCounter, 11) << "infinite balls ignore the count";

    // The counter stands at 11 here, past the limit of 10. With infinite balls off again, the next
    // tap can only succeed if the reset has cleared the counter.
    balls->ResetData();
    selection->m_InfiniteBallsAllowed = false;
    balls->AddPlinkoBall();
    EXPECT_EQ(balls->m_DroppedCounter, 1) << "a new game counts from 0";
}

TEST_F(BallTable, TapsAreRefusedWhileTheTableIsLeftOrPlayIsPaused) {
    struct Row {
        const char* dialog; // opened before the tap, or nullptr
        bool gameOver;
        bool drops;
    };
    // The fourth name differs in case and carries text after a comma. The help manager still opens
    // the scale dialog for it, and the tap has to be refused just the same. The last two rows show
    // that not every open dialog blocks a tap.
    const Row rows[] = {
        {nullptr, true, false},
        {"scaleDialog", false, false},
        {"pauseDialog", false, false},
        {"ScaleDialog,again", false, false},
        {"ballsDroppedDialog", false, true},
        {"watchVideoDialog", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dialog ? row.dialog : "game over");
        kit->m_IsGameOver = row.gameOver;
        if (row.dialog) Open(row.dialog);
        // Compared as a difference, because the two rows that do drop a ball add to the same
        // counter.
        const int before = balls->m_DroppedCounter;
        balls->AddPlinkoBall();
        EXPECT_EQ(balls->m_DroppedCounter - before, row.drops ? 1 : 0);
        // No fixed step runs in this loop, so nothing is removed and the list must grow in line
        // with the counter.
        EXPECT_EQ(balls->m_Balls.size(), static_cast<size_t>(balls->m_DroppedCounter));
        CloseDialog();
        // Cleared for the next row; otherwise a game over would refuse the taps that the later
        // rows expect to succeed.
        kit->m_IsGameOver = false;
    }
    // The dialogs' own drop (the scale dialog's close) goes through DropPlinkoBall, which only the table's end stops.
    kit->m_IsGameOver = true;
    balls->DropPlinkoBall();
    balls->DropPlinkoBallAtPosition(Vector3(0, 0, 0));
    // The 2 comes from the two allowed rows above; neither direct drop added to it.
    EXPECT_EQ(balls->m_DroppedCounter, 2);
}

TEST_F(BallTable, ATappedBallStartsAtTheTouchXAndTheTablesDropHeight) {
    // The converted touch point is in pixels and balls live at a hundredth of that: 250 becomes x
    // 2.5. The touch's y of -400 must have no effect.
    controller->m_ConvertedPos.at(0) = Vector3(250, -400, 0);
    // The random spread is checked by replay: save the generator's state, drop, put the state back
    // and draw the same range again. This works only while the spread is the first random number a
    // drop draws; a draw added before it breaks the test.
    const RandomState before = Random::state();
    balls->DropPlinkoBall();
    Random::setState(before);
    const float expectedX = 2.5f + Random::Range(-0.15f, 0.15f);

    ASSERT_EQ(balls->m_Balls.size(), 1u);
    Transform& ball = Ball(0).transform();
    EXPECT_FLOAT_EQ(ball.position().x, expectedX);
    EXPECT_FLOAT_EQ(ball.position().y, 5.0f) << "the drop position's world y";
    EXPECT_EQ(ball.parent(), &ballsParent->transform());
    EXPECT_EQ(ball.localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(ball.gameObject().activeSelf());
    // The ball starts at rest, whatever the template's body holds.
    EXPECT_EQ(Ball(0).velocity(), Vector2(0, 0));
    EXPECT_EQ(Ball(0).angularVelocity(), 0.0f);
    const std::vector<float> volumes = Played("newBall");
    ASSERT_EQ(volumes.size(), 1u);
    // The volume varies from drop to drop, so only its range is checked.
    EXPECT_GE(volumes[0], 0.02f);
    EXPECT_LE(volumes[0], 0.04f);
    EXPECT_EQ(balls->m_DroppedCounter, 1);
    EXPECT_EQ(scoreArea->m_CurrentBallCount, 0) << "the balls-left count went down (it stops at 0)";

    // No finger down: the released slot's converted point is zero.
    controller->m_ConvertedPos.at(0) = Vector3(0, 0, 0);
    balls->DropPlinkoBall();
    // With the touch point at zero only the spread is left, at most 0.15 to either side.
    EXPECT_LE(std::abs(Ball(1).transform().position().x), 0.15f);

    // A given point: its x and y exactly, no spread; its z is not used.
    balls->DropPlinkoBallAtPosition(Vector3(1.5f, -2, 9));
    const Vector3 at = Ball(2).transform().position();
    EXPECT_EQ(at.x, 1.5f);
    EXPECT_EQ(at.y, -2.0f);
    EXPECT_NE(at.z, 9.0f);
    EXPECT_EQ(balls->m_DroppedCounter, 3);
}

// A table record without a drop position is a scene error; the drop fails whole instead of leaving a ball behind
// that nobody counted.
TEST_F(BallTable, ADropWithoutADropPositionLeavesNoStrayBall) {
    // The drop height comes from the first drop position, so an empty list makes the lookup throw.
    table->m_DropPositions.clear();
    EXPECT_THROW(balls->DropPlinkoBall(), std::out_of_range);
    EXPECT_TRUE(balls->m_Balls.empty());
    // The list alone would not show a ball that was created before the throw and then forgotten;
    // the parent's child count does.
    EXPECT_EQ(ballsParent->transform().childCount(), 0);
    EXPECT_EQ(balls->m_DroppedCounter, 0);
}

// The whole road of a tapped ball: the drop areas are registered with the click list on its first fixed step, the
// shell converts the tap and broadcasts it, the list's click reaches AddPlinkoBall, and the ball starts under the
// finger.
TEST_F(BallTable, ATapOnADropAreaDropsABallUnderTheFinger) {
    GameObject* board = w.Create("Board");
    // The area sits two levels below the registrar's parent, so a search of direct children alone
    // would not find it.
    GameObject* row = w.Create("Row");
    row->transform().SetParent(&board->transform());
    GameObject* area = w.Create("clickDropArea_Wide");
    area->transform().SetParent(&row->transform());
    auto* areaSprite = area->AddComponent<CSprite>();
    areaSprite->m_Misc.m_Filename = "area.png";
    areaSprite->m_Anchor = enums::_ORIGIN::WorldSpace;
    // The sprite is centred, so it covers x 150 to 250 and y 250 to 350.
    area->transform().setPosition(Vector3(200, 300, 0)); // 100 x 100 world units

    GameObject* listObject = w.Create("DropAreaClicks");
    auto* clicks = listObject->AddComponent<CGenericClickList>();
    clicks->m_AddToClickList = true;
    // The click list calls AddPlinkoBall by name, the entry that checks the ball count and the
    // open dialogs, not DropPlinkoBall.
    clicks->m_OnClickedObjectsListCreateMessages = {Call(balls, "AddPlinkoBall")};
    // The shell passes its taps to the lists entered here; without this line the list would hold
    // the area and still hear of no tap.
    shell->m_ProcessGenericClicks.push_back(Ref<GameObject>(listObject));
    auto* registrar = listObject->AddComponent<CAutoAddDropAreas>();
    registrar->m_Parent = Ref<GameObject>(board);
    registrar->m_ClickListComp = Ref<CGenericClickList>(clicks);
    // The registrar works on its first fixed step, so a tap sent before this would find an empty
    // list.
    Steps(2);
    ASSERT_EQ(clicks->m_ProcessGenericClicks.size(), 1u);

    // Screen centre (540, 960) is world (0, 0); the tap is at world (230, 320).
    w.Tap(Vector2(540 + 230, 960 + 320));
    // A few frames let the tap pass from the input through the shell and the click list to the
    // ball manager.
    w.RunFrames(3);
    ASSERT_EQ(balls->m_Balls.size(), 1u);
    // World x 230 becomes 2.3 at a hundred pixels per unit. The spread adds up to 0.15, and 1e-5
    // allows for float rounding.
    EXPECT_NEAR(Ball(0).transform().position().x, 2.3f, 0.15f + 1e-5f);
    EXPECT_FLOAT_EQ(Ball(0).transform().position().y, 5.0f);

    // World x 100 is 50 units left of the area's edge at 150, at the same height as the first tap.
    w.Tap(Vector2(540 + 100, 960 + 320)); // beside the area
    w.RunFrames(3);
    EXPECT_EQ(balls->m_Balls.size(), 1u);
}

TEST_F(BallTable, DropAreasAreFoundAtAnyDepthIgnoringCaseAndRegisteredOnce) {
    GameObject* parent = w.Create("Areas");
    auto child = [&](const std::string& name, GameObject* under) {
        GameObject* go = w.Create(name);
        go->transform().SetParent(&under->transform());
        return go;
    };
    GameObject* a = child("ClickDropArea_1", parent);
    // "Group" does not match, but the search still goes on below it. This area also lies under
    // another matching area, so a match must not end the search of its own children.
    GameObject* deep = child("CLICKDROPAREA_deep", child("Group", a));
    child("DropArea", parent); // not one
    // The name is matched anywhere in the object's name, not just at its start, whereas "DropArea"
    // above lacks the "click".
    GameObject* b = child("leftclickdroparea", parent);
    GameObject* inactive = child("ClickDropArea_off", parent);
    inactive->SetActive(false);

    auto* clicks = w.Create("Clicks")->AddComponent<CGenericClickList>();
    auto* registrar = w.Create("Registrar")->AddComponent<CAutoAddDropAreas>();
    registrar->m_Parent = Ref<GameObject>(parent);
    registrar->m_ClickListComp = Ref<CGenericClickList>(clicks);
    Steps(1);
    // The order is depth first: an area, then what lies below it, then its next sibling. The
    // inactive area is included, so it can take taps once it is shown.
    const std::vector<GameObject*> expected = {a, deep, b, inactive};
    ASSERT_EQ(clicks->m_ProcessGenericClicks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(clicks->m_ProcessGenericClicks[i].get(), expected[i]) << i;
    EXPECT_TRUE(registrar->m_Initialised);

    // An emptied list and a new matching child give the registrar something to do; that the list
    // stays empty shows it does not look a second time.
    clicks->Clear();
    child("ClickDropArea_late", parent);
    Steps(2);
    EXPECT_TRUE(clicks->m_ProcessGenericClicks.empty()) << "registration runs once";
}

// --- removal --------------------------------------------------------------------------------------------------------

TEST_F(BallTable, MarkedBallsGoOnTheNextFixedStepAndTheRestKeepTheirOrder) {
    // Each ball's x is its number, so the survivors can be recognised after the list has closed
    // up.
    for (int i = 0; i < 5; ++i)
        balls->DropPlinkoBallAtPosition(Vector3(static_cast<float>(i), 0, 0));
    // These references turn false when their object is destroyed, so they tell real destruction
    // from mere removal from the list.
    std::vector<Ref<GameObject>> objects;
    for (size_t i = 0; i < 5; ++i)
        objects.emplace_back(&Ball(i).gameObject());
    // Two marked balls with one between them: a loop that skips an entry after each removal, or
    // removes by old indices, would take the wrong ball.
    BallComp(1).IsWithinBallPit(true);
    BallComp(3).IsWithinBallPit(true);
    EXPECT_EQ(balls->m_Balls.size(), 5u) << "nothing goes before the manager's step";

    Steps(1);
    EXPECT_EQ(balls->m_BallCount, 5) << "the length at the start of the step";
    ASSERT_EQ(balls->m_Balls.size(), 3u);
    // Balls 0, 2 and 4 are left, so the ball now at place i stands at x 2 * i.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Ball(i).transform().position().x, static_cast<float>(2 * i)) << "spawn order kept";
    // Gives the removed objects a frame to be destroyed; leaving the list and the end of the
    // object are checked separately.
    w.RunFrames(1);
    EXPECT_TRUE(objects[0] && objects[2] && objects[4]);
    EXPECT_FALSE(objects[1]);
    EXPECT_FALSE(objects[3]);

    // A ball destroyed by someone else leaves the list without a fault.
    Object::DestroyImmediate(&Ball(1).gameObject());
    Steps(1);
    ASSERT_EQ(balls->m_Balls.size(), 2u);
    EXPECT_EQ(Ball(0).transform().position().x, 0.0f);
    EXPECT_EQ(Ball(1).transform().position().x, 4.0f);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(BallTable, ResetBallsStopsAndMarksEveryBall) {
    for (int i = 0; i < 3; ++i) {
        balls->DropPlinkoBallAtPosition(Vector3(static_cast<float>(i), 0, 0));
        // Speed, spin and rotation are all set away from zero, so that each reset is visible.
        Ball(static_cast<size_t>(i)).setVelocity(Vector2(3, -4));
        Ball(static_cast<size_t>(i)).setAngularVelocity(90);
        Ball(static_cast<size_t>(i)).setRotation(45);
    }
    balls->ResetBalls();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Ball(i).velocity(), Vector2(0, 0));
        EXPECT_EQ(Ball(i).angularVelocity(), 0.0f);
        EXPECT_EQ(Ball(i).rotation(), 0.0f);
        // Asleep as well as stopped, so the physics has nothing to move until the balls are
        // removed.
        EXPECT_TRUE(Ball(i).IsSleeping());
        EXPECT_TRUE(BallComp(i).m_IsWithinBallPit);
    }
    // ResetBalls only marks the balls; the list empties on the manager's next fixed step, as it
    // does for balls caught by the pit.
    Steps(1);
    EXPECT_TRUE(balls->m_Balls.empty());
}

// --- the pit --------------------------------------------------------------------------------------------------------

class BallPitTable : public BallTable {
protected:
    CBallPit* pit = nullptr;
    BoxCollider2D* pitArea = nullptr;

    void SetUp() override {
        BallTable::SetUp();
        GameObject* object = w.Create("Pit");
        // With a height of 2 the trigger covers y -11 to -9. Tests that call the pit directly
        // place their balls in its middle, at y -10.
        object->transform().setPosition(Vector3(0, -10, 0));
        pitArea = object->AddComponent<BoxCollider2D>();
        pitArea->setSize(Vector2(20, 2));
        pitArea->setIsTrigger(true);
        pit = object->AddComponent<CBallPit>();
        pit->m_BallManagerComp = Ref<CBallManager>(balls);
        pit->m_PlinkoSelectionComp = Ref<CSelectPlinkoTable>(selection);
        // The default for these tests is a table without a chute; the pinball test turns it on.
        pit->m_ResetBallToChute = false;
    }
};

TEST_F(BallPitTable, ABallComingToRestInThePitIsCaughtCountedAndRemoved) {
    // The fixture switches gravity off, so this test, which needs a real fall, brings it back.
    Physics2D::setGravity(Vector2(0, -9.81f));
    GameObject* floor = w.Create("Floor");
    floor->transform().setPosition(Vector3(0, -10.5f, 0));
    // The floor's top is at y -10.4, inside the trigger. A ball resting on it stays in the
    // trigger, while without a floor it would fall through too fast to be caught.
    floor->AddComponent<BoxCollider2D>()->setSize(Vector2(20, 0.2f));
    balls->DropPlinkoBallAtPosition(Vector3(0, -8, 0));
    Ref<GameObject> ball(&Ball(0).gameObject());

    // From y -8 to the floor is under 2.4 units, about 0.7 s of fall. The rest of the time is for
    // the ball to settle below the pit's minimum speed and be removed.
    w.RunSeconds(3);
    EXPECT_EQ(pit->m_RemovedBallCounter, 1);
    EXPECT_TRUE(balls->m_Balls.empty());
    EXPECT_FALSE(ball);
    EXPECT_EQ(allDroppedOpened->calls, 0) << "one ball of ten";
}

TEST_F(BallPitTable, OnlyALiveUnmarkedBallOfTheListSlowerThanTheMinimumIsCaught) {
    struct Row {
        Vector2 velocity;
        bool caught;
    };
    // The limit is 1 and a ball must be strictly slower, so exactly 1 is no catch while 0.999 is.
    // It is the length of the velocity that counts: (0, -1) is not caught, though its y is below
    // 1.
    const Row rows[] = {{{1, 0}, false}, {{0, -1}, false}, {{0.999f, 0}, true}, {{0, 0}, true}, {{-3, 2}, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.velocity.x << "," << row.velocity.y);
        // Each row gets its own ball, because a caught one stays marked and could not be caught
        // again.
        balls->DropPlinkoBallAtPosition(Vector3(0, -10, 0));
        Rigidbody2D& body = *balls->m_Balls.back();
        body.setVelocity(row.velocity);
        const int before = pit->m_RemovedBallCounter;
        // The handler is called directly, so the physics step cannot change the velocity between
        // setting it and testing it.
        pit->OnTriggerStay2D(*body.GetComponent<Collider2D>());
        EXPECT_EQ(body.GetComponent<CBall>()->m_IsWithinBallPit, row.caught);
        EXPECT_EQ(pit->m_RemovedBallCounter - before, row.caught ? 1 : 0);
        if (row.caught) {
            EXPECT_EQ(body.velocity(), Vector2(0, 0));
        }
    }

    // Caught once only, however long it stays.
    const int counted = pit->m_RemovedBallCounter;
    // Ball 3 belongs to the fourth row, which was caught at rest. No fixed step has run, so it is
    // still in the list, still slow and still marked: only the mark prevents a second count.
    pit->OnTriggerStay2D(*Ball(3).GetComponent<Collider2D>());
    EXPECT_EQ(pit->m_RemovedBallCounter, counted);

    // A collider of something that is not a ball of the list, or an inactive ball, is no catch.
    GameObject* stone = w.Create("Stone");
    // The stone is at rest and has a body, so of the conditions for a catch it fails only the one
    // of being in the manager's list.
    stone->AddComponent<Rigidbody2D>();
    pit->OnTriggerStay2D(*stone->AddComponent<CircleCollider2D>());
    balls->DropPlinkoBallAtPosition(Vector3(0, -10, 0));
    Rigidbody2D& sleeping = *balls->m_Balls.back();
    // This ball is in the list, unmarked and at rest; being inactive is the only thing against it.
    sleeping.gameObject().SetActive(false);
    pit->OnTriggerStay2D(*sleeping.GetComponent<Collider2D>());
    EXPECT_EQ(pit->m_RemovedBallCounter, counted);
}

TEST_F(BallPitTable, TheCountOpensTheAllBallsDroppedDialogOnceAtTheBallCount) {
    ballCount->m_TextSettings.m_Text = "3";
    // Despite its name the call counts upwards: it adds one to m_RemovedBallCounter and compares
    // the result with the chosen count.
    pit->DeductFromBallCount();
    pit->DeductFromBallCount();
    EXPECT_FALSE(help->IsDialogOpen("ballsDroppedDialog"));
    pit->DeductFromBallCount();
    EXPECT_TRUE(help->IsDialogOpen("ballsDroppedDialog"));
    EXPECT_EQ(allDroppedOpened->calls, 1);

    // A catch while it is open counts but opens nothing again.
    balls->DropPlinkoBallAtPosition(Vector3(0, -10, 0));
    // A catch through the trigger and a direct call add to the same counter: 3 + 1 + 1 = 5.
    pit->OnTriggerStay2D(*Ball(0).GetComponent<Collider2D>());
    pit->DeductFromBallCount();
    EXPECT_EQ(pit->m_RemovedBallCounter, 5);
    EXPECT_EQ(allDroppedOpened->calls, 1);

    // The restart clears the count.
    CloseDialog();
    // Without the reset the next count would be 6 of 3. With it the count is 1 of 3, and no dialog
    // opens.
    pit->ResetBallCount();
    pit->DeductFromBallCount();
    EXPECT_FALSE(help->IsDialogOpen());
}

// The help manager refuses a dialog while another is open; a last ball counted under the pause dialog would
// otherwise leave the game without its end.
TEST_F(BallPitTable, ALastBallCountedUnderAnotherDialogOpensTheDialogWhenThatCloses) {
    ballCount->m_TextSettings.m_Text = "2";
    Open("pauseDialog");
    pit->DeductFromBallCount();
    pit->DeductFromBallCount();
    // The pit tries again on its fixed steps while the pause dialog is open; none of these tries
    // may replace that dialog or count as an opening.
    Steps(3);
    EXPECT_TRUE(help->IsDialogOpen("pauseDialog"));
    EXPECT_EQ(allDroppedOpened->calls, 0);

    CloseDialog();
    // One fixed step after the other dialog has closed is enough.
    Steps(1);
    EXPECT_TRUE(help->IsDialogOpen("ballsDroppedDialog"));
    CloseDialog();
    // The count is still at its limit after the dialog closes, so the pit must remember that it
    // has already shown it.
    Steps(3);
    EXPECT_EQ(allDroppedOpened->calls, 1) << "opened once";

    // Left meanwhile, or restarted: no late dialog.
    for (bool restart : {false, true}) {
        pit->ResetBallCount();
        Open("pauseDialog");
        pit->DeductFromBallCount();
        pit->DeductFromBallCount();
        if (restart) pit->ResetBallCount();
        kit->m_IsGameOver = !restart;
        CloseDialog();
        Steps(3);
        EXPECT_FALSE(help->IsDialogOpen()) << (restart ? "restarted" : "left");
        // Taking the game over back must not bring the waiting dialog to life: it has to be
        // dropped, not just held back.
        kit->m_IsGameOver = false;
        Steps(2);
        EXPECT_FALSE(help->IsDialogOpen()) << "not later either";
    }
    EXPECT_EQ(allDroppedOpened->calls, 1);
}

TEST_F(BallPitTable, InfiniteBallsOrNoSelectionNeverOpenTheDialog) {
    ballCount->m_TextSettings.m_Text = "2";
    selection->m_InfiniteBallsAllowed = true;
    // Twenty catches, ten times the chosen count of 2, so neither reaching nor passing the limit
    // opens the dialog.
    for (int i = 0; i < 20; ++i)
        pit->DeductFromBallCount();
    EXPECT_EQ(pit->m_RemovedBallCounter, 20);
    EXPECT_EQ(allDroppedOpened->calls, 0);

    selection->m_InfiniteBallsAllowed = false;
    // Without a selection there is no ball count to compare with. The catch still has to go
    // through without a fault, although the counter is far past 2.
    pit->m_PlinkoSelectionComp = nullptr;
    pit->DeductFromBallCount();
    EXPECT_EQ(allDroppedOpened->calls, 0);
}

TEST_F(BallPitTable, APinballCatchSendsBallZeroToTheChute) {
    pit->m_ResetBallToChute = true;
    GameObject* chute = w.Create("Chute");
    chute->transform().setPosition(Vector3(6, 4, 0));
    balls->m_InitialStartPosition = Ref<GameObject>(chute);
    // Ball 0 is well above the pit and ball 1 inside it, so it is clear which of them the catch
    // moves.
    balls->DropPlinkoBallAtPosition(Vector3(0, 0, 0));
    balls->DropPlinkoBallAtPosition(Vector3(1, -10, 0));

    pit->OnTriggerStay2D(*Ball(1).GetComponent<Collider2D>());
    EXPECT_TRUE(BallComp(1).m_IsWithinBallPit);
    const Vector3 first = Ball(0).transform().position();
    EXPECT_EQ(first.x, 6.0f) << "ball 0 of the list moves, not the caught one";
    EXPECT_EQ(first.y, 4.0f);
    // The comparison covers both the number of sounds and the volume: exactly one, at 0.35.
    EXPECT_EQ(Played("ball_in_chute"), std::vector<float>{0.35f});
    EXPECT_EQ(pit->m_RemovedBallCounter, 1);

    // A table without a chute position still counts its catches.
    balls->m_InitialStartPosition = nullptr;
    balls->DropPlinkoBallAtPosition(Vector3(2, -10, 0));
    // The caught ball 1 is still in the list because no fixed step has run, so the new ball is at
    // place 2.
    pit->OnTriggerStay2D(*Ball(2).GetComponent<Collider2D>());
    EXPECT_EQ(pit->m_RemovedBallCounter, 2);
}

TEST_F(BallTable, ThePinballChuteTakesBallZeroOnlyWhenItIsInactive) {
    GameObject* chute = w.Create("Chute");
    chute->transform().setPosition(Vector3(6, 4, 0));
    balls->m_InitialStartPosition = Ref<GameObject>(chute);
    balls->AddInitialBall();
    EXPECT_EQ(balls->m_DroppedCounter, 0) << "no ball 0 yet: nothing to put in the chute";

    balls->DropPlinkoBallAtPosition(Vector3(0, 0, 0));
    balls->AddInitialBall();
    EXPECT_EQ(balls->m_DroppedCounter, 1) << "ball 0 is active: no second count";

    // An inactive ball 0 is what AddInitialBall waits for. It reuses that ball instead of creating
    // another.
    Ball(0).gameObject().SetActive(false);
    Open("pauseDialog");
    // An open pause dialog refuses the chute as it refuses a tap: the ball stays inactive and
    // nothing is counted.
    balls->AddInitialBall();
    EXPECT_FALSE(Ball(0).gameObject().activeSelf());
    CloseDialog();
    balls->AddInitialBall();
    EXPECT_TRUE(Ball(0).gameObject().activeSelf());
    EXPECT_EQ(Ball(0).transform().position().x, 6.0f);
    // One for the first drop and one for the ball put into the chute; the three calls that did
    // nothing left no trace.
    EXPECT_EQ(balls->m_DroppedCounter, 2);
}

// --- automatic drops ------------------------------------------------------------------------------------------------

class AutoDropTable : public BallTable {
protected:
    CAutoDropBalls* dropper = nullptr;
    GameObject* lowPoint = nullptr;
    GameObject* highPoint = nullptr;

    /// A dropper over two areas of half-width 2, on a kit of local x scale 0.5; enabled when `enable`.
    void MakeDropper(bool enable = true) {
        // Half a kit scale makes the areas' width of 2 a reach of 1 world unit, so the tests can
        // tell a scaled width from an unscaled one.
        kit->transform().setLocalScale(Vector3(0.5f, 1, 1));
        lowPoint = w.Create("LowPoint");
        // The two heights show which area a ball came from. The far-off x values of 40 and -40
        // would show at once if a drop used the point's x.
        lowPoint->transform().setPosition(Vector3(40, 5, 0));
        highPoint = w.Create("HighPoint");
        highPoint->transform().setPosition(Vector3(-40, 7, 0));
        GameObject* object = w.Create("AutoDrop");
        // Kept inactive while the fields are filled in: the enable handler reads the selection,
        // and on an active object it would run before there is one.
        object->SetActive(false);
        dropper = object->AddComponent<CAutoDropBalls>();
        dropper->m_PinballComp = Ref<CPinballKit>(kit);
        dropper->m_SelectPlinkoTableComp = Ref<CSelectPlinkoTable>(selection);
        dropper->m_DropAreas = {{Ref<GameObject>(lowPoint), 2}, {Ref<GameObject>(highPoint), 2}};
        if (enable) object->SetActive(true);
    }
};

TEST_F(AutoDropTable, TheEnableHandlerTakesTheSelectionsOptions) {
    ballCount->m_TextSettings.m_Text = "7";
    selection->m_InfiniteBallsAllowed = true;
    dropRate->m_ActualValue = 1.5f;
    // A count left over from an earlier game, which enabling the dropper has to clear.
    balls->m_DroppedCounter = 4;
    MakeDropper();
    EXPECT_EQ(dropper->m_BallsToDrop, 7);
    EXPECT_TRUE(dropper->m_DropInfiniteBalls);
    EXPECT_EQ(dropper->m_DropTimer, 1.5f);
    EXPECT_EQ(balls->m_DroppedCounter, 0);

    // Switching the object off and on runs the enable handler again, this time without a
    // selection.
    dropper->gameObject().SetActive(false);
    dropper->m_SelectPlinkoTableComp = nullptr;
    dropper->gameObject().SetActive(true);
    EXPECT_EQ(dropper->m_DropTimer, 0.15f) << "without a selection: the default interval";
}

TEST_F(AutoDropTable, DropsOncePerIntervalAndHoldsWhileADialogIsOpen) {
    autoDrop->m_State = CToggle::_State::On;
    MakeDropper(); // 0.09 s: a drop on every fifth fixed step of 0.02 s
    // Four steps make 0.08 s, just short of 0.09; the fifth brings it to 0.10 and drops the ball.
    Steps(4);
    EXPECT_EQ(balls->m_DroppedCounter, 0);
    Steps(1);
    EXPECT_EQ(balls->m_DroppedCounter, 1);
    // The timer goes back to 0 and the extra 0.01 s is not carried over, so the drops stay five
    // steps apart.
    EXPECT_EQ(dropper->m_InternalTimer, 0.0f);
    Steps(3);
    // Three steps after the drop the timer stands at about 0.06, part of the way into an interval.
    // A timer that was cleared or ran on under a dialog would then differ from this value.
    const float held = dropper->m_InternalTimer;
    EXPECT_GT(held, 0.05f);

    for (const char* dialog : {"scaleDialog", "pauseDialog", "ballsDroppedDialog"}) {
        SCOPED_TRACE(dialog);
        Open(dialog);
        // Ten steps are 0.2 s, enough for two drops if the dialog did not hold them.
        Steps(10);
        EXPECT_EQ(balls->m_DroppedCounter, 1);
        EXPECT_EQ(dropper->m_InternalTimer, held) << "the timer keeps its value";
        CloseDialog();
    }
    // From the held 0.06 two more steps reach 0.10. Had the timer started over, the ball would
    // need five.
    Steps(2);
    EXPECT_EQ(balls->m_DroppedCounter, 2) << "the interval goes on where it stopped";

    autoDrop->m_State = CToggle::_State::Off;
    // Twenty steps would bring four drops with the toggle on. With it off the timer also stays at
    // 0, so switching back on starts a full interval.
    Steps(20);
    EXPECT_EQ(balls->m_DroppedCounter, 2);
    EXPECT_EQ(dropper->m_InternalTimer, 0.0f);
}

TEST_F(AutoDropTable, StopsAfterTheChosenNumberOfBallsUnlessInfinite) {
    autoDrop->m_State = CToggle::_State::On;
    // With an interval of 0 a ball drops on each fixed step, which keeps the counts below simple.
    dropRate->m_ActualValue = 0;
    MakeDropper();
    // Thirty steps for a limit of 10: the dropper must stop by itself.
    Steps(30);
    EXPECT_EQ(balls->m_DroppedCounter, 10);
    EXPECT_EQ(balls->m_Balls.size(), 10u);

    // Set on the dropper itself, because it copies the selection's options when enabled and would
    // not see a later change there. Five steps then add five balls.
    dropper->m_DropInfiniteBalls = true;
    Steps(5);
    EXPECT_EQ(balls->m_DroppedCounter, 15);
}

TEST_F(AutoDropTable, BallsLandWithinTheAreaScaledByTheKitAtThePointsHeight) {
    autoDrop->m_State = CToggle::_State::On;
    dropRate->m_ActualValue = 0;
    // One ball per step for 60 steps. So many are needed because area and place are random: with
    // even odds, a run that misses one of the heights or one outer quarter is next to impossible.
    ballCount->m_TextSettings.m_Text = "60";
    ballsParent->SetActive(false); // the balls keep where they start instead of pushing each other apart
    MakeDropper();
    Steps(60);
    ASSERT_EQ(balls->m_Balls.size(), 60u);
    std::set<float> heights;
    // Both start at 0, so the last two checks can only pass if balls really landed on either side
    // of the middle.
    float lowest = 0, highest = 0;
    for (size_t i = 0; i < balls->m_Balls.size(); ++i) {
        const Vector3 at = Ball(i).transform().position();
        heights.insert(at.y);
        lowest = std::min(lowest, at.x);
        highest = std::max(highest, at.x);
        EXPECT_LE(std::abs(at.x), 1.0f) << "width 2 on a kit of x scale 0.5; the point's x is not used";
    }
    EXPECT_EQ(heights, (std::set<float>{5, 7}));
    EXPECT_LT(lowest, -0.5f);
    EXPECT_GT(highest, 0.5f);
}

// A random index into an empty area list would read past its end; without areas nothing drops.
TEST_F(AutoDropTable, WithoutDropAreasTheIntervalPassesWithoutABall) {
    autoDrop->m_State = CToggle::_State::On;
    MakeDropper();
    // Emptied after the enable handler has run, so the dropper is otherwise fully set up.
    dropper->m_DropAreas.clear();
    Steps(12);
    EXPECT_EQ(balls->m_DroppedCounter, 0);
    // Twelve steps are 0.24 s, well over one interval. A timer below 0.09 shows that it still
    // starts over when no ball can be dropped.
    EXPECT_LT(dropper->m_InternalTimer, 0.09f);
    EXPECT_EQ(Errors(), 0);
}

// --- the camera tracker ---------------------------------------------------------------------------------------------

class TrackerTable : public BallTable {
protected:
    CCameraBallTracker* tracker = nullptr;
    GameObject* pivot = nullptr;
    // Compared with the area's edge at 50: the camera can go no higher than 50 - half without
    // showing what lies beyond the table.
    float half = 0; // half the view's height

    /// A pinball table whose area (a 100 x 100 sprite) spans y -50 to 50, a camera pivot 10 units behind the board
    /// and a tracker that moves it halfway to the ball each frame.
    void SetUp() override {
        BallTable::SetUp();
        table->m_GameType = CPinballKit::_GameType::Pinball;
        GameObject* area = w.Create("TableArea");
        auto* sprite = area->AddComponent<CSprite>();
        sprite->m_Misc.m_Filename = "area.png";
        sprite->m_Anchor = enums::_ORIGIN::WorldSpace;
        pivot = w.Create("CameraPivot");
        pivot->transform().setPosition(Vector3(0, 0, -10));
        tracker = w.Create("Tracker")->AddComponent<CCameraBallTracker>();
        tracker->m_LerpValue = 0.5f;
        tracker->m_CameraTrackingObject = Ref<GameObject>(pivot);
        tracker->m_TableArea = Ref<CSprite>(sprite);
        tracker->m_PinballKitComp = Ref<CPinballKit>(kit);
        // The z offset keeps the camera at -10, in front of which the balls lie at z 0; without it
        // the camera would move towards the balls' own plane.
        tracker->m_Offset = Vector3(0, 0, -10);
        tracker->m_GameComp = Ref<Game>(shell);
        tracker->m_BallManagerComp = Ref<CBallManager>(balls);
        Steps(1);
        // Half the height at 100 pixels per unit is the height * 0.005; a height of 1920, for
        // example, gives 9.6. The step before this lets the shell work the height out first.
        half = shell->m_UIData.m_CalcPixelHeight * 0.005f;
        ASSERT_GT(half, 0.0f);
        // A view taller than the table would leave the camera no room to move, and the edge tests
        // would mean nothing. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_LT(half, 50.0f);
        ASSERT_EQ(area->GetComponent<Renderer>()->bounds().max().y, 50.0f);
    }
    Vector3 Pivot() const { return pivot->transform().position(); }
};

TEST_F(TrackerTable, FollowsBallZeroVerticallyOnly) {
    // The ball's x of 3 must not reach the camera, which stays at x 0.
    balls->DropPlinkoBallAtPosition(Vector3(3, 4, 0));
    w.RunFrames(1);
    EXPECT_FALSE(tracker->m_FirstRun);
    EXPECT_FLOAT_EQ(Pivot().x, 0.0f);
    // A lerp of 0.5 covers half the remaining way per frame: from 0 to 2, then from 2 to 3, on the
    // way to the ball at 4.
    EXPECT_FLOAT_EQ(Pivot().y, 2.0f);
    EXPECT_FLOAT_EQ(Pivot().z, -10.0f);
    w.RunFrames(1);
    EXPECT_FLOAT_EQ(Pivot().y, 3.0f);

    // The ball is still at 4, so a tracker that went on working would have moved the camera on
    // from 3.
    table->m_GameType = CPinballKit::_GameType::Plinko;
    w.RunFrames(3);
    EXPECT_FLOAT_EQ(Pivot().y, 3.0f) << "other tables leave the camera alone";
}

// Tested where the view was, the edge rule sends the camera past the edge and back on alternate frames; tested
// where it is going, the view comes to rest at the edge.
TEST_F(TrackerTable, TheViewStopsAtTheTableEdgeWithoutFlicker) {
    // With a lerp of 1 the camera reaches its goal within a single frame, so a step past the edge
    // would show in full and not be smoothed away.
    tracker->m_LerpValue = 1;
    balls->DropPlinkoBallAtPosition(Vector3(0, 85, 0));
    // With the camera at this height the view's upper edge lies exactly on the table's top at 50.
    // The ball at 85 pulls it well beyond.
    const float top = 50 - half;
    std::vector<float> heights;
    // Each frame's height is kept, because a camera jumping to and fro could look right if only
    // the last frame were checked.
    for (int i = 0; i < 4; ++i) {
        w.RunFrames(1);
        heights.push_back(Pivot().y);
    }
    for (float y : heights)
        EXPECT_NEAR(y, top, 1e-4f);

    // The lower edge mirrors the upper one: the camera stops at -top, with the ball far below the
    // table.
    Ball(0).transform().setPosition(Vector3(0, -90, 0));
    w.RunFrames(2);
    EXPECT_NEAR(Pivot().y, -top, 1e-4f);
    // Back inside the table the camera follows the ball itself again, so resting at an edge does
    // not hold it there.
    Ball(0).transform().setPosition(Vector3(0, 1, 0));
    w.RunFrames(1);
    EXPECT_NEAR(Pivot().y, 1.0f, 1e-4f);
}

TEST_F(TrackerTable, WithoutABallTheCameraKeepsToTheLastBallPosition) {
    balls->DropPlinkoBallAtPosition(Vector3(0, 4, 0));
    w.RunFrames(1);
    BallComp(0).IsWithinBallPit(true);
    // Lets the manager remove the marked ball, so the tracker has an empty list to deal with from
    // here on.
    Steps(2);
    ASSERT_TRUE(balls->m_Balls.empty());
    // The camera was at 2 when the ball was marked and halves the gap to 4 each frame. After 20
    // more frames the rest is about two millionths, well within the 1e-3 allowed.
    w.RunFrames(20);
    EXPECT_NEAR(Pivot().y, 4.0f, 1e-3f);
    EXPECT_EQ(Errors(), 0);
}

// --- the ball -------------------------------------------------------------------------------------------------------

TEST_F(BallTable, ABallShowsTheImageOfItsMultiplier) {
    balls->DropPlinkoBallAtPosition(Vector3(0, 0, 0));
    CBall& ball = BallComp(0);
    // A reference to the sprite component, which stays the same while the ball changes its image
    // name, so it can be read again after each update.
    CSprite& sprite = *ball.m_BallGraphic;
    EXPECT_EQ(ball.m_Multiplier, 1.0f);
    EXPECT_EQ(sprite.m_Misc.m_Filename, "ball.png");
    EXPECT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 0.0f) << "a new ball starts unseen";

    struct Row {
        float multiplier;
        const char* image;
    };
    // The order matters: 2.5 has no record and comes after 2, so the ball must really change back
    // from ball_x2.png to record 0's image and not just keep what it has.
    for (const Row& row : {Row{3, "ball_x3.png"}, Row{2, "ball_x2.png"}, Row{2.5f, "ball.png"}, Row{1, "ball.png"}}) {
        SCOPED_TRACE(row.multiplier);
        ball.UpdateBallViaMultiplier(row.multiplier, 0.75f);
        EXPECT_EQ(ball.m_Multiplier, row.multiplier);
        EXPECT_EQ(sprite.m_Misc.m_Filename, row.image) << "no record: record 0's image";
        EXPECT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 0.75f);
        EXPECT_EQ(sprite.m_ColourAndMaterial.m_MaxAlpha, 1.0f);
    }
    // The lookup gives a pointer into the manager's own records, so it is valid only until that
    // vector changes.
    EXPECT_EQ(balls->GetBallMultiplierData(2.5f), &balls->m_BallMultiplierData[0]);

    // With no records at all there is no record 0 to fall back on: the ball keeps its image.
    ball.UpdateBallViaMultiplier(3, 1);
    balls->m_BallMultiplierData.clear();
    EXPECT_EQ(balls->GetBallMultiplierData(1), nullptr);
    ball.UpdateBallViaMultiplier(2, 1);
    // The multiplier is taken over even without an image to go with it, so scoring does not depend
    // on the image records.
    EXPECT_EQ(ball.m_Multiplier, 2.0f);
    EXPECT_EQ(sprite.m_Misc.m_Filename, "ball_x3.png");
}

TEST_F(BallTable, ABallFadesInAndStartsItsTrailOnTheTenthStep) {
    balls->DropPlinkoBallAtPosition(Vector3(0, 0, 0));
    CBall& ball = BallComp(0);
    TrailRenderer& trail = *ball.m_TrailRenderComp;
    EXPECT_FALSE(trail.emitting);
    EXPECT_EQ(trail.startColor, Color(0.9f, 0.9f, 1, 0)) << "the shipped ball's colour, its alpha faded out";

    // One step short of the start: the trail must still be off on the ninth.
    Steps(9);
    EXPECT_FALSE(trail.emitting);
    EXPECT_EQ(ball.m_FrameCounter, 9);
    Steps(1);
    EXPECT_TRUE(trail.emitting);
    EXPECT_EQ(ball.m_FrameCounter, 10);
    // Ten steps of 0.02 s make 0.2, so the ball takes one second to fade in fully.
    EXPECT_NEAR(ball.m_BallAlpha, 0.2f, 1e-5f);
    EXPECT_NEAR(ball.m_BallGraphic->m_ColourAndMaterial.m_Colour.a, 0.2f, 1e-5f);
    // This is 0.015, while the trail ends at 0.3 beside a fully visible ball. Its alpha is
    // therefore not a fixed share of the ball's.
    EXPECT_NEAR(trail.startColor.a, 0.2f * 0.075f, 1e-6f);
    EXPECT_EQ(trail.startColor.r, 0.9f);

    // Far longer than the fade needs, to show that the ball's alpha stops at 1 and the frame
    // counter stays at 10 once the trail has started.
    Steps(300); // 6 s
    EXPECT_EQ(ball.m_BallAlpha, 1.0f);
    EXPECT_EQ(ball.m_FrameCounter, 10);
    EXPECT_NEAR(trail.startColor.a, 0.3f, 1e-6f);

    // Disabled and enabled again (a pooled or re-shown ball): everything starts over.
    ball.m_LastCollidedItem = nullptr;
    // Together with the lines around it this puts the ball into a state no new ball has, so that
    // each value reset below is seen to change.
    ball.m_CollisionMessageEnabled = false;
    ball.IsWithinBallPit(true);
    ball.UpdateBallViaMultiplier(3, 1);
    // Disabling stops the trail and clears the counter at once; the other values are reset by the
    // enable handler.
    ball.gameObject().SetActive(false);
    EXPECT_FALSE(trail.emitting);
    EXPECT_EQ(ball.m_FrameCounter, 0);
    ball.gameObject().SetActive(true);
    EXPECT_TRUE(ball.m_CollisionMessageEnabled);
    // The mark has to be gone before the next fixed step, or the manager would remove the ball
    // that was just brought back.
    EXPECT_FALSE(ball.m_IsWithinBallPit);
    EXPECT_EQ(ball.m_Multiplier, 1.0f);
    EXPECT_EQ(ball.m_BallAlpha, 0.0f);
    EXPECT_EQ(ball.m_BallGraphic->m_Misc.m_Filename, "ball.png");
}

// --- scene data -----------------------------------------------------------------------------------------------------

/// What a playable table needs of the balls: the manager with its template and images, tap areas registered with
/// the drop-area click list, a pit over a floor, an automatic dropper (activated with the table) and, for pinball
/// tables, the camera tracker.
constexpr const char* kBallScene = R"({ "objects": [
  { "name": "Kit", "active": false, "components": [ { "type": "CPinballKit", "fields": {
      "m_BallManagerComp": { "ref": "BallManager", "component": "CBallManager" } } } ] },
  { "name": "Selection", "components": [ { "type": "CSelectPlinkoTable" } ] },
  { "name": "Balls" },
  { "name": "Chute", "position": [6, 4, 0] },
  { "name": "BallManager", "components": [ { "type": "CBallManager", "fields": {
      "m_BallsParent": { "ref": "Balls" },
      "m_InitialStartPosition": { "ref": "Chute" },
      "m_Prefab": { "template": "Ball" },
      "m_SelectedPlinkoComp": { "ref": "Selection", "component": "CSelectPlinkoTable" },
      "m_BallMultiplierData": [ { "m_Multiplier": 1, "m_BallResource": "ball.png" },
                                { "m_Multiplier": 2, "m_BallResource": "ball_x2.png" } ] } } ] },
  { "name": "Board", "children": [
      { "name": "ClickDropArea_Left", "position": [-2, 8, 0],
        "components": [ { "type": "marlint.UI.CSprite", "fields": { "m_Misc": { "m_Filename": "area.png" } } } ] },
      { "name": "ClickDropArea_Right", "position": [2, 8, 0],
        "components": [ { "type": "marlint.UI.CSprite", "fields": { "m_Misc": { "m_Filename": "area.png" } } } ] } ] },
  { "name": "DropAreaClicks", "components": [
      { "type": "marlint.UI.Modifiers.CGenericClickList", "fields": { "m_AddToClickList": true,
          "m_OnClickedObjectsListCreateMessages": [ {
              "m_Script": { "ref": "BallManager", "component": "CBallManager" },
              "m_Methods": [ "AddPlinkoBall" ], "m_SelectedID": 0 } ] } },
      { "type": "CAutoAddDropAreas", "fields": {
          "m_ClickListComp": { "ref": "DropAreaClicks", "component": "marlint.UI.Modifiers.CGenericClickList" },
          "m_Parent": { "ref": "Board" } } } ] },
  { "name": "Pit", "position": [0, -10, 0], "components": [
      { "type": "BoxCollider2D", "fields": { "size": [12, 1], "isTrigger": true } },
      { "type": "CBallPit", "fields": { "m_ResetBallToChute": false, "m_MinBallVelocity": 1,
          "m_BallManagerComp": { "ref": "BallManager", "component": "CBallManager" },
          "m_PlinkoSelectionComp": { "ref": "Selection", "component": "CSelectPlinkoTable" } } } ] },
  { "name": "PitFloor", "position": [0, -10.5, 0],
    "components": [ { "type": "BoxCollider2D", "fields": { "size": [12, 0.2] } } ] },
  { "name": "AutoDrop", "active": false, "components": [ { "type": "CAutoDropBalls", "fields": {
      "m_DropAreas": [ { "m_Point": { "ref": "Board/ClickDropArea_Left" }, "m_Width": 2 } ],
      "m_SelectPlinkoTableComp": { "ref": "Selection", "component": "CSelectPlinkoTable" },
      "m_PinballComp": { "ref": "Kit", "component": "CPinballKit" } } } ] },
  { "name": "CameraPivot", "position": [0, 0, -10] },
  { "name": "TableArea", "components": [ { "type": "marlint.UI.CSprite", "fields": {
      "m_Misc": { "m_Filename": "area.png" } } } ] },
  { "name": "Tracker", "components": [ { "type": "CCameraBallTracker", "fields": {
      "m_LerpValue": 0.2, "m_Offset": [0, 0, -10],
      "m_CameraTrackingObject": { "ref": "CameraPivot" },
      "m_TableArea": { "ref": "TableArea", "component": "marlint.UI.CSprite" },
      "m_PinballKitComp": { "ref": "Kit", "component": "CPinballKit" },
      "m_BallManagerComp": { "ref": "BallManager", "component": "CBallManager" } } } ] }
] })";

TEST(BallScene, EveryBallComponentLoadsFromSceneData) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    // Written before the scene is loaded, because the ball manager's m_Prefab names this template.
    w.WriteDataFile("templates/Ball.json", ShippedBallTemplate());
    // The kit refers to the ball manager, which stands later in the text, so references can only
    // be resolved once all objects exist.
    w.LoadScene(kBallScene);
    auto get = [&](const std::string& path) -> GameObject& {
        // Inactive objects are included, since the kit and the automatic dropper are loaded
        // inactive. Objects are found by their full path, as in "Board/ClickDropArea_Left".
        for (GameObject* object : w.world().AllObjects(true))
            if (object->path() == path) return *object;
        throw std::logic_error("no object " + path);
    };

    const CBallManager& manager = *get("BallManager").GetComponent<CBallManager>();
    EXPECT_EQ(manager.m_BallsParent.get(), &get("Balls"));
    ASSERT_TRUE(manager.m_Prefab);
    // The field must hold the template itself, not a ball placed in the scene.
    EXPECT_TRUE(manager.m_Prefab->isTemplate());
    const CBall* ball = manager.m_Prefab->GetComponent<CBall>();
    ASSERT_NE(ball, nullptr);
    // References inside the template point to the template's own parts: its ball component holds
    // the body on the same root.
    EXPECT_EQ(ball->m_RigidBody.get(), manager.m_Prefab->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(ball->m_BallGraphic && ball->m_TrailRenderComp);
    ASSERT_EQ(manager.m_BallMultiplierData.size(), 2u);
    EXPECT_EQ(manager.m_BallMultiplierData[1].m_Multiplier, 2.0f);
    EXPECT_EQ(manager.m_BallMultiplierData[1].m_BallResource, "ball_x2.png");

    const CBallPit& pit = *get("Pit").GetComponent<CBallPit>();
    EXPECT_FALSE(pit.m_ResetBallToChute);
    EXPECT_EQ(pit.m_BallManagerComp.get(), &manager);
    EXPECT_TRUE(pit.m_PlinkoSelectionComp);

    const CAutoDropBalls& dropper = *get("AutoDrop").GetComponent<CAutoDropBalls>();
    ASSERT_EQ(dropper.m_DropAreas.size(), 1u);
    // The point is a child named by path in the scene data, so this covers references below the
    // top level too.
    EXPECT_EQ(dropper.m_DropAreas[0].m_Point.get(), &get("Board/ClickDropArea_Left"));
    EXPECT_EQ(dropper.m_DropAreas[0].m_Width, 2.0f);
    // The kit is inactive, and a reference to a component on it must still resolve.
    EXPECT_TRUE(dropper.m_PinballComp);

    const CAutoAddDropAreas& registrar = *get("DropAreaClicks").GetComponent<CAutoAddDropAreas>();
    // The registrar shares its object with the click list it fills; both references have to come
    // out of the same load.
    EXPECT_EQ(registrar.m_Parent.get(), &get("Board"));
    EXPECT_TRUE(registrar.m_ClickListComp);

    const CCameraBallTracker& tracker = *get("Tracker").GetComponent<CCameraBallTracker>();
    EXPECT_EQ(tracker.m_LerpValue, 0.2f);
    EXPECT_EQ(tracker.m_Offset, Vector3(0, 0, -10));
    // m_GameComp is left out of the scene data and so is not checked here.
    EXPECT_TRUE(tracker.m_TableArea && tracker.m_PinballKitComp && tracker.m_BallManagerComp);
    // Loading alone must not use up the first run: no frame has passed yet, and the tracker clears
    // this when it first follows a ball.
    EXPECT_TRUE(tracker.m_FirstRun);
}

} // namespace
