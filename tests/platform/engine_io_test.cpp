// What the engine gives the game of its device: preferences over restarts, input through the frame, the clock, the
// screen, the frame rate, the device id and the device facts.

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/device/preferences_internal.h"
#include "platform/input/input_internal.h"
#include "platform/testing/test_world.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using testing::TestWorld;

// Binary mode hands back the bytes unchanged, so the id comparisons below see the exact newline. A
// file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// 32 lower-case hexadecimal digits.
bool IsDeviceId(const std::string& id) {
    // Both tests are needed: the length alone would accept any 32 characters, and the character
    // search alone would accept a shorter id. Upper-case digits fail.
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

/// Writes a preference in its quit handler, as the shell stores its focus time.
class QuitWriter : public Behaviour {
public:
    void OnApplicationQuit() override { PlayerPrefs::SetInt("focusAppTimer", 42); }
};

void RegisterQuitWriter(TypeRegistry& reg) {
    reg.type<QuitWriter>("QuitWriter");
}

// Runs two worlds one after the other on one data folder. What the second reads can only have come
// through that folder, including the value written as late as the first one's shutdown.
TEST(EnginePreferences, SurviveASecondStartOnTheSameFolderWithWhatQuitHandlersWrote) {
    auto first = std::make_unique<TestWorld>(RegisterQuitWriter);
    first->Create("Shell")->AddComponent<QuitWriter>();
    PlayerPrefs::SetString("playernameValue", "Alice");
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Alice");
    first->RunFrames(2);
    // The quit handler runs in here and writes focusAppTimer, after the last frame. The
    // preferences therefore have to be stored after the handlers have run, or the 42 read below
    // would be lost.
    first->engine().Shutdown();
    EXPECT_TRUE(std::filesystem::exists(first->persistentDataPath() / "preferences.db"));

    // The second world takes its folder from the first, so the first must still exist at this
    // point and is released only afterwards.
    TestWorld second(RegisterQuitWriter, *first);
    first.reset();
    EXPECT_EQ(Application::persistentDataPath(), second.persistentDataPath().string());
    EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Alice");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("focusAppTimer"), 42);
    // A value stored as an integer reads back as its decimal text when asked for as a string.
    EXPECT_EQ(PlayerPrefs::GetString("focusAppTimer"), "42");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    EXPECT_FALSE(PlayerPrefs::HasKey("playernameValue"));
}

TEST(EnginePreferences, AFolderThatCannotBeMadeIsOneErrorLineAndTheGameGoesOn) {
    TestWorld w;
    // An ordinary file takes the place of a parent folder, so no directory can be created beneath
    // it.
    const auto blocker = w.persistentDataPath() / "not-a-folder";
    std::filesystem::create_directories(w.persistentDataPath());
    std::ofstream(blocker) << "x";
    // This has to come before the first preference call, because the folder can no longer be
    // changed once it has been read from, as the end of the test checks.
    w.engine().SetPersistentDataPath(blocker / "pegfall");
    PlayerPrefs::SetInt("count", 3);
    // The value is still readable within the run although the database could not be created.
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);

    std::vector<LogEntry> errors;
    for (const auto& entry : w.log().captured)
        if (entry.level == LogLevel::Error) errors.push_back(entry);
    // Both the write and the read above need the store, yet the failure is reported once and not
    // per call.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find((blocker / "pegfall" / "preferences.db").string()), std::string::npos)
        << errors[0].text;

    // The folder is fixed once something was read from it.
    EXPECT_THROW(w.engine().SetPersistentDataPath(w.persistentDataPath()), std::logic_error);
}

// Four worlds are alive together by the end. The static SystemInfo calls answer for the one built
// last, so each block checks its own world right after making it.
TEST(EngineDevice, TheDeviceIdIsMadeOnceAndKeptInTheDataFolder) {
    auto first = std::make_unique<TestWorld>();
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(IsDeviceId(id)) << id;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    EXPECT_EQ(ReadFile(first->persistentDataPath() / "deviceid"), id + "\n");

    // The empty first argument registers no extra types; the second makes this world share the
    // first one's folder, and with it the id.
    TestWorld second({}, *first);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);

    TestWorld other;
    EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), id);

    // A damaged file gets a new id, which is kept.
    TestWorld damaged;
    // Opening a stream does not create missing folders, so the folder is made by hand before the
    // damaged file is planted.
    std::filesystem::create_directories(damaged.persistentDataPath());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the id is asked for.
    std::ofstream(damaged.persistentDataPath() / "deviceid") << "not an id\n";
    const std::string fresh = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(IsDeviceId(fresh)) << fresh;
    EXPECT_EQ(ReadFile(damaged.persistentDataPath() / "deviceid"), fresh + "\n");
    EXPECT_TRUE(damaged.log().Contains("holds no device id"));
}

/// Writes one line per frame of what the game sees of the pointer.
class InputProbe : public Behaviour {
public:
    // Builds a line such as "3: Began@540,1620 down": the frame number, then each touch with its
    // phase and whole-pixel position, then the mouse and key edges. A frame without input leaves
    // just "5:".
    void Update() override {
        std::string line = std::to_string(Time::frameCount()) + ":";
        for (const Touch& touch : Input::touches()) {
            // The phase's numeric value is the index, so these names must stay in the order of the
            // TouchPhase enumerators.
            static const char* const kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            line += std::string(" ") + kPhases[static_cast<int>(touch.phase)] + "@" +
                    std::to_string(static_cast<int>(touch.position.x)) + "," +
                    std::to_string(static_cast<int>(touch.position.y));
        }
        if (Input::GetMouseButtonDown(0)) line += " down";
        if (Input::GetMouseButtonUp(0)) line += " up";
        if (Input::GetKeyDown(KeyCode::Escape)) line += " escape";
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

void RegisterProbe(TypeRegistry& reg) {
    reg.type<InputProbe>("InputProbe");
}

// 0.06 s is 3.6 frames, so the key arrives in the first frame that has reached its time, the
// fourth. The tap spans two frames, pressed in 3 and released in 4, and its y becomes 1920 - 300 =
// 1620. The touch also drives mouse button 0.
TEST(EngineInput, AScriptedTapAndKeyReachTheGameInTheirFrames) {
    TestWorld w(RegisterProbe);
    auto* probe = w.Create("Probe")->AddComponent<InputProbe>();
    // Frames are 1/60 s: 0.05 s is frame 3, 0.06 s frame 4. The script's y counts from the top of the 1920-pixel
    // screen.
    w.ScriptInput(R"({"events": [{"at": 0.05, "tap": [540, 300]}, {"at": 0.06, "key": "Escape"}]})");
    w.RunFrames(6);
    EXPECT_EQ(probe->lines, (std::vector<std::string>{"1:", "2:", "3: Began@540,1620 down",
                                                      "4: Ended@540,1620 up escape", "5:", "6:"}));
    // The pointer stays where the touch ended, two frames after its release.
    EXPECT_EQ(Input::mousePosition(), Vector3(540, 1620, 0));
}

// With a time scale of 0 scaled time stands still, so an event due at 0.05 s could never come up
// by it. Its y is 1920 - 20 = 1900.
TEST(EngineInput, ScriptedTimeIsUnscaledSoAPausedGameStillGetsItsTap) {
    TestWorld w(RegisterProbe);
    auto* probe = w.Create("Probe")->AddComponent<InputProbe>();
    w.world().time().timeScale = 0;
    w.ScriptInput(R"({"events": [{"at": 0.05, "tap": [10, 20]}]})");
    w.RunFrames(3);
    EXPECT_EQ(probe->lines.back(), "3: Began@10,1900 down");

    // A tap needs two coordinates; one is rejected, as is text that is not complete JSON.
    EXPECT_THROW(w.ScriptInput(R"({"events": [{"at": 1, "tap": [1]}]})"), InputScriptError);
    EXPECT_THROW(w.ScriptInput("{"), InputScriptError);
}

TEST(EngineInput, DirectPressesApplyToTheNextFrame) {
    TestWorld w;
    w.PressKey(KeyCode::Space);
    w.PressTouch(3, {100, 200});
    // The press is only queued so far: the state the game reads changes when the next frame
    // begins.
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    w.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    ASSERT_EQ(Input::touchCount(), 1);
    // GetTouch takes a position in the list, not a finger id: finger 3 is at index 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    w.RunFrames(1);
    // The down edge lasts one frame, while GetKey holds until the release.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    w.ReleaseKey(KeyCode::Space);
    w.ReleaseTouch(3, {100, 200});
    w.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // A finger is still listed in the frame in which it ends, so the count is one and index 1 is
    // out of range.
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);

    // The on-screen keyboard through the engine's state.
    auto keyboard = TouchScreenKeyboard::Open(Input::state(), "Player");
    w.Feed([](InputState& s) {
        s.KeyboardSetText("Alice");
        s.KeyboardConfirm();
    });
    w.RunFrames(1);
    EXPECT_EQ(keyboard->status(), KeyboardStatus::Done);
    EXPECT_EQ(keyboard->text, "Alice");
}

/// Records the focus changes the engine reports.
class FocusProbe : public Behaviour {
public:
    void OnApplicationFocus(bool hasFocus) override { changes.push_back(hasFocus); }
    std::vector<bool> changes;
};

TEST(EngineInput, TheWindowFocusAndCloseReachTheEngine) {
    // The dummy driver lets the video subsystem start without a display. The hint has to be set
    // before the subsystem is initialised.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner block destroys the world and its SdlInput before the video subsystem is shut
        // down below.
        TestWorld w([](TypeRegistry& reg) { reg.type<FocusProbe>("FocusProbe"); });
        auto* probe = w.Create("Probe")->AddComponent<FocusProbe>();
        w.engine().SetInputSource(std::make_unique<SdlInput>(1080, 1920));
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        // SDL copies the event into its queue, so the same variable can be altered and pushed
        // again further down.
        SDL_PushEvent(&event);
        w.engine().Tick(1.0 / 60);
        EXPECT_FALSE(Application::isFocused());
        EXPECT_FALSE(w.engine().quitRequested());

        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&event);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        w.engine().Tick(1.0 / 60);
        EXPECT_TRUE(Application::isFocused());
        EXPECT_TRUE(w.engine().quitRequested());
        // Only changes are reported: starting out focused adds no entry.
        EXPECT_EQ(probe->changes, (std::vector<bool>{false, true}));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(EngineClock, NowIsTheStartInstantPlusTheTimeRun) {
    TestWorld w;
    EXPECT_EQ(Clock::Now(), DateTime(2026, 1, 1, 12, 0, 0));
    EXPECT_EQ(Clock::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(Clock::UtcNow().Kind(), DateTimeKind::Utc);
    // 90 frames of 1/60 s make 1.5 s.
    w.RunFrames(90);
    EXPECT_EQ(Clock::Now(), DateTime(2026, 1, 1, 12, 0, 1, 500));
    // Moving the start keeps the 1.5 s already run: 23:59:59 plus 1.5 s passes midnight into the
    // new year, and Today drops the half second.
    w.engine().SetClockStart(DateTime(2025, 12, 31, 23, 59, 59));
    EXPECT_EQ(Clock::Now(), DateTime(2026, 1, 1, 0, 0, 0, 500));
    EXPECT_EQ(Clock::Today(), DateTime(2026, 1, 1));
}

TEST(EngineFrames, TestsStepOneOverTheTargetFrameRate) {
    TestWorld w;
    Application::setTargetFrameRate(30);
    w.RunFrames(3);
    // Three frames of 1/30 s.
    EXPECT_NEAR(Time::timeAsDouble(), 0.1, 1e-9);
    // Neither value gives a usable step, so both fall back to 1/60 s.
    for (int uncapped : {-1, 0}) {
        Application::setTargetFrameRate(uncapped);
        EXPECT_DOUBLE_EQ(w.frameSeconds(), 1.0 / 60);
    }
}

TEST(EngineScreen, SizeSafeAreaAndDensity) {
    TestWorld w;
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 1920));
    w.engine().SetScreenSize(720, 1280);
    // Setting the size resets the safe area to the whole screen and passes the new size on to the
    // input state, which needs the height to turn y over.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 720, 1280));
    EXPECT_EQ(Input::state().screenWidth(), 720);
    // Starts 60 pixels in and ends at 60 + 1160 = 1220, leaving 60 free at the other end as well.
    w.engine().screen().safeArea = Rect(0, 60, 720, 1160);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 60, 720, 1160));
    w.engine().screen().dpi = 440;
    EXPECT_FLOAT_EQ(Screen::dpi(), 440);
    Screen::setOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_THROW(w.engine().SetScreenSize(0, 1280), std::invalid_argument);
}

TEST(EngineDevice, FactsOfTheDesktopAndTheirSettings) {
    TestWorld w;
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
    EXPECT_EQ(SystemInfo::deviceModel(), "PC");
    EXPECT_EQ(Application::version(), "1.0");
    EXPECT_EQ(Application::streamingAssetsPath(), (w.world().dataPath() / "streaming").string());
    EXPECT_TRUE(Application::isFocused());
    w.engine().SetFocus(false);
    EXPECT_FALSE(Application::isFocused());

    // The static calls read these settings afresh, so a change shows without running a frame.
    w.engine().device().internetReachability = NetworkReachability::NotReachable;
    w.engine().device().systemLanguage = SystemLanguage::German;
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_STREQ(EnumValueName(Application::systemLanguage()), "German");
    // Pins the number itself, so renumbering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 43);
}

TEST(EngineDevice, TheSystemLanguageOfALocaleName) {
    // The territory matters for Chinese, where it picks the script. Encoding and modifier suffixes
    // make no difference, and the C locale counts as English.
    struct Case {
        const char* locale;
        SystemLanguage language;
    } cases[] = {
        {"de_DE.UTF-8", SystemLanguage::German},
        {"pt_BR", SystemLanguage::Portuguese},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_CN", SystemLanguage::ChineseSimplified},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"C.UTF-8", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"xx_YY", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(EngineDevice, ThePersistentDataFolderFollowsXdg) {
    // Puts a variable back when the test ends, so later tests in the process see the real
    // environment. The optional keeps "not set" apart from "set but empty", and the value is
    // copied because setenv may invalidate the pointer from getenv.
    struct SavedEnv {
        const char* name;
        std::optional<std::string> value;
        explicit SavedEnv(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) value = v;
        }
        ~SavedEnv() {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    } xdg("XDG_DATA_HOME"), home("HOME");
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/player", 1);
    // An absolute XDG_DATA_HOME wins over HOME.
    EXPECT_EQ(DefaultPersistentDataPath(), "/data/player/pegfall");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative path is passed over, with the same result as if the variable were unset:
    // .local/share under HOME.
    EXPECT_EQ(DefaultPersistentDataPath(), "/home/player/.local/share/pegfall");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultPersistentDataPath(), "/home/player/.local/share/pegfall");
}

} // namespace
} // namespace platform
