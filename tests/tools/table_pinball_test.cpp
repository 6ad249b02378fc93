// The pinball table maker: flippers hinge at their pivots and reach to their own side, guides carry their points
// for the poly-line item, sensors switch the placing scene's objects, and a bad description names the field.

#include "tools/table_make.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

// Goes through the same MakeTable as the other tables, but with "pinball": true and its own set of
// keys; "holes", for example, is unknown here. Empty lists of posts and spinners are accepted. The
// slanted wall and the three-point guide are there for results that can be checked by hand.
Json SmallPinball() {
    return Json::parse(R"({
      "pinball": true, "layer": 9,
      "colours": {"backboard": [0, 0, 0, 1], "frame": [1, 1, 1, 1], "flippers": [1, 1, 0, 1], "spinners": [1, 0, 0, 1]},
      "board": {"at": [0, 0], "size": [10, 20]},
      "walls": [{"name": "Floor", "from": [-5, -10], "to": [5, -10], "width": 0.2},
                {"name": "Slant", "from": [0, 0], "to": [1, 1], "width": 0.1}],
      "guides": [{"name": "Roof", "width": 0.1, "points": [[4, 8], [0, 10], [-4, 8]]}],
      "flippers": [{"side": "Left", "pivot": [-2, -8], "length": 2, "width": 0.2, "torque": 3000},
                   {"side": "Right", "pivot": [2, -8], "length": 2, "width": 0.2, "torque": 3000}],
      "bumpers": [{"at": [0, 4], "score": 10}], "posts": [], "lights": [{"at": [1, 1], "score": 25, "reset": 2}],
      "spinners": [], "chute": [4.5, -9.5],
      "sensors": [{"name": "Gate", "at": [4.5, 7], "radius": 0.3, "disable": ["Ui/Spring"], "enable": ["Ui/Glow"]}],
      "pit": {"at": [0, -9.5], "size": [8, 0.5]},
      "templates": {"Pin": {"selection": "Options", "ballManager": "Balls"}}
    })");
}

// Expects one file, named after the single entry under "templates", and returns a copy of its root
// object.
Json Table(const Json& description) {
    const std::vector<TableFile> files = MakeTable(description, "pin.json");
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(files.at(0).path, "Pin.json");
    return Json::parse(files.at(0).text)["objects"][0];
}

// Returns a reference into the object, which must outlive it. Each child needs a name here, and a
// name not found throws, which fails the test.
const Json& Child(const Json& object, const std::string& name) {
    for (const Json& child : object["children"])
        if (child["name"] == name) return child;
    throw std::logic_error("no child " + name);
}

const Json& Fields(const Json& object, const std::string& type) {
    for (const Json& component : object["components"])
        if (component["type"] == type) return component["fields"];
    throw std::logic_error("no component " + type);
}

// Checks the geometry derived from pivots and end points, for the flippers first and then for a
// guide and a wall.
TEST(PinballTableMaker, FlippersHingeAtTheirPivotAndReachToTheirSide) {
    const Json table = Table(SmallPinball());
    const Json& layout = Child(table, "Layout");
    struct Case {
        const char* name;
        const char* offset;
    };
    for (const Case& c : {Case{"Flipper_Left", "[1, 0]"}, Case{"Flipper_Right", "[-1, 0]"}}) {
        // Adds the flipper's name to any failure in this round, since both rounds run the same
        // checks.
        SCOPED_TRACE(c.name);
        const Json& flipper = Child(layout, c.name);
        const Json& hinge = Fields(flipper, "HingeJoint2D");
        // Without a connected body the hinge's anchor is a world point: the pivot, or the bar would swing about 0,0.
        EXPECT_EQ(hinge["connectedAnchor"], Json::array({flipper["position"][0], flipper["position"][1]}));
        // Both sides have the same limits; what sets them apart is the offset and the type.
        EXPECT_EQ(hinge["limits"], Json::parse(R"({"min": -30, "max": 30})"));
        EXPECT_EQ(hinge["motor"]["maxMotorTorque"], 3000);
        // The collider's centre lies half the length 2 from the pivot: 1 to the right for the left
        // flipper and 1 to the left for the right one, so the two reach towards each other.
        EXPECT_EQ(Fields(flipper, "BoxCollider2D")["offset"], Json::parse(c.offset));
        // The type has the same text as the object's name, so renaming one means changing the
        // other.
        EXPECT_EQ(Fields(flipper, "CPhysicsFlipper")["m_Type"], c.name);
    }
    const Json& roof = Fields(Child(layout, "Roof"), "CPhysicsPolyLine");
    EXPECT_EQ(roof["m_Points"], Json::parse("[[4, 8, 0], [0, 10, 0], [-4, 8, 0]]"));
    // Three points make two segments.
    EXPECT_EQ(Child(layout, "Roof")["children"].size(), 2u) << "one bar per segment";
    const Json& slant = Child(Child(table, "Frame"), "Slant");
    EXPECT_EQ(slant["rotation"], Json::parse("[0, 0, 45]"));
    // From (0, 0) to (1, 1) the length is the root of 2, 1.41421..., written as 1.414; the
    // direction gives the 45 degrees above.
    EXPECT_EQ(Fields(slant, "BoxCollider2D")["size"], Json::parse("[1.414, 0.1]"));
}

TEST(PinballTableMaker, SensorsSwitchTheSceneObjectsAndThePitSendsToTheChute) {
    const Json table = Table(SmallPinball());
    const Json& gate = Fields(Child(Child(table, "Layout"), "Gate"), "CCircleMessageObject");
    // The "disable" entries come before the "enable" ones. These references name a whole object
    // and so have no "component" key.
    EXPECT_EQ(gate["m_OnTriggerMessages"], Json::parse(R"([{"m_Object": {"ref": "Ui/Spring"}, "m_Type": "Disable"},
                                                           {"m_Object": {"ref": "Ui/Glow"}, "m_Type": "Enable"}])"));
    EXPECT_EQ(Fields(Child(table, "Pit"), "CBallPit")["m_ResetBallToChute"], true);
    // The path is the one given as "ballManager" in the template's setup.
    EXPECT_EQ(Fields(Child(table, "Pit"), "CBallPit")["m_BallManagerComp"]["ref"], "Balls");
    // The chute's point, with a z of 0, serves both as the drop position and as the start marker,
    // so the two must stay equal.
    EXPECT_EQ(Child(table, "DropPosition")["position"], Json::parse("[4.5, -9.5, 0]"));
    EXPECT_EQ(Child(Child(table, "Game"), "StartMarker")["position"], Json::parse("[4.5, -9.5, 0]"));
}

TEST(PinballTableMaker, ABadDescriptionNamesTheField) {
    // As in the other table's test, a case makes one change to a good description and gives the
    // beginning of the expected error.
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        const char* message;
    };
    // A reset of 0 is refused here, while the other kind of table accepts it. An unknown key at
    // the top level is reported straight after the file name, as there is no field path to give.
    const std::vector<Case> cases = {
        {"an unknown key", [](Json& d) { d["holes"] = 1; }, "pin.json: unknown key \"holes\""},
        {"a middle flipper", [](Json& d) { d["flippers"][1]["side"] = "Middle"; },
         "pin.json: flippers[1].side: expected \"Left\" or \"Right\""},
        {"no flippers", [](Json& d) { d["flippers"] = Json::array(); },
         "pin.json: flippers: expected a list of at least 1"},
        {"a wall of no length", [](Json& d) { d["walls"][0]["to"] = d["walls"][0]["from"]; },
         "pin.json: walls[0].to: expected a point apart from \"from\""},
        {"a guide of one point", [](Json& d) { d["guides"][0]["points"] = Json::parse("[[0, 0]]"); },
         "pin.json: guides[0].points: expected a list of at least 2"},
        {"a colour above 1", [](Json& d) { d["colours"]["frame"][0] = 2; },
         "pin.json: colours.frame: expected colour components from 0 to 1"},
        {"a light that never resets", [](Json& d) { d["lights"][0]["reset"] = 0; },
         "pin.json: lights[0].reset: expected a positive number"},
        {"a sensor switching a number", [](Json& d) { d["sensors"][0]["enable"][0] = 3; },
         "pin.json: sensors[0].enable[0]: expected a text"},
    };
    // The description is built anew for each case, so the changes don't add up.
    for (const Case& c : cases) {
        Json description = SmallPinball();
        c.spoil(description);
        try {
            MakeTable(description, "pin.json");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const TableError& e) {
            // Only the start of the text is compared, so what follows the expected message can
            // change freely.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

} // namespace
} // namespace tools
