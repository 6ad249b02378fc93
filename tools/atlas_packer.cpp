// atlas_packer: packs a folder of PNG images into atlas sheets and writes the atlas description beside them,
// optionally with the "bundleinfo" asset list naming the description.
//
//   atlas_packer --input DIR --output DIR --name NAME [--resource-folder PATH] [--max-size N] [--padding N]
//                [--extrude N] [--no-trim] [--bundleinfo FILE] [--bundle-description TEXT]
//
// The output folder receives NAME.xml and NAME_sheet_<i>.png. --resource-folder is where those files sit below
// the game's resources root (resources/ of the build folder); the description names its sheets by that path.
// Earlier sheets of the same name in the output folder are removed first, so a smaller atlas leaves no stale sheet
// behind.

#include "tools/atlas_pack.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Callers such as ParseCount go on as if the value were good after calling this, so it must not
// return. Exit code 2 marks a wrong command line, as opposed to 1 for a failed run.
[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "atlas_packer: %s\n"
                 "usage: atlas_packer --input DIR --output DIR --name NAME [--resource-folder PATH] [--max-size N]\n"
                 "                    [--padding N] [--extrude N] [--no-trim] [--bundleinfo FILE]\n"
                 "                    [--bundle-description TEXT]\n",
                 problem.c_str());
    std::exit(2);
}

int ParseCount(std::string_view flag, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12px" stops at "p" and is refused, as are an empty
    // text and a value too large for int. "-3" parses, so negatives need their own test.
    if (error != std::errc{} || end != text.data() + text.size() || value < 0)
        Usage(std::string(flag) + " expects a whole number, got \"" + std::string(text) + "\"");
    return value;
}

// The name becomes part of file names, so separators and dots are refused. Explicit ranges keep
// the answer independent of the locale.
bool IsPlainName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

/// A path below the resources root: relative, no "." or ".." parts, no empty parts.
bool IsResourceFolder(std::string_view folder) {
    // An empty folder is allowed and means the sheets sit directly in the resources root.
    if (folder.empty()) return true;
    if (folder.front() == '/' || folder.back() == '/') return false;
    std::size_t start = 0;
    // The loop runs while start <= size so that the last part, which has no slash behind it, is
    // checked too. For "a/b" the parts are "a" and "b", then start is 4 and the loop ends; "a//b"
    // fails on its empty middle part.
    while (start <= folder.size()) {
        const std::size_t slash = std::min(folder.find('/', start), folder.size());
        const std::string_view part = folder.substr(start, slash - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos) return false;
        start = slash + 1;
    }
    return true;
}

void RemoveOldSheets(const fs::path& folder, const std::string& name) {
    // On a first run the output folder may not exist yet, and there is nothing to remove.
    if (!fs::is_directory(folder)) return;
    const std::string prefix = name + "_sheet_";
    std::vector<fs::path> old;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        // The length test demands at least one character between prefix and ".png", and also keeps
        // the subtraction below from wrapping. "ui_sheet_.png" is left alone, "ui_sheet_0.png"
        // goes on to the digit test.
        if (file.size() <= prefix.size() + 4 || file.compare(0, prefix.size(), prefix) != 0 ||
            file.compare(file.size() - 4, 4, ".png") != 0)
            continue;
        const std::string_view number(file.data() + prefix.size(), file.size() - prefix.size() - 4);
        // Only digits may stand in the middle. For the atlas "ui", the file
        // "ui_sheet_big_sheet_0.png" of an atlas named "ui_sheet_big" is therefore kept.
        if (number.find_first_not_of("0123456789") == std::string_view::npos) old.push_back(entry.path());
    }
    // Removal waits until the listing is done, because deleting entries during iteration leaves it
    // open what the iterator still reports.
    for (const fs::path& p : old)
        fs::remove(p);
}

} // namespace

int main(int argc, char** argv) {
    fs::path input, output, bundleInfo;
    std::string bundleDescription = "pegfall";
    tools::PackOptions options;
    // PackOptions has a default name; clearing it lets the check after the loop notice that --name
    // was not given.
    options.atlasName.clear();

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and moves i past it, so each branch must call it exactly once.
        // When a flag is repeated, the last value counts.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) Usage(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--input")
            input = value();
        else if (arg == "--output")
            output = value();
        else if (arg == "--name")
            options.atlasName = value();
        else if (arg == "--resource-folder")
            options.resourceFolder = value();
        else if (arg == "--max-size")
            options.maxSheetSize = ParseCount(arg, value());
        else if (arg == "--padding")
            options.padding = ParseCount(arg, value());
        else if (arg == "--extrude")
            options.extrude = ParseCount(arg, value());
        else if (arg == "--no-trim")
            options.trim = false;
        else if (arg == "--bundleinfo")
            bundleInfo = value();
        else if (arg == "--bundle-description")
            bundleDescription = value();
        else
            Usage("unknown argument \"" + std::string(arg) + "\"");
    }
    if (input.empty() || output.empty() || options.atlasName.empty()) Usage("--input, --output and --name are needed");
    if (!IsPlainName(options.atlasName)) Usage("--name takes letters, digits, '_' and '-' only");
    if (!IsResourceFolder(options.resourceFolder))
        Usage("--resource-folder must be a relative path without \".\" or \"..\" parts");
    // Lets --padding 0 work without --extrude 0: the default edge of 1 drops to 0 instead of
    // making PackAtlas throw.
    if (options.extrude > options.padding) options.extrude = options.padding;

    try {
        std::vector<tools::Image> images = tools::ReadPngFolder(input);
        if (images.empty()) throw tools::AtlasError(input.string() + ": no PNG images");
        // Taken now because the images are moved into PackAtlas on the next line.
        const std::size_t count = images.size();
        const tools::Atlas atlas = tools::PackAtlas(std::move(images), options);
        // Runs after packing has succeeded, so bad input leaves the earlier sheets in place, and
        // before writing, or it would delete the new sheets.
        RemoveOldSheets(output, options.atlasName);
        tools::WriteAtlasFiles(atlas, output);
        if (!bundleInfo.empty()) {
            // The resource path has no extension: folder "generated/atlases" and name "ui" give
            // "generated/atlases/ui".
            const std::string resource =
                options.resourceFolder.empty() ? options.atlasName : options.resourceFolder + "/" + options.atlasName;
            // A bare file name has no parent path, and creating an empty path would be an error.
            if (bundleInfo.has_parent_path()) fs::create_directories(bundleInfo.parent_path());
            tools::WriteTextFile(bundleInfo, tools::WriteBundleInfo(bundleDescription, {{options.atlasName, resource,
                                                                                         options.resourceFolder}}));
        }
        std::printf("atlas_packer: %s: %zu images on %zu sheet(s)\n", options.atlasName.c_str(), count,
                    atlas.sheets.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atlas_packer: %s\n", e.what());
        return 1;
    }
    return 0;
}
