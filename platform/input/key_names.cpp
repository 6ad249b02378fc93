// The value names of the key codes, as scene files and input scripts name keys.

#include "platform/input.h"

#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

using KeyEntry = std::pair<std::string_view, int>;

// Lists each key name beside its number, in ascending number order. Printable keys carry their
// ASCII codes, with letters under their lower-case values: "A" is 97, so 65 to 90 have no entry.
// The string_views point at string literals, which live as long as the program, so the entries
// stay valid however the vector is copied or moved; a name built at run time would not have that
// guarantee.
std::vector<KeyEntry> BuildKeyCodeTable() {
    // Two numbers appear twice: 359 as RightCommand and RightWindows, 360 as LeftCommand and
    // LeftWindows. Both spellings can be read, but the one listed first is the one written back,
    // so swapping such a pair changes the output of KeyCodeName.
    std::vector<KeyEntry> table = {
        {"None", 0},
        {"Backspace", 8},
        {"Tab", 9},
        {"Clear", 12},
        {"Return", 13},
        {"Pause", 19},
        {"Escape", 27},
        {"Space", 32},
        {"Exclaim", 33},
        {"DoubleQuote", 34},
        {"Hash", 35},
        {"Dollar", 36},
        {"Percent", 37},
        {"Ampersand", 38},
        {"Quote", 39},
        {"LeftParen", 40},
        {"RightParen", 41},
        {"Asterisk", 42},
        {"Plus", 43},
        {"Comma", 44},
        {"Minus", 45},
        {"Period", 46},
        {"Slash", 47},
        {"Alpha0", 48},
        {"Alpha1", 49},
        {"Alpha2", 50},
        {"Alpha3", 51},
        {"Alpha4", 52},
        {"Alpha5", 53},
        {"Alpha6", 54},
        {"Alpha7", 55},
        {"Alpha8", 56},
        {"Alpha9", 57},
        {"Colon", 58},
        {"Semicolon", 59},
        {"Less", 60},
        {"Equals", 61},
        {"Greater", 62},
        {"Question", 63},
        {"At", 64},
        {"LeftBracket", 91},
        {"Backslash", 92},
        {"RightBracket", 93},
        {"Caret", 94},
        {"Underscore", 95},
        {"BackQuote", 96},
        {"A", 97},
        {"B", 98},
        {"C", 99},
        {"D", 100},
        {"E", 101},
        {"F", 102},
        {"G", 103},
        {"H", 104},
        {"I", 105},
        {"J", 106},
        {"K", 107},
        {"L", 108},
        {"M", 109},
        {"N", 110},
        {"O", 111},
        {"P", 112},
        {"Q", 113},
        {"R", 114},
        {"S", 115},
        {"T", 116},
        {"U", 117},
        {"V", 118},
        {"W", 119},
        {"X", 120},
        {"Y", 121},
        {"Z", 122},
        {"LeftCurlyBracket", 123},
        {"Pipe", 124},
        {"RightCurlyBracket", 125},
        {"Tilde", 126},
        {"Delete", 127},
        {"Keypad0", 256},
        {"Keypad1", 257},
        {"Keypad2", 258},
        {"Keypad3", 259},
        {"Keypad4", 260},
        {"Keypad5", 261},
        {"Keypad6", 262},
        {"Keypad7", 263},
        {"Keypad8", 264},
        {"Keypad9", 265},
        {"KeypadPeriod", 266},
        {"KeypadDivide", 267},
        {"KeypadMultiply", 268},
        {"KeypadMinus", 269},
        {"KeypadPlus", 270},
        {"KeypadEnter", 271},
        {"KeypadEquals", 272},
        {"UpArrow", 300},
        {"DownArrow", 301},
        {"RightArrow", 302},
        {"LeftArrow", 303},
        {"Insert", 304},
        {"Home", 305},
        {"End", 306},
        {"PageUp", 307},
        {"PageDown", 308},
        {"F1", 320},
        {"F2", 321},
        {"F3", 322},
        {"F4", 323},
        {"F5", 324},
        {"F6", 325},
        {"F7", 326},
        {"F8", 327},
        {"F9", 328},
        {"F10", 329},
        {"F11", 330},
        {"F12", 331},
        {"F13", 332},
        {"F14", 333},
        {"F15", 334},
        {"Numlock", 350},
        {"CapsLock", 351},
        {"ScrollLock", 352},
        {"RightShift", 353},
        {"LeftShift", 354},
        {"RightControl", 355},
        {"LeftControl", 356},
        {"RightAlt", 357},
        {"LeftAlt", 358},
        {"RightCommand", 359},
        {"RightWindows", 359},
        {"LeftCommand", 360},
        {"LeftWindows", 360},
        {"AltGr", 361},
        {"Help", 380},
        {"Print", 381},
        {"SysReq", 382},
        {"Break", 383},
        {"Menu", 384},
        {"Mouse0", 400},
        {"Mouse1", 401},
        {"Mouse2", 402},
        {"Mouse3", 403},
        {"Mouse4", 404},
        {"Mouse5", 405},
        {"Mouse6", 406},
    };
    return table;
}

} // namespace

// The table is built on the first call and shared by every later one. Being a function-local
// static, it is also ready for callers that run during the start-up of other globals, and its
// construction is thread-safe.
const std::vector<std::pair<std::string_view, int>>& KeyCodeTable() {
    static const std::vector<KeyEntry> table = BuildKeyCodeTable();
    return table;
}

// Scans from the front and stops at the first match, so 359 gives "RightCommand", never
// "RightWindows".
std::string_view KeyCodeName(KeyCode key) {
    const int value = static_cast<int>(key);
    for (const auto& [name, number] : KeyCodeTable()) {
        if (number == value) return name;
    }
    // An unlisted number, such as 65, gives an empty view. KeyCode 0 is listed and gives "None",
    // so empty means unknown rather than no key.
    return {};
}

// Compares whole names with case, so "space" does not match "Space". Both names of a doubled
// number lead to the same code.
bool KeyCodeFromName(std::string_view name, KeyCode& key) {
    for (const auto& [entry, number] : KeyCodeTable()) {
        if (entry == name) {
            key = static_cast<KeyCode>(number);
            return true;
        }
    }
    // On failure `key` is left untouched, so a caller can preset a default and must check the
    // result before trusting a new value.
    return false;
}

} // namespace platform
