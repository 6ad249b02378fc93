// The table-selection screen: the family's buttons laid out in a row with the count label, the swipe list's bound,
// the options kept in the preferences and read by the next game, infinite balls, the option groups dimmed in step with
// the screen's fader, choosing a table (the click lock, swipes, an unknown table), and the way home.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/select_plinko_table.h"
#include "game/flow/swiper_modifier.h"
#include "game/flow/title.h"
#include "game/register.h"
#include "game/scoring/table_options.h"
#include "game/table/balls/table_links.h"
#include "game/table/pinball_kit.h"
#include "interaction/lists/swiper.h"
#include "interaction/modifiers/fades.h"
#include "interaction/modifiers/set_transform.h"
#include "interaction/register.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// GCC 12 at -O3 reports false overlaps inside std::string for "literal" + std::string (-Wrestrict), the way
// this file builds its scene texts throughout.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

using namespace platform;
using marlint::UI::Modifiers::CFadeGraphicsArray;
using marlint::UI::Modifiers::CSetTransform;
using marlint::UI::Widgets::CEditBox;
using marlint::UI::Widgets::CSlider;
using marlint::UI::Widgets::CSwiper;
using marlint::UI::Widgets::CToggle;
using pegfall::testing::NoteTaker;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using platform::testing::TestWorld;

namespace {

// Builds the JSON for a scene reference. With a component type it names that component on the
// object, so Ref("Kit", "CPinballKit") gives { "ref": "Kit", "component": "CPinballKit" }; without
// one it points at the object itself. Both texts are spliced in unescaped, so a quote or backslash
// in them would break the scene.
std::string Ref(const std::string& path, const std::string& component = "") {
    if (component.empty()) return R"({ "ref": ")" + path + R"(" })";
    return R"({ "ref": ")" + path + R"(", "component": ")" + component + R"(" })";
}

/// "name": value pairs of a component's fields.
std::string Fields(const std::vector<std::pair<std::string, std::string>>& fields) {
    // Each value is inserted as raw JSON, so a string value has to bring its own quotes. The scene
    // passes Ref() results, which are complete objects.
    std::string out;
    // The separator goes in front of each pair after the first, so the list ends without a
    // trailing comma and can be placed straight before a closing brace.
    for (const auto& [name, value] : fields)
        out += (out.empty() ? "\"" : ", \"") + name + "\": " + value;
    return out;
}

/// A message entry calling `method` on the component at `path`.
std::string Call(const std::string& path, const std::string& component, const std::string& method,
                 const std::string& argument = "") {
    // The argument is written even when it is empty. The target component comes from Ref(), so
    // path and type must match an object elsewhere in the scene text.
    return R"({ "m_Script": )" + Ref(path, component) + R"(, "m_Methods": [")" + method +
           R"("], "m_SelectedID": 0, "m_Arguments": ")" + argument + R"(" })";
}

/// An inactive object whose fader closes it at the end of a fade-off. Fades take `seconds`.
std::string FadedObject(const std::string& name, const std::string& components, const std::string& children,
                        double seconds = 0.2) {
    // to_string writes six decimals, so 0.2 becomes 0.200000, which serves as the time of the last
    // key in both curves below.
    const std::string s = std::to_string(seconds);
    // `components` lands directly in front of the fader's own entry, so text that isn't empty must
    // end with a comma, as the selection component's does. `children` is wrapped in its own array
    // and must not end with one. The Disable entry refers to the object by its bare name, which
    // fits because every object built here stands at the top level of the scene.
    return R"({ "name": ")" + name + R"(", "active": false, "components": [ )" + components +
           R"({ "type": "marlint.UI.Modifiers.CFadeGraphicsArray", "fields": {
            "m_FadeOnAnim": { "keys": [[0, 0, 0, 0], [)" +
           s + R"(, 1, 0, 0]] },
            "m_FadeOffAnim": { "keys": [[0, 1, 0, 0], [)" +
           s + R"(, 0, 0, 0]] },
            "m_OnFadeOut": [ { "m_Object": )" +
           Ref(name) + R"(, "m_Type": "Disable" } ] } } ],
        "children": [ )" +
           children + " ] }";
}

// `extra` follows the last field inside the same braces, so it must start with a comma. The
// preference key is built from the object's name: "Rng" is stored under option.Rng, and renaming
// the object would change the key too.
std::string Toggle(const std::string& name, const std::string& state, const std::string& extra = "") {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.Widgets.CToggle", "fields": {
        "m_State": ")" +
           state + R"(", "m_PlayerPrefVar": "option.)" + name + R"(" )" + extra + " } } ] }";
}

// The text is only the scene's starting value. The box shares the toggles' key scheme, so "Min" is
// kept under option.Min, the key that the dimming test reads back.
std::string Box(const std::string& name, const std::string& text) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.Widgets.CEditBox", "fields": {
        "m_PlayerPrefVar": "option.)" +
           name + R"(", "m_TextSettings": { "m_Text": ")" + text + R"(" } } } ] })";
}

// `fields` is raw JSON placed between the braces; leaving it empty gives a sprite with no fields
// set in the scene.
std::string Sprite(const std::string& name, const std::string& fields = "") {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.CSprite", "fields": { )" + fields +
           " } } ] }";
}

std::string Group(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.Modifiers.CSetTransform" } ] })";
}

std::string Label(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] })";
}

/// One table of the kit: a root with its game component, board and holes, all three inactive.
std::string TableObjects(int i) {
    // The root itself stays active while Game, Layout and Holes start inactive, so a test can tell
    // which table was started by looking at these three children.
    const std::string n = std::to_string(i);
    return R"({ "name": "Table)" + n + R"(", "children": [
        { "name": "Game", "active": false, "components": [ { "type": "CPlinko" } ] },
        { "name": "Layout", "active": false }, { "name": "Holes", "active": false } ] })";
}

// Refers to the objects that TableObjects(i) creates, so the child names in both functions have to
// agree. The position of the record in the kit's list is the id that a choice names.
std::string TableRecord(int i) {
    const std::string n = "Table" + std::to_string(i);
    return R"({ "m_Object": )" + Ref(n) + R"(, "m_TableLayout": )" + Ref(n + "/Layout") + R"(, "m_HoleLayout": )" +
           Ref(n + "/Holes") + R"(, "m_PlinkoComp": )" + Ref(n + "/Game", "CPlinko") + " }";
}

/// The selection screen (inactive, as the title leaves it) with the game around it: the title, the help manager
/// with the scale and table-selection dialogs, the main screen, the table kit with two tables, the game manager and
/// the swipe bound. The buttons under Selection/Buttons follow a first child without a button record, one per
/// entry of `buttons` (a game type name), named B0, B1, ...
std::string Scene(const std::vector<std::string>& buttons, double fadeSeconds = 0.2) {
    // Decor takes the first child position without being a button. That moves the buttons' table
    // ids away from their index in the list: B0 is the second child and gets id 2.
    std::string buttonObjects = R"({ "name": "Decor" })";
    // The buttons start inactive, so one that is active later was shown by the screen. Each click
    // message leaves the note "pressed B<i>", which tells the tests whose messages ran.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const std::string name = "B" + std::to_string(i);
        buttonObjects += R"(, { "name": ")" + name + R"(", "active": false, "components": [
            { "type": "CSelectTableButtonUI", "fields": { "m_GameType": ")" +
                         buttons[i] + R"(", "m_SelectedRect": )" + Ref("Selection/Buttons/" + name + "/Frame") +
                         R"( } },
            { "type": "marlint.UI.CSprite", "fields": { "m_ButtonData": { "m_ButtonType": "Single", "m_OnClick": [ )" +
                         Call("Notes", "Test.NoteTaker", "Note", "pressed " + name) + R"( ] } } } ],
          "children": [ { "name": "Frame", "active": false } ] })";
    }
    // The component type names that are needed more than once below. They have to match the
    // registered names exactly, since references find components by them.
    const std::string S = "CSelectPlinkoTable";
    const std::string toggle = "marlint.UI.Widgets.CToggle";
    const std::string box = "marlint.UI.Widgets.CEditBox";
    const std::string sprite = "marlint.UI.CSprite";
    const std::string group = "marlint.UI.Modifiers.CSetTransform";
    // This text ends with a comma because FadedObject puts the fader's entry right behind it in
    // the same component array.
    const std::string selection = R"({ "type": "CSelectPlinkoTable", "fields": { )" +
                                  Fields({{"m_TitleComp", Ref("Title", "CTitle")},
                                          {"m_RNGToggle", Ref("Selection/Rng", toggle)},
                                          {"m_AutoDropToggle", Ref("Selection/AutoDrop", toggle)},
                                          {"m_NumberSpreadToggle", Ref("Selection/Spread", toggle)},
                                          {"m_DuplicatesAllowedToggle", Ref("Selection/Dups", toggle)},
                                          {"m_MinimumNumberEditBox", Ref("Selection/Min", box)},
                                          {"m_MaximumNumberEditBox", Ref("Selection/Max", box)},
                                          {"m_HowManyBallsEditBox", Ref("Selection/Balls", box)},
                                          {"m_FadeComp", Ref("Selection", "marlint.UI.Modifiers.CFadeGraphicsArray")},
                                          {"m_SwiperComp", Ref("Selection/List", "marlint.UI.Widgets.CSwiper")},
                                          {"m_SliderComp", Ref("Selection/Rate", "marlint.UI.Widgets.CSlider")},
                                          {"m_CameraPivotObject", Ref("Selection/Pivot")},
                                          {"m_PinballKitObject", Ref("Kit")},
                                          {"m_TableCountLabel", Ref("Selection/Count", "marlint.UI.CBaseBitmapFont")},
                                          {"m_ButtonParent", Ref("Selection/Buttons")},
                                          {"m_LogoLeft", Ref("Selection/LogoL", sprite)},
                                          {"m_LogoRight", Ref("Selection/LogoR", sprite)},
                                          {"m_PachinkoLogoLeft", Ref("Selection/PachL", sprite)},
                                          {"m_PachinkoLogoRight", Ref("Selection/PachR", sprite)},
                                          {"m_LozengeBackground", Ref("Selection/Lozenge", sprite)},
                                          {"m_RNGFadeComp", Ref("Selection/RngGroup", group)},
                                          {"m_AutoDropFadeComp", Ref("Selection/AutoGroup", group)},
                                          {"m_InfiniteFadeComp", Ref("Selection/BallGroup", group)}}) +
                                  " } },";
    // Several starting values are chosen so that a change by the screen can be seen: the pivot
    // stands at (5, 6, 0) and is expected at zero later, and the lozenge's alpha of 0.6 lies above
    // the 0.25 it is held to while infinite balls are off. The Rng toggle carries a message to
    // CheckRNGFadeComponent, so toggling it also updates the range boxes and the spread.
    const std::string widgets =
        R"({ "name": "Buttons", "children": [ )" + buttonObjects + R"( ] },
        { "name": "List", "components": [ { "type": "marlint.UI.Widgets.CSwiper", "enabled": false } ] },
        { "name": "Pivot", "position": [5, 6, 0] },
        { "name": "Rate", "components": [ { "type": "marlint.UI.Widgets.CSlider", "fields": {
            "m_PlayerPrefVar": "option.Rate", "m_ActualValue": 2, "m_MinMaxValues": [0, 10] } } ] }, )" +
        Toggle("Rng", "Off", R"(, "m_OnToggleMessages": [ )" + Call("Selection", S, "CheckRNGFadeComponent") + " ]") +
        "," + Toggle("AutoDrop", "Off") + "," + Toggle("Spread", "Off") + "," + Toggle("Dups", "Off") + "," +
        Box("Min", "1") + "," + Box("Max", "10") + "," + Box("Balls", "5") + "," + Label("Count") + "," +
        Sprite("LogoL") + "," + Sprite("LogoR") + "," + Sprite("PachL") + "," + Sprite("PachR") + "," +
        Sprite("Lozenge", R"("m_ColourAndMaterial": { "m_Colour": [1, 1, 1, 0.6] })") + "," + Group("RngGroup") + "," +
        Group("AutoGroup") + "," + Group("BallGroup");

    // The kit gets two records, so 0 and 1 are the valid table ids; tests that need a bad record
    // append it at index 2. Title, Main, Kit and Selection start inactive, which lets the tests
    // see which of them a choice or the way home brings up. Only the selection screen takes
    // `fadeSeconds`; the dialogs keep the default of 0.2.
    return R"({ "objects": [
      { "name": "Shell", "components": [ { "type": "Game" } ] },
      { "name": "Registry", "components": [ { "type": "CMetaData" } ] },
      { "name": "Drawn", "components": [ { "type": "CLastDroppedUI" } ] },
      { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
      { "name": "Title", "active": false, "components": [ { "type": "CTitle" } ] },
      )" + FadedObject("ScaleDialog", "", "") +
           "," + FadedObject("PlinkoDialog", "", "") + "," + FadedObject("PachinkoDialog", "", "") + R"(,
      { "name": "Help", "components": [ { "type": "CHelpManager", "fields": { "m_Dialogs": [
          { "m_Name": "scaleDialog", "m_FadeComp": )" +
           Ref("ScaleDialog", "marlint.UI.Modifiers.CFadeGraphicsArray") + R"( },
          { "m_Name": "plinkoTableSelection", "m_FadeComp": )" +
           Ref("PlinkoDialog", "marlint.UI.Modifiers.CFadeGraphicsArray") + R"( },
          { "m_Name": "pachinkoTableSelection", "m_FadeComp": )" +
           Ref("PachinkoDialog", "marlint.UI.Modifiers.CFadeGraphicsArray") + R"( } ] } } ] },
      { "name": "Lists", "children": [
          { "name": "Main", "components": [ { "type": "marlint.UI.Modifiers.CGenericClickList" } ] },
          { "name": "Hud", "components": [ { "type": "marlint.UI.Modifiers.CGenericClickList" } ] } ] },
      { "name": "Main", "active": false, "components": [ { "type": "CMain", "fields": {
          "m_GameTimeLabel": )" +
           Ref("Main/Clock", "marlint.UI.CBaseBitmapFont") + R"(, "m_PlinkoLogo": )" + Ref("Main/Plinko") +
           R"(, "m_PachinkoLogo": )" + Ref("Main/Pachinko") + R"(, "m_GameOverTimerObject": )" + Ref("Main/Timer") +
           R"(, "m_ThemeButtonObject": )" + Ref("Main/Theme") + R"( } } ],
        "children": [ )" +
           Label("Clock") +
           R"(, { "name": "Plinko" }, { "name": "Pachinko" }, { "name": "Timer" }, { "name": "Theme" } ] },
      { "name": "Board", "components": [ { "type": "marlint.UI.Widgets.CSwiper", "enabled": false } ] },
      { "name": "Kit", "active": false, "components": [ { "type": "CPinballKit", "fields": {
          "m_SwiperComp": )" +
           Ref("Board", "marlint.UI.Widgets.CSwiper") + R"(, "m_LastDroppedBallUIComp": )" +
           Ref("Drawn", "CLastDroppedUI") + R"(, "m_GameDataUI": [ )" + TableRecord(0) + "," + TableRecord(1) +
           R"( ] } } ] },
      )" + TableObjects(0) +
           "," + TableObjects(1) + R"(,
      { "name": "Manager", "components": [ { "type": "CGameManager", "fields": {
          "m_HelpManagerComp": )" +
           Ref("Help", "CHelpManager") + R"(, "m_TitleComp": )" + Ref("Title", "CTitle") + R"(,
          "m_MainComp": )" +
           Ref("Main", "CMain") + R"(, "m_PinballKitComp": )" + Ref("Kit", "CPinballKit") + R"(,
          "m_PlinkoSelectionComp": )" +
           Ref("Selection", S) + R"(,
          "m_MainClickList": )" +
           Ref("Lists/Main", "marlint.UI.Modifiers.CGenericClickList") + R"(,
          "m_HudClickList": )" +
           Ref("Lists/Hud", "marlint.UI.Modifiers.CGenericClickList") + R"( } } ] },
      { "name": "Bound", "components": [ { "type": "CSwiperModifier", "fields": {
          "m_SwiperComp": )" +
           Ref("Selection/List", "marlint.UI.Widgets.CSwiper") + R"(, "m_SelectPlinkoTableComp": )" +
           Ref("Selection", S) + R"(, "m_SwipeParent": )" + Ref("Selection/Buttons") + R"( } } ] },
      )" + FadedObject("Selection", selection, widgets, fadeSeconds) +
           " ] }";
}

// Each test gets its own world from the `w` member, and tests that go through several cases
// replace it. Start() must run before the accessors, because they look objects up by path in the
// loaded scene.
class TableSelection : public ::testing::Test {
protected:
    /// Loads the scene, runs past the game manager's first second (which reloads the stored options) and shows the
    /// screen for `family`.
    void Start(const std::vector<std::string>& buttons, int family = 0, double fadeSeconds = 0.2) {
        w->LoadScene(Scene(buttons, fadeSeconds));
        w->RunSeconds(1.1);
        Show(family);
    }
    // The family is written before the object is activated, so it is already in place when the
    // screen comes up and picks its buttons. To change family in a running world, deactivate the
    // screen first and then call this again, so that it is activated anew.
    void Show(int family) {
        Get<CTitle>("Title").m_TableTypeSelected = family;
        Object("Selection").SetActive(true);
        w->RunSeconds(0.05); // the widgets' first fixed steps
    }

    GameObject& Object(const std::string& path) { return pegfall::testing::ObjectAt(*w, path); }
    template <class T> T& Get(const std::string& path) { return pegfall::testing::ComponentAt<T>(*w, path); }
    bool Active(const std::string& path) { return Object(path).activeSelf(); }
    CSelectPlinkoTable& Screen() { return Get<CSelectPlinkoTable>("Selection"); }
    CPinballKit& Kit() { return Get<CPinballKit>("Kit"); }
    // Gives "-" while no dialog is open, so that the "nothing opened" case can be compared as text
    // like the others.
    std::string OpenDialog() {
        const CHelpManager& help = Get<CHelpManager>("Help");
        return help.m_OpenDialog ? help.m_OpenDialog->m_Name : std::string("-");
    }
    std::string CountText() { return Get<marlint::UI::CBaseBitmapFont>("Selection/Count").m_Settings.m_UnmodifiedText; }
    // The left end of the list's travel, which the scene's CSwiperModifier keeps up to date. It is
    // zero or negative in all the cases here.
    float MinimumX() { return Get<CSwiper>("Selection/List").m_MinPosition.x; }

    // Held by pointer so that a test can replace the world. References taken from the old world,
    // such as Screen(), are dead after that and must be fetched again.
    std::unique_ptr<TestWorld> w = std::make_unique<TestWorld>(RegisterEverySubsystemAndRecorders);
    /// Faults that escaped an engine callback or a send are logged at error level.
    int Errors() {
        // Looks at what is in the captured log now, so clearing `captured` also resets this count.
        int count = 0;
        for (const LogEntry& entry : w->log().captured)
            if (entry.level == LogLevel::Error) ++count;
        return count;
    }
};

} // namespace

// --- layout ------------------------------------------------------------------------------------------------------

TEST_F(TableSelection, ShowsTheChosenFamilysButtonsInARowWithTheirCount) {
    // The two families alternate, so a button's place in the row differs from its child position,
    // and the Plus types show that they belong to the same family as their base type.
    const std::vector<std::string> mixed = {"Plinko", "Pachinko", "PlinkoPlus", "PachinkoPlus", "Plinko"};
    struct Case {
        std::vector<std::string> buttons;
        int family;
        std::vector<std::string> shown; // in order
        std::string label;
    };
    // Besides the mixed list, the cases cover the singular label for exactly one table and a
    // family with no tables, where the label still uses the plural and no last button exists.
    const Case cases[] = {
        {mixed, 0, {"B0", "B2", "B4"}, "3 Tables to Choose From"},
        {mixed, 1, {"B1", "B3"}, "2 Tables to Choose From"},
        {{"Plinko", "Pachinko"}, 1, {"B1"}, "1 Table to Choose From"},
        {{"Plinko", "Pinball"}, 1, {}, "0 Tables to Choose From"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("family " + std::to_string(c.family) + ": " + c.label);
        // A fresh world for each case, so buttons, logos and bounds placed for the previous family
        // can't make this one pass. `screen` is therefore taken only after Start().
        w = std::make_unique<TestWorld>(RegisterEverySubsystemAndRecorders);
        Start(c.buttons, c.family);
        CSelectPlinkoTable& screen = Screen();

        // Buttons hidden for this family are in the list as well. The check has to stop the test
        // on failure, because the loop below indexes the list by the scene's button count.
        ASSERT_EQ(screen.m_TableButtons.size(), c.buttons.size());
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            const std::string name = "Selection/Buttons/B" + std::to_string(i);
            // The first child carries no button record: ids are child positions plus 1.
            EXPECT_EQ(screen.m_TableButtons[i]->m_TableId, static_cast<int>(i) + 2);
            // Finds the button's place in the visible row. Reaching the end of `shown` means that
            // the button should be hidden.
            std::size_t at = 0;
            while (at < c.shown.size() && "Selection/Buttons/" + c.shown[at] != name)
                ++at;
            const bool shown = at < c.shown.size();
            EXPECT_EQ(Active(name), shown) << name;
            if (shown) {
                // Hidden buttons leave no gaps: the row starts at 300 with steps of 500. In the
                // first case B4 is the third one shown and stands at 300 + 500 * 2 = 1300,
                // although it is the fifth button in the scene.
                EXPECT_EQ(Object(name).transform().localPosition().x, 300.0f + 500.0f * at) << name;
            }
        }
        EXPECT_EQ(screen.m_ButtonCount, static_cast<int>(c.shown.size()));
        EXPECT_EQ(CountText(), c.label);
        if (c.shown.empty()) {
            EXPECT_FALSE(screen.LastButtonObject());
        } else {
            EXPECT_EQ(screen.LastButtonObject()->name, c.shown.back());
        }
        // The list scrolls until the last shown button stands where the first one does.
        const float lastShift = c.shown.empty() ? 0.0f : 500.0f * static_cast<float>(c.shown.size() - 1);
        EXPECT_EQ(MinimumX(), -lastShift);

        const bool plinko = c.family == 0;
        EXPECT_EQ(Active("Selection/LogoL"), plinko);
        EXPECT_EQ(Active("Selection/LogoR"), plinko);
        EXPECT_EQ(Active("Selection/PachL"), !plinko);
        EXPECT_EQ(Active("Selection/PachR"), !plinko);
        EXPECT_EQ(Active("Selection/Spread"), plinko) << "the even spread is a Plinko option";
        // The scene places the pivot at (5, 6, 0), so zero here means that showing the screen
        // moved it back.
        EXPECT_EQ(Object("Selection/Pivot").transform().localPosition(), Vector3(0, 0, 0));
        // -1 stands for "no table chosen yet"; 0 can't, since it is a valid record.
        EXPECT_EQ(screen.m_PlinkoTableClickedId, -1);
    }
}

TEST_F(TableSelection, TheSwipeListScrollsUntilTheLastButtonStandsWhereTheFirstOneDoes) {
    Start({"Plinko"});
    GameObject& last = Object("Selection/Buttons/B0");
    GameObject& parent = Object("Selection/Buttons");
    struct Case {
        float x;
        float scale;
        float minimum;
    };
    // The bound is -(x - 300) * scale, and never above zero. At x = 2000 that is -1700. At 800
    // with a parent scale of 2 it is -(500 * 2) = -1000, so the scale applies to the distance from
    // the first button. At 200 the formula would give +100, and the bound is held at 0.
    for (const Case& c : {Case{2000, 1, -1700}, Case{300, 1, 0}, Case{200, 1, 0}, Case{800, 2, -1000}}) {
        SCOPED_TRACE(std::to_string(c.x) + " at scale " + std::to_string(c.scale));
        last.transform().setLocalPosition(Vector3(c.x, 0, 0));
        parent.transform().setLocalScale(Vector3(c.scale, 1, 1));
        // The bound is not changed by moving the button itself; the modifier works it out again as
        // frames run.
        w->RunFrames(2);
        EXPECT_EQ(MinimumX(), c.minimum);
    }
    // Without a last button there is nothing to measure from, and the bound has to return to 0
    // instead of keeping the -1000 of the case before.
    Screen().SetLastButtonObject(nullptr);
    w->RunFrames(2);
    EXPECT_EQ(MinimumX(), 0.0f);
}

// The bound follows the buttons of the family shown now: after a family with six tables, one without tables leaves
// nothing to scroll (the last button placed for the first family is not kept).
TEST_F(TableSelection, AFamilyWithoutTablesLeavesNothingToScrollAfterALongerOne) {
    Start({"Plinko", "Plinko", "Plinko", "Plinko", "Plinko", "Plinko"});
    w->RunFrames(2);
    // The sixth button stands at 300 + 500 * 5 = 2800, and the first one's 300 is taken off.
    EXPECT_EQ(MinimumX(), -(2800.0f - 300.0f));

    // Closes the screen directly, without its fade, so that Show() can activate it again for the
    // other family in the same world. A new world would hide a last button left over from the
    // first family.
    Object("Selection").SetActive(false);
    Show(1);
    w->RunFrames(2);
    EXPECT_EQ(CountText(), "0 Tables to Choose From");
    EXPECT_FALSE(Screen().LastButtonObject());
    EXPECT_EQ(MinimumX(), 0.0f);
}

// --- the options -----------------------------------------------------------------------------------------------

// The player's options are kept by the widgets (and infinite balls by the screen) and, at the next start, reloaded
// when the game manager reaches the title; the game's components then read them from the screen.
TEST_F(TableSelection, OptionsAreKeptAndReachTheNextGame) {
    Start({"Plinko"});
    CSelectPlinkoTable& screen = Screen();
    // Checked before anything is toggled, so that the values found after the restart are known to
    // be changes and not the starting state.
    EXPECT_FALSE(scoring_detail::RNGChosen(screen));
    EXPECT_FALSE(Get<CEditBox>("Selection/Min").m_IsEnabled) << "the range waits for random values";

    Get<CToggle>("Selection/Rng").Toggle(""); // its toggle list enables the range and the spread
    Get<CToggle>("Selection/AutoDrop").Toggle("");
    Get<CToggle>("Selection/Spread").Toggle("");
    Get<CToggle>("Selection/Dups").Toggle("");
    // Every value set here differs from the scene's own (1, 10 and 5 for the boxes, 2 for the
    // rate). After the restart the same scene text is loaded again, so finding 5, 50, 12 and 3
    // proves that they came from the preferences.
    Get<CEditBox>("Selection/Min").SetText("5");
    Get<CEditBox>("Selection/Max").SetText("50");
    Get<CEditBox>("Selection/Balls").SetText("12");
    Get<CSlider>("Selection/Rate").SetValue("3");
    screen.InfiniteButtonClicked();
    w->RunSeconds(1.5);
    EXPECT_EQ(PlayerPrefs::GetString("plinkoInfiniteBalls"), "1");

    // The next start, on the same preferences.
    w->engine().Shutdown();
    // The new world is built from the old one, whose preferences it takes over, so the old one
    // must still exist at this point. It is destroyed only by the assignment that follows, and
    // `screen` must not be used after that.
    auto next = std::make_unique<TestWorld>(RegisterEverySubsystemAndRecorders, *w);
    w = std::move(next);
    Start({"Plinko"});
    CSelectPlinkoTable& again = Screen();
    EXPECT_TRUE(scoring_detail::RNGChosen(again));
    EXPECT_TRUE(scoring_detail::EvenSpreadChosen(again));
    EXPECT_TRUE(scoring_detail::EvenSpreadShown(again));
    EXPECT_TRUE(scoring_detail::DuplicatesChosen(again));
    EXPECT_EQ(scoring_detail::RangeBound(again, false), 5);
    EXPECT_EQ(scoring_detail::RangeBound(again, true), 50);
    // The scoring side and the ball side each have their own reader for the ball count, and both
    // must give the stored 12.
    EXPECT_EQ(scoring_detail::BallCount(again), 12);
    EXPECT_EQ(balls_detail::ChosenBallCount(again), 12);
    EXPECT_TRUE(balls_detail::InfiniteBallsAllowed(again));
    EXPECT_TRUE(balls_detail::AutoDropChosen(again));
    EXPECT_EQ(balls_detail::ChosenDropInterval(again), 3.0f);
    // The groups follow the reloaded options.
    EXPECT_TRUE(Get<CEditBox>("Selection/Min").m_IsEnabled);
    EXPECT_TRUE(Get<CEditBox>("Selection/Max").m_IsEnabled);
    // The box is disabled, yet the readers above still return 12: switching it off blocks editing
    // but does not drop the value.
    EXPECT_FALSE(Get<CEditBox>("Selection/Balls").m_IsEnabled) << "infinite balls switch the ball count off";
    EXPECT_EQ(Get<CSetTransform>("Selection/BallGroup").m_MaxAlpha, CSelectPlinkoTable::kDimmedAlpha);
    EXPECT_EQ(Get<CSetTransform>("Selection/RngGroup").m_MaxAlpha, 1.0f);
}

TEST_F(TableSelection, InfiniteBallsAreStoredAtOnceAndShownOnTheButton) {
    Start({"Plinko"});
    CSelectPlinkoTable& screen = Screen();
    marlint::UI::CSprite& lozenge = Get<marlint::UI::CSprite>("Selection/Lozenge");
    // The fallback text differs from "0", so this passes only if the key has really been written
    // and not merely because a default was returned.
    EXPECT_EQ(PlayerPrefs::GetString("plinkoInfiniteBalls", "missing"), "0") << "created on the first start";
    EXPECT_FALSE(screen.m_InfiniteBallsAllowed);
    // While infinite balls are off the lozenge is capped at 0.25, and its scene alpha of 0.6 is
    // pulled down to that cap. Switching them on raises the cap to 1.
    EXPECT_EQ(lozenge.m_ColourAndMaterial.m_MaxAlpha, 0.25f);
    EXPECT_EQ(lozenge.m_ColourAndMaterial.m_Colour.a, 0.25f) << "0.6 held at 0.25";

    screen.InfiniteButtonClicked();
    EXPECT_EQ(PlayerPrefs::GetString("plinkoInfiniteBalls"), "1");
    EXPECT_TRUE(screen.m_InfiniteBallsAllowed);
    EXPECT_EQ(lozenge.m_ColourAndMaterial.m_MaxAlpha, 1.0f);
    // The cap has gone up, but the visible alpha waits for the screen's fade-in. It becomes 1 only
    // once FadedIn() has run and the button is checked again, which is the order of the two calls
    // below.
    EXPECT_EQ(lozenge.m_ColourAndMaterial.m_Colour.a, 0.0f) << "not faded in yet";
    EXPECT_FALSE(Get<CEditBox>("Selection/Balls").m_IsEnabled);

    screen.FadedIn();
    screen.CheckUpdateInfiniteButton();
    EXPECT_EQ(lozenge.m_ColourAndMaterial.m_Colour.a, 1.0f);

    screen.InfiniteButtonClicked();
    EXPECT_EQ(PlayerPrefs::GetString("plinkoInfiniteBalls"), "0");
    EXPECT_FALSE(screen.m_InfiniteBallsAllowed);
    EXPECT_TRUE(Get<CEditBox>("Selection/Balls").m_IsEnabled);

    // A stored value other than "0" or "1" leaves the flag as it is.
    for (bool before : {false, true}) {
        PlayerPrefs::SetString("plinkoInfiniteBalls", "yes");
        screen.m_InfiniteBallsAllowed = before;
        screen.CheckUpdateInfiniteButton();
        EXPECT_EQ(screen.m_InfiniteBallsAllowed, before);
    }
}

// Each option group's alpha is its maximum less the screen fader's fade-off value for it, so that a group fades with
// the screen and a switched-off one stays dim.
TEST_F(TableSelection, OptionGroupsDimWhenSwitchedOffInStepWithTheFader) {
    Start({"Plinko"}, 0, 1.0); // the fade-off curve falls from 1 to 0 over the fade position 0..1
    w->RunFrames(2);
    CSelectPlinkoTable& screen = Screen();
    // Sets the fader's position by hand, so the expected alphas don't depend on how many frames
    // have run. No frame may run between here and the checks in the loop, or the fader could move
    // on.
    Get<CFadeGraphicsArray>("Selection").m_PercentageThroughFade = 0.5f; // the fade-off curve gives 0.5 there
    struct Case {
        const char* toggle;
        bool on;
        const char* group;
        float maxAlpha;
    };
    // Each group is switched on first and then off, so the dimmed case begins from a full maximum
    // of 1 and must bring it down to 0.18.
    const Case cases[] = {{"Rng", true, "RngGroup", 1},
                          {"Rng", false, "RngGroup", 0.18f},
                          {"AutoDrop", true, "AutoGroup", 1},
                          {"AutoDrop", false, "AutoGroup", 0.18f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toggle) + (c.on ? " on" : " off"));
        // The state is written directly instead of through Toggle(), so the toggle's messages
        // don't run. The matching check method is called by hand below, which tests that method
        // alone.
        Get<CToggle>(std::string("Selection/") + c.toggle).m_State = c.on ? CToggle::_State::On : CToggle::_State::Off;
        if (std::string(c.toggle) == "Rng")
            screen.CheckRNGFadeComponent();
        else
            screen.CheckAutoDropBallToggle();
        const CSetTransform& group = Get<CSetTransform>(std::string("Selection/") + c.group);
        EXPECT_FLOAT_EQ(group.m_MaxAlpha, c.maxAlpha);
        // With the curve at 0.5, a group that is on gets 1 - 0.5 * 1 = 0.5 and a dimmed one 0.18 -
        // 0.5 * 0.18 = 0.09. The curve value is scaled by the group's maximum, so both groups
        // reach zero together when the screen is closed.
        EXPECT_FLOAT_EQ(group.m_Color.a, c.maxAlpha - 0.5f * c.maxAlpha);
        // Only random values have other widgets depending on them; the auto-drop check is tested
        // for its group's alpha alone.
        if (std::string(c.toggle) == "Rng") {
            EXPECT_EQ(Get<CEditBox>("Selection/Min").m_IsEnabled, c.on);
            EXPECT_EQ(Get<CEditBox>("Selection/Max").m_IsEnabled, c.on);
            EXPECT_EQ(Get<CToggle>("Selection/Spread").m_IsEnabled, c.on);
        }
    }
    // Switching random values off keeps what the widgets hold.
    EXPECT_EQ(PlayerPrefs::GetString("option.Min"), "1");
    EXPECT_EQ(Get<CEditBox>("Selection/Max").m_TextSettings.m_Text, "10");
}

// --- choosing a table ------------------------------------------------------------------------------------------

TEST_F(TableSelection, ChoosingATableStartsTheKitWithThatRecordAndOpensTheMainScreen) {
    Start({"Plinko", "Plinko"});
    CSelectPlinkoTable& screen = Screen();
    // The scene's bindings make a button's table id the record its click names.
    screen.m_TableButtons.at(0)->m_TableId = 1;
    // The id arrives as text, as a message argument does. The layout gave B0 id 2, and it was
    // changed to 1 above, so this choice belongs to the first button and to the kit's second
    // record at once.
    screen.ClickedTable("1");

    EXPECT_EQ(screen.m_PlinkoTableClickedId, 1);
    EXPECT_TRUE(Active("Kit"));
    // Compares the shared record itself and not its contents, so the kit must have picked exactly
    // the entry at index 1.
    EXPECT_EQ(Kit().m_CurrentTableUI, Kit().m_GameDataUI.at(1));
    for (const char* part : {"Table1/Game", "Table1/Layout", "Table1/Holes"})
        EXPECT_TRUE(Active(part)) << part;
    for (const char* part : {"Table0/Game", "Table0/Layout", "Table0/Holes"})
        EXPECT_FALSE(Active(part)) << part;
    EXPECT_EQ(OpenDialog(), "scaleDialog") << "the table's game component opens the scale dialog";
    EXPECT_FLOAT_EQ(screen.m_ClickTimer, 1.25f);
    // The frame is found through the button's table id: id 1 now belongs to B0, so B0 is marked
    // and not the button at index 1.
    EXPECT_TRUE(Active("Selection/Buttons/B0/Frame"));
    EXPECT_FALSE(Active("Selection/Buttons/B1/Frame"));

    // The fade-off closes the screen; then the main screen and the kit's object are shown and the board scroller is
    // set for the table.
    w->RunSeconds(0.5);
    EXPECT_FALSE(Active("Selection"));
    EXPECT_TRUE(Active("Main"));
    EXPECT_TRUE(Active("Kit"));
    EXPECT_EQ(Get<CSwiper>("Board").m_OffsetPosition, Vector3(0, 2200, 0));
    // Only 0.5 s have passed since the choice, less than the 1.25 s lock, so the timer was reset
    // with the closing of the screen and did not simply run out. The next visit starts unlocked.
    EXPECT_EQ(screen.m_ClickTimer, 0.0f);
    EXPECT_EQ(screen.GetSelectedPlinkoTable(), Kit().m_GameDataUI.at(1)) << "the choice outlives the screen";
    // A fault inside a message or callback ends up in the log and doesn't reach the test by
    // itself, so the whole run is checked for logged errors here.
    EXPECT_EQ(Errors(), 0);
}

TEST_F(TableSelection, TapsDuringTheClickLockOrAtTheEndOfASwipeChooseNothing) {
    Start({"Plinko", "Plinko"}, 0, 3.0); // a long fade keeps the screen up past the lock
    CSelectPlinkoTable& screen = Screen();
    CSwiper& list = Get<CSwiper>("Selection/List");
    struct Case {
        float dragX;
        bool taken;
    };
    // A sideways drag of 0.25 or more in either direction counts as a swipe, while 0.2 is still a
    // tap. The vertical distance of 5 set in each case shows that only x matters.
    for (const Case& c : {Case{0.3f, false}, Case{-0.3f, false}, Case{0.25f, false}, Case{-0.25f, false},
                          Case{0.2f, true}, Case{-0.2f, true}}) {
        SCOPED_TRACE("drag " + std::to_string(c.dragX));
        list.m_DragInfo.m_Distance = Vector2(c.dragX, 5);
        // An accepted tap leaves both an id and a running lock behind. They are reset each time so
        // that the drag alone decides the case; no frames run in this loop.
        screen.m_PlinkoTableClickedId = -1;
        screen.m_ClickTimer = 0;
        screen.ClickedTable("0");
        EXPECT_EQ(screen.m_PlinkoTableClickedId, c.taken ? 0 : -1);
    }

    list.m_DragInfo.m_Distance = Vector2(0, 0);
    screen.m_ClickTimer = 0;
    screen.ClickedTable("1");
    ASSERT_EQ(screen.m_PlinkoTableClickedId, 1);
    // 1.0 s is still inside the 1.25 s lock, and the further 0.4 s below bring the total to 1.4 s.
    // Both stay well within the 3 s fade, so the timer reaches zero here by running down and not
    // by the screen closing.
    w->RunSeconds(1.0);
    screen.ClickedTable("0");
    EXPECT_EQ(screen.m_PlinkoTableClickedId, 1) << "within 1.25 s of the choice";
    w->RunSeconds(0.4);
    EXPECT_EQ(screen.m_ClickTimer, 0.0f);
    screen.ClickedTable("0");
    EXPECT_EQ(screen.m_PlinkoTableClickedId, 0);
}

// An id the kit has no record for changes nothing and says so (the records would be indexed past their end).
TEST_F(TableSelection, AnUnknownTableIsLoggedAndChangesNothing) {
    Start({"Plinko"});
    CSelectPlinkoTable& screen = Screen();
    Kit().m_GameDataUI.push_back(nullptr);
    // The list now holds two good records and a null one at index 2. The ids therefore cover below
    // the start, a null entry and one past the end, and all three give the same message.
    for (int id : {-1, 2, 3}) {
        SCOPED_TRACE(id);
        // Cleared for each id, so the message found below was written by this call and not by an
        // earlier one.
        w->log().captured.clear();
        screen.ForceClickTable(id);
        EXPECT_TRUE(w->log().Contains("[ CSelectPlinkoTable.ForceClickTable: the table kit has no table record " +
                                      std::to_string(id)));
        EXPECT_EQ(screen.m_PlinkoTableClickedId, -1);
        EXPECT_FALSE(Active("Kit"));
        EXPECT_EQ(Kit().m_CurrentTableUI, nullptr);
        EXPECT_EQ(screen.m_ClickTimer, 0.0f);
    }
    // Longer than the 0.2 s fade, so a fade-off started by the refused choice would have closed
    // the screen by now.
    w->RunSeconds(0.5);
    EXPECT_TRUE(Active("Selection")) << "the screen stays open for another choice";
}

// A record without a table (the scene's first record, which no button names, so that the buttons' ids are the
// records they start) is refused the same way instead of starting nothing.
TEST_F(TableSelection, ARecordWithoutItsTableIsLoggedAndChangesNothing) {
    Start({"Plinko"});
    CSelectPlinkoTable& screen = Screen();
    // The record exists but none of its references are set, so it passes a null check and is
    // refused for having no table. It lands at index 2 behind the two records of the scene, and
    // the message is a different one from that for an unknown id.
    Kit().m_GameDataUI.push_back(std::make_shared<CPinballKit::CGameDataUI>());
    screen.ForceClickTable(2);
    EXPECT_TRUE(w->log().Contains("[ CSelectPlinkoTable.ForceClickTable: table record 2 has no table to start"));
    EXPECT_EQ(screen.m_PlinkoTableClickedId, -1);
    EXPECT_FALSE(Active("Kit"));
    EXPECT_EQ(Kit().m_CurrentTableUI, nullptr);
    EXPECT_EQ(screen.m_ClickTimer, 0.0f);
}

TEST_F(TableSelection, GoingHomeShowsTheTitleAgain) {
    Start({"Plinko"});
    Screen().FadeToHomePage();
    // The title is shown only after the fade-off has closed the screen, so the test waits out the
    // 0.2 s fade with some margin.
    w->RunSeconds(0.5);
    EXPECT_FALSE(Active("Selection"));
    EXPECT_TRUE(Active("Title"));
    EXPECT_FALSE(Active("Main"));
    EXPECT_FALSE(Active("Kit"));
}

// --- other operations ------------------------------------------------------------------------------------------

TEST_F(TableSelection, TheFamilysTableDialogOpensUnlessADialogIsOpen) {
    struct Case {
        int family;
        bool dialogOpen;
        std::string opened;
    };
    // Family 2 is neither Plinko nor Pachinko and opens nothing. In the third case the dialog that
    // is already open stays, and the request for the family's own dialog has no effect.
    for (const Case& c : {Case{0, false, "plinkoTableSelection"}, Case{1, false, "pachinkoTableSelection"},
                          Case{0, true, "scaleDialog"}, Case{2, false, "-"}}) {
        SCOPED_TRACE(c.opened);
        w = std::make_unique<TestWorld>(RegisterEverySubsystemAndRecorders);
        Start({"Plinko"}, c.family);
        if (c.dialogOpen) {
            // If this dialog failed to open, the case would no longer test a request made while
            // another one is up, so the test stops here.
            ASSERT_TRUE(Get<CHelpManager>("Help").ShowDialog("scaleDialog"));
        }
        Screen().ShowCorrectTableSelectionDialog();
        EXPECT_EQ(OpenDialog(), c.opened);
    }
}

TEST_F(TableSelection, ForcePressButtonRunsThatButtonsClickMessages) {
    Start({"Plinko", "Pachinko"});
    NoteTaker& notes = Get<NoteTaker>("Notes");
    // The number is a position in the button list, not a table id: 1 is B1, whose id is 3. B1 is a
    // Pachinko button and hidden for family 0, so its messages run even though the player can't
    // see it.
    Screen().ForcePressButton(1);
    EXPECT_EQ(notes.m_Notes, std::vector<std::string>{"pressed B1"});

    // A position past the list is logged and presses nothing.
    for (int id : {2, -1}) {
        // With two buttons only positions 0 and 1 exist, so 2 is the first one past the end and -1
        // lies before the start.
        Screen().ForcePressButton(id);
        EXPECT_TRUE(w->log().Contains("[ CSelectPlinkoTable.ForcePressButton: no button " + std::to_string(id)));
    }
    EXPECT_EQ(notes.m_Notes.size(), 1u);
}
