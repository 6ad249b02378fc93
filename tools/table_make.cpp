#include "tools/table_make.h"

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

/// One value of a description with its place in it, for errors that name the file and the field.
class Field {
public:
    Field(const Json& value, const std::string& label, std::string path)
        : m_value(value), m_label(label), m_path(std::move(path)) {}

    [[noreturn]] void Fail(const std::string& message) const {
        throw TableError(m_label + ": " + (m_path.empty() ? std::string() : m_path + ": ") + message);
    }

    std::string Describe() const {
        std::string text = m_value.dump();
        return text.size() > 40 ? text.substr(0, 37) + "..." : text;
    }

    /// An object holding the `required` keys and maybe the `optional` ones, nothing else.
    const Field& Keys(std::initializer_list<const char*> required,
                      std::initializer_list<const char*> optional = {}) const {
        if (!m_value.is_object()) Fail("expected an object, got " + Describe());
        std::set<std::string> known;
        for (const char* key : required) {
            known.insert(key);
            if (!m_value.contains(key)) Fail("missing \"" + std::string(key) + "\"");
        }
        known.insert(optional.begin(), optional.end());
        for (auto it = m_value.begin(); it != m_value.end(); ++it)
            if (!known.count(it.key())) Fail("unknown key \"" + it.key() + "\"");
        return *this;
    }

    bool Has(const char* key) const { return m_value.contains(key); }

    Field operator[](const char* key) const {
        if (!m_value.is_object() || !m_value.contains(key)) Fail("missing \"" + std::string(key) + "\"");
        return Field(m_value[key], m_label, m_path.empty() ? key : m_path + "." + key);
    }

    Field At(std::size_t index) const {
        if (!m_value.is_array() || index >= m_value.size()) Fail("missing entry " + std::to_string(index));
        return Field(m_value[index], m_label, m_path + "[" + std::to_string(index) + "]");
    }

    double Number() const {
        if (!m_value.is_number()) Fail("expected a number, got " + Describe());
        return m_value.get<double>();
    }

    long Whole(long minimum) const {
        if (!m_value.is_number_integer() || m_value.get<long>() < minimum)
            Fail("expected a whole number from " + std::to_string(minimum) + ", got " + Describe());
        return m_value.get<long>();
    }

    std::string Text() const {
        if (!m_value.is_string() || m_value.get<std::string>().empty()) Fail("expected a text, got " + Describe());
        return m_value.get<std::string>();
    }

    std::size_t Size(std::size_t minimum) const {
        if (!m_value.is_array() || m_value.size() < minimum)
            Fail("expected a list of at least " + std::to_string(minimum) + ", got " + Describe());
        return m_value.size();
    }

    std::vector<double> Numbers(std::size_t count) const {
        if (!m_value.is_array() || m_value.size() != count)
            Fail("expected a list of " + std::to_string(count) + " numbers, got " + Describe());
        std::vector<double> numbers;
        for (std::size_t i = 0; i < count; ++i)
            numbers.push_back(At(i).Number());
        return numbers;
    }

private:
    const Json& m_value;
    const std::string& m_label;
    std::string m_path;
};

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
    Json components = Json::array();
    Json children = Json::array();
};

Json Build(const Object& o, long layer) {
    Json out;
    out["name"] = o.name;
    if (!o.position.is_null()) out["position"] = o.position;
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

/// The circle that reports a ball to its board item.
Json Trigger(double y, double radius, const std::string& itemPath, const char* itemType, long layer) {
    Object trigger{"Trigger", Vec({0, y, 0})};
    trigger.components.push_back(
        Json{{"type", "CircleCollider2D"}, {"fields", Json{{"radius", radius}, {"isTrigger", true}}}});
    trigger.components.push_back(
        Json{{"type", "CCircleMessageObject"}, {"fields", Json{{"m_ParentBaseItem", Ref(itemPath, itemType)}}}});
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

void AddLights(const Field& lights, long layer, Json& children) {
    const std::size_t count = lights.Size(0);
    for (std::size_t i = 0; i < count; ++i) {
        const Field light = lights.At(i);
        light.Keys({"kind", "at", "score"}, {"multiplier"});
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
        const std::string path = "Layout/" + name;
        Json fields;
        fields["m_Type"] = "Light";
        fields["m_Score"] = score;
        fields["m_AddScoreToLastDroppedUI"] = true;
        fields["m_LightType"] = kind->name;
        fields["m_Multiplier"] = multiplier;
        fields["m_SoundResource"] = "lightChime";
        fields["m_ResetTimer"] = 1;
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
        item.children = Json::array(
            {Build(off, layer), Build(on, layer), Trigger(0, 0.18, path, "CLight", layer), Build(value, layer)});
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
    holes.Keys({"left", "right", "y", "values"});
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
        const std::string path = "Layout/" + name;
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

// ---- the frame: walls, dividers, floor -----------------------------------------------------------------------------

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

Json MakeFrame(const Field& frame, const HoleRow& holes, long layer) {
    frame.Keys({"colour", "walls", "floor", "dividers"});
    const Json colour = Colour(frame["colour"].Numbers(4));
    const Field walls = frame["walls"];
    walls.Keys({"x", "y", "size"});
    const Field floor = frame["floor"];
    floor.Keys({"y", "size"});
    const Field dividers = frame["dividers"];
    dividers.Keys({"y", "size"});
    const double wallX = walls["x"].Number();
    const double wallY = walls["y"].Number();
    const std::vector<double> wallSize = Size(walls["size"]);
    const double dividerY = dividers["y"].Number();
    const std::vector<double> dividerSize = Size(dividers["size"]);

    Json children = Json::array();
    children.push_back(Wall("LeftWall", -wallX, wallY, wallSize, colour, layer));
    children.push_back(Wall("RightWall", wallX, wallY, wallSize, colour, layer));
    for (std::size_t i = 0; i < holes.boundaries.size(); ++i)
        children.push_back(
            Wall("Divider_" + std::to_string(i + 1), holes.boundaries[i], dividerY, dividerSize, colour, layer));
    children.push_back(Wall("Floor", 0, floor["y"].Number(), Size(floor["size"]), colour, layer));
    Object root{"Frame"};
    root.children = children;
    return Json{{"objects", Json::array({Build(root, layer)})}};
}

Json MakeLayout(const Field& description, long layer) {
    Json children = Json::array();
    AddPins(description["pins"], children);
    AddLights(description["lights"], layer, children);
    AddHoles(description["holes"], layer, children);
    Object root{"Layout"};
    root.children = children;
    return Json{{"objects", Json::array({Build(root, layer)})}};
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

std::vector<TableFile> MakeTable(const nlohmann::ordered_json& description, const std::string& name,
                                 const std::string& label) {
    const Field root(description, label, "");
    root.Keys({"layer", "pins", "lights", "holes", "frame"});
    const long layer = root["layer"].Whole(0);
    if (layer > 31) root["layer"].Fail("expected a layer from 0 to 31, got " + root["layer"].Describe());
    const Json layout = MakeLayout(root, layer);
    const Json frame = MakeFrame(root["frame"], ReadHoleRow(root["holes"]), layer);
    return {{name + "/Layout.json", FormatTemplate(layout)}, {name + "/Frame.json", FormatTemplate(frame)}};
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
    return MakeTable(json, description.stem().string(), label);
}

} // namespace tools
