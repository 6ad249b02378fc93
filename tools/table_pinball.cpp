/*
 * Builds the JSON templates of a pinball table from its description. MakePinballTable checks the
 * layer and the template names, then has MakePinballObject assemble the whole object tree once for
 * each template; the trees differ just in the scene objects that ReadSetup names. The builders for
 * walls, guides, flippers and so on each turn one entry into Json, with places and lengths rounded
 * by Num. Parts refer to one another by text paths that start at "Table/", so an object's name,
 * its place in the tree and the paths built from them must change together. Object gives its
 * result empty component and child lists to append to, and Tidy strips the unused ones at the end.
 */
#include "tools/table_pinball.h"
#include "tools/table_field.h"
#include "tools/table_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <set>

namespace tools {
namespace {

using Json = nlohmann::ordered_json;
using board_json::Label;

// This must stay the inverse of the 0.01 scale in Image. A bar 0.25 wide gets 25 sprite units,
// which the scale brings back to 0.25 world units.
constexpr double kSpriteUnitsPerWorldUnit = 100; // board sprites are drawn at scale 0.01
// Scales go through the same rounding as places, so the 0.005 of the lights' labels is the finest
// step that survives; 0.0004 would be written as 0.
constexpr int kDecimals = 3;                     // places snap to 1/1000 world unit

// A place in world units as the description gives it. It is rounded only when written, so lengths,
// angles and middles are worked out from the unrounded values.
struct Point {
    double x = 0;
    double y = 0;
};

// Relies on Numbers(2) to give two values, x first, since both are indexed without a further
// check.
Point ReadPoint(const Field& field) {
    const std::vector<double> xy = field.Numbers(2);
    return {xy[0], xy[1]};
}

/// Rounds to `decimals` places the way a decimal print does.
double Snap(double value, int decimals = kDecimals) {
    // Printing and reading back gives the double nearest to the short decimal, so the JSON shows
    // 0.35 and not a long tail of digits left by arithmetic such as a midpoint.
    std::array<char, 64> buffer{};
    const auto printed =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    double snapped = 0;
    std::from_chars(buffer.data(), printed.ptr, snapped);
    // Turns negative zero into plain zero: -0.0004 prints as "-0.000" and reads back as -0, which
    // would otherwise be written with its sign. The comparison holds for both zeros.
    return snapped == 0 ? 0 : snapped;
}

/// A whole value is written without a fraction; every value snapped.
Json Num(double value) {
    const double snapped = Snap(value);
    // The bound keeps the cast within the range of long long. So 9.0 and 8.9999 are both written
    // as 9, while 8.999 stays a fraction.
    if (snapped == std::floor(snapped) && std::fabs(snapped) < 1e15) return static_cast<long long>(snapped);
    return snapped;
}

// Json::array() makes the result a list even when no values are given; a default Json would be
// null.
Json Vec(std::initializer_list<double> values) {
    Json list = Json::array();
    for (double v : values)
        list.push_back(Num(v));
    return list;
}

// Reads red, green, blue and alpha. The range is tested before rounding, so 1.0004 is refused
// although it would round to 1.
Json Colour(const Field& field) {
    Json list = Json::array();
    for (double v : field.Numbers(4)) {
        if (v < 0 || v > 1) field.Fail("expected colour components from 0 to 1, got " + field.Describe());
        list.push_back(Num(v));
    }
    return list;
}

// Points at one component of the object at `path`. The path is plain text that nothing here
// compares with the tree, so a mistyped name goes unnoticed at this stage.
Json Ref(const std::string& path, const char* component) {
    return Json{{"ref", path}, {"component", component}};
}

// The fields are taken by value and moved, so a caller can pass a temporary or go on using its own
// copy.
Json Component(const char* type, Json fields) {
    return Json{{"type", type}, {"fields", std::move(fields)}};
}

/// A scene object; position and rotation (degrees about z) are left out when zero.
Json Object(const std::string& name, Point at, long layer, double rotation = 0, bool active = true) {
    // Keys are written in the order they are set here. The two empty lists are created at once so
    // that callers can append to them without a check, and so that components come before
    // children.
    Json out;
    out["name"] = name;
    out["position"] = Vec({at.x, at.y, 0});
    // The test uses the rounded angle: a tilt of 0.0004 degrees, which would be written as 0,
    // leaves the key out altogether.
    if (Snap(rotation) != 0) out["rotation"] = Vec({0, 0, rotation});
    out["layer"] = layer;
    if (!active) out["active"] = false;
    out["components"] = Json::array();
    out["children"] = Json::array();
    return out;
}

/// Drops the empty lists of an object and of its children.
Json Tidy(Json object) {
    // Not every object has both keys: template placements have neither and images have no
    // children, so each key is looked up before it is read.
    if (object.contains("components") && object["components"].empty()) object.erase("components");
    if (object.contains("children")) {
        if (object["children"].empty()) {
            object.erase("children");
        } else {
            // Works from the top down, replacing each child by its tidied copy, so one call on the
            // root covers the whole tree. An object left with neither list stays in place; "Holes"
            // is kept this way as a bare name, position and layer.
            for (Json& child : object["children"])
                child = Tidy(child);
        }
    }
    return object;
}

// Width and height come in world units and are written as whole sprite units: 0.15 becomes 15.
// Sizes therefore step by 0.01 world unit, coarser than places do. A null colour leaves the colour
// key out.
Json Sprite(const std::string& file, double width, double height, const Json& colour) {
    Json fields;
    fields["m_Anchor"] = "WorldSpace";
    fields["m_IgnoreZOrder"] = true;
    fields["m_IgnoreScale"] = true;
    fields["m_Misc"] =
        Json{{"m_Filename", file},
             {"m_SetAsActualSize", true},
             {"m_AddToSize",
              Vec({std::round(width * kSpriteUnitsPerWorldUnit), std::round(height * kSpriteUnitsPerWorldUnit)})}};
    if (!colour.is_null()) fields["m_ColourAndMaterial"] = Json{{"m_Colour", colour}};
    return Component("marlint.UI.CSprite", fields);
}

/// An object at `at` and depth `z` scaled by `scale` in x and y, holding one component.
Json Scaled(const std::string& name, Point at, double z, double scale, Json component, long layer) {
    // Built by hand and not through Object because it needs a depth and a scale. It has no
    // children list, so nothing can be appended to one without creating it first.
    Json object;
    object["name"] = name;
    object["position"] = Vec({at.x, at.y, z});
    object["scale"] = Vec({scale, scale, 1});
    object["layer"] = layer;
    object["components"] = Json::array({std::move(component)});
    return object;
}

/// A sprite child drawn at the board's sprite scale, `width` by `height` world units.
Json Image(const std::string& name, Point at, double z, const std::string& file, double width, double height,
           const Json& colour, long layer) {
    return Scaled(name, at, z, 0.01, Sprite(file, width, height, colour), layer);
}

double Length(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The angle runs counter-clockwise from the x axis, from -180 to 180. Swapping the points turns it
// by 180 degrees, which leaves a bar centred on their middle looking the same.
double AngleDegrees(Point a, Point b) {
    return std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
}

Point Middle(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// ---- the frame: straight walls -------------------------------------------------------------------------------------

/// A solid wall from `from` to `to`, `width` thick, drawn as one bar.
Json Wall(const Field& wall, const Json& colour, long layer) {
    // The bar lies along its own x axis and the object is then moved and turned into place. From
    // (-5.1, -12.5) to (-5.1, 8) the length is 20.5, the middle (-5.1, -2.25) and the angle 90
    // degrees.
    wall.Keys({"name", "from", "to", "width"});
    const Point from = ReadPoint(wall["from"]);
    const Point to = ReadPoint(wall["to"]);
    const double width = wall["width"].Positive();
    const double length = Length(from, to);
    // Two equal points give no length and no meaningful direction. Written as a negated
    // comparison, the test also refuses a length that is not a number.
    if (!(length > 0)) wall["to"].Fail("expected a point apart from \"from\", got " + wall["to"].Describe());
    Json object = Object(wall["name"].Text(), Middle(from, to), layer, AngleDegrees(from, to));
    object["components"].push_back(Component("BoxCollider2D", Json{{"size", Vec({length, width})}}));
    object["children"].push_back(Image("Image", {0, 0}, 0, "white_square.png", length, width, colour, layer));
    return object;
}

// ---- the layout: guides, flippers, bumpers, posts, lights, spinners, the gate ---------------------------------------

/// A curved or bent guide: an edge collider through its points (written by the item when the table starts), drawn
/// as one bar per segment.
Json Guide(const Field& guide, const Json& colour, long layer) {
    guide.Keys({"name", "points", "width"});
    const std::string name = guide["name"].Text();
    const Field pointsField = guide["points"];
    const std::size_t count = pointsField.Size(2);
    const double width = guide["width"].Positive();
    std::vector<Point> points;
    Json listed = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        points.push_back(ReadPoint(pointsField.At(i)));
        listed.push_back(Vec({points.back().x, points.back().y, 0}));
    }
    // The object stands at the origin without rotation, so the points can be listed in table
    // coordinates as they were read.
    Json object = Object(name, {0, 0}, layer);
    object["components"].push_back(
        Component("EdgeCollider2D", Json{{"sharedMaterial", Json{{"friction", 0.05}, {"bounciness", 0.2}}}}));
    Json fields;
    fields["m_Type"] = "PhysicsPolyLine";
    // Holds only while the guide is a direct child of Layout under this very name, which is how
    // MakePinballObject places it.
    fields["m_Collider2D"] = Ref("Table/Layout/" + name, "EdgeCollider2D");
    fields["m_Color"] = colour;
    fields["m_Width"] = Num(width * kSpriteUnitsPerWorldUnit);
    fields["m_Points"] = listed;
    object["components"].push_back(Component("CPhysicsPolyLine", fields));
    // Testing i + 1 avoids subtracting from an unsigned size; three points give two segments. For
    // (5, 8) to (0, 13) with width 0.15, the bar is centred at (2.5, 10.5), turned 135 degrees and
    // 7.07 + 0.15 = 7.22 long.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i];
        const Point b = points[i + 1];
        // Each bar reaches half the width past both ends, so bends show no gaps.
        Json segment = Object("Segment_" + std::to_string(i + 1), Middle(a, b), layer, AngleDegrees(a, b));
        segment["children"].push_back(
            Image("Image", {0, 0}, 0, "white_square.png", Length(a, b) + width, width, colour, layer));
        object["children"].push_back(segment);
    }
    return object;
}

/// A flipper: a bar on a hinge at its pivot, turned by the hinge motor between -30 and +30 degrees. A left flipper
/// reaches right of its pivot, a right one left.
Json Flipper(const Field& flipper, const Json& colour, long layer) {
    flipper.Keys({"side", "pivot", "length", "width", "torque"});
    const std::string side = flipper["side"].Text();
    if (side != "Left" && side != "Right") flipper["side"].Fail("expected \"Left\" or \"Right\", got " + side);
    const Point pivot = ReadPoint(flipper["pivot"]);
    const double length = flipper["length"].Positive();
    const double width = flipper["width"].Positive();
    const double torque = flipper["torque"].Positive();
    // The object's origin is the pivot, so collider and image are shifted by half the length. A
    // left flipper 1.8 long gets 0.9 and spans x 0 to 1.8; a right one gets -0.9 and spans -1.8 to
    // 0.
    const double reach = side == "Left" ? length / 2 : -length / 2;
    // One name serves as the object's name, the component's type and the end of the reference
    // path, so changing its form affects all three.
    const std::string name = "Flipper_" + side;
    const std::string path = "Table/Layout/" + name;

    Json object = Object(name, pivot, layer);
    // Without gravity the bar does not sag under its own weight, so the hinge motor need not work
    // against it.
    object["components"].push_back(Component("Rigidbody2D", Json{{"gravityScale", 0}}));
    object["components"].push_back(
        Component("BoxCollider2D", Json{{"size", Vec({length, width})},
                                        {"offset", Vec({reach, 0})},
                                        {"sharedMaterial", Json{{"friction", 0.2}, {"bounciness", 0.1}}}}));
    Json hinge;
    // The anchor repeats the object's own position. The two agree because Table and Layout both
    // stand at the origin; moving either one in the template would part them.
    hinge["connectedAnchor"] = Vec({pivot.x, pivot.y});
    hinge["useMotor"] = true;
    hinge["motor"] = Json{{"motorSpeed", 0}, {"maxMotorTorque", Num(torque)}};
    hinge["useLimits"] = true;
    hinge["limits"] = Json{{"min", -30}, {"max", 30}};
    object["components"].push_back(Component("HingeJoint2D", hinge));
    Json fields;
    fields["m_Type"] = name;
    fields["m_Collider2D"] = Ref(path, "BoxCollider2D");
    fields["m_HingeMotor"] = Ref(path, "HingeJoint2D");
    object["components"].push_back(Component("CPhysicsFlipper", fields));
    object["children"].push_back(Image("Image", {reach, 0}, 0, "white_square.png", length, width, colour, layer));
    // A round cap as wide as the bar, drawn slightly nearer than it: images at depth -0.01 lie
    // over those at 0, and the backboard at 1 lies behind both.
    object["children"].push_back(Image("Pivot", {0, 0}, -0.01, "pin_white.png", width, width, nullptr, layer));
    return object;
}

/// Placements of an object template, each with its score on the template's scoring component.
void Placements(const Field& list, const char* kind, const char* templateName, const char* scoring, Json& children) {
    // `kind` gives the placed object its name, numbered from 1, while `templateName` chooses what
    // is placed. A post is thus named "Post_1" but places the "Pin" template, with its score set
    // on CPin.
    for (std::size_t i = 0; i < list.Size(0); ++i) {
        const Field entry = list.At(i);
        entry.Keys({"at", "score"});
        const Point at = ReadPoint(entry["at"]);
        Json placed;
        placed["template"] = templateName;
        placed["name"] = std::string(kind) + "_" + std::to_string(i + 1);
        placed["position"] = Vec({at.x, at.y, 0});
        // Only the score is overridden; everything else comes from the placed template. `scoring`
        // must name a component which that template holds.
        placed["overrides"] = Json{{scoring, Json{{"m_Score", entry["score"].Whole(0)}}}};
        children.push_back(placed);
    }
}

/// Lights that switch on when a ball rolls over them and off again after `reset` seconds; each scores when hit.
void Lights(const Field& lights, long layer, Json& children) {
    for (std::size_t i = 0; i < lights.Size(0); ++i) {
        const Field light = lights.At(i);
        light.Keys({"at", "score", "reset"});
        const Point at = ReadPoint(light["at"]);
        const long score = light["score"].Whole(0);
        // The children below are called Off, On, Trigger and Value, and the fields refer to them
        // by these names under this path. Renaming a child means changing its reference too.
        const std::string name = "Light_" + std::to_string(i + 1);
        const std::string path = "Table/Layout/" + name;
        Json fields;
        fields["m_Type"] = "Light";
        fields["m_Score"] = score;
        fields["m_LightType"] = "Custom";
        fields["m_IsTogglable"] = false;
        fields["m_ResetTimer"] = Num(light["reset"].Positive());
        fields["m_SoundResource"] = "lightChime";
        fields["m_LightOffObject"] = Ref(path + "/Off", "marlint.UI.CSprite");
        fields["m_LightOnObject"] = Ref(path + "/On", "marlint.UI.CSprite");
        fields["m_LightOffResourceFile"] = "light_star_small_off.png";
        fields["m_LightOnResourceFile"] = "light_star_small_on.png";
        fields["m_MessageObjectComp"] = Ref(path + "/Trigger", "CCircleMessageObject");
        fields["m_ValueLabel"] = Ref(path + "/Value", "marlint.UI.CBaseBitmapFont");
        Json item = Object(name, at, layer);
        item["components"].push_back(Component("CLight", fields));
        item["children"].push_back(Image("Off", {0, 0}, 0, "light_star_small_off.png", 0.5, 0.5, nullptr, layer));
        Json on = Image("On", {0, 0}, -0.01, "light_star_small_on.png", 0.5, 0.5, nullptr, layer);
        // The light starts unlit, so the lit image is hidden until the light component shows it.
        on["active"] = false;
        item["children"].push_back(on);
        Json trigger = Object("Trigger", {0, 0}, layer);
        trigger["components"].push_back(Component("CircleCollider2D", Json{{"radius", 0.25}, {"isTrigger", true}}));
        // The trigger calls SetLightState with true on this same light. Switching off again is
        // left to the light's own reset timer, and no second message is written for it.
        Json message;
        message["m_Script"] = Ref(path, "CLight");
        message["m_Methods"] = Json::array({"SetLightState"});
        message["m_SelectedID"] = 0;
        message["m_Arguments"] = "true";
        trigger["components"].push_back(
            Component("CCircleMessageObject", Json{{"m_ParentBaseItem", Ref(path, "CLight")},
                                                   {"m_OnTriggerMessages", Json::array({message})}}));
        item["children"].push_back(trigger);
        // The label is made from the same number as m_Score, so the shown and the scored value
        // start out equal. It sits 0.4 below the centre and in front of both images.
        item["children"].push_back(
            Scaled("Value", {0, -0.4}, -0.02, 0.005, Label(std::to_string(score), Vec({1, 1, 1, 1})), layer));
        children.push_back(item);
    }
}

/// Bars that turn all the way round at `speed` turns a second, pushing the balls they meet.
void Spinners(const Field& spinners, const Json& colour, long layer, Json& children) {
    for (std::size_t i = 0; i < spinners.Size(0); ++i) {
        const Field spinner = spinners.At(i);
        spinner.Keys({"at", "length", "width", "speed"});
        const double length = spinner["length"].Positive();
        const double width = spinner["width"].Positive();
        Json object = Object("Spinner_" + std::to_string(i + 1), ReadPoint(spinner["at"]), layer);
        // A kinematic body is moved by its rotation alone: balls bounce off it but cannot slow it
        // down or push it away.
        object["components"].push_back(Component("Rigidbody2D", Json{{"bodyType", "Kinematic"}}));
        object["components"].push_back(Component(
            "BoxCollider2D", Json{{"size", Vec({length, width})}, {"sharedMaterial", Json{{"bounciness", 0.5}}}}));
        Json rotation;
        rotation["m_Speed"] = Num(spinner["speed"].Positive());
        // Each key holds a time, an angle and the slopes before and after it. From 0 to 360
        // degrees over one unit of time the straight slope is 360, so the bar turns evenly, with
        // 180 degrees at time 0.5, and a repeat joins without a jerk.
        rotation["m_AnimCurve"] = Json{{"keys", Json::array({Vec({0, 0, 360, 360}), Vec({1, 360, 360, 360})})}};
        object["components"].push_back(Component("CPhysicsObjectRotation", rotation));
        object["children"].push_back(Image("Image", {0, 0}, 0, "white_square.png", length, width, colour, layer));
        object["children"].push_back(Image("Hub", {0, 0}, -0.01, "pin_white.png", width, width, nullptr, layer));
        children.push_back(object);
    }
}

/// A message entry that switches a scene object on or off.
Json Switch(const std::string& path, bool on) {
    // The reference names no component, unlike those made by Ref, because the object itself is
    // switched.
    return Json{{"m_Object", Json{{"ref", path}}}, {"m_Type", on ? "Enable" : "Disable"}};
}

/// A trigger that switches scene objects when a ball passes it (the lane's gate: the ball is in play; the chute: a
/// ball waits for the spring). It fires again for a ball only after that ball has passed another trigger.
Json Sensor(const Field& gate, long layer) {
    gate.Keys({"name", "at", "radius", "disable", "enable"});
    // All entries that disable come before those that enable, each group in the order of the
    // description. With two empty lists the sensor is still written, with no messages.
    Json messages = Json::array();
    for (const std::string& path : gate["disable"].Texts())
        messages.push_back(Switch(path, false));
    for (const std::string& path : gate["enable"].Texts())
        messages.push_back(Switch(path, true));
    Json object = Object(gate["name"].Text(), ReadPoint(gate["at"]), layer);
    object["components"].push_back(
        Component("CircleCollider2D", Json{{"radius", Num(gate["radius"].Positive())}, {"isTrigger", true}}));
    object["components"].push_back(
        Component("CCircleMessageObject", Json{{"m_Type", "Trigger"}, {"m_OnTriggerMessages", messages}}));
    return object;
}

// ---- the table
// --------------------------------------------------------------------------------------------------------

struct Setup {
    // The names that tie one template to its scene. They are used as reference paths just as
    // given, without "Table/" in front, since these objects lie outside the table.
    std::string selection; // the object with the table selection (CSelectPlinkoTable)
    std::string ballManager;
};

Setup ReadSetup(const Field& field) {
    field.Keys({"selection", "ballManager"});
    return {field["selection"].Text(), field["ballManager"].Text()};
}

// Builds one complete template. Game, Layout and Frame stand at the origin, so every part can use
// the description's coordinates unchanged whatever its parent.
Json MakePinballObject(const Field& root, const Setup& setup, long layer) {
    const Field colours = root["colours"];
    colours.Keys({"backboard", "frame", "flippers", "spinners"});
    const Json frameColour = Colour(colours["frame"]);

    // The backboard: the table's area, which the camera keeps its view inside.
    const Field board = root["board"];
    board.Keys({"at", "size"});
    const Point boardAt = ReadPoint(board["at"]);
    // The sides are read one by one so that each is checked to be positive, which a plain pair of
    // numbers would not be.
    const std::vector<double> boardSize = {board["size"].At(0).Positive(), board["size"].At(1).Positive()};
    Json backboard = Image("Backboard", boardAt, 1, "white_square.png", boardSize[0], boardSize[1],
                           Colour(colours["backboard"]), layer);

    // The chute: where a new ball waits for the spring, the drop position and the start marker the spring pushes from.
    const Point chute = ReadPoint(root["chute"]);
    // The chute's place is written twice, as StartMarker under Game and as DropPosition under
    // Table. Game stands at the origin, so both mark the same spot.
    Json game = Object("Game", {0, 0}, layer);
    Json plinko;
    plinko["m_BallPits"] = Json::array({Ref("Table/Pit", "CBallPit")});
    plinko["m_PlinkoTableSelectionComp"] = Ref(setup.selection, "CSelectPlinkoTable");
    game["components"].push_back(Component("CPlinko", plinko));
    Json marker = Object("StartMarker", chute, layer);
    marker["components"].push_back(Component("CInitialStartPosition", Json{{"m_Type", "InitialBallPosition"}}));
    game["children"].push_back(marker);

    Json layout = Object("Layout", {0, 0}, layer);
    // This reference stays good only while `layout` gains no new key: ordered_json keeps its
    // members in a vector, and adding one can move them. Appending to the list itself does no
    // harm.
    Json& items = layout["children"];
    const Field flippers = root["flippers"];
    for (std::size_t i = 0; i < flippers.Size(1); ++i)
        items.push_back(Flipper(flippers.At(i), Colour(colours["flippers"]), layer));
    const Field guides = root["guides"];
    for (std::size_t i = 0; i < guides.Size(0); ++i)
        items.push_back(Guide(guides.At(i), frameColour, layer));
    Placements(root["bumpers"], "Bumper", "Bumper", "CCircleBumper", items);
    Placements(root["posts"], "Post", "Pin", "CPin", items);
    Lights(root["lights"], layer, items);
    Spinners(root["spinners"], Colour(colours["spinners"]), layer, items);
    const Field sensors = root["sensors"];
    for (std::size_t i = 0; i < sensors.Size(0); ++i)
        items.push_back(Sensor(sensors.At(i), layer));

    Json frame = Object("Frame", {0, 0}, layer);
    const Field walls = root["walls"];
    for (std::size_t i = 0; i < walls.Size(1); ++i)
        frame["children"].push_back(Wall(walls.At(i), frameColour, layer));

    const Field pit = root["pit"];
    pit.Keys({"at", "size"});
    Json pitObject = Object("Pit", ReadPoint(pit["at"]), layer);
    // A trigger lets the ball fall into the pit instead of landing on it. The object's name and
    // its place directly under Table must match the "Table/Pit" reference in the game's
    // m_BallPits.
    pitObject["components"].push_back(
        Component("BoxCollider2D", Json{{"size", Vec({pit["size"].At(0).Positive(), pit["size"].At(1).Positive()})},
                                        {"isTrigger", true}}));
    Json pitFields;
    pitFields["m_ResetBallToChute"] = true;
    pitFields["m_MinBallVelocity"] = 1;
    pitFields["m_BallManagerComp"] = Ref(setup.ballManager, "CBallManager");
    pitFields["m_PlinkoSelectionComp"] = Ref(setup.selection, "CSelectPlinkoTable");
    pitObject["components"].push_back(Component("CBallPit", pitFields));

    // The root is written inactive, so the placed table stays off until something in the scene
    // turns it on.
    Json table = Object("Table", {0, 0}, layer, 0, false);
    // Replaces the empty list made by Object. The parts were built separately and are copied in
    // here, so a later change to `layout` or `frame` would not reach the table.
    table["children"] = Json::array({game, backboard, layout, frame, Object("Holes", {0, 0}, layer),
                                     Object("DropPosition", chute, layer), pitObject});
    // Tidying waits until the tree is complete, because the builders need the empty lists to
    // append to.
    return Json{{"objects", Json::array({Tidy(table)})}};
}

} // namespace

// The order of the tests matters: reading a missing key from a constant Json is not allowed, so
// `contains` must come first. Only the JSON value true counts; 1 or "true" gives false.
bool IsPinballDescription(const nlohmann::ordered_json& description) {
    return description.is_object() && description.contains("pinball") && description["pinball"] == true;
}

std::vector<TableFile> MakePinballTable(const nlohmann::ordered_json& description, const std::string& label) {
    const Field root(description, label, "");
    root.Keys({"pinball", "layer", "colours", "board", "walls", "guides", "flippers", "bumpers", "posts", "lights",
               "spinners", "chute", "sensors", "pit", "templates"});
    const long layer = root["layer"].Whole(0);
    // Layers are numbered from 0 to 31, and the same layer is given to every object built here,
    // though not to the placed bumpers and posts.
    if (layer > 31) root["layer"].Fail("expected a layer from 0 to 31, got " + root["layer"].Describe());
    if (!description["templates"].is_object() || description["templates"].empty())
        root["templates"].Fail("expected an object naming at least one template, got " + root["templates"].Describe());
    std::vector<TableFile> files;
    // Entries are taken in the order of the description. Files are only collected, so a failure in
    // a later entry throws and the caller gets none of them.
    for (auto it = description["templates"].begin(); it != description["templates"].end(); ++it) {
        const std::string name = it.key();
        // The name becomes a file name, so it may not be empty or hold a separator or a dot. This
        // keeps the file directly in the output folder; "../A" and "Table.v2" are both refused.
        if (name.empty() || name.find_first_of("/\\.") != std::string::npos)
            root["templates"].Fail("the template name \"" + name + "\" is refused");
        const Setup setup = ReadSetup(root["templates"][name.c_str()]);
        files.push_back({name + ".json", FormatTemplate(MakePinballObject(root, setup, layer))});
    }
    return files;
}

} // namespace tools
