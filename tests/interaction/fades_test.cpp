// Faders and the small alpha components: the command table, the fades with their end lists, the length of fades,
// the delay, the loop, the alpha rules and the on-enable types, resets, empty list slots, the child scan, the
// per-graphic failure log, CSetMaxAlpha, CObjectFadeManager, and a panel scene that fades on and off by message.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "interaction/modifiers/fades.h"
#include "interaction/register.h"
#include "platform/curve.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/presentation/font_fixture.h"

#include "tests/support/recorders.h"
#include "tests/support/pixel_shell.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::CBaseGraphic;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::CSprite;
using marlint::UI::Modifiers::CFadeGraphicsArray;
using marlint::UI::Modifiers::CObjectFadeManager;
using marlint::UI::Modifiers::CSetMaxAlpha;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;
using State = CFadeGraphicsArray::_State;
using OnEnable = CFadeGraphicsArray::_FadeTypeOnEnable;

namespace {

/// A graphic whose regeneration always fails.
class ThrowingGraphic : public CBaseGraphic {
public:
    // The throw stands for a graphic that cannot build its mesh; SetInitialAlpha has to catch it,
    // log the object and go on to the next slot.
    void Generate(bool, bool, bool) override { throw std::runtime_error("no mesh today"); }
};

// Fills the registry that TestWorld hands in when the fixture is built, so that AddComponent and
// the JSON scene can resolve types by name. The test's own graphic goes in after the presentation
// types, since it names CBaseGraphic as its base.
void RegisterAll(TypeRegistry& reg) {
    // Looks for MeshRenderer first, so a registry that already holds the render types does not get
    // them registered a second time.
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
    // The registered name is part of the text expected in the log: "Broken
    // (Test.ThrowingGraphic)".
    reg.type<ThrowingGraphic>("Test.ThrowingGraphic").base<CBaseGraphic>();
}

// Wide enough for rounding while the timer adds up float steps, yet far below one step: on a 1 s
// linear curve a step moves alpha by 0.02, two hundred times this tolerance, so being one step out
// still fails.
constexpr float kTol = 1e-4f;

// Fixture shared by the whole suite. Each test gets its own world and one recorder, and all faders
// made by MakeFader write to that recorder, so counts of "in" and "out" add up over several faders
// in the same test unless the notes are cleared.
class FadeWorld : public ::testing::Test {
protected:
    // Built before SetUp runs, so the types are registered by the time the shell and the recorder
    // are created.
    TestWorld w{RegisterAll};
    Game* shell = nullptr;
    NoteTaker* recorder = nullptr;

    // The recorder must exist before MakeFader is called, because the message entries built there
    // hold the pointer to it.
    void SetUp() override {
        shell = pegfall::testing::MakeLoggingShell(w);
        recorder = w.Create("Recorder")->AddComponent<NoteTaker>();
    }

    /// Runs whole frames until `n` more fixed steps have run (a 60 Hz frame holds at most one 0.02 s step).
    void Steps(int n) { pegfall::testing::RunFixedSteps(w, n); }

    /// A 10 x 10 sprite with no atlas image; it builds its mesh on its first fixed step.
    CSprite* MakeSprite(const std::string& name, GameObject* parent = nullptr) {
        // A null parent leaves the sprite at the top level; the child scan tests pass a panel to
        // build a hierarchy.
        return pegfall::testing::MakePlainSprite(w, name, parent);
    }

    /// A fader on an inactive object "Panel" with a linear fade-on curve 0 -> 1 over `seconds`, driving `graphics`,
    /// whose lists call the recorder with "in" and "out". Activate the object to run its enable handler.
    CFadeGraphicsArray* MakeFader(std::vector<CBaseGraphic*> graphics, float seconds = 1) {
        // Objects from repeated calls share the name "Panel", so tests keep the returned pointer
        // and do not look the fader up by name.
        GameObject* go = w.Create("Panel");
        // Switched off before the component is added, so the enable handler waits until the test
        // has set its own curves, type and offsets. It also means this switch-off cannot reach the
        // fader's disable messages.
        go->SetActive(false);
        auto* fader = go->AddComponent<CFadeGraphicsArray>();
        // With the default length of 1 s the curve's value equals its time, which lets the tests
        // compare alpha directly with m_TimerThroughAnim: 0.28 s into the curve gives alpha 0.28.
        fader->m_FadeOnAnim = AnimationCurve::Linear(0, 0, seconds, 1);
        fader->m_FadeOffAnim = AnimationCurve::Linear(0, 1, seconds, 0);
        for (CBaseGraphic* g : graphics)
            fader->m_GraphicObjects.emplace_back(g);
        // One note per run of a list, so Count("in") and Count("out") tell how often a fade
        // finished in that direction.
        fader->m_OnFadeIn.push_back(NoteCall(recorder, "in"));
        fader->m_OnFadeOut.push_back(NoteCall(recorder, "out"));
        return fader;
    }

    // Reads the colour stored in the component, which can differ from what the mesh shows until it
    // is regenerated; ExpectMeshAlpha checks the mesh itself.
    static float Alpha(const CBaseGraphic& g) { return g.m_ColourAndMaterial.m_Colour.a; }

    /// Every vertex alpha of the graphic's uploaded mesh equals `expected`.
    static void ExpectMeshAlpha(const CBaseGraphic& g, float expected, const std::string& what) {
        // A failed ASSERT leaves this helper but not the calling test, and it comes first because
        // the next line follows the filter pointer.
        ASSERT_TRUE(g.m_Components.m_Filter) << what;
        const std::vector<Color>& colours = g.m_Components.m_Filter->sharedMesh()->colors();
        // Four vertices are one quad. The count also keeps the loop below from passing on an empty
        // mesh without checking anything.
        ASSERT_EQ(colours.size(), 4u) << what;
        for (const Color& c : colours)
            EXPECT_NEAR(c.a, expected, kTol) << what;
    }
};

// --- commands -------------------------------------------------------------------------------------------------------

TEST_F(FadeWorld, FadeCommandTable) {
    // One row of the command table: the text given to Fade and the state expected straight
    // afterwards, before any fixed step has run.
    struct Case {
        const char* text;
        State state;
        bool started;
        float timer; // after the command; the fade was at 0.3 s of 1 s, frozen, in StaticOn
        float alpha; // sprite alpha right after the command (0.7 before)
    };
    // Rows with mixed case show that commands ignore case, and the last two that unknown or empty
    // text leaves everything alone. "instanton" moves the timer to the end, 1 s, and leaves alpha
    // to the next step, while "instantoff" writes alpha 0 at once, rewinds the timer and keeps the
    // state it found.
    const Case cases[] = {
        {"on", State::FadeOn, true, 0, 0.7f},         {"ON", State::FadeOn, true, 0, 0.7f},
        {"off", State::FadeOff, true, 0, 0.7f},       {"Off", State::FadeOff, true, 0, 0.7f},
        {"instanton", State::FadeOn, true, 1, 0.7f},  {"instantoff", State::StaticOn, false, 0, 0},
        {"InstantOff", State::StaticOn, false, 0, 0}, {"fade", State::StaticOn, false, 0.3f, 0.7f},
        {"", State::StaticOn, false, 0.3f, 0.7f},
    };
    // Sprites and faders from earlier rows stay in the world, but their panels are still inactive,
    // so the Steps(1) of a later row does not advance an old fade.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSprite* sprite = MakeSprite("Sprite");
        Steps(1); // the sprite builds its mesh
        // Set after the mesh is built, and to a value that differs from both 0 and 1, so that a
        // command which writes alpha cannot go unnoticed.
        sprite->SetAlpha(0.7f);
        CFadeGraphicsArray* fader = MakeFader({sprite});
        // The panel is not activated here, so the enable handler has set up nothing; state, length
        // and position are written by hand to give each command the same fade to act on.
        fader->m_State = State::StaticOn;
        fader->m_MaxTime = 1;
        fader->m_TimerThroughAnim = 0.3f;
        fader->Fade(c.text);
        EXPECT_EQ(fader->m_State, c.state);
        EXPECT_EQ(fader->m_AnimStarted, c.started);
        EXPECT_NEAR(fader->m_TimerThroughAnim, c.timer, kTol);
        EXPECT_NEAR(Alpha(*sprite), c.alpha, kTol);
        // The recorder is shared by all rows, so this also covers the commands of the rows before.
        EXPECT_TRUE(recorder->m_Notes.empty()) << "no command runs a list at once";
    }
}

TEST_F(FadeWorld, InstantOnFinishesOnTheNextStepWithItsList) {
    CSprite* sprite = MakeSprite("Sprite");
    CFadeGraphicsArray* fader = MakeFader({sprite});
    // With None, enabling starts no fade, so the finished fade and its "in" note can come from
    // nothing but the command.
    fader->m_FadeTypeOnEnable = OnEnable::None;
    fader->gameObject().SetActive(true);
    fader->Fade("instanton");
    // The command left the timer at the curve's end, so the first step already counts as the
    // finish: it sets StaticOn, runs the list and stops the animation.
    Steps(1);
    EXPECT_EQ(fader->m_State, State::StaticOn);
    EXPECT_EQ(recorder->Count("in"), 1);
    EXPECT_FALSE(fader->m_AnimStarted);
}

// --- fading on and off ----------------------------------------------------------------------------------------------

TEST_F(FadeWorld, FadesOnAndOffWritingVertexAlphaAndFiringEachListOnce) {
    CSprite* full = MakeSprite("Full");
    CSprite* half = MakeSprite("Half");
    // Alpha is the graphic's maximum times the curve's value, so at the same position this sprite
    // has half the alpha of the other: at 0.5 s, 0.25 against 0.5.
    half->m_ColourAndMaterial.m_MaxAlpha = 0.5f;
    CFadeGraphicsArray* fader = MakeFader({full, half});
    fader->gameObject().SetActive(true); // the default on-enable type fades on
    EXPECT_EQ(fader->m_State, State::FadeOn);
    EXPECT_FLOAT_EQ(fader->m_MaxTime, 1);

    // 25 steps of 0.02 s come to about 0.5 s, the middle of the curve.
    Steps(25);
    // The expected alphas are worked out from the timer as it stands, not from a fixed 0.5, so the
    // checks hold wherever in the allowed range the fade is; the two bounds make sure it is
    // neither at the start nor at the end.
    const float t = fader->m_TimerThroughAnim;
    ASSERT_GT(t, 0.3f);
    ASSERT_LT(t, 0.7f);
    EXPECT_EQ(fader->m_State, State::FadeOn);
    EXPECT_NEAR(Alpha(*full), t, kTol);
    EXPECT_NEAR(Alpha(*half), 0.5f * t, kTol);
    ExpectMeshAlpha(*full, t, "fade-on midpoint, full");
    ExpectMeshAlpha(*half, 0.5f * t, "fade-on midpoint, half");
    EXPECT_EQ(recorder->Count("in"), 0);

    // Together with the first 25 this makes 55 steps, 1.1 s, which is past the 1 s curve.
    Steps(30);
    EXPECT_EQ(fader->m_State, State::StaticOn);
    EXPECT_NEAR(Alpha(*full), 1, kTol);
    EXPECT_NEAR(Alpha(*half), 0.5f, kTol) << "max alpha times the curve's end value";
    ExpectMeshAlpha(*full, 1, "after fade-on");
    // Further steps on a finished fade: a list that ran again in StaticOn would push the count
    // above one.
    Steps(20);
    EXPECT_EQ(recorder->Count("in"), 1);
    EXPECT_EQ(recorder->Count("out"), 0);

    fader->Fade("off");
    Steps(25);
    const float u = fader->m_TimerThroughAnim;
    // The default type samples the fade-on curve backwards on the position.
    EXPECT_NEAR(fader->m_PercentageThroughFade, 1 - u, kTol);
    EXPECT_NEAR(Alpha(*full), 1 - u, kTol);
    ExpectMeshAlpha(*half, 0.5f * (1 - u), "fade-off midpoint, half");

    // 75 steps since the command are 1.5 s, so the fade-off has ended and has had time to run its
    // list a second time if it were going to.
    Steps(50);
    EXPECT_EQ(fader->m_State, State::StaticOff);
    EXPECT_NEAR(Alpha(*full), 0, kTol);
    ExpectMeshAlpha(*full, 0, "after fade-off");
    EXPECT_EQ(recorder->Count("in"), 1);
    EXPECT_EQ(recorder->Count("out"), 1);
}

TEST_F(FadeWorld, ZeroLengthCurveFinishesAtOnceWithoutNaN) {
    CSprite* sprite = MakeSprite("Sprite");
    CFadeGraphicsArray* fader = MakeFader({sprite});
    // A single key at time 0 makes a curve of length 0, where timer divided by length would be 0 /
    // 0. The value 0.8 is neither 0 nor 1, so the sprite's alpha shows that the curve was really
    // sampled.
    fader->m_FadeOnAnim = AnimationCurve(std::vector<Keyframe>{{0, 0.8f, 0, 0}});
    fader->m_FadeOffAnim = AnimationCurve(std::vector<Keyframe>{{0, 0.25f, 0, 0}});
    fader->gameObject().SetActive(true);
    Steps(1);
    EXPECT_FLOAT_EQ(fader->m_MaxTime, 0);
    EXPECT_EQ(fader->m_State, State::StaticOn);
    EXPECT_EQ(recorder->Count("in"), 1);
    EXPECT_FLOAT_EQ(fader->m_PercentageThroughFade, 1) << "a fade of no length is at its end";
    EXPECT_NEAR(Alpha(*sprite), 0.8f, kTol);
    ExpectMeshAlpha(*sprite, 0.8f, "after a zero-length fade-on");
    // The position is 1 here, and the argument 2 brings the result down to 0.5.
    EXPECT_FLOAT_EQ(fader->GetCurrentFadeValue(2), 0.5f);

    fader->Fade("off");
    Steps(1);
    EXPECT_EQ(fader->m_State, State::StaticOff);
    EXPECT_EQ(recorder->Count("out"), 1);
    // A fade-off runs the position from 1 down to 0, so the end of one with no length is 0, the
    // mirror of the fade-on above.
    EXPECT_FLOAT_EQ(fader->m_PercentageThroughFade, 0);
    // Rules out NaN and nothing more; the alpha a zero-length fade-off leaves on the sprite is not
    // pinned down here.
    EXPECT_FALSE(std::isnan(Alpha(*sprite)));
    EXPECT_FALSE(std::isnan(fader->GetCurrentFadeValue(1)));
}

TEST_F(FadeWorld, TheFirstFadesLengthIsKept) {
    CFadeGraphicsArray* fader = MakeFader({});
    // The two curves differ in length, 0.5 s and 2 s, so the test can tell which of them set
    // m_MaxTime.
    fader->m_FadeOnAnim = AnimationCurve::Linear(0, 0, 0.5f, 1);
    fader->m_FadeOffAnim = AnimationCurve::Linear(0, 1, 2, 0);
    fader->gameObject().SetActive(true);
    // 27 steps are 0.54 s, just past the 0.5 s of the fade-on curve.
    Steps(27);
    EXPECT_EQ(recorder->Count("in"), 1) << "an empty list still runs its curve and lists";
    EXPECT_FLOAT_EQ(fader->m_PercentageThroughFade, 1) << "no graphic was processed";

    fader->Fade("off");
    EXPECT_FLOAT_EQ(fader->m_MaxTime, 0.5f);
    // 23 steps are 0.46 s, still short of 0.5 s; the next four bring it to 0.54 s. The two checks
    // thus pin the end of the fade between those times.
    Steps(23);
    EXPECT_EQ(recorder->Count("out"), 0);
    Steps(4);
    EXPECT_EQ(recorder->Count("out"), 1) << "the fade-off lasts 0.5 s, not its own curve's 2 s";

    // A fader whose first fade is a fade-off takes that curve's length for both directions.
    CFadeGraphicsArray* other = MakeFader({});
    other->m_FadeOnAnim = AnimationCurve::Linear(0, 0, 0.5f, 1);
    other->m_FadeOffAnim = AnimationCurve::Linear(0, 1, 2, 0);
    other->m_FadeTypeOnEnable = OnEnable::FadeOff;
    other->gameObject().SetActive(true);
    // Enabling has already started the fade-off and taken its 2 s; the fade-on that follows keeps
    // that length although its own curve lasts 0.5 s.
    other->Fade("on");
    EXPECT_FLOAT_EQ(other->m_MaxTime, 2);
}

TEST_F(FadeWorld, DelaySpeedAndStartOffset) {
    CSprite* sprite = MakeSprite("Sprite");
    CFadeGraphicsArray* fader = MakeFader({sprite});
    fader->m_FadeTypeOnEnable = OnEnable::FadeOn;
    // 0.1 s of delay is five steps of 0.02 s. Delay, speed and start offset are all set away from
    // their neutral values, so the timer readings below depend on each of them.
    fader->m_FadeInOffsetTime = 0.1f;
    fader->m_SpeedMultiplier = 2;
    fader->m_StartTimeOffset = 0.2f;
    fader->gameObject().SetActive(true);
    EXPECT_FALSE(fader->m_AnimStarted);
    Steps(1);
    // Done after the first step, in which the sprite builds its mesh, so the marker value 0.9 is
    // in place for the rest of the delay.
    sprite->SetAlpha(0.9f);
    // Four steps in all, 0.08 s, leave 0.02 s of the delay, so the fade must still be waiting.
    Steps(3);
    EXPECT_FALSE(fader->m_AnimStarted);
    EXPECT_NEAR(fader->m_TimerThroughAnim, 0.2f, kTol) << "waiting at the start offset";
    EXPECT_NEAR(Alpha(*sprite), 0.9f, kTol) << "alpha is not touched during the delay";
    Steps(2); // the delay runs out on the fifth step, which then advances by 2 x 0.02 s
    EXPECT_TRUE(fader->m_AnimStarted);
    // From the offset 0.2, the fifth and sixth steps add 0.04 each: 0.2 + 0.04 + 0.04 = 0.28. The
    // delay is counted in plain step time, and the speed multiplier applies to the curve alone.
    EXPECT_NEAR(fader->m_TimerThroughAnim, 0.28f, kTol);
    EXPECT_NEAR(Alpha(*sprite), 0.28f, kTol);

    // A command while the fade runs restarts the curve at once; its delay only counts down.
    fader->Fade("on");
    EXPECT_TRUE(fader->m_AnimStarted);
    Steps(1);
    // The restart goes back to the start offset and not to zero: 0.2 plus one step of 2 x 0.02
    // gives 0.24.
    EXPECT_NEAR(fader->m_TimerThroughAnim, 0.24f, kTol);
}

TEST_F(FadeWorld, LoopReplaysTheCurveButFiresItsListOnce) {
    CSprite* sprite = MakeSprite("Sprite");
    CFadeGraphicsArray* fader = MakeFader({sprite}, 0.2f);
    // A pass of 0.2 s takes ten steps. The first one to finish sets StaticOn and runs the list;
    // later passes go on under that state, so StaticOn together with m_AnimStarted is normal for a
    // looping fader.
    fader->m_Loop = true;
    fader->gameObject().SetActive(true);
    Steps(35); // more than three passes
    EXPECT_EQ(recorder->Count("in"), 1);
    EXPECT_EQ(fader->m_State, State::StaticOn);
    EXPECT_TRUE(fader->m_AnimStarted);
    EXPECT_LT(fader->m_TimerThroughAnim, 0.2f);
}

TEST_F(FadeWorld, OnEnableTypesAndTheCurveTheyChoose) {
    // These three types start nothing when the panel is enabled, the two "Instant" ones included,
    // and a fade begun later by command runs its timer and list without writing alpha.
    for (OnEnable type : {OnEnable::None, OnEnable::InstantFadeOn, OnEnable::InstantFadeOff}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The recorder outlives each pass of the loop, so without this the "in" count would carry
        // over to the next type.
        recorder->m_Notes.clear();
        CSprite* sprite = MakeSprite("Sprite");
        Steps(1);
        sprite->SetAlpha(0.4f);
        CFadeGraphicsArray* fader = MakeFader({sprite}, 0.1f);
        fader->m_FadeTypeOnEnable = type;
        fader->gameObject().SetActive(true);
        EXPECT_EQ(fader->m_State, State::None);
        EXPECT_FALSE(fader->m_AnimStarted);
        fader->Fade("on");
        // The curve lasts 0.1 s, or five steps. After three the fade is under way and would have
        // written about 0.6 if it touched the sprite; five more take it past its end.
        Steps(3);
        EXPECT_NEAR(Alpha(*sprite), 0.4f, kTol) << "the ordinary rule changes no graphic";
        Steps(5);
        EXPECT_EQ(recorder->Count("in"), 1) << "the list still fires";
    }

    // FadeOff fades off when enabled and samples the fade-off curve, even for a fade-on.
    CSprite* sprite = MakeSprite("Sprite");
    CFadeGraphicsArray* fader = MakeFader({sprite});
    // A flat curve at 0.35 marks which one is sampled: two steps into the fade-on curve alpha
    // would be about 0.04.
    fader->m_FadeOffAnim = AnimationCurve::Constant(0, 1, 0.35f);
    fader->m_FadeTypeOnEnable = OnEnable::FadeOff;
    fader->gameObject().SetActive(true);
    EXPECT_EQ(fader->m_State, State::FadeOff);
    fader->Fade("on");
    Steps(2);
    EXPECT_NEAR(Alpha(*sprite), 0.35f, kTol);
}

TEST_F(FadeWorld, LowerOnlyRuleNeverRaisesAlpha) {
    CSprite* sprite = MakeSprite("Sprite");
    Steps(1);
    sprite->SetAlpha(0.6f);
    CFadeGraphicsArray* fader = MakeFader({sprite});
    // Switches to the rule that writes the lower of the graphic's present alpha and the curve's
    // value. It works on graphics even with the on-enable type None, under which the ordinary rule
    // leaves them alone.
    fader->m_FromCurrentAlpha = true;
    fader->m_FadeTypeOnEnable = OnEnable::None;
    fader->gameObject().SetActive(true);
    fader->Fade("off"); // the fade-off curve falls from 1 to 0 over 1 s
    // At 0.2 s the curve stands at 0.8, above the sprite's 0.6, so nothing is written yet. It
    // reaches 0.6 at 0.4 s and from there on pulls the sprite down.
    Steps(10);
    EXPECT_NEAR(Alpha(*sprite), 0.6f, kTol) << "the curve is still above the graphic";
    // 35 steps in all are 0.7 s, where the curve is at about 0.3 and the sprite follows it.
    Steps(25);
    EXPECT_NEAR(Alpha(*sprite), 1 - fader->m_TimerThroughAnim, kTol);
    ExpectMeshAlpha(*sprite, 1 - fader->m_TimerThroughAnim, "following the curve down");

    fader->Fade("on"); // rising: lowers alpha to the curve's first value, then holds it
    Steps(20);
    EXPECT_NEAR(Alpha(*sprite), 0.02f, kTol) << "the first step's value, 0.02 s into the curve";
}

TEST_F(FadeWorld, DisableFreezesAndEnableRestartsFromTheStartOffset) {
    CSprite* sprite = MakeSprite("Sprite");
    CFadeGraphicsArray* fader = MakeFader({sprite});
    // Disabling then writes alpha 0 and rebuilds the mesh at once, with no further fixed step,
    // which an inactive panel would not get.
    fader->m_AlphaOffOnDisable = true;
    fader->m_StartTimeOffset = 0.1f;
    fader->m_OnEnableMessages.push_back(NoteCall(recorder, "enabled"));
    fader->m_OnDisableMessages.push_back(NoteCall(recorder, "disabled"));
    fader->gameObject().SetActive(true);
    // 0.4 s on top of the 0.1 s offset leaves the fade about halfway, so the "in" list has not run
    // when the panel is switched off.
    Steps(20);
    const float frozen = fader->m_TimerThroughAnim;
    fader->gameObject().SetActive(false);
    EXPECT_FALSE(fader->m_AnimStarted);
    EXPECT_NEAR(Alpha(*sprite), 0, kTol) << "alpha off on disable";
    ExpectMeshAlpha(*sprite, 0, "alpha off on disable");
    // Stop on a disabled fader must not move the timer either; its position stays readable until
    // the next enable.
    fader->Stop();
    EXPECT_FLOAT_EQ(fader->m_TimerThroughAnim, frozen);

    fader->gameObject().SetActive(true);
    // Enabling starts over at the offset 0.1 and does not resume at the frozen position of about
    // 0.5.
    EXPECT_NEAR(fader->m_TimerThroughAnim, 0.1f, kTol);
    EXPECT_EQ(fader->m_State, State::FadeOn);
    // Two activations and one switch-off since the component was added.
    EXPECT_EQ(recorder->Count("enabled"), 2);
    EXPECT_EQ(recorder->Count("disabled"), 1);

    fader->Stop();
    Steps(5);
    EXPECT_NEAR(fader->m_TimerThroughAnim, 0.1f, kTol) << "Stop freezes the fade";
    EXPECT_EQ(recorder->Count("in"), 0);
}

// --- resets and direct alpha ----------------------------------------------------------------------------------------

TEST_F(FadeWorld, ResetTextsAndTheFadeOnThatFollows) {
    struct Case {
        const char* text;
        float alpha;
    };
    // Unlike the Fade commands, the reset text is matched with its case: "alphaoff" gives 0, while
    // "AlphaOff" is treated like any other text and gives 1.
    for (const Case& c : {Case{"alphaoff", 0}, Case{"AlphaOff", 1}, Case{"", 1}, Case{"off", 1}}) {
        SCOPED_TRACE(c.text);
        CSprite* sprite = MakeSprite("Sprite");
        Steps(1);
        sprite->SetAlpha(0.5f);
        CFadeGraphicsArray* fader = MakeFader({sprite});
        fader->m_FadeTypeOnEnable = OnEnable::None;
        // Reset has to reload this delay into m_InternalOffsetTimer, so that the fade-on which
        // follows waits its full 0.04 s again.
        fader->m_FadeInOffsetTime = 0.04f;
        fader->gameObject().SetActive(true);
        // Written by hand to values a reset must clear, so the checks below cannot pass merely
        // because the fader is new.
        fader->m_State = State::StaticOff;
        fader->m_TimerThroughAnim = 0.7f;
        fader->Reset(c.text);
        EXPECT_EQ(fader->m_State, State::None);
        EXPECT_TRUE(fader->m_RunOnInitialise);
        EXPECT_FLOAT_EQ(fader->m_TimerThroughAnim, 0);
        EXPECT_FLOAT_EQ(fader->m_InternalOffsetTimer, 0.04f);
        EXPECT_FALSE(fader->m_AnimStarted) << "left as it was";
        EXPECT_FLOAT_EQ(Alpha(*sprite), c.alpha);
        // No step has run since the reset, so Reset itself has to regenerate the graphic.
        ExpectMeshAlpha(*sprite, c.alpha, "the mesh is rebuilt");
        // m_RunOnInitialise makes this step start a fade-on and then clears itself. The on-enable
        // type is None, so the start is due to the flag.
        Steps(1);
        EXPECT_EQ(fader->m_State, State::FadeOn) << "fades on at the next step with no fade running";
        EXPECT_FALSE(fader->m_RunOnInitialise);
    }

    CSprite* sprite = MakeSprite("Played");
    CFadeGraphicsArray* fader = MakeFader({sprite});
    fader->m_FadeTypeOnEnable = OnEnable::None;
    fader->gameObject().SetActive(true);
    // Starts the fade within the call, where a plain Reset leaves the start to the next fixed
    // step.
    fader->ResetAndPlay();
    EXPECT_EQ(fader->m_State, State::FadeOn);
    EXPECT_TRUE(fader->m_AnimStarted);
}

TEST_F(FadeWorld, EmptySlotsAreSkippedEverywhere) {
    CSprite* live = MakeSprite("Live");
    CSprite* gone = MakeSprite("Gone");
    Steps(1);
    // The list holds a slot that was null from the start and one that becomes empty when its
    // sprite is destroyed on the next line; the live graphic sits between them, so the loops must
    // get past an empty slot to reach it.
    CFadeGraphicsArray* fader = MakeFader({nullptr, live, gone});
    Object::DestroyImmediate(&gone->gameObject());
    fader->gameObject().SetActive(true);
    Steps(10);
    EXPECT_GT(Alpha(*live), 0) << "the fixed step reaches the live graphic";

    fader->SetInitialAlpha(0.3f);
    EXPECT_NEAR(Alpha(*live), 0.3f, kTol);
    // Takes the alpha as text, as a message argument would deliver it; text that is not a number
    // throws, as checked further down.
    fader->SetFade("0.4");
    EXPECT_NEAR(Alpha(*live), 0.4f, kTol);
    fader->Reset("alphaoff");
    EXPECT_NEAR(Alpha(*live), 0, kTol);
    fader->SetInitialColour(Color(1, 0, 0, 0.8f));
    EXPECT_EQ(live->m_ColourAndMaterial.m_Colour, Color(1, 0, 0, 0.8f));
    // The first value is the alpha and the second the new maximum; 0.9 is above 0.6, so the
    // graphic ends at 0.6.
    fader->SetMaxAlphaValue(0.9f, 0.6f);
    EXPECT_NEAR(Alpha(*live), 0.6f, kTol) << "clamped to the new max alpha";
    EXPECT_FLOAT_EQ(live->m_ColourAndMaterial.m_MaxAlpha, 0.6f);
    // Empty slots are skipped before any graphic is touched and so do not count as failures in the
    // log.
    EXPECT_FALSE(w.log().Contains("Trying to fade object"));
    EXPECT_THROW(fader->SetFade("half"), std::invalid_argument);

    // The calls above pass over empty slots but leave them in the list; this one removes them, and
    // three slots become one.
    fader->ScanRemoveNullObjects();
    ASSERT_EQ(fader->m_GraphicObjects.size(), 1u);
    EXPECT_EQ(fader->m_GraphicObjects[0].get(), live);
}

TEST_F(FadeWorld, SetInitialAlphaLogsAFailingGraphicAndGoesOn) {
    GameObject* root = w.Create("Dialog");
    auto* broken = w.Create("Broken")->AddComponent<ThrowingGraphic>();
    CSprite* sprite = MakeSprite("Sprite");
    Steps(1);
    // The failing graphic comes first, so the sprite can be faded only if the loop carries on
    // after the exception.
    CFadeGraphicsArray* fader = MakeFader({broken, sprite});
    // The log names the fader by its path in the hierarchy, so with this parent the expected text
    // reads "Dialog / Panel".
    fader->transform().SetParent(&root->transform());
    fader->SetInitialAlpha(0.2f);
    EXPECT_TRUE(
        w.log().Contains("ERROR: Trying to fade object ( Dialog / Panel ) ( 'Broken' ) Broken (Test.ThrowingGraphic)"));
    EXPECT_NEAR(Alpha(*sprite), 0.2f, kTol) << "the next graphic is still faded";
    ExpectMeshAlpha(*sprite, 0.2f, "regenerated");
}

// --- the child scan -------------------------------------------------------------------------------------------------

TEST_F(FadeWorld, ScanFindsGraphicsBelowTheRootThenItsOwn) {
    CFadeGraphicsArray* fader = MakeFader({});
    GameObject* panel = &fader->gameObject();
    auto* own = panel->AddComponent<CSprite>();
    CSprite* a = MakeSprite("A", panel);
    CSprite* a1 = MakeSprite("A1", &a->gameObject());
    // Has a graphic, but the marker in its name keeps it out of the scan.
    MakeSprite("Shadow_IGNORE", panel);
    CSprite* hidden = MakeSprite("Hidden", panel);
    // Inactive children are still collected, so a panel can be scanned while parts of it are
    // hidden.
    hidden->gameObject().SetActive(false);
    w.Create("Plain")->transform().SetParent(&panel->transform());

    fader->ScanChildrenAndPropagateArrays();
    fader->ScanChildrenAndPropagateArrays(); // nothing is added twice
    // The scan goes depth first: A, then its child A1, then A's sibling Hidden. The fader's own
    // graphic comes last, although it was added before the children were.
    const std::vector<CBaseGraphic*> expected = {a, a1, hidden, own};
    ASSERT_EQ(fader->m_GraphicObjects.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(fader->m_GraphicObjects[i].get(), expected[i]) << i;

    GameObject* elsewhere = w.Create("Elsewhere");
    CSprite* b = MakeSprite("B", elsewhere);
    // Moves the root of the scan to another object. The fader's own graphic is still appended
    // after what is found there, so the result is B and then the panel's sprite.
    fader->m_ScanFromParent = Ref<GameObject>(elsewhere);
    // Clears the list first, so A, A1 and Hidden are gone, and then starts a fade-off because of
    // the type passed in.
    fader->ClearAndScan(OnEnable::FadeOff);
    ASSERT_EQ(fader->m_GraphicObjects.size(), 2u);
    EXPECT_EQ(fader->m_GraphicObjects[0].get(), b);
    EXPECT_EQ(fader->m_GraphicObjects[1].get(), own);
    EXPECT_EQ(fader->m_State, State::FadeOff);
    // Set by hand, since the previous call left FadeOff; a fade started by the next call would
    // show as a changed state.
    fader->m_State = State::StaticOn;
    fader->ClearAndScan(OnEnable::None);
    EXPECT_EQ(fader->m_State, State::StaticOn) << "other types start nothing";
    EXPECT_TRUE(fader->AlreadyInArray(Ref<CBaseGraphic>(b)));
}

// --- CSetMaxAlpha and CObjectFadeManager ----------------------------------------------------------------------------

/// A label whose mesh is built by hand (the label's own layout is not needed here).
CBaseBitmapFont* MakeLabel(TestWorld& w, const std::string& name) {
    auto* label = w.Create(name)->AddComponent<CBaseBitmapFont>();
    // A label of one hand-made quad: its own first generation (which finds no font here and would clear the mesh)
    // is skipped, so the fades act on the quad alone.
    w.RunPendingStarts();
    // Cleared after the pending starts have run and before any mesh work, so the hand-made quad is
    // what the label keeps.
    label->m_FreshInstall = 0;
    UIQuadObject* quad = label->InternalQuadData();
    quad->m_GameObject = &label->gameObject();
    quad->m_RenderedSize = Vector2(10, 10);
    // One quad gives the four vertices ExpectMeshAlpha asks for. Owner, size and quad count are in
    // place before the mesh is rebuilt from them.
    quad->AddQuads(1);
    quad->GetComponents();
    quad->RebuildMesh(false, true);
    return label;
}

TEST_F(FadeWorld, SetMaxAlphaOnEnableOnDisableAndByCommand) {
    CSprite* sprite = MakeSprite("Sprite");
    Steps(1);
    CBaseBitmapFont* label = MakeLabel(w, "Label");
    GameObject* go = w.Create("Dimmer");
    go->SetActive(false);
    auto* setter = go->AddComponent<CSetMaxAlpha>();
    // An empty slot leads each list, so the setter has to step over it to reach the real sprite
    // and label.
    setter->m_Quads = {Ref<CSprite>(), Ref<CSprite>(sprite)};
    setter->m_Fonts = {Ref<CBaseBitmapFont>(), Ref<CBaseBitmapFont>(label)};
    // -1 means leave the graphics alone. 0 is an ordinary value and hides them, as the second
    // enable below shows.
    setter->m_OnEnableValue = -1;
    setter->m_OnDisableValue = 0.5f;

    go->SetActive(true);
    EXPECT_FLOAT_EQ(Alpha(*sprite), 1) << "-1 changes nothing";
    go->SetActive(false);
    EXPECT_FLOAT_EQ(Alpha(*sprite), 0.5f);
    // The value goes into both the alpha and the maximum, so a later fade, which multiplies by the
    // maximum, would peak at 0.5.
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_MaxAlpha, 0.5f);
    ExpectMeshAlpha(*sprite, 0.5f, "the sprite is rebuilt");
    EXPECT_FLOAT_EQ(Alpha(*label), 0.5f);
    EXPECT_FLOAT_EQ(label->m_ColourAndMaterial.m_MaxAlpha, 0.5f);
    ExpectMeshAlpha(*label, 1, "the label shows it at its next regeneration");

    setter->m_OnEnableValue = 0;
    go->SetActive(true);
    EXPECT_FLOAT_EQ(Alpha(*sprite), 0);
    ExpectMeshAlpha(*sprite, 0, "hidden at once");
    EXPECT_FLOAT_EQ(Alpha(*label), 0);

    // The text is parsed as a number. Alpha goes up from 0 to 0.25, so the call sets alpha as well
    // as the maximum and does not merely clamp what is there.
    go->SendMessage("SetAlpha", Arg("0.25"));
    EXPECT_FLOAT_EQ(Alpha(*sprite), 0.25f);
    EXPECT_FLOAT_EQ(label->m_ColourAndMaterial.m_MaxAlpha, 0.25f);
}

TEST_F(FadeWorld, ObjectFadeManagerZeroesQueuedObjectsOnItsNextStep) {
    CSprite* sprite = MakeSprite("Sprite");
    Steps(1);
    // Differs from 1, so the check after the step can show that the manager puts the maximum back
    // to 1 while it sets alpha to 0.
    sprite->m_ColourAndMaterial.m_MaxAlpha = 0.5f;
    // A real label of a real font: the manager regenerates what it zeroes.
    auto* fonts = w.Create("Fonts")->AddComponent<marlint::UI::CFontManager>();
    // The instance is set and the font data loaded before the label is created, so that the label
    // finds "Test_10_R" when it generates on the step below.
    marlint::UI::CFontManager::Instance = Ref<marlint::UI::CFontManager>(fonts);
    fonts->m_ScanViaInspector = true;
    fonts->m_InitialFontList = {font_testing::LibraryRecord(font_testing::TestLibrary())};
    fonts->LoadFontData();
    auto* label = w.Create("Label")->AddComponent<CBaseBitmapFont>();
    label->m_Settings.m_FontName = "Test_10_R";
    label->m_Settings.m_UnmodifiedText = "A";
    Steps(1);
    GameObject* plain = w.Create("Plain");
    GameObject* doomed = &MakeSprite("Doomed")->gameObject();
    auto* manager = w.Create("Manager")->AddComponent<CObjectFadeManager>();

    // A message entry with no argument text passes a scene object.
    ComponentMessenger::MessageData entry;
    entry.m_Script = Ref<Component>(manager);
    entry.SetMethods({"AddObject"});
    entry.SetSelectedID(0);
    // The object to pass travels in the entry itself. This queues the sprite by message, while the
    // direct AddObject calls below queue the others.
    entry.m_Object = Ref<GameObject>(&sprite->gameObject());
    std::vector<ComponentMessenger::MessageData> list = {entry};
    Util::ProcessMessages(list, nullptr);
    manager->AddObject(Ref<GameObject>(&label->gameObject()));
    manager->AddObject(Ref<GameObject>(plain));
    manager->AddObject(Ref<GameObject>(doomed));
    manager->AddObject(Ref<GameObject>());
    // Sprite, label, the plain object and the doomed one make four; the null reference is not
    // counted.
    EXPECT_EQ(manager->m_ObjectCount, 4);
    // Destroyed while still queued, so the next step meets a dead reference as well as an object
    // with no graphic at all, and must still handle the sprite and the label.
    Object::DestroyImmediate(doomed);

    Steps(1);
    EXPECT_FLOAT_EQ(Alpha(*sprite), 0);
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_MaxAlpha, 1);
    ExpectMeshAlpha(*sprite, 0, "regenerated");
    EXPECT_FLOAT_EQ(Alpha(*label), 0);
    ExpectMeshAlpha(*label, 0, "vertex colours rewritten");
    // The count is kept beside the list, so both have to be cleared once the queue has been worked
    // through.
    EXPECT_EQ(manager->m_ObjectCount, 0);
    EXPECT_TRUE(manager->m_ObjectsToFade.empty());

    // An object left in the queue would be set back to 0 by the next step.
    sprite->SetAlpha(0.7f);
    Steps(1);
    EXPECT_FLOAT_EQ(Alpha(*sprite), 0.7f) << "the queue is empty";
}

// --- a scene
// ----------------------------------------------------------------------------------------------------------

TEST_F(FadeWorld, APanelFadesOnAndOffByMessage) {
    // The panel starts inactive. OpenButton enables it, which starts the default fade-on;
    // CloseButton sends "off" to Fade, and the fade-out list then disables the panel. The curves
    // last 1 s and the speed is 4, so a step advances 0.08 s and a whole fade takes 13 steps.
    w.LoadScene(R"json({
      "objects": [
        { "name": "FadePanel", "active": false, "position": [0, 0, 0],
          "components": [
            { "type": "marlint.UI.Modifiers.CFadeGraphicsArray", "fields": {
                "m_FadeOnAnim": { "keys": [[0, 0, 1, 1], [1, 1, 1, 1]] },
                "m_FadeOffAnim": { "keys": [[0, 1, -1, -1], [1, 0, -1, -1]] },
                "m_SpeedMultiplier": 4,
                "m_GraphicObjects": [
                  { "ref": "FadePanel/Backdrop", "component": "marlint.UI.CSprite" },
                  { "ref": "FadePanel/CloseButton", "component": "marlint.UI.CSprite" } ],
                "m_OnFadeOut": [ { "m_Object": { "ref": "FadePanel" }, "m_Type": "Disable" } ] } } ],
          "children": [
            { "name": "Backdrop", "components": [ { "type": "marlint.UI.CSprite", "fields": {
                "m_Misc": { "m_SetAsActualSize": true, "m_AddToSize": [200, 120] } } } ] },
            { "name": "CloseButton", "position": [0, -40, 0], "components": [ { "type": "marlint.UI.CSprite",
                "fields": {
                  "m_Misc": { "m_SetAsActualSize": true, "m_AddToSize": [60, 30] },
                  "m_ButtonData": { "m_ButtonType": "Single", "m_OnClick": [ {
                    "m_Script": { "ref": "FadePanel", "component": "marlint.UI.Modifiers.CFadeGraphicsArray" },
                    "m_Methods": ["Fade"], "m_SelectedID": 0, "m_Arguments": "off" } ] } } } ] } ] },
        { "name": "OpenButton", "components": [ { "type": "marlint.UI.CSprite", "fields": {
            "m_Misc": { "m_SetAsActualSize": true, "m_AddToSize": [60, 30] },
            "m_ButtonData": { "m_ButtonType": "Single", "m_OnClick": [ {
              "m_Object": { "ref": "FadePanel" }, "m_Type": "Enable" } ] } } } ] }
      ] })json",
                LoadSceneMode::Additive);
    // The argument true includes inactive objects, which is needed because the panel is still
    // switched off.
    auto* fader = w.world().FindObjectOfType<CFadeGraphicsArray>(true);
    ASSERT_TRUE(fader);
    GameObject* panel = &fader->gameObject();
    // Children are fetched by index, in the order of the JSON: 0 is Backdrop and 1 is CloseButton.
    auto* backdrop = panel->transform().GetChild(0)->gameObject().GetComponent<CSprite>();
    GameObject* open = w.world().Find("OpenButton");
    GameObject* close = &panel->transform().GetChild(1)->gameObject();

    Steps(2);
    // Runs the button's click list within the call, so the panel is active and fading on before
    // any further step.
    open->SendMessage("ForceClickMessages", Arg(""));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(fader->m_State, State::FadeOn);
    // Seven steps are 0.56 s on the curve, so alpha is near 0.56 and well inside the two bounds.
    Steps(7);
    EXPECT_GT(Alpha(*backdrop), 0.1f);
    EXPECT_LT(Alpha(*backdrop), 0.9f);
    // 17 steps in all, past the 13 the fade-on needs.
    Steps(10);
    EXPECT_EQ(fader->m_State, State::StaticOn);
    ExpectMeshAlpha(*backdrop, 1, "faded on");

    close->SendMessage("ForceClickMessages", Arg(""));
    EXPECT_EQ(fader->m_State, State::FadeOff);
    // Enough for the 13 steps of the fade-off, at whose end the list disables the panel. The
    // backdrop keeps the alpha of 0 it had reached by then.
    Steps(20);
    EXPECT_FALSE(panel->activeSelf()) << "the fade-out list closes the panel";
    EXPECT_NEAR(Alpha(*backdrop), 0, kTol);
}

} // namespace
