#include "tools/table_make.h"
#include "tools/table_field.h"

#include "tools/table_pinball.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kRowDecimals = 2;    // pin rows snap to 1/100 world unit
constexpr int kColumnDecimals = 3; // horizontal places snap to 1/1000 world unit
constexpr int kLineWidth = 120;
constexpr double kSpriteUnitsPerWorldUnit = 100; // board sprites are drawn at scale 0.01

/// Rounds to `decimals` places the way a decimal print does (correctly, from the exact binary value).
double Snap(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto printed =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    double snapped = 0;
    std::from_chars(buffer.data(), printed.ptr, snapped);
    return snapped;
}

/// A whole value is written without a fraction ("6", not "6.0"); zero never as "-0".
Json Num(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return static_cast<long long>(value);
    return value;
}

Json Vec(std::initializer_list<double> values) {
    Json list = Json::array();
    for (double v : values)
        list.push_back(Num(v));
    return list;
}

Json Colour(const std::vector<double>& rgba) {
    Json list = Json::array();
    for (double v : rgba)
        list.push_back(Num(v));
    return list;
}

Json Ref(const std::string& path, const char* component) {
    return Json{{"ref", path}, {"component", component}};
}

struct Object {
    explicit Object(std::string name_, Json position_ = nullptr, Json scale_ = nullptr, bool active_ = true)
        : name(std::move(name_)), position(std::move(position_)), scale(std::move(scale_)), active(active_) {}

    std::string name;
    Json position;
    Json scale;
    bool active;
    Json rotation = nullptr;
    Json components = Json::array();
    Json children = Json::array();
};

Json Build(const Object& o, long layer) {
    Json out;
    out["name"] = o.name;
    if (!o.position.is_null()) out["position"] = o.position;
    if (!o.rotation.is_null()) out["rotation"] = o.rotation;
    if (!o.scale.is_null()) out["scale"] = o.scale;
    out["layer"] = layer;
    if (!o.active) out["active"] = false;
    if (!o.components.empty()) out["components"] = o.components;
    if (!o.children.empty()) out["children"] = o.children;
    return out;
}

Json Sprite(const std::string& file, double width, double height, const Json& colour = nullptr) {
    Json fields;
    fields["m_Anchor"] = "WorldSpace";
    fields["m_IgnoreZOrder"] = true;
    fields["m_IgnoreScale"] = true;
    fields["m_Misc"] = Json{{"m_Filename", file}, {"m_SetAsActualSize", true}, {"m_AddToSize", Vec({width, height})}};
    if (!colour.is_null()) fields["m_ColourAndMaterial"] = Json{{"m_Colour", colour}};
    return Json{{"type", "marlint.UI.CSprite"}, {"fields", fields}};
}

Json Label(const std::string& text, const Json& colour) {
    Json settings;
    settings["m_FontName"] = "DejaVuSans_32_Bold";
    settings["m_UnmodifiedText"] = text;
    settings["m_Alignment"] = "CENTER";
    settings["m_SpaceMultiplier"] = 10;
    settings["m_LetterSpacing"] = Vec({0, -40});
    Json fields;
    fields["m_Anchor"] = "WorldSpace";
    fields["m_IgnoreZOrder"] = true;
    fields["m_Settings"] = settings;
    fields["m_ColourAndMaterial"] = Json{{"m_Colour", colour}};
    return Json{{"type", "marlint.UI.CBaseBitmapFont"}, {"fields", fields}};
}

/// One message of a list: `method` of the `component` on the object at `path`, with `arguments` when given.
Json Message(const std::string& path, const char* component, const char* method, const std::string& arguments = {}) {
    Json message{{"m_Script", Ref(path, component)}, {"m_Methods", Json::array({method})}, {"m_SelectedID", 0}};
    if (!arguments.empty()) message["m_Arguments"] = arguments;
    return message;
}

/// The circle that reports a ball to its board item, running `messages` when a ball enters it.
Json Trigger(double y, double radius, const std::string& itemPath, const char* itemType, long layer,
             const Json& messages = Json::array()) {
    Object trigger{"Trigger", Vec({0, y, 0})};
    trigger.components.push_back(
        Json{{"type", "CircleCollider2D"}, {"fields", Json{{"radius", radius}, {"isTrigger", true}}}});
    Json fields{{"m_ParentBaseItem", Ref(itemPath, itemType)}};
    if (!messages.empty()) fields["m_OnTriggerMessages"] = messages;
    trigger.components.push_back(Json{{"type", "CCircleMessageObject"}, {"fields", fields}});
    return Build(trigger, layer);
}

// ---- the layout: pins, lights, holes -------------------------------------------------------------------------------

void AddPins(const Field& pins, Json& children) {
    pins.Keys({"template", "rows", "top", "bottom", "left", "spacing", "count"});
    const std::string pinTemplate = pins["template"].Text();
    const long rows = pins["rows"].Whole(2);
    const double top = pins["top"].Number();
    const double bottom = pins["bottom"].Number();
    const double left = pins["left"].Number();
    const double spacing = pins["spacing"].Number();
    const long count = pins["count"].Whole(2);
    if (spacing <= 0) pins["spacing"].Fail("expected a positive number, got " + pins["spacing"].Describe());
    long number = 0;
    for (long row = 0; row < rows; ++row) {
        const double y =
            Snap(top + static_cast<double>(row) * (bottom - top) / static_cast<double>(rows - 1), kRowDecimals);
        const bool shifted = row % 2 == 1;
        const double start = shifted ? left + spacing / 2 : left;
        for (long column = 0; column < (shifted ? count - 1 : count); ++column) {
            const double x = Snap(start + static_cast<double>(column) * spacing, kColumnDecimals);
            Json pin;
            pin["template"] = pinTemplate;
            pin["name"] = "Pin_" + std::to_string(++number);
            pin["position"] = Vec({x, y, 0});
            children.push_back(pin);
        }
    }
}

struct LightKind {
    const char* name;
    const char* offFile;
    const char* onFile;
};

constexpr LightKind kLightKinds[] = {
    {"SmallStar", "light_star_small_off.png", "light_star_small_on.png"},
    {"Multiplier", "light_multiplier_off.png", "light_multiplier_on.png"},
};

const char* const kBiases[] = {"Low", "Medium", "High", "VeryHigh", "Ignore"};

/// The bias text of `field`, one of kBiases.
std::string Bias(const Field& field) {
    const std::string bias = field.Text();
    if (std::find(std::begin(kBiases), std::end(kBiases), bias) == std::end(kBiases))
        field.Fail("unknown bias \"" + bias + "\" (Low, Medium, High, VeryHigh or Ignore)");
    return bias;
}

/// A number of `field` from `minimum` on.
double AtLeast(const Field& field, double minimum) {
    const double value = field.Number();
    if (value < minimum) field.Fail("expected a number from " + Json(minimum).dump() + ", got " + field.Describe());
    return value;
}

void AddLights(const Field& lights, long layer, Json& children) {
    const std::size_t count = lights.Size(0);
    for (std::size_t i = 0; i < count; ++i) {
        const Field light = lights.At(i);
        light.Keys({"kind", "at", "score"}, {"multiplier", "value", "reset"});
        if (light.Has("value")) Bias(light["value"]);
        const std::string kindName = light["kind"].Text();
        const LightKind* kind = nullptr;
        for (const LightKind& k : kLightKinds)
            if (kindName == k.name) kind = &k;
        if (!kind) light["kind"].Fail("unknown light kind \"" + kindName + "\" (SmallStar or Multiplier)");
        const bool multiplies = kindName == "Multiplier";
        if (multiplies != light.Has("multiplier"))
            light.Fail(multiplies ? "missing \"multiplier\"" : "only a Multiplier light has a \"multiplier\"");
        const std::vector<double> at = light["at"].Numbers(2);
        const long score = light["score"].Whole(0);
        const long multiplier = multiplies ? light["multiplier"].Whole(1) : 1;

        const std::string name = "Light_" + std::to_string(i + 1);
        const std::string path = "Table/Layout/" + name;
        Json fields;
        fields["m_Type"] = "Light";
        fields["m_Score"] = score;
        fields["m_AddScoreToLastDroppedUI"] = true;
        fields["m_LightType"] = kind->name;
        fields["m_Multiplier"] = multiplier;
        fields["m_SoundResource"] = "lightChime";
        // A light stays lit until its reset time (or its group) switches it off.
        fields["m_IsTogglable"] = false;
        fields["m_ResetTimer"] = light.Has("reset") ? Num(AtLeast(light["reset"], 0)) : Json(1);
        fields["m_LightOffObject"] = Ref(path + "/Off", "marlint.UI.CSprite");
        fields["m_LightOnObject"] = Ref(path + "/On", "marlint.UI.CSprite");
        fields["m_LightOffResourceFile"] = kind->offFile;
        fields["m_LightOnResourceFile"] = kind->onFile;
        fields["m_MessageObjectComp"] = Ref(path + "/Trigger", "CCircleMessageObject");
        fields["m_ValueLabel"] = Ref(path + "/Value", "marlint.UI.CBaseBitmapFont");

        Object item{name, Vec({at[0], at[1], 0})};
        item.components.push_back(Json{{"type", "CLight"}, {"fields", fields}});
        Object off{"Off", Vec({0, 0, 0}), Vec({0.01, 0.01, 1})};
        off.components.push_back(Sprite(kind->offFile, 40, 40));
        Object on{"On", Vec({0, 0, -0.01}), Vec({0.01, 0.01, 1}), false};
        on.components.push_back(Sprite(kind->onFile, 40, 40));
        Object value{"Value", Vec({0, -0.22, -0.02}), Vec({0.005, 0.005, 1})};
        value.components.push_back(
            Label(multiplies ? "x" + std::to_string(multiplier) : std::to_string(score), Vec({1, 1, 1, 1})));
        const Json lightUp = Json::array({Message(path, "CLight", "ToggleLight")});
        item.children = Json::array({Build(off, layer), Build(on, layer),
                                     Trigger(0, 0.18, path, "CLight", layer, lightUp), Build(value, layer)});
        children.push_back(Build(item, layer));
    }
}

/// The hole centres and the boundaries between them, from `left` to `right`.
struct HoleRow {
    std::vector<double> centres;
    std::vector<double> boundaries;
    double y = 0;
};

HoleRow ReadHoleRow(const Field& holes) {
    holes.Keys({"left", "right", "y", "values", "biases"}, {"dice"});
    const double left = holes["left"].Number();
    const double right = holes["right"].Number();
    if (right <= left) holes["right"].Fail("expected a number above \"left\", got " + holes["right"].Describe());
    const std::size_t count = holes["values"].Size(1);
    const double width = (right - left) / static_cast<double>(count);
    HoleRow row;
    row.y = holes["y"].Number();
    for (std::size_t i = 0; i < count; ++i)
        row.centres.push_back(Snap(left + (static_cast<double>(i) + 0.5) * width, kColumnDecimals));
    for (std::size_t i = 0; i <= count; ++i)
        row.boundaries.push_back(Snap(left + static_cast<double>(i) * width, kColumnDecimals));
    return row;
}

void AddHoles(const Field& holes, long layer, Json& children) {
    const HoleRow row = ReadHoleRow(holes);
    const Field values = holes["values"];
    for (std::size_t i = 0; i < row.centres.size(); ++i) {
        const long score = values.At(i).Whole(0);
        const std::string name = "Hole_" + std::to_string(i + 1);
        const std::string path = "Table/Layout/" + name;
        Json fields;
        fields["m_Type"] = "Hole";
        fields["m_Score"] = score;
        fields["m_AddScoreToLastDroppedUI"] = true;
        fields["m_SoundResource"] = "holeDrop";
        fields["m_ValueLabel"] = Ref(path + "/Value", "marlint.UI.CBaseBitmapFont");
        fields["m_MessageObjectComp"] = Ref(path + "/Trigger", "CCircleMessageObject");
        fields["m_VFXData"] = Json::array({Json{{"m_PoolResourceName", "Spark"}, {"m_Scale", 0.03}}});

        Object hole{name, Vec({row.centres[i], row.y, 0})};
        hole.components.push_back(Json{{"type", "CHole"}, {"fields", fields}});
        Object image{"Image", Vec({0, -0.1, 0}), Vec({0.01, 0.01, 1})};
        image.components.push_back(Sprite("hole.png", 80, 80));
        Object value{"Value", Vec({0, 0.75, -0.02}), Vec({0.01, 0.01, 1})};
        value.components.push_back(Label(std::to_string(score), Vec({1, 0.85, 0.3, 1})));
        hole.children =
            Json::array({Build(image, layer), Trigger(-0.2, 0.35, path, "CHole", layer), Build(value, layer)});
        children.push_back(Build(hole, layer));
    }
}

// ---- the frame: backboard, walls, dividers, floor
// -----------------------------------------------------------------------------

Json Wall(const std::string& name, double x, double y, const std::vector<double>& size, const Json& colour,
          long layer) {
    Object wall{name, Vec({x, y, 0})};
    wall.components.push_back(Json{{"type", "BoxCollider2D"}, {"fields", Json{{"size", Vec({size[0], size[1]})}}}});
    Object image{"Image", Vec({0, 0, 0}), Vec({0.01, 0.01, 1})};
    image.components.push_back(Sprite("white_square.png", std::round(size[0] * kSpriteUnitsPerWorldUnit),
                                      std::round(size[1] * kSpriteUnitsPerWorldUnit), colour));
    wall.children = Json::array({Build(image, layer)});
    return Build(wall, layer);
}

std::vector<double> Size(const Field& field) {
    std::vector<double> size = field.Numbers(2);
    if (size[0] <= 0 || size[1] <= 0) field.Fail("expected a positive width and height, got " + field.Describe());
    return size;
}

// ---- the items beside pins, lights and holes: bumpers, scoring pins, kickers, teleports, light groups, counters --

/// What the items of one template share: the layer, the light count (for light numbers), and where the score area's
/// counters are (a counter number of a description becomes `counterBase` plus it).
struct Board {
    long layer = 0;
    std::size_t lights = 0;
    std::size_t counters = 0;
    std::size_t counterBase = 0;
    std::string scoreArea; // "Table/<score area>", empty without one
};

/// A vector shape in world units, drawn over the backboard.
Json Shape(const char* type, double width, double height, const Json& colour) {
    Json fields;
    fields["m_IgnoreZOrder"] = true;
    fields["m_ColourAndMaterial"] =
        Json{{"m_Colour", colour},
             {"m_MaterialOverride", Json{{"material", Json{{"shader", "Unlit/Color"}, {"renderQueue", 3000}}}}}};
    fields["m_Type"] = type;
    fields["m_StepAngle"] = 15;
    fields["m_Size"] = Vec({width, height});
    return Json{{"type", "marlint.CVectorShapes"}, {"fields", fields}};
}

/// Effects of a scoring hit: a spark sized by the kit's dynamic-scale curve and a score pop-up above the item.
Json HitEffects(double sparkScale) {
    Json spark{{"m_PoolResourceName", "Spark"}, {"m_Scale", sparkScale}, {"m_DynamicScale", true}};
    Json pop{{"m_PositionType", "ScoreLozenge"},
             {"m_PoolResourceName", "ScorePop"},
             {"m_Scale", 0.008},
             {"m_OffsetPosition", Vec({0, 0.45, -0.5})}};
    return Json::array({spark, pop});
}

/// The light `field` names (1 for the first light), as a path.
std::string LightPath(const Field& field, const Board& board) {
    const long number = field.Whole(1);
    if (static_cast<std::size_t>(number) > board.lights)
        field.Fail("expected a light from 1 to " + std::to_string(board.lights) + ", got " + field.Describe());
    return "Table/Layout/Light_" + std::to_string(number);
}

/// The messages of an item's `light` and `counter` keys: light that light, count on that counter.
Json HitMessages(const Field& item, const Board& board) {
    Json messages = Json::array();
    if (item.Has("light")) messages.push_back(Message(LightPath(item["light"], board), "CLight", "ToggleLight"));
    if (item.Has("counter")) {
        const Field counter = item["counter"];
        const long number = counter.Whole(1);
        if (static_cast<std::size_t>(number) > board.counters)
            counter.Fail("expected a counter from 1 to " + std::to_string(board.counters) + ", got " +
                         counter.Describe());
        messages.push_back(Message(board.scoreArea, "CScoreArea", "AddToSingleValue",
                                   std::to_string(board.counterBase + static_cast<std::size_t>(number) - 1)));
    }
    return messages;
}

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
        object["overrides"] = Json{{"CircleCollider2D", Json{{"radius", radius}}},
                                   {"marlint.CVectorShapes", Json{{"m_Size", Vec({2 * radius, 2 * radius})}}},
                                   {"CCircleBumper", item}};
        children.push_back(object);
    }
}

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

void AddKickers(const Field& kickers, const Board& board, Json& children) {
    for (std::size_t i = 0; i < kickers.Size(0); ++i) {
        const Field kicker = kickers.At(i);
        kicker.Keys({"at", "size", "score"}, {"rotation", "light", "counter"});
        const std::vector<double> at = kicker["at"].Numbers(2);
        const std::vector<double> size = Size(kicker["size"]);
        const double rotation = kicker.Has("rotation") ? kicker["rotation"].Number() : 0;
        const std::string name = "Kicker_" + std::to_string(i + 1);
        const std::string path = "Table/Layout/" + name;
        Json fields;
        fields["m_Type"] = "PhysicsMessageObject";
        fields["m_Score"] = kicker["score"].Whole(0);
        fields["m_SoundResource"] = "bumperThump";
        fields["m_Collider2D"] = Ref(path, "BoxCollider2D");
        fields["m_VFXData"] = HitEffects(0.006);
        const Json messages = HitMessages(kicker, board);
        if (!messages.empty()) fields["m_OnTriggerMessages"] = messages;
        Object item{name, Vec({at[0], at[1], 0})};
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
        fields["m_MessageObjectComp"] = Ref(path + "/Trigger", "CCircleMessageObject");
        Object item{name, Vec({at[0], at[1], 0})};
        item.components.push_back(Json{{"type", "CTeleport"}, {"fields", fields}});
        item.components.push_back(Shape("Circle", 2 * radius, 2 * radius, Vec({0.6, 0.35, 1, 1})));
        Object core{"Core", Vec({0, 0, -0.01})};
        core.components.push_back(Shape("Circle", radius, radius, Vec({0.15, 0.05, 0.3, 1})));
        item.children = Json::array({Build(core, board.layer),
                                     Trigger(0, radius, path, "CTeleport", board.layer, HitMessages(teleport, board))});
        children.push_back(Build(item, board.layer));
    }
}

void AddLightGroups(const Field& groups, const Board& board, Json& children) {
    for (std::size_t i = 0; i < groups.Size(0); ++i) {
        const Field group = groups.At(i);
        group.Keys({"lights", "reset"}, {"light", "counter"});
        Json lights = Json::array();
        const Field members = group["lights"];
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
    for (Json& child : children) {
        const std::string name = child.value("name", "");
        if (name.rfind("Hole_", 0) != 0) continue;
        const std::size_t number = std::stoul(name.substr(5));
        if (number == 0 || number > holes) continue;
        child["components"][0]["fields"]["m_OnTriggerMessages"] =
            Json::array({Message(board.scoreArea, "CScoreArea", "AddToSingleValue", std::to_string(number - 1))});
        Object count{"Count", Vec({0, 0.42, -0.02}), Vec({0.006, 0.006, 1})};
        count.components.push_back(Label("0", Vec({0.75, 0.8, 0.95, 1})));
        child["children"].push_back(Build(count, board.layer));
    }
}

/// The counters' labels on the board: each a caption above its amount. The score area lists them after the holes'.
void AddCounters(const Field& counters, const Board& board, Json& children) {
    for (std::size_t i = 0; i < counters.Size(0); ++i) {
        const Field counter = counters.At(i);
        counter.Keys({"name", "at"});
        const std::vector<double> at = counter["at"].Numbers(2);
        Object object{"Counter_" + std::to_string(i + 1), Vec({at[0], at[1], -0.02})};
        Object caption{"Caption", Vec({0, 0.12, 0}), Vec({0.005, 0.005, 1})};
        caption.components.push_back(Label(counter["name"].Text(), Vec({0.75, 0.8, 0.95, 1})));
        Object value{"Value", Vec({0, -0.14, 0}), Vec({0.007, 0.007, 1})};
        value.components.push_back(Label("0", Vec({1, 0.85, 0.3, 1})));
        object.children = Json::array({Build(caption, board.layer), Build(value, board.layer)});
        children.push_back(Build(object, board.layer));
    }
}

// ---- the physics items: circles, capsules, poly-lines, solid polygons, rotating bars --------------------------------

/// A list of points [[x, y], ...], at least `minimum` of them.
std::vector<std::array<double, 2>> Points(const Field& field, std::size_t minimum) {
    std::vector<std::array<double, 2>> points;
    for (std::size_t i = 0; i < field.Size(minimum); ++i) {
        const std::vector<double> point = field.At(i).Numbers(2);
        points.push_back({point[0], point[1]});
    }
    return points;
}

void AddPhysics(const Field& physics, long layer, Json& children) {
    physics.Keys({"colour"}, {"circles", "capsules", "polyLines", "polygons", "rotators"});
    const Json colour = Colour(physics["colour"].Numbers(4));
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
        Json points3 = Json::array();
        Json points2 = Json::array();
        for (const auto& p : points) {
            points3.push_back(Vec({p[0], p[1], 0}));
            points2.push_back(Vec({p[0], p[1]}));
        }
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
        const double hx = size[0] / 2;
        const double hy = size[1] / 2;
        const std::string name = "Polygon_" + std::to_string(i + 1);
        // A wedge: its point up, its base down, as the triangle shape draws it.
        Object item{name, Vec({at[0], at[1], 0})};
        if (polygon.Has("rotation")) item.rotation = Vec({0, 0, polygon["rotation"].Number()});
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
        item.components.push_back(Json{{"type", "Rigidbody2D"}, {"fields", Json{{"bodyType", "Kinematic"}}}});
        item.components.push_back(Json{{"type", "BoxCollider2D"}, {"fields", Json{{"size", Vec({size[0], size[1]})}}}});
        item.components.push_back(Json{{"type", "CPhysicsObjectRotation"},
                                       {"fields", Json{{"m_Speed", Num(speed)}, {"m_AnimCurve", curve}}}});
        item.components.push_back(Shape("Rectangle", size[0], size[1], Vec({1, 0.55, 0.2, 1})));
        Object hub{"Hub", Vec({0, 0, -0.01})};
        hub.components.push_back(Shape("Circle", size[1] * 1.6, size[1] * 1.6, colour));
        item.children = Json::array({Build(hub, layer)});
        children.push_back(Build(item, layer));
    }
}

/// The frame's walls, dividers and floor; `wallX`, `wallY` and `wallSize` come back for the backboard.
Json MakeFrame(const Field& frame, const HoleRow& holes, long layer, double& wallX, double& wallY,
               std::vector<double>& wallSize) {
    frame.Keys({"colour", "walls", "floor", "dividers"});
    const Json colour = Colour(frame["colour"].Numbers(4));
    const Field walls = frame["walls"];
    walls.Keys({"x", "y", "size"});
    const Field floor = frame["floor"];
    floor.Keys({"y", "size"});
    const Field dividers = frame["dividers"];
    dividers.Keys({"y", "size"});
    wallX = walls["x"].Number();
    wallY = walls["y"].Number();
    wallSize = Size(walls["size"]);
    const double dividerY = dividers["y"].Number();
    const std::vector<double> dividerSize = Size(dividers["size"]);

    Object root{"Frame"};
    root.children.push_back(Wall("LeftWall", -wallX, wallY, wallSize, colour, layer));
    root.children.push_back(Wall("RightWall", wallX, wallY, wallSize, colour, layer));
    for (std::size_t i = 0; i < holes.boundaries.size(); ++i)
        root.children.push_back(
            Wall("Divider_" + std::to_string(i + 1), holes.boundaries[i], dividerY, dividerSize, colour, layer));
    root.children.push_back(Wall("Floor", 0, floor["y"].Number(), Size(floor["size"]), colour, layer));
    return Build(root, layer);
}

// ---- the table: its game, the pit and the score area ---------------------------------------------------------------

/// How one scene places the table: the objects outside it that it names, and what it holds besides the board.
struct Setup {
    std::string name;
    std::string selection;   // the object with the table selection (CSelectPlinkoTable)
    std::string lastDropped; // the last-dropped values (CLastDroppedUI)
    bool waits = false;      // the game, the layout and the holes start inactive until the table is chosen
    bool autoDropPoint = false;
    std::string scoreArea; // the score area's name; none when empty
    std::string title;     // the title scroller the score area names the game on (CTextScroll)
    bool countUp = false;  // the score area counts its score up over a second
};

Setup ReadSetup(const Field& field, const std::string& name) {
    field.Keys({"selection", "lastDropped"}, {"waitsForSelection", "autoDropPoint", "scoreArea"});
    Setup setup;
    setup.name = name;
    setup.selection = field["selection"].Text();
    setup.lastDropped = field["lastDropped"].Text();
    auto flag = [&](const char* key) {
        if (!field.Has(key)) return false;
        const Field value = field[key];
        if (!value.IsBoolean()) value.Fail("expected true or false, got " + value.Describe());
        return value.Boolean();
    };
    setup.waits = flag("waitsForSelection");
    setup.autoDropPoint = flag("autoDropPoint");
    if (field.Has("scoreArea")) {
        const Field area = field["scoreArea"];
        area.Keys({"name", "title"}, {"countUp"});
        setup.scoreArea = area["name"].Text();
        setup.title = area["title"].Text();
        if (area.Has("countUp")) {
            const Field value = area["countUp"];
            if (!value.IsBoolean()) value.Fail("expected true or false, got " + value.Describe());
            setup.countUp = value.Boolean();
        }
    }
    return setup;
}

Json MakeGame(const Field& holes, const Field& lights, const Setup& setup, long layer) {
    const Field values = holes["values"];
    const Field biases = holes["biases"];
    const std::size_t count = values.Size(1);
    if (biases.Size(0) != count)
        biases.Fail("expected one bias for each of the " + std::to_string(count) + " values, got " + biases.Describe());
    Json records = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string bias = Bias(biases.At(i));
        Json record;
        record["m_HoleComp"] = Ref("Table/Layout/Hole_" + std::to_string(i + 1), "CHole");
        record["m_DefaultValue"] = values.At(i).Whole(0);
        record["m_ValueBias"] = bias;
        records.push_back(record);
    }
    // Lights with a value bias take their values from the game as the holes do.
    for (std::size_t i = 0; i < lights.Size(0); ++i) {
        const Field light = lights.At(i);
        if (!light.Has("value")) continue;
        Json record;
        record["m_LightComp"] = Ref("Table/Layout/Light_" + std::to_string(i + 1), "CLight");
        record["m_DefaultValue"] = light["score"].Whole(0);
        record["m_ValueBias"] = Bias(light["value"]);
        records.push_back(record);
    }
    Json plinko;
    plinko["m_RNGValueUpdaterComp"] = Ref("Table/Game", "CRNGValuesUpdater");
    plinko["m_BallPits"] = Json::array({Ref("Table/Pit", "CBallPit")});
    plinko["m_PlinkoTableSelectionComp"] = Ref(setup.selection, "CSelectPlinkoTable");
    Json updater;
    updater["m_PlinkoSelectScreenComp"] = Ref(setup.selection, "CSelectPlinkoTable");
    updater["m_LastDroppedUIComp"] = Ref(setup.lastDropped, "CLastDroppedUI");
    updater["m_MinMaxChangeTimer"] = Vec({6, 12});
    updater["m_ValueObjects"] = records;
    Object game{"Game", nullptr, nullptr, !setup.waits};
    game.components.push_back(Json{{"type", "CPlinko"}, {"fields", plinko}});
    game.components.push_back(Json{{"type", "CRNGValuesUpdater"}, {"fields", updater}});
    return Build(game, layer);
}

Json MakePit(const Field& pit, const Setup& setup, long layer) {
    pit.Keys({"y", "size"});
    Object object{"Pit", Vec({0, pit["y"].Number(), 0})};
    object.components.push_back(
        Json{{"type", "BoxCollider2D"}, {"fields", Json{{"size", Colour(Size(pit["size"]))}, {"isTrigger", true}}}});
    Json fields;
    fields["m_ResetBallToChute"] = false;
    fields["m_MinBallVelocity"] = 1;
    fields["m_BallManagerComp"] = Ref("BallManager", "CBallManager");
    fields["m_PlinkoSelectionComp"] = Ref(setup.selection, "CSelectPlinkoTable");
    object.components.push_back(Json{{"type", "CBallPit"}, {"fields", fields}});
    return Build(object, layer);
}

/// A score-area label, in the UI camera's pixels.
Json ScoreLabel(const char* name, double x, double y, const char* font, const char* text, const char* alignment,
                const Json& colour) {
    const bool big = std::string(font).find("_48_") != std::string::npos;
    Json settings;
    settings["m_FontName"] = font;
    settings["m_UnmodifiedText"] = text;
    settings["m_Alignment"] = alignment;
    settings["m_SpaceMultiplier"] = big ? 16 : 10;
    settings["m_LetterSpacing"] = Vec({0, big ? -58.0 : -40.0});
    Json fields;
    fields["m_Anchor"] = "WorldSpace";
    fields["m_IgnoreZOrder"] = true;
    fields["m_Settings"] = settings;
    fields["m_ColourAndMaterial"] = Json{{"m_Colour", colour}};
    Json label;
    label["name"] = name;
    label["position"] = Vec({x, y, -1});
    label["components"] = Json::array({Json{{"type", "marlint.UI.CBaseBitmapFont"}, {"fields", fields}}});
    return label;
}

/// The score, bonus, multiplier and ball count the table shows on the UI layer while it plays.
Json MakeScoreArea(const Setup& setup, const Json& counters) {
    const std::string path = "Table/" + setup.scoreArea;
    const Json caption = Vec({0.7, 0.75, 0.9, 1});
    const Json white = Vec({1, 1, 1, 1});
    const Json gold = Vec({1, 0.85, 0.3, 1});
    const char* label = "marlint.UI.CBaseBitmapFont";
    Json fields;
    fields["m_ScoreValueLabels"] = Json::array({Ref(path + "/Score", label)});
    fields["m_BonusScoreValueLabel"] = Ref(path + "/Bonus", label);
    fields["m_MultiplierLabel"] = Ref(path + "/Multiplier", label);
    fields["m_BallCountLabel"] = Ref(path + "/Balls", label);
    fields["m_InfiniteIcon"] = Json{{"ref", path + "/Infinite"}};
    fields["m_GameNameLabel"] = Ref(setup.title, "CTextScroll");
    fields["m_RNGComp"] = Ref("Table/Game", "CRNGValuesUpdater");
    fields["m_LastDroppedUIComp"] = Ref(setup.lastDropped, "CLastDroppedUI");
    if (!counters.empty()) fields["m_SingleLabelCounters"] = counters;
    fields["m_InitialBalls"] = 10;
    fields["m_IncrementScore"] = setup.countUp;
    // Counting up runs evenly over the second.
    if (setup.countUp) fields["m_IncrementCurve"] = Json{{"keys", Json::array({Vec({0, 0, 1, 1}), Vec({1, 1, 1, 1})})}};

    Json infiniteFields;
    infiniteFields["m_Anchor"] = "WorldSpace";
    infiniteFields["m_IgnoreZOrder"] = true;
    infiniteFields["m_IgnoreScale"] = true;
    infiniteFields["m_Misc"] =
        Json{{"m_Filename", "icon_star.png"}, {"m_SetAsActualSize", true}, {"m_AddToSize", Vec({60, 60})}};
    Json infinite;
    infinite["name"] = "Infinite";
    infinite["position"] = Vec({430, 840, -1});
    infinite["active"] = false;
    infinite["components"] = Json::array({Json{{"type", "marlint.UI.CSprite"}, {"fields", infiniteFields}}});

    Json area;
    area["name"] = setup.scoreArea;
    area["components"] = Json::array({Json{{"type", "CScoreArea"}, {"fields", fields}}});
    area["children"] = Json::array({
        ScoreLabel("ScoreCaption", 200, 905, "DejaVuSans_32_Regular", "Score", "CENTER", caption),
        ScoreLabel("Score", 200, 860, "DejaVuSans_48_Bold", "0", "CENTER", white),
        ScoreLabel("Bonus", 200, 660, "DejaVuSans_32_Bold", "", "CENTER", gold),
        ScoreLabel("Multiplier", -420, 660, "DejaVuSans_32_Regular", "", "LEFT", white),
        ScoreLabel("BallsCaption", 430, 905, "DejaVuSans_32_Regular", "Balls", "CENTER", caption),
        ScoreLabel("Balls", 430, 860, "DejaVuSans_48_Bold", "10", "CENTER", white),
        infinite,
    });
    area["layer"] = 0;
    return area;
}

/// The items beside pins, lights and holes, and the physics items, into `children`; gives the score area's counter
/// records (the holes' first, then the named counters).
Json AddBoardItems(const Field& description, const Setup& setup, std::size_t holes, long layer, Json& children) {
    Board board;
    board.layer = layer;
    board.lights = description["lights"].Size(0);
    const bool holeCounters = description.Has("holeCounters") && description["holeCounters"].IsBoolean() &&
                              description["holeCounters"].Boolean();
    if (description.Has("holeCounters") && !description["holeCounters"].IsBoolean())
        description["holeCounters"].Fail("expected true or false, got " + description["holeCounters"].Describe());
    board.counterBase = holeCounters ? holes : 0;
    board.counters = description.Has("counters") ? description["counters"].Size(0) : 0;
    if (!setup.scoreArea.empty()) board.scoreArea = "Table/" + setup.scoreArea;
    if ((holeCounters || board.counters > 0) && board.scoreArea.empty())
        description["templates"][setup.name.c_str()].Fail("counters need a \"scoreArea\"");

    if (description.Has("bumpers")) AddBumpers(description["bumpers"], board, children);
    if (description.Has("scoringPins")) AddScoringPins(description["scoringPins"], board, children);
    if (description.Has("kickers")) AddKickers(description["kickers"], board, children);
    if (description.Has("teleports")) AddTeleports(description["teleports"], board, children);
    if (description.Has("lightGroups")) AddLightGroups(description["lightGroups"], board, children);
    if (description.Has("physics")) AddPhysics(description["physics"], layer, children);
    if (holeCounters) AddHoleCounters(holes, board, children);
    if (description.Has("counters")) AddCounters(description["counters"], board, children);

    Json records = Json::array();
    const char* label = "marlint.UI.CBaseBitmapFont";
    if (holeCounters)
        for (std::size_t i = 1; i <= holes; ++i)
            records.push_back(Json{{"m_Name", "Hole " + std::to_string(i)},
                                   {"m_ValueLabel", Ref("Table/Layout/Hole_" + std::to_string(i) + "/Count", label)}});
    for (std::size_t i = 0; i < board.counters; ++i)
        records.push_back(
            Json{{"m_Name", description["counters"].At(i)["name"].Text()},
                 {"m_ValueLabel", Ref("Table/Layout/Counter_" + std::to_string(i + 1) + "/Value", label)}});
    return records;
}

// ---- dice: holes that count the balls they catch on the score area ----------------------------------------------

constexpr long kDiceFaces = 6;

/// The object of `name` among `parent`'s children.
Json& Child(Json& parent, const std::string& name) {
    for (Json& child : parent["children"])
        if (child["name"] == name) return child;
    throw std::logic_error(std::string("no child ") + name);
}

/// `holes.dice` gives each hole a die face (1 to 6) or none (0); the faces in use run from 1 without a gap, each on
/// one hole. A hole with a face k shows a small counter under its value and, when it catches a ball, adds one to the
/// score area's counter k - 1 (AddToSingleValue), whose label is that counter. A template without a score area
/// has no dice.
void AddDice(const Field& holes, const Setup& setup, long layer, Json& table) {
    if (!holes.Has("dice")) return;
    const Field dice = holes["dice"];
    const std::size_t count = holes["values"].Size(1);
    if (dice.Size(0) != count)
        dice.Fail(std::string("expected one face (0 for none) for each of the ") + std::to_string(count) +
                  " holes, got " + dice.Describe());
    std::vector<std::string> faceHoles(kDiceFaces + 1);
    long highest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const long face = dice.At(i).Whole(0);
        if (face > kDiceFaces)
            dice.At(i).Fail(std::string("expected a face from 0 to 6, got ") + dice.At(i).Describe());
        if (face == 0) continue;
        if (!faceHoles[static_cast<std::size_t>(face)].empty())
            dice.At(i).Fail(std::string("the face ") + std::to_string(face) + " is on two holes");
        faceHoles[static_cast<std::size_t>(face)] = std::string("Hole_") + std::to_string(i + 1);
        highest = std::max(highest, face);
    }
    for (long face = 1; face <= highest; ++face)
        if (faceHoles[static_cast<std::size_t>(face)].empty())
            dice.Fail(std::string("the faces skip ") + std::to_string(face) + "; they run from 1 without a gap");
    if (setup.scoreArea.empty()) return; // no score area in this template: nothing counts the dice

    const char* label = "marlint.UI.CBaseBitmapFont";
    const std::string areaPath = std::string("Table/") + setup.scoreArea;
    Json& tableObject = table["objects"][0];
    Json& layout = Child(tableObject, "Layout");
    // The dice counters follow the counters the table has already (hole and named counters).
    Json& areaFields = Child(tableObject, setup.scoreArea)["components"][0]["fields"];
    Json counters = areaFields.contains("m_SingleLabelCounters") ? areaFields["m_SingleLabelCounters"] : Json::array();
    const std::size_t first = counters.size();
    for (long face = 1; face <= highest; ++face) {
        const std::string& holeName = faceHoles[static_cast<std::size_t>(face)];
        const std::string counterPath = std::string("Table/Layout/") + holeName + "/Dice";
        Json& hole = Child(layout, holeName);
        Json message;
        message["m_Script"] = Ref(areaPath, "CScoreArea");
        message["m_Methods"] = Json::array({"AddToSingleValue"});
        message["m_Arguments"] = std::to_string(first + static_cast<std::size_t>(face - 1));
        hole["components"][0]["fields"]["m_OnTriggerMessages"] = Json::array({message});
        Object counter{"Dice", Vec({0, 0.4, -0.02}), Vec({0.007, 0.007, 1})};
        counter.components.push_back(Label("0", Vec({0.55, 0.85, 1, 1})));
        hole["children"].push_back(Build(counter, layer));
        counters.push_back(
            Json{{"m_Name", std::string("Dice") + std::to_string(face)}, {"m_ValueLabel", Ref(counterPath, label)}});
    }
    areaFields["m_SingleLabelCounters"] = counters;
}

Json MakeTableObject(const Field& description, const Setup& setup, long layer) {
    const HoleRow holes = ReadHoleRow(description["holes"]);
    double wallX = 0;
    double wallY = 0;
    std::vector<double> wallSize;
    const Json frame = MakeFrame(description["frame"], holes, layer, wallX, wallY, wallSize);

    // The backboard fills the frame from wall centre to wall centre, the walls' height, behind the board.
    Object backboard{"Backboard", Vec({0, wallY, 1}), Vec({0.01, 0.01, 1})};
    backboard.components.push_back(Sprite("white_square.png", std::round(2 * wallX * kSpriteUnitsPerWorldUnit),
                                          std::round(wallSize[1] * kSpriteUnitsPerWorldUnit),
                                          Colour(description["backboard"].Numbers(4))));

    Object layout{"Layout", nullptr, nullptr, !setup.waits};
    AddPins(description["pins"], layout.children);
    AddLights(description["lights"], layer, layout.children);
    AddHoles(description["holes"], layer, layout.children);
    const Json counters = AddBoardItems(description, setup, holes.centres.size(), layer, layout.children);

    const Field drop = description["drop"];
    drop.Keys({"y"});
    const double dropY = drop["y"].Number();

    Object table{"Table", Vec({0, 0, 0}), nullptr, false};
    table.children.push_back(MakeGame(description["holes"], description["lights"], setup, layer));
    table.children.push_back(Build(backboard, layer));
    table.children.push_back(Build(layout, layer));
    table.children.push_back(frame);
    table.children.push_back(Build(Object{"Holes", nullptr, nullptr, !setup.waits}, layer));
    table.children.push_back(Build(Object{"DropPosition", Vec({0, dropY, 0})}, layer));
    if (setup.autoDropPoint) table.children.push_back(Build(Object{"AutoDropPoint", Vec({0, dropY, 0})}, layer));
    table.children.push_back(MakePit(description["pit"], setup, layer));
    if (!setup.scoreArea.empty()) table.children.push_back(MakeScoreArea(setup, counters));
    Json written{{"objects", Json::array({Build(table, layer)})}};
    AddDice(description["holes"], setup, layer, written);
    return written;
}

// ---- the text ------------------------------------------------------------------------------------------------------

std::string OneLine(const Json& value) {
    if (value.is_object()) {
        std::string out = "{";
        for (auto it = value.begin(); it != value.end(); ++it)
            out += (it == value.begin() ? "" : ", ") + Json(it.key()).dump() + ": " + OneLine(it.value());
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            out += (i ? ", " : "") + OneLine(value[i]);
        return out + "]";
    }
    return value.dump();
}

/// `used` is how many columns the line holds before the value (indentation and key).
void Write(const Json& value, std::size_t depth, std::size_t used, std::string& out) {
    std::string line = OneLine(value);
    if (used + line.size() <= kLineWidth || !value.is_structured() || value.empty()) {
        out += line;
        return;
    }
    const std::string indent(depth + 1, ' ');
    out += value.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += indent;
        std::size_t lead = indent.size();
        if (value.is_object()) {
            const std::string key = Json(it.key()).dump() + ": ";
            out += key;
            lead += key.size();
        }
        Write(it.value(), depth + 1, lead, out);
    }
    out += "\n" + std::string(depth, ' ') + (value.is_object() ? "}" : "]");
}

} // namespace

std::string FormatTemplate(const nlohmann::ordered_json& value) {
    std::string out;
    Write(value, 0, 0, out);
    return out + "\n";
}

std::vector<TableFile> MakeTable(const nlohmann::ordered_json& description, const std::string& label) {
    if (IsPinballDescription(description)) return MakePinballTable(description, label);
    const Field root(description, label, "");
    root.Keys({"layer", "backboard", "pins", "lights", "holes", "frame", "drop", "pit", "templates"},
              {"bumpers", "scoringPins", "kickers", "teleports", "lightGroups", "physics", "holeCounters", "counters"});
    const long layer = root["layer"].Whole(0);
    if (layer > 31) root["layer"].Fail("expected a layer from 0 to 31, got " + root["layer"].Describe());
    const Field templates = root["templates"];
    if (!description["templates"].is_object() || description["templates"].empty())
        templates.Fail("expected an object naming at least one template, got " + templates.Describe());
    std::vector<TableFile> files;
    for (auto it = description["templates"].begin(); it != description["templates"].end(); ++it) {
        const std::string name = it.key();
        if (name.empty() || name.find_first_of("/\\.") != std::string::npos)
            templates.Fail("the template name \"" + name + "\" is refused");
        const Setup setup = ReadSetup(templates[name.c_str()], name);
        files.push_back({name + ".json", FormatTemplate(MakeTableObject(root, setup, layer))});
    }
    return files;
}

std::vector<TableFile> MakeTableFromFile(const std::filesystem::path& description) {
    const std::string label = description.string();
    std::ifstream in(description, std::ios::binary);
    if (!in) throw TableError(label + ": cannot read the file");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        throw TableError(label + ": malformed JSON: " + e.what());
    }
    return MakeTable(json, label);
}

} // namespace tools
