#pragma once
// Key codes in scene files: by value name ("Space", "Escape") through the hand table, or by number.

#include "platform/input.h"
#include "platform/value.h"

namespace platform {

template <> struct EnumTable<KeyCode> {
    static constexpr bool defined = true;
    static const std::vector<std::pair<std::string_view, int>>& Table() { return KeyCodeTable(); }
};

} // namespace platform
