// The touch controller: platform touches (and the left mouse button, when switched on) polled into ten slots.

#include "foundation/app/game_controller.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using platform::InputState;
using platform::Vector2;
using platform::Vector3;
using platform::testing::TestWorld;
using CTouch = CGame_Controller::CTouch;
using S = CGame_Controller::_STATE;

namespace {

// The world's time step per frame; the held times expected below are multiples of it.
constexpr float kFrame = 1.0f / 60.0f;

// Every test starts from a new world with one controller whose start handler has run. The world
// owns both objects, so `go` and `c` are plain pointers that must not be deleted.
class GameControllerTest : public ::testing::Test {
protected:
    TestWorld w{RegisterControllerTypes};
    platform::GameObject* go = nullptr;
    CGame_Controller* c = nullptr;

    void SetUp() override {
        go = w.Create("Controller");
        c = go->AddComponent<CGame_Controller>();
        w.RunFrames(1); // start handler
    }
    void Frame() { w.RunFrames(1); }
    // Looks the slot up again on each call, so it stays right after the slot storage has moved; a
    // stored reference would not.
    CTouch& Slot(int id) { return c->TouchData(id); }
};

// `m_PrevState` holds what the latest poll reported, and `m_State` what is carried into the next
// one. A press reads Pressing/Swiping, a held finger Swiping/Swiping, a release Released/None, and
// then None/None. Positions are compared exactly, which works because the poll cuts them to whole
// pixels.
void ExpectSlot(const CTouch& t, S prev, S state, Vector2 position) {
    EXPECT_EQ(t.m_PrevState, prev) << "slot " << t.m_iID;
    EXPECT_EQ(t.m_State, state) << "slot " << t.m_iID;
    EXPECT_EQ(t.m_vPosition.x, position.x) << "slot " << t.m_iID;
    EXPECT_EQ(t.m_vPosition.y, position.y) << "slot " << t.m_iID;
}

void ExpectZero(const Vector3& v) {
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, 0);
}

TEST_F(GameControllerTest, StartMakesTenFreshSlotsAndRegistersTheInstance) {
    EXPECT_EQ(CGame_Controller::Instance(), c);
    ASSERT_EQ(c->TouchArray().size(), 10u);
    ASSERT_EQ(c->ClickedPosition().size(), 10u);
    ASSERT_EQ(c->ConvertedPos().size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Slot(i).m_iID, i);
        ExpectSlot(Slot(i), S::None, S::None, {0, 0});
    }
    // No slot is current before the first press. The mouse poller does not exist until MouseInput
    // is called, while the touch poller is made at start.
    EXPECT_EQ(c->Touch(), nullptr);
    EXPECT_EQ(c->m_pMouseInput, nullptr);
    EXPECT_NE(c->m_pTouchInput, nullptr);
    // The slot number is checked at both ends: 9 is the last good one, and a negative number must
    // not wrap into a valid index.
    EXPECT_THROW(c->TouchData(10), std::out_of_range);
    EXPECT_THROW(c->TouchData(-1), std::out_of_range);
    Vector2 p;
    EXPECT_THROW(c->GetPosition(10, p), std::out_of_range);
}

TEST_F(GameControllerTest, TapTracedFrameByFrame) {
    // The shell fills the converted points; the poll zeroes only the released slot's entry.
    c->m_ConvertedPos[0] = Vector3{1, 2, 3};
    // A marker for the slot that is not touched: its 4 must survive the release of slot 0.
    c->m_ConvertedPos[1] = Vector3{4, 5, 6};

    // A tap is a press in one frame and a release in the next, so the two frames below see one
    // half each.
    w.Tap({540.9f, 300.6f});
    Frame();                                                  // began
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {540, 300}); // truncated to whole pixels
    EXPECT_EQ(Slot(0).m_StartPosition.x, 540);
    EXPECT_EQ(Slot(0).m_StartPosition.y, 300);
    EXPECT_EQ(c->Touch(), &Slot(0));
    EXPECT_EQ(c->TouchCount(), 1);
    EXPECT_TRUE(c->HaveWeAnyTouches());
    EXPECT_FALSE(c->TouchReleased());
    Vector2 p;
    c->GetPosition(0, p);
    EXPECT_EQ(p.x, 540);
    EXPECT_EQ(p.y, 300);

    Frame(); // ended
    // Position and start point are already zero in the frame that reports the release. A reader
    // that needs the last point has to take it before then.
    ExpectSlot(Slot(0), S::Released, S::None, {0, 0});
    EXPECT_EQ(Slot(0).m_StartPosition.x, 0);
    EXPECT_EQ(Slot(0).m_StartPosition.y, 0);
    EXPECT_EQ(Slot(0).m_iTapCount, 1);
    EXPECT_EQ(Slot(0).m_fDistance, 0);
    EXPECT_TRUE(c->TouchReleased());
    EXPECT_EQ(c->Touch(), nullptr);
    EXPECT_EQ(c->TouchCount(), 0);
    ExpectZero(c->m_ConvertedPos[0]);
    // Shows that the release cleared one entry and not the whole list.
    EXPECT_EQ(c->m_ConvertedPos[1].x, 4);

    Frame();
    ExpectSlot(Slot(0), S::None, S::None, {0, 0});
    EXPECT_TRUE(c->TouchReleased()); // only the shell clears it
    for (int i = 1; i < 10; ++i)
        ExpectSlot(Slot(i), S::None, S::None, {0, 0});
}

TEST_F(GameControllerTest, ScriptedTapUsesBottomLeftPixels) {
    w.ScriptInput(R"({"events": [{"at": 0, "tap": [540, 300]}]})");
    // Waits up to five frames for the press to arrive and does not assume which frame the script
    // reaches. If it never comes, the check after the loop fails.
    for (int i = 0; i < 5 && Slot(0).m_PrevState != S::Pressing; ++i)
        Frame();
    // Script positions count down from the top, slot positions up from the bottom: on a screen
    // 1920 high, 300 becomes 1620.
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {540, 1920 - 300});
    Frame();
    ExpectSlot(Slot(0), S::Released, S::None, {0, 0});
}

TEST_F(GameControllerTest, TwoFingersFillSlotsZeroAndOne) {
    w.PressTouch(0, {100, 200});
    w.PressTouch(1, {300, 400});
    w.PressTouch(12, {500, 600}); // ids of 10 and above are ignored
    Frame();
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {100, 200});
    ExpectSlot(Slot(1), S::Pressing, S::Swiping, {300, 400});
    // Two and not three: touch 12 has no slot and must neither be counted nor throw.
    EXPECT_EQ(c->TouchCount(), 2);
    EXPECT_EQ(c->HowManyTouches(), 2);
    EXPECT_EQ(c->Touch(), &Slot(0));

    Frame();
    ExpectSlot(Slot(0), S::Swiping, S::Swiping, {100, 200});
    ExpectSlot(Slot(1), S::Swiping, S::Swiping, {300, 400});

    w.ReleaseTouch(0, {100, 200});
    Frame();
    ExpectSlot(Slot(0), S::Released, S::None, {0, 0});
    ExpectSlot(Slot(1), S::Swiping, S::Swiping, {300, 400});
    // The current touch passes to the finger that is still down when slot 0 is released.
    EXPECT_EQ(c->Touch(), &Slot(1));
    EXPECT_EQ(c->TouchCount(), 1);
    EXPECT_TRUE(c->TouchReleased());
}

// The controller keeps the current touch as a slot index: slots that move in memory (the list grows and is
// copied) still give the right slot, and no pointer into the old storage is left behind.
TEST_F(GameControllerTest, TheCurrentTouchFollowsItsSlotWhenTheSlotStorageMoves) {
    w.PressTouch(1, {300, 400});
    Frame();
    ASSERT_EQ(c->m_Touch, 1);
    // Asking for more than the present capacity forces the vector to move, which invalidates
    // earlier pointers and references into it.
    c->m_BaseTouch.reserve(c->m_BaseTouch.capacity() * 4 + 16);
    c->m_BaseTouch.push_back(CTouch{});
    ASSERT_NE(c->Touch(), nullptr);
    // Both sides are looked up after the move. A controller that had kept a pointer would return
    // the old address here.
    EXPECT_EQ(c->Touch(), &Slot(1));
    EXPECT_EQ(c->Touch()->m_vPosition, Vector2(300, 400));

    c->setTouch(CGame_Controller::kNoSlot);
    EXPECT_EQ(c->Touch(), nullptr);
    // Setting an index out of range is accepted; it is the lookup that turns it into null.
    c->setTouch(42);
    EXPECT_EQ(c->Touch(), nullptr) << "an index past the slots names none";
}

TEST_F(GameControllerTest, DragSwipesWithDistanceDirectionAndHeldTime) {
    // Four frames of movement, 100 px right and 200 px up each (bottom-left pixels), then up at the end point.
    w.PressTouch(0, {100, 920});
    Frame();
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {100, 920});
    EXPECT_EQ(Slot(0).m_fHeldFor, 0);

    // About 223.6 px, the length of one (100, 200) step.
    const float step = std::sqrt(100.0f * 100.0f + 200.0f * 200.0f);
    // Distance is measured from the press point and grows with k, up to about 894.4 px at k = 4.
    // Direction is the movement since the previous frame, so it stays (100, 200).
    for (int k = 1; k <= 4; ++k) {
        w.MoveTouch(0, {100.0f + 100.0f * k, 920.0f + 200.0f * k});
        Frame();
        SCOPED_TRACE(k);
        ExpectSlot(Slot(0), S::Swiping, S::Swiping, {100.0f + 100.0f * k, 920.0f + 200.0f * k});
        EXPECT_EQ(Slot(0).m_StartPosition.x, 100);
        EXPECT_EQ(Slot(0).m_StartPosition.y, 920);
        EXPECT_NEAR(Slot(0).m_fDistance, step * k, 1e-3);
        EXPECT_EQ(Slot(0).m_vDirection.x, 100);
        EXPECT_EQ(Slot(0).m_vDirection.y, 200);
        // The press frame counts as 0, so after k further frames the held time is k steps. It is a
        // sum of floats, hence the tolerance.
        EXPECT_NEAR(Slot(0).m_fHeldFor, kFrame * k, 1e-5);
    }

    // Released at the last point reached, so the release brings no movement of its own.
    w.ReleaseTouch(0, {500, 1720});
    Frame();
    ExpectSlot(Slot(0), S::Released, S::None, {0, 0});
    EXPECT_EQ(Slot(0).m_fHeldFor, 0);
    EXPECT_EQ(Slot(0).m_fDistance, 0);
}

TEST_F(GameControllerTest, ARestingFingerKeepsCountingHeldTime) {
    w.PressTouch(0, {10, 10});
    Frame();
    // Held time must grow without movement: three frames give 0.05 s, while direction and distance
    // stay 0.
    w.RunFrames(3); // stationary
    ExpectSlot(Slot(0), S::Swiping, S::Swiping, {10, 10});
    EXPECT_NEAR(Slot(0).m_fHeldFor, 3 * kFrame, 1e-5);
    EXPECT_EQ(Slot(0).m_vDirection.x, 0);
    EXPECT_EQ(Slot(0).m_fDistance, 0);
}

TEST_F(GameControllerTest, WithoutSwipingAHeldFingerKeepsItsPressPointUntilRelease) {
    // With swiping off the slot still goes through its states, but position, distance and held
    // time are not updated. The finger moves to (180, 160) and the slot keeps (100, 100).
    c->setAllowSwipe(false);
    w.PressTouch(0, {100, 100});
    Frame();
    w.MoveTouch(0, {180, 160});
    Frame();
    ExpectSlot(Slot(0), S::Swiping, S::Swiping, {100, 100});
    EXPECT_EQ(Slot(0).m_fHeldFor, 0);
    EXPECT_EQ(Slot(0).m_fDistance, 0);
    w.ReleaseTouch(0, {180, 160});
    Frame();
    // The release must still come through, or the slot would stay held for good.
    ExpectSlot(Slot(0), S::Released, S::None, {0, 0});
}

TEST_F(GameControllerTest, ClearAndDisableMidPressIgnoresThatTouchUntilANewOne) {
    w.PressTouch(0, {100, 100});
    Frame();
    ASSERT_EQ(c->Touch(), &Slot(0));

    // Takes effect within the call: the checks below run before another frame is polled.
    go->SendMessage("ClearAndDisable", 1.0f);
    EXPECT_EQ(c->Touch(), nullptr);
    // The slot's own position is passed as the expected one, so this loop tests the two states and
    // says nothing about positions.
    for (int i = 0; i < 10; ++i)
        ExpectSlot(Slot(i), S::None, S::None, Slot(i).m_vPosition);

    // The finger is still down, and its movement must not bring the dropped slot back to life.
    w.MoveTouch(0, {150, 150});
    Frame();
    ExpectSlot(Slot(0), S::None, S::None, Slot(0).m_vPosition);
    EXPECT_EQ(c->Touch(), nullptr);
    EXPECT_EQ(c->TouchCount(), 0);

    w.ReleaseTouch(0, {150, 150});
    Frame();
    EXPECT_EQ(Slot(0).m_PrevState, S::None);
    EXPECT_EQ(Slot(0).m_State, S::None);
    EXPECT_FALSE(c->TouchReleased()); // no release for the dropped touch

    // The same id is used again, to show that the slot was dropped for that one touch and not
    // blocked.
    w.PressTouch(0, {20, 30});
    Frame();
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {20, 30});
    EXPECT_EQ(c->Touch(), &Slot(0));
}

TEST_F(GameControllerTest, EnableZeroFreezesTheSlotsUntilAnyOtherText) {
    w.PressTouch(0, {100, 100});
    Frame();
    go->SendMessage("Enable", "0");
    EXPECT_FALSE(c->m_InputEnabled);

    // Two moves over two frames, so a poll that ran even once would show in the position or the
    // held time.
    w.MoveTouch(0, {200, 200});
    Frame();
    w.MoveTouch(0, {250, 250});
    Frame();
    // Nothing polled: the press frame's reading stands.
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {100, 100});
    EXPECT_EQ(c->Touch(), &Slot(0));
    EXPECT_EQ(Slot(0).m_fHeldFor, 0);

    go->SendMessage("Enable", "yes");
    EXPECT_TRUE(c->m_InputEnabled);
    w.MoveTouch(0, {300, 300});
    Frame();
    ExpectSlot(Slot(0), S::Swiping, S::Swiping, {300, 300});
    // Measured from the original press at (100, 100) to (300, 300), about 282.8 px, so the start
    // point outlived the pause.
    EXPECT_NEAR(Slot(0).m_fDistance, std::sqrt(2.0f) * 200.0f, 1e-3);
}

TEST_F(GameControllerTest, MousePollerDrivesSlotZeroOnceSwitchedOn) {
    // `at` is captured by value, since the fed step may run after this lambda has returned.
    auto pressMouse = [&](Vector2 at) {
        w.Feed([at](InputState& s) {
            s.SetMousePosition(at);
            s.PressMouseButton(0);
        });
    };
    pressMouse({300.7f, 200.2f});
    Frame();
    ExpectSlot(Slot(0), S::None, S::None, {0, 0}); // off by default

    // The button goes up before the poller is switched on, so the press that follows is a new one
    // and not one already held.
    w.Feed([](InputState& s) { s.ReleaseMouseButton(0); });
    Frame();
    go->SendMessage("MouseInput");
    ASSERT_NE(c->m_pMouseInput, nullptr);

    pressMouse({300.7f, 200.2f});
    Frame();
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {300, 200});
    EXPECT_EQ(c->Touch(), &Slot(0));

    w.Feed([](InputState& s) { s.SetMousePosition({310, 220}); });
    Frame(); // still held: pressed again at the new point
    ExpectSlot(Slot(0), S::Swiping, S::Swiping, {310, 220});
    // The start point stays at (300, 200) although the button is pressed again at the new point:
    // sqrt(500) is about 22.36.
    EXPECT_NEAR(Slot(0).m_fDistance, std::sqrt(10.0f * 10.0f + 20.0f * 20.0f), 1e-4);
    // Unlike a finger, a held mouse button adds no held time, and its release below counts no tap.
    EXPECT_EQ(Slot(0).m_fHeldFor, 0);

    w.Feed([](InputState& s) { s.ReleaseMouseButton(0); });
    Frame();
    ExpectSlot(Slot(0), S::Released, S::None, {0, 0});
    EXPECT_EQ(Slot(0).m_iTapCount, 0);
    EXPECT_TRUE(c->TouchReleased());

    Frame();
    ExpectSlot(Slot(0), S::None, S::None, {0, 0});
}

TEST_F(GameControllerTest, TapWithMouseOnReleasesOnce) {
    // A tap moves touch 0 and the left button together; both pollers drive slot 0 without a double release.
    c->MouseInput();
    w.Tap({50, 60});
    Frame();
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {50, 60});
    Frame();
    ExpectSlot(Slot(0), S::Released, S::None, {0, 0});
    // A second release from the other poller would show here as Released in place of None.
    Frame();
    ExpectSlot(Slot(0), S::None, S::None, {0, 0});
}

TEST_F(GameControllerTest, CancelledTouchGoesToNoneWithoutARelease) {
    c->m_ConvertedPos[0] = Vector3{1, 2, 3};
    w.PressTouch(0, {100, 100});
    w.PressTouch(1, {300, 300});
    Frame();
    w.MoveTouch(0, {120, 140});
    Frame();
    ASSERT_EQ(c->Touch(), &Slot(0));

    // A cancel is no release: the slot goes straight to None and TouchReleased stays false, so
    // nothing that waits for a release acts on it. Its position, distance, held time and converted
    // point are zeroed all the same.
    w.Feed([](InputState& s) { s.CancelTouch(0); });
    Frame();
    ExpectSlot(Slot(0), S::None, S::None, {0, 0});
    EXPECT_EQ(Slot(0).m_fDistance, 0);
    EXPECT_EQ(Slot(0).m_fHeldFor, 0);
    ExpectZero(c->m_ConvertedPos[0]);
    EXPECT_FALSE(c->TouchReleased());
    // As after a release, the current touch moves on to the finger still down.
    EXPECT_EQ(c->Touch(), &Slot(1));
    EXPECT_EQ(c->TouchCount(), 1);

    Frame();
    ExpectSlot(Slot(0), S::None, S::None, {0, 0});

    // The freed id presses and releases normally.
    w.PressTouch(0, {10, 20});
    Frame();
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {10, 20});
    w.ReleaseTouch(0, {10, 20});
    Frame();
    ExpectSlot(Slot(0), S::Released, S::None, {0, 0});
    EXPECT_TRUE(c->TouchReleased());
}

TEST_F(GameControllerTest, ClearTouchReportsAReleaseAtTheNextPoll) {
    w.PressTouch(0, {100, 100});
    Frame();
    // Marks the slot as released, and the next poll turns that into a reported release.
    // ClearAndDisable differs: it drops the touch without reporting one.
    c->ClearTouch(Slot(0));
    EXPECT_EQ(Slot(0).m_State, S::Released);
    Frame(); // the finger is still down; a cleared slot only takes a new press
    ExpectSlot(Slot(0), S::Released, S::None, {0, 0});
    // The finger has been down all along, yet the slot stays empty, as it waits for a new press.
    Frame();
    ExpectSlot(Slot(0), S::None, S::None, {0, 0});
}

TEST_F(GameControllerTest, AFaultMarksTheSlotAndEndsThatFramesTouchPass) {
    // Added behind the controller's own handler, and it throws for slot 0 alone. The poll must
    // catch this, since an exception leaving RunFrames would end the test here.
    c->m_pTouchInput->pressDelegate.Add([](CTouch& t, int, int, bool) {
        if (t.m_iID == 0) throw std::runtime_error("bad touch");
    });
    w.PressTouch(0, {100, 100});
    w.PressTouch(1, {300, 300});
    Frame();
    EXPECT_TRUE(Slot(0).m_bError);
    EXPECT_EQ(c->m_TouchError, 0);
    ExpectSlot(Slot(0), S::Pressing, S::Swiping, {100, 100}); // the controller's own handler ran first
    ExpectSlot(Slot(1), S::None, S::None, {0, 0});            // never read
    EXPECT_FALSE(Slot(1).m_bError);
    // Two fingers are down but the count is 1, because the pass stopped before it reached the
    // second.
    EXPECT_EQ(c->TouchCount(), 1);

    Frame(); // the next poll starts clean
    // The throwing handler is still attached, yet the error of the earlier frame is no longer
    // reported.
    EXPECT_EQ(c->m_TouchError, CGame_Controller::kNoSlot);
}

/// Reads slot 0 in its frame handler, as the shell and the sprites do.
class SlotReader : public platform::Behaviour {
public:
    // Stays None until a controller exists and has been read.
    S seen = S::None;
    void Update() override {
        if (auto* c = CGame_Controller::Instance()) seen = c->TouchData(0).m_PrevState;
    }
};

TEST(GameControllerOrderTest, PollRunsBeforeEarlierComponentsReadTheSlots) {
    TestWorld w([](platform::TypeRegistry& reg) {
        RegisterControllerTypes(reg);
        reg.type<SlotReader>("Test.SlotReader");
    });
    // Made before the controller, so an order that simply followed the scene would run its Update
    // ahead of the poll.
    auto* reader = w.Create("Reader")->AddComponent<SlotReader>(); // first in scene order
    w.Create("Controller")->AddComponent<CGame_Controller>();
    w.RunFrames(1);
    w.PressTouch(0, {5, 5});
    w.RunFrames(1);
    // Had the poll come second, the reader would have seen the None left from the frame before.
    EXPECT_EQ(reader->seen, S::Pressing); // the same frame's poll, not the last one
}

TEST(DelegateEventTest, HandlersRunInOrderAndRemoveByHandle) {
    // The first call gives 2 and 2 * 10 = 20, in the order the handlers were added. With the first
    // handler gone, the second call gives just 3 * 10 = 30.
    CGame_Controller::DelegateEvent<CGame_Controller::ReleasedDelegate> event;
    std::vector<int> calls;
    auto a = event.Add([&](CTouch&, int n) { calls.push_back(n); });
    event.Add([&](CTouch&, int n) { calls.push_back(n * 10); });
    CTouch t;
    event(t, 2);
    event.Remove(a);
    // The handle no longer names a handler, and the one that remains must not be removed in its
    // place; the size of 1 below confirms it.
    event.Remove(a); // a second removal is harmless
    event(t, 3);
    EXPECT_EQ(calls, (std::vector<int>{2, 20, 30}));
    EXPECT_EQ(event.size(), 1u);
}

TEST(GameControllerSceneTest, SceneSetsFieldsAndStatesByName) {
    TestWorld w(RegisterControllerTypes);
    // The nested type needs its own entry, under its dotted name, for the scene to fill in the
    // slots of `m_BaseTouch`.
    ASSERT_NE(w.types().Find("CGame_Controller.CTouch"), nullptr);
    w.LoadScene(R"({"objects": [{"name": "Input", "components": [
        {"type": "CGame_Controller", "fields": {"m_AllowSwipe": false, "m_InputEnabled": false,
            "m_BaseTouch": [{"m_iID": 0, "m_State": "Swiping"}]}}]}]})");
    w.RunFrames(1);
    auto* c = CGame_Controller::Instance();
    ASSERT_NE(c, nullptr);
    // Both switches are false in the scene and must still be false after start, which renews the
    // slots but leaves these settings alone.
    EXPECT_FALSE(c->AllowSwipe());
    EXPECT_FALSE(c->m_InputEnabled);
    // The start handler makes the ten slots afresh.
    ASSERT_EQ(c->m_BaseTouch.size(), 10u);
    // The scene gave slot 0 the state "Swiping"; None shows that it was replaced and not merely
    // joined by nine more.
    EXPECT_EQ(c->TouchData(0).m_State, S::None);
}

} // namespace
