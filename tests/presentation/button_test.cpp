// Sprite buttons: what a touch means for each button type, driven through the shell's click broadcast with real
// touches, and the click's gates, debounce, rules, double-click window and press sound through the entry points.

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/register.h"
#include "foundation/util/util.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using marlint::UI::_ButtonType;
using marlint::UI::CQuadButton;
using marlint::UI::CSprite;
using ostrik::CAtlasManager;
using pegfall::testing::Call;
using platform::testing::TestWorld;

namespace {

/// Receives a button's lists and answers its rules.
class Recorder : public Behaviour {
public:
    int clicks = 0;
    int releases = 0;
    // The answer the rule method gives when it is asked. It is true by default, so a test that
    // sets no rules is unaffected by it.
    bool allow = true;
    int ruleChecks = 0;
    Ref<Object> lastRuleSender;

    void Clicked(Arg) { ++clicks; }
    void Released(Arg) { ++releases; }
    // A rule has no return value. It answers by writing the shell's m_PassedRules, which the
    // button reads afterwards, and keeps its sender so a test can check who asked.
    void Allowed(Arg sender) {
        ++ruleChecks;
        lastRuleSender = sender.object();
        Game::Instance()->m_PassedRules = allow;
    }
};

// The render types are added only when the registry lacks them, while the foundation and
// presentation types are registered unconditionally. Recorder's methods are registered under the
// same strings that Call(rec, ...) uses, so renaming one means changing both.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    reg.type<Recorder>("Test.Recorder")
        .method<&Recorder::Clicked>("Clicked")
        .method<&Recorder::Released>("Released")
        .method<&Recorder::Allowed>("Allowed");
}

// Builds a fresh world per test with a pixel shell, a one-image atlas and one shared recorder. A
// test makes its button, lets it settle, then either touches the screen or calls ForceClick, and
// reads the recorder's counts.
class ButtonWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    Game* shell = nullptr;
    CGame_Controller* controller = nullptr;
    Camera* camera = nullptr;
    Recorder* rec = nullptr;

    void SetUp() override {
        w.engine().SetScreenSize(1080, 1920);
        const pegfall::testing::PixelShell pixel = pegfall::testing::MakePixelShell(w);
        shell = pixel.shell;
        camera = pixel.camera;
        controller = pixel.controller;

        // The only image in the atlas. MakeButton and the blocker test name button.png, so the
        // file attribute here has to stay in step with them.
        pegfall::testing::MakeTestAtlas(
            w, "test", "atlases/test",
            R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)"
            R"(<Image id="0" size="64,64" trimsize="60,30" trim="0,0,0,0" rotated="0" position="0,0" )"
            R"(file="button.png" sheet="0" area="1" uv="0,0,1,1"/></Sheet></Sheets></Settings>)");

        rec = w.Create("Recorder")->AddComponent<Recorder>();
    }

    // Every button made here reports to the same recorder and sits at the same world point. A test
    // with several live buttons has to move one or replace its lists to tell them apart.
    CSprite* MakeButton(_ButtonType type, const std::string& name = "Button") {
        auto* sprite = w.Create(name)->AddComponent<CSprite>();
        sprite->m_Misc.m_Filename = "button.png";
        // Kept where it is put, away from world zero (a touch there counts as no touch).
        sprite->m_Anchor = enums::_ORIGIN::WorldSpace;
        sprite->transform().setPosition(Vector3(150, 80, 0));
        sprite->m_ButtonData.m_ButtonType = type;
        sprite->m_ButtonData.m_OnClick = {Call(rec, "Clicked")};
        sprite->m_ButtonData.m_OnRelease = {Call(rec, "Released")};
        // Touches reach a button through this list. A button left out of it would still answer
        // ForceClick but would miss the broadcast that Hold relies on.
        shell->m_ProcessGenericClicks.push_back(Ref<GameObject>(&sprite->gameObject()));
        return sprite;
    }

    /// Lets the sprites generate and their 0.25 s enable delay run out.
    void Settle() { w.RunSeconds(0.3); }

    Vector2 ScreenPointOf(const CSprite* sprite) const {
        const Vector3 p = camera->WorldToScreenPoint(sprite->transform().position());
        return Vector2(p.x, p.y);
    }

    /// A finger goes down on the point, stays `heldFrames` more frames, and lifts.
    void Hold(Vector2 point, int heldFrames) {
        w.PressTouch(0, point);
        w.RunFrames(1 + heldFrames);
        w.ReleaseTouch(0, point);
        w.RunFrames(1);
    }
};

// --- the type table, through the shell's broadcast --------------------------------------------------------------

TEST_F(ButtonWorld, EachTypeMeansWhatItsTableSays) {
    struct Case {
        _ButtonType type;
        int clicks, releases;
        bool latched;
    };
    // The DoubleClick row relies on m_SameClickObject keeping its default.
    // ADoubleClickNeedsTheSecondPressWithinTheWindow switches it on, and there a single hold runs
    // no click at all.
    const Case cases[] = {
        {_ButtonType::None, 0, 0, false},           {_ButtonType::Single, 1, 1, false},
        {_ButtonType::RemoteClickOnly, 1, 0, true}, // latched after its press: the release is not taken
        {_ButtonType::UIBlocker, 0, 0, false},      // only claims the touch
        {_ButtonType::DoubleClick, 1, 0, false},    // first click on the press, the second on the release
        {_ButtonType::Swipe, 2, 1, false},          // on every held frame, then the release
        {_ButtonType::Continuous, 2, 1, false},     {_ButtonType::External, 0, 0, true}, // latched, but runs nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        rec->clicks = rec->releases = 0;
        // Drops the previous case's entry, whose object was destroyed at the end of the loop, so
        // the broadcast list holds just the button under test.
        shell->m_ProcessGenericClicks.clear();
        CSprite* button = MakeButton(c.type);
        Settle();
        Hold(ScreenPointOf(button), 1);
        EXPECT_EQ(rec->clicks, c.clicks);
        EXPECT_EQ(rec->releases, c.releases);
        EXPECT_EQ(button->m_Clicked, c.latched);
        // Destroyed at once, since the next case puts its button on the same point.
        Object::DestroyImmediate(&button->gameObject());
    }
}

TEST_F(ButtonWorld, ATouchBesideTheButtonClicksNothing) {
    CSprite* button = MakeButton(_ButtonType::Single);
    Settle();
    Vector2 beside = ScreenPointOf(button);
    beside.x += 400;
    // Proves that the point really misses the button's area. Without this check, zero clicks could
    // also come from a button that was never reachable.
    ASSERT_FALSE(
        Util::IsClickWithinArea(camera->ScreenToWorldPoint(Vector3(beside.x, beside.y, 0)), &button->gameObject()));
    Hold(beside, 1);
    EXPECT_EQ(rec->clicks, 0);
    EXPECT_EQ(rec->releases, 0);
}

TEST_F(ButtonWorld, APressIsDebouncedForTheMaxClickTime) {
    CSprite* button = MakeButton(_ButtonType::Single);
    Settle();
    EXPECT_TRUE(button->ForceClick(""));
    EXPECT_FALSE(button->ForceClick("")) << "within 0.25 s";
    w.RunSeconds(0.2);
    EXPECT_FALSE(button->ForceClick(""));
    // The accepted click is now 0.2 + 0.1 = 0.3 s old, past the 0.25 s limit. The refused try at
    // 0.2 s must not restart the debounce, or this one would be refused as well.
    w.RunSeconds(0.1);
    EXPECT_TRUE(button->ForceClick("")) << "after 0.3 s";
    EXPECT_EQ(rec->clicks, 2);

    // Through touches: two presses 0.1 s apart click once.
    rec->clicks = 0;
    // Lets the debounce of the last ForceClick run out, so the first touch below is accepted and
    // the second is the one being tested.
    w.RunSeconds(0.3);
    Hold(ScreenPointOf(button), 1);
    w.RunSeconds(0.05);
    Hold(ScreenPointOf(button), 1);
    EXPECT_EQ(rec->clicks, 1);
}

TEST_F(ButtonWorld, PressesAreRefusedWhileSwitchedOffOrATimerRunsButReleasesAreNot) {
    // Each case switches presses off in its own way: for the whole shell, by a message to the
    // button, or through the button's own flag. The lambdas capture nothing, so they convert to
    // plain function pointers.
    struct Case {
        const char* name;
        void (*off)(Game&, CSprite&);
    };
    const Case cases[] = {
        {"shell timer", [](Game& g, CSprite&) { g.DisableClickTimer("5"); }},
        {"button timer", [](Game&, CSprite& s) { s.gameObject().SendMessage("DisableClick", Arg("5")); }},
        {"switched off", [](Game&, CSprite& s) { s.m_ButtonData.m_ClickEnabled = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->clicks = rec->releases = 0;
        shell->m_ProcessGenericClicks.clear();
        // The shell's timer outlives the button of the first case. Left running, it would refuse
        // the presses of the later cases and hide whether their own switch works.
        shell->m_ClickSettings.m_DisableClickTimer = 0;
        CSprite* button = MakeButton(_ButtonType::Single);
        Settle();
        // Applied after settling, so the enable delay is already over and the refusal can only
        // come from the switch under test.
        c.off(*shell, *button);
        EXPECT_FALSE(button->ForceClick(""));
        const Vector2 point = ScreenPointOf(button);
        w.PressTouch(0, point);
        w.RunFrames(2);
        EXPECT_EQ(rec->clicks, 0) << "the press is refused";
        w.ReleaseTouch(0, point);
        w.RunFrames(1);
        // The press was refused, yet the lift still runs the release list exactly once: the gates
        // guard the press alone.
        EXPECT_EQ(rec->releases, 1) << "the release still runs";
        Object::DestroyImmediate(&button->gameObject());
    }
}

TEST_F(ButtonWorld, AnEnabledSpriteRefusesPressesForAQuarterSecond) {
    CSprite* button = MakeButton(_ButtonType::Single);
    // Two frames are far shorter than the 0.25 s delay, so this try falls inside it. The next one,
    // 0.3 s later, falls after it.
    w.RunFrames(2);
    EXPECT_FALSE(button->ForceClick(""));
    w.RunSeconds(0.3);
    EXPECT_TRUE(button->ForceClick(""));
}

TEST_F(ButtonWorld, ABlockerOverTheButtonTakesTheTouch) {
    CSprite* button = MakeButton(_ButtonType::Single);
    auto* blocker = w.Create("Blocker")->AddComponent<CSprite>();
    blocker->m_Misc.m_Filename = "button.png";
    blocker->m_ButtonData.m_ButtonType = _ButtonType::UIBlocker;
    blocker->m_Anchor = enums::_ORIGIN::WorldSpace;
    blocker->transform().setPosition(button->transform().position());
    // The blocker shares the button's position but is listed here and not in
    // m_ProcessGenericClicks. It has to be found as a blocker before the button under it gets the
    // touch.
    shell->m_ClickSettings.m_ClickAreaBlockers = {Ref<CSprite>(blocker)};
    Settle();
    Hold(ScreenPointOf(button), 1);
    EXPECT_EQ(rec->clicks, 0);
    EXPECT_EQ(rec->releases, 0);

    // Hit directly while the flag is set: taken, nothing runs, the debounce starts.
    shell->m_UIBlockerPressed = true;
    EXPECT_TRUE(button->ForceClick(""));
    EXPECT_EQ(rec->clicks, 0);
    EXPECT_FLOAT_EQ(button->m_ButtonData.m_InternalClickTime, 0.25f);
    EXPECT_FALSE(button->ForceClick(""));
}

TEST_F(ButtonWorld, ADoubleClickNeedsTheSecondPressWithinTheWindow) {
    // With this set, the first press and release only record the sprite. The lists run on the
    // second pair, after which both recorded sprites are cleared again.
    shell->m_ClickSettings.m_SameClickObject = true;
    CSprite* button = MakeButton(_ButtonType::DoubleClick);
    Settle();
    const Vector2 point = ScreenPointOf(button);

    Hold(point, 1);
    EXPECT_EQ(rec->clicks, 0) << "a first click only";
    EXPECT_EQ(shell->m_ClickSettings.m_OnReleasedSprite.get(), button);
    // Follows the first hold directly, so it falls inside the 0.2 s window.
    Hold(point, 1);
    EXPECT_EQ(rec->clicks, 1) << "the second press";
    EXPECT_EQ(rec->releases, 1) << "the second release";
    EXPECT_FALSE(shell->m_ClickSettings.m_OnClickedSprite);
    EXPECT_FALSE(shell->m_ClickSettings.m_OnReleasedSprite);

    rec->clicks = rec->releases = 0;
    Hold(point, 1);
    // Waiting 0.3 s drops the recorded sprite, so the hold after it starts a new pair instead of
    // completing the old one.
    w.RunSeconds(0.3); // the window (0.2 s) runs out
    EXPECT_FALSE(shell->m_ClickSettings.m_OnClickedSprite);
    Hold(point, 1);
    EXPECT_EQ(rec->clicks, 0) << "outside the window each press is a first click";
    EXPECT_EQ(rec->releases, 0);
}

TEST_F(ButtonWorld, AContinuousButtonClicksOnEveryTouchedFrame) {
    CSprite* button = MakeButton(_ButtonType::Continuous);
    Settle();
    Hold(ScreenPointOf(button), 9);
    // One press frame plus nine held frames make ten clicks.
    EXPECT_EQ(rec->clicks, 10);
    // A Continuous click must leave the debounce at zero. A started 0.25 s debounce would swallow
    // the clicks of the following frames.
    EXPECT_EQ(button->m_ButtonData.m_InternalClickTime, 0);
}

// Each finger is read at its own point: a button under the second finger keeps clicking when the first lifts, and
// stops as soon as that finger slides off it, whichever slot the finger has.
TEST_F(ButtonWorld, ContinuousButtonsFollowEveryFinger) {
    CSprite* a = MakeButton(_ButtonType::Continuous, "A");
    CSprite* b = MakeButton(_ButtonType::Continuous, "B");
    b->transform().setPosition(Vector3(-150, -80, 0));
    // B gets its own recorder for clicks, because the shared one could not show which of the two
    // buttons was clicked.
    Recorder* recB = w.Create("RecorderB")->AddComponent<Recorder>();
    b->m_ButtonData.m_OnClick = {Call(recB, "Clicked")};
    Settle();
    // Returns how many clicks A and B gained over the given frames. A held Continuous button gains
    // one per frame, so five frames over both give (5, 5), and earlier clicks do not matter.
    const auto clicksOver = [&](int frames) {
        const int beforeA = rec->clicks, beforeB = recB->clicks;
        w.RunFrames(frames);
        return std::pair(rec->clicks - beforeA, recB->clicks - beforeB);
    };

    w.PressTouch(0, ScreenPointOf(a));
    w.PressTouch(1, ScreenPointOf(b));
    // Lets the new touch state take effect before counting starts. The later steps run a frame or
    // two for the same reason.
    w.RunFrames(1);
    EXPECT_EQ(clicksOver(5), std::pair(5, 5)) << "both fingers hold their buttons";

    w.ReleaseTouch(0, ScreenPointOf(a));
    w.RunFrames(2);
    EXPECT_EQ(clicksOver(5), std::pair(0, 5)) << "finger 1 alone, now the first held slot";

    w.MoveTouch(1, Vector2(540, 1500));
    w.RunFrames(1);
    EXPECT_EQ(clicksOver(5), std::pair(0, 0)) << "slid off: nothing holds B";
    // The finger went down on B, yet A clicks once it is under the finger: a Continuous button
    // follows the current point, not the one where the press began.
    w.MoveTouch(1, ScreenPointOf(a));
    w.RunFrames(1);
    EXPECT_EQ(clicksOver(5), std::pair(5, 0)) << "slid onto A";
}

TEST_F(ButtonWorld, RulesRefuseOrAllowTheClick) {
    CSprite* button = MakeButton(_ButtonType::Single);
    Settle();
    // The two entries to be skipped both name Clicked, so if either were run as a rule it would
    // show up in rec->clicks.
    auto ignoredDisabled = Call(rec, "Clicked");
    ignoredDisabled.m_Enabled = false;
    ComponentMessenger::MessageData ignoredNoReceiver;
    ignoredNoReceiver.SetMethod("Clicked");
    button->m_ButtonData.m_Rules = {ignoredDisabled, ignoredNoReceiver, Call(rec, "Allowed")};

    rec->allow = false;
    EXPECT_FALSE(button->ForceClick(""));
    EXPECT_EQ(rec->clicks, 0);
    EXPECT_EQ(rec->ruleChecks, 1) << "only the enabled entry with a receiver is asked";
    EXPECT_EQ(rec->lastRuleSender.get(), &button->gameObject());
    // The button writes itself into the stored entry as the sender. The check reads the button's
    // own list because m_Rules holds a copy of the entry built above.
    EXPECT_EQ(button->m_ButtonData.m_Rules[2].m_SendingObject.get(), &button->gameObject());
    EXPECT_EQ(button->m_ButtonData.m_InternalClickTime, 0) << "a refused click starts no debounce";

    rec->allow = true;
    // Succeeds straight after the refusal with no waiting, which works only because a refused
    // click leaves the debounce at zero.
    EXPECT_TRUE(button->ForceClick(""));
    EXPECT_EQ(rec->clicks, 1);
}

TEST_F(ButtonWorld, APressPlaysTheSoundAndAReleaseDoesNot) {
    CSprite* button = MakeButton(_ButtonType::Single);
    button->m_ButtonData.m_AudioSettings.get().m_Audio = "tap";
    Settle();
    const Vector2 point = ScreenPointOf(button);
    w.PressTouch(0, point);
    w.RunFrames(2);
    EXPECT_EQ(CQuadButton::m_PlayedAudioCommands.get(), std::vector<std::string>{"tap,0,1,0.3"});
    w.ReleaseTouch(0, point);
    w.RunFrames(1);
    EXPECT_EQ(rec->releases, 1);
    // Still one entry after the lift, so the release added no sound.
    EXPECT_EQ(CQuadButton::m_PlayedAudioCommands.get().size(), 1u);
    w.RunSeconds(0.3);
    button->ForceClick("");
    EXPECT_EQ(CQuadButton::m_PlayedAudioCommands.get().size(), 2u);
    // Two sounds were played by now but the log line appears once, so the log cannot be used to
    // count plays. The list is what counts them.
    EXPECT_EQ(w.log().Count("CQuadButton.PlayAudioCommand"), 1) << "the hook says so once";

    // Without a sound name nothing is played.
    CSprite* silent = MakeButton(_ButtonType::Single, "Silent");
    // Covers the new button's enable delay. Otherwise the click would be refused and the missing
    // sound would prove nothing.
    w.RunSeconds(0.3);
    silent->ForceClick("");
    EXPECT_EQ(CQuadButton::m_PlayedAudioCommands.get().size(), 2u);
}

TEST_F(ButtonWorld, ForceClickMessagesRunsTheClickListForEveryTypeButNoneAndBlocker) {
    const std::pair<_ButtonType, int> cases[] = {
        {_ButtonType::None, 0},   {_ButtonType::UIBlocker, 0}, {_ButtonType::External, 1},
        {_ButtonType::Single, 1}, {_ButtonType::Swipe, 1},
    };
    for (auto [type, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        rec->clicks = 0;
        CSprite* button = MakeButton(type);
        // Sent right after creation, with no Settle: this path runs the list even inside the
        // enable delay that makes ForceClick refuse.
        button->gameObject().SendMessage("ForceClickMessages", Arg(""));
        EXPECT_EQ(rec->clicks, expected);
    }
}

TEST_F(ButtonWorld, TheLatchHoldsUntilResetClick) {
    CSprite* button = MakeButton(_ButtonType::RemoteClickOnly);
    Settle();
    Hold(ScreenPointOf(button), 1);
    // Outlasts the 0.25 s debounce, so the latch is what stops the second hold.
    w.RunSeconds(0.3);
    Hold(ScreenPointOf(button), 1);
    EXPECT_EQ(rec->clicks, 1);
    button->gameObject().SendMessage("ResetClick", Arg(""));
    Hold(ScreenPointOf(button), 1);
    EXPECT_EQ(rec->clicks, 2);
}

// Works on a bare CQuadButton without a world: 0.25 - 0.1 leaves 0.15, and a step of 1 s stops at
// 0 instead of going to -0.85.
TEST(QuadButton, FixedUpdateCountsTheDebounceDownToZero) {
    CQuadButton button;
    button.m_InternalClickTime = 0.25f;
    button.FixedUpdate(0.1f);
    EXPECT_FLOAT_EQ(button.m_InternalClickTime, 0.15f);
    button.FixedUpdate(1);
    EXPECT_EQ(button.m_InternalClickTime, 0);
    EXPECT_EQ(button.m_DisableClickTimer, 0) << "its own timer only";
}

} // namespace
