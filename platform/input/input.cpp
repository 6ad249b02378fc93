/*
 * Turns reported finger, mouse and key events into a per-frame state that the game polls, and
 * plays JSON scripts into that state. Finger, button and key changes pass through ApplyOrHold:
 * Apply either takes the change now or refuses it, and a refused change waits in m_heldBack until
 * BeginFrame tries it again. That is how a press and release reported together still show up in
 * two separate frames. A script is parsed and checked completely by FromFile, FromJson and
 * ReadEvent before anything plays. Sample then starts the frame, advances running drags and held
 * keys, and fires the events that are due, so BeginFrame must come before any other feeding call
 * of that frame.
 */
#include "platform/input/input_internal.h"
#include "platform/value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace platform {

// --- key codes ----------------------------------------------------------------------------------------------------

namespace {

// Relies on Mouse0 to Mouse6 being consecutive (400 to 406), as do the callers that subtract
// Mouse0 to get a button number.
bool IsMouseKey(KeyCode key) {
    return key >= KeyCode::Mouse0 && key <= KeyCode::Mouse6;
}

// Maps a key to its bit in the key sets, or -1 for None, negative numbers and numbers from
// kKeyCodeLimit up. Callers must test for -1, because bitset's [] does no range check.
int KeyIndex(KeyCode key) {
    const int value = static_cast<int>(key);
    return value > 0 && value < kKeyCodeLimit ? value : -1;
}

} // namespace

// --- the on-screen keyboard ---------------------------------------------------------------------------------------

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(InputState& input, std::string text,
                                                               const Options& options) {
    return input.OpenKeyboard(std::move(text), options);
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(InputState& input, std::string text) {
    return input.OpenKeyboard(std::move(text));
}

void TouchScreenKeyboard::Close() {
    // Goes through the owner only while this handle is still its open keyboard, so closing an old
    // handle cannot close the one that replaced it. A handle already Done or Canceled keeps its
    // status.
    if (m_owner && m_owner->m_keyboard.get() == this) {
        m_owner->CloseKeyboard(KeyboardStatus::LostFocus);
    } else if (m_status == KeyboardStatus::Visible) {
        m_status = KeyboardStatus::LostFocus;
    }
}

// --- the frame's input ----------------------------------------------------------------------------------------------

InputState::InputState(int screenWidth, int screenHeight) : m_screenWidth(screenWidth), m_screenHeight(screenHeight) {}

InputState::~InputState() {
    // A keyboard handle may outlive its world; it must not point back into it.
    CloseKeyboard(KeyboardStatus::LostFocus);
}

const Touch& InputState::GetTouch(int index) const {
    // With no touches, every index throws and the message reads "outside 0..-1".
    if (index < 0 || index >= touchCount()) {
        throw std::out_of_range("GetTouch: index " + std::to_string(index) + " outside 0.." +
                                std::to_string(touchCount() - 1));
    }
    return m_touches[static_cast<std::size_t>(index)];
}

bool InputState::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && m_buttons[button];
}

bool InputState::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && m_buttonsDown[button];
}

bool InputState::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && m_buttonsUp[button];
}

bool InputState::GetKey(KeyCode key) const {
    // Mouse keys are kept in the button sets and not in m_keys: Mouse2 is 402, and 402 - 400 reads
    // button 2.
    if (IsMouseKey(key)) return GetMouseButton(static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0));
    const int index = KeyIndex(key);
    return index >= 0 && m_keys[index];
}

bool InputState::GetKeyDown(KeyCode key) const {
    if (IsMouseKey(key)) return GetMouseButtonDown(static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0));
    const int index = KeyIndex(key);
    return index >= 0 && m_keysDown[index];
}

bool InputState::GetKeyUp(KeyCode key) const {
    if (IsMouseKey(key)) return GetMouseButtonUp(static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0));
    const int index = KeyIndex(key);
    return index >= 0 && m_keysUp[index];
}

// Touches that ended or were cancelled stay listed until the next BeginFrame, so a non-empty list
// does not mean a finger is down; the phase decides.
bool InputState::AnyFingerDown() const {
    return std::any_of(m_touches.begin(), m_touches.end(), [](const Touch& touch) {
        return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
    });
}

bool InputState::anyKey() const {
    return m_keys.any() || m_buttons.any() || AnyFingerDown();
}

bool InputState::anyKeyDown() const {
    if (m_keysDown.any() || m_buttonsDown.any()) return true;
    return std::any_of(m_touches.begin(), m_touches.end(),
                       [](const Touch& touch) { return touch.phase == TouchPhase::Began; });
}

std::shared_ptr<TouchScreenKeyboard> InputState::OpenKeyboard(std::string text,
                                                              const TouchScreenKeyboard::Options& options) {
    // Must run before m_keyboard is replaced, so that the previous handle learns it lost focus and
    // drops its pointer to this state.
    CloseKeyboard(KeyboardStatus::LostFocus);
    auto keyboard = std::make_shared<TouchScreenKeyboard>();
    keyboard->text = std::move(text);
    keyboard->m_options = options;
    keyboard->m_owner = this;
    m_keyboard = keyboard;
    return keyboard;
}

std::shared_ptr<TouchScreenKeyboard> InputState::OpenKeyboard(std::string text) {
    return OpenKeyboard(std::move(text), TouchScreenKeyboard::Options{});
}

// Shared end of confirm, cancel, replacement and destruction. The game may still hold the handle,
// so the status is written into it and its owner pointer is cleared before this state lets go.
// Does nothing when no keyboard is open.
void InputState::CloseKeyboard(KeyboardStatus status) {
    if (!m_keyboard) return;
    m_keyboard->m_status = status;
    m_keyboard->m_owner = nullptr;
    m_keyboard.reset();
}

void InputState::BeginFrame(double gameSeconds) {
    m_frameSeconds = gameSeconds;

    // Compacts both lists in place, keeping the order in which the fingers went down. m_touches
    // and m_touchExtras are matched by index, so whatever moves or drops an entry in one must do
    // the same in the other.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_touches.size(); ++i) {
        const TouchPhase phase = m_touches[i].phase;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) continue;
        Touch touch = m_touches[i];
        TouchExtra extra = m_touchExtras[i];
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2{0, 0};
        // Measured from the last frame that listed the touch: listed at 1.00 and again at 1.02
        // gives 0.02.
        touch.deltaTime = static_cast<float>(gameSeconds - extra.lastSeconds);
        extra.lastSeconds = gameSeconds;
        m_touches[kept] = touch;
        m_touchExtras[kept] = extra;
        ++kept;
    }
    m_touches.resize(kept);
    m_touchExtras.resize(kept);

    // The down and up flags last one frame, while m_buttons and m_keys carry over. They must be
    // cleared before the waiting changes are replayed, since Apply refuses a change when the
    // opposite flag is still set.
    m_buttonsDown.reset();
    m_buttonsUp.reset();
    m_keysDown.reset();
    m_keysUp.reset();
    m_inputString.clear();

    std::vector<Change> waiting;
    // Emptying the queue first gives each waiting change one new try, and those refused again
    // queue up anew in the same order. A key pressed, released and pressed within frame 1 reads
    // down in frame 1, up in frame 2 and down in frame 3.
    waiting.swap(m_heldBack);
    for (const Change& change : waiting)
        ApplyOrHold(change);
}

void InputState::SetScreenSize(int width, int height) {
    m_screenWidth = width;
    m_screenHeight = height;
}

void InputState::PressTouch(int fingerId, Vector2 position) {
    ApplyOrHold({ChangeKind::Press, fingerId, position});
}
void InputState::MoveTouch(int fingerId, Vector2 position) {
    ApplyOrHold({ChangeKind::Move, fingerId, position});
}
void InputState::ReleaseTouch(int fingerId, Vector2 position) {
    ApplyOrHold({ChangeKind::Release, fingerId, position});
}
void InputState::CancelTouch(int fingerId) {
    // The position is a filler; Apply leaves a cancelled touch where it last was.
    ApplyOrHold({ChangeKind::Cancel, fingerId, Vector2{0, 0}});
}

void InputState::PressMouseButton(int button) {
    ApplyOrHold({ChangeKind::ButtonDown, button, Vector2{0, 0}});
}
void InputState::ReleaseMouseButton(int button) {
    ApplyOrHold({ChangeKind::ButtonUp, button, Vector2{0, 0}});
}

void InputState::PressKey(KeyCode key) {
    if (IsMouseKey(key)) return PressMouseButton(static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0));
    ApplyOrHold({ChangeKind::KeyDown, static_cast<int>(key), Vector2{0, 0}});
}

void InputState::ReleaseKey(KeyCode key) {
    if (IsMouseKey(key)) return ReleaseMouseButton(static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0));
    ApplyOrHold({ChangeKind::KeyUp, static_cast<int>(key), Vector2{0, 0}});
}

// An id counts as used while its touch is listed, even if it has ended, while its finger is being
// ignored, or while any touch change for it waits. HeldBack compares groups of kinds, so asking
// about Press also finds a waiting Move, Release or Cancel.
bool InputState::TouchInUse(int fingerId) const {
    if (FindTouch(fingerId) >= 0) return true;
    if (std::find(m_ignoredFingers.begin(), m_ignoredFingers.end(), fingerId) != m_ignoredFingers.end()) return true;
    return HeldBack(ChangeKind::Press, fingerId);
}

void InputState::KeyboardType(std::string_view text) {
    // The frame's typed text grows even when no keyboard is open.
    m_inputString += text;
    if (m_keyboard) m_keyboard->text += text;
}

void InputState::KeyboardSetText(std::string_view text) {
    if (m_keyboard) m_keyboard->text = std::string(text);
}

void InputState::KeyboardBackspace() {
    if (!m_keyboard) return;
    std::string& text = m_keyboard->text;
    // Drop continuation bytes, then the lead byte of the last character.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    // For "é" (bytes C3 A9) the loop has removed A9 and this removes C3. An ASCII character has no
    // continuation bytes, so this single pop removes it.
    if (!text.empty()) text.pop_back();
}

void InputState::KeyboardConfirm() {
    CloseKeyboard(KeyboardStatus::Done);
}
void InputState::KeyboardCancel() {
    CloseKeyboard(KeyboardStatus::Canceled);
}

namespace {

// What a change acts on. Fingers, buttons and keys number their ids separately, so finger 0 and
// button 0 must not be taken for the same thing.
enum class Target { Touch, Button, Key };

} // namespace

// Tells whether a change for the same finger, button or key is waiting, whatever its kind: a
// waiting KeyUp makes a later KeyDown of that key wait too.
bool InputState::HeldBack(ChangeKind kind, int id) const {
    auto target = [](ChangeKind k) {
        switch (k) {
        case ChangeKind::Press:
        case ChangeKind::Move:
        case ChangeKind::Release:
        case ChangeKind::Cancel:
            return Target::Touch;
        case ChangeKind::ButtonDown:
        case ChangeKind::ButtonUp:
            return Target::Button;
        case ChangeKind::KeyDown:
        case ChangeKind::KeyUp:
            break;
        }
        return Target::Key;
    };
    const Target wanted = target(kind);
    return std::any_of(m_heldBack.begin(), m_heldBack.end(),
                       [&](const Change& change) { return change.id == id && target(change.kind) == wanted; });
}

void InputState::ApplyOrHold(const Change& change) {
    // A change waits behind earlier waiting changes of the same finger, button or key, so their order holds.
    if (HeldBack(change.kind, change.id) || !Apply(change)) m_heldBack.push_back(change);
}

// Also finds touches that have ended or been cancelled in this frame, so callers must look at the
// phase. An id is listed at most once, because Apply adds a touch only when this finds none.
int InputState::FindTouch(int fingerId) const {
    for (std::size_t i = 0; i < m_touches.size(); ++i) {
        if (m_touches[i].fingerId == fingerId) return static_cast<int>(i);
    }
    return -1;
}

// Applies one change to the current frame. True means the change is dealt with, including when it
// has no effect, such as an unknown finger or a key already held. False means that it must wait
// for the next frame, and nothing has been altered. Call it through ApplyOrHold, which first
// checks that no earlier change of the same target is waiting.
bool InputState::Apply(const Change& change) {
    auto ignored = std::find(m_ignoredFingers.begin(), m_ignoredFingers.end(), change.id);
    const bool touchChange = change.kind == ChangeKind::Press || change.kind == ChangeKind::Move ||
                             change.kind == ChangeKind::Release || change.kind == ChangeKind::Cancel;
    // An ignored finger stays ignored until its own release or cancel, even if the other finger
    // lifts earlier. The touchChange test keeps a button or key with the same number from
    // matching.
    if (touchChange && ignored != m_ignoredFingers.end()) {
        if (change.kind == ChangeKind::Release || change.kind == ChangeKind::Cancel) m_ignoredFingers.erase(ignored);
        return true;
    }

    const int index = touchChange ? FindTouch(change.id) : -1;
    // Points into m_touches, which push_back may reallocate. The one push_back below runs when
    // this is null, so the pointer does not dangle.
    Touch* touch = index >= 0 ? &m_touches[static_cast<std::size_t>(index)] : nullptr;
    const bool gone = touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled);

    switch (change.kind) {
    case ChangeKind::Press:
        if (gone) return false; // the id is free again next frame
        // The repeated press takes the Move path, so the touch keeps its place in the list and
        // does not begin again.
        if (touch) return Apply({ChangeKind::Move, change.id, change.position});
        // Checked at press time, so fingers already down stay when multiTouchEnabled is turned
        // off. A finger that ended in this frame does not block a new one.
        if (!multiTouchEnabled && AnyFingerDown()) {
            m_ignoredFingers.push_back(change.id);
            return true;
        }
        {
            Touch fresh;
            fresh.fingerId = change.id;
            fresh.position = change.position;
            fresh.rawPosition = change.position;
            fresh.phase = TouchPhase::Began;
            m_touches.push_back(fresh);
            // Starts from the current frame's time, so the first deltaTime spans the gap between
            // the frame of the press and the next one.
            m_touchExtras.push_back(TouchExtra{m_frameSeconds});
        }
        return true;

    case ChangeKind::Move:
        if (!touch || gone) return true;
        // A touch that began in this frame takes the new position but stays Began with zero delta.
        // Otherwise several moves in one frame add up: from (10, 10) to (13, 10) and then (13, 14)
        // gives a delta of (3, 4).
        if (touch->phase != TouchPhase::Began &&
            (touch->position.x != change.position.x || touch->position.y != change.position.y)) {
            touch->deltaPosition.x += change.position.x - touch->position.x;
            touch->deltaPosition.y += change.position.y - touch->position.y;
            touch->phase = TouchPhase::Moved;
        }
        touch->position = change.position;
        touch->rawPosition = change.position;
        return true;

    case ChangeKind::Release:
    case ChangeKind::Cancel:
        if (!touch || gone) return true;
        if (touch->phase == TouchPhase::Began) return false; // seen as began for one whole frame first
        if (change.kind == ChangeKind::Release) {
            // The last stretch up to the lifting point counts as movement, so the delta in the
            // Ended frame may be non-zero.
            touch->deltaPosition.x += change.position.x - touch->position.x;
            touch->deltaPosition.y += change.position.y - touch->position.y;
            touch->position = change.position;
            touch->rawPosition = change.position;
            touch->phase = TouchPhase::Ended;
        } else {
            touch->phase = TouchPhase::Canceled;
        }
        return true;

    case ChangeKind::ButtonDown:
        if (change.id < 0 || change.id >= kMouseButtons || m_buttons[change.id]) return true;
        // The button went up in this frame; going down again now would set both flags at once and
        // hide the gap between the two presses.
        if (m_buttonsUp[change.id]) return false;
        m_buttons.set(change.id);
        m_buttonsDown.set(change.id);
        return true;

    case ChangeKind::ButtonUp:
        if (change.id < 0 || change.id >= kMouseButtons || !m_buttons[change.id]) return true;
        // Holding the release back guarantees one frame in which the button reads as held.
        if (m_buttonsDown[change.id]) return false;
        m_buttons.reset(change.id);
        m_buttonsUp.set(change.id);
        return true;

    case ChangeKind::KeyDown: {
        const int key = KeyIndex(static_cast<KeyCode>(change.id));
        // Numbers without a bit, and presses of a key already held, count as dealt with; returning
        // false would keep them in the queue.
        if (key < 0 || m_keys[key]) return true;
        if (m_keysUp[key]) return false;
        m_keys.set(key);
        m_keysDown.set(key);
        return true;
    }

    case ChangeKind::KeyUp: {
        const int key = KeyIndex(static_cast<KeyCode>(change.id));
        if (key < 0 || !m_keys[key]) return true;
        if (m_keysDown[key]) return false;
        m_keys.reset(key);
        m_keysUp.set(key);
        return true;
    }
    }
    return true;
}

// --- scripted input -------------------------------------------------------------------------------------------------

struct ScriptedInput::Event {
    // The script's "touch" kind splits into three here, by which of down, move and up it carries.
    enum class Kind { Tap, Drag, TouchDown, TouchMove, TouchUp, Key, Text, CancelKeyboard };
    double at = 0;
    Kind kind = Kind::Tap;
    /// Tap, touch: the point; drag: from.
    Vector2 point{0, 0};
    /// Drag: to.
    Vector2 to{0, 0};
    /// Drag: travel time; key: hold time (negative when the key is not held).
    double seconds = -1;
    // Read for the touch kinds alone; taps and drags use kPointerFinger.
    int fingerId = 0;
    KeyCode key = KeyCode::None;
    std::string text;
};

namespace {

using nlohmann::json;

/// Summed frame times may land a hair below an event's time; events this close still fire.
constexpr double kTimeTolerance = 1e-6;

/// The finger and mouse button that taps and drags use.
constexpr int kPointerFinger = 0;
constexpr int kPointerButton = 0;

std::string Shown(const json& value) { return ShortJsonText(value, 40); }

// Always throws, so the readers below can go on after a failed check without an else branch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw InputScriptError(where + ": " + what);
}

double ReadNumber(const json& value, const std::string& where) {
    if (!value.is_number()) Fail(where, "expected a number, got " + Shown(value));
    return value.get<double>();
}

// Refusing negative numbers also keeps the event's -1 free to mean "not held", which differs from
// a hold of 0.
double ReadSeconds(const json& value, const std::string& where) {
    const double seconds = ReadNumber(value, where);
    if (!std::isfinite(seconds) || seconds < 0) Fail(where, "expected seconds at or above 0, got " + Shown(value));
    return seconds;
}

/// A point of the file (pixels, origin top left) in screen space (origin bottom left, y up).
Vector2 ReadPoint(const json& value, const std::string& where, int screenHeight) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        Fail(where, "expected [x, y], got " + Shown(value));
    }
    const float x = value[0].get<float>();
    const float y = value[1].get<float>();
    // With a screen 1920 high, the script's [540, 300] becomes (540, 1620).
    return Vector2{x, static_cast<float>(screenHeight) - y};
}

const json& Member(const json& object, const char* name, const std::string& where) {
    auto it = object.find(name);
    if (it == object.end()) Fail(where + "." + name, "missing");
    return *it;
}

// Rejects misspelled fields by name, so that a typo does not pass unnoticed.
void OnlyFields(const json& object, std::initializer_list<std::string_view> allowed, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
            Fail(where + "." + it.key(), "unknown field");
        }
    }
}

// Must agree with the branches in ReadEvent: a name added here without its own branch would fall
// into the last one and be read as cancelKeyboard.
constexpr std::string_view kKinds[] = {"tap", "drag", "touch", "key", "text", "cancelKeyboard"};

// Reads one event and throws at the first problem found. The kind is the one key besides "at" and
// "hold"; having none or two is an error.
ScriptedInput::Event ReadEvent(const json& value, const std::string& where, int screenHeight) {
    using Kind = ScriptedInput::Event::Kind;
    if (!value.is_object()) Fail(where, "expected an object, got " + Shown(value));

    std::string kind;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        if (key == "at" || key == "hold") continue;
        if (std::find(std::begin(kKinds), std::end(kKinds), key) == std::end(kKinds)) {
            Fail(where + "." + key, "unknown event kind");
        }
        if (!kind.empty()) Fail(where, "more than one event kind (" + kind + ", " + key + ")");
        kind = key;
    }
    if (kind.empty()) Fail(where, "expected an event kind (tap, drag, touch, key, text or cancelKeyboard)");
    if (value.contains("hold") && kind != "key") Fail(where + ".hold", "only a key event is held");

    ScriptedInput::Event event;
    event.at = ReadSeconds(Member(value, "at", where), where + ".at");
    const std::string field = where + "." + kind;
    // Indexing a const json object requires the key to exist; it does, since kind was taken from
    // the object's own keys.
    const json& body = value[kind];

    if (kind == "tap") {
        event.kind = Kind::Tap;
        event.point = ReadPoint(body, field, screenHeight);
    } else if (kind == "drag") {
        event.kind = Kind::Drag;
        if (!body.is_object()) Fail(field, "expected an object, got " + Shown(body));
        OnlyFields(body, {"from", "to", "seconds"}, field);
        event.point = ReadPoint(Member(body, "from", field), field + ".from", screenHeight);
        event.to = ReadPoint(Member(body, "to", field), field + ".to", screenHeight);
        event.seconds = ReadSeconds(Member(body, "seconds", field), field + ".seconds");
    } else if (kind == "touch") {
        if (!body.is_object()) Fail(field, "expected an object, got " + Shown(body));
        OnlyFields(body, {"id", "down", "move", "up"}, field);
        const json& id = Member(body, "id", field);
        // The type is tested first because get would throw the JSON library's own error on a
        // string, without the field's name. The range is tested as long long, before narrowing to
        // int.
        if (!id.is_number_integer() || id.get<long long>() < 0 || id.get<long long>() > 1000) {
            Fail(field + ".id", "expected a finger id from 0 to 1000, got " + Shown(id));
        }
        event.fingerId = id.get<int>();
        const int changes = static_cast<int>(body.contains("down")) + static_cast<int>(body.contains("move")) +
                            static_cast<int>(body.contains("up"));
        if (changes != 1) Fail(field, "expected one of down, move or up");
        const char* change = body.contains("down") ? "down" : body.contains("move") ? "move" : "up";
        event.kind = body.contains("down") ? Kind::TouchDown : body.contains("move") ? Kind::TouchMove : Kind::TouchUp;
        event.point = ReadPoint(body[change], field + "." + change, screenHeight);
    } else if (kind == "key") {
        event.kind = Kind::Key;
        if (!body.is_string()) Fail(field, "expected a key name, got " + Shown(body));
        const std::string name = body.get<std::string>();
        // None is refused because KeyIndex gives it no bit, so pressing it would do nothing.
        if (!KeyCodeFromName(name, event.key) || event.key == KeyCode::None) {
            Fail(field, "unknown key name " + Shown(body));
        }
        // Without "hold" the seconds stay at -1, which tells Sample to release the key at once.
        if (value.contains("hold")) event.seconds = ReadSeconds(value["hold"], where + ".hold");
    } else if (kind == "text") {
        event.kind = Kind::Text;
        if (!body.is_string()) Fail(field, "expected a text, got " + Shown(body));
        event.text = body.get<std::string>();
    } else {
        event.kind = Kind::CancelKeyboard;
        if (body != json(true)) Fail(field, "expected true, got " + Shown(body));
    }
    return event;
}

} // namespace

// These four are defaulted here because the header only declares Event, and the vector of events
// needs the complete type to be destroyed.
ScriptedInput::ScriptedInput() = default;
ScriptedInput::ScriptedInput(ScriptedInput&&) noexcept = default;
ScriptedInput& ScriptedInput::operator=(ScriptedInput&&) noexcept = default;
ScriptedInput::~ScriptedInput() = default;

ScriptedInput ScriptedInput::FromFile(const std::filesystem::path& path, int screenWidth, int screenHeight) {
    const std::string name = path.string();
    std::error_code ec;
    // The error_code overload does not throw; if the check itself fails, it yields false and the
    // code goes on to open the path.
    if (std::filesystem::is_directory(path, ec)) throw InputScriptError(name + ": is a folder, not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw InputScriptError(name + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) throw InputScriptError(name + ": cannot be read");
    json script;
    try {
        script = ParseJson<json>(text.str(), name);
    } catch (const JsonTextError& error) {
        // Rethrown as InputScriptError, so a caller can catch syntax errors and bad fields as one
        // type.
        throw InputScriptError(error.what());
    }
    return FromJson(script, screenWidth, screenHeight, name);
}

// Screen height is needed to flip y; the width plays no part.
ScriptedInput ScriptedInput::FromJson(const nlohmann::json& script, int /*screenWidth*/, int screenHeight,
                                      std::string_view sourceName) {
    const std::string name(sourceName);
    if (!script.is_object()) Fail(name, "expected an object with \"events\", got " + Shown(script));
    for (auto it = script.begin(); it != script.end(); ++it) {
        if (it.key() != "events") Fail(name + ": " + it.key(), "unknown field");
    }
    auto events = script.find("events");
    if (events == script.end()) Fail(name + ": events", "missing");
    if (!events->is_array()) Fail(name + ": events", "expected an array, got " + Shown(*events));

    ScriptedInput input;
    input.m_events.reserve(events->size());
    for (std::size_t i = 0; i < events->size(); ++i) {
        input.m_events.push_back(ReadEvent((*events)[i], name + ": events[" + std::to_string(i) + "]", screenHeight));
    }
    // Sample stops at the first event that is not yet due, so the list must be in time order. The
    // stable sort keeps file order for equal times.
    std::stable_sort(input.m_events.begin(), input.m_events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    return input;
}

bool ScriptedInput::finished() const {
    return m_next == m_events.size() && m_drags.empty() && m_holds.empty();
}

void ScriptedInput::Sample(InputState& state, double gameSeconds) {
    // Applies what the last frame held back, such as the release of a tap, before this frame's
    // changes are added behind it.
    state.BeginFrame(gameSeconds);

    // Scripted presses that last over frames move on first, so that one starting this frame waits for the next.
    for (auto drag = m_drags.begin(); drag != m_drags.end();) {
        // The release comes one frame after arrival, so the game sees the finger still down at the
        // end point.
        if (drag->arrived) {
            state.SetMousePosition(drag->to);
            state.ReleaseTouch(kPointerFinger, drag->to);
            state.ReleaseMouseButton(kPointerButton);
            drag = m_drags.erase(drag);
            continue;
        }
        const double elapsed = gameSeconds - drag->startSeconds;
        // Zero seconds would divide by zero; such a drag arrives in the first frame after its
        // press. A drag of 0.5 s pressed at 2.0 is halfway at 2.25, so from x 100 to x 300 it
        // stands at 200.
        const double fraction = drag->seconds > 0 ? elapsed / drag->seconds : 1.0;
        Vector2 point = drag->to;
        if (fraction + kTimeTolerance >= 1.0) {
            drag->arrived = true;
        } else {
            const float f = static_cast<float>(std::max(0.0, fraction));
            point =
                Vector2{drag->from.x + (drag->to.x - drag->from.x) * f, drag->from.y + (drag->to.y - drag->from.y) * f};
        }
        state.SetMousePosition(point);
        state.MoveTouch(kPointerFinger, point);
        ++drag;
    }
    for (auto hold = m_holds.begin(); hold != m_holds.end();) {
        // A key pressed at 1.0 with a hold of 0.5 goes up in the first frame at or after 1.5.
        // Holds added below are first looked at in the next frame.
        if (gameSeconds - hold->startSeconds + kTimeTolerance >= hold->seconds) {
            state.ReleaseKey(hold->key);
            hold = m_holds.erase(hold);
        } else {
            ++hold;
        }
    }

    using Kind = Event::Kind;
    // One long frame can fire several events. With the tolerance, an event at 0.3 still fires when
    // the summed time is 0.29999999.
    while (m_next < m_events.size() && m_events[m_next].at <= gameSeconds + kTimeTolerance) {
        const Event& event = m_events[m_next++];
        switch (event.kind) {
        case Kind::Tap:
            // Down and up in one go: the state shows the press this frame and the release the next.
            state.SetMousePosition(event.point);
            state.PressTouch(kPointerFinger, event.point);
            state.PressMouseButton(kPointerButton);
            state.ReleaseTouch(kPointerFinger, event.point);
            state.ReleaseMouseButton(kPointerButton);
            break;
        case Kind::Drag:
            state.SetMousePosition(event.point);
            state.PressTouch(kPointerFinger, event.point);
            state.PressMouseButton(kPointerButton);
            // Travel is timed from the frame that showed the press, not from the event's own time:
            // due at 1.00 but fired at 1.01, a drag of 0.5 s arrives at 1.51.
            m_drags.push_back(Drag{event.point, event.to, event.seconds, gameSeconds, false});
            break;
        case Kind::TouchDown:
            state.PressTouch(event.fingerId, event.point);
            break;
        case Kind::TouchMove:
            state.MoveTouch(event.fingerId, event.point);
            break;
        case Kind::TouchUp:
            state.ReleaseTouch(event.fingerId, event.point);
            break;
        case Kind::Key:
            state.PressKey(event.key);
            if (event.seconds >= 0) {
                m_holds.push_back(Hold{event.key, event.seconds, gameSeconds});
            } else {
                // A key that went down just now refuses this release until the next frame, so it
                // reads as down for one frame.
                state.ReleaseKey(event.key);
            }
            break;
        case Kind::Text:
            state.AddInputText(event.text);
            // The text must be set before confirming, because confirming detaches the keyboard and
            // later edits would not reach it. With no keyboard open, just the typed text of the
            // frame is changed.
            state.KeyboardSetText(event.text);
            state.KeyboardConfirm();
            break;
        case Kind::CancelKeyboard:
            state.KeyboardCancel();
            break;
        }
    }
}

} // namespace platform
