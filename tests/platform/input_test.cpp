/*
 * Tests the input layer through its three sources: direct calls on an InputState, a JSON script
 * played by ScriptedInput, and window events passed through WindowInputTranslator. All three end
 * in the same InputState, which the tests query after each frame. Time is supplied by the tests,
 * either through BeginFrame or through Sample, so results don't depend on a real clock. The
 * recurring rule is that a press and its release stay visible in separate frames even when both
 * arrive in one. Scripts and window events give positions from the top left, while the state
 * reports them from the bottom left, so expected y values are the height minus the given y.
 */
#include "platform/input/input_internal.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace platform {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
/// A frame length that adds up exactly in binary, so frame times land on the scripted times.
constexpr double kFrame = 1.0 / 32;

// The text has to be well-formed JSON, because parse throws the JSON library's own exception
// rather than InputScriptError. Malformed text is therefore tested through FromFile, which reports
// it as an InputScriptError.
ScriptedInput Script(const char* text) {
    return ScriptedInput::FromJson(nlohmann::json::parse(text), kWidth, kHeight);
}

/// Plays a script frame by frame.
struct ScriptRun {
    explicit ScriptRun(const char* text) : input(Script(text)) {}
    /// Runs frames up to and including the one at `seconds`.
    void RunTo(double seconds) {
        // `frame` is the next frame to run, so RunTo(0.5) on a fresh run samples frames 0 to 16,
        // the last at 16/32 = 0.5. A time that has already been passed runs nothing.
        while (frame * kFrame <= seconds)
            Step();
    }
    // Sample is the one call needed per frame: it also moves the state on to the new frame, so a
    // script run has no BeginFrame. The post-increment samples at the current frame's time and
    // leaves `frame` pointing at the next.
    void Step() { input.Sample(state, frame++ * kFrame); }
    // Time of the frame sampled last, hence the minus one. It is meaningful only after at least
    // one Step.
    double now() const { return (frame - 1) * kFrame; }

    InputState state{kWidth, kHeight};
    ScriptedInput input;
    // Number of the next frame to sample, not of the last one sampled.
    int frame = 0;
};

void ExpectPoint(Vector2 actual, float x, float y) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}

// --- key codes ----------------------------------------------------------------------------------------------------

TEST(KeyCodeTest, TableNamesAreUniqueSortedAndRoundTrip) {
    std::set<std::string_view> names;
    // Starting at -1 lets a first value of 0 pass. The order check below is "at or above" rather
    // than "above" because two names may share one value, as LeftWindows and LeftCommand do.
    int previous = -1;
    for (const auto& [name, value] : KeyCodeTable()) {
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_GE(value, previous) << name;
        EXPECT_LT(value, kKeyCodeLimit) << name;
        previous = value;
        // Reset for each entry, so a lookup that fails to write its result can't pass on the value
        // left by the entry before.
        KeyCode key = KeyCode::None;
        ASSERT_TRUE(KeyCodeFromName(name, key)) << name;
        EXPECT_EQ(static_cast<int>(key), value) << name;
        // Compared with empty rather than with `name`, since a value with two names gives back
        // just the first of them.
        EXPECT_FALSE(KeyCodeName(key).empty()) << name;
    }
}

TEST(KeyCodeTest, ValuesAndNames) {
    EXPECT_EQ(static_cast<int>(KeyCode::Space), 32);
    EXPECT_EQ(static_cast<int>(KeyCode::Comma), 44);
    EXPECT_EQ(static_cast<int>(KeyCode::Period), 46);
    EXPECT_EQ(static_cast<int>(KeyCode::Alpha9), 57);
    EXPECT_EQ(static_cast<int>(KeyCode::A), 97);
    EXPECT_EQ(static_cast<int>(KeyCode::Z), 122);
    EXPECT_EQ(static_cast<int>(KeyCode::Delete), 127);
    EXPECT_EQ(KeyCodeName(KeyCode::Comma), "Comma");
    EXPECT_EQ(KeyCodeName(KeyCode::PageDown), "PageDown");
    EXPECT_EQ(KeyCodeName(KeyCode::F15), "F15");
    EXPECT_EQ(KeyCodeName(KeyCode::Mouse6), "Mouse6");
    // Two names of one key: the first is the name shown.
    EXPECT_EQ(KeyCode::LeftWindows, KeyCode::LeftCommand);
    EXPECT_EQ(KeyCodeName(KeyCode::LeftWindows), "LeftCommand");
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(200)), "");

    KeyCode key = KeyCode::None;
    EXPECT_TRUE(KeyCodeFromName("RightWindows", key));
    EXPECT_EQ(key, KeyCode::RightCommand);
    EXPECT_FALSE(KeyCodeFromName("space", key)) << "names are exact";
    // The beginning of a longer name such as Backspace is no match either.
    EXPECT_FALSE(KeyCodeFromName("Back", key));
}

// --- the frame rule -----------------------------------------------------------------------------------------------

TEST(InputStateTest, ChangesWithinOneFrameAreSpreadOverFrames) {
    InputState state;
    state.BeginFrame(0);
    state.PressTouch(0, {10, 20});
    state.MoveTouch(0, {15, 25});
    // The release waits for the next frame because the press happened in this one. The move
    // doesn't wait: it is folded into the Began touch, which therefore reports (15, 25) instead of
    // the pressed (10, 20).
    state.ReleaseTouch(0, {30, 40});
    state.PressMouseButton(1);
    state.ReleaseMouseButton(1);
    state.PressKey(KeyCode::Q);
    state.ReleaseKey(KeyCode::Q);
    // Press, release and press of one key need three frames: down at time 0, up at 0.5 and down
    // again at 1.
    state.PressKey(KeyCode::Q);

    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
    ExpectPoint(state.GetTouch(0).position, 15, 25);
    EXPECT_TRUE(state.GetMouseButtonDown(1));
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Q));
    EXPECT_FALSE(state.GetKeyUp(KeyCode::Q));

    // No new events are sent from here on. Starting a frame is enough to bring out the changes
    // that were held back.
    state.BeginFrame(0.5);
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
    ExpectPoint(state.GetTouch(0).position, 30, 40);
    // Measured from the position shown in the frame before: (30, 40) minus (15, 25). The original
    // press point plays no part.
    ExpectPoint(state.GetTouch(0).deltaPosition, 15, 15);
    EXPECT_FLOAT_EQ(state.GetTouch(0).deltaTime, 0.5f);
    EXPECT_TRUE(state.GetMouseButtonUp(1));
    EXPECT_FALSE(state.GetMouseButton(1));
    EXPECT_TRUE(state.GetKeyUp(KeyCode::Q));
    EXPECT_FALSE(state.GetKey(KeyCode::Q));

    // The second press of Q waited behind its release.
    state.BeginFrame(1);
    EXPECT_EQ(state.touchCount(), 0);
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Q));
    EXPECT_TRUE(state.GetKey(KeyCode::Q));
    EXPECT_FALSE(state.GetKeyUp(KeyCode::Q));
}

TEST(InputStateTest, ReadsOutsideTheStateAreSafe) {
    InputState state;
    state.BeginFrame(0);
    EXPECT_THROW(state.GetTouch(0), std::out_of_range);
    // GetTouch takes a place in the list, not a finger id: finger 3 is the sole touch, so it is
    // found at index 0.
    state.PressTouch(3, {1, 1});
    EXPECT_NO_THROW(state.GetTouch(0));
    EXPECT_THROW(state.GetTouch(1), std::out_of_range);
    EXPECT_THROW(state.GetTouch(-1), std::out_of_range);
    // Buttons and keys outside the known range read as not held, while a bad touch index throws.
    EXPECT_FALSE(state.GetMouseButton(7));
    EXPECT_FALSE(state.GetMouseButton(-1));
    EXPECT_FALSE(state.GetKey(static_cast<KeyCode>(100000)));
}

TEST(InputStateTest, MouseKeysAndAnyKey) {
    InputState state;
    state.BeginFrame(0);
    EXPECT_FALSE(state.anyKey());
    state.PressMouseButton(0);
    // Mouse buttons can also be read as keys, so pressing button 0 sets Mouse0 and counts towards
    // anyKey.
    EXPECT_TRUE(state.GetKey(KeyCode::Mouse0));
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Mouse0));
    EXPECT_TRUE(state.anyKey());
    EXPECT_TRUE(state.anyKeyDown());
    state.BeginFrame(0.1);
    // The press belongs to an earlier frame, so this release takes effect at once and anyKey is
    // already false before the next BeginFrame.
    state.ReleaseMouseButton(0);
    EXPECT_FALSE(state.anyKey());
    state.PressTouch(0, {1, 1});
    EXPECT_TRUE(state.anyKey()) << "a finger down counts as held";
}

TEST(InputStateTest, SingleTouchModeIgnoresFurtherFingersUntilTheyLift) {
    InputState state;
    state.multiTouchEnabled = false;
    state.BeginFrame(0);
    state.PressTouch(0, {1, 1});
    // Finger 1 goes down while finger 0 holds the single slot, so it is dropped and not queued.
    state.PressTouch(1, {2, 2});
    EXPECT_EQ(state.touchCount(), 1);
    state.BeginFrame(0.1);
    state.ReleaseTouch(0, {1, 1});
    // Finger 0 has ended, but moving finger 1 doesn't promote it to a touch. Otherwise a finger
    // the game never saw go down would appear in mid-gesture.
    state.MoveTouch(1, {3, 3});
    state.BeginFrame(0.2);
    EXPECT_EQ(state.touchCount(), 0) << "finger 1 stays ignored while down";
    // Lifting finger 1 clears its ignored mark, so the press that follows in the same frame starts
    // a normal touch.
    state.ReleaseTouch(1, {3, 3});
    state.PressTouch(1, {4, 4});
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).fingerId, 1);
}

// --- scripted input -------------------------------------------------------------------------------------------------

TEST(ScriptedInputTest, TapFrameByFrame) {
    ScriptRun run(R"({"events": [{"at": 0.5, "tap": [540, 300]}]})");
    // Stops at 15/32, the last frame before the tap is due, to show that nothing fires early.
    run.RunTo(0.5 - kFrame);
    EXPECT_EQ(run.state.touchCount(), 0);

    run.Step(); // 0.5
    ASSERT_EQ(run.state.touchCount(), 1);
    // Taken as a copy and fetched again after the next Step, because its values describe one frame
    // only.
    Touch touch = run.state.GetTouch(0);
    EXPECT_EQ(touch.fingerId, 0);
    EXPECT_EQ(touch.phase, TouchPhase::Began);
    EXPECT_EQ(touch.tapCount, 1);
    ExpectPoint(touch.position, 540, kHeight - 300); // top-left file space, bottom-left screen space
    ExpectPoint(run.state.mousePosition(), 540, kHeight - 300);
    EXPECT_TRUE(run.state.GetMouseButtonDown(0));
    EXPECT_TRUE(run.state.GetMouseButton(0));

    run.Step();
    ASSERT_EQ(run.state.touchCount(), 1);
    touch = run.state.GetTouch(0);
    EXPECT_EQ(touch.phase, TouchPhase::Ended);
    EXPECT_EQ(touch.tapCount, 1);
    ExpectPoint(touch.position, 540, kHeight - 300);
    EXPECT_TRUE(run.state.GetMouseButtonUp(0));
    EXPECT_FALSE(run.state.GetMouseButton(0));

    run.Step();
    EXPECT_EQ(run.state.touchCount(), 0);
    EXPECT_FALSE(run.state.GetMouseButtonUp(0));
    // The script counts as finished after the release has played out, not merely once its last
    // event has started.
    EXPECT_TRUE(run.input.finished());
}

TEST(ScriptedInputTest, DragMovesEachFrameAndReleasesAfterArriving) {
    // 0.125 s is four frames.
    ScriptRun run(R"({"events": [{"at": 1.0, "drag": {"from": [100, 1000], "to": [500, 200], "seconds": 0.125}}]})");
    run.RunTo(1.0);
    struct Expected {
        TouchPhase phase;
        float x, y;
    };
    // After the flip the drag runs from (100, 920) to (500, 1720). Spread over four frames that is
    // (100, 200) a frame. The touch arrives at 1.125 s still as Moved, and the release follows one
    // frame later at the same point, so the final movement isn't hidden by the Ended phase.
    const Expected frames[] = {
        {TouchPhase::Began, 100, 920},  {TouchPhase::Moved, 200, 1120}, {TouchPhase::Moved, 300, 1320},
        {TouchPhase::Moved, 400, 1520}, {TouchPhase::Moved, 500, 1720}, {TouchPhase::Ended, 500, 1720},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // RunTo has already sampled the Began frame, so the first entry is checked without
        // stepping.
        if (i > 0) run.Step();
        ASSERT_EQ(run.state.touchCount(), 1);
        const Touch& touch = run.state.GetTouch(0);
        EXPECT_EQ(touch.phase, frames[i].phase);
        ExpectPoint(touch.position, frames[i].x, frames[i].y);
        ExpectPoint(run.state.mousePosition(), frames[i].x, frames[i].y);
        if (frames[i].phase == TouchPhase::Moved) ExpectPoint(touch.deltaPosition, 100, 200);
        // A drag also holds mouse button 0, which comes up in the same frame in which the touch
        // ends.
        EXPECT_EQ(run.state.GetMouseButton(0), frames[i].phase != TouchPhase::Ended);
    }
    run.Step();
    EXPECT_EQ(run.state.touchCount(), 0);
    EXPECT_TRUE(run.input.finished());
}

TEST(ScriptedInputTest, TwoTouchesAtOnce) {
    // A touch event names its finger and keeps it down until a separate "up" event, whereas a tap
    // uses finger 0 and releases by itself. Both start at 0.5, and the file order decides their
    // order in the list, so finger 1 comes first.
    ScriptRun run(R"({"events": [
        {"at": 0.5, "touch": {"id": 1, "down": [200, 900]}},
        {"at": 0.5, "tap": [540, 300]},
        {"at": 0.75, "touch": {"id": 1, "move": [250, 900]}},
        {"at": 1.0, "touch": {"id": 1, "up": [260, 900]}}
    ]})");
    run.RunTo(0.5);
    ASSERT_EQ(run.state.touchCount(), 2);
    EXPECT_EQ(run.state.GetTouch(0).fingerId, 1);
    EXPECT_EQ(run.state.GetTouch(1).fingerId, 0);
    EXPECT_EQ(run.state.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(run.state.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(run.state.GetMouseButtonDown(1)) << "a touch event is no mouse button";

    run.Step();
    ASSERT_EQ(run.state.touchCount(), 2);
    // Finger 1 has no event in this frame, so it is listed as Stationary, while the tap beside it
    // is already ending.
    EXPECT_EQ(run.state.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(run.state.GetTouch(1).phase, TouchPhase::Ended);

    run.RunTo(0.75);
    ASSERT_EQ(run.state.touchCount(), 1);
    EXPECT_EQ(run.state.GetTouch(0).phase, TouchPhase::Moved);
    // From x 200 to 250 with y unchanged. The idle frames in between don't affect the delta.
    ExpectPoint(run.state.GetTouch(0).deltaPosition, 50, 0);

    run.RunTo(1.0);
    ASSERT_EQ(run.state.touchCount(), 1);
    EXPECT_EQ(run.state.GetTouch(0).phase, TouchPhase::Ended);
    ExpectPoint(run.state.GetTouch(0).position, 260, kHeight - 900);
}

TEST(ScriptedInputTest, KeyPressAndHold) {
    // Without "hold" a key comes up in the frame after its press. With 0.125 s Space stays down
    // for four frames, from 0.25 up to but not including 0.375.
    ScriptRun run(R"({"events": [
        {"at": 0.25, "key": "Space", "hold": 0.125},
        {"at": 0.25, "key": "Escape"}
    ]})");
    run.RunTo(0.25);
    EXPECT_TRUE(run.state.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(run.state.GetKey(KeyCode::Escape));
    EXPECT_TRUE(run.state.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(run.state.anyKeyDown());

    run.Step();
    EXPECT_TRUE(run.state.GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(run.state.GetKey(KeyCode::Escape));
    EXPECT_TRUE(run.state.GetKey(KeyCode::Space));
    EXPECT_FALSE(run.state.GetKeyDown(KeyCode::Space));

    // Held for three more frames, up in the frame 0.125 s after the press.
    for (int i = 0; i < 2; ++i) {
        run.Step();
        EXPECT_TRUE(run.state.GetKey(KeyCode::Space)) << run.now();
        EXPECT_TRUE(run.state.anyKey());
        EXPECT_FALSE(run.state.anyKeyDown());
    }
    run.Step();
    // Confirms that the steps above really reached the release frame: 12/32 = 0.375, which is
    // exact in binary.
    EXPECT_DOUBLE_EQ(run.now(), 0.375);
    EXPECT_FALSE(run.state.GetKey(KeyCode::Space));
    EXPECT_TRUE(run.state.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(run.state.anyKey());
    EXPECT_TRUE(run.input.finished());
}

TEST(ScriptedInputTest, EventsFireInTimeOrderAndInFileOrderForEqualTimes) {
    // The latest event is listed first on purpose, so that playing in plain file order would fail.
    // The two events at 0.25 fall in one frame, and their texts are joined in the order written.
    ScriptRun run(R"({"events": [
        {"at": 0.5, "text": "late"},
        {"at": 0.25, "text": "first"},
        {"at": 0.25, "text": "second"}
    ]})");
    run.RunTo(0.25);
    EXPECT_EQ(run.state.inputString(), "firstsecond");
    // The input string holds the text of a single frame, so it is empty again in the next one.
    run.Step();
    EXPECT_EQ(run.state.inputString(), "");
    EXPECT_FALSE(run.input.finished());
    run.RunTo(0.5);
    EXPECT_EQ(run.state.inputString(), "late");
}

TEST(ScriptedInputTest, TextConfirmsAndCancelClosesTheKeyboard) {
    ScriptRun run(R"({"events": [{"at": 0.25, "text": "Alice"}, {"at": 0.5, "cancelKeyboard": true}]})");
    run.Step();
    // Opened between frames, before the text event is due, so that the event finds a keyboard to
    // act on.
    auto entry = run.state.OpenKeyboard("Player_1");
    EXPECT_EQ(run.state.keyboard(), entry);
    EXPECT_TRUE(entry->active());
    EXPECT_EQ(entry->status(), KeyboardStatus::Visible);

    run.RunTo(0.25);
    EXPECT_EQ(entry->status(), KeyboardStatus::Done);
    // A scripted text replaces the initial "Player_1" and confirms in one go. Typed window text,
    // by contrast, is appended and needs Return to confirm.
    EXPECT_EQ(entry->text, "Alice");
    EXPECT_FALSE(entry->visible());
    EXPECT_EQ(run.state.keyboard(), nullptr);

    auto second = TouchScreenKeyboard::Open(run.state, "Bob");
    run.RunTo(0.5);
    EXPECT_EQ(second->status(), KeyboardStatus::Canceled);
    // Cancelling changes the status but leaves the text as it was when the keyboard opened.
    EXPECT_EQ(second->text, "Bob");
    EXPECT_EQ(entry->status(), KeyboardStatus::Done) << "an earlier keyboard keeps its result";
}

TEST(TouchScreenKeyboardTest, OneOpenAtATimeAndHandlesOutliveTheirState) {
    std::shared_ptr<TouchScreenKeyboard> first;
    std::shared_ptr<TouchScreenKeyboard> second;
    {
        InputState state;
        first = state.OpenKeyboard("a");
        second = state.OpenKeyboard("b");
        // Opening "b" takes the place of "a", whose handle is still held here and so can report
        // the loss.
        EXPECT_EQ(first->status(), KeyboardStatus::LostFocus);
        EXPECT_EQ(state.keyboard(), second);
        first->Close(); // no longer the open one: changes nothing
        EXPECT_EQ(state.keyboard(), second);
    }
    // The state was destroyed at the end of the block above. The handle is shared, so it stays
    // usable and shows LostFocus instead of remaining Visible.
    EXPECT_EQ(second->status(), KeyboardStatus::LostFocus);
    second->Close(); // its state is gone
    EXPECT_EQ(second->status(), KeyboardStatus::LostFocus);

    InputState state;
    auto third = state.OpenKeyboard("c");
    // Closing from code is neither a confirmation nor a cancel: the status becomes LostFocus and
    // the state no longer has an open keyboard.
    third->Close();
    EXPECT_EQ(third->status(), KeyboardStatus::LostFocus);
    EXPECT_EQ(state.keyboard(), nullptr);
}

TEST(ScriptedInputTest, FlipsAgainstTheGivenScreenHeight) {
    // Opposite corners at a size other than the usual one: y 0 becomes 600 and y 600 becomes 0. A
    // fixed height in the conversion would fail here.
    InputState state(800, 600);
    auto input = ScriptedInput::FromJson(nlohmann::json::parse(R"({"events": [{"at": 0, "tap": [0, 0]},
        {"at": 0, "touch": {"id": 2, "down": [800, 600]}}]})"),
                                         800, 600);
    input.Sample(state, 0);
    ASSERT_EQ(state.touchCount(), 2);
    ExpectPoint(state.GetTouch(0).position, 0, 600);
    ExpectPoint(state.GetTouch(1).position, 800, 0);
}

TEST(ScriptedInputTest, ScriptErrorsNameTheEventAndField) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Messages give the path to the faulty field, with events counted from 0, so the second event
    // is events[1]. The leading "input" stands where a script loaded from a file shows its path.
    const Case cases[] = {
        {R"([])", "input: expected an object with \"events\""},
        {R"({})", "input: events: missing"},
        {R"({"events": {}})", "input: events: expected an array"},
        {R"({"events": [], "extra": 1})", "input: extra: unknown field"},
        {R"({"events": [5]})", "input: events[0]: expected an object"},
        {R"({"events": [{"tap": [1, 2]}]})", "input: events[0].at: missing"},
        {R"({"events": [{"at": "soon", "tap": [1, 2]}]})", "input: events[0].at: expected a number, got \"soon\""},
        {R"({"events": [{"at": -1, "tap": [1, 2]}]})", "input: events[0].at: expected seconds at or above 0"},
        {R"({"events": [{"at": 0}]})", "input: events[0]: expected an event kind"},
        {R"({"events": [{"at": 0, "swipe": [1, 2]}]})", "input: events[0].swipe: unknown event kind"},
        {R"({"events": [{"at": 0, "tap": [1, 2], "key": "A"}]})", "input: events[0]: more than one event kind"},
        {R"({"events": [{"at": 0, "tap": [1]}]})", "input: events[0].tap: expected [x, y], got [1]"},
        {R"({"events": [{"at": 0, "tap": [1, 2]}, {"at": 1, "drag": {"from": [0, 0], "to": [1, 1], "seconds": "x"}}]})",
         "input: events[1].drag.seconds: expected a number"},
        {R"({"events": [{"at": 0, "drag": {"from": [0, 0], "seconds": 1}}]})", "input: events[0].drag.to: missing"},
        {R"({"events": [{"at": 0, "drag": {"from": [0, 0], "to": [0, 0], "seconds": 1, "speed": 2}}]})",
         "input: events[0].drag.speed: unknown field"},
        {R"({"events": [{"at": 0, "touch": {"id": -1, "down": [0, 0]}}]})", "input: events[0].touch.id: expected a"},
        {R"({"events": [{"at": 0, "touch": {"id": 1, "down": [0, 0], "up": [0, 0]}}]})",
         "input: events[0].touch: expected one of down, move or up"},
        {R"({"events": [{"at": 0, "key": "Spacebar"}]})", "input: events[0].key: unknown key name \"Spacebar\""},
        {R"({"events": [{"at": 0, "key": 32}]})", "input: events[0].key: expected a key name"},
        {R"({"events": [{"at": 0, "key": "Space", "hold": -2}]})", "input: events[0].hold: expected seconds"},
        {R"({"events": [{"at": 0, "tap": [0, 0], "hold": 1}]})", "input: events[0].hold: only a key event is held"},
        {R"({"events": [{"at": 0, "text": 5}]})", "input: events[0].text: expected a text"},
        {R"({"events": [{"at": 0, "cancelKeyboard": false}]})", "input: events[0].cancelKeyboard: expected true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            Script(c.script);
            // Reached if the script was accepted. It records a failure without throwing, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const InputScriptError& error) {
            // rfind with position 0 can match only at the start, so this is a "starts with" test.
            // That is why several expected messages in the table are cut short.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

TEST(ScriptedInputTest, FileErrorsNameTheFile) {
    const std::string path = ::testing::TempDir() + "input_test_script.json";
    {
        // The inner block closes the stream, so the text is on disk before FromFile reads it.
        std::ofstream file(path);
        file << R"({"events": [{"at": 0, "tap": [1, 2]}, {"at": 1, "key": "Nope"}]})";
    }
    try {
        ScriptedInput::FromFile(path, kWidth, kHeight);
        ADD_FAILURE() << "no error";
    } catch (const InputScriptError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": events[1].key: unknown key name \"Nope\"");
    }
    {
        // Opening the same path again empties it first, so nothing of the earlier script is left.
        std::ofstream file(path);
        file << "{ not json";
    }
    EXPECT_THROW(ScriptedInput::FromFile(path, kWidth, kHeight), InputScriptError);
    // Removes the file both to clean up and to set up the next check, which needs a path that
    // doesn't exist.
    std::remove(path.c_str());
    try {
        ScriptedInput::FromFile(path, kWidth, kHeight);
        ADD_FAILURE() << "no error";
    } catch (const InputScriptError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": cannot be read");
    }
}

TEST(ScriptedInputTest, TextTheParserRefusesAndFoldersNameTheFile) {
    const std::string path = ::testing::TempDir() + "input_test_bad.json";
    struct Case {
        std::string text;
        std::string message;
    };
    // Places are line and column, both counted from 1. In the first case the number starts at
    // column 12. In the second the parser takes "n" for the start of "null" and stops at the "o"
    // in column 4. With 5000 brackets, the one at column 1001 is the first beyond the depth limit.
    // The last case nests 900 deep, so it parses and fails on its shape instead, and the quoted
    // value is cut to 37 characters plus "...".
    const Case cases[] = {
        {R"({"events": 1e400})", path + ":1:12: malformed JSON: number overflow parsing '1e400'"},
        {"{ not json", path + ":1:4: malformed JSON: syntax error"},
        {std::string(5000, '['), path + ":1:1001: malformed JSON: nested deeper than 1000 levels"},
        {R"({"events": [{"at": 0, "tap": )" + std::string(900, '[') + std::string(900, ']') + "}]}",
         path + ": events[0].tap: expected [x, y], got " + std::string(37, '[') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        {
            std::ofstream file(path);
            file << c.text;
        }
        try {
            ScriptedInput::FromFile(path, kWidth, kHeight);
            ADD_FAILURE() << "no error";
        } catch (const InputScriptError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
    std::remove(path.c_str());
    const std::string folder = ::testing::TempDir() + "input_test_folder.json";
    // A folder exists but can't be read as a script, so it gets its own message instead of the one
    // for an unreadable path.
    std::filesystem::create_directories(folder);
    try {
        ScriptedInput::FromFile(folder, kWidth, kHeight);
        ADD_FAILURE() << "no error";
    } catch (const InputScriptError& error) {
        EXPECT_EQ(std::string(error.what()), folder + ": is a folder, not a file");
    }
    std::filesystem::remove(folder);
}

// --- window events --------------------------------------------------------------------------------------------------

WindowEvent Event(WindowEvent::Type type) {
    WindowEvent event;
    event.type = type;
    return event;
}

// Coordinates are window pixels from the top left, and the button defaults to 0, the one that also
// acts as a touch.
WindowEvent Mouse(WindowEvent::Type type, float x, float y, int button = 0) {
    WindowEvent event = Event(type);
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

// Here x and y are fractions of the window size, not pixels as in Mouse. The finger number is the
// window system's own and may be large.
WindowEvent Finger(WindowEvent::Type type, std::int64_t finger, float x, float y) {
    WindowEvent event = Event(type);
    event.finger = finger;
    event.x = x;
    event.y = y;
    return event;
}

WindowEvent Key(WindowEvent::Type type, std::int32_t key) {
    WindowEvent event = Event(type);
    event.key = key;
    return event;
}

WindowEvent Text(std::string text) {
    WindowEvent event = Event(WindowEvent::Type::TextInput);
    event.text = std::move(text);
    return event;
}

using Type = WindowEvent::Type;

TEST(WindowInputTest, AClickWithinOneFrameIsNeverLost) {
    InputState state(800, 600);
    WindowInputTranslator window(800, 600);
    state.BeginFrame(0);
    // Mouse button 0 also drives finger 0, so this click must show up both as a touch and as a
    // button.
    window.Apply(Mouse(Type::MouseDown, 100, 50), state);
    window.Apply(Mouse(Type::MouseMove, 110, 60), state);
    window.Apply(Mouse(Type::MouseUp, 120, 70), state);
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(state.GetTouch(0).fingerId, 0);
    EXPECT_TRUE(state.GetMouseButtonDown(0));
    // The mouse position follows the last event at once, 600 - 70 = 530, even though the release
    // itself waits for the next frame.
    ExpectPoint(state.mousePosition(), 120, 530);

    state.BeginFrame(1.0 / 60);
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
    ExpectPoint(state.GetTouch(0).position, 120, 530);
    EXPECT_TRUE(state.GetMouseButtonUp(0));

    state.BeginFrame(2.0 / 60);
    EXPECT_EQ(state.touchCount(), 0);
}

TEST(WindowInputTest, FingersGetSmallIdsAndAQuickTapSpansTwoFrames) {
    InputState state(800, 600);
    WindowInputTranslator window(800, 600);
    state.BeginFrame(0);
    // The large finger numbers are mapped to small ids in order of arrival, here 0 and 1.
    window.Apply(Finger(Type::FingerDown, 0x7f001234, 0.25f, 0.25f), state);
    window.Apply(Finger(Type::FingerDown, 0x7f009999, 0.5f, 0.5f), state);
    window.Apply(Finger(Type::FingerUp, 0x7f009999, 0.5f, 0.5f), state);
    ASSERT_EQ(state.touchCount(), 2);
    EXPECT_EQ(state.GetTouch(0).fingerId, 0);
    // 0.25 of 800 is 200. 0.25 of 600 is 150 from the top, which is 450 from the bottom.
    ExpectPoint(state.GetTouch(0).position, 200, 450);
    EXPECT_EQ(state.GetTouch(1).fingerId, 1);
    EXPECT_EQ(state.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(state.GetMouseButton(0)) << "fingers are not the mouse";

    state.BeginFrame(0.1);
    EXPECT_EQ(state.GetTouch(1).phase, TouchPhase::Ended);
    // Id 1 is still listed this frame, so a new finger takes the next one.
    window.Apply(Finger(Type::FingerDown, 0x7f00aaaa, 0.1f, 0.1f), state);
    ASSERT_EQ(state.touchCount(), 3);
    EXPECT_EQ(state.GetTouch(2).fingerId, 2);

    // A mouse made up from a finger only moves the mouse.
    WindowEvent synthetic = Mouse(Type::MouseDown, 5, 5);
    synthetic.fromTouch = true;
    window.Apply(synthetic, state);
    // The marked event adds no touch, since the finger behind it is reported separately, yet mouse
    // button 0 does go down.
    EXPECT_EQ(state.touchCount(), 3);
    EXPECT_TRUE(state.GetMouseButton(0));
}

TEST(WindowInputTest, KeysAndTheKeyboard) {
    InputState state;
    WindowInputTranslator window(800, 600);
    state.BeginFrame(0);
    window.Apply(Key(Type::KeyDown, 27), state);
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Escape)) << "without a keyboard Escape reaches the game";
    window.Apply(Text("x"), state);
    EXPECT_EQ(state.inputString(), "x");

    // From here on the open keyboard receives text, Backspace, Return and Escape, and the keys it
    // takes don't reach the game as key presses.
    auto keyboard = state.OpenKeyboard("Zo");
    state.BeginFrame(0.1);
    // This character is two bytes in UTF-8. The first Backspace below removes the one-byte "!",
    // the second must remove both of these bytes, since dropping just one would leave invalid
    // text.
    window.Apply(Text("\xC3\xAB"), state); // ë
    window.Apply(Text("!"), state);
    EXPECT_EQ(keyboard->text, "Zo\xC3\xAB!");
    window.Apply(Key(Type::KeyDown, 8), state);
    window.Apply(Key(Type::KeyDown, 8), state);
    EXPECT_EQ(keyboard->text, "Zo") << "Backspace removes whole characters";
    window.Apply(Key(Type::KeyDown, 13), state);
    EXPECT_EQ(keyboard->status(), KeyboardStatus::Done);
    EXPECT_FALSE(state.GetKeyDown(KeyCode::Return)) << "the keyboard took Return";
    EXPECT_FALSE(state.GetKeyDown(KeyCode::Backspace));

    auto other = state.OpenKeyboard("");
    window.Apply(Key(Type::KeyDown, 27), state);
    // The same key that reached the game as Escape at the start of this test now cancels the
    // keyboard.
    EXPECT_EQ(other->status(), KeyboardStatus::Canceled);
}

TEST(WindowInputTest, WindowKeyCodes) {
    EXPECT_EQ(KeyCodeFromWindowKey('a'), KeyCode::A);
    EXPECT_EQ(KeyCodeFromWindowKey(','), KeyCode::Comma);
    EXPECT_EQ(KeyCodeFromWindowKey(' '), KeyCode::Space);
    EXPECT_EQ(KeyCodeFromWindowKey(13), KeyCode::Return);
    EXPECT_EQ(KeyCodeFromWindowKey(27), KeyCode::Escape);
    // SDL numbers non-character keys as their scancode with bit 30 set: up arrow is scancode 82, F1 58.
    EXPECT_EQ(KeyCodeFromWindowKey((1 << 30) | 82), KeyCode::UpArrow);
    EXPECT_EQ(KeyCodeFromWindowKey((1 << 30) | 58), KeyCode::F1);
    // Letter keys arrive as their lowercase character, which is also the KeyCode value (97 for A),
    // so an uppercase letter matches no key.
    EXPECT_EQ(KeyCodeFromWindowKey('A'), KeyCode::None);
}

TEST(WindowInputTest, QuitAndFocusChanges) {
    InputState state;
    WindowInputTranslator window(800, 600);
    // Starts as true so that the first change reported, a loss, has to write to it.
    bool focused = true;
    EXPECT_FALSE(window.focusChanged(focused));
    window.Apply(Event(Type::FocusLost), state);
    window.Apply(Event(Type::FocusGained), state);
    // Both changes arrived before this first query. Each call hands out one of them, oldest first,
    // so a brief loss of focus is still seen and not cancelled out by the gain. False means
    // nothing is left to report.
    ASSERT_TRUE(window.focusChanged(focused));
    EXPECT_FALSE(focused);
    ASSERT_TRUE(window.focusChanged(focused));
    EXPECT_TRUE(focused);
    EXPECT_FALSE(window.focusChanged(focused));
    EXPECT_FALSE(window.quitRequested());
    window.Apply(Event(Type::Quit), state);
    EXPECT_TRUE(window.quitRequested());
}

} // namespace
} // namespace platform
