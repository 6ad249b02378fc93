// font_baker: renders TrueType typefaces at a few sizes onto one bitmap-font sheet and writes the font library that
// describes it.
//
//   font_baker --output DIR --name NAME --face FONT:STYLE:FILE [--face ...] --sizes N[,N...] [--chars LIST]
//              [--sheet-folder PATH] [--xml-folder PATH] [--padding N] [--max-size N]
//
// DIR is the game's resources root (the build folder's resources/). The sheet goes to DIR/<sheet-folder>/NAME.png
// (texture "textures/fonts/NAME" by default) and the library to DIR/<xml-folder>/NAME.xml (text asset
// "generated/fonts/NAME" by default). Every face is baked at every size; the fonts are named FONT_SIZE_STYLE.
// --chars takes codes and ranges ("32-126,0xA1-0xFF"); the printable ASCII characters by default.

#include "tools/font_bake.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "font_baker: %s\n"
                 "usage: font_baker --output DIR --name NAME --face FONT:STYLE:FILE [--face ...] --sizes N[,N...]\n"
                 "                  [--chars LIST] [--sheet-folder PATH] [--xml-folder PATH] [--padding N]\n"
                 "                  [--max-size N]\n",
                 problem.c_str());
    std::exit(2);
}

int ParseCount(std::string_view flag, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0)
        Usage(std::string(flag) + " expects a whole number, got \"" + std::string(text) + "\"");
    return value;
}

std::vector<int> ParseSizes(std::string_view text) {
    std::vector<int> sizes;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        sizes.push_back(ParseCount("--sizes", text.substr(start, comma - start)));
        start = comma + 1;
    }
    return sizes;
}

/// "FONT:STYLE:FILE"; the file is everything after the second colon.
tools::FontFace ParseFace(std::string_view text) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || first == 0 || second == first + 1 || second + 1 == text.size())
        Usage("--face expects FONT:STYLE:FILE, got \"" + std::string(text) + "\"");
    return {std::string(text.substr(0, first)), std::string(text.substr(first + 1, second - first - 1)),
            std::string(text.substr(second + 1))};
}

} // namespace

int main(int argc, char** argv) {
    std::string output;
    tools::FontOutput names;
    tools::FontBakeOptions options;
    options.characters = tools::AsciiCharacters();

    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            auto value = [&]() -> std::string_view {
                if (i + 1 >= argc) Usage(std::string(arg) + " needs a value");
                return argv[++i];
            };
            if (arg == "--output")
                output = value();
            else if (arg == "--name")
                names.name = value();
            else if (arg == "--face")
                options.faces.push_back(ParseFace(value()));
            else if (arg == "--sizes")
                options.sizes = ParseSizes(value());
            else if (arg == "--chars")
                options.characters = tools::ParseCharacterList(value());
            else if (arg == "--sheet-folder")
                names.sheetFolder = value();
            else if (arg == "--xml-folder")
                names.xmlFolder = value();
            else if (arg == "--padding")
                options.padding = ParseCount(arg, value());
            else if (arg == "--max-size")
                options.maxSheetSize = ParseCount(arg, value());
            else
                Usage("unknown argument \"" + std::string(arg) + "\"");
        }
    } catch (const tools::FontBakeError& e) {
        Usage(e.what());
    }
    if (output.empty() || names.name.empty() || options.faces.empty() || options.sizes.empty())
        Usage("--output, --name, --face and --sizes are needed");

    try {
        tools::CheckFontOutput(output, names);
        const tools::FontSheet sheet = tools::BakeFonts(options);
        tools::WriteFontFiles(sheet, output, names);
        std::size_t letters = 0;
        for (const tools::BakedFont& font : sheet.fonts)
            letters += font.letters.size();
        std::printf("font_baker: %s: %zu fonts, %zu letters on a %dx%d sheet\n", names.name.c_str(), sheet.fonts.size(),
                    letters, sheet.pixels.width, sheet.pixels.height);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "font_baker: %s\n", e.what());
        return 1;
    }
    return 0;
}
