// The enable, visibility and colour modifiers: switching objects from message texts, by store and by device, the
// colour cycle, the randomizer and the hover area; and their type names as scene files use them.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "interaction/messages/message_triggers.h"
#include "interaction/modifiers/colour_lerp.h"
#include "interaction/modifiers/enable_modifiers.h"
#include "interaction/modifiers/on_hover.h"
#include "interaction/modifiers/randomizer.h"
#include "interaction/register.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CSprite;
using marlint::UI::Messages::CSendMessageUsingValue;
using marlint::UI::Modifiers::CColourLerp;
using marlint::UI::Modifiers::CEnableDisableFromMessage;
using marlint::UI::Modifiers::CEnableDisableToggle;
using marlint::UI::Modifiers::CEnableDisableViaAppStore;
using marlint::UI::Modifiers::CEnableOnDevice;
using marlint::UI::Modifiers::COnHover;
using marlint::UI::Modifiers::CRandomizer;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;
using Device = enums::_DeviceType;

namespace {

/// Keeps the randomizer values it is sent.
class ValueReader : public Behaviour {
public:
    // In order of arrival, so the size also tells how many messages have been sent.
    std::vector<float> values;
    // The message hands over its sender, which has to be the game object that carries the
    // randomizer. The value is read from the component there and not from the message's text.
    void Read(Ref<Object> sender) {
        auto* object = dynamic_cast<GameObject*>(sender.get());
        values.push_back(object->GetComponent<CRandomizer>()->m_RandomValue);
    }
};

void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
    // Messages find their method by name, so Read has to be registered under the very text that
    // the randomizer test puts in its call.
    reg.type<ValueReader>("Test.ValueReader").method<&ValueReader::Read>("Read");
}

// Keeps the order and also takes null pointers, which become empty references; a test uses that to
// put a gap in a list.
std::vector<Ref<GameObject>> Refs(std::initializer_list<GameObject*> objects) {
    std::vector<Ref<GameObject>> refs;
    for (GameObject* o : objects)
        refs.emplace_back(o);
    return refs;
}

class EnableWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};

    void SetUp() override { pegfall::testing::MakeLoggingShell(w); }
    // Timed tests count in fixed steps of 0.02 s: 50 steps are one second and 5 steps are 0.1 s.
    void Steps(int n) { pegfall::testing::RunFixedSteps(w, n); }

    /// Objects A, B, C, D, E with the given active flags ('1' active).
    std::vector<GameObject*> Objects(const std::string& flags) {
        // Each call makes new objects, so a loop over cases does not inherit the flags left by the
        // case before.
        std::vector<GameObject*> objects;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            GameObject* o = w.Create(std::string(1, static_cast<char>('A' + i)));
            o->SetActive(flags[i] == '1');
            objects.push_back(o);
        }
        return objects;
    }

    // The counterpart of Objects: same order, same characters, so a result compares directly with
    // a text such as "10". It reads each object's own flag, not that of its parents.
    static std::string Flags(const std::vector<GameObject*>& objects) {
        std::string flags;
        for (GameObject* o : objects)
            flags += o->activeSelf() ? '1' : '0';
        return flags;
    }
};

// --- switching from message texts -------------------------------------------------------------------------------

TEST_F(EnableWorld, EnableDisableFromMessageTakesExactlyEnableOrDisable) {
    // All cases start from "10", one object on and one off. Either command therefore changes
    // exactly one of them, and a text that is not recognised shows as an unchanged "10". Capitals
    // count here.
    const std::pair<const char*, const char*> cases[] = {
        {"enable", "11"}, {"disable", "00"}, {"Enable", "10"}, {"DISABLE", "10"}, {"", "10"}, {"on", "10"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::vector<GameObject*> objects = Objects("10");
        auto* switcher = w.Create("Switch")->AddComponent<CEnableDisableFromMessage>();
        // The empty reference sits in the middle, so the test fails if the switcher stops at it
        // and leaves the second object alone.
        switcher->m_Objects = Refs({objects[0], nullptr, objects[1]});
        switcher->ProcessMessages(text);
        EXPECT_EQ(Flags(objects), expected);
    }
}

struct ToggleCase {
    // The text may differ in upper and lower case, unlike the texts of CEnableDisableFromMessage.
    const char* text;
    /// A, B: the on-message's enable and disable lists; C, D: the off-message's; E is in both lists of the on-message.
    const char* before;
    // Objects that the chosen record does not list keep their flag from before, so they show that
    // the other record was left alone.
    const char* after;
};

// The enable list is handled first and the disable list second, so E, which is in both, ends off
// after "on". With "invert" the lists keep their order but swap their effect: A and E go off, then
// B and E go on, which turns "10100" into "01101".
TEST_F(EnableWorld, EnableDisableToggleAppliesOneOfItsRecordsEnableListFirst) {
    // "invert" alone and "on  invert" with two spaces match no command and must leave the flags as
    // they are.
    const ToggleCase cases[] = {
        {"on", "01010", "10010"},         {"ON", "01011", "10010"},         {"off", "01010", "01100"},
        {"on invert", "10100", "01101"},  {"Off Invert", "10100", "10010"}, {"invert", "01010", "01010"},
        {"on  invert", "01010", "01010"},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<GameObject*> o = Objects(c.before);
        auto* toggle = w.Create("Toggle")->AddComponent<CEnableDisableToggle>();
        toggle->m_OnMessage.m_Enable = Refs({o[0], o[4]});
        toggle->m_OnMessage.m_Disable = Refs({o[1], o[4]});
        toggle->m_OffMessage.m_Enable = Refs({o[2]});
        toggle->m_OffMessage.m_Disable = Refs({o[3]});
        toggle->ProcessMessages(c.text);
        EXPECT_EQ(Flags(o), c.after);
    }
}

// --- by store and by device -------------------------------------------------------------------------------------

TEST_F(EnableWorld, AppStoreEntriesApplyForTheAndroidBuildAndHideAllComesFirst) {
    for (bool hideAll : {false, true}) {
        SCOPED_TRACE(hideAll ? "hide all first" : "as they are");
        // Android enable, AndroidAndApple disable, FacebookNotInstalled enable, iOS enable, Amazon disable.
        const std::vector<GameObject*> o = Objects("01011");
        GameObject* go = w.Create("Store");
        // Held inactive while it is filled in, as the entries are applied the moment it becomes
        // active. Adding the component to an active object would run it on an empty list.
        go->SetActive(false);
        auto* store = go->AddComponent<CEnableDisableViaAppStore>();
        store->m_HideAllOnInitialise = hideAll;
        using Type = CEnableDisableViaAppStore::_EnableDisable;
        // The first three entries apply to this build and the last two do not, so D and E show
        // what happens to objects whose entry is passed over.
        const std::pair<Type, Device> entries[] = {{Type::Enable, Device::Android},
                                                   {Type::Disable, Device::AndroidAndApple},
                                                   {Type::Enable, Device::FacebookNotInstalled},
                                                   {Type::Enable, Device::iOS},
                                                   {Type::Disable, Device::Amazon}};
        for (std::size_t i = 0; i < 5; ++i) {
            CEnableDisableViaAppStore::CDeviceObject entry;
            entry.m_Type = entries[i].first;
            entry.m_Device = entries[i].second;
            entry.m_Objects = Refs({o[i]});
            store->m_EnableDisableViaAppStore.push_back(entry);
        }
        go->SetActive(true);
        // From "01011" the first three entries turn A on, B off and C on, while D and E stay on:
        // "10111". With hide all, D and E are switched off beforehand and nothing brings them
        // back: "10100". No frame is run in between, so activation alone does the work.
        EXPECT_EQ(Flags(o), hideAll ? "10100" : "10111");
    }
}

// The Android object is switched off by hand before each step, so its being on again proves that
// the component has just applied its entries. The iOS object has to stay off throughout.
TEST_F(EnableWorld, EnableOnDeviceActivatesAndroidEntriesAndKeepsCheckingWhenAsked) {
    for (bool keepChecking : {false, true}) {
        SCOPED_TRACE(keepChecking ? "keeps checking" : "start and enable only");
        const std::vector<GameObject*> o = Objects("00");
        GameObject* go = w.Create("Device");
        go->SetActive(false);
        auto* device = go->AddComponent<CEnableOnDevice>();
        device->m_KeepChecking = keepChecking;
        device->m_EnableOnDevice.resize(2);
        device->m_EnableOnDevice[0].m_Device = Device::Android;
        device->m_EnableOnDevice[0].m_Objects = Refs({o[0]});
        device->m_EnableOnDevice[1].m_Device = Device::iOS;
        device->m_EnableOnDevice[1].m_Objects = Refs({o[1]});
        go->SetActive(true);
        EXPECT_EQ(Flags(o), "10") << "on enable";
        o[0]->SetActive(false);
        Steps(1);
        // The first step brings the start, which applies the entries once more in both rounds.
        EXPECT_EQ(Flags(o), "10") << "on start";
        o[0]->SetActive(false);
        Steps(1);
        // Enable and start are both over by now, so only continued checking can turn the object on
        // again.
        EXPECT_EQ(Flags(o), keepChecking ? "10" : "00");
    }
}

// --- the colour cycle -------------------------------------------------------------------------------------------

class ColourWorld : public EnableWorld {
protected:
    CSprite* sprite = nullptr;
    Camera* camera = nullptr;
    CColourLerp* lerp = nullptr;

    void SetUp() override {
        EnableWorld::SetUp();
        sprite = w.Create("Sprite")->AddComponent<CSprite>();
        sprite->m_Misc.m_SetAsActualSize = true;
        sprite->m_Misc.m_AddToSize = Vector2(10, 10);
        camera = w.Create("Camera")->AddComponent<Camera>();
        GameObject* go = w.Create("Lerp");
        // Stays inactive after SetUp, so that each test can add its nodes and change the settings
        // before the cycle starts.
        go->SetActive(false);
        lerp = go->AddComponent<CColourLerp>();
        lerp->m_Camera = Ref<Camera>(camera);
        lerp->m_GraphicObjects.emplace_back(sprite);
        // Differs from the alpha of 1 in the nodes, so a test can tell which of the two reached
        // the graphic.
        lerp->m_MaxAlpha = 0.6f;
    }

    // The time is in seconds from the start of the cycle; nodes are added in rising order, and the
    // last one's time is the cycle's length.
    void Node(float time, Color colour) { lerp->m_ColourNodes.push_back({time, colour}); }

    // Leaves alpha out, because the graphics take theirs from m_MaxAlpha. In a blend over 2 s a
    // step changes a channel by 0.01, so the tolerance forgives a step more or less.
    void ExpectColour(const Color& actual, const Color& expected, const std::string& what) {
        EXPECT_NEAR(actual.r, expected.r, 0.02f) << what;
        EXPECT_NEAR(actual.g, expected.g, 0.02f) << what;
        EXPECT_NEAR(actual.b, expected.b, 0.02f) << what;
    }
};

TEST_F(ColourWorld, TheColourBlendsBetweenNodesAndJumpsBackAtTheCycleEnd) {
    Node(0, Color(1, 0, 0, 1));
    Node(2, Color(0, 0, 1, 1));
    lerp->gameObject().SetActive(true);
    // 50 steps make 1 s, the middle of the 2 s between red and blue, so both channels read 0.5.
    Steps(50);
    ExpectColour(lerp->m_CalculatedColour, Color(0.5f, 0, 0.5f), "halfway at 1 s");
    ExpectColour(sprite->m_ColourAndMaterial.m_Colour, Color(0.5f, 0, 0.5f), "the graphic");
    ExpectColour(camera->backgroundColor, Color(0.5f, 0, 0.5f), "the camera");
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 0.6f) << "the graphics' alpha is m_MaxAlpha";
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_MaxAlpha, 0.6f);
    // 99 steps in all, 1.98 s, where blue has reached about 0.99.
    Steps(49);
    EXPECT_GT(lerp->m_CalculatedColour.b, 0.95f) << "almost blue just before 2 s";
    // 101 steps in all, 2.02 s: the cycle has wrapped to just after its start. There is no blend
    // back from blue, so red is nearly full at once.
    Steps(2);
    EXPECT_GT(lerp->m_CalculatedColour.r, 0.95f) << "red again once the cycle wraps";
    EXPECT_LT(lerp->m_CalculatedColour.b, 0.05f);
}

TEST_F(ColourWorld, ACycleWithoutLengthOrNodesLeavesTheColourFinite) {
    // With no node there is no colour to read, with one there is no pair to blend, and two nodes
    // both at 0 s make a cycle of no length, where dividing by the length would give no finite
    // number.
    for (int nodes : {0, 1, 2}) {
        SCOPED_TRACE(nodes);
        lerp->m_ColourNodes.clear();
        for (int i = 0; i < nodes; ++i)
            Node(0, Color(0.2f, 0.4f, 0.6f, 1));
        lerp->Play();
        Steps(3);
        const Color c = lerp->m_CalculatedColour;
        EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a));
        EXPECT_FLOAT_EQ(lerp->m_InternalTimer, 0);
    }
}

// First the component is active but not started, then it is started and its lists shrink before
// the next step. It has to look at the lists as they are at each step, not as they were at Play.
TEST_F(ColourWorld, NothingChangesBeforePlayWithoutStartOnEnableAndAShrunkListIsSafe) {
    lerp->m_StartOnEnable = false;
    Node(0, Color(1, 0, 0, 1));
    Node(1, Color(0, 1, 0, 1));
    lerp->gameObject().SetActive(true);
    Steps(5);
    EXPECT_FALSE(lerp->m_Started);
    ExpectColour(sprite->m_ColourAndMaterial.m_Colour, Color(1, 1, 1), "untouched");
    lerp->Play();
    // One node is left, which makes no pair, and the graphics list is emptied as well; the steps
    // below must cope with both.
    lerp->m_ColourNodes.pop_back();
    lerp->m_GraphicObjects.clear();
    Steps(5);
    ExpectColour(camera->backgroundColor, Color(1, 1, 1), "no pair of nodes left: the start colours stay");
}

// --- the randomizer ---------------------------------------------------------------------------------------------

TEST_F(EnableWorld, TheRandomizerDrawsOnTheFirstFixedStepWithinItsBoundsAndSendsItself) {
    auto* reader = w.Create("Reader")->AddComponent<ValueReader>();
    GameObject* go = w.Create("Random");
    go->SetActive(false);
    auto* randomizer = go->AddComponent<CRandomizer>();
    // The bounds are given the wrong way round on purpose: the values still have to fall between 2
    // and 5.
    randomizer->m_MinMaxValues_INTERNAL = Vector2(5, 2);
    randomizer->m_TimeBetweenValues_INTERNAL = 0.1f;
    randomizer->m_OnValueMessages_INTERNAL = {pegfall::testing::Call(reader, "Read", "ignored text")};
    go->SetActive(true);
    // 0.1 s are five steps, so the values come on steps 1 and 6. The checks stand at step 1, at
    // step 5, where there is still one value, and at step 6.
    Steps(1);
    // Stops the test here on failure, as the later counts all build on this first value.
    ASSERT_EQ(reader->values.size(), 1u) << "the first value on the first fixed step";
    Steps(4);
    EXPECT_EQ(reader->values.size(), 1u);
    Steps(1);
    EXPECT_EQ(reader->values.size(), 2u) << "then every 0.1 s";
    // 300 steps are 6 s, or about 60 more values. The check asks for more than 50, which leaves
    // room for rounding in the timer.
    Steps(300);
    for (float v : reader->values) {
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 5);
    }
    EXPECT_GT(reader->values.size(), 50u);
}

// --- the hover area ---------------------------------------------------------------------------------------------

class HoverWorld : public ::testing::Test {
protected:
    // Does not build on EnableWorld, because pointer positions need the pixel shell and a known
    // screen size instead of the logging shell.
    TestWorld w{RegisterAll};
    NoteTaker* notes = nullptr;
    COnHover* hover = nullptr;
    // The centre of the 1080 x 1920 screen, where the area lies.
    const Vector2 kInside{540, 960};
    // 360 right of the centre and 660 below it, well beyond the area.
    const Vector2 kOutside{900, 300};

    void SetUp() override {
        w.engine().SetScreenSize(1080, 1920);
        pegfall::testing::MakePixelShell(w);
        notes = w.Create("Notes")->AddComponent<NoteTaker>();
        auto* sprite = w.Create("Area")->AddComponent<CSprite>();
        sprite->m_Anchor = enums::_ORIGIN::WorldSpace;
        sprite->m_Misc.m_SetAsActualSize = true;
        sprite->m_Misc.m_AddToSize = Vector2(200, 200);
        hover = w.Create("Hover")->AddComponent<COnHover>();
        hover->m_Sprite = Ref<CSprite>(sprite);
        hover->m_OnEnteredAreaMessages = {NoteCall(notes, "entered")};
        hover->m_OnHoverMessages = {NoteCall(notes, "hover")};
        hover->m_OnExistedAreaMessages = {NoteCall(notes, "exit")};
        // The pointer starts outside, so that the first move onto the area is a real entry.
        Pointer(kOutside);
        w.RunFrames(2);
    }

    // Only sets the input. The hover component sees the new position in the frames that the caller
    // runs afterwards.
    void Pointer(Vector2 point) {
        w.Feed([point](InputState& s) { s.SetMousePosition(point); });
    }
};

TEST_F(HoverWorld, ThePointerEntersHoversAndLeaves) {
    Pointer(kInside);
    w.RunFrames(3);
    // Three frames give one entry and two hovers: the frame of the entry does not send the hover
    // list as well.
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"entered", "hover", "hover"}));
    EXPECT_EQ(hover->m_State, COnHover::_State::Inside);
    Pointer(kOutside);
    // Two frames outside, so that an exit sent on each frame would be counted twice.
    w.RunFrames(2);
    EXPECT_EQ(notes->m_Notes.back(), "exit");
    EXPECT_EQ(notes->Count("exit"), 1);
    EXPECT_EQ(hover->m_State, COnHover::_State::Outside);
}

TEST_F(HoverWorld, ATouchOnlyHoverExitsWhenTheFingerLiftsNotWhenItSlidesOff) {
    hover->m_TouchOnly = true;
    // The mouse pointer lies on the area but no finger is down, so with m_TouchOnly nothing may be
    // sent.
    Pointer(kInside);
    w.RunFrames(2);
    EXPECT_TRUE(notes->m_Notes.empty()) << "no touch, no look";

    w.PressTouch(0, kInside);
    w.RunFrames(1);
    EXPECT_EQ(notes->m_Notes, std::vector<std::string>{"entered"});
    // The hover holds on to the touch that entered, and that touch's end is what later counts as
    // the exit.
    ASSERT_TRUE(hover->CurrentTouch().has_value());
    // The mouse pointer leaves together with the finger, so that nothing is left on the area that
    // could explain a missing exit.
    Pointer(kOutside);
    w.MoveTouch(0, kOutside);
    w.RunFrames(3);
    EXPECT_EQ(notes->Count("exit"), 0) << "sliding off is not an exit";
    w.ReleaseTouch(0, kOutside);
    w.RunFrames(3);
    EXPECT_EQ(notes->Count("exit"), 1);
    EXPECT_EQ(hover->m_State, COnHover::_State::Outside);
    EXPECT_FALSE(hover->CurrentTouch().has_value());
}

TEST_F(HoverWorld, TheRepeatedRunSendsTheCurrentStatesList) {
    // With an interval set, the list of the current state is sent on a timer. Ten steps are 0.2 s,
    // so the exit list comes twice although the pointer has not entered the area.
    hover->m_SendMessageEvery = 0.1f;
    pegfall::testing::RunFixedSteps(w, 10);
    EXPECT_EQ(notes->Count("exit"), 2) << "outside: the exit list every 0.1 s";
    EXPECT_EQ(notes->Count("entered"), 0);
}

// --- scene files ------------------------------------------------------------------------------------------------

// A value chooser that shows one of two pages through enable/disable switches, as the demo's gallery does.
constexpr const char* kPagedScene = R"({"objects": [
  {"name": "Pages", "children": [{"name": "One"}, {"name": "Two", "active": false}]},
  {"name": "ShowOne", "components": [{"type": "marlint.UI.Modifiers.CEnableDisableFromMessage",
    "fields": {"m_Objects": [{"ref": "Pages/One"}]}}]},
  {"name": "ShowTwo", "components": [{"type": "marlint.UI.Modifiers.CEnableDisableFromMessage",
    "fields": {"m_Objects": [{"ref": "Pages/Two"}]}}]},
  {"name": "Tabs", "components": [{"type": "marlint.UI.Messages.CSendMessageUsingValue", "fields": {
    "m_Messages": [
      {"m_Description": "page one", "m_Value": 1, "m_Messages": [
        {"m_Script": {"ref": "ShowOne", "component": "marlint.UI.Modifiers.CEnableDisableFromMessage"},
         "m_Methods": ["ProcessMessages"], "m_Arguments": "enable"},
        {"m_Script": {"ref": "ShowTwo", "component": "marlint.UI.Modifiers.CEnableDisableFromMessage"},
         "m_Methods": ["ProcessMessages"], "m_Arguments": "disable"}]},
      {"m_Description": "page two", "m_Value": 2, "m_Messages": [
        {"m_Script": {"ref": "ShowOne", "component": "marlint.UI.Modifiers.CEnableDisableFromMessage"},
         "m_Methods": ["ProcessMessages"], "m_Arguments": "disable"},
        {"m_Script": {"ref": "ShowTwo", "component": "marlint.UI.Modifiers.CEnableDisableFromMessage"},
         "m_Methods": ["ProcessMessages"], "m_Arguments": "enable"}]}]}}]},
  {"name": "Tab2", "components": [{"type": "marlint.UI.Messages.CSendMessages", "fields": {
    "m_OnStart": true, "m_TimedEvent": 0.1, "m_Messages": [
      {"m_Script": {"ref": "Tabs", "component": "marlint.UI.Messages.CSendMessageUsingValue"},
       "m_Methods": ["SetAndProcess"], "m_Arguments": "2"}]}}]},
  {"name": "Marker", "components": [{"type": "marlint.UI.Modifiers.CPassThru"}]}
]})";

// Runs the whole chain from scene text: the timed sender on Tab2 calls the chooser on Tabs, whose
// record for the value 2 tells both switches what to do. A wrong type, field or method name in the
// scene would break a link of it.
TEST_F(EnableWorld, AValueChooserInASceneShowsOnePageAndHidesTheOther) {
    w.LoadScene(kPagedScene);
    GameObject& one = pegfall::testing::ObjectAt(w, "Pages/One");
    GameObject& two = pegfall::testing::ObjectAt(w, "Pages/Two");
    // 0.04 s, still short of the 0.1 s delay, so the pages stand as the scene file has them.
    Steps(2);
    EXPECT_TRUE(one.activeSelf());
    EXPECT_FALSE(two.activeSelf());
    // 0.14 s in all, past the delay: page one has been switched off and page two on.
    Steps(5);
    EXPECT_FALSE(one.activeSelf());
    EXPECT_TRUE(two.activeSelf());
    // The scene passes the text "2", so the chooser has turned it into the number before looking
    // for its record.
    EXPECT_EQ(pegfall::testing::ComponentNamed<CSendMessageUsingValue>(w, "Tabs").m_CurrentValue, 2);
}

} // namespace
