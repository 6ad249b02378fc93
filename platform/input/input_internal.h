#pragma once
// The input room: window-system events in plain data, their translation into input state, and the SDL window's input
// source. Only the platform and its tests include it.

#include "platform/input.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// --- the window's input ----------------------------------------------------------------------------------------------

/// One window-system event in plain data, as the window source reads it, so that its handling can be tested without a
/// display.
struct WindowEvent {
    enum class Type {
        MouseDown,
        MouseUp,
        MouseMove,
        FingerDown,
        FingerMove,
        FingerUp,
        KeyDown,
        KeyUp,
        TextInput,
        Quit,
        FocusGained,
        FocusLost,
        Resized,
    };
    Type type = Type::Quit;
    /// Mouse button: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    int button = 0;
    /// A mouse event that the window system made up from a finger (the finger is reported as well).
    bool fromTouch = false;
    /// The window system's id of a finger.
    std::int64_t finger = 0;
    /// Mouse: window pixels from the top left. Finger: fraction 0..1 of the window from the top left. Resized: the new
    /// size in pixels.
    float x = 0;
    float y = 0;
    /// The window system's key code (SDL's keycode).
    std::int32_t key = 0;
    /// A key event repeated by a held key.
    bool repeat = false;
    /// TextInput: the typed text, UTF-8.
    std::string text;
};

/// The key code of a window-system (SDL) key code; `None` for keys the engine has no code for.
KeyCode KeyCodeFromWindowKey(std::int32_t windowKey);

/// Turns window events into input state: the left mouse button as a finger, fingers with small ids, keys, typed text
/// and the keyboard's Return (`Done`), Escape (`Canceled`) and Backspace while it is open (these three then do not
/// reach the game as keys).
class WindowInputTranslator {
public:
    WindowInputTranslator(int windowWidth, int windowHeight);

    void Apply(const WindowEvent& event, InputState& state);

    bool quitRequested() const { return m_quitRequested; }
    /// Takes the oldest focus change not yet taken: true with `focused` set, or false when there is none.
    bool focusChanged(bool& focused);

    int windowWidth() const { return m_width; }
    int windowHeight() const { return m_height; }

private:
    int FreeFingerId(const InputState& state) const;
    Vector2 MousePoint(const WindowEvent& event) const;

    int m_width;
    int m_height;
    bool m_quitRequested = false;
    std::vector<bool> m_focusChanges;
    /// The finger id that the left mouse button holds, or -1.
    int m_mouseFinger = -1;
    /// Window finger id to our finger id.
    std::vector<std::pair<std::int64_t, int>> m_fingers;
};

/// Input from the SDL window: constructed after SDL's video subsystem is up. Each sample pumps SDL's events through a
/// WindowInputTranslator and turns SDL's text input on while the on-screen keyboard is open.
class SdlInput : public InputSource {
public:
    SdlInput(int windowWidth, int windowHeight);
    ~SdlInput() override;

    void Sample(InputState& state, double gameSeconds) override;

    /// The window was asked to close.
    bool quitRequested() const { return m_translator.quitRequested(); }
    /// Takes the oldest focus change not yet taken (see WindowInputTranslator::focusChanged).
    bool focusChanged(bool& focused) { return m_translator.focusChanged(focused); }

private:
    void FollowKeyboard(const InputState& state);

    WindowInputTranslator m_translator;
    bool m_textInput = false;
};

} // namespace platform
