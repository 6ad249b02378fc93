// Logging: the category filter, the console text, and the on-screen panel's rows, scrolling, keys and line limit.

#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "foundation/register.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using platform::testing::TestWorld;

namespace {

// Each mask is a single bit at the position of the category's enumerator, the layout `m_LogTypes`
// is tested against. General sits at bit 0, so a record with `"m_LogTypes": 1` lets General
// through.
constexpr int kGeneral = 1 << Logging::General;
constexpr int kError = 1 << Logging::Error;
constexpr int kWarning = 1 << Logging::Warning;
// The low 18 bits set, which is 262143, the number written out in the "master switch off" case. A
// category numbered 18 or above would fall outside this mask.
constexpr int kAllCategories = (1 << 18) - 1;

/// Loads a scene with a Game whose logging record has these fields and runs one frame, so that its start handler
/// registers it and makes the Logging object.
Game* LoadShell(TestWorld& w, const std::string& logSettings) {
    // `logSettings` is pasted in unescaped, so it must be a complete JSON object; `{}` leaves the
    // record at its defaults.
    w.LoadScene(R"({"objects": [{"name": "Shell", "components": [{"type": "Game", "fields": {"m_LogSettings": )" +
                logSettings + "}}]}]}");
    w.RunFrames(1);
    return Game::Instance();
}

// Sets just the mask and leaves the other logging fields at their defaults. `Mask(1)` gives
// `{"m_LogTypes": 1}`.
std::string Mask(int bits) {
    return R"({"m_LogTypes": )" + std::to_string(bits) + "}";
}

/// The captured debug-log lines that mention `text`.
std::vector<platform::LogEntry> LinesWith(TestWorld& w, const std::string& text) {
    // The entries are copied, so the result outlives a later clear of the captured log. The search
    // is a case-sensitive substring match, so a test's text must not occur in unrelated lines.
    std::vector<platform::LogEntry> out;
    for (const auto& e : w.log().captured)
        if (e.text.find(text) != std::string::npos) out.push_back(e);
    return out;
}

// One row of the filter table. An empty `console` stands for a dropped line, and the test then
// expects nothing in the panel's text either.
struct LogCase {
    const char* name;
    /// The Game's logging record as scene JSON; nullopt: no Game in the scene.
    std::optional<std::string> settings;
    Logging::_LogType type;
    const char* text;
    /// The console text expected, or "" when nothing is written.
    const char* console;
};

TEST(LoggingTest, FilterAndConsoleColours) {
    const std::vector<LogCase> cases = {
        {"default mask logs nothing", R"({})", Logging::Error, "boom", ""},
        {"mask 0 logs nothing", Mask(0), Logging::General, "quiet", ""},
        {"no Game logs nothing", std::nullopt, Logging::General, "orphan", ""},
        {"master switch off", R"({"m_Enabled": false, "m_LogTypes": 262143})", Logging::Error, "boom", ""},
        {"category bit clear", Mask(kGeneral | kError), Logging::Audio, "music", ""},
        {"plain General", Mask(kGeneral), Logging::General, "hello", "[ General ] [ General ] hello"},
        {"Error is red", Mask(kError), Logging::Error, "boom", "<color=red>[ Error ] [ Error ] boom</color>"},
        {"error in any case inside General is red", Mask(kGeneral), Logging::General, "load eRRoR here",
         "<color=red>[ General ] [ General ] load eRRoR here</color>"},
        {"Warning is yellow", Mask(kWarning), Logging::Warning, "low memory",
         "<color=yellow>[ Warning ] [ Warning ] low memory</color>"},
        {"Warning mentioning error is red", Mask(kWarning), Logging::Warning, "an error",
         "<color=red>[ Warning ] [ Warning ] an error</color>"},
        {"highest category", Mask(kAllCategories), Logging::Editor, "tool", "[ Editor ] [ Editor ] tool"},
    };
    // One world; each case loads its own scene, which replaces the last one and its Game.
    TestWorld w(RegisterFoundationTypes);
    // The cases share one world, so whatever a case checks must be emptied before its message is
    // logged.
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::GameObject* context = nullptr;
        if (c.settings) {
            Game* game = LoadShell(w, *c.settings);
            ASSERT_NE(game, nullptr);
            context = &game->gameObject();
        } else {
            // The object keeps the name "Shell" but has no Game, so the message still has a
            // context and the missing Game is the sole difference.
            w.LoadScene(R"({"objects": [{"name": "Shell"}]})");
            w.RunFrames(1);
            ASSERT_EQ(Game::Instance(), nullptr);
            context = w.world().Find("Shell");
        }
        // Cleared after the scene has started, so that lines from start-up or from the previous
        // case cannot satisfy or spoil the checks below.
        w.log().captured.clear();
        Logging::m_LogText.get().clear();
        Util::Log(nullptr, c.text, context, c.type);

        const auto lines = LinesWith(w, c.text);
        if (std::string(c.console).empty()) {
            // The streamed operand is evaluated only when the expectation fails, that is when
            // `lines` has an element, so `front()` is not reached on an empty vector.
            EXPECT_TRUE(lines.empty()) << lines.front().text;
            EXPECT_TRUE(Logging::m_LogText.get().empty()) << "a dropped line must not reach the panel";
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // The console text carries the category tag twice and the panel text once: "[ General ] [
        // General ] hello" against "[ General ] hello".
        EXPECT_EQ(lines[0].text, c.console);
        // Errors and warnings are also written at Info level; the colour markup is what sets them
        // apart in the console.
        EXPECT_EQ(lines[0].level, platform::LogLevel::Info);
        EXPECT_EQ(lines[0].context, "Shell");
        // The panel gets the line with its tag once.
        ASSERT_FALSE(Logging::m_LogText.get().empty());
        EXPECT_EQ(Logging::m_LogText.get().back(),
                  std::string("[ ") + platform::EnumValueName(c.type) + " ] " + c.text);
    }
}

TEST(LoggingTest, PanelOffKeepsNoLines) {
    TestWorld w(RegisterFoundationTypes);
    // The category is let through, so the panel switch alone decides here: the console gets the
    // line and the panel keeps nothing.
    LoadShell(w, R"({"m_OnScreen": false, "m_LogTypes": 1})");
    Util::Log(nullptr, "console only", nullptr, Logging::General);
    EXPECT_TRUE(w.log().Contains("[ General ] [ General ] console only"));
    EXPECT_TRUE(Logging::m_LogText.get().empty());
    EXPECT_TRUE(Logging::m_pLogs.get().empty()) << "no rows are built while the panel is off at construction";
}

TEST(LoggingTest, ConstructorBuildsOneRowPerScreenDivision) {
    TestWorld w(RegisterFoundationTypes);
    Game* game = LoadShell(w, R"({"m_GenericFontSize": 12, "m_VerticalPadding": 3, "m_Colour": [1, 0, 0, 1]})");
    ASSERT_NE(game->Log(), nullptr);
    EXPECT_EQ(Logging::Instance(), game->Log());

    // The engine reports no screen yet: 1920 pixels, 96 rows.
    EXPECT_FLOAT_EQ(Logging::m_ScreenDiv.get(), 1920.0f / 20.0f);
    const auto& rows = Logging::m_pLogs.get();
    ASSERT_EQ(rows.size(), 96u);
    // Rows are spaced by font size plus padding, 12 + 3 = 15, while the row itself is 12 high. Row
    // 95 therefore starts at 95 * 15 = 1425.
    EXPECT_EQ(rows[0].m_Rect, platform::Rect(0, 0, 800, 12));
    EXPECT_EQ(rows[95].m_Rect, platform::Rect(0, 95 * 15, 800, 12));
    EXPECT_EQ(Logging::m_pStyle.get().m_FontSize, 12);
    EXPECT_EQ(Logging::m_pStyle.get().m_TextColour, platform::Color(1, 0, 0, 1));

    // A second Logging (a second shell) rebuilds the rows rather than adding to them.
    Logging again;
    EXPECT_EQ(Logging::m_pLogs.get().size(), 96u);
    // The latest constructed object takes over as the instance. `again` is declared after `w`, so
    // it is destroyed while the world still exists.
    EXPECT_EQ(Logging::Instance(), &again);
}

TEST(LoggingTest, InstanceIsGoneWithItsShell) {
    TestWorld w(RegisterFoundationTypes);
    Game* game = LoadShell(w, Mask(kGeneral));
    ASSERT_NE(Logging::Instance(), nullptr);
    // Destruction takes effect inside this call, so no frame has to run before the instance is
    // gone.
    platform::Object::DestroyImmediate(&game->gameObject());
    EXPECT_EQ(Logging::Instance(), nullptr);
}

// A shell that logs General, with the default panel of 96 rows. Sending and key presses go
// straight to the Logging object, and the tests read back the resulting offset and rows.
class LoggingPanel : public ::testing::Test {
protected:
    // The asserts return from this function on failure, and the test body is then skipped, so the
    // tests can use `game` and `panel` without checking them.
    void SetUp() override {
        game = LoadShell(w, Mask(kGeneral));
        ASSERT_NE(game, nullptr);
        panel = game->Log();
        ASSERT_NE(panel, nullptr);
    }
    void Send(int from, int to) {
        for (int i = from; i < to; ++i)
            Logging::Message("line " + std::to_string(i));
    }
    // The offset is the index of the kept line shown in row 0.
    int offset() const { return Logging::m_TextOffset.get(); }
    std::string TopRow() const {
        const std::string* line = Logging::LineForRow(0);
        return line ? *line : "(empty)";
    }
    /// One repaint with the given keys held, 1/60 s after the last one.
    void Press(Logging::CPanelKeys keys) { panel->HandleKeys(keys, 1.0f / 60.0f); }

    // Declared first so that it is destroyed last; the two pointers below refer to objects living
    // in this world and own nothing.
    TestWorld w{RegisterFoundationTypes};
    Game* game = nullptr;
    Logging* panel = nullptr;
};

TEST_F(LoggingPanel, FollowsTheNewestLinesUnlessLocked) {
    Send(0, 96);
    EXPECT_EQ(offset(), 0) << "the lines still fit the rows";
    EXPECT_EQ(TopRow(), "line 0");
    Send(96, 100);
    // 100 lines on 96 rows leave 100 - 96 = 4 above the top row.
    EXPECT_EQ(offset(), 4);
    EXPECT_EQ(TopRow(), "line 4");
    ASSERT_NE(Logging::LineForRow(95), nullptr);
    EXPECT_EQ(*Logging::LineForRow(95), "line 99");

    Press({.m_Home = true});
    EXPECT_TRUE(Logging::m_Locked.get());
    Send(100, 110);
    EXPECT_EQ(offset(), 4);
    Press({.m_Home = false});
    Press({.m_Home = false});
    // 20 repaints of 1/60 s make 0.33 s, just over the 0.32 s limit, so the next Home counts as a
    // new press.
    for (int i = 0; i < 20; ++i)
        Press({}); // past the key's rate limit
    Press({.m_Home = true});
    EXPECT_FALSE(Logging::m_Locked.get());
    Send(110, 111);
    // Unlocking does not jump to the end. A new line moves the offset by one, from 4 to 5,
    // although 111 lines would put the newest at offset 15.
    EXPECT_EQ(offset(), 5);
}

TEST_F(LoggingPanel, HomeAndF1ActOncePerRateLimit) {
    Press({.m_Home = true});
    Press({.m_Home = true});
    EXPECT_TRUE(Logging::m_Locked.get()) << "a held Home toggles once, not every repaint";
    // With the two presses above these make 20, and the last comes 19/60 = 0.317 s after the
    // toggle. The press after the loop comes at 20/60 = 0.333 s and toggles again.
    for (int i = 0; i < 18; ++i)
        Press({.m_Home = true});
    EXPECT_TRUE(Logging::m_Locked.get()) << "0.32 s have not passed yet";
    Press({.m_Home = true});
    EXPECT_FALSE(Logging::m_Locked.get());

    for (int i = 0; i < 20; ++i)
        Press({});
    Press({.m_F1 = true});
    // Falls within the rate limit. If it counted, the panel would be switched back on.
    Press({.m_F1 = true});
    EXPECT_FALSE(game->m_LogSettings.m_OnScreen);
    Util::Log(nullptr, "hidden", nullptr, Logging::General);
    EXPECT_TRUE(w.log().Contains("hidden"));
    EXPECT_TRUE(Logging::m_LogText.get().empty()) << "with the panel hidden, lines are not kept";
}

TEST_F(LoggingPanel, ScrollKeysStayWithinTheLines) {
    Press({.m_End = true});
    // End sets the offset to the line count minus one, which is -1 with no lines. `LineForRow`
    // must cope with that for any row.
    EXPECT_EQ(offset(), -1) << "End on an empty panel";
    EXPECT_EQ(Logging::LineForRow(0), nullptr);
    EXPECT_EQ(Logging::LineForRow(1), nullptr);
    Press({.m_PageUp = true});
    EXPECT_EQ(offset(), 0);
    Press({.m_PageUp = true});
    EXPECT_EQ(offset(), 0) << "PageUp at 0 keeps 0";

    Send(0, 3);
    // The page keys move one line per repaint without a rate limit, so five presses are enough to
    // run past three lines.
    for (int i = 0; i < 5; ++i)
        Press({.m_PageDown = true});
    EXPECT_EQ(offset(), 3) << "PageDown stops at the number of lines";
    EXPECT_EQ(Logging::LineForRow(0), nullptr);
    Press({.m_End = true});
    EXPECT_EQ(offset(), 2);
    EXPECT_EQ(TopRow(), "line 2");
    Press({.m_PageUp = true});
    EXPECT_EQ(TopRow(), "line 1");
    EXPECT_EQ(Logging::LineForRow(96), nullptr) << "no row beyond the panel";
}

TEST_F(LoggingPanel, RenderWithoutKeysChangesNothing) {
    Send(0, 100);
    panel->Render();
    EXPECT_EQ(offset(), 4);
    EXPECT_FALSE(Logging::m_Locked.get());
}

TEST_F(LoggingPanel, KeepsOnlyTheNewestLines) {
    Send(0, 1500);
    const auto& lines = Logging::m_LogText.get();
    ASSERT_EQ(lines.size(), Logging::kMaxLogLines);
    EXPECT_EQ(lines.front(), "line 500");
    EXPECT_EQ(lines.back(), "line 1499");
    EXPECT_EQ(TopRow(), "line 1404") << "the panel still shows the newest 96 lines";
    ASSERT_NE(Logging::LineForRow(95), nullptr);
    EXPECT_EQ(*Logging::LineForRow(95), "line 1499");
}

TEST_F(LoggingPanel, LockedPanelKeepsItsLinesWhileTrimmed) {
    Send(0, 200);
    Press({.m_Home = true});
    EXPECT_EQ(TopRow(), "line 104");
    Send(200, 1100); // 100 of the oldest lines go
    EXPECT_EQ(offset(), 4);
    EXPECT_EQ(TopRow(), "line 104");
    Send(1100, 1200); // line 104 goes too: the oldest kept line is shown
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(TopRow(), "line 200");
}

} // namespace
