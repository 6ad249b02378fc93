/*
 * Wraps JSON values so that reading and checking are one step: the checking getters return the
 * value in the wanted form or raise a TableError through Fail. operator[] and At step down into a
 * value and hand back a new wrapper with a longer path, so the place in the description travels
 * with the value. Wrappers hold references to the document and the label, so both have to outlive
 * them.
 */
#pragma once
// The table descriptions' reader: one value of a description with its place in it, so that every error names the
// file and the field.

#include "tools/table_make.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tools {

/// One value of a description with its place in it, for errors that name the file and the field.
class Field {
public:
    using Json = nlohmann::ordered_json;

    Field(const Json& value, const std::string& label, std::string path)
        : m_value(value), m_label(label), m_path(std::move(path)) {}

    [[noreturn]] void Fail(const std::string& message) const {
        throw TableError(m_label + ": " + (m_path.empty() ? std::string() : m_path + ": ") + message);
    }

    std::string Describe() const {
        std::string text = m_value.dump();
        // Text longer than 40 characters is cut to 37 plus three dots, so an error about a large
        // list stays short.
        return text.size() > 40 ? text.substr(0, 37) + "..." : text;
    }

    /// An object holding the `required` keys and maybe the `optional` ones, nothing else.
    const Field& Keys(std::initializer_list<const char*> required,
                      std::initializer_list<const char*> optional = {}) const {
        // Required keys are checked before unknown ones, and a key whose value is null counts as
        // present. Returning the field itself lets calls be chained.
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

    bool Has(const char* key) const { return m_value.is_object() && m_value.contains(key); }

    Field operator[](const char* key) const {
        // The check has to come first, because the library's const operator[] must not be asked
        // for an absent key.
        if (!Has(key)) Fail("missing \"" + std::string(key) + "\"");
        // An empty root path adds no leading dot; further down a path reads like
        // bumpers[2].radius, with indices from 0.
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

    double Positive() const {
        const double value = Number();
        if (!(value > 0)) Fail("expected a positive number, got " + Describe());
        return value;
    }

    long Whole(long minimum) const {
        // 3 passes, but 3.0 is held as a floating-point number and is refused.
        if (!m_value.is_number_integer() || m_value.get<long>() < minimum)
            Fail("expected a whole number from " + std::to_string(minimum) + ", got " + Describe());
        return m_value.get<long>();
    }

    bool IsBoolean() const { return m_value.is_boolean(); }
    // Makes no check of its own, so ask IsBoolean first; on another type the library's own
    // exception comes out, without file or field.
    bool Boolean() const { return m_value.get<bool>(); }

    std::string Text() const {
        if (!m_value.is_string() || m_value.get<std::string>().empty()) Fail("expected a text, got " + Describe());
        return m_value.get<std::string>();
    }

    std::size_t Size(std::size_t minimum) const {
        // A minimum of 0 still refuses anything but a list, so loops over Size(0) check their
        // input too.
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

    /// A list of texts, maybe empty.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < Size(0); ++i)
            texts.push_back(At(i).Text());
        return texts;
    }

private:
    const Json& m_value;
    const std::string& m_label;
    std::string m_path;
};

} // namespace tools
