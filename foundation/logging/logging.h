#pragma once
// Logging by category: Util::Log and the on-screen log panel.

#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The on-screen log panel and its lines. A plain object, made once by Game's start handler; its lists are statics
/// of the world, so every Logging of one world shows the same lines.
class Logging {
public:
    /// The log categories; the value name is printed as the line's tag.
    enum _LogType : int {
        General = 0,
        AtlasGeneration = 1,
        BitmapFont = 2,
        Sprite = 3,
        Network = 4,
        Audio = 5,
        GameServices = 6,
        Other = 7,
        Game = 8,
        App = 9,
        Error = 10,
        Warning = 11,
        Notifications = 12,
        Advertising = 13,
        Widgets = 14,
        Misc = 15,
        Localization = 16,
        Editor = 17,
    };
    BOOST_DESCRIBE_NESTED_ENUM(_LogType, General, AtlasGeneration, BitmapFont, Sprite, Network, Audio, GameServices,
                               Other, Game, App, Error, Warning, Notifications, Advertising, Widgets, Misc,
                               Localization, Editor)

    /// One row of the panel.
    struct LogLine {
        /// The row's screen rectangle in pixels (x, y from the top left, width, height).
        platform::Rect m_Rect;
    };

    /// The text style of the panel's labels.
    struct CTextStyle {
        /// Pixels.
        int m_FontSize = 0;
        platform::Color m_TextColour{1, 1, 1, 1};
    };

    /// The keys the panel reacts to, as held in one repaint.
    struct CPanelKeys {
        /// Locks or unlocks auto-scroll (at most once per kKeyRepeatSeconds).
        bool m_Home = false;
        bool m_PageUp = false;
        bool m_PageDown = false;
        /// Shows or hides the panel (at most once per kKeyRepeatSeconds).
        bool m_F1 = false;
        bool m_End = false;
    };

    /// Every line sent to the panel, oldest first. Only the newest kMaxLogLines are kept.
    static inline platform::WorldStatic<std::deque<std::string>> m_LogText;
    /// One entry per panel row.
    static inline platform::WorldStatic<std::vector<LogLine>> m_pLogs;
    static inline platform::WorldStatic<CTextStyle> m_pStyle;
    /// Index in m_LogText of the line shown in the top row; -1 after End on an empty panel.
    static inline platform::WorldStatic<int> m_TextOffset;
    /// The screen height in pixels / 20: the number of panel rows and the auto-scroll threshold. Taken the first time
    /// the world uses the type (constructor, Message, Render or HandleKeys).
    static inline platform::WorldStatic<float> m_ScreenDiv;
    /// Stops auto-scroll.
    static inline platform::WorldStatic<bool> m_Locked;

    /// How many lines m_LogText keeps; older ones are dropped so that a long session does not grow without bound.
    static constexpr std::size_t kMaxLogLines = 1000;
    /// The rate limit of Home and F1, seconds.
    static constexpr float kKeyRepeatSeconds = 0.32f;
    /// Width of a panel row, pixels.
    static constexpr float kRowWidth = 800;
    /// The screen height used while the engine reports none, pixels.
    static constexpr int kDefaultScreenHeight = 1920;

    /// Rate limit of the Home and F1 keys, seconds left.
    float m_ClickTimer = 0;

    /// Registers itself as the instance and, when the shell's panel is switched on, builds the panel rows.
    Logging();
    Logging(const Logging&) = delete;
    Logging& operator=(const Logging&) = delete;

    /// The most recently constructed Logging of the current world that is still alive, or nullptr.
    static Logging* Instance();

    /// Whether the shell's mask allows the category: one of the 18 categories and its bit set. False without a Game.
    static bool isLogAllowed(_LogType type);

    /// Appends a line to the panel and, while not locked, scrolls once the lines outnumber the rows. `object` and
    /// `type` are not used.
    static void Message(std::string_view message, const platform::Object* object = nullptr, _LogType type = General);

    /// Once per repaint: the keys (HandleKeys with the held keys and the frame's delta time), then the panel's labels.
    void Render();

    /// The key handling of one repaint: Home locks, PageUp and PageDown scroll by one line, F1 shows or hides the
    /// panel, End goes to the last line. `deltaSeconds` counts down the Home and F1 rate limit.
    void HandleKeys(const CPanelKeys& keys, float deltaSeconds);

    /// The line a panel row shows at the current offset, or nullptr when that row is empty.
    static const std::string* LineForRow(int row);

    /// Whether a key is held in this frame; false in a world without an engine.
    static bool KeyHeld(platform::KeyCode key);

    /// The screen height in pixels; kDefaultScreenHeight while the engine reports none.
    static int ScreenHeight();

private:
    /// Sets the type's statics that need the screen, once per world.
    static void InitialiseType();
    /// Drops the oldest lines beyond kMaxLogLines and moves the offset so that the panel shows the same lines.
    static void TrimLogText();
    /// Draws one panel label through the immediate-mode GUI, in the label style's font size and colour.
    static void DrawPanelLabel(const platform::Rect& rect, const std::string& text, const CTextStyle& style);

    /// The instance slot holds a weak handle, so that a destroyed Logging is never reached through it.
    static inline platform::WorldStatic<std::weak_ptr<Logging*>> m_pInstance;
    static inline platform::WorldStatic<bool> m_TypeInitialised;
    std::shared_ptr<Logging*> m_Self;
};

namespace Util {

/// Logs one line in a category: only with a registered Game whose logging is enabled and whose mask allows the
/// category. The debug log receives "[ T ] [ T ] text" (red for Error and for lines mentioning "error" in any case,
/// yellow for Warning) at information level with `context`; with the panel on, the panel receives "[ T ] text".
/// `sender` is not used.
void Log(const void* sender, std::string_view text, const platform::Object* context, Logging::_LogType type);

} // namespace Util

/// Registers the records "Logging.LogLine" and "Logging.CTextStyle".
void RegisterLoggingTypes(platform::TypeRegistry& registry);
