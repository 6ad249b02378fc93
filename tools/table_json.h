#pragma once
// The pieces every table template is written from: numbers as the templates print them, objects, sprites, labels,
// references, message lists and ball triggers, shared by the table maker's parts.

#include "tools/table_field.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tools::board_json {

using Json = nlohmann::ordered_json;

constexpr int kRowDecimals = 2;                  // pin rows snap to 1/100 world unit
constexpr int kColumnDecimals = 3;               // horizontal places snap to 1/1000 world unit
constexpr double kSpriteUnitsPerWorldUnit = 100; // board sprites are drawn at scale 0.01

/// Rounds to `decimals` places the way a decimal print does (correctly, from the exact binary value).
inline double Snap(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto printed =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    double snapped = 0;
    std::from_chars(buffer.data(), printed.ptr, snapped);
    return snapped;
}

/// A whole value is written without a fraction ("6", not "6.0"); zero never as "-0".
inline Json Num(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return static_cast<long long>(value);
    return value;
}

inline Json Vec(std::initializer_list<double> values) {
    Json list = Json::array();
    for (double v : values)
        list.push_back(Num(v));
    return list;
}

inline Json Colour(const std::vector<double>& rgba) {
    Json list = Json::array();
    for (double v : rgba)
        list.push_back(Num(v));
    return list;
}

inline Json Ref(const std::string& path, const char* component) {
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

inline Json Build(const Object& o, long layer) {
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

inline Json Sprite(const std::string& file, double width, double height, const Json& colour = nullptr) {
    Json fields;
    fields["m_Anchor"] = "WorldSpace";
    fields["m_IgnoreZOrder"] = true;
    fields["m_IgnoreScale"] = true;
    fields["m_Misc"] = Json{{"m_Filename", file}, {"m_SetAsActualSize", true}, {"m_AddToSize", Vec({width, height})}};
    if (!colour.is_null()) fields["m_ColourAndMaterial"] = Json{{"m_Colour", colour}};
    return Json{{"type", "marlint.UI.CSprite"}, {"fields", fields}};
}

inline Json Label(const std::string& text, const Json& colour) {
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
inline Json Message(const std::string& path, const char* component, const char* method,
                    const std::string& arguments = {}) {
    Json message{{"m_Script", Ref(path, component)}, {"m_Methods", Json::array({method})}, {"m_SelectedID", 0}};
    if (!arguments.empty()) message["m_Arguments"] = arguments;
    return message;
}

/// The circle that reports a ball to its board item, running `messages` when a ball enters it.
inline Json Trigger(double y, double radius, const std::string& itemPath, const char* itemType, long layer,
                    const Json& messages = Json::array()) {
    Object trigger{"Trigger", Vec({0, y, 0})};
    trigger.components.push_back(
        Json{{"type", "CircleCollider2D"}, {"fields", Json{{"radius", radius}, {"isTrigger", true}}}});
    Json fields{{"m_ParentBaseItem", Ref(itemPath, itemType)}};
    if (!messages.empty()) fields["m_OnTriggerMessages"] = messages;
    trigger.components.push_back(Json{{"type", "CCircleMessageObject"}, {"fields", fields}});
    return Build(trigger, layer);
}

/// A number of `field` from `minimum` on.
inline double AtLeast(const Field& field, double minimum) {
    const double value = field.Number();
    if (value < minimum) field.Fail("expected a number from " + Json(minimum).dump() + ", got " + field.Describe());
    return value;
}

inline std::vector<double> Size(const Field& field) {
    std::vector<double> size = field.Numbers(2);
    if (size[0] <= 0 || size[1] <= 0) field.Fail("expected a positive width and height, got " + field.Describe());
    return size;
}

} // namespace tools::board_json
