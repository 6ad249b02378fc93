// The table maker: the committed table templates are its output, byte for byte; a small description lays out its
// whole table as documented (the game's records from the holes, pins, lights, holes, walls, pit, score area), in
// the order its scenes expect, with every reference pointing into the template or to the scene objects its setup
// names; and a bad description is refused with the file and the field.

#include "tools/table_make.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace tools {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Both folders come from compile definitions set by the build, so the test reads the source tree's
// files whatever the working directory. The maker's file paths are relative to the templates
// folder.
const fs::path kDescriptions = fs::path(PEGFALL_SOURCE_DIR) / "tools" / "tables";
const fs::path kTemplates = fs::path(PEGFALL_DATA_DIR) / "templates" / "tables";
constexpr const char* kRegenerate = "cmake --build --preset default --target pegfall_tables";

// Reads the whole file in binary mode, so no line-end translation can hide a difference in bytes.
// A file that can't be opened gives an empty text instead of an error, which is why the caller
// checks separately that the file exists.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators copy each character as it is; formatted reading would skip white
    // space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Checks both directions. The first loop makes every description and compares each result with the
// committed file of the same path; the second walks the committed files and looks for one that no
// description made. The set of expected paths joins the two.
TEST(TableMaker, TheCommittedTemplatesAreItsOutput) {
    std::set<std::string> expected;
    int descriptions = 0;
    for (const auto& entry : fs::directory_iterator(kDescriptions)) {
        // Other files may lie beside the descriptions. The iterator doesn't go into subfolders, so
        // a description has to be directly in this folder to be checked.
        if (entry.path().extension() != ".json") continue;
        ++descriptions;
        // One description can make several files, one for each entry under its "templates", so the
        // paths are gathered here and not derived from the description's own name.
        for (const TableFile& file : MakeTableFromFile(entry.path())) {
            expected.insert(file.path);
            const fs::path committed = kTemplates / file.path;
            // EXPECT lets the loop go on after a failure, so one run lists every file that needs
            // rewriting.
            EXPECT_TRUE(fs::exists(committed)) << committed << " is missing; write it with `" << kRegenerate << "`";
            // The comparison sits inside EXPECT_TRUE so that a failure prints the short message
            // and not both whole files, as EXPECT_EQ would.
            EXPECT_TRUE(ReadText(committed) == file.text) << committed << " differs from what " << entry.path()
                                                          << " makes; rewrite it with `" << kRegenerate << "`";
        }
    }
    // With no descriptions the loop above checks nothing, and with no templates either the test
    // would pass on two empty folders.
    EXPECT_GT(descriptions, 0) << "no table description in " << kDescriptions;
    for (const auto& entry : fs::recursive_directory_iterator(kTemplates))
        if (entry.is_regular_file()) {
            // generic_string() writes the relative path with forward slashes on every platform,
            // the form the expected paths need to match. The search is recursive, so a leftover
            // file in a subfolder is found too.
            EXPECT_TRUE(expected.count(fs::relative(entry.path(), kTemplates).generic_string()))
                << entry.path() << " comes from no description; remove it with `" << kRegenerate << "`";
        }
}

// ---- a small table -------------------------------------------------------------------------------------------------

Json SmallTable() {
    // The values are chosen so that results can be worked out by hand: three rows from 2 to -1 are
    // 1.5 apart, and three holes over -1.5 to 1.5 are 1 wide each. Each call parses a new object,
    // so a test can change its copy without touching another's. The two templates differ in their
    // setup: one waits and has a score area, the other has an automatic drop point.
    return Json::parse(R"({
      "layer": 9,
      "backboard": [0.1, 0.2, 0.3, 1],
      "pins": {"template": "Pin", "rows": 3, "top": 2, "bottom": -1, "left": -1, "spacing": 0.66, "count": 3},
      "lights": [{"kind": "SmallStar", "at": [0, 1], "score": 25},
                 {"kind": "Multiplier", "at": [0.5, -0.5], "score": 5, "multiplier": 3}],
      "holes": {"left": -1.5, "right": 1.5, "y": -3, "values": [10, 0, 10], "biases": ["High", "Low", "VeryHigh"]},
      "frame": {"colour": [0.2, 0.3, 0.4, 1], "walls": {"x": 1.75, "y": 0.5, "size": [0.3, 6]},
                "floor": {"y": -3.6, "size": [3.8, 0.3]}, "dividers": {"y": -2.5, "size": [0.1, 1.5]}},
      "drop": {"y": 2.5},
      "pit": {"y": -3.2, "size": [3.4, 0.5]},
      "templates": {
        "Small": {"selection": "Menu", "lastDropped": "Hud/Last", "waitsForSelection": true,
                  "scoreArea": {"name": "ScoreArea_Small", "title": "Hud/Title"}},
        "SmallAlone": {"selection": "Options", "lastDropped": "UI/Last", "autoDropPoint": true}
      }
    })");
}

/// The table roots of the small description's two templates, "Small" and "SmallAlone".
struct Tables {
    // Copies of the two roots, so they outlive the parsed files they came from.
    Json waiting, alone;
};

// Makes both templates and returns the first object of each. The file order follows the order
// under "templates", which ordered_json keeps as written. A function that returns a value can't
// use ASSERT, so the at() calls guard the access: with too few files they throw and the test
// fails.
Tables Make(const Json& description) {
    const std::vector<TableFile> files = MakeTable(description, "small.json");
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at(0).path, "Small.json");
    EXPECT_EQ(files.at(1).path, "SmallAlone.json");
    return {Json::parse(files.at(0).text)["objects"][0], Json::parse(files.at(1).text)["objects"][0]};
}

// Finds a direct child by name; the first match wins, and a child without a name is passed over.
// The result is a reference into the given object, so that object must outlive it. The object
// needs a "children" list, because operator[] on a const Json can't add a missing key.
const Json& Child(const Json& object, const std::string& name) {
    for (const Json& child : object["children"])
        if (child.value("name", "") == name) return child;
    // Throwing ends the test with the missing name in the report. The holes test also uses it to
    // prove that a child is absent.
    throw std::runtime_error("no child " + name);
}

// Converts the numbers to double, so 2 and 2.0 in the template compare alike.
std::vector<double> Position(const Json& object) {
    return object["position"].get<std::vector<double>>();
}

// Gives the fields of the first component of the type, as a reference into the object under the
// same lifetime rule as Child. A second component of the same type would not be seen.
const Json& Fields(const Json& object, const std::string& type) {
    for (const Json& component : object["components"])
        if (component["type"] == type) return component["fields"];
    throw std::runtime_error("no component " + type);
}

// Keeps the children's order, so comparing the result checks the order, the names and the absence
// of extra children at once. Unlike Child, it needs a name on each child.
std::vector<std::string> Names(const Json& object) {
    std::vector<std::string> names;
    for (const Json& child : object["children"])
        names.push_back(child["name"]);
    return names;
}

// Compares the two templates side by side: they share one board, and the differences come from
// their entries under "templates".
TEST(TableMaker, EachTemplateHoldsTheWholeTableInItsScenesOrder) {
    const Tables made = Make(SmallTable());
    // The root is called "Table" and not "Small". The reference paths inside the template start
    // with this name, so changing it means changing them as well.
    EXPECT_EQ(made.waiting["name"], "Table");
    EXPECT_EQ(made.waiting["active"], false);
    // The score area comes last and takes its name from the description. The other template has
    // none, and has its AutoDropPoint between the drop position and the pit.
    EXPECT_EQ(Names(made.waiting), (std::vector<std::string>{"Game", "Backboard", "Layout", "Frame", "Holes",
                                                             "DropPosition", "Pit", "ScoreArea_Small"}));
    EXPECT_EQ(Names(made.alone), (std::vector<std::string>{"Game", "Backboard", "Layout", "Frame", "Holes",
                                                           "DropPosition", "AutoDropPoint", "Pit"}));
    // A table that waits for its selection starts with its game, layout and holes off; the alone one plays at once.
    for (const char* name : {"Game", "Layout", "Holes"}) {
        // A missing "active" counts as true, so the check holds whether the maker writes the key
        // for an active object or leaves it out.
        EXPECT_EQ(Child(made.waiting, name).value("active", true), false) << name;
        EXPECT_EQ(Child(made.alone, name).value("active", true), true) << name;
    }
    // The description gives only the drop's height, 2.5; x and z become 0. The automatic drop
    // point lies at the same place as the drop position.
    EXPECT_EQ(Position(Child(made.alone, "AutoDropPoint")), (std::vector<double>{0, 2.5, 0}));
    EXPECT_EQ(Position(Child(made.alone, "DropPosition")), (std::vector<double>{0, 2.5, 0}));
    EXPECT_EQ(Fields(Child(made.alone, "Pit"), "BoxCollider2D")["size"], Json::parse("[3.4, 0.5]"));
    // The backboard spans the frame from wall centre to wall centre, the walls' height, behind the board.
    const Json& backboard = Child(made.waiting, "Backboard");
    EXPECT_EQ(Position(backboard), (std::vector<double>{0, 0.5, 1}));
    // The walls stand at x -1.75 and 1.75, so the span is 3.5 wide and 6 high; at 100 to the unit
    // this makes 350 by 600.
    EXPECT_EQ(Fields(backboard, "marlint.UI.CSprite")["m_Misc"]["m_AddToSize"], Json::parse("[350, 600]"));
    EXPECT_EQ(Fields(backboard, "marlint.UI.CSprite")["m_ColourAndMaterial"]["m_Colour"],
              Json::parse("[0.1, 0.2, 0.3, 1]"));
    // The description's layer is 9, so a 0 here shows that the score area does not take over the
    // board's layer.
    EXPECT_EQ(Child(made.waiting, "ScoreArea_Small")["layer"], 0) << "the score area shows on the UI layer";
}

// Each hole gives one record that pairs its value with the bias at the same index. Holes 1 and 3
// have the same value but different biases, so a mix-up between them would show.
TEST(TableMaker, TheGamesValueRecordsComeFromTheHoles) {
    const Tables made = Make(SmallTable());
    const Json& updater = Fields(Child(made.waiting, "Game"), "CRNGValuesUpdater");
    // Comparing ordered_json objects also compares the order of their keys, so the expected
    // records list the keys in the order the maker writes them. The hole worth 0 has its record
    // like the others.
    EXPECT_EQ(updater["m_ValueObjects"], Json::parse(R"([
        {"m_HoleComp": {"ref": "Table/Layout/Hole_1", "component": "CHole"}, "m_DefaultValue": 10,
         "m_ValueBias": "High"},
        {"m_HoleComp": {"ref": "Table/Layout/Hole_2", "component": "CHole"}, "m_DefaultValue": 0, "m_ValueBias": "Low"},
        {"m_HoleComp": {"ref": "Table/Layout/Hole_3", "component": "CHole"}, "m_DefaultValue": 10,
         "m_ValueBias": "VeryHigh"}])"));
}

// Gathers the pins in the order they are placed and compares all the positions at once, so a
// missing or extra pin fails as well as a misplaced one.
TEST(TableMaker, LaysOutPinsInShiftedRowsSnappedToShortNumbers) {
    // Layout is a copy because Make's result is a temporary; a reference from Child would dangle
    // after this line.
    const Json layout = Child(Make(SmallTable()).waiting, "Layout");
    std::vector<std::vector<double>> pins;
    for (const Json& child : layout["children"])
        if (child.contains("template")) {
            // In this description only the pins are placed from another template; the lights and
            // holes are written out in full and have no "template" key.
            EXPECT_EQ(child["template"], "Pin");
            // The numbers run on over the rows from 1. The size is read before the pin is added,
            // so the first pin expects 0 + 1.
            EXPECT_EQ(child["name"], "Pin_" + std::to_string(pins.size() + 1));
            pins.push_back(Position(child));
        }
    // Rows 1.5 apart from the top; the middle row one pin fewer, half a spacing in; places snapped to 1/1000, so
    // -1 + 0.66 is written -0.34, not -0.33999999999999997.
    const std::vector<std::vector<double>> expected = {{-1, 2, 0},      {-0.34, 2, 0}, {0.32, 2, 0},   {-0.67, 0.5, 0},
                                                       {-0.01, 0.5, 0}, {-1, -1, 0},   {-0.34, -1, 0}, {0.32, -1, 0}};
    // Exact comparison of doubles works because both sides are read from the same short decimals:
    // the row of two starts at -1 + 0.33 = -0.67 and goes on at -0.67 + 0.66 = -0.01.
    EXPECT_EQ(pins, expected);
}

// Follows each value of the description to the component that scores it and to the label that
// shows it, since the two are separate fields that must agree.
TEST(TableMaker, LightsAndHolesCarryTheirValuesAndLabels) {
    const Json layout = Child(Make(SmallTable()).waiting, "Layout");
    const Json& star = Child(layout, "Light_1");
    EXPECT_EQ(Fields(star, "CLight")["m_LightType"], "SmallStar");
    EXPECT_EQ(Fields(star, "CLight")["m_Score"], 25);
    // The description gives a star no multiplier, and the field is then written as 1, which leaves
    // a product unchanged.
    EXPECT_EQ(Fields(star, "CLight")["m_Multiplier"], 1);
    // Labels hold text, so the score 25 is expected as "25" and not as a number.
    EXPECT_EQ(Fields(Child(star, "Value"), "marlint.UI.CBaseBitmapFont")["m_Settings"]["m_UnmodifiedText"], "25");
    const Json& multiplier = Child(layout, "Light_2");
    EXPECT_EQ(Position(multiplier), (std::vector<double>{0.5, -0.5, 0}));
    EXPECT_EQ(Fields(multiplier, "CLight")["m_Multiplier"], 3);
    // The lit picture is named twice, in the light's component and in the sprite of its "On"
    // child. Both are checked so that they can't drift apart.
    EXPECT_EQ(Fields(multiplier, "CLight")["m_LightOnResourceFile"], "light_multiplier_on.png");
    EXPECT_EQ(Fields(Child(multiplier, "On"), "marlint.UI.CSprite")["m_Misc"]["m_Filename"], "light_multiplier_on.png");
    // A Multiplier light shows its factor and not its score: with score 5 and multiplier 3 the
    // label is "x3".
    EXPECT_EQ(Fields(Child(multiplier, "Value"), "marlint.UI.CBaseBitmapFont")["m_Settings"]["m_UnmodifiedText"], "x3");
    // A ball through a light's trigger lights it; it stays lit until its reset time switches it off.
    for (const Json* light : {&star, &multiplier}) {
        // The expected message is put together around the light's number, 1 for the star and 2 for
        // the multiplier, so each trigger must point to its own light and not to the first one.
        EXPECT_EQ(Fields(Child(*light, "Trigger"), "CCircleMessageObject")["m_OnTriggerMessages"],
                  Json::parse(R"([{"m_Script": {"ref": "Table/Layout/Light_)" +
                              std::string(light == &star ? "1" : "2") +
                              R"(", "component": "CLight"}, "m_Methods": ["ToggleLight"], "m_SelectedID": 0}])"));
        // The message calls "ToggleLight", yet the light is not togglable. Neither light in this
        // description gives a "reset", so the 1 in the next check is the value the maker fills in.
        EXPECT_EQ(Fields(*light, "CLight")["m_IsTogglable"], false);
        EXPECT_EQ(Fields(*light, "CLight")["m_ResetTimer"], 1);
    }

    const std::vector<int> values = {10, 0, 10};
    // The width 3 divided by three holes is 1, so the first centre lies half a hole in from -1.5,
    // at -1, and the next ones at 0 and 1.
    for (int i = 0; i < 3; ++i) {
        const Json& hole = Child(layout, "Hole_" + std::to_string(i + 1));
        EXPECT_EQ(Position(hole), (std::vector<double>{-1.0 + i, -3, 0})) << "holes share the width evenly";
        EXPECT_EQ(Fields(hole, "CHole")["m_Score"], values[i]);
        // A hole worth 0 still shows a label, "0", and not an empty one.
        EXPECT_EQ(Fields(Child(hole, "Value"), "marlint.UI.CBaseBitmapFont")["m_Settings"]["m_UnmodifiedText"],
                  std::to_string(values[i]));
    }
    // Child throws when there is no such child, so this proves the holes stop at the number of
    // values.
    EXPECT_THROW(Child(layout, "Hole_4"), std::runtime_error);
}

// The dice [2, 0, 1] put face 2 on hole 1, none on hole 2 and face 1 on hole 3. The faces are out
// of order on purpose, so that counters sorted by hole would differ from counters sorted by face.
TEST(TableMaker, HolesWithDieFacesCountTheBallsTheyCatchOnTheScoreArea) {
    Json description = SmallTable();
    description["holes"]["dice"] = Json::parse("[2, 0, 1]");
    const Tables made = Make(description);
    const Json& layout = Child(made.waiting, "Layout");
    const Json counters = Fields(Child(made.waiting, "ScoreArea_Small"), "CScoreArea")["m_SingleLabelCounters"];
    // Face 1 comes first although it is on the last hole: the list index must be the number that
    // the holes' messages send.
    EXPECT_EQ(counters, Json::parse(R"([
        {"m_Name": "Dice1",
         "m_ValueLabel": {"ref": "Table/Layout/Hole_3/Dice", "component": "marlint.UI.CBaseBitmapFont"}},
        {"m_Name": "Dice2",
         "m_ValueLabel": {"ref": "Table/Layout/Hole_1/Dice", "component": "marlint.UI.CBaseBitmapFont"}}
    ])"))
        << "counter k - 1 belongs to face k";
    const Json& messages = Fields(Child(layout, "Hole_1"), "CHole")["m_OnTriggerMessages"];
    // ASSERT stops the test here, since the lines below read the first message and there may be
    // none.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["m_Script"], Json::parse(R"({"ref": "Table/ScoreArea_Small", "component": "CScoreArea"})"));
    EXPECT_EQ(messages[0]["m_Methods"], Json::parse(R"(["AddToSingleValue"])"));
    // Hole 1 has face 2, so it sends 2 - 1 = 1, the index of "Dice2". The argument is a text, not
    // a number.
    EXPECT_EQ(messages[0]["m_Arguments"], "1");
    // The counter's label starts at "0", before any ball has been caught.
    const Json& counter = Fields(Child(Child(layout, "Hole_3"), "Dice"), "marlint.UI.CBaseBitmapFont");
    EXPECT_EQ(counter["m_Settings"]["m_UnmodifiedText"], "0");
    // The field is left out altogether and not written as an empty list.
    EXPECT_FALSE(Fields(Child(layout, "Hole_2"), "CHole").contains("m_OnTriggerMessages")) << "no face, no count";
    // Both templates come from one description with dice. A message kept here would refer to a
    // score area that this template doesn't have.
    EXPECT_FALSE(Fields(Child(Child(made.alone, "Layout"), "Hole_1"), "CHole").contains("m_OnTriggerMessages"))
        << "a template without a score area has no dice";
}

// The object order and the positions both count: walls first, then the dividers from left to
// right, then the floor.
TEST(TableMaker, TheFrameHasAWallEachSideADividerOnEveryHoleBoundaryAndAFloor) {
    const Json frame = Child(Make(SmallTable()).waiting, "Frame");
    EXPECT_EQ(Names(frame), (std::vector<std::string>{"LeftWall", "RightWall", "Divider_1", "Divider_2", "Divider_3",
                                                      "Divider_4", "Floor"}));
    // The description has a single wall x, 1.75; the left wall is its mirror image, and both stand
    // at the walls' y.
    EXPECT_EQ(Position(Child(frame, "LeftWall")), (std::vector<double>{-1.75, 0.5, 0}));
    EXPECT_EQ(Position(Child(frame, "RightWall")), (std::vector<double>{1.75, 0.5, 0}));
    // Three holes have four boundaries, the two outer edges included: -1.5, -0.5, 0.5 and 1.5.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Position(Child(frame, "Divider_" + std::to_string(i + 1))), (std::vector<double>{-1.5 + i, -2.5, 0}));
    const Json& floor = Child(frame, "Floor");
    EXPECT_EQ(Fields(floor, "BoxCollider2D")["size"], Json::parse("[3.8, 0.3]"));
    // The wall's picture is its collider at the board sprites' 1/100 scale, in the frame's colour.
    const Json& image = Fields(Child(floor, "Image"), "marlint.UI.CSprite");
    // 3.8 by 0.3 at 100 to the unit is 380 by 30. If collider and picture had different sizes, the
    // ball would bounce off something other than what is drawn.
    EXPECT_EQ(image["m_Misc"]["m_AddToSize"], Json::parse("[380, 30]"));
    EXPECT_EQ(image["m_ColourAndMaterial"]["m_Colour"], Json::parse("[0.2, 0.3, 0.4, 1]"));
}

/// Every {"ref": path} in a template names an object of that template, or one of the scene's objects its setup
/// names (the loader resolves those in the placing scene).
TEST(TableMaker, ReferencesPointIntoTheirTemplateOrToTheNamedSceneObjects) {
    const Tables made = Make(SmallTable());
    // For each template: its root, the scene paths it may refer to, and the total number of
    // references. The count is needed because a reference that vanished would leave the set of
    // outside paths unchanged.
    struct Case {
        const Json* root;
        std::set<std::string> outside;
        int refs;
    };
    // Six for each light and three for each hole, their triggers' included; the game's five and one for each hole
    // record, the pit's two; the score area's eight.
    const int board = 2 * 6 + 3 * 3;
    const int game = 5 + 3 + 2;
    // Apart from "BallManager", the outside paths are the selection, last-dropped and title
    // entries of each template's setup.
    const std::vector<Case> cases = {
        {&made.waiting, {"Menu", "Hud/Last", "Hud/Title", "BallManager"}, board + game + 8},
        {&made.alone, {"Options", "UI/Last", "BallManager"}, board + game},
    };
    // Works in two passes: the paths of all objects must be known before the first reference is
    // judged, since a reference can point to an object that comes later.
    for (const Case& c : cases) {
        std::set<std::string> paths;
        // Records the path of each object from the root down, such as "Table", "Table/Layout" and
        // "Table/Layout/Light_1". It is a std::function because a plain lambda can't call itself
        // by name.
        std::function<void(const Json&, const std::string&)> collect = [&](const Json& o, const std::string& path) {
            if (o.contains("template")) return; // a placed pin resolves in its own template
            const std::string here =
                path.empty() ? o["name"].get<std::string>() : path + "/" + o["name"].get<std::string>();
            paths.insert(here);
            // An object without children gives an empty list here, which ends the recursion.
            for (const Json& child : o.value("children", Json::array()))
                collect(child, here);
        };
        collect(*c.root, "");
        std::set<std::string> outside;
        int refs = 0;
        // Walks every value of the template, component fields included, and counts each "ref" it
        // meets. Repeated references count again in refs but only once in the outside set.
        std::function<void(const Json&)> check = [&](const Json& value) {
            if (value.is_object() && value.contains("ref")) {
                ++refs;
                const std::string path = value["ref"].get<std::string>();
                if (!paths.count(path)) outside.insert(path);
            }
            // Texts and numbers have nothing inside and end the recursion; for an object the loop
            // visits its values.
            if (value.is_structured())
                for (const Json& inner : value)
                    check(inner);
        };
        check(*c.root);
        // The sets must be equal, so this fails for an unexpected outside path and also for an
        // expected one that is never used.
        EXPECT_EQ(outside, c.outside) << (c.root == &made.waiting ? "Small" : "SmallAlone");
        EXPECT_EQ(refs, c.refs);
    }
}

// ---- the items beside pins, lights and holes ------------------------------------------------------------------------

/// The small table with one of every further item, on its "Small" template (the one with a score area).
Json PlusTable() {
    // Starts from the small table so that the numbers of its holes and lights stay the same, and
    // then adds to it.
    Json d = SmallTable();
    // Counters need a score area, and "SmallAlone" has none, so the maker would refuse the
    // description with it.
    d["templates"].erase("SmallAlone");
    d["templates"]["Small"]["scoreArea"]["countUp"] = true;
    // Only the first light gets a bias, so the test can tell a light that takes its value from the
    // game from one that keeps its own.
    d["lights"][0]["value"] = "High";
    d["lights"][1]["reset"] = 0;
    // update() works on the top-level keys; none of these exist yet, so nothing of the small table
    // is replaced. The "light" and "counter" numbers in the items count from 1, in the order of
    // the "lights" and "counters" lists.
    d.update(Json::parse(R"({
      "holeCounters": true,
      "bumpers": [{"at": [0, 0], "score": 2, "radius": 0.3, "counter": 1}],
      "scoringPins": [{"at": [1, 1], "score": 1, "light": 2}],
      "kickers": [{"at": [-1, 0], "size": [0.6, 0.1], "rotation": 30, "score": 3, "counter": 2}],
      "teleports": [{"at": [1, -1], "radius": 0.3, "light": 1, "counter": 2}],
      "lightGroups": [{"lights": [1, 2], "reset": 2, "light": 2}],
      "physics": {"colour": [1, 1, 1, 1],
                  "circles": [{"at": [0, 1.5], "radius": 0.2}],
                  "capsules": [{"at": [0.5, 1], "size": [0.2, 0.6]}],
                  "polyLines": [{"points": [[-1.6, 1], [-1.2, 0.6], [-1.2, 0.2]], "width": 0.1}],
                  "polygons": [{"at": [0, -2], "size": [0.6, 0.4], "rotation": 180}],
                  "rotators": [{"at": [0, -1.5], "size": [1, 0.1], "speed": 0.5, "angle": 30}]},
      "counters": [{"name": "Bumpers", "at": [-1, -3.4]}, {"name": "Kicks", "at": [1, -3.4]}]
    })"));
    return d;
}

// PlusTable leaves one template, so exactly one file is expected. The root is returned by value
// and is independent of the parsed file.
Json MakePlus(const Json& description) {
    const std::vector<TableFile> files = MakeTable(description, "small.json");
    EXPECT_EQ(files.size(), 1u);
    return Json::parse(files.at(0).text)["objects"][0];
}

// The message an item sends to add to a counter. The number is the index from 0 in the score
// area's list, not the description's number from 1. The keys stand in the maker's order, which the
// comparison takes into account.
Json CounterMessage(int counter) {
    return Json{{"m_Script", {{"ref", "Table/ScoreArea_Small"}, {"component", "CScoreArea"}}},
                {"m_Methods", Json::array({"AddToSingleValue"})},
                {"m_SelectedID", 0},
                {"m_Arguments", std::to_string(counter)}};
}

// The message that lights a light. Here the number counts from 1, as in the object's name, and
// there is no "m_Arguments" key.
Json LightMessage(int light) {
    return Json{{"m_Script", {{"ref", "Table/Layout/Light_" + std::to_string(light)}, {"component", "CLight"}}},
                {"m_Methods", Json::array({"ToggleLight"})},
                {"m_SelectedID", 0}};
}

// Checks the shift between the description's counter numbers and the score area's indexes. With
// three hole counters in front, counter n of the description has the index 3 + n - 1.
TEST(TableMaker, ItemsReportToTheirLightsAndCountersAfterTheHoles) {
    const Json table = MakePlus(PlusTable());
    const Json& layout = Child(table, "Layout");
    // Three holes count on counters 0 to 2 (shown under their values); the named counters follow from 3.
    const Json& area = Fields(Child(table, "ScoreArea_Small"), "CScoreArea");
    // Three hole counters and two named ones make five; ASSERT protects the reads up to index 4
    // below.
    ASSERT_EQ(area["m_SingleLabelCounters"].size(), 5u);
    EXPECT_EQ(area["m_SingleLabelCounters"][0]["m_ValueLabel"]["ref"], "Table/Layout/Hole_1/Count");
    EXPECT_EQ(area["m_SingleLabelCounters"][4]["m_Name"], "Kicks");
    EXPECT_EQ(area["m_SingleLabelCounters"][4]["m_ValueLabel"]["ref"], "Table/Layout/Counter_2/Value");
    // Hole 3 sends index 2: holes count from 1 in their names and from 0 as counters.
    EXPECT_EQ(Fields(Child(layout, "Hole_3"), "CHole")["m_OnTriggerMessages"], Json::array({CounterMessage(2)}));
    EXPECT_EQ(area["m_IncrementScore"], true);
    EXPECT_FALSE(area["m_IncrementCurve"]["keys"].empty());

    const Json& bumper = Child(layout, "Bumper_1");
    // A bumper is placed from its own template, so its values are found under "overrides", by
    // component type, and not in a "components" list as for the kicker.
    EXPECT_EQ(bumper["template"], "Bumper");
    EXPECT_EQ(bumper["overrides"]["CircleCollider2D"]["radius"], 0.3);
    // The drawn size is the diameter, twice the radius: 2 * 0.3 = 0.6 each way. Collider and shape
    // must change together.
    EXPECT_EQ(bumper["overrides"]["marlint.CVectorShapes"]["m_Size"], Json::parse("[0.6, 0.6]"));
    // The bumper names counter 1, which is index 3 after the three holes.
    EXPECT_EQ(bumper["overrides"]["CCircleBumper"]["m_OnHitMessages"], Json::array({CounterMessage(3)}));
    // Scoring hits show a spark sized by the kit's curve and a score pop-up.
    const Json& effects = bumper["overrides"]["CCircleBumper"]["m_VFXData"];
    EXPECT_EQ(effects[0]["m_DynamicScale"], true);
    EXPECT_EQ(effects[1]["m_PositionType"], "ScoreLozenge");
    EXPECT_EQ(Child(layout, "ScoringPin_1")["overrides"]["CPin"]["m_OnHitMessages"], Json::array({LightMessage(2)}));
    EXPECT_EQ(Fields(Child(layout, "Kicker_1"), "COnHitMessageItem")["m_OnTriggerMessages"],
              Json::array({CounterMessage(4)}));
    // An item with both a light and a counter sends two messages, the light's first. Counter 2 is
    // index 4, the same one the kicker adds to.
    EXPECT_EQ(Fields(Child(Child(layout, "Teleport_1"), "Trigger"), "CCircleMessageObject")["m_OnTriggerMessages"],
              Json::array({LightMessage(1), CounterMessage(4)}));
    // The group lists the lights it watches and sends its own message when all of them are lit;
    // here that message goes to light 2, which is also a member.
    const Json& group = Fields(Child(layout, "LightGroup_1"), "CLightGroup");
    EXPECT_EQ(group["m_Lights"].size(), 2u);
    EXPECT_EQ(group["m_ResetLightsTimer"], 2);
    EXPECT_EQ(group["m_OnAllLightsActiveMessages"], Json::array({LightMessage(2)}));
    // A reset of 0 is accepted and written as 0, not replaced by the usual 1.
    EXPECT_EQ(Fields(Child(layout, "Light_2"), "CLight")["m_ResetTimer"], 0);

    // A light with a value bias takes its value from the game, after the holes' records.
    const Json& records = Fields(Child(table, "Game"), "CRNGValuesUpdater")["m_ValueObjects"];
    // Three hole records and one for light 1; light 2 has no "value" and so gets no record.
    ASSERT_EQ(records.size(), 4u);
    // The light's score, 25, serves as its default value. The record has "m_LightComp" in the
    // place where a hole's record has "m_HoleComp".
    EXPECT_EQ(records[3], Json::parse(R"({"m_LightComp": {"ref": "Table/Layout/Light_1", "component": "CLight"},
                                          "m_DefaultValue": 25, "m_ValueBias": "High"})"));
}

// Covers items whose collider and drawn parts are worked out from the same few numbers and so have
// to agree.
TEST(TableMaker, PhysicsItemsTakeTheirShapesFromTheDescription) {
    const Json layout = Child(MakePlus(PlusTable()), "Layout");
    const Json& line = Child(layout, "PolyLine_1");
    // The collider takes the points as pairs; the component checked next takes the same points
    // with a z of 0.
    EXPECT_EQ(Fields(line, "EdgeCollider2D")["points"], Json::parse("[[-1.6, 1], [-1.2, 0.6], [-1.2, 0.2]]"));
    EXPECT_EQ(Fields(line, "CPhysicsPolyLine")["m_Points"],
              Json::parse("[[-1.6, 1, 0], [-1.2, 0.6, 0], [-1.2, 0.2, 0]]"));
    // One bar for each segment, centred between its points and turned along it.
    EXPECT_EQ(Names(line), (std::vector<std::string>{"Segment_1", "Segment_2"}));
    // The midpoint of (-1.6, 1) and (-1.2, 0.6) is (-1.4, 0.8). The step between them is 0.4 right
    // and 0.4 down, hence -45 degrees; the second segment goes straight down, hence -90.
    EXPECT_EQ(Position(Child(line, "Segment_1")), (std::vector<double>{-1.4, 0.8, 0}));
    EXPECT_EQ(Child(line, "Segment_1")["rotation"], Json::parse("[0, 0, -45]"));
    EXPECT_EQ(Child(line, "Segment_2")["rotation"], Json::parse("[0, 0, -90]"));

    const Json& wedge = Child(layout, "Polygon_1");
    // A size of 0.6 by 0.4 gives a triangle with its tip at half the height, 0.2, and its base
    // corners at 0.3 to either side. The points stay unturned, as the 180 degrees are in the
    // object's rotation.
    EXPECT_EQ(Fields(wedge, "PolygonCollider2D")["points"], Json::parse("[[0, 0.2], [0.3, -0.2], [-0.3, -0.2]]"));
    EXPECT_EQ(wedge["rotation"], Json::parse("[0, 0, 180]"));
    EXPECT_EQ(Fields(Child(layout, "PhysicsCircle_1"), "CircleCollider2D")["radius"], 0.2);
    const Json& capsule = Child(layout, "Capsule_1");
    EXPECT_EQ(Fields(capsule, "CapsuleCollider2D")["size"], Json::parse("[0.2, 0.6]"));
    // The round end's centre lies its radius below the top: half the height 0.3 less half the
    // width 0.1 is 0.2. This is also why a capsule may not be wider than high.
    EXPECT_EQ(Position(Child(capsule, "Top")), (std::vector<double>{0, 0.2, 0}));
    // The rotating bar swings from -30 to 30 degrees and back on a kinematic body.
    const Json& rotator = Child(layout, "Rotator_1");
    EXPECT_EQ(Fields(rotator, "Rigidbody2D")["bodyType"], "Kinematic");
    // The last key has the same angle as the first, so a repeated swing has no jump.
    EXPECT_EQ(Fields(rotator, "CPhysicsObjectRotation")["m_AnimCurve"]["keys"],
              Json::parse("[[0, -30, 0, 0], [0.5, 30, 0, 0], [1, -30, 0, 0]]"));
}

// ---- bad descriptions ----------------------------------------------------------------------------------------------

TEST(TableMaker, ABadDescriptionNamesTheFileAndTheField) {
    // A case spoils one thing in a good description, so the error can have only that cause. The
    // message is the expected beginning of the error text, not necessarily all of it.
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        const char* message;
    };
    // These change the plain small table. Indexes in the messages count from 0, so "lights[1]" is
    // the object Light_2. An error in one entry is named with its index, as in "holes.dice[1]",
    // while one that concerns the whole list, such as a skipped face, has no index.
    const std::vector<Case> cases = {
        {"a missing field", [](Json& d) { d["pins"].erase("rows"); }, "small.json: pins: missing \"rows\""},
        {"a text for a number", [](Json& d) { d["pins"]["rows"] = "ten"; },
         "small.json: pins.rows: expected a whole number from 2, got \"ten\""},
        {"an unknown key", [](Json& d) { d["holes"]["bias"] = 1; }, "small.json: holes: unknown key \"bias\""},
        {"an unknown light", [](Json& d) { d["lights"][1]["kind"] = "Bumper"; },
         "small.json: lights[1].kind: unknown light kind \"Bumper\""},
        {"a star with a multiplier", [](Json& d) { d["lights"][0]["multiplier"] = 2; },
         "small.json: lights[0]: only a Multiplier light has a \"multiplier\""},
        {"a multiplier without one", [](Json& d) { d["lights"][1].erase("multiplier"); },
         "small.json: lights[1]: missing \"multiplier\""},
        {"no holes", [](Json& d) { d["holes"]["values"] = Json::array(); },
         "small.json: holes.values: expected a list of at least 1"},
        {"a negative hole value", [](Json& d) { d["holes"]["values"][2] = -5; },
         "small.json: holes.values[2]: expected a whole number from 0, got -5"},
        {"a short colour", [](Json& d) { d["frame"]["colour"] = Json::parse("[1, 1, 1]"); },
         "small.json: frame.colour: expected a list of 4 numbers"},
        {"a flat wall", [](Json& d) { d["frame"]["walls"]["size"] = Json::parse("[0.3, 0]"); },
         "small.json: frame.walls.size: expected a positive width and height"},
        {"a bias short", [](Json& d) { d["holes"]["biases"].erase(2); },
         "small.json: holes.biases: expected one bias for each of the 3 values"},
        {"an unknown bias", [](Json& d) { d["holes"]["biases"][1] = "Huge"; },
         "small.json: holes.biases[1]: unknown bias \"Huge\""},
        {"no templates", [](Json& d) { d["templates"] = Json::object(); },
         "small.json: templates: expected an object naming at least one template"},
        {"a template in a folder", [](Json& d) { d["templates"]["a/b"] = d["templates"]["Small"]; },
         "small.json: templates: the template name \"a/b\" is refused"},
        {"a setup without its selection", [](Json& d) { d["templates"]["SmallAlone"].erase("selection"); },
         "small.json: templates.SmallAlone: missing \"selection\""},
        {"a score area without a title", [](Json& d) { d["templates"]["Small"]["scoreArea"].erase("title"); },
         "small.json: templates.Small.scoreArea: missing \"title\""},
        {"a die short", [](Json& d) { d["holes"]["dice"] = Json::parse("[1, 2]"); },
         "small.json: holes.dice: expected one face (0 for none) for each of the 3 holes"},
        {"a seventh face", [](Json& d) { d["holes"]["dice"] = Json::parse("[1, 7, 0]"); },
         "small.json: holes.dice[1]: expected a face from 0 to 6, got 7"},
        {"a face twice", [](Json& d) { d["holes"]["dice"] = Json::parse("[1, 0, 1]"); },
         "small.json: holes.dice[2]: the face 1 is on two holes"},
        {"a gap in the faces", [](Json& d) { d["holes"]["dice"] = Json::parse("[1, 0, 3]"); },
         "small.json: holes.dice: the faces skip 2"},
    };
    // These need the items that only the full table has. The upper bounds in the messages follow
    // the description: it has two lights and two named counters, so 3 is the first number refused
    // for either.
    const std::vector<Case> plusCases = {
        {"a light value with an unknown bias", [](Json& d) { d["lights"][0]["value"] = "Huge"; },
         "small.json: lights[0].value: unknown bias \"Huge\""},
        {"a negative light reset", [](Json& d) { d["lights"][0]["reset"] = -1; },
         "small.json: lights[0].reset: expected a number from 0"},
        {"a tiny bumper", [](Json& d) { d["bumpers"][0]["radius"] = 0; },
         "small.json: bumpers[0].radius: expected a number from 0.05"},
        {"a light that is not there", [](Json& d) { d["scoringPins"][0]["light"] = 3; },
         "small.json: scoringPins[0].light: expected a light from 1 to 2, got 3"},
        {"a counter that is not there", [](Json& d) { d["kickers"][0]["counter"] = 3; },
         "small.json: kickers[0].counter: expected a counter from 1 to 2, got 3"},
        {"a scoring pin that scores nothing", [](Json& d) { d["scoringPins"][0]["score"] = 0; },
         "small.json: scoringPins[0].score: expected a whole number from 1"},
        {"a teleport without a radius", [](Json& d) { d["teleports"][0].erase("radius"); },
         "small.json: teleports[0]: missing \"radius\""},
        {"an empty light group", [](Json& d) { d["lightGroups"][0]["lights"] = Json::array(); },
         "small.json: lightGroups[0].lights: expected a list of at least 1"},
        {"an unknown physics item", [](Json& d) { d["physics"]["flippers"] = Json::array(); },
         "small.json: physics: unknown key \"flippers\""},
        {"a poly-line of one point", [](Json& d) { d["physics"]["polyLines"][0]["points"] = Json::parse("[[0, 0]]"); },
         "small.json: physics.polyLines[0].points: expected a list of at least 2"},
        {"a capsule wider than high", [](Json& d) { d["physics"]["capsules"][0]["size"] = Json::parse("[0.6, 0.2]"); },
         "small.json: physics.capsules[0].size: expected a height from the width on"},
        {"a rotator that stands still", [](Json& d) { d["physics"]["rotators"][0]["speed"] = 0; },
         "small.json: physics.rotators[0].speed: expected a number from 0.01"},
        {"hole counters as a number", [](Json& d) { d["holeCounters"] = 1; },
         "small.json: holeCounters: expected true or false, got 1"},
        {"a count-up as a text", [](Json& d) { d["templates"]["Small"]["scoreArea"]["countUp"] = "yes"; },
         "small.json: templates.Small.scoreArea.countUp: expected true or false"},
        {"counters without a score area", [](Json& d) { d["templates"]["Small"].erase("scoreArea"); },
         "small.json: templates.Small: counters need a \"scoreArea\""},
    };
    // Each case starts from a new description, so one change can't affect the next case.
    for (const Case& c : plusCases) {
        Json description = PlusTable();
        c.spoil(description);
        try {
            MakeTable(description, "small.json");
            // Reached only when the maker threw nothing. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const TableError& e) {
            // rfind with position 0 can match only at the very start, so this tests that the text
            // begins with the message. An exception of another type isn't caught here and fails
            // the test.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
    // The same check for the first list, on the description without the further items.
    for (const Case& c : cases) {
        Json description = SmallTable();
        c.spoil(description);
        try {
            MakeTable(description, "small.json");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const TableError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

// The other tests hand over parsed descriptions; this one goes through the file reader, with one
// file that is cut off in the middle and one that doesn't exist.
TEST(TableMaker, AnUnreadableOrMalformedFileIsNamed) {
    const fs::path folder = fs::temp_directory_path() / "pegfall-table-maker";
    // It is no error if the folder is still there from an earlier run.
    fs::create_directories(folder);
    const fs::path broken = folder / "Broken.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the maker opens the file.
    std::ofstream(broken) << "{\"layer\": 9,";
    for (const fs::path& file : {broken, folder / "Missing.json"}) {
        try {
            MakeTableFromFile(file);
            ADD_FAILURE() << file << " was accepted";
        } catch (const TableError& e) {
            // The error must start with the file's path as it was passed in, folder included,
            // followed by a colon and a space.
            EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": ", 0), 0u) << e.what();
        }
    }
    // Failed expectations above don't leave the test, so the folder is removed after them too.
    fs::remove_all(folder);
}

} // namespace
} // namespace tools
