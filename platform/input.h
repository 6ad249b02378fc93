#pragma once
// Input: touches, mouse, keys and the on-screen keyboard, as the game reads them in one frame.
//
// One InputState belongs to each world. An InputSource (the window's events, or a script for headless runs and
// tests) is sampled once at the start of every frame and writes that frame's state; the game only reads it.
//
// Screen space: pixels, origin at the bottom left of the screen, y up. Touch and mouse positions use it.

#include "platform/math.h"

#include <nlohmann/json_fwd.hpp>

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// --- key codes ----------------------------------------------------------------------------------------------------

/// The engine's key codes. Printable keys carry their ASCII value (letters the lower-case one, so `A` is 97);
/// Backspace 8, Tab 9, Clear 12, Return 13, Pause 19, Escape 27 and Delete 127 carry their control values. Every
/// other key is numbered above 255, in blocks: keypad 256-272, navigation 300-308, function keys 320-334, lock and
/// modifier keys 350-364, other keys 380-384, mouse buttons 400-406. Android's back key is `Escape`.
/// `LeftWindows`/`RightWindows` are other names of `LeftCommand`/`RightCommand` (one key on every keyboard).
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Exclaim = 33,
    DoubleQuote = 34,
    Hash = 35,
    Dollar = 36,
    Percent = 37,
    Ampersand = 38,
    Quote = 39,
    LeftParen = 40,
    RightParen = 41,
    Asterisk = 42,
    Plus = 43,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Colon = 58,
    Semicolon = 59,
    Less = 60,
    Equals = 61,
    Greater = 62,
    Question = 63,
    At = 64,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    Caret = 94,
    Underscore = 95,
    BackQuote = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    LeftCurlyBracket = 123,
    Pipe = 124,
    RightCurlyBracket = 125,
    Tilde = 126,
    Delete = 127,

    Keypad0 = 256,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,

    UpArrow = 300,
    DownArrow = 301,
    RightArrow = 302,
    LeftArrow = 303,
    Insert = 304,
    Home = 305,
    End = 306,
    PageUp = 307,
    PageDown = 308,

    F1 = 320,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15 = 334,

    Numlock = 350,
    CapsLock = 351,
    ScrollLock = 352,
    RightShift = 353,
    LeftShift = 354,
    RightControl = 355,
    LeftControl = 356,
    RightAlt = 357,
    LeftAlt = 358,
    RightCommand = 359,
    RightWindows = RightCommand,
    LeftCommand = 360,
    LeftWindows = LeftCommand,
    AltGr = 361,

    Help = 380,
    Print = 381,
    SysReq = 382,
    Break = 383,
    Menu = 384,

    Mouse0 = 400,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    Mouse6 = 406,
};

/// Every key code is below this value.
inline constexpr int kKeyCodeLimit = 512;

/// The value name of a key code ("Comma", "F1", "LeftArrow"); for a value with two names the first listed
/// (`LeftCommand`). Empty for a number that is no key code.
std::string_view KeyCodeName(KeyCode key);

/// Looks up a key code by its exact value name (case matters); false when there is none.
bool KeyCodeFromName(std::string_view name, KeyCode& key);

/// Every value name with its number, in value order, second names included: what the scene loader offers.
const std::vector<std::pair<std::string_view, int>>& KeyCodeTable();

// --- touches ------------------------------------------------------------------------------------------------------

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in this frame.
struct Touch {
    /// Small id, stable while the finger is down; a finger lifted frees its id for the next press.
    int fingerId = 0;
    /// Screen pixels (origin bottom left, y up).
    Vector2 position{0, 0};
    /// The position as the device reported it; this platform filters nothing, so it equals `position`.
    Vector2 rawPosition{0, 0};
    /// Pixels moved since the previous frame; zero in the frame the touch began and while it is stationary.
    Vector2 deltaPosition{0, 0};
    /// Game seconds since the previous frame in which this touch was reported; 0 in the frame it began.
    float deltaTime = 0;
    /// Taps in this touch: always 1 (taps are not grouped into multi-taps).
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// --- the on-screen keyboard ---------------------------------------------------------------------------------------

enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

class InputState;

/// The on-screen keyboard (on the desktop: text typed while it is open). At most one is open at a time; the game keeps
/// the handle that opening returned and watches its `status()`: `Done` when the player confirms (Return), `Canceled`
/// when the player backs out (Escape), `LostFocus` when it is closed by code or replaced by another keyboard.
class TouchScreenKeyboard {
public:
    struct Options {
        /// The device's keyboard layout number (0 default). Kept, not used by this platform.
        int keyboardType = 0;
        bool autocorrection = true;
        bool multiline = false;
        bool secure = false;
        std::string placeholder;
    };

    /// Opens a keyboard on `input` holding `text`; the one open before it, if any, loses focus.
    static std::shared_ptr<TouchScreenKeyboard> Open(InputState& input, std::string text, const Options& options);
    static std::shared_ptr<TouchScreenKeyboard> Open(InputState& input, std::string text);

    /// The text being edited; the game may read and write it.
    std::string text;

    KeyboardStatus status() const { return m_status; }
    /// Open and taking text.
    bool active() const { return m_status == KeyboardStatus::Visible; }
    /// Shown on the screen; the same as `active()` on this platform.
    bool visible() const { return m_status == KeyboardStatus::Visible; }
    const Options& options() const { return m_options; }

    /// Closes the keyboard when it is open; its status becomes `LostFocus`.
    void Close();

private:
    friend class InputState;
    KeyboardStatus m_status = KeyboardStatus::Visible;
    Options m_options;
    InputState* m_owner = nullptr;
};

// --- the frame's input ----------------------------------------------------------------------------------------------

/// What the game reads of its input in one frame. The "reading" members are for the game; the "feeding" members are
/// for input sources (and tests), which call `BeginFrame` once and then report what happened since the last frame.
///
/// Each touch, key and mouse button changes at most once per frame, so that no press is ever lost: a touch that
/// begins and ends within one frame reads `Began` in that frame and `Ended` in the next; a key or button pressed and
/// released within one frame is down in that frame and up in the next. Later changes wait for the next frame.
class InputState {
public:
    /// Screen size in pixels.
    explicit InputState(int screenWidth = 1080, int screenHeight = 1920);
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // Reading.
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    /// The touch at `index` (0 to touchCount()-1) in the order the fingers went down; throws std::out_of_range outside.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return m_touches; }

    /// Mouse buttons: 0 left, 1 right, 2 middle, 3 to 6 extra buttons; false for any other number.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    /// The pointer in screen pixels (origin bottom left, y up).
    Vector2 mousePosition() const { return m_mousePosition; }

    /// Held in this frame; `Mouse0`..`Mouse6` read the mouse buttons.
    bool GetKey(KeyCode key) const;
    /// Went down in this frame.
    bool GetKeyDown(KeyCode key) const;
    /// Went up in this frame.
    bool GetKeyUp(KeyCode key) const;
    /// Any key or mouse button held, or any finger down.
    bool anyKey() const;
    /// Any key or mouse button went down, or any touch began, in this frame.
    bool anyKeyDown() const;
    /// Text typed in this frame (UTF-8).
    const std::string& inputString() const { return m_inputString; }

    bool touchSupported() const { return m_touchSupported; }
    /// When false, a finger that goes down while another is down is ignored until it lifts.
    bool multiTouchEnabled = true;

    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }

    /// The open on-screen keyboard, or nullptr when none is open.
    std::shared_ptr<TouchScreenKeyboard> keyboard() const { return m_keyboard; }
    /// Opens the on-screen keyboard holding `text` (see TouchScreenKeyboard::Open).
    std::shared_ptr<TouchScreenKeyboard> OpenKeyboard(std::string text, const TouchScreenKeyboard::Options& options);
    std::shared_ptr<TouchScreenKeyboard> OpenKeyboard(std::string text);

    // Feeding.
    /// Starts the frame at game time `gameSeconds`: ended and cancelled touches of the last frame go, the rest turn
    /// stationary, the per-frame flags and the typed text clear, and changes held back from the last frame apply.
    void BeginFrame(double gameSeconds);
    double frameSeconds() const { return m_frameSeconds; }

    void SetScreenSize(int width, int height);
    void SetTouchSupported(bool supported) { m_touchSupported = supported; }

    /// A finger goes down at `position` (screen pixels). A press of a finger already down counts as a move.
    void PressTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void ReleaseTouch(int fingerId, Vector2 position);
    void CancelTouch(int fingerId);
    /// Whether the finger id is listed in this frame or has a change waiting for the next one.
    bool TouchInUse(int fingerId) const;

    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);
    void SetMousePosition(Vector2 position) { m_mousePosition = position; }

    /// Key presses of keys already held, and releases of keys not held, are ignored.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);

    /// Adds to this frame's typed text only.
    void AddInputText(std::string_view text) { m_inputString += text; }
    /// Typed into the open keyboard (and this frame's typed text).
    void KeyboardType(std::string_view text);
    /// Replaces the open keyboard's text.
    void KeyboardSetText(std::string_view text);
    /// Removes the last UTF-8 character of the open keyboard's text.
    void KeyboardBackspace();
    /// The open keyboard closes with `Done`.
    void KeyboardConfirm();
    /// The open keyboard closes with `Canceled`.
    void KeyboardCancel();

private:
    friend class TouchScreenKeyboard;

    enum class ChangeKind { Press, Move, Release, Cancel, ButtonDown, ButtonUp, KeyDown, KeyUp };
    struct Change {
        ChangeKind kind;
        int id;
        Vector2 position;
    };
    struct TouchExtra {
        /// Game time of the last frame that listed the touch.
        double lastSeconds = 0;
    };

    bool Apply(const Change& change);
    void ApplyOrHold(const Change& change);
    bool HeldBack(ChangeKind kind, int id) const;
    int FindTouch(int fingerId) const;
    bool AnyFingerDown() const;
    void CloseKeyboard(KeyboardStatus status);

    int m_screenWidth;
    int m_screenHeight;
    bool m_touchSupported = true;
    double m_frameSeconds = 0;

    std::vector<Touch> m_touches;
    std::vector<TouchExtra> m_touchExtras;
    std::vector<int> m_ignoredFingers;

    static constexpr int kMouseButtons = 7;
    std::bitset<kMouseButtons> m_buttons;
    std::bitset<kMouseButtons> m_buttonsDown;
    std::bitset<kMouseButtons> m_buttonsUp;
    Vector2 m_mousePosition{0, 0};

    std::bitset<kKeyCodeLimit> m_keys;
    std::bitset<kKeyCodeLimit> m_keysDown;
    std::bitset<kKeyCodeLimit> m_keysUp;

    std::string m_inputString;
    std::shared_ptr<TouchScreenKeyboard> m_keyboard;

    std::vector<Change> m_heldBack;
};

/// Writes a frame's input into an InputState; called once at the start of every frame with that frame's game time.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Sample(InputState& state, double gameSeconds) = 0;
};

// --- scripted input -------------------------------------------------------------------------------------------------

/// A bad input script; the message names the file, the event and the field
/// ("input.json: events[3].drag.seconds: expected a number").
class InputScriptError : public std::runtime_error {
public:
    explicit InputScriptError(const std::string& what) : std::runtime_error(what) {}
};

/// Input played from a script: `{"events": [{"at": seconds, <kind>: ...}, ...]}` in game seconds and screen pixels
/// with the origin at the top left (flipped to the screen space on loading). Kinds:
/// - `"tap": [x, y]`: touch 0 and mouse button 0 go down, and up in the next frame;
/// - `"drag": {"from": [x, y], "to": [x, y], "seconds": s}`: touch 0 and mouse button 0 go down at `from`, move in a
///   straight line over `s` seconds from the press frame, and go up at `to` in the frame after arriving;
/// - `"touch": {"id": n, "down"|"move"|"up": [x, y]}`: one change of touch n (no mouse);
/// - `"key": "Name"`, optionally with `"hold": s`: the key goes down, and up in the next frame, or in the first frame
///   at least `s` seconds after the press;
/// - `"text": "..."`: the open keyboard's text becomes this text (as if typed into a cleared field) and the keyboard
///   closes with `Done`; the text is also this frame's typed text;
/// - `"cancelKeyboard": true`: the open keyboard closes with `Canceled`.
/// An event fires in the first frame whose game time is at or after its `at` (within a microsecond, so summed frame
/// times do not slip a frame); events fire in time order, equal times in file order.
class ScriptedInput : public InputSource {
public:
    /// Reads a script file; `path` is how errors name it.
    static ScriptedInput FromFile(const std::filesystem::path& path, int screenWidth, int screenHeight);
    /// Reads a parsed script; `sourceName` is how errors name it.
    static ScriptedInput FromJson(const nlohmann::json& script, int screenWidth, int screenHeight,
                                  std::string_view sourceName = "input");

    void Sample(InputState& state, double gameSeconds) override;

    /// Every event has fired and nothing scripted is still held.
    bool finished() const;

    ScriptedInput(ScriptedInput&&) noexcept;
    ScriptedInput& operator=(ScriptedInput&&) noexcept;
    ~ScriptedInput() override;

    struct Event;

private:
    ScriptedInput();

    struct Drag {
        Vector2 from, to;
        double seconds;
        double startSeconds;
        bool arrived;
    };
    struct Hold {
        KeyCode key;
        double seconds;
        double startSeconds;
    };

    std::vector<Event> m_events;
    std::size_t m_next = 0;
    std::vector<Drag> m_drags;
    std::vector<Hold> m_holds;
};

// --- the window's input ----------------------------------------------------------------------------------------------

/// Input from the desktop window, once the window is open: touches from the mouse and fingers, keys, typed text while
/// the on-screen keyboard is open; the window's focus changes and close request reach the engine.
std::unique_ptr<InputSource> OpenWindowInput(int windowWidth, int windowHeight);

} // namespace platform
