/*
 * Turns the item lists of a table description into scene objects in JSON, appended to the caller's
 * children array. Each list is walked in order: an entry's keys are checked, its numbers read
 * through Field, its components assembled, and the result pushed under a name numbered from 1.
 * Components refer to each other by paths under Table/Layout built from those names, so names and
 * paths have to stay in step. The board supplies the layer, the score area and the light and
 * counter totals that bound the references in a description. Hole counters differ from the rest:
 * they alter objects already in the array, so the holes have to be there first. A field that fails
 * its check throws, and entries pushed before it stay in the array.
 */
#include "tools/table_items.h"
#include "tools/table_json.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tools::board_json {

// ---- the items beside pins, lights and holes: bumpers, scoring pins, kickers, teleports, light groups, counters --

/// A vector shape in world units, drawn over the backboard.
static Json Shape(const char* type, double width, double height, const Json& colour) {
    Json fields;
    fields["m_IgnoreZOrder"] = true;
    // The material is overridden with an unlit shader, so scene lighting doesn't change the
    // colour. Queue 3000 is Unity's transparent queue, which draws after opaque geometry.
    fields["m_ColourAndMaterial"] =
        Json{{"m_Colour", colour},
             {"m_MaterialOverride", Json{{"material", Json{{"shader", "Unlit/Color"}, {"renderQueue", 3000}}}}}};
    fields["m_Type"] = type;
    fields["m_StepAngle"] = 15;
    // The size is a full width and height, so callers that hold a radius pass twice its value.
    fields["m_Size"] = Vec({width, height});
    return Json{{"type", "marlint.CVectorShapes"}, {"fields", fields}};
}

/// Effects of a scoring hit: a spark sized by the kit's dynamic-scale curve and a score pop-up above the item.
static Json HitEffects(double sparkScale) {
    Json spark{{"m_PoolResourceName", "Spark"}, {"m_Scale", sparkScale}, {"m_DynamicScale", true}};
    Json pop{{"m_PositionType", "ScoreLozenge"},
             {"m_PoolResourceName", "ScorePop"},
             {"m_Scale", 0.008},
             {"m_OffsetPosition", Vec({0, 0.45, -0.5})}};
    return Json::array({spark, pop});
}

/// The light `field` names (1 for the first light), as a path.
static std::string LightPath(const Field& field, const Board& board) {
    // Whole(1) has already refused zero and negatives, so the cast to an unsigned type below can't
    // wrap. On a board with no lights any number fails.
    const long number = field.Whole(1);
    if (static_cast<std::size_t>(number) > board.lights)
        field.Fail("expected a light from 1 to " + std::to_string(board.lights) + ", got " + field.Describe());
    return "Table/Layout/Light_" + std::to_string(number);
}

/// The messages of an item's `light` and `counter` keys: light that light, count on that counter.
static Json HitMessages(const Field& item, const Board& board) {
    // Stays an empty array when the item has neither key. Most callers test for that and then
    // leave the message field out. With both keys the light's message comes before the counter's.
    Json messages = Json::array();
    if (item.Has("light")) messages.push_back(Message(LightPath(item["light"], board), "CLight", "ToggleLight"));
    if (item.Has("counter")) {
        const Field counter = item["counter"];
        const long number = counter.Whole(1);
        if (static_cast<std::size_t>(number) > board.counters)
            counter.Fail("expected a counter from 1 to " + std::to_string(board.counters) + ", got " +
                         counter.Describe());
        // Descriptions number counters from 1, while the score area takes an index from 0 that
        // starts at counterBase. With a counterBase of 3, counter 2 becomes 3 + 2 - 1, sent as the
        // text "4".
        messages.push_back(Message(board.scoreArea, "CScoreArea", "AddToSingleValue",
                                   std::to_string(board.counterBase + static_cast<std::size_t>(number) - 1)));
    }
    return messages;
}

// Each bumper is an instance of the Bumper template with overrides, not an object built from
// scratch. A score of 0 is allowed here, unlike for scoring pins, and an empty list adds nothing.
void AddBumpers(const Field& bumpers, const Board& board, Json& children) {
    for (std::size_t i = 0; i < bumpers.Size(0); ++i) {
        const Field bumper = bumpers.At(i);
        bumper.Keys({"at", "score", "radius"}, {"light", "counter"});
        const std::vector<double> at = bumper["at"].Numbers(2);
        const double radius = AtLeast(bumper["radius"], 0.05);
        Json item{{"m_Score", bumper["score"].Whole(0)}, {"m_Radius", radius}, {"m_VFXData", HitEffects(0.008)}};
        const Json messages = HitMessages(bumper, board);
        if (!messages.empty()) item["m_OnHitMessages"] = messages;
        Json object;
        object["template"] = "Bumper";
        object["name"] = "Bumper_" + std::to_string(i + 1);
        object["position"] = Vec({at[0], at[1], 0});
        // One radius feeds the collider, the drawn shape and the bumper component, which keeps
        // what is seen and what is hit the same. The shape wants a diameter: a radius of 0.3 gives
        // a size of 0.6 by 0.6.
        object["overrides"] = Json{{"CircleCollider2D", Json{{"radius", radius}}},
                                   {"marlint.CVectorShapes", Json{{"m_Size", Vec({2 * radius, 2 * radius})}}},
                                   {"CCircleBumper", item}};
        children.push_back(object);
    }
}

// Adds two neighbouring entries to the array for each pin: the Pin template with its score, then a
// separate ring at the same x and y. Code that counts children can't take one entry per pin for
// granted. The score has to be at least 1.
void AddScoringPins(const Field& pins, const Board& board, Json& children) {
    for (std::size_t i = 0; i < pins.Size(0); ++i) {
        const Field pin = pins.At(i);
        pin.Keys({"at", "score"}, {"light", "counter"});
        const std::vector<double> at = pin["at"].Numbers(2);
        Json item{
            {"m_Score", pin["score"].Whole(1)}, {"m_SoundResource", "pinPing3"}, {"m_VFXData", HitEffects(0.006)}};
        const Json messages = HitMessages(pin, board);
        if (!messages.empty()) item["m_OnHitMessages"] = messages;
        Json object;
        object["template"] = "Pin";
        object["name"] = "ScoringPin_" + std::to_string(i + 1);
        object["position"] = Vec({at[0], at[1], 0});
        object["overrides"] = Json{{"CPin", item}};
        children.push_back(object);
        // A gold ring behind the pin marks it as one that scores.
        Object ring{"ScoringPinRing_" + std::to_string(i + 1), Vec({at[0], at[1], 0.01})};
        ring.components.push_back(Shape("Circle", 0.34, 0.34, Vec({1, 0.8, 0.2, 1})));
        children.push_back(Build(ring, board.layer));
    }
}

// Builds a solid box that scores when hit. The collider and the drawn rectangle take the same
// width and height and turn together, since the rotation sits on their common object.
void AddKickers(const Field& kickers, const Board& board, Json& children) {
    for (std::size_t i = 0; i < kickers.Size(0); ++i) {
        const Field kicker = kickers.At(i);
        kicker.Keys({"at", "size", "score"}, {"rotation", "light", "counter"});
        const std::vector<double> at = kicker["at"].Numbers(2);
        const std::vector<double> size = Size(kicker["size"]);
        const double rotation = kicker.Has("rotation") ? kicker["rotation"].Number() : 0;
        const std::string name = "Kicker_" + std::to_string(i + 1);
        // The message component finds its own collider through this path, so it has to end in the
        // exact name given to the object below.
        const std::string path = "Table/Layout/" + name;
        Json fields;
        fields["m_Type"] = "PhysicsMessageObject";
        fields["m_Score"] = kicker["score"].Whole(0);
        fields["m_SoundResource"] = "bumperThump";
        fields["m_Collider2D"] = Ref(path, "BoxCollider2D");
        fields["m_VFXData"] = HitEffects(0.006);
        const Json messages = HitMessages(kicker, board);
        // Kickers hand their messages over in the trigger field, whereas bumpers and scoring pins
        // use m_OnHitMessages.
        if (!messages.empty()) fields["m_OnTriggerMessages"] = messages;
        Object item{name, Vec({at[0], at[1], 0})};
        // A rotation of 0, given or by default, leaves the object's own default in place and adds
        // nothing to the output.
        if (rotation != 0) item.rotation = Vec({0, 0, rotation});
        item.components.push_back(
            Json{{"type", "BoxCollider2D"},
                 {"fields", Json{{"size", Vec({size[0], size[1]})},
                                 {"sharedMaterial", Json{{"friction", 0.1}, {"bounciness", 0.9}}}}}});
        item.components.push_back(Json{{"type", "COnHitMessageItem"}, {"fields", fields}});
        item.components.push_back(Shape("Rectangle", size[0], size[1], Vec({0.3, 0.9, 0.5, 1})));
        children.push_back(Build(item, board.layer));
    }
}

// Builds a parent that carries the teleport component and the outer disc, with two children: a
// darker core and the trigger. Parent and trigger refer to each other by path, the parent through
// its Ref and the trigger through the path passed to it.
void AddTeleports(const Field& teleports, const Board& board, Json& children) {
    for (std::size_t i = 0; i < teleports.Size(0); ++i) {
        const Field teleport = teleports.At(i);
        teleport.Keys({"at", "radius"}, {"light", "counter"});
        const std::vector<double> at = teleport["at"].Numbers(2);
        const double radius = AtLeast(teleport["radius"], 0.05);
        const std::string name = "Teleport_" + std::to_string(i + 1);
        const std::string path = "Table/Layout/" + name;
        Json fields;
        fields["m_Type"] = "Teleport";
        fields["m_SoundResource"] = "dialogOpen";
        // Relies on the child made by Trigger below being found under the name Trigger.
        fields["m_MessageObjectComp"] = Ref(path + "/Trigger", "CCircleMessageObject");
        Object item{name, Vec({at[0], at[1], 0})};
        item.components.push_back(Json{{"type", "CTeleport"}, {"fields", fields}});
        item.components.push_back(Shape("Circle", 2 * radius, 2 * radius, Vec({0.6, 0.35, 1, 1})));
        Object core{"Core", Vec({0, 0, -0.01})};
        // The shape size is a diameter, so passing the plain radius draws the core half as wide as
        // the outer disc: for 0.4 the disc is 0.8 across and the core 0.4. The core's z of -0.01
        // sets it just in front.
        core.components.push_back(Shape("Circle", radius, radius, Vec({0.15, 0.05, 0.3, 1})));
        item.children = Json::array({Build(core, board.layer),
                                     Trigger(0, radius, path, "CTeleport", board.layer, HitMessages(teleport, board))});
        children.push_back(Build(item, board.layer));
    }
}

// Ties lights together by reference; the group draws nothing itself and gets no position. The
// optional light and counter keys act when all its lights are on, not on a hit.
void AddLightGroups(const Field& groups, const Board& board, Json& children) {
    for (std::size_t i = 0; i < groups.Size(0); ++i) {
        const Field group = groups.At(i);
        group.Keys({"lights", "reset"}, {"light", "counter"});
        Json lights = Json::array();
        const Field members = group["lights"];
        // Size(1) refuses an empty group, and LightPath checks each number against the board, so
        // an error names the exact entry, such as lights[2].
        for (std::size_t m = 0; m < members.Size(1); ++m)
            lights.push_back(Ref(LightPath(members.At(m), board), "CLight"));
        Json fields;
        fields["m_Type"] = "LightGroup";
        fields["m_SoundResource"] = "winJingle";
        fields["m_ResetLightsTimer"] = Num(AtLeast(group["reset"], 0));
        fields["m_Lights"] = lights;
        const Json messages = HitMessages(group, board);
        if (!messages.empty()) fields["m_OnAllLightsActiveMessages"] = messages;
        Object item{"LightGroup_" + std::to_string(i + 1)};
        item.components.push_back(Json{{"type", "CLightGroup"}, {"fields", fields}});
        children.push_back(Build(item, board.layer));
    }
}

/// Each hole counts the balls it catches on the score area's counter of its number, shown under its value.
void AddHoleCounters(std::size_t holes, const Board& board, Json& children) {
    // Needs the holes already in the array. They are recognised by name alone, so a change to the
    // Hole_ prefix where they are made would leave them without counters.
    for (Json& child : children) {
        const std::string name = child.value("name", "");
        if (name.rfind("Hole_", 0) != 0) continue;
        // The number starts after the five characters of the prefix. stoul throws when no digits
        // follow, so other objects must not use a name such as Hole_Rim.
        const std::size_t number = std::stoul(name.substr(5));
        // Holes numbered outside 1 to `holes` have no counter to add to and are left as they are.
        if (number == 0 || number > holes) continue;
        // Replaces any messages already in the hole's first component, so that component has to be
        // the one taking trigger messages. Hole 3 adds to index 2, as the holes fill the score
        // area's first places.
        child["components"][0]["fields"]["m_OnTriggerMessages"] =
            Json::array({Message(board.scoreArea, "CScoreArea", "AddToSingleValue", std::to_string(number - 1))});
        Object count{"Count", Vec({0, 0.42, -0.02}), Vec({0.006, 0.006, 1})};
        count.components.push_back(Label("0", Vec({0.75, 0.8, 0.95, 1})));
        // When the hole has no children yet, the lookup yields null and push_back turns it into an
        // array.
        child["children"].push_back(Build(count, board.layer));
    }
}

/// The counters' labels on the board: each a caption above its amount. The score area lists them after the holes'.
void AddCounters(const Field& counters, const Board& board, Json& children) {
    for (std::size_t i = 0; i < counters.Size(0); ++i) {
        const Field counter = counters.At(i);
        counter.Keys({"name", "at"});
        const std::vector<double> at = counter["at"].Numbers(2);
        // The parent holds only the place on the board. The two labels are its children, offset
        // from it, so moving a counter means changing this position alone.
        Object object{"Counter_" + std::to_string(i + 1), Vec({at[0], at[1], -0.02})};
        Object caption{"Caption", Vec({0, 0.12, 0}), Vec({0.005, 0.005, 1})};
        caption.components.push_back(Label(counter["name"].Text(), Vec({0.75, 0.8, 0.95, 1})));
        Object value{"Value", Vec({0, -0.14, 0}), Vec({0.007, 0.007, 1})};
        // The text starts at 0 and is drawn a little larger than the caption, at a scale of 0.007
        // against 0.005.
        value.components.push_back(Label("0", Vec({1, 0.85, 0.3, 1})));
        object.children = Json::array({Build(caption, board.layer), Build(value, board.layer)});
        children.push_back(Build(object, board.layer));
    }
}

// ---- the physics items: circles, capsules, poly-lines, solid polygons, rotating bars --------------------------------

/// A list of points [[x, y], ...], at least `minimum` of them.
static std::vector<std::array<double, 2>> Points(const Field& field, std::size_t minimum) {
    std::vector<std::array<double, 2>> points;
    for (std::size_t i = 0; i < field.Size(minimum); ++i) {
        // Each point must have exactly two numbers; a third coordinate fails instead of being
        // dropped.
        const std::vector<double> point = field.At(i).Numbers(2);
        points.push_back({point[0], point[1]});
    }
    return points;
}

// Handles the five kinds one after another, each with its own numbering from 1. The colour is
// required even when no list is given, and it is shared by all the shapes here except the
// rotators' bars.
void AddPhysics(const Field& physics, long layer, Json& children) {
    physics.Keys({"colour"}, {"circles", "capsules", "polyLines", "polygons", "rotators"});
    const Json colour = Colour(physics["colour"].Numbers(4));
    // An absent list counts as empty, so its loop is skipped without touching the key. A key that
    // is present but doesn't hold a list still fails in Size.
    const auto list = [&](const char* key) { return physics.Has(key) ? physics[key].Size(0) : 0; };

    for (std::size_t i = 0; i < list("circles"); ++i) {
        const Field circle = physics["circles"].At(i);
        circle.Keys({"at", "radius"});
        const std::vector<double> at = circle["at"].Numbers(2);
        const double radius = AtLeast(circle["radius"], 0.05);
        const std::string name = "PhysicsCircle_" + std::to_string(i + 1);
        const std::string path = "Table/Layout/" + name;
        Object item{name, Vec({at[0], at[1], 0})};
        item.components.push_back(Json{{"type", "CircleCollider2D"}, {"fields", Json{{"radius", radius}}}});
        // The component points at both the collider and the drawn shape of its own object, so the
        // three have to stay together on one object.
        item.components.push_back(Json{{"type", "CPhysicsCircle"},
                                       {"fields", Json{{"m_Type", "PhysicsCircleItem"},
                                                       {"m_Rescale", 0.01},
                                                       {"m_Radius", radius},
                                                       {"m_Collider2D", Ref(path, "CircleCollider2D")},
                                                       {"m_VectorShapeComp", Ref(path, "marlint.CVectorShapes")}}}});
        item.components.push_back(Shape("Circle", 2 * radius, 2 * radius, colour));
        children.push_back(Build(item, layer));
    }

    for (std::size_t i = 0; i < list("capsules"); ++i) {
        const Field capsule = physics["capsules"].At(i);
        capsule.Keys({"at", "size"}, {"rotation"});
        const std::vector<double> at = capsule["at"].Numbers(2);
        const std::vector<double> size = Size(capsule["size"]);
        // The straight part is height minus width and would turn negative for a capsule wider than
        // it is high. Equal sides are allowed and give a plain circle.
        if (size[1] < size[0])
            capsule["size"].Fail("expected a height from the width on, got " + capsule["size"].Describe());
        const std::string name = "Capsule_" + std::to_string(i + 1);
        Object item{name, Vec({at[0], at[1], 0})};
        if (capsule.Has("rotation")) item.rotation = Vec({0, 0, capsule["rotation"].Number()});
        item.components.push_back(
            Json{{"type", "CapsuleCollider2D"}, {"fields", Json{{"size", Vec({size[0], size[1]})}}}});
        item.components.push_back(
            Json{{"type", "CPhysicsCapsule"},
                 {"fields", Json{{"m_Type", "Capsule"},
                                 {"m_Collider2D", Ref("Table/Layout/" + name, "CapsuleCollider2D")},
                                 {"m_Radius", Num(size[0] / 2)},
                                 {"m_Height", Num(size[1])}}}});
        // The body between the two round ends, and the ends.
        const double straight = Snap(size[1] - size[0], kColumnDecimals);
        Object body{"Body", Vec({0, 0, 0})};
        body.components.push_back(Shape("Rectangle", size[0], straight, colour));
        Object top{"Top", Vec({0, Snap(straight / 2, kColumnDecimals), 0})};
        top.components.push_back(Shape("Circle", size[0], size[0], colour));
        Object bottom{"Bottom", Vec({0, -Snap(straight / 2, kColumnDecimals), 0})};
        bottom.components.push_back(Shape("Circle", size[0], size[0], colour));
        item.children = Json::array({Build(body, layer), Build(top, layer), Build(bottom, layer)});
        children.push_back(Build(item, layer));
    }

    for (std::size_t i = 0; i < list("polyLines"); ++i) {
        const Field line = physics["polyLines"].At(i);
        line.Keys({"points", "width"});
        const std::vector<std::array<double, 2>> points = Points(line["points"], 2);
        const double width = AtLeast(line["width"], 0.01);
        const std::string name = "PolyLine_" + std::to_string(i + 1);
        // The same points are kept twice: with a z of 0 for the poly-line component, and as plain
        // pairs for the 2D edge collider.
        Json points3 = Json::array();
        Json points2 = Json::array();
        for (const auto& p : points) {
            points3.push_back(Vec({p[0], p[1], 0}));
            points2.push_back(Vec({p[0], p[1]}));
        }
        // The object stays at the origin because the points already carry their full position;
        // moving it would shift the whole line.
        Object item{name, Vec({0, 0, 0})};
        item.components.push_back(Json{{"type", "EdgeCollider2D"}, {"fields", Json{{"points", points2}}}});
        item.components.push_back(Json{{"type", "CPhysicsPolyLine"},
                                       {"fields", Json{{"m_Type", "PhysicsPolyLine"},
                                                       {"m_Collider2D", Ref("Table/Layout/" + name, "EdgeCollider2D")},
                                                       {"m_Color", colour},
                                                       {"m_Width", Num(width)},
                                                       {"m_Points", points3}}}});
        // Each segment drawn as a bar from point to point.
        for (std::size_t s = 0; s + 1 < points.size(); ++s) {
            const double dx = points[s + 1][0] - points[s][0];
            const double dy = points[s + 1][1] - points[s][1];
            const double length = std::hypot(dx, dy);
            Object segment{"Segment_" + std::to_string(s + 1),
                           Vec({Snap((points[s][0] + points[s + 1][0]) / 2, kColumnDecimals),
                                Snap((points[s][1] + points[s + 1][1]) / 2, kColumnDecimals), 0})};
            segment.rotation = Vec({0, 0, Snap(std::atan2(dy, dx) * 180 / 3.14159265358979323846, 2)});
            // Adding the width lets the bar run half a width past both points, so neighbouring
            // bars overlap at a bend instead of leaving a notch. A length of 5 and a width of 0.2
            // give 5.2. Two equal points give a length of 0 and so draw a small square.
            segment.components.push_back(Shape("Rectangle", Snap(length + width, kColumnDecimals), width, colour));
            item.children.push_back(Build(segment, layer));
        }
        children.push_back(Build(item, layer));
    }

    for (std::size_t i = 0; i < list("polygons"); ++i) {
        const Field polygon = physics["polygons"].At(i);
        polygon.Keys({"at", "size"}, {"rotation"});
        const std::vector<double> at = polygon["at"].Numbers(2);
        const std::vector<double> size = Size(polygon["size"]);
        // The corners are measured from the centre, so half sizes are used: 1 by 0.6 gives (0,
        // 0.3), (0.5, -0.3) and (-0.5, -0.3).
        const double hx = size[0] / 2;
        const double hy = size[1] / 2;
        const std::string name = "Polygon_" + std::to_string(i + 1);
        // A wedge: its point up, its base down, as the triangle shape draws it.
        Object item{name, Vec({at[0], at[1], 0})};
        if (polygon.Has("rotation")) item.rotation = Vec({0, 0, polygon["rotation"].Number()});
        // The collider and the component below list the same three corners in the same clockwise
        // order; change them together, along with the drawn triangle, or the ball meets an edge
        // that isn't seen.
        item.components.push_back(
            Json{{"type", "PolygonCollider2D"},
                 {"fields", Json{{"points", Json::array({Vec({0, hy}), Vec({hx, -hy}), Vec({-hx, -hy})})}}}});
        item.components.push_back(Json{
            {"type", "CPhysicsSolidPolygon"},
            {"fields", Json{{"m_Type", "SolidPolygon"},
                            {"m_Collider2D", Ref("Table/Layout/" + name, "PolygonCollider2D")},
                            {"m_Color", colour},
                            {"m_Points", Json::array({Vec({0, hy, 0}), Vec({hx, -hy, 0}), Vec({-hx, -hy, 0})})}}}});
        item.components.push_back(Shape("Triangle", size[0], size[1], colour));
        children.push_back(Build(item, layer));
    }

    for (std::size_t i = 0; i < list("rotators"); ++i) {
        const Field rotator = physics["rotators"].At(i);
        rotator.Keys({"at", "size", "speed", "angle"});
        const std::vector<double> at = rotator["at"].Numbers(2);
        const std::vector<double> size = Size(rotator["size"]);
        const double speed = AtLeast(rotator["speed"], 0.01);
        const double angle = rotator["angle"].Number();
        // Swings from -angle to +angle and back once per cycle.
        Json curve{{"keys", Json::array({Vec({0, -angle, 0, 0}), Vec({0.5, angle, 0, 0}), Vec({1, -angle, 0, 0})})}};
        Object item{"Rotator_" + std::to_string(i + 1), Vec({at[0], at[1], 0})};
        // A kinematic body isn't pushed by collisions, so balls bounce off the bar without
        // disturbing its swing.
        item.components.push_back(Json{{"type", "Rigidbody2D"}, {"fields", Json{{"bodyType", "Kinematic"}}}});
        item.components.push_back(Json{{"type", "BoxCollider2D"}, {"fields", Json{{"size", Vec({size[0], size[1]})}}}});
        item.components.push_back(Json{{"type", "CPhysicsObjectRotation"},
                                       {"fields", Json{{"m_Speed", Num(speed)}, {"m_AnimCurve", curve}}}});
        item.components.push_back(Shape("Rectangle", size[0], size[1], Vec({1, 0.55, 0.2, 1})));
        Object hub{"Hub", Vec({0, 0, -0.01})};
        // The hub's diameter follows the bar's thickness: a height of 0.25 gives 0.4, so it shows
        // above and below the bar.
        hub.components.push_back(Shape("Circle", size[1] * 1.6, size[1] * 1.6, colour));
        item.children = Json::array({Build(hub, layer)});
        children.push_back(Build(item, layer));
    }
}

} // namespace tools::board_json
