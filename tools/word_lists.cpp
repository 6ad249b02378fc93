// word_lists: writes the game's word lists from the SCOWL word lists of the Debian package "scowl".
//
//   word_lists --scowl DIR --notice FILE --output OUTDIR
//
// Reads DIR/english-words.N and DIR/american-words.N for the sizes N = 10, 20, 35, 40 and 50, keeps the lines that
// are lower-case letters a to z only (names, capitals, apostrophes and accented words go), each word once, sorted,
// and writes:
//   OUTDIR/words/dictionary.txt   every kept word as "word,0", one a line (a word list without meanings)
//   OUTDIR/words/common.txt       the kept words of size 10 only, one a line
//   OUTDIR/words/NOTICE           a copy of FILE, the word lists' copyright and licence notice
// The output is the same on every run.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IsPlainWord(std::string_view line) {
    if (line.empty()) return false;
    for (char c : line)
        if (c < 'a' || c > 'z') return false;
    return true;
}

/// Adds the plain words of one list; false when it cannot be read.
bool ReadList(const fs::path& file, std::set<std::string>& words) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsPlainWord(line)) words.insert(line);
    }
    return true;
}

bool Write(const fs::path& file, const std::set<std::string>& words, std::string_view suffix) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& word : words)
        out << word << suffix << '\n';
    return static_cast<bool>(out);
}

int Usage() {
    std::fprintf(stderr, "usage: word_lists --scowl DIR --notice FILE --output OUTDIR\n");
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    fs::path scowl, notice, output;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        if (flag == "--scowl")
            scowl = argv[i + 1];
        else if (flag == "--notice")
            notice = argv[i + 1];
        else if (flag == "--output")
            output = argv[i + 1];
        else
            return Usage();
    }
    if (scowl.empty() || notice.empty() || output.empty() || argc % 2 == 0) return Usage();

    std::set<std::string> all, common;
    for (const char* size : {"10", "20", "35", "40", "50"})
        for (const char* variety : {"english-words.", "american-words."}) {
            const fs::path file = scowl / (std::string(variety) + size);
            if (!ReadList(file, all)) {
                std::fprintf(stderr, "word_lists: cannot read %s\n", file.string().c_str());
                return 1;
            }
            if (std::string_view(size) == "10") ReadList(file, common);
        }

    const fs::path folder = output / "words";
    std::error_code error;
    fs::create_directories(folder, error);
    if (!Write(folder / "dictionary.txt", all, ",0") || !Write(folder / "common.txt", common, "") ||
        !fs::copy_file(notice, folder / "NOTICE", fs::copy_options::overwrite_existing, error)) {
        std::fprintf(stderr, "word_lists: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    std::printf("word_lists: %zu words, %zu common\n", all.size(), common.size());
    return 0;
}
