// The include rule: the platform never includes the system; the system includes no outside library directly; inside
// the system, includes point to the same or a lower subsystem, except the pairs listed here. The system and the app
// include only the platform's public headers (platform/*.h), never a file of one of its rooms (platform/<room>/...).
// And every registration chain lives beside its class: a register*.cpp file only lists calls.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each folder's height in the include order: an include may point to an equal or lower number. The
// keys also decide what counts as the system, so a new subsystem folder must be entered here, and
// in the folder list of the first test, before the checks cover it. The platform and the app have
// no level and are handled apart.
const std::map<std::string, int> kLevel = {{"foundation", 1}, {"presentation", 2}, {"interaction", 3}, {"game", 4},
                                            {"scores", 5},     {"adverts", 6},      {"dictionary", 7}};

/// Upward includes a class of a higher subsystem needs, as (including folder, included header): why.
const std::map<std::pair<std::string, std::string>, std::string> kAllowedUpward = {
    {{"foundation", "presentation/graphics/base_component.h"}, "a message's PreRun action finds the node base"},
    {{"foundation", "presentation/graphics/sprite.h"},
     "Game's click settings hold sprites and run the UI-blocker test of its blocker sprites"},
    {{"foundation", "presentation/graphics/graphic_info.h"}, "Util's trim scan fills an image file's trim record"},
    {{"foundation", "presentation/mesh/quad_object.h"},
     "Util's sprite-quad functions set a sprite's mesh builder up from the atlas"},
    {{"foundation", "presentation/atlas/atlas_manager.h"}, "Util's sprite-quad functions look images up in the atlas"},
    {{"foundation", "presentation/graphics/quad_modifiers.h"}, "Util's quad set-up runs a sprite's quad modifiers"},
    {{"foundation", "presentation/text/bitmap_font.h"}, "Game's product settings hold the game-name label"},
    {{"foundation", "presentation/screen/anchor_manager.h"}, "Game holds the anchor manager"},
    {{"foundation", "presentation/graphics/base_graphic.h"}, "the theme manager colours the graphics of a theme"},
    {{"foundation", "interaction/modifiers/fades.h"}, "the store-review prompt holds its fader"},
    {{"foundation", "interaction/modifiers/open_url.h"}, "the store-review prompt writes the open-URL modifier's links"},
    {{"foundation", "adverts/ads/ad_mediation_server.h"},
     "Game activates the advert facade and allows its app-open advert when the consent flow asks"},
    {{"game", "adverts/ads/ad_mediation_server.h"},
     "the game manager activates the advert facade on request; the title asks it for interstitials and arms its loads"},
    {{"game", "scores/game_services.h"},
     "the game manager hands the entered player name to the game services and clears their player data"},
    {{"interaction", "scores/game_services.h"},
     "a scroll list row's edit action starts the player's renaming in the game services"},
    {{"game", "adverts/ads/admob.h"}, "the title arms the AdMob driver's banner, interstitial and rewarded loads"},
    {{"game", "adverts/consent/gdpr_consent.h"},
     "the settings dialog shows the consent button while the consent component says consent is required"},
    {{"presentation", "interaction/lists/swiper.h"},
     "the swiper resolution modifier sets a swiper's scroll limits from the screen size"},
    {{"presentation", "interaction/modifiers/anchor_position.h"},
     "the anchor manager refreshes the anchor positions and tells them the previewed device"},
    {{"presentation", "game/table/pinball_kit.h"},
     "the swiper resolution modifier keeps a link to the table kit, which gives it its base limits"},
};

// Matched as prefixes of the included name, so "SDL" covers both SDL.h and a header in a folder
// whose name starts with SDL. A short entry would also catch unrelated headers that begin the same
// way; "AL/" keeps its slash to avoid that.
const std::set<std::string> kOutsideLibraries = {"SDL", "box2d", "curl", "pugixml", "AL/", "sqlite3", "imgui",
                                                 "openssl", "ft2build", "freetype"};

// The first component of a path relative to the source root: "game/table/x.cpp" gives "game". The
// path must not be empty, since begin() is dereferenced unchecked.
std::string TopFolder(const fs::path& relative) { return relative.begin()->string(); }

/// The folders of the system and the app, whichever exist.
std::vector<fs::path> SystemAndAppFolders(const fs::path& root) {
    // The folders come out in the map's alphabetical order, not by level. The platform is left out
    // on purpose: its own files may include its rooms.
    std::vector<fs::path> out;
    for (const auto& [folder, level] : kLevel)
        if (fs::exists(root / folder)) out.push_back(root / folder);
    // The app has no entry in kLevel, so it is added by hand; the level comparison never sees it,
    // but the room and registration checks do.
    if (fs::exists(root / "app")) out.push_back(root / "app");
    return out;
}

/// Every .h and .cpp file under the folders.
std::vector<fs::path> SourceFiles(const std::vector<fs::path>& folders) {
    // The folders must exist, because the recursive iterator throws on a missing one;
    // SystemAndAppFolders has filtered them already. The order of the files found is unspecified.
    std::vector<fs::path> out;
    for (const fs::path& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            auto ext = entry.path().extension();
            // The regular-file test keeps out a directory whose name happens to end in .h or .cpp.
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) out.push_back(entry.path());
        }
    return out;
}

/// A header of one of the platform's rooms: any file in a subfolder of platform/.
bool IsPlatformRoomFile(const std::string& header) {
    // The second search starts after the nine characters of "platform/". "platform/render.h" has
    // no further slash and is public; "platform/testing/test_world.h" has one at index 16 and is a
    // room file.
    return header.rfind("platform/", 0) == 0 && header.find('/', std::string("platform/").size()) != std::string::npos;
}

} // namespace

TEST(Layering, IncludesFollowTheSubsystemOrder) {
    const fs::path root = PEGFALL_SOURCE_DIR;
    // The pattern is anchored at the line's start, so an include behind "//" is not matched. Group
    // 1 is the name between the quotes or angle brackets.
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::string> problems;
    for (const char* top : {"platform", "foundation", "presentation", "interaction", "game", "scores", "adverts",
                            "dictionary"}) {
        // A missing folder is skipped, as iterating over it would throw and end the test.
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file()) continue;
            auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            // Relative to the root, so that the first component is the subsystem and the messages
            // show short paths.
            fs::path relative = fs::relative(entry.path(), root);
            std::string from = TopFolder(relative);
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                std::string header = m[1];
                // Without a slash find gives npos and the whole name is kept: "vector", or a
                // header named without its folder, matches no level and passes the level checks.
                std::string headerTop = header.substr(0, header.find('/'));
                bool isSystemFile = kLevel.count(from) > 0;
                // The platform has no level of its own, so any header under a folder with a level
                // counts as upward for it, and kAllowedUpward is not consulted.
                if (from == "platform" && kLevel.count(headerTop))
                    problems.push_back(relative.string() + " (the platform) includes the system's " + header);
                if (isSystemFile)
                    for (const auto& lib : kOutsideLibraries)
                        if (header.rfind(lib, 0) == 0)
                            problems.push_back(relative.string() + " includes " + header + " directly");
                // The order of the conditions matters: at() throws on an unknown key, so both
                // folders are looked up with count first. An include from "foundation" (1) to
                // "presentation/text/bitmap_font.h" (2) is upward but passes, as that exact pair
                // is listed; another presentation header would need its own entry. An equal level
                // passes.
                if (isSystemFile && kLevel.count(headerTop) && kLevel.at(headerTop) > kLevel.at(from) &&
                    !kAllowedUpward.count({from, header}))
                    problems.push_back(relative.string() + " includes the higher subsystem's " + header);
            }
        }
    }
    // Failures are added after the scan and do not stop the test, so one run lists every breach.
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(Layering, TheSystemAndTheAppIncludeOnlyThePlatformsPublicHeaders) {
    const fs::path root = PEGFALL_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    for (const fs::path& file : SourceFiles(SystemAndAppFolders(root))) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, include) && IsPlatformRoomFile(m[1]))
                ADD_FAILURE() << fs::relative(file, root).string() << " includes the platform room file " << m[1];
        }
    }
}

TEST(Layering, RegisterFilesOnlyListCalls) {
    const fs::path root = PEGFALL_SOURCE_DIR;
    // reg.type<T>(...), registry.record<T>(...), RegisterSingleton<T>(...): the start of a registration chain.
    const std::regex chain(R"(\.\s*(type|record)\s*<|\bRegisterSingleton\s*<)");
    for (const fs::path& file : SourceFiles(SystemAndAppFolders(root))) {
        // rfind with position 0 tests only the start of the file name, so the rule applies to any
        // register*.cpp at whatever depth.
        if (file.extension() != ".cpp" || file.filename().string().rfind("register", 0) != 0) continue;
        std::ifstream in(file);
        std::string line;
        // Counted from 1, so the message's file:number points at the offending line as an editor
        // shows it.
        for (int number = 1; std::getline(in, line); ++number)
            if (std::regex_search(line, chain))
                ADD_FAILURE() << fs::relative(file, root).string() << ":" << number
                              << " registers a type; its chain belongs in the class's own .cpp: " << line;
    }
}

TEST(Layering, ThePlatformsPublicHeadersShowNoBackend) {
    const fs::path root = PEGFALL_SOURCE_DIR;
    // Outside libraries' types and includes, and the loop's own moments, belong in the rooms' internal headers.
    const std::regex backend(
        R"(#\s*include\s*[<"](SDL|box2d|AL/|pugixml|sqlite3|curl|imgui)|\bb2[A-Z]\w*|\bSDL_\w+|\bpugi::|\bsqlite3\b|)"
        R"(\bRunMoment\b|\bFlushDestroyQueue\b|\bRunPendingStarts\b)");
    // Not recursive: the rooms' headers lie in subfolders and may name the backends.
    for (const auto& entry : fs::directory_iterator(root / "platform")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // Cut at "//" so that a comment may mention a backend; with no comment, npos keeps the
            // whole line.
            const std::string code = line.substr(0, line.find("//"));
            if (std::regex_search(code, backend))
                ADD_FAILURE() << "platform/" << entry.path().filename().string() << ":" << number
                              << " shows a backend in a public header: " << line;
        }
    }
}
