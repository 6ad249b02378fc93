/*
 * Splits text into lines and moves word lists between memory and disk. ReadFile checks the size
 * before it loads anything, and Lines splits what WriteWords produces back into the same words as
 * long as none holds a line break.
 */
#include "dictionary/word_text.h"

#include "platform/assets.h"
#include "platform/culture.h"

#include <fstream>
#include <sstream>

namespace Dictionary::WordText {

// The views point into the caller's text, which must outlive them. "a\r\n\nb" gives "a", an empty
// line and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

// Two dots in a row are refused anywhere, so "a..b" fails as well.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& problem) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        problem = file.string() + ": " + ec.message();
        return false;
    }
    if (size > kMaxFileBytes) {
        problem = file.string() + ": " + platform::FormatNumber(static_cast<std::int64_t>(size), "") +
                  " bytes, more than the " + platform::FormatNumber(static_cast<std::int64_t>(kMaxFileBytes), "") +
                  " a word file may hold";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    // A failed open is caught here. An empty file sets the fail bit of out, not of in, so it
    // yields an empty text and true.
    if (!in && !in.eof()) {
        problem = file.string() + ": cannot be read";
        return false;
    }
    text = out.str();
    return true;
}

bool WriteWords(const std::filesystem::path& file, const std::vector<std::string>& words, std::string& problem) {
    std::string text;
    for (const std::string& word : words)
        text.append(word).push_back('\n');
    return platform::WriteFileAtomically(file, text, problem);
}

} // namespace Dictionary::WordText
