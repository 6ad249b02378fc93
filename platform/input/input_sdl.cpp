// Input from the SDL window. SDL's events become plain WindowEvents at once; everything after that is plain logic.

#include "platform/input/input_internal.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace platform {

// Input travels here in two steps: ToWindowEvent copies the useful parts of an SDL_Event into a
// WindowEvent, and WindowInputTranslator::Apply turns that into calls on the InputState.
// SdlInput::Sample drives both, after it has begun the frame and passed on the screen size.
// Between samples the translator remembers the window size, the finger ids in use, the quit
// request and the focus changes still to be taken. Window points count from the top left, and
// Apply flips y so that the state gets them from the bottom left.
KeyCode KeyCodeFromWindowKey(std::int32_t windowKey) {
    switch (windowKey) {
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_CLEAR:
        return KeyCode::Clear;
    case SDLK_RETURN:
    case SDLK_RETURN2:
        return KeyCode::Return;
    case SDLK_PAUSE:
        return KeyCode::Pause;
    // Both keys give Escape, so the back key also cancels an open on-screen keyboard in Apply.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: // Android's back key
        return KeyCode::Escape;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_KP_0:
        return KeyCode::Keypad0;
    case SDLK_KP_1:
        return KeyCode::Keypad1;
    case SDLK_KP_2:
        return KeyCode::Keypad2;
    case SDLK_KP_3:
        return KeyCode::Keypad3;
    case SDLK_KP_4:
        return KeyCode::Keypad4;
    case SDLK_KP_5:
        return KeyCode::Keypad5;
    case SDLK_KP_6:
        return KeyCode::Keypad6;
    case SDLK_KP_7:
        return KeyCode::Keypad7;
    case SDLK_KP_8:
        return KeyCode::Keypad8;
    case SDLK_KP_9:
        return KeyCode::Keypad9;
    case SDLK_KP_PERIOD:
        return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE:
        return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY:
        return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS:
        return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS:
        return KeyCode::KeypadPlus;
    // Keeps its own code, unlike SDLK_RETURN2, so Apply has to test for both Return and
    // KeypadEnter when it confirms the keyboard.
    case SDLK_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS:
        return KeyCode::KeypadEquals;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_F1:
        return KeyCode::F1;
    case SDLK_F2:
        return KeyCode::F2;
    case SDLK_F3:
        return KeyCode::F3;
    case SDLK_F4:
        return KeyCode::F4;
    case SDLK_F5:
        return KeyCode::F5;
    case SDLK_F6:
        return KeyCode::F6;
    case SDLK_F7:
        return KeyCode::F7;
    case SDLK_F8:
        return KeyCode::F8;
    case SDLK_F9:
        return KeyCode::F9;
    case SDLK_F10:
        return KeyCode::F10;
    case SDLK_F11:
        return KeyCode::F11;
    case SDLK_F12:
        return KeyCode::F12;
    case SDLK_F13:
        return KeyCode::F13;
    case SDLK_F14:
        return KeyCode::F14;
    case SDLK_F15:
        return KeyCode::F15;
    case SDLK_NUMLOCKCLEAR:
        return KeyCode::Numlock;
    case SDLK_CAPSLOCK:
        return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK:
        return KeyCode::ScrollLock;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RGUI:
        return KeyCode::RightCommand;
    case SDLK_LGUI:
        return KeyCode::LeftCommand;
    case SDLK_MODE:
        return KeyCode::AltGr;
    case SDLK_HELP:
        return KeyCode::Help;
    case SDLK_PRINTSCREEN:
        return KeyCode::Print;
    case SDLK_SYSREQ:
        return KeyCode::SysReq;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return KeyCode::Menu;
    default:
        break;
    }
    // Printable keys: SDL's key code is the character, and so is ours (letters lower case).
    if (windowKey >= 32 && windowKey < 127 && !KeyCodeName(static_cast<KeyCode>(windowKey)).empty()) {
        // The number passes through unchanged: the A key arrives as 97, 'a', and leaves as the
        // KeyCode with value 97. The name check above keeps out numbers that KeyCode has no name
        // for.
        return static_cast<KeyCode>(windowKey);
    }
    return KeyCode::None;
}

// --- event logic ----------------------------------------------------------------------------------------------------

WindowInputTranslator::WindowInputTranslator(int windowWidth, int windowHeight)
    : m_width(windowWidth), m_height(windowHeight) {}

// Hands out changes in the order they came, one per call, so a caller loops until it gets false. A
// loss and a gain within one sample come out as false, then true. When the queue is empty,
// `focused` is left as it was.
bool WindowInputTranslator::focusChanged(bool& focused) {
    if (m_focusChanges.empty()) return false;
    focused = m_focusChanges.front();
    m_focusChanges.erase(m_focusChanges.begin());
    return true;
}

// Picks the lowest id that no window finger, the mouse or the state itself holds. With the mouse
// on 0 and a finger on 1, the next finger gets 2, unless the state still has 2 in use.
int WindowInputTranslator::FreeFingerId(const InputState& state) const {
    for (int id = 0;; ++id) {
        const bool mapped = std::any_of(m_fingers.begin(), m_fingers.end(),
                                        [id](const std::pair<std::int64_t, int>& entry) { return entry.second == id; });
        if (!mapped && id != m_mouseFinger && !state.TouchInUse(id)) return id;
    }
}

// Flips y with the current height: in a window 600 high, a mouse y of 100 becomes 500. Events
// after a Resized use the new height.
Vector2 WindowInputTranslator::MousePoint(const WindowEvent& event) const {
    return Vector2{event.x, static_cast<float>(m_height) - event.y};
}

void WindowInputTranslator::Apply(const WindowEvent& event, InputState& state) {
    using Type = WindowEvent::Type;
    // Looked up for every event, but only the finger cases use the result. Adding to or erasing
    // from m_fingers invalidates this iterator, so neither may come before its last use.
    auto finger = std::find_if(m_fingers.begin(), m_fingers.end(),
                               [&](const std::pair<std::int64_t, int>& entry) { return entry.first == event.finger; });
    // Fractions become pixels, with y flipped: in an 800 by 600 window, (0.25, 0.25) becomes (200,
    // 450). For events other than fingers the value is meaningless and unused.
    const Vector2 fingerPoint{event.x * static_cast<float>(m_width), (1.0f - event.y) * static_cast<float>(m_height)};

    switch (event.type) {
    case Type::MouseDown:
        state.SetMousePosition(MousePoint(event));
        state.PressMouseButton(event.button);
        // The left button of a real mouse is a finger too; a mouse made up from a finger is only a mouse.
        if (!event.fromTouch && event.button == 0 && m_mouseFinger < 0) {
            // The id stays with the mouse until the left button goes up. The check for a negative
            // m_mouseFinger keeps a second press without a release between from taking another id.
            m_mouseFinger = FreeFingerId(state);
            state.PressTouch(m_mouseFinger, MousePoint(event));
        }
        break;
    case Type::MouseMove:
        state.SetMousePosition(MousePoint(event));
        // Without the left button held there is no mouse finger, so hovering moves only the mouse
        // position.
        if (!event.fromTouch && m_mouseFinger >= 0) state.MoveTouch(m_mouseFinger, MousePoint(event));
        break;
    case Type::MouseUp:
        state.SetMousePosition(MousePoint(event));
        state.ReleaseMouseButton(event.button);
        if (!event.fromTouch && event.button == 0 && m_mouseFinger >= 0) {
            state.ReleaseTouch(m_mouseFinger, MousePoint(event));
            m_mouseFinger = -1;
        }
        break;
    case Type::FingerDown:
        // A finger that is already down only moves, so m_fingers never holds two entries for one
        // window finger.
        if (finger != m_fingers.end()) {
            state.MoveTouch(finger->second, fingerPoint);
        } else {
            const int id = FreeFingerId(state);
            m_fingers.emplace_back(event.finger, id);
            state.PressTouch(id, fingerPoint);
        }
        break;
    case Type::FingerMove:
        // A move for a finger whose press was not seen is ignored; the same goes for its release.
        if (finger != m_fingers.end()) state.MoveTouch(finger->second, fingerPoint);
        break;
    case Type::FingerUp:
        if (finger != m_fingers.end()) {
            // The release needs the id from the entry, so it comes before the erase.
            state.ReleaseTouch(finger->second, fingerPoint);
            m_fingers.erase(finger);
        }
        break;
    case Type::KeyDown: {
        // Repeats are dropped before the keyboard is asked, so holding Return confirms once and a
        // game key is pressed once.
        if (event.repeat) break;
        const KeyCode key = KeyCodeFromWindowKey(event.key);
        if (state.keyboard()) {
            // The open keyboard takes its own keys; the game does not see them.
            if (key == KeyCode::Return || key == KeyCode::KeypadEnter) {
                state.KeyboardConfirm();
                break;
            }
            if (key == KeyCode::Escape) {
                state.KeyboardCancel();
                break;
            }
            if (key == KeyCode::Backspace) {
                state.KeyboardBackspace();
                break;
            }
        }
        // Keys the open keyboard did not take still reach the game.
        if (key != KeyCode::None) state.PressKey(key);
        break;
    }
    case Type::KeyUp: {
        const KeyCode key = KeyCodeFromWindowKey(event.key);
        // Releases go through whether or not the keyboard is open, so a key pressed before it
        // opened does not stay down.
        if (key != KeyCode::None) state.ReleaseKey(key);
        break;
    }
    case Type::TextInput:
        // Typed text has one receiver: the open keyboard, or else the frame's input text.
        if (state.keyboard()) {
            state.KeyboardType(event.text);
        } else {
            state.AddInputText(event.text);
        }
        break;
    case Type::Quit:
        // Nothing clears this again, so the request holds for the translator's lifetime.
        m_quitRequested = true;
        break;
    case Type::FocusGained:
        m_focusChanges.push_back(true);
        break;
    case Type::FocusLost:
        m_focusChanges.push_back(false);
        break;
    case Type::Resized:
        // The translator keeps the size for its own point conversion and passes it to the state at
        // once, so later events in the same sample already agree with it.
        m_width = static_cast<int>(event.x);
        m_height = static_cast<int>(event.y);
        state.SetScreenSize(m_width, m_height);
        break;
    }
}

// --- the SDL source -------------------------------------------------------------------------------------------------

namespace {

// SDL numbers the middle button before the right one, so the values cannot be had by subtracting
// one. Other buttons give -1, which makes ToWindowEvent drop the event.
int EngineMouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

/// The plain form of an SDL event; false for events input does not use.
bool ToWindowEvent(const SDL_Event& sdl, WindowEvent& event) {
    using Type = WindowEvent::Type;
    // Each case fills only the fields its type uses, so the caller must pass a fresh WindowEvent,
    // or values from an earlier event would remain.
    switch (sdl.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.type = sdl.type == SDL_MOUSEBUTTONDOWN ? Type::MouseDown : Type::MouseUp;
        event.button = EngineMouseButton(sdl.button.button);
        // SDL marks the mouse events it makes from touches with this id. Without the flag, one
        // touch would press two fingers in Apply.
        event.fromTouch = sdl.button.which == SDL_TOUCH_MOUSEID;
        event.x = static_cast<float>(sdl.button.x);
        event.y = static_cast<float>(sdl.button.y);
        return event.button >= 0;
    case SDL_MOUSEMOTION:
        event.type = Type::MouseMove;
        event.fromTouch = sdl.motion.which == SDL_TOUCH_MOUSEID;
        event.x = static_cast<float>(sdl.motion.x);
        event.y = static_cast<float>(sdl.motion.y);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        event.type = sdl.type == SDL_FINGERDOWN     ? Type::FingerDown
                     : sdl.type == SDL_FINGERMOTION ? Type::FingerMove
                                                    : Type::FingerUp;
        event.finger = static_cast<std::int64_t>(sdl.tfinger.fingerId);
        event.x = sdl.tfinger.x;
        event.y = sdl.tfinger.y;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.type = sdl.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp;
        event.key = static_cast<std::int32_t>(sdl.key.keysym.sym);
        event.repeat = sdl.key.repeat != 0;
        return true;
    case SDL_TEXTINPUT:
        event.type = Type::TextInput;
        // Copies the text out of the SDL event, whose buffer the next poll overwrites.
        event.text = sdl.text.text;
        return true;
    case SDL_QUIT:
        event.type = Type::Quit;
        return true;
    case SDL_WINDOWEVENT:
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            event.type = Type::FocusGained;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.type = Type::FocusLost;
            return true;
        // SDL sends this for every size change, including those the program makes itself, while
        // its resized event leaves those out.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            event.type = Type::Resized;
            event.x = static_cast<float>(sdl.window.data1);
            event.y = static_cast<float>(sdl.window.data2);
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

} // namespace

SdlInput::SdlInput(int windowWidth, int windowHeight) : m_translator(windowWidth, windowHeight) {
    // SDL starts with text input on; it follows the on-screen keyboard here.
    SDL_StopTextInput();
}

SdlInput::~SdlInput() {
    if (m_textInput) SDL_StopTextInput();
}

// Calls SDL only when the keyboard opens or closes; m_textInput mirrors what SDL was last told.
// The constructor's stop call makes the two agree from the start.
void SdlInput::FollowKeyboard(const InputState& state) {
    const bool wanted = state.keyboard() != nullptr;
    if (wanted == m_textInput) return;
    m_textInput = wanted;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// The frame begins before any event is read, so all that this sample reads belongs to the new
// frame.
void SdlInput::Sample(InputState& state, double gameSeconds) {
    state.BeginFrame(gameSeconds);
    state.SetTouchSupported(true);
    state.SetScreenSize(m_translator.windowWidth(), m_translator.windowHeight());
    // A keyboard the game opened or closed last frame decides whether this frame's keys are text.
    FollowKeyboard(state);
    SDL_Event sdl;
    // Empties SDL's whole queue, including events input does not use, so other code cannot poll
    // for those afterwards.
    while (SDL_PollEvent(&sdl)) {
        WindowEvent event;
        if (ToWindowEvent(sdl, event)) m_translator.Apply(event, state);
    }
    // The events just applied may have opened or closed the keyboard, so text input is brought
    // into line again without waiting for the next sample.
    FollowKeyboard(state);
}

std::unique_ptr<InputSource> OpenWindowInput(int windowWidth, int windowHeight) {
    return std::make_unique<SdlInput>(windowWidth, windowHeight);
}

} // namespace platform
