#pragma once
// The single argument of a call sent by name.

#include "platform/math.h"
#include "platform/ref.h"

#include <string>
#include <variant>

namespace platform {

/// What a send by name carries: nothing, a text, a scene object, an int, a float, a bool or a vector.
class Arg {
public:
    enum class Kind { None, Text, Object, Int, Float, Bool, Vector };

    Arg() = default;
    Arg(std::string text) : m_value(std::move(text)) {}
    Arg(const char* text) : m_value(std::string(text)) {}
    Arg(std::string_view text) : m_value(std::string(text)) {}
    Arg(Ref<Object> object) : m_value(object) {}
    Arg(Object* object) : m_value(Ref<Object>(object)) {}
    Arg(int value) : m_value(value) {}
    Arg(float value) : m_value(value) {}
    Arg(bool value) : m_value(value) {}
    Arg(Vector3 value) : m_value(value) {}
    Arg(Vector2 value) : m_value(Vector3(value)) {}

    Kind kind() const noexcept { return static_cast<Kind>(m_value.index()); }
    bool empty() const noexcept { return kind() == Kind::None; }

    const std::string& text() const { return std::get<std::string>(m_value); }
    const Ref<Object>& object() const { return std::get<Ref<Object>>(m_value); }
    int intValue() const { return std::get<int>(m_value); }
    float floatValue() const { return std::get<float>(m_value); }
    bool boolValue() const { return std::get<bool>(m_value); }
    Vector3 vector() const { return std::get<Vector3>(m_value); }

    static const char* KindName(Kind kind);

private:
    std::variant<std::monostate, std::string, Ref<Object>, int, float, bool, Vector3> m_value;
};

} // namespace platform
