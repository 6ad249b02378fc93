// Click routing: the switch command, relay and collect mode driven by real touches through the shell's broadcast,
// double clicks, run-time list edits, a touch the device cancels, the interval trigger, and a scene that wires a click
// list to a sprite and to another list.

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/register.h"
#include "foundation/util/util.h"
#include "interaction/messages/click_list.h"
#include "interaction/register.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::_ButtonType;
using marlint::UI::CSprite;
using marlint::UI::Modifiers::CGenericClickList;
using marlint::UI::Modifiers::CGenericClickMessages;
using ostrik::CAtlasManager;
using pegfall::testing::Call;
using platform::testing::TestWorld;
using ClickType = CGenericClickList::_ClickType;

namespace {

/// A relay receiver, a message-list target and a rule answer in one.
class ClickProbe : public Behaviour {
public:
    // Counts relayed calls, not taps: a tap reaches a receiver once for each frame the list
    // forwards.
    int relayed = 0;
    bool lastDoubleClicked = false;
    int clicked = 0;
    int ruleChecks = 0;
    bool allow = true;

    void ProcessGenericClicks(bool doubleClicked) {
        ++relayed;
        lastDoubleClicked = doubleClicked;
    }
    void Clicked() { ++clicked; }
    void Allowed() {
        ++ruleChecks;
        // A rule has no return value. It leaves its answer in the shell's m_PassedRules, which is
        // where the code that asked has to look for it, so a rule must write the flag both when it
        // passes and when it refuses.
        Game::Instance()->m_PassedRules = allow;
    }
};

void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    // The names given here are what SendMessage, the message lists and the wired scene use to
    // reach the probe; a method left out could not be called by name.
    reg.type<ClickProbe>("Test.ClickProbe")
        .method<&ClickProbe::ProcessGenericClicks>("ProcessGenericClicks")
        .method<&ClickProbe::Clicked>("Clicked")
        .method<&ClickProbe::Allowed>("Allowed");
}

/// The shell with one world unit per pixel, the touch controller, an atlas of two button images and a probe.
class ClickWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    Game* shell = nullptr;
    CGame_Controller* controller = nullptr;
    Camera* camera = nullptr;
    ClickProbe* probe = nullptr;

    void SetUp() override {
        w.engine().SetScreenSize(1080, 1920);
        const pegfall::testing::PixelShell pixel = pegfall::testing::MakePixelShell(w);
        shell = pixel.shell;
        camera = pixel.camera;
        controller = pixel.controller;

        // The two images share one sheet, the left half for button.png and the right half for
        // button_down.png. Their trim size of 60 x 30 is the hit area the sprites of MakeArea get.
        pegfall::testing::MakeTestAtlas(
            w, "test", "atlases/test",
            R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)"
            R"(<Image id="0" size="64,64" trimsize="60,30" trim="0,0,0,0" rotated="0" position="0,0" )"
            R"(file="button.png" sheet="0" area="1" uv="0,0,0.5,1"/>)"
            R"(<Image id="1" size="64,64" trimsize="60,30" trim="0,0,0,0" rotated="0" position="64,0" )"
            R"(file="button_down.png" sheet="0" area="1" uv="0.5,0,1,1"/></Sheet></Sheets></Settings>)");

        probe = w.Create("Probe")->AddComponent<ClickProbe>();
    }

    /// A click list that the shell broadcasts to; collect mode runs the probe's Clicked.
    CGenericClickList* MakeList(bool collect, ClickType type, const std::string& name = "List") {
        auto* list = w.Create(name)->AddComponent<CGenericClickList>();
        list->m_AddToClickList = collect;
        list->m_ClickType = type;
        // Filled in for relay lists as well, so a test can turn collect mode on later without
        // adding messages.
        list->m_OnClickedObjectsListCreateMessages = {Call(probe, "Clicked")};
        // Appends to the shell's list and never removes, so a test that makes one list per case
        // has to clear the shell's list first or the earlier entries stay in it.
        shell->m_ProcessGenericClicks.push_back(Ref<GameObject>(&list->gameObject()));
        return list;
    }

    /// A plain sprite (no button) at a world point: a 60 x 30 hit area.
    CSprite* MakeArea(const std::string& name, Vector3 position) {
        auto* sprite = w.Create(name)->AddComponent<CSprite>();
        sprite->m_Misc.m_Filename = "button.png";
        sprite->m_Anchor = enums::_ORIGIN::WorldSpace;
        sprite->transform().setPosition(position);
        return sprite;
    }

    /// A relay receiver on its own object.
    ClickProbe* MakeReceiver(const std::string& name) { return w.Create(name)->AddComponent<ClickProbe>(); }

    /// Lets the sprites generate (and a button's 0.25 s enable delay run out).
    void Settle() { w.RunSeconds(0.3); }

    // Gives the pixel to touch for an object by sending its world position through the shell's
    // camera, so tests place areas in world units and never work out screen coordinates
    // themselves. The depth is dropped.
    Vector2 ScreenPointOf(const GameObject& object) const {
        const Vector3 p = camera->WorldToScreenPoint(object.transform().position());
        return Vector2(p.x, p.y);
    }

    /// A finger goes down on the point, stays `heldFrames` more frames, and lifts.
    void Hold(Vector2 point, int heldFrames) {
        // The frame after the press and the frame after the release each bring one broadcast, so
        // the shell calls its lists heldFrames + 2 times: four for a hold of 2 and two for a hold
        // of 0. The relay counts in the tests rest on this.
        w.PressTouch(0, point);
        w.RunFrames(1 + heldFrames);
        w.ReleaseTouch(0, point);
        w.RunFrames(1);
    }
};

// --- the switch command ---------------------------------------------------------------------------------------------

TEST(ClickListEnable, TheCommandGrammar) {
    TestWorld w{RegisterAll};
    struct Case {
        const char* command;
        bool before;
        // The state expected after the command. With a time in the command the first field decides
        // only the stored flag; the live flag goes off at once and takes over the stored value
        // when the time is up.
        bool enable, stored;
        float timer;
    };
    const Case cases[] = {
        {"1", false, true, true, 0},
        {"0", true, false, false, 0},
        {"TRUE", false, true, true, 0},
        {"fAlSe", true, false, false, 0},
        {"yes", true, true, true, 0}, // any other first field keeps the flag, and the stored flag copies it
        {"yes", false, false, false, 0},
        {"", true, true, true, 0},
        {"1,0.25", true, false, true, 0.25f}, // off now, on later
        {"1,0.25,1", true, false, true, 0.25f},
        {"0,0.5", true, false, false, 0.5f}, // off now and after
        {"x,0.5", true, false, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.command + "\"");
        auto* list = w.Create("List")->AddComponent<CGenericClickList>();
        list->m_Enable = c.before;
        // The stored flag starts as the opposite of the live one, so a copy shows. With "yes" and
        // a list that is on, it must turn from false to true; had both started true, a command
        // that stored nothing would pass too.
        list->m_StoredEnable = !c.before;
        list->gameObject().SendMessage("Enable", Arg(c.command));
        EXPECT_EQ(list->m_Enable, c.enable);
        EXPECT_EQ(list->m_StoredEnable, c.stored);
        EXPECT_FLOAT_EQ(list->m_EnableTimer, c.timer);
    }
}

TEST(ClickListEnable, ABadDelayChangesNothingAndReachesTheCaller) {
    TestWorld w{RegisterAll};
    // In turn: no number at all, an empty field, a number with a trailing letter, and a value
    // beyond the range of float, which ends near 3.4e38. The whole field has to be one number that
    // fits.
    for (const char* command : {"1,soon", "0,", "1,0.25s", "1,1e40"}) {
        SCOPED_TRACE(command);
        auto* list = w.Create("List")->AddComponent<CGenericClickList>();
        // These two values differ from what "1" with a good delay would leave, so they show
        // whether anything was written before the throw. The delay must be read before the live
        // flag is touched; otherwise the list would be off with no countdown to end it.
        list->m_StoredEnable = false;
        list->m_EnableTimer = 0.7f;
        EXPECT_ANY_THROW(list->gameObject().SendMessage("Enable", Arg(command)));
        EXPECT_TRUE(list->m_Enable) << "still on: nothing is left to bring it back";
        EXPECT_FALSE(list->m_StoredEnable);
        EXPECT_FLOAT_EQ(list->m_EnableTimer, 0.7f);
    }

    // A message list drops the fault and goes on with its next entry.
    auto* list = w.Create("List")->AddComponent<CGenericClickList>();
    auto* probe = w.Create("Probe")->AddComponent<ClickProbe>();
    std::vector<ComponentMessenger::MessageData> messages = {Call(list, "Enable", "1,later"), Call(probe, "Clicked")};
    // The same command that throws through SendMessage must not escape from here, or the probe's
    // entry behind it would never run.
    Util::ProcessMessages(messages, nullptr);
    EXPECT_TRUE(list->m_Enable);
    EXPECT_EQ(probe->clicked, 1);

    // DisableTime reads its number the same way.
    EXPECT_ANY_THROW(list->gameObject().SendMessage("DisableTime", Arg("half")));
    EXPECT_TRUE(list->m_Enable);
}

TEST_F(ClickWorld, TheDelayedSwitchCountsDownOnlyWhileOff) {
    CGenericClickList* list = MakeList(false, ClickType::SingleClick);
    list->Enable("1,0.25");
    w.RunSeconds(0.2);
    EXPECT_FALSE(list->m_Enable);
    w.RunSeconds(0.1);
    EXPECT_TRUE(list->m_Enable) << "on after 0.25 s";
    EXPECT_EQ(list->m_EnableTimer, 0);

    // Switched on again before the time is up: on at once, and the rest of the countdown stands still.
    list->Enable("1,0.25");
    w.RunSeconds(0.1);
    list->Enable("1");
    EXPECT_TRUE(list->m_Enable);
    // About 0.15 s is left of the 0.25 s after 0.1 s off; the loose bounds allow for the length of
    // a step. A command without a time leaves the timer alone, and a list that is on does not
    // count down, so the same value must be there half a second later.
    const float left = list->m_EnableTimer;
    EXPECT_GT(left, 0.1f);
    EXPECT_LT(left, 0.2f);
    w.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(list->m_EnableTimer, left);

    // "0" with a time stays off; so does DisableTime.
    for (const char* off : {"0,0.5", "DisableTime"}) {
        SCOPED_TRACE(off);
        // The second entry of the loop is a marker, not a command: it sends the DisableTime
        // message with the same 0.5 s that "0,0.5" carries.
        if (std::string(off) == "DisableTime")
            list->gameObject().SendMessage("DisableTime", Arg("0.5"));
        else
            list->Enable(off);
        w.RunSeconds(0.6);
        EXPECT_FALSE(list->m_Enable);
        EXPECT_EQ(list->m_EnableTimer, 0);
        // The next round has to begin with a list that is on, or its check for off would hold even
        // if the command did nothing.
        list->Enable("1");
    }
}

// --- relay mode -----------------------------------------------------------------------------------------------------

TEST_F(ClickWorld, RelayForwardsEveryCallOrOnlyTheRelease) {
    struct Case {
        ClickType type;
        int relayed;
    };
    // A press, two held frames and the release frame: the shell broadcasts four times.
    for (const Case& c :
         {Case{ClickType::SingleClick, 4}, Case{ClickType::DoubleClick, 4}, Case{ClickType::OnRelease, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The list of the round before was destroyed at the end of that round, but the shell still
        // holds its entry; clearing leaves this round's list as the only one called.
        shell->m_ProcessGenericClicks.clear();
        CGenericClickList* list = MakeList(false, c.type);
        ClickProbe* receiver = MakeReceiver("Receiver");
        list->m_ProcessGenericClicks = {Ref<GameObject>(&receiver->gameObject())};
        // No area lies at this point and none is needed: relay mode does no hit test of its own
        // and forwards wherever the touch is.
        Hold(Vector2(100, 100), 2);
        EXPECT_EQ(receiver->relayed, c.relayed);
        // The latch and the clicked objects belong to collect mode; relaying a whole tap must
        // leave both untouched.
        EXPECT_FALSE(list->m_HasClicked);
        EXPECT_TRUE(list->m_ObjectsClicked.empty());
        Object::DestroyImmediate(&list->gameObject());
        Object::DestroyImmediate(&receiver->gameObject());
    }
}

TEST_F(ClickWorld, RelaySkipsMissingAndInactiveReceiversAndPassesTheFlag) {
    CGenericClickList* list = MakeList(false, ClickType::SingleClick);
    ClickProbe* first = MakeReceiver("First");
    ClickProbe* inactive = MakeReceiver("Inactive");
    inactive->gameObject().SetActive(false);
    GameObject* parent = w.Create("HiddenParent");
    ClickProbe* underInactive = MakeReceiver("UnderInactive");
    underInactive->transform().SetParent(&parent->transform());
    // The child's own active flag stays set; only its parent is off. Relay mode goes by the state
    // of the whole branch and skips it, unlike collect mode, which looks at the area's own flag.
    parent->SetActive(false);
    ClickProbe* gone = MakeReceiver("Gone");
    ClickProbe* last = MakeReceiver("Last");
    list->m_ProcessGenericClicks = {
        Ref<GameObject>(&first->gameObject()),         Ref<GameObject>(),
        Ref<GameObject>(&inactive->gameObject()),      Ref<GameObject>(&gone->gameObject()),
        Ref<GameObject>(&underInactive->gameObject()), Ref<GameObject>(&last->gameObject())};
    // Destroyed only after the list was filled, so the list holds a reference whose object has
    // gone, besides the one that was empty from the start. The receiver named Last stands behind
    // all of these and shows that a skipped entry does not end the loop.
    Object::DestroyImmediate(&gone->gameObject());

    list->gameObject().SendMessage("ProcessGenericClicks", Arg(true));
    EXPECT_EQ(first->relayed, 1);
    EXPECT_TRUE(first->lastDoubleClicked) << "the received flag is passed on";
    EXPECT_EQ(inactive->relayed, 0);
    EXPECT_EQ(underInactive->relayed, 0);
    EXPECT_EQ(last->relayed, 1);

    // Off, or on an inactive object, the list passes nothing on.
    list->Enable("0");
    // Called directly instead of by message, so the list's own checks have to stop the call: first
    // its flag, then, with the flag on again, its inactive object.
    list->ProcessGenericClicks(false);
    list->Enable("1");
    list->gameObject().SetActive(false);
    list->ProcessGenericClicks(false);
    EXPECT_EQ(first->relayed, 1);
}

TEST_F(ClickWorld, ARelayedTapClicksASpriteButtonOnce) {
    CGenericClickList* list = MakeList(false, ClickType::SingleClick);
    CSprite* button = MakeArea("Button", Vector3(150, 80, 0));
    button->m_ButtonData.m_ButtonType = _ButtonType::Single;
    button->m_ButtonData.m_OnClick = {Call(probe, "Clicked")};
    list->m_ProcessGenericClicks = {Ref<GameObject>(&button->gameObject())};
    Settle();
    // The list forwards all four calls of this hold, press, two held frames and release. Turning
    // them into one click is the button's own work.
    Hold(ScreenPointOf(button->gameObject()), 2);
    EXPECT_EQ(probe->clicked, 1);
}

// --- collect mode ---------------------------------------------------------------------------------------------------

TEST_F(ClickWorld, CollectFiresOncePerTouchOnTheFirstFrameOverAnArea) {
    CGenericClickList* list = MakeList(true, ClickType::SingleClick);
    CSprite* area = MakeArea("Area", Vector3(150, 80, 0));
    CSprite* other = MakeArea("Other", Vector3(-300, 400, 0));
    // The area that is not touched comes first, so a miss on one entry must lead on to the next.
    list->m_ProcessGenericClicks = {Ref<GameObject>(&other->gameObject()), Ref<GameObject>(&area->gameObject())};
    Settle();
    const Vector2 on = ScreenPointOf(area->gameObject());
    // The area is 60 wide and a world unit is one pixel, so its edge lies 30 from the centre; 300
    // to the right is well clear of it.
    const Vector2 beside(on.x + 300, on.y);

    // Starts beside the areas, slides onto one, stays there.
    w.PressTouch(0, beside);
    w.RunFrames(2);
    // A miss must not set the latch. If the first frames beside the area used up the touch,
    // sliding onto it would no longer click.
    EXPECT_EQ(probe->clicked, 0);
    EXPECT_TRUE(list->m_ObjectsClicked.empty());
    w.MoveTouch(0, on);
    w.RunFrames(5);
    EXPECT_EQ(probe->clicked, 1) << "once, however long the touch stays";
    ASSERT_EQ(list->m_ObjectsClicked.size(), 1u);
    EXPECT_EQ(list->m_ObjectsClicked[0].get(), &area->gameObject());
    EXPECT_TRUE(list->m_HasClicked);
    w.ReleaseTouch(0, on);
    w.RunFrames(1);
    EXPECT_FALSE(list->m_HasClicked) << "a release clears the latch";

    Hold(on, 1);
    EXPECT_EQ(probe->clicked, 2) << "the next touch clicks again";

    // Off, the list neither clicks nor remembers the touch.
    list->Enable("0");
    Hold(on, 1);
    EXPECT_EQ(probe->clicked, 2);
    EXPECT_FALSE(list->m_HasClicked);
}

TEST_F(ClickWorld, CollectTestsAreasByTheirOwnActiveFlag) {
    CGenericClickList* list = MakeList(true, ClickType::SingleClick);
    GameObject* parent = w.Create("HiddenParent");
    CSprite* underInactive = MakeArea("UnderInactive", Vector3(150, 80, 0));
    CSprite* inactive = MakeArea("Inactive", Vector3(-300, 400, 0));
    Settle();
    // Reparented and switched off only after Settle, while both sprites were still active, so they
    // have generated and a miss below comes from the active flag and not from an area that was
    // never built.
    underInactive->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    inactive->gameObject().SetActive(false);
    list->m_ProcessGenericClicks = {Ref<GameObject>(&inactive->gameObject()),
                                    Ref<GameObject>(&underInactive->gameObject())};

    Hold(ScreenPointOf(inactive->gameObject()), 1);
    EXPECT_EQ(probe->clicked, 0) << "an inactive area is not tested";
    Hold(ScreenPointOf(underInactive->gameObject()), 1);
    EXPECT_EQ(probe->clicked, 1) << "an area under an inactive parent still is";
}

TEST_F(ClickWorld, DoubleClickNeedsTheSecondPressWithinTheWindow) {
    struct Case {
        const char* name;
        float window;
        double pause;
        int clicked;
    };
    // Quick leaves no pause inside a window of 0.2 s and must click on the second press. Slow
    // waits 0.2 s with a window of 0.05 s, so the window has run out before the second press and
    // nothing runs.
    const Case cases[] = {{"quick", 0.2f, 0, 1}, {"slow", 0.05f, 0.2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->clicked = 0;
        shell->m_ProcessGenericClicks.clear();
        CGenericClickList* list = MakeList(true, ClickType::DoubleClick);
        list->m_DoubleClickTimer = c.window;
        CSprite* area = MakeArea("Area", Vector3(150, 80, 0));
        list->m_ProcessGenericClicks = {Ref<GameObject>(&area->gameObject())};
        Settle();
        const Vector2 on = ScreenPointOf(area->gameObject());
        Hold(on, 0);
        EXPECT_EQ(probe->clicked, 0) << "the first press opens the window";
        EXPECT_GT(list->m_InternalTimer, 0);
        w.RunSeconds(c.pause);
        Hold(on, 0);
        EXPECT_EQ(probe->clicked, c.clicked);
        // Both rounds put their area on the same spot, so this round's list and area have to go
        // before the next pair is made.
        Object::DestroyImmediate(&list->gameObject());
        Object::DestroyImmediate(&area->gameObject());
    }
}

TEST_F(ClickWorld, CollectOnReleaseGathersTheAreasAndRunsNothing) {
    CGenericClickList* list = MakeList(true, ClickType::OnRelease);
    CSprite* area = MakeArea("Area", Vector3(150, 80, 0));
    list->m_ProcessGenericClicks = {Ref<GameObject>(&area->gameObject())};
    Settle();
    const Vector2 on = ScreenPointOf(area->gameObject());
    w.PressTouch(0, on);
    w.RunFrames(2);
    EXPECT_TRUE(list->m_ObjectsClicked.empty()) << "nothing while held";
    w.ReleaseTouch(0, on);
    w.RunFrames(1);
    // The release happens right on the area and still runs no message. A collecting list that
    // should run its messages therefore needs SingleClick or DoubleClick.
    EXPECT_EQ(probe->clicked, 0);
    EXPECT_FALSE(list->m_HasClicked);
}

TEST_F(ClickWorld, AddRemoveAndClearEditTheList) {
    CGenericClickList* list = MakeList(false, ClickType::SingleClick);
    GameObject* a = w.Create("A");
    GameObject* b = w.Create("B");
    list->gameObject().SendMessage("Add", Arg(a));
    list->gameObject().SendMessage("Add", Arg(b));
    // Adds a second time what is already listed; the entry must not double, and the Remove further
    // down then takes the object out completely.
    list->gameObject().SendMessage("Add", Arg(a));
    ASSERT_EQ(list->m_ProcessGenericClicks.size(), 2u) << "no duplicates";
    list->gameObject().SendMessage("Remove", Arg(w.Create("C")));
    EXPECT_EQ(list->m_ProcessGenericClicks.size(), 2u) << "an object not listed changes nothing";
    list->gameObject().SendMessage("Remove", Arg(a));
    ASSERT_EQ(list->m_ProcessGenericClicks.size(), 1u);
    EXPECT_EQ(list->m_ProcessGenericClicks[0].get(), b);
    list->gameObject().SendMessage("Clear", Arg(""));
    EXPECT_TRUE(list->m_ProcessGenericClicks.empty());

    // An area added at run time is hit-tested at the next touch.
    list->m_AddToClickList = true;
    CSprite* area = MakeArea("Area", Vector3(150, 80, 0));
    Settle();
    list->Add(Ref<GameObject>(&area->gameObject()));
    Hold(ScreenPointOf(area->gameObject()), 1);
    EXPECT_EQ(probe->clicked, 1);
}

// A touch that ends without a release (the device cancels it, or the controller drops every touch before an advert)
// must not leave the latch set: the next tap on the list would be swallowed.
TEST_F(ClickWorld, ATouchThatEndsWithoutAReleaseClearsTheLatch) {
    struct Case {
        const char* name;
        // How the touch ends in this case. It gets the world and the controller because one way
        // comes from the device's input and the other from the controller, and it runs the frames
        // needed for the end to take effect.
        std::function<void(TestWorld&, CGame_Controller&)> end;
    };
    const Case cases[] = {
        {"cancelled by the device",
         [](TestWorld& w, CGame_Controller&) {
             w.Feed([](InputState& s) { s.CancelTouch(0); });
             w.RunFrames(1);
         }},
        {"dropped by the controller",
         [](TestWorld& w, CGame_Controller& controller) {
             controller.ClearAndDisable(0);
             w.RunFrames(1);
             w.ReleaseTouch(0, Vector2(0, 0)); // the finger lifts later; the slot ignores it
             w.RunFrames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->clicked = 0;
        shell->m_ProcessGenericClicks.clear();
        CGenericClickList* list = MakeList(true, ClickType::SingleClick);
        CSprite* area = MakeArea("Area", Vector3(150, 80, 0));
        list->m_ProcessGenericClicks = {Ref<GameObject>(&area->gameObject())};
        Settle();
        const Vector2 on = ScreenPointOf(area->gameObject());
        w.PressTouch(0, on);
        w.RunFrames(2);
        // Stops here if the first press did not click: without a click the latch was never set,
        // and finding it clear afterwards would prove nothing.
        ASSERT_EQ(probe->clicked, 1);
        c.end(w, *controller);
        EXPECT_FALSE(list->m_HasClicked);
        // Uses the same finger slot as the touch that was cut short, so it also shows that the
        // slot accepts a new press after either ending.
        Hold(on, 1);
        EXPECT_EQ(probe->clicked, 2) << "the next tap is taken";
        Object::DestroyImmediate(&list->gameObject());
        Object::DestroyImmediate(&area->gameObject());
    }
}

// --- the interval trigger -------------------------------------------------------------------------------------------

TEST_F(ClickWorld, ClickMessagesRunOncePerIntervalWhileATouchIsHeld) {
    // Not entered in the shell's list and given no area: the trigger watches for a held touch by
    // itself.
    auto* trigger = w.Create("Trigger")->AddComponent<CGenericClickMessages>();
    trigger->m_OnClickMessages = {Call(probe, "Clicked")};
    w.RunSeconds(0.5);
    EXPECT_EQ(probe->clicked, 0) << "no touch";

    // Anywhere on the screen: at the first step of the touch, then every 0.5 s.
    w.PressTouch(0, Vector2(1000, 1800));
    w.RunSeconds(0.05);
    EXPECT_EQ(probe->clicked, 1);
    w.RunSeconds(1.1);
    // After 1.15 s of holding, the runs are those at about 0, 0.5 and 1.0 s; the fourth would come
    // at 1.5 s.
    EXPECT_EQ(probe->clicked, 3);
    w.ReleaseTouch(0, Vector2(1000, 1800));
    w.RunSeconds(1.0);
    EXPECT_EQ(probe->clicked, 3);

    // AllowClick: "0" stops it, other texts change nothing, "1" lets it run again.
    trigger->gameObject().SendMessage("AllowClick", Arg("0"));
    w.PressTouch(0, Vector2(500, 500));
    w.RunSeconds(0.6);
    EXPECT_EQ(probe->clicked, 3);
    // The touch is still held and well over an interval has passed, so a text wrongly taken as
    // "on" would show as a fourth run at once. After "1" the overdue run comes within 0.05 s, and
    // just one, not one for each interval missed.
    trigger->AllowClick("on");
    w.RunSeconds(0.6);
    EXPECT_EQ(probe->clicked, 3);
    trigger->AllowClick("1");
    w.RunSeconds(0.05);
    EXPECT_EQ(probe->clicked, 4);
}

TEST_F(ClickWorld, AFailingRuleSuppressesTheRunAndTheNextTryWaitsAnInterval) {
    auto* trigger = w.Create("Trigger")->AddComponent<CGenericClickMessages>();
    trigger->m_OnClickMessages = {Call(probe, "Clicked")};
    auto disabled = Call(probe, "Allowed");
    disabled.m_Enabled = false;
    // Has a method name but no receiver. It must be passed over and not counted as a refusal, just
    // like the disabled rule before it, which would raise ruleChecks if it were asked.
    ComponentMessenger::MessageData noReceiver;
    noReceiver.SetMethod("Allowed");
    trigger->m_Rules = {disabled, noReceiver, Call(probe, "Allowed")};

    probe->allow = false;
    w.PressTouch(0, Vector2(500, 500));
    w.RunSeconds(0.05);
    EXPECT_EQ(probe->clicked, 0);
    EXPECT_EQ(probe->ruleChecks, 1) << "only the enabled rule with a receiver is asked";
    probe->allow = true;
    // The refused try came at the start of the touch, so the next is due after about 0.5 s. At
    // 0.35 s nothing may run although the rule would now pass; at 0.65 s the second try has been
    // made and goes through.
    w.RunSeconds(0.3);
    EXPECT_EQ(probe->clicked, 0) << "the interval restarted with the refused try";
    w.RunSeconds(0.3);
    EXPECT_EQ(probe->clicked, 1);
    EXPECT_EQ(probe->ruleChecks, 2);
}

// --- scene wiring ---------------------------------------------------------------------------------------------------

// A collect-mode list that swaps a sprite's image when it is tapped and switches a relay list off for half a second.
constexpr const char* kWiredScene = R"({"objects": [
  {"name": "Menu", "children": [
    {"name": "Play", "position": [150, 80, 0], "components": [
      {"type": "marlint.UI.CSprite", "fields": {"m_Anchor": "WorldSpace", "m_Misc": {"m_Filename": "button.png"}}}]}]},
  {"name": "MenuClicks", "components": [
    {"type": "marlint.UI.Modifiers.CGenericClickList", "fields": {
      "m_AddToClickList": true,
      "m_ClickType": "SingleClick",
      "m_ProcessGenericClicks": [{"ref": "Menu/Play"}],
      "m_OnClickedObjectsListCreateMessages": [
        {"m_Script": {"ref": "Menu/Play", "component": "marlint.UI.CSprite"},
         "m_Methods": ["UpdateResource"], "m_SelectedID": 0, "m_Arguments": "button_down.png"},
        {"m_Script": {"ref": "HudClicks", "component": "marlint.UI.Modifiers.CGenericClickList"},
         "m_Methods": ["Enable"], "m_SelectedID": 0, "m_Arguments": "1,0.5"}]}}]},
  {"name": "HudClicks", "components": [
    {"type": "marlint.UI.Modifiers.CGenericClickList", "fields": {"m_ProcessGenericClicks": [{"ref": "HudButton"}]}}]},
  {"name": "HudButton", "components": [{"type": "Test.ClickProbe"}]}
]})";

TEST_F(ClickWorld, ASceneListChangesASpriteAndSwitchesAnotherList) {
    // Loaded additively, so the shell, camera, controller and atlas made in SetUp stay in the
    // world beside the scene's objects.
    w.LoadScene(kWiredScene, LoadSceneMode::Additive);
    GameObject* menuClicks = w.world().Find("MenuClicks");
    GameObject* hudClicks = w.world().Find("HudClicks");
    ASSERT_TRUE(menuClicks && hudClicks);
    // The scene does not enter its lists with the shell, so the test does; without this neither
    // would receive a touch.
    shell->m_ProcessGenericClicks = {Ref<GameObject>(menuClicks), Ref<GameObject>(hudClicks)};
    auto* sprite = w.world().Find("Menu/Play")->GetComponent<CSprite>();
    auto* hud = hudClicks->GetComponent<CGenericClickList>();
    auto* hudProbe = w.world().Find("HudButton")->GetComponent<ClickProbe>();
    Settle();

    Hold(ScreenPointOf(sprite->gameObject()), 0);
    EXPECT_EQ(sprite->m_Misc.m_Filename, "button_down.png");
    EXPECT_FALSE(hud->m_Enable) << "switched off by the command";
    // Taken after the first tap, so the checks below do not depend on how many of that tap's calls
    // got through before the list went off.
    const int relayed = hudProbe->relayed;
    Hold(Vector2(900, 1700), 0);
    EXPECT_EQ(hudProbe->relayed, relayed) << "nothing passes while off";
    // The command was "1,0.5". The frames of the hold before have used up part of the delay
    // already, so another 0.5 s is sure to pass its end.
    w.RunSeconds(0.5);
    EXPECT_TRUE(hud->m_Enable);
    Hold(Vector2(900, 1700), 0);
    // The scene sets neither click type nor mode for HudClicks, so this also pins the defaults:
    // relay mode, with every call forwarded and not just the release.
    EXPECT_EQ(hudProbe->relayed, relayed + 2) << "the press and the release pass again";
}

} // namespace
