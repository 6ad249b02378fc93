// The check box, the radio group and the sliding toggle: what wins between stored and designer values (also across a
// restart), the messages each redraw and click sends, the radio group's single selection, and the toggle's state
// machine with its knob travel.

#include "foundation/register.h"
#include "foundation/storage/meta_data.h"
#include "interaction/register.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/toggle.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"

#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::Widgets::CCheckBox;
using marlint::UI::Widgets::CToggle;
using platform::testing::TestWorld;
using State = CToggle::_State;

namespace {

/// Records the calls the widgets' lists make, as "Method" or "Method(text)"; a toggle report also notes the
/// registry's value of "sound" at that moment.
class WidgetProbe : public Behaviour {
public:
    std::vector<std::string> calls;

    void Value(const std::string& text) { calls.push_back("Value(" + text + ")"); }
    void Checked(Arg) { calls.push_back("Checked"); }
    void Unchecked(Arg) { calls.push_back("Unchecked"); }
    void Toggled(Arg arg) {
        const std::string text = arg.kind() == Arg::Kind::Text ? arg.text() : "";
        calls.push_back("Toggled(" + text + ") registry " + CMetaData::Instance()->GetUserDataKeyValue("sound"));
    }
    void On(Arg) { calls.push_back("On"); }
    void Off(Arg) { calls.push_back("Off"); }
    void Any(Arg) { calls.push_back("Any"); }
    /// Takes a scene object: a text sent to it is a fault of that send.
    void TakesObject(Ref<GameObject>) { calls.push_back("TakesObject"); }
};

void RegisterAll(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    RegisterInteractionTypes(reg);
    reg.type<WidgetProbe>("Test.WidgetProbe")
        .method<&WidgetProbe::Value>("Value")
        .method<&WidgetProbe::Checked>("Checked")
        .method<&WidgetProbe::Unchecked>("Unchecked")
        .method<&WidgetProbe::Toggled>("Toggled")
        .method<&WidgetProbe::On>("On")
        .method<&WidgetProbe::Off>("Off")
        .method<&WidgetProbe::Any>("Any")
        .method<&WidgetProbe::TakesObject>("TakesObject");
}

// --- scene pieces (JSON) ----------------------------------------------------------------------------------------

/// One list entry to the probe object `probe`: `method` is the entry's m_Method, `selected` its m_Methods.
std::string Entry(const std::string& probe, const std::string& method, const std::string& selected) {
    return R"({ "m_Script": { "ref": ")" + probe + R"(", "component": "Test.WidgetProbe" }, "m_Method": ")" + method +
           R"(", "m_Methods": [")" + selected + R"("] })";
}

/// A probe object.
std::string Probe(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "Test.WidgetProbe" } ] })";
}

/// A check box `name` with its tick `name`Tick and probe `name`Probe: both state lists tell the probe the value
/// ("Value") and then report "Checked" or "Unchecked"; the toggle list reports "Toggled". `fields` are further
/// fields of the box (JSON members, each followed by a comma).
std::string Box(const std::string& name, const std::string& fields) {
    const std::string probe = name + "Probe";
    return Probe(probe) + R"(, { "name": ")" + name + R"(Tick" }, { "name": ")" + name +
           R"(", "components": [ { "type": "marlint.UI.Widgets.CCheckBox", "fields": { )" + fields +
           R"( "m_Tick": { "ref": ")" + name + R"(Tick" },
             "m_OnCheckedMessages": [ )" +
           Entry(probe, "Value", "Checked") + R"( ],
             "m_OnUnCheckedMessages": [ )" +
           Entry(probe, "Value", "Unchecked") + R"( ],
             "m_OnToggleMessages": [ )" +
           Entry(probe, "", "Toggled") + R"( ] } } ] })";
}

/// A scene of these objects followed by the preference registry, whose group holds the backed text entry "sound"
/// (designer value "0"). The registry comes last, so the widgets' first fixed step runs before its load.
std::string SceneJson(const std::string& objects) {
    return R"({ "objects": [ )" + objects + R"(,
      { "name": "Registry", "components": [ { "type": "CMetaData", "fields": { "m_Groups": [
          { "m_Name": "Options", "m_Data": [ { "m_ValueLabel": "sound", "m_Value": "0" } ] } ] } } ] } ] })";
}

/// A toggle `name` with its knob, its two points (on at (-1, 2), off at (1, 3)) and probe `name`Probe, to which its
/// lists report "On", "Off" and "Any". `fields` are further fields of the toggle (JSON members, each followed by a
/// comma).
std::string Switch(const std::string& name, const std::string& fields) {
    const std::string probe = name + "Probe";
    return Probe(probe) + R"(,
      { "name": ")" +
           name + R"(OnPoint", "position": [-1, 2, 7] },
      { "name": ")" +
           name + R"(OffPoint", "position": [1, 3, 7] },
      { "name": ")" +
           name + R"(Knob", "position": [0, 0, 0] },
      { "name": ")" +
           name + R"(", "components": [ { "type": "marlint.UI.Widgets.CToggle", "fields": { )" + fields +
           R"( "m_ZDepth": -5,
          "m_OnPoint": { "ref": ")" +
           name + R"(OnPoint" }, "m_OffPoint": { "ref": ")" + name + R"(OffPoint" },
          "m_Toggle": { "ref": ")" +
           name + R"(Knob" },
          "m_OnToggleOnMesages": [ )" +
           Entry(probe, "", "On") + R"( ], "m_OnToggleOffMesages": [ )" + Entry(probe, "", "Off") +
           R"( ], "m_OnToggleMessages": [ )" + Entry(probe, "", "Any") + R"( ] } } ] })";
}

const Vector3 kOnPoint{-1, 2, -5};
const Vector3 kOffPoint{1, 3, -5};

// --- lookups ----------------------------------------------------------------------------------------------------

template <class T> T& Get(TestWorld& w, const std::string& name) {
    GameObject* go = w.world().Find(name);
    T* found = go ? go->GetComponent<T>() : nullptr;
    if (!found) throw std::logic_error("no such component on " + name);
    return *found;
}

/// An object by name, inactive ones too.
GameObject& Named(TestWorld& w, const std::string& name) {
    return pegfall::testing::ObjectNamed(w, name);
}

std::vector<std::string>& Calls(TestWorld& w, const std::string& probe) {
    return Get<WidgetProbe>(w, probe).calls;
}

std::optional<std::string> Stored(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    return PlayerPrefs::GetString(key);
}

void ExpectAt(const Vector3& expected, const Vector3& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

int Errors(TestWorld& w) {
    return static_cast<int>(std::count_if(w.log().captured.begin(), w.log().captured.end(),
                                          [](const LogEntry& e) { return e.level == LogLevel::Error; }));
}

// Frames are 1/60 s and fixed steps 0.02 s: the first fixed step falls in the second frame.
constexpr int kFramesToLoad = 3;

using Calls_ = std::vector<std::string>;

} // namespace

// --- the check box ------------------------------------------------------------------------------------------------

TEST(CheckBoxLoad, StoredValueWinsOverTheDesignerValue) {
    struct Case {
        std::optional<std::string> stored;
        bool designer;
        bool checked;
        std::string storedAfter;
    };
    const Case cases[] = {
        {std::nullopt, true, true, "1"}, // nothing stored: the designer value is stored
        {std::nullopt, false, false, "0"}, {"0", true, false, "0"}, {"1", false, true, "1"},
        {"maybe", true, true, "1"}, // neither "1" nor "0": the designer value, rewritten as "1" or "0"
        {"maybe", false, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)") + (c.designer ? " designer on" : " designer off"));
        TestWorld w(RegisterAll);
        if (c.stored) PlayerPrefs::SetString("vibrate", *c.stored);
        w.LoadScene(SceneJson(Box("Box", R"("m_PlayerPrefVar": "vibrate", "m_InitialValue": )" +
                                             std::string(c.designer ? "true" : "false") + ",")));
        CCheckBox& box = Get<CCheckBox>(w, "Box");
        EXPECT_FALSE(box.m_Initialised);
        w.RunFrames(kFramesToLoad);

        EXPECT_TRUE(box.m_Initialised);
        EXPECT_EQ(c.checked, box.Checked());
        EXPECT_EQ(c.checked, Named(w, "BoxTick").activeSelf());
        EXPECT_EQ(c.storedAfter, Stored("vibrate"));
        // Both lists hear the value, then the list of the state runs.
        const std::string value = "Value(" + c.storedAfter + ")";
        EXPECT_EQ((Calls_{value, value, c.checked ? "Checked" : "Unchecked"}), Calls(w, "BoxProbe"));
    }
}

TEST(CheckBoxLoad, ForceLoadLoadsEarlyAndOnlyOnce) {
    TestWorld w(RegisterAll);
    PlayerPrefs::SetString("vibrate", "1");
    w.LoadScene(SceneJson(Box("Box", R"("m_PlayerPrefVar": "vibrate",)")));
    CCheckBox& box = Get<CCheckBox>(w, "Box");

    // Before any fixed step, as a dialog's enable handler calls it.
    box.ForceLoad(false);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ((Calls_{"Value(1)", "Value(1)", "Checked"}), Calls(w, "BoxProbe"));

    // Loaded: neither a later fixed step nor another ForceLoad reads the store again.
    PlayerPrefs::SetString("vibrate", "0");
    w.RunFrames(kFramesToLoad);
    box.ForceLoad(false);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(3u, Calls(w, "BoxProbe").size());

    // Asked to, it runs the toggle list (with the entries' own arguments).
    box.ForceLoad(true);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ("Toggled() registry 0", Calls(w, "BoxProbe").back());
}

TEST(CheckBoxToggle, StoresWritesTheRegistryAndReportsOneOrZero) {
    TestWorld w(RegisterAll);
    w.LoadScene(SceneJson(Box("Box", R"("m_PlayerPrefVar": "sound",)")));
    w.RunFrames(kFramesToLoad);
    CCheckBox& box = Get<CCheckBox>(w, "Box");
    std::vector<std::string>& calls = Calls(w, "BoxProbe");
    calls.clear();

    // The click arrives by name, as from a button's list.
    Named(w, "Box").SendMessage("Toggle", Arg(Ref<Object>(&Named(w, "Box"))));
    EXPECT_TRUE(box.Checked());
    EXPECT_TRUE(Named(w, "BoxTick").activeSelf());
    EXPECT_EQ("1", Stored("sound"));
    // Turning on, the registry is written before the toggle list hears "1".
    EXPECT_EQ((Calls_{"Value(1)", "Value(1)", "Checked", "Toggled(1) registry 1"}), calls);

    calls.clear();
    box.Toggle();
    EXPECT_FALSE(box.Checked());
    EXPECT_FALSE(Named(w, "BoxTick").activeSelf());
    EXPECT_EQ("0", Stored("sound"));
    // Turning off, the toggle list hears "0" first; the registry follows.
    EXPECT_EQ((Calls_{"Value(0)", "Value(0)", "Unchecked", "Toggled(0) registry 1"}), calls);
    EXPECT_EQ("0", CMetaData::Instance()->GetUserDataKeyValue("sound"));
}

TEST(CheckBoxToggle, KeyUnknownToTheRegistryIsStillStored) {
    TestWorld w(RegisterAll);
    w.LoadScene(SceneJson(Box("Box", R"("m_PlayerPrefVar": "vibrate",)")));
    w.RunFrames(kFramesToLoad);
    Get<CCheckBox>(w, "Box").Toggle();
    EXPECT_EQ("1", Stored("vibrate"));
    CMetaData& registry = *CMetaData::Instance();
    EXPECT_EQ("", registry.GetUserDataKeyValue("vibrate"));
    EXPECT_EQ("0", registry.GetUserDataKeyValue("sound"));
}

TEST(CheckBoxRedraw, WithoutTickNothingIsShownStoredOrReported) {
    TestWorld w(RegisterAll);
    w.LoadScene(SceneJson(Box("Box", R"("m_PlayerPrefVar": "vibrate",)")));
    CCheckBox& box = Get<CCheckBox>(w, "Box");
    box.m_Tick.reset();
    w.RunFrames(kFramesToLoad);
    // The load still stores the designer value when nothing is stored.
    EXPECT_EQ("0", Stored("vibrate"));

    box.SetToggle("1");
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ("0", Stored("vibrate"));
    EXPECT_TRUE(Calls(w, "BoxProbe").empty());
}

TEST(CheckBoxRedraw, ValuePassSkipsEntriesWithoutReceiverAndSurvivesAFaultySend) {
    TestWorld w(RegisterAll);
    // First entry: no receiver; second: a method that takes no text (that send faults); third: the probe.
    const std::string checked = R"("m_OnCheckedMessages": [ { "m_Method": "Value" }, )" +
                                Entry("Probe", "TakesObject", "Checked") + ", " + Entry("Probe", "Value", "Checked") +
                                " ],";
    w.LoadScene(SceneJson(Probe("Probe") + R"(, { "name": "Tick" },
        { "name": "Box", "components": [ { "type": "marlint.UI.Widgets.CCheckBox", "fields": { )" +
                          checked + R"( "m_Tick": { "ref": "Tick" }, "m_InitialValue": true } } ] })"));
    w.RunFrames(kFramesToLoad);
    EXPECT_EQ((Calls_{"Value(1)", "Checked", "Checked"}), Calls(w, "Probe"));
}

// --- the radio group ----------------------------------------------------------------------------------------------

class RadioGroup : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};

    void SetUp() override {
        const std::string group = R"("m_RadioButtonComp": { "ref": "Group", "component": "CRadioButton" },)";
        w.LoadScene(SceneJson(Box("A", group + R"("m_PlayerPrefVar": "radioA", "m_InitialValue": true,)") + ", " +
                              Box("B", group + R"("m_PlayerPrefVar": "radioB",)") + ", " +
                              Box("C", group + R"("m_PlayerPrefVar": "radioC",)") + R"(,
            { "name": "Group", "components": [ { "type": "CRadioButton", "fields": { "m_CheckBoxArray": [
                { "ref": "A", "component": "marlint.UI.Widgets.CCheckBox" },
                { "ref": "B", "component": "marlint.UI.Widgets.CCheckBox" },
                { "ref": "C", "component": "marlint.UI.Widgets.CCheckBox" } ] } } ] })"));
        w.RunFrames(kFramesToLoad);
        for (const char* probe : {"AProbe", "BProbe", "CProbe"})
            Calls(w, probe).clear();
    }

    CCheckBox& box(const std::string& name) { return Get<CCheckBox>(w, name); }

    /// Which boxes are checked, as shown by their ticks and their stored values.
    void ExpectChecked(const std::string& which) {
        for (const std::string name : {"A", "B", "C"}) {
            SCOPED_TRACE(name);
            const bool on = name == which;
            EXPECT_EQ(on, box(name).Checked());
            EXPECT_EQ(on, Named(w, name + "Tick").activeSelf());
            EXPECT_EQ(on ? "1" : "0", Stored("radio" + name));
        }
    }
};

TEST_F(RadioGroup, TogglingSelectsOneAndUnchecksTheOthers) {
    box("B").Toggle();
    ExpectChecked("B");
    // Every other member redraws unchecked and reports it.
    EXPECT_EQ((Calls_{"Value(0)", "Value(0)", "Unchecked"}), Calls(w, "AProbe"));
    EXPECT_EQ((Calls_{"Value(0)", "Value(0)", "Unchecked"}), Calls(w, "CProbe"));
    EXPECT_EQ("Toggled(1) registry 0", Calls(w, "BProbe").back());

    // Toggling the checked member keeps it checked.
    box("B").Toggle();
    ExpectChecked("B");
    EXPECT_EQ("Toggled(1) registry 0", Calls(w, "BProbe").back());
}

TEST_F(RadioGroup, SetToggleOffStillSelectsTheBox) {
    box("C").SetToggle("0");
    ExpectChecked("C");
    const std::vector<std::string>& calls = Calls(w, "CProbe");
    EXPECT_EQ("Checked", calls.back());
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("Toggled", 0) == 0;
    })) << "SetToggle runs no toggle list";
}

TEST_F(RadioGroup, DestroyedMemberIsPassedOver) {
    Object::DestroyImmediate(&Named(w, "A"));
    box("C").Toggle();
    EXPECT_TRUE(box("C").Checked());
    EXPECT_FALSE(box("B").Checked());
    EXPECT_FALSE(Errors(w) > 0);
}

// --- the toggle ---------------------------------------------------------------------------------------------------

TEST(ToggleLoad, StoredValueDecidesTheStateOnEnable) {
    struct Case {
        std::optional<std::string> stored;
        std::string designer;
        State state;
        std::string storedAfter;
    };
    const Case cases[] = {
        {std::nullopt, "On", State::On, "1"},
        {std::nullopt, "Off", State::Off, "0"},
        {std::nullopt, "Idle", State::Off, "0"}, // no designer state: off, as stored
        {"0", "On", State::Off, "0"},
        {"1", "Off", State::On, "1"},
        {"yes", "Off", State::On, "1"}, // anything but "0" is on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)") + " designer " + c.designer);
        TestWorld w(RegisterAll);
        if (c.stored) PlayerPrefs::SetString("autodrop", *c.stored);
        w.LoadScene(SceneJson(Switch("Switch", R"("m_PlayerPrefVar": "autodrop", "m_State": ")" + c.designer + "\",")));
        CToggle& toggle = Get<CToggle>(w, "Switch");
        // The enable step ran as the scene loaded.
        EXPECT_EQ(c.state, toggle.m_State);
        EXPECT_EQ(c.storedAfter, Stored("autodrop"));
        const bool on = c.state == State::On;
        ExpectAt(on ? kOnPoint : kOffPoint, Named(w, "SwitchKnob").transform().position());
        ExpectAt(kOffPoint - kOnPoint + Vector3(0, 0, -5), toggle.m_OnOffDirection);
        EXPECT_EQ(on, toggle.isToggleEnabled());
        EXPECT_EQ((Calls_{on ? "On" : "Off", "Any"}), Calls(w, "SwitchProbe"));
    }
}

TEST(ToggleLoad, ReloadsOnEveryEnableAndForceLoad) {
    TestWorld w(RegisterAll);
    w.LoadScene(SceneJson(Switch("Switch", R"("m_PlayerPrefVar": "autodrop", "m_State": "Off",)")));
    w.RunFrames(kFramesToLoad);
    CToggle& toggle = Get<CToggle>(w, "Switch");

    PlayerPrefs::SetString("autodrop", "1");
    toggle.ForceLoad();
    EXPECT_EQ(State::On, toggle.m_State);

    GameObject& go = Named(w, "Switch");
    go.SetActive(false);
    PlayerPrefs::SetString("autodrop", "0");
    go.SetActive(true);
    EXPECT_EQ(State::Off, toggle.m_State);
    ExpectAt(kOffPoint, Named(w, "SwitchKnob").transform().position());
}

TEST(ToggleClick, KnobTravelsAndTheListsRunAtStartAndArrival) {
    TestWorld w(RegisterAll);
    w.LoadScene(SceneJson(Switch("Switch", R"("m_PlayerPrefVar": "autodrop", "m_State": "Off", "m_Speed": 2,)")));
    CToggle& toggle = Get<CToggle>(w, "Switch");
    std::vector<std::string>& calls = Calls(w, "SwitchProbe");
    const Transform& knob = Named(w, "SwitchKnob").transform();
    w.RunFrames(20);
    // The enable step and each of the first five fixed steps apply the state.
    EXPECT_EQ(0, toggle.m_SetCounter);
    EXPECT_EQ(12u, calls.size());
    EXPECT_EQ(6, std::count(calls.begin(), calls.end(), "Off"));
    calls.clear();

    // The click arrives by name, as from a button's list.
    Named(w, "Switch").SendMessage("Toggle", Arg("Off"));
    EXPECT_EQ(State::AnimatingOn, toggle.m_State);
    EXPECT_TRUE(toggle.isToggleEnabled());
    EXPECT_EQ("1", Stored("autodrop"));
    EXPECT_EQ((Calls_{"On", "Any"}), calls);

    // A click while the knob travels is ignored.
    toggle.Toggle("");
    EXPECT_EQ(State::AnimatingOn, toggle.m_State);
    EXPECT_EQ(2u, calls.size());

    // Two units of travel per second: after n steps the knob is 1 - 0.04 n of the way from the on point.
    const uint64_t start = w.world().time().fixedStepCount;
    w.RunSeconds(0.2);
    const float steps = static_cast<float>(w.world().time().fixedStepCount - start);
    ASSERT_GT(steps, 0);
    const float travel = 1 - 0.04f * steps;
    EXPECT_NEAR(travel, toggle.m_InternalTimer, 1e-4f);
    ExpectAt(kOnPoint + (kOffPoint - kOnPoint) * travel, knob.position());
    EXPECT_EQ(State::AnimatingOn, toggle.m_State);
    EXPECT_TRUE(toggle.isToggleEnabled());

    w.RunSeconds(0.4);
    EXPECT_EQ(State::On, toggle.m_State);
    ExpectAt(kOnPoint, knob.position());
    EXPECT_EQ((Calls_{"On", "Any", "On", "Any"}), calls);
    EXPECT_EQ("1", Stored("autodrop"));

    calls.clear();
    toggle.Toggle("");
    EXPECT_EQ(State::AnimatingOff, toggle.m_State);
    EXPECT_FALSE(toggle.isToggleEnabled());
    EXPECT_EQ("0", Stored("autodrop"));
    w.RunSeconds(0.6);
    EXPECT_EQ(State::Off, toggle.m_State);
    ExpectAt(kOffPoint, knob.position());
    EXPECT_EQ((Calls_{"Off", "Any", "Off", "Any"}), calls);
}

TEST(ToggleClick, DisabledSwitchIgnoresToggleAndSet) {
    TestWorld w(RegisterAll);
    w.LoadScene(SceneJson(Switch("Switch", R"("m_PlayerPrefVar": "autodrop", "m_State": "Off",)")));
    w.RunFrames(20);
    CToggle& toggle = Get<CToggle>(w, "Switch");
    Calls(w, "SwitchProbe").clear();

    Named(w, "Switch").SendMessage("isEnabled", Arg(false));
    toggle.Toggle("");
    toggle.Set("");
    EXPECT_EQ(State::Off, toggle.m_State);
    EXPECT_TRUE(Calls(w, "SwitchProbe").empty());

    toggle.isEnabled(true);
    toggle.Toggle("");
    EXPECT_EQ(State::AnimatingOn, toggle.m_State);
}

TEST(ToggleClick, SwitchWithoutKnobKeepsWorking) {
    TestWorld w(RegisterAll);
    w.LoadScene(SceneJson(Probe("Probe") +
                          R"(, { "name": "Switch", "components": [ { "type": "marlint.UI.Widgets.CToggle",
        "fields": { "m_State": "On", "m_OnToggleMessages": [ )" +
                          Entry("Probe", "", "Any") + R"( ] } } ] })"));
    w.RunFrames(20);
    CToggle& toggle = Get<CToggle>(w, "Switch");
    EXPECT_FALSE(Errors(w) > 0);
    // The enable step and the first five fixed steps applied the state; the empty key is a key like any other.
    EXPECT_EQ(6u, Calls(w, "Probe").size());
    EXPECT_EQ("1", Stored(""));

    toggle.Toggle("");
    w.RunSeconds(1.2);
    EXPECT_EQ(State::Off, toggle.m_State);
    EXPECT_EQ("0", Stored(""));
    EXPECT_FALSE(Errors(w) > 0);
}

// --- across a restart ---------------------------------------------------------------------------------------------

TEST(WidgetRestart, ValuesSetByThePlayerSurviveARestart) {
    const std::string scene = SceneJson(Box("Box", R"("m_PlayerPrefVar": "sound",)") + ", " +
                                        Switch("Switch", R"("m_PlayerPrefVar": "autodrop", "m_State": "Off",)"));
    auto first = std::make_unique<TestWorld>(RegisterAll);
    first->LoadScene(scene);
    first->RunFrames(kFramesToLoad);
    Get<CCheckBox>(*first, "Box").Toggle();
    Get<CToggle>(*first, "Switch").Toggle("");
    first->RunSeconds(1.2);
    first->engine().Shutdown();

    TestWorld second(RegisterAll, *first);
    first.reset();
    second.LoadScene(scene);
    second.RunFrames(kFramesToLoad);
    // The designer values are still off; the stored ones win.
    CCheckBox& box = Get<CCheckBox>(second, "Box");
    EXPECT_TRUE(box.Checked());
    EXPECT_TRUE(Named(second, "BoxTick").activeSelf());
    EXPECT_EQ("1", CMetaData::Instance()->GetUserDataKeyValue("sound"));
    CToggle& toggle = Get<CToggle>(second, "Switch");
    EXPECT_EQ(State::On, toggle.m_State);
    ExpectAt(kOnPoint, Named(second, "SwitchKnob").transform().position());
}
