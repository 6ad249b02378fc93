// The notification banners of the game-services component: a banner's phases over fixed steps, banners queued
// while one is shown, banners picked by id, the message form's fields, and the widget's own layout steps.

#include "interaction/modifiers/transform_animators.h"
#include "platform/testing/test_world.h"
#include "scores/game_services.h"
#include "scores/notifications.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using GameServices::CGameServices;
using GameServices::CNotifications;
using pegfall::testing::ComponentNamed;
using pegfall::testing::ObjectNamed;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;
using NState = CNotifications::_State;

namespace {

/// The services with a banner widget carrying a position animator (unless `animator` is false), and two banners
/// that can be picked by id.
std::string BannerScene(bool animator = true) {
    // Both entries share the id "hello", and the first carries its own time of 9 beside the list's
    // 0.5. Picking by id therefore shows which entry and which display time were taken.
    return std::string(R"({ "objects": [
  { "name": "Widget", "components": [ { "type": "CNotificationBannerComp" } )") +
           (animator ? R"(, { "type": "marlint.UI.Modifiers.CTransformAnimate" })" : "") + R"( ] },
  { "name": "Services", "components": [ { "type": "GameServices.CGameServices", "fields": {
      "m_Notifications": { "m_DisplayTime": 0.5,
        "m_BannerComp": { "ref": "Widget", "component": "CNotificationBannerComp" },
        "m_Data": [ { "m_ID": "hello", "m_Title": "Hello", "m_DisplayTime": 9 },
                    { "m_ID": "hello", "m_Title": "Second hello" } ] } } } ] } ] })";
}

// Fixture that starts each test from a settled state: scene loaded, starts run, and ten steps done
// so that the widget has hidden itself. A test that needs a banner during those ten steps has to
// build its own world instead.
struct Banners {
    explicit Banners(bool animator = true) : w(RegisterEverySubsystemAndRecorders) {
        w.LoadScene(BannerScene(animator));
        w.RunPendingStarts();
        // The widget lays itself out and hides.
        RunFixedSteps(w, 10);
    }
    CGameServices& gs() { return ComponentNamed<CGameServices>(w, "Services"); }
    CNotifications& n() { return gs().m_Notifications; }

    /// Steps until Off (at most `limit`): each phase entered, with the head's title and the steps spent in it.
    struct Phase {
        NState state;
        std::string title;
        // Counted in fixed steps of 0.02 s, so 50 steps stand for one second.
        int steps;
    };
    // Samples the state before each step, so the phase already running at the call is the first
    // entry, and a phase that begins and ends within one step leaves no trace. `eachStep` runs
    // between the sample and the step, so a banner it queues is already waiting when that step
    // runs.
    std::vector<Phase> Phases(int limit = 2000, const std::function<void(int)>& eachStep = {}) {
        std::vector<Phase> phases;
        // The limit ends the loop when the queue never reaches Off; callers that care must check
        // the state afterwards. The default 2000 steps are 40 s of scene time.
        for (int i = 0; i < limit && n().m_State != NState::Off; ++i) {
            const std::string title = n().m_Buffer.empty() ? "" : n().m_Buffer.front().m_Title;
            // The title is compared as well as the state, so the same state under a new head opens
            // a new entry. The final wait, with nothing queued, is recorded under an empty title.
            if (phases.empty() || phases.back().state != n().m_State || phases.back().title != title)
                phases.push_back({n().m_State, title, 0});
            ++phases.back().steps;
            if (eachStep) eachStep(i);
            RunFixedSteps(w, 1);
        }
        return phases;
    }

    TestWorld w;
};

/// Compares phases; step counts may differ by one from the rounding of 0.02 s steps.
void ExpectPhases(const std::vector<Banners::Phase>& got, const std::vector<Banners::Phase>& want) {
    // A failed ASSERT returns from this helper only, which keeps the loop from indexing past the
    // shorter vector; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].state, want[i].state) << "phase " << i;
        EXPECT_EQ(got[i].title, want[i].title) << "phase " << i;
        // A wanted 50 accepts 49 to 51.
        EXPECT_NEAR(got[i].steps, want[i].steps, 1) << "phase " << i;
    }
}

} // namespace

TEST(NotificationBanners, WidgetHidesOnItsTenthStep) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(BannerScene());
    w.RunPendingStarts();
    // Checks both sides of the boundary: still active after step nine, hidden after step ten. The
    // fixture's ten steps rely on this number.
    RunFixedSteps(w, 9);
    EXPECT_TRUE(ObjectNamed(w, "Widget").activeSelf());
    RunFixedSteps(w, 1);
    EXPECT_FALSE(ObjectNamed(w, "Widget").activeSelf());
}

TEST(NotificationBanners, ABannerShownDuringTheLayoutStepsKeepsTheWidget) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(BannerScene());
    w.RunPendingStarts();
    // Called before any step has run, so the banner is already there when the tenth step would
    // hide the widget.
    ComponentNamed<CGameServices>(w, "Services").DisplayNotification(1, "Early", "");
    RunFixedSteps(w, 20);
    EXPECT_TRUE(ObjectNamed(w, "Widget").activeSelf());
    // A one-second banner needs about 202 steps by the counts in the next test: 1 + 50 + 50 + 50,
    // then 1 + 50 for the empty end. The 220 steps run here cover that.
    RunFixedSteps(w, 200);
    EXPECT_FALSE(ObjectNamed(w, "Widget").activeSelf());
}

TEST(NotificationBanners, TwoBannersComeInStayAndLeaveInTurn) {
    Banners b;
    b.gs().DisplayNotification(2, "A", "first");
    b.gs().DisplayNotification(0.5f, "B", "second");
    // The first call enters Show at once, without a step; the second banner only joins the queue
    // behind it.
    EXPECT_EQ(b.n().m_State, NState::Show);
    // Display times turn into steps at 0.02 s each: 2 s gives 100 and 0.5 s gives 25, while coming
    // in and leaving take 50 regardless. After B the queue is empty, yet one more Show and one
    // more wait pass before Off.
    ExpectPhases(b.Phases(), {{NState::Show, "A", 1},
                              {NState::AnimatingOn, "A", 50},
                              {NState::Visible, "A", 100},
                              {NState::AnimatingOff, "A", 50},
                              {NState::Show, "B", 1},
                              {NState::AnimatingOn, "B", 50},
                              {NState::Visible, "B", 25},
                              {NState::AnimatingOff, "B", 50},
                              {NState::Show, "", 1},
                              {NState::AnimatingOff, "", 50}});
    EXPECT_FALSE(ObjectNamed(b.w, "Widget").activeSelf());
    EXPECT_TRUE(b.n().m_Buffer.empty());
}

TEST(NotificationBanners, AStreamWhileOneIsShownWaitsItsTurn) {
    Banners b;
    b.gs().DisplayNotification(1, "A", "");
    // A new banner on every one of the first 60 steps, the shown one neither restarting nor held back.
    int queued = 0;
    // The default limit is too short here: 61 banners at a little over 100 steps each need more
    // than 6000 steps.
    const auto phases = b.Phases(20000, [&](int step) {
        if (step < 60) {
            b.gs().DisplayNotification(0, "S" + std::to_string(step), "");
            ++queued;
        }
    });
    // Guards the iterator range below, which needs four phases.
    ASSERT_GE(phases.size(), 4u);
    ExpectPhases({phases.begin(), phases.begin() + 4}, {{NState::Show, "A", 1},
                                                        {NState::AnimatingOn, "A", 50},
                                                        {NState::Visible, "A", 50},
                                                        {NState::AnimatingOff, "A", 50}});
    // Each banner comes in once, so the titles met in AnimatingOn give the order in which the
    // banners were shown.
    std::vector<std::string> shown;
    for (const auto& phase : phases)
        if (phase.state == NState::AnimatingOn) shown.push_back(phase.title);
    ASSERT_EQ(shown.size(), 61u);
    // Index 0 is A, which shifts the stream by one: S0 is expected at 1 and S59 at 60.
    for (int i = 0; i < queued; ++i)
        EXPECT_EQ(shown[static_cast<std::size_t>(i) + 1], std::string("S").append(std::to_string(i)));
}

TEST(NotificationBanners, ABannerQueuedDuringTheLastWaitIsShown) {
    Banners b;
    b.gs().DisplayNotification(0.1f, "A", "");
    // Into the final wait after A has left, with the queue empty.
    for (int i = 0; i < 500 && !(b.n().m_State == NState::AnimatingOff && b.n().m_Buffer.empty()); ++i)
        RunFixedSteps(b.w, 1);
    // The loop can also end by running out of its 500 steps, so the state is checked before the
    // late banner is queued. The empty queue is part of the loop's condition because A is still
    // the head during its own AnimatingOff.
    ASSERT_EQ(b.n().m_State, NState::AnimatingOff);
    b.gs().DisplayNotification(0.1f, "Late", "");
    std::vector<std::string> shown;
    // Recording starts in the wait that is already running, so A's entrance is not in the list.
    for (const auto& phase : b.Phases())
        if (phase.state == NState::AnimatingOn) shown.push_back(phase.title);
    EXPECT_EQ(shown, std::vector<std::string>{"Late"});
}

TEST(NotificationBanners, WithoutAnAnimatorTheQueueMovesOnHeadByHead) {
    // No position animator is in this scene, so the test looks only at which head each wait
    // belonged to and leaves step counts alone.
    Banners b(false);
    b.gs().DisplayNotification(5, "A", "");
    b.gs().DisplayNotification(5, "B", "");
    const auto phases = b.Phases();
    std::vector<std::string> waited;
    for (const auto& phase : phases)
        if (phase.state == NState::AnimatingOff) waited.push_back(phase.title);
    EXPECT_EQ(waited, (std::vector<std::string>{"A", "B", ""}));
}

TEST(NotificationBanners, ADisplayTimeThatIsNoNumberDoesNotHoldTheQueue) {
    Banners b;
    b.gs().DisplayNotification(std::numeric_limits<float>::quiet_NaN(), "A", "");
    b.gs().DisplayNotification(0.1f, "B", "");
    // Comparisons such as < and >= are false for NaN, so a wait tested against it might never
    // finish. The step limit turns such a stall into a failed state check instead of an endless
    // loop.
    b.Phases();
    EXPECT_EQ(b.n().m_State, NState::Off);
    EXPECT_TRUE(b.n().m_Buffer.empty());
}

TEST(NotificationBanners, PickedByIdUsesTheListsDisplayTime) {
    Banners b;
    // An unknown id must change neither the state nor the queue.
    b.gs().DisplayNotification("nobody");
    EXPECT_EQ(b.n().m_State, NState::Off);
    EXPECT_TRUE(b.n().m_Buffer.empty());
    b.gs().DisplayNotification("hello");
    ASSERT_EQ(b.n().m_Buffer.size(), 1u);
    EXPECT_EQ(b.n().m_Buffer[0].m_Title, "Hello");
    // The list's 0.5 is used, not the entry's own 9.
    EXPECT_FLOAT_EQ(b.n().m_Buffer[0].m_DisplayTime, 0.5f);
}

TEST(NotificationBanners, MessageFormTakesTimeTitleAndText) {
    Banners b;
    b.gs().DisplayNotificationFromInspector("1.5,Title,Text");
    ASSERT_EQ(b.n().m_Buffer.size(), 1u);
    EXPECT_FLOAT_EQ(b.n().m_Buffer[0].m_DisplayTime, 1.5f);
    EXPECT_EQ(b.n().m_Buffer[0].m_Title, "Title");
    EXPECT_EQ(b.n().m_Buffer[0].m_Description, "Text");
    EXPECT_EQ(b.n().m_Buffer[0].m_ID, "x");
    // One case for each way to fail: a missing part, a time that is no number, a time that parses
    // as NaN, and an empty message.
    for (const char* bad : {"1.5,Title", "soon,Title,Text", "nan,Title,Text", ""})
        EXPECT_THROW(b.gs().DisplayNotificationFromInspector(bad), std::invalid_argument) << bad;
    // Still the one banner from the valid message: a rejected message must throw before anything
    // is queued.
    EXPECT_EQ(b.n().m_Buffer.size(), 1u);
}
