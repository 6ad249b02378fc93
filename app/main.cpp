// pegfall: the game in a window, or headless for checks from outside.

#include "adverts/analytics/analytics.h"
#include "adverts/consent/gdpr_consent.h"
#include "app/demo/words_demo.h"
#include "app/register_all.h"
#include "foundation/storage/meta_data.h"
#include "foundation/util/recursive_reward_messages.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/pinball_kit.h"
#include "platform/audio.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/standins.h"
#include "platform/web.h"
#include "platform/window.h"
#include "presentation/text/localization.h"
#include "scores/game_services.h"
#include "scores/local_scores.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The values here stand for flags that were not given. Seed and start instant need their own
// "given" marks because their defaults are valid inputs too, and main treats a chosen value
// differently in a window run.
struct Options {
    bool headless = false;
    std::string scene;
    std::optional<long> frames;
    std::optional<std::string> input;
    int width = 1080, height = 1920;
    std::string screenshot;
    std::vector<std::pair<double, std::string>> screenshotsAt;
    int seed = 1;
    bool seedGiven = false;
    platform::DateTime now{2026, 1, 1, 12, 0, 0};
    bool nowGiven = false;
    std::string dataDir;
    std::string standins;
    bool log = false;
    bool dump = false;
};

// Printed on stderr after a bad flag as well as at the top of --help; the longer text below it
// appears only with --help.
constexpr const char* kUsage =
    "usage: pegfall [--headless] [--scene FILE] [--frames N] [--input FILE] [--size WxH]\n"
    "               [--screenshot PATH] [--screenshot-at T:PATH] [--seed N] [--now ISO8601]\n"
    "               [--data-dir DIR] [--standins FILE] [--log] [--dump] [--help]\n";

constexpr const char* kFlags =
    "Opens the shipped game in a window; --headless runs it without a display.\n"
    "  --headless              no window: a fixed clock of 1/60 s per frame\n"
    "  --scene FILE            run this scene file instead of the shipped main scene\n"
    "  --frames N              stop after N frames (headless default: when the game quits, or 36000 frames)\n"
    "  --input FILE            scripted input (JSON events in game seconds and screen pixels)\n"
    "  --size WxH              screen size in pixels (default 1080x1920)\n"
    "  --screenshot PATH       write the last frame as PNG\n"
    "  --screenshot-at T:PATH  write the frame at game second T as PNG (repeatable)\n"
    "  --seed N                seed of the engine's random generator (headless default 1)\n"
    "  --now ISO8601           the clock's start instant (headless default 2026-01-01T12:00:00; a window\n"
    "                          without it follows the computer's clock)\n"
    "  --data-dir DIR          the persistent-data folder (preferences, device id, saved files)\n"
    "  --standins FILE         how the stand-in device services answer (default data/standins.json)\n"
    "  --log                   the debug log to stderr\n"
    "  --dump                  after the last frame, one line per scene object\n"
    "  -h, --help              this text\n"
    "Exit status: 0 done, 1 no window or no screenshot written, 2 a scene, input or stand-in file with errors,\n"
    "64 a bad flag.\n";

/// A bad command line: the problem and the usage on stderr, exit status 64.
[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr, "pegfall: %s\n%s", problem.c_str(), kUsage);
    std::exit(64);
}

// The whole text must be a number. For "12x" from_chars stops at the "x", short of the end, and
// the value is refused; empty text, a leading "+" and numbers too large for T are refused too.
// Usage does not return, so the return below is reached only with a good value.
template <class T> T ParseNumber(std::string_view text, const char* flag) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        Usage(std::string(flag) + " expects a number, got \"" + std::string(text) + "\"");
    return value;
}

// Reads the arguments from left to right and stops the program at the first bad one. A repeated
// flag overrides its earlier value, except --screenshot-at, which adds to a list.
Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves i on to the flag's value, so the loop does not read it as a flag. Whatever follows
        // is taken as it is: "--scene --log" makes "--log" the scene path. Call it once per flag.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) Usage(std::string(a) + " needs a value");
            return argv[++i];
        };
        // Leaves at once with status 0, so the arguments after it are not checked.
        if (a == "--help" || a == "-h") {
            std::printf("%s%s", kUsage, kFlags);
            std::exit(0);
        } else if (a == "--headless")
            o.headless = true;
        else if (a == "--scene")
            o.scene = value();
        else if (a == "--frames") {
            o.frames = ParseNumber<long>(value(), "--frames");
            // Zero is allowed: the scene is loaded and the summary printed without a frame being
            // run.
            if (*o.frames < 0) Usage("--frames must not be negative");
        } else if (a == "--input")
            o.input = std::string(value());
        else if (a == "--size") {
            std::string_view v = value();
            // Splits at the first "x", so "1080x1920" gives 1080 and 1920. In "10x20x30" the
            // second part is "20x30", which ParseNumber refuses.
            size_t x = v.find('x');
            if (x == std::string_view::npos) Usage("--size expects WxH, e.g. 1080x1920");
            o.width = ParseNumber<int>(v.substr(0, x), "--size");
            o.height = ParseNumber<int>(v.substr(x + 1), "--size");
            if (o.width <= 0 || o.height <= 0) Usage("--size must be positive");
            // A side past this would ask for gigabytes at once for one screenshot.
            constexpr int kMaxSide = 16384;
            if (o.width > kMaxSide || o.height > kMaxSide)
                Usage("--size must be at most " + std::to_string(kMaxSide) + " pixels a side, got " + std::string(v));
        } else if (a == "--screenshot")
            o.screenshot = value();
        else if (a == "--screenshot-at") {
            std::string_view v = value();
            // Only the first colon separates, so the path may hold more of them: "2.5:shots:a.png"
            // is second 2.5 and path "shots:a.png".
            size_t colon = v.find(':');
            if (colon == std::string_view::npos) Usage("--screenshot-at expects T:PATH");
            o.screenshotsAt.emplace_back(ParseNumber<double>(v.substr(0, colon), "--screenshot-at"),
                                         std::string(v.substr(colon + 1)));
        } else if (a == "--seed") {
            o.seed = ParseNumber<int>(value(), "--seed");
            o.seedGiven = true;
        } else if (a == "--now") {
            std::string_view v = value();
            if (!platform::ParseIso8601Instant(v, o.now))
                Usage("--now expects an ISO 8601 instant such as 2026-01-01T12:00:00, got \"" + std::string(v) + "\"");
            o.nowGiven = true;
        } else if (a == "--data-dir") {
            o.dataDir = value();
            // An empty text is how main recognises that the flag was not given, so an explicit
            // empty value is turned down here instead of being silently ignored. The same holds
            // for --standins.
            if (o.dataDir.empty()) Usage("--data-dir needs a folder");
        } else if (a == "--standins") {
            o.standins = value();
            if (o.standins.empty()) Usage("--standins needs a file");
        } else if (a == "--log")
            o.log = true;
        else if (a == "--dump")
            o.dump = true;
        else
            Usage("unknown flag " + std::string(a));
    }
    return o;
}

} // namespace

// Sets up the window, engine, scripts and renderer in that order, loads the scene, runs the
// frames, then shuts down and prints the summary. Problems with the window, a script or the scene
// end the run before the first frame, with status 1 for the window and 2 for the files.
int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    // A window run draws into a desktop window at the real clock; a headless run steps a fixed clock.
    std::unique_ptr<platform::Window> window;
    if (!options.headless) {
        std::string error;
        window = platform::Window::Open("pegfall", options.width, options.height, error);
        if (!window) {
            std::fprintf(stderr, "pegfall: %s (use --headless to run without a display)\n", error.c_str());
            return 1;
        }
        // The window may come out at another size than the one asked for. Its real size replaces
        // the options, so the engine, the input and the log line below work with the same numbers.
        options.width = window->width();
        options.height = window->height();
        // A window run without --seed gets a fresh seed, whereas a headless run keeps the default
        // 1 and so can be repeated.
        if (!options.seedGiven) options.seed = platform::TickSeed();
    }

    // Declared after the window, so the engine is destroyed first and the window outlives whatever
    // draws into it.
    platform::Engine engine;
    platform::World& world = engine.world();
    // Lasts until main returns and, being declared after the engine, ends before the engine is
    // destroyed.
    platform::World::Scope scope(world);
    world.log().toStderr = options.log;
    world.setDeterministic(options.headless);
    world.setDataPath(PEGFALL_DATA_DIR);
    engine.random().InitState(options.seed);
    platform::InstallAudio(engine, options.headless);
    engine.SetScreenSize(options.width, options.height);
    engine.SetClockStart(options.now);
    if (!options.dataDir.empty()) engine.SetPersistentDataPath(options.dataDir);
    // Fills the world's type registry before LoadSceneFile is handed that world.
    RegisterSystemTypes(world.types());
    if (!options.standins.empty()) {
        try {
            // The script is in place before the scene is loaded, so the components find it from
            // their first call on. A file with errors ends the run here.
            platform::StandIns::SetScript(platform::StandIns::ReadScriptFile(options.standins));
        } catch (const platform::StandInScriptError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
    }

    if (window) {
        engine.SetInputSource(platform::OpenWindowInput(options.width, options.height));
        // A given start instant runs on from there at the real pace, as a headless run does at its fixed one.
        engine.FollowSystemClock(!options.nowGiven);
    }
    // Comes after the window's own input was set, so with --input the script is the last source
    // the engine receives, in a window run too. Its pixel positions go with the real screen size
    // taken over above.
    if (options.input) {
        try {
            engine.SetInputSource(std::make_unique<platform::ScriptedInput>(
                platform::ScriptedInput::FromFile(*options.input, options.width, options.height)));
        } catch (const platform::InputScriptError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
    }

    world.log().Write(platform::LogLevel::Info, "pegfall: screen " + std::to_string(options.width) + "x" +
                                                    std::to_string(options.height) + ", clock " +
                                                    engine.Now().ToString("s") + ", persistent data in " +
                                                    engine.persistentDataPath().string());

    platform::RenderModule& renderer = platform::InstallRenderer(
        engine, window ? platform::RenderTarget::Window(window->native()) : platform::RenderTarget::Headless());
    // The timed screenshots, each written after the first frame that ends at or after its game second.
    auto pendingShots = options.screenshotsAt;
    std::vector<std::string> failedShots;
    // Runs after each tick and writes all shots that have fallen due, so several with the same
    // time show the same frame.
    auto takeDueShots = [&] {
        const double now = world.time().time;
        for (auto it = pendingShots.begin(); it != pendingShots.end();) {
            // The small margin absorbs rounding in the summed frame times: a shot for second 1 is
            // still taken when the clock stands at 0.9999999995.
            if (it->first > now + 1e-9) {
                ++it;
                continue;
            }
            // A failed shot is noted and removed like a good one, so it is not tried again but
            // still decides the exit status.
            if (!renderer.Screenshot(it->second)) failedShots.push_back(it->second);
            // erase returns the following element, which is why this path does not advance the
            // iterator itself.
            it = pendingShots.erase(it);
        }
    };

    std::string scene = options.scene.empty() ? std::string(PEGFALL_DATA_DIR) + "/scenes/main.json" : options.scene;
    try {
        platform::LoadSceneFile(world, scene);
    } catch (const platform::SceneLoadError& e) {
        // One load can report several errors, and they are all printed before leaving.
        for (const auto& line : e.errors())
            std::fprintf(stderr, "%s\n", line.c_str());
        return 2;
    }

    // Once a table has been played: its balls dropped, score and drawn values (newest first).
    engine.AddSummaryProvider([](std::vector<std::pair<std::string, std::string>>& lines) {
        // This provider and the ones below look up their objects when engine.Summary() runs after
        // the last frame. They can therefore be registered before play, and one that finds nothing
        // leaves its lines out.
        const CPinballKit* kit = CPinballKit::Instance.get().get();
        if (!kit || !kit->m_CurrentTableUI) return;
        const CBallManager* balls = kit->m_BallManagerComp.get();
        lines.emplace_back("balls dropped", std::to_string(balls ? balls->HowManyHaveBeenDropped() : 0));
        const CScoreArea* score = kit->m_CurrentTableUI->m_ScoreAreaComp.get();
        lines.emplace_back("score", std::to_string(score ? score->m_GameScore : 0));
        std::string drawn;
        if (const CLastDroppedUI* list = kit->m_LastDroppedBallUIComp.get())
            for (const int value : list->m_Scores) {
                if (!drawn.empty()) drawn += ',';
                drawn += std::to_string(value);
            }
        lines.emplace_back("drawn values", drawn);
    });
    // With a localisation: the current language's code.
    engine.AddSummaryProvider([](std::vector<std::pair<std::string, std::string>>& lines) {
        if (const CLocalization* localization = CLocalization::Instance.get().get())
            lines.emplace_back("language", localization->CurrentLanguageCode());
    });
    // With any link opened: how many the run opened.
    engine.AddSummaryProvider([](std::vector<std::pair<std::string, std::string>>& lines) {
        if (const std::size_t opened = platform::OpenedURLs().size(); opened > 0)
            lines.emplace_back("links opened", std::to_string(opened));
    });
    // With consecutive-day rewards that have made their check: the streak (0 on a first start or after a missed day,
    // 1 on the second day in a row).
    engine.AddSummaryProvider([&world](std::vector<std::pair<std::string, std::string>>& lines) {
        using marlint::Utils::CRecursiveRewardMessages;
        // Only the first component that has made its check is reported; the return keeps a second
        // one from adding the same key.
        for (const CRecursiveRewardMessages* rewards : world.FindObjectsOfType<CRecursiveRewardMessages>(true))
            if (rewards->m_Initialised) {
                lines.emplace_back("day streak", std::to_string(rewards->m_ConcurrentDays));
                return;
            }
    });

    // With an analytics facade in the scene: the events it has taken.
    engine.AddSummaryProvider([&world](std::vector<std::pair<std::string, std::string>>& lines) {
        // The count is static and shared by all facades, so the objects are searched only to
        // decide whether the line appears. With a facade and no events it reads 0.
        if (!world.FindObjectsOfType<Analytics::CAnalytics>(true).empty())
            lines.emplace_back("analytics events", std::to_string(Analytics::CAnalytics::EventsLogged()));
    });

    // With a consent component: the outcome of the consent flow and the stored "npa" preference.
    engine.AddSummaryProvider([](std::vector<std::pair<std::string, std::string>>& lines) {
        const GDPRConsent* consent = GDPRConsent::Instance.get().get();
        if (!consent) return;
        // Whether consent is set is asked first, so "refused" stands for an answer that was given
        // and not for one still awaited.
        const char* outcome = !consent->IsConsentSet() ? "pending" : consent->ConsentGiven() ? "given" : "refused";
        lines.emplace_back("consent", outcome);
        // The dash marks a preference that was never stored, as opposed to one stored as empty
        // text.
        lines.emplace_back("npa", platform::PlayerPrefs::HasKey("npa") ? platform::PlayerPrefs::GetString("npa") : "-");
    });

    // With game services: the player's name and the completed achievements ("completed/total" and their ids).
    engine.AddSummaryProvider([](std::vector<std::pair<std::string, std::string>>& lines) {
        const GameServices::CGameServices* services = GameServices::CGameServices::Instance.get().get();
        if (!services) return;
        lines.emplace_back("player name", platform::PlayerPrefs::GetString(CMetaData::kPlayerNameKey));
        const auto& achievements = services->m_Achievements.m_Data;
        std::string completed;
        int count = 0;
        for (const auto& achievement : achievements) {
            if (!achievement.m_Completed) continue;
            ++count;
            // A space comes before the first id and commas before the others: two of five
            // completed give "2/5 a,b", and none gives "0/5" with no trailing space.
            completed.append(completed.empty() ? " " : ",").append(achievement.m_ID);
        }
        lines.emplace_back("achievements",
                           std::to_string(count) + "/" + std::to_string(achievements.size()) + completed);
    });
    // With local score tables: the scores of each table's rows, best first.
    engine.AddSummaryProvider([](std::vector<std::pair<std::string, std::string>>& lines) {
        const GameServices::CLocalScores* tables = GameServices::CLocalScores::Instance.get().get();
        if (!tables) return;
        // Joins the scores in the order of the rows without sorting them; an empty table gives an
        // empty value.
        const auto scores = [](const std::vector<GameServices::CLocalScores::CScore>& table) {
            std::string text;
            for (const auto& row : table) {
                if (!text.empty()) text += ',';
                text += std::to_string(row.m_Score);
            }
            return text;
        };
        lines.emplace_back("daily scores", scores(tables->m_DailyScores));
        lines.emplace_back("weekly scores", scores(tables->m_WeeklyScores));
        lines.emplace_back("all-time scores", scores(tables->m_HighScoreScores));
    });

    // In the words scene: the dictionary, the last search and the kept words.
    pegfall::demo::AddWordsDemoSummary(engine);

    // A given --frames counts in both modes. Otherwise a window runs practically without limit and
    // a headless run stops at 36000 frames, which at 1/60 s each is 600 game seconds.
    const long limit = options.frames.value_or(window ? std::numeric_limits<long>::max() : 36000);
    double last = platform::RealSeconds();
    for (long frame = 0; frame < limit; ++frame) {
        if (window) {
            // The real clock, paced to the target frame rate (the game may change it at any time).
            double target = engine.steppedFrameSeconds();
            double now = platform::RealSeconds();
            // Sleeps for what is left of the frame: with a target of 16 ms and 10 ms gone, that is
            // 6 ms. A frame that is already late does not sleep.
            if (now - last < target) platform::SleepSeconds(target - (now - last));
            // The clock is read again because a sleep can last longer than asked; the tick gets
            // the time that really passed.
            now = platform::RealSeconds();
            engine.Tick(now - last);
            // Holds the moment before the tick, so the time the tick itself takes counts towards
            // the next frame.
            last = now;
            // Shots come before the quit check, so one that falls due in the very frame that quits
            // is still written.
            takeDueShots();
            if (engine.quitRequested()) break;
        } else {
            engine.Tick(engine.steppedFrameSeconds());
            takeDueShots();
            // With --frames a headless run goes through all its frames even if the game asks to
            // quit, which keeps its length fixed. A window run stops on a quit either way.
            if (!options.frames && engine.quitRequested()) break;
        }
    }
    world.log().Write(platform::LogLevel::Info, "pegfall: clock " + engine.Now().ToString("s") + " after " +
                                                    std::to_string(world.time().frameCount) + " frames");
    // Taken while the engine is still running, so it shows the last frame.
    if (!options.screenshot.empty() && !renderer.Screenshot(options.screenshot))
        failedShots.push_back(options.screenshot);
    // One failed shot is enough for status 1, and then neither the summary nor the dump is
    // printed.
    if (!failedShots.empty()) {
        for (const std::string& path : failedShots)
            std::fprintf(stderr, "pegfall: cannot write the screenshot %s\n", path.c_str());
        // The preferences are still saved.
        engine.Shutdown();
        return 1;
    }
    // Collected before Shutdown because the providers read live scene objects and preferences; the
    // finished lines are plain text and can be printed afterwards. The dump walks the scene and
    // has to come before it for the same reason.
    auto summary = engine.Summary();
    if (options.dump)
        for (const auto& line : platform::DumpHierarchy(world))
            std::printf("%s\n", line.c_str());
    engine.Shutdown();
    for (const auto& [key, value] : summary)
        std::printf("%s: %s\n", key.c_str(), value.c_str());
    // Printed on stdout after the summary, and only with --log, so a plain run's output ends with
    // the summary lines.
    if (options.log) std::printf("dropped faults: %d\n", platform::DroppedFaultCount());
    return 0;
}
