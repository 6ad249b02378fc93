#pragma once
// Text helpers of the word lists: ASCII case, lines, and the files the word components keep in the persistent-data
// folder (read with a size bound, written through the platform's atomic save).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Dictionary::WordText {

/// The largest word file read (bytes); a larger one is refused.
inline constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}
inline std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}
inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}
inline bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return Lower(text).find(Lower(part)) != std::string::npos;
}
inline bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

/// The lines of a text split at "\n" and "\r\n"; a final line break ends the last line and starts none.
std::vector<std::string_view> Lines(std::string_view text);

/// Whether a file name stays inside its folder: not empty, without "/", "\\" or "..".
bool IsPlainFileName(std::string_view name);

/// Reads a word file of at most kMaxFileBytes. False, with `problem` naming the file, when it cannot.
bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& problem);

/// Each word followed by "\n", written atomically. False, with `problem` naming the file, when it cannot (the old
/// file stays).
bool WriteWords(const std::filesystem::path& file, const std::vector<std::string>& words, std::string& problem);

} // namespace Dictionary::WordText
