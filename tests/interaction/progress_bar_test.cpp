// The progress bar, the disc and rotation timers, the distance bar and the item header: what each draws for a value
// (sizes, cuts, angles, marker places), the lists they run and how often, and ranges of zero that cannot be drawn.

#include "foundation/register.h"
#include "interaction/register.h"
#include "interaction/widgets/progress_bar.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"
#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::CSprite;
using marlint::UI::Widgets::CDiscTimer;
using marlint::UI::Widgets::CDistanceBar;
using marlint::UI::Widgets::CItemHeader;
using marlint::UI::Widgets::CProgressBar;
using marlint::UI::Widgets::CRotationTimer;
using pegfall::testing::NoteCall;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;

namespace {

// Render types are skipped when the registry already has them. The recorders are needed as well,
// since the tests count what the message lists run.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

/// The z angle of an object's local rotation in (-180, 180] degrees.
float ZAngle(const GameObject& object) {
    // Adding 540 and taking the remainder moves the range: 225 gives 765, then 45, then -135. An
    // angle of 300 gives -60.
    const float z = std::fmod(object.transform().localEulerAngles().z + 540.0f, 360.0f) - 180.0f;
    // A half turn comes out as -180 or, after rounding, just above it. Both are given as 180, so
    // the two spellings of a half turn do not differ.
    return z <= -179.99f ? 180.0f : z;
}

/// The shell, an atlas holding "bar.png" over the whole sheet (UV 0,0 to 1,1) and a note taker.
class BarWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    pegfall::testing::NoteTaker* notes = nullptr;

    void SetUp() override {
        w.engine().SetScreenSize(1080, 1920);
        pegfall::testing::MakePixelShell(w);
        // Because the image fills its sheet, a cut at a quarter of the bar is simply u = 0.25,
        // with no offset to add.
        pegfall::testing::MakeTestAtlas(
            w, "test", "atlases/test",
            R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)"
            R"(<Image id="0" size="64,64" trimsize="64,64" trim="0,0,0,0" rotated="0" position="0,0" file="bar.png")"
            R"( sheet="0" area="1" uv="0,0,1,1"/></Sheet></Sheets></Settings>)");
        notes = w.Create("Notes")->AddComponent<pegfall::testing::NoteTaker>();
    }

    /// A progress bar of a 200 x 20 "bar.png" sprite with maximum 100 that does not run down, and a label.
    CProgressBar* MakeBar(bool uvCutting, enums::_DIRECTION direction = enums::_DIRECTION::Horizontal) {
        // Each call makes a new sprite, label and bar, and the label member then points to the
        // newest label. A test that makes two bars can reach the first label only through its bar.
        CSprite* sprite = pegfall::testing::MakePlainSprite(w, "Bar");
        sprite->m_Misc.m_Filename = "bar.png";
        label = w.Create("Label")->AddComponent<CBaseBitmapFont>();
        auto* bar = w.Create("Progress")->AddComponent<CProgressBar>();
        bar->m_Bar = Ref<CSprite>(sprite);
        bar->m_Label = Ref<CBaseBitmapFont>(label);
        bar->m_UVCutting = uvCutting;
        bar->m_Direction = direction;
        bar->m_MaxSize = Vector2(200, 20);
        // With a speed of 0 the value changes only when a test changes it.
        bar->m_TimerSettings.m_Speed = 0;
        // The lists are attached before the first steps, so an end reached while starting up would
        // be noted too.
        bar->m_OnMinValueReached = {NoteCall(notes, "min")};
        bar->m_OnMaxValueReached = {NoteCall(notes, "max")};
        // The steps draw the bar once at its starting value, 60 of 100, which is 120 wide. The
        // test of zero ranges relies on that width.
        RunFixedSteps(w, 2);
        return bar;
    }

    CBaseBitmapFont* label = nullptr;
};

} // namespace

// Checks that one fraction drives both size and image cut: 25 of 100 is a width of 200 * 0.25 = 50
// and a cut at u = 0.25.
TEST_F(BarWorld, TheBarIsSizedAndItsImageCutByTheValueFraction) {
    CProgressBar* bar = MakeBar(true);
    CSprite& sprite = *bar->m_Bar;
    // A command is the new value and the upper limit it is held to, so "150,100" draws the same
    // full bar as "100,100".
    struct Case {
        const char* command;
        float width;
        float u;
    };
    for (const Case& c : {Case{"0,100", 0, 0}, Case{"25,100", 50, 0.25f}, Case{"50,100", 100, 0.5f},
                          Case{"100,100", 200, 1}, Case{"150,100", 200, 1}}) {
        SCOPED_TRACE(c.command);
        bar->Set(c.command);
        EXPECT_FLOAT_EQ(sprite.m_Misc.m_AddToSize.x, c.width);
        EXPECT_FLOAT_EQ(sprite.m_Misc.m_AddToSize.y, 20);
        EXPECT_FLOAT_EQ(sprite.InternalQuadData()->m_RenderedSize.x, c.width) << "the bar is regenerated";
        EXPECT_FLOAT_EQ(sprite.m_UVSettings.m_Override.z, c.u);
        EXPECT_FLOAT_EQ(sprite.m_UVSettings.m_Override.w, -1) << "the top edge, as the sprite's override stores it";
    }

    // In the vertical direction the height follows the fraction, 20 * 0.25 = 5, and the width
    // keeps its full 200.
    CProgressBar* tall = MakeBar(false, enums::_DIRECTION::Vertical);
    tall->Set("25,100");
    EXPECT_FLOAT_EQ(tall->m_Bar->m_Misc.m_AddToSize.x, 200);
    EXPECT_FLOAT_EQ(tall->m_Bar->m_Misc.m_AddToSize.y, 5);
}

TEST_F(BarWorld, TheLabelShowsWholeNumbersOrMinutesAndSeconds) {
    CProgressBar* bar = MakeBar(false);
    // The range is wide enough for the 600 seconds below, so no row is cut by the maximum.
    bar->m_MinMaxValues = Vector2(0, 1000);
    struct Case {
        CProgressBar::_ValueType type;
        float value;
        const char* text;
    };
    using V = CProgressBar::_ValueType;
    // Fractions are dropped, not rounded: 59.7 shows 59s. The minutes are left out below one
    // minute, but the seconds stay even at zero, as in 10m 0s.
    for (const Case& c : {Case{V::Time, 125, "2m 5s"}, Case{V::Time, 59.7f, "59s"}, Case{V::Time, 600, "10m 0s"},
                          Case{V::Value, 42.9f, "42"}, Case{V::Value, 0, "0"}}) {
        bar->m_ValueType = c.type;
        // The value is written straight into the field, so the label changes on the next step and
        // not through a setter call. The speed of 0 keeps that step from altering it.
        bar->m_TimerSettings.m_InternalTime = c.value;
        RunFixedSteps(w, 1);
        EXPECT_EQ(label->m_Settings.m_UnmodifiedText, c.text) << c.value;
    }
    // The three numbers are value, minimum and maximum. The label and the range change at once,
    // while the timer keeps the 0 of the last row, although that is now below the minimum.
    bar->SetValueAndMinMaxValues("3,1,10");
    EXPECT_EQ(label->m_Settings.m_UnmodifiedText, "3 / 10");
    EXPECT_EQ(bar->m_MinMaxValues, Vector2(1, 10));
    EXPECT_FLOAT_EQ(bar->m_TimerSettings.m_InternalTime, 0) << "the text form leaves the value";
}

TEST_F(BarWorld, TheValueRunsDownAndEachEndListRunsOncePerReset) {
    CProgressBar* bar = MakeBar(false);
    // Five steps at the maximum give one note, so the list runs on arrival and not on every step.
    bar->Set("100,100");
    RunFixedSteps(w, 5);
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"max"}));

    // 200 per second is 4 per step of 0.02 s, so the value falls from 100 to 0 in 25 steps. The
    // other 25 show that the minimum list is not repeated.
    bar->SetSpeed(200);
    RunFixedSteps(w, 50);
    EXPECT_FLOAT_EQ(bar->m_TimerSettings.m_InternalTime, 0);
    EXPECT_EQ(bar->m_Bar->m_Misc.m_AddToSize.x, 0);
    EXPECT_EQ(notes->Count("min"), 1) << "the value stays at the minimum on later steps";

    // The reset arms the end lists again. The minimum list runs a second time within three steps,
    // while the maximum list does not.
    bar->ResetValue("");
    RunFixedSteps(w, 3);
    EXPECT_EQ(notes->Count("min"), 2);
    EXPECT_EQ(notes->Count("max"), 1);

    bar->Enabled("0");
    bar->Add("30,100");
    // This word means neither on nor off, and the bar stays off. Were it on, five steps would take
    // 20 from the 30.
    bar->Enabled("maybe");
    RunFixedSteps(w, 5);
    EXPECT_FLOAT_EQ(bar->m_TimerSettings.m_InternalTime, 30) << "a switched-off bar does not run down";
    // 30 less 50 is held at the minimum of 0.
    bar->Deduct("50,100");
    EXPECT_FLOAT_EQ(bar->m_TimerSettings.m_InternalTime, 0);
    // The sum is held to the limit given in the call, 80, and not to the bar's own maximum of 100.
    bar->Add("500,80");
    EXPECT_FLOAT_EQ(bar->m_TimerSettings.m_InternalTime, 80);
    // Text that is not a number reaches the caller as an exception.
    EXPECT_THROW(bar->Add("lots,100"), std::invalid_argument);
}

TEST_F(BarWorld, RangesOfZeroAreLoggedOnceAndLeaveTheGraphicsAsTheyAre) {
    CProgressBar* bar = MakeBar(false);
    bar->SetMinMaxValue(0, 0);
    // The 10 limits the value for this call but does not replace the stored maximum of 0, so there
    // is still nothing to draw. With a maximum of 10 the width would become 100.
    bar->Set("5,10");
    RunFixedSteps(w, 3);
    EXPECT_FLOAT_EQ(bar->m_Bar->m_Misc.m_AddToSize.x, 120) << "the size of the last drawable value, 60 of 100";
    // Dividing by the range of zero would leave infinity or NaN here, and every later size would
    // take it over.
    EXPECT_TRUE(std::isfinite(bar->m_BarDivide));
    // The call and the steps after it all meet the zero maximum, yet it is logged once.
    EXPECT_EQ(w.log().Count("CProgressBar: a maximum of 0"), 1);

    CSprite* left = pegfall::testing::MakePlainSprite(w, "Left");
    // The right half and the overlay are left unset, so the timer also has to run without them.
    auto* disc = w.Create("Disc")->AddComponent<CDiscTimer>();
    disc->m_LeftBar = Ref<CSprite>(left);
    disc->m_OnFinishMessages = {NoteCall(notes, "finished")};
    disc->SetTime(0, true);
    RunFixedSteps(w, 3);
    EXPECT_FLOAT_EQ(ZAngle(left->gameObject()), 0);
    EXPECT_EQ(notes->Count("finished"), 1) << "a timer of no time is over at once";
    EXPECT_EQ(w.log().Count("CDiscTimer: a total of 0 s"), 1);

    GameObject* needle = w.Create("Needle");
    auto* rotation = w.Create("Rotation")->AddComponent<CRotationTimer>();
    rotation->m_ObjectToRotate = Ref<GameObject>(needle);
    // No range has been set, so the maximum is still 0. The second calculation below must not log
    // it again.
    rotation->SetValue(5, true);
    rotation->Recalc();
    EXPECT_FLOAT_EQ(ZAngle(*needle), 0);
    EXPECT_EQ(w.log().Count("CRotationTimer: a maximum of 0"), 1);

    auto* distance = w.Create("Distance")->AddComponent<CDistanceBar>();
    distance->m_BarLength = 400;
    distance->SetMaxValue(0);
    EXPECT_TRUE(std::isfinite(distance->m_MaxValueDivide));
    EXPECT_EQ(w.log().Count("CDistanceBar: a maximum of 0"), 1);
}

TEST_F(BarWorld, TheDiscTimerTurnsItsHalvesByTheTimeLeft) {
    CSprite* left = pegfall::testing::MakePlainSprite(w, "Left");
    CSprite* right = pegfall::testing::MakePlainSprite(w, "Right");
    CSprite* overlay = pegfall::testing::MakePlainSprite(w, "Overlay");
    auto* disc = w.Create("Disc")->AddComponent<CDiscTimer>();
    // The time stands still between steps, so each row is drawn exactly as it was set.
    disc->m_AutoUpdate = false;
    disc->m_LeftBar = Ref<CSprite>(left);
    disc->m_RightBar = Ref<CSprite>(right);
    disc->m_Overlay = Ref<CSprite>(overlay);
    RunFixedSteps(w, 1);

    // The angle is 360 degrees times the share of time left. At 45 of 60 that is 270: the left
    // half takes 180 and the right half the other 90. At 20 it is 120, so the left half is enough,
    // the right one hides and the overlay shows. Exactly half already counts as the second case.
    struct Case {
        float left;
        float leftAngle, rightAngle;
        bool rightShown, overlayShown;
    };
    // With no time left both halves hide and the overlay stays as it was.
    for (const Case& c : {Case{45, 180, -90, true, false}, Case{20, -120, 180, false, true},
                          Case{30, -180, 180, false, true}, Case{0, 0, 0, false, true}}) {
        SCOPED_TRACE(c.left);
        disc->SetValues(c.left, 60, 0);
        RunFixedSteps(w, 1);
        if (c.left > 0) {
            // A half turn may be read as 180 or -180, so the size of the angle is compared first
            // and the sign only for angles away from it.
            EXPECT_NEAR(std::abs(ZAngle(left->gameObject())), std::abs(c.leftAngle), 1e-3);
            if (std::abs(c.leftAngle) < 179) {
                EXPECT_NEAR(ZAngle(left->gameObject()), c.leftAngle, 1e-3);
            }
            EXPECT_NEAR(ZAngle(right->gameObject()), c.rightAngle, 1e-3);
            EXPECT_TRUE(left->gameObject().activeSelf());
        } else {
            EXPECT_FALSE(left->gameObject().activeSelf());
        }
        EXPECT_EQ(right->gameObject().activeSelf(), c.rightShown);
        EXPECT_EQ(overlay->gameObject().activeSelf(), c.overlayShown);
    }

    // The text is a list of commands split by commas, with their numbers after colons. Here the
    // time left is 30 and the total 60. Upper and lower case are both accepted, as the next calls
    // show.
    disc->ResetTimer("Values:30:60,ShowOverlays");
    EXPECT_FLOAT_EQ(disc->GetCurrentValue(), 30);
    EXPECT_FLOAT_EQ(disc->m_TimerSettings.m_Time, 60);
    EXPECT_TRUE(overlay->gameObject().activeSelf());
    disc->ResetTimer("initialvalue:90");
    EXPECT_FLOAT_EQ(disc->GetCurrentValue(), 60) << "kept within the total";
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    // "values" needs two numbers, and a missing one throws.
    EXPECT_THROW(disc->ResetTimer("values:30"), std::out_of_range);
}

TEST_F(BarWorld, TheDiscTimerRunsItsFinishListOnceWhenItRunsOut) {
    auto* disc = w.Create("Disc")->AddComponent<CDiscTimer>();
    disc->m_OnFinishMessages = {NoteCall(notes, "finished")};
    // 0.1 s is five steps of 0.02 s. Three of them leave 0.04 s for the pause to hold.
    disc->SetTime(0.1f, true);
    RunFixedSteps(w, 3);
    // The std::string is spelled out because a bare literal would convert to bool in preference to
    // it where both overloads exist.
    disc->Paused(std::string("True"));
    RunFixedSteps(w, 10);
    EXPECT_NEAR(disc->GetCurrentValue(), 0.04f, 1e-4) << "paused";
    disc->Paused(std::string("0"));
    // Two of these steps use up the remaining 0.04 s; the other 18 show that the list runs only
    // once.
    RunFixedSteps(w, 20);
    EXPECT_EQ(notes->Count("finished"), 1);
    disc->SetValues(0, 60, 0);
    RunFixedSteps(w, 2);
    EXPECT_EQ(notes->Count("finished"), 1) << "a redraw of the stopped timer";

    // Setting a time starts the timer afresh, so the finish list may run once more.
    disc->SetTime(0.1f, true);
    RunFixedSteps(w, 10);
    EXPECT_EQ(notes->Count("finished"), 2);
}

TEST_F(BarWorld, TheRotationTimerPointsOrEasesTheNeedle) {
    GameObject* needle = w.Create("Needle");
    auto* rotation = w.Create("Rotation")->AddComponent<CRotationTimer>();
    rotation->m_ObjectToRotate = Ref<GameObject>(needle);
    rotation->SetMinMaxAngles(0, 270);
    rotation->SetMinMaxValue(0, 100);
    // 50 of 100 is half of the 270 degrees, and the needle turns clockwise, hence -135.
    rotation->SetValue(50, false);
    EXPECT_NEAR(ZAngle(*needle), -135, 1e-3);
    rotation->Zero();
    EXPECT_NEAR(ZAngle(*needle), 0, 1e-3);

    rotation->m_AnimateToValue = true;
    // The animated value starts from 0, so the difference is 100 and 50 steps of 0.02 s add 1. The
    // steps are even: taking 1 % of what is still left each time would give about 0.995, outside
    // the tolerance.
    rotation->SetValue(100, false);
    RunFixedSteps(w, 50);
    EXPECT_NEAR(rotation->m_AnimateValue, 1, 1e-3) << "1 % of the difference per second";
    EXPECT_NEAR(ZAngle(*needle), -2.7f, 1e-2);
    // Now 1000 % of the difference, or 20 per step, so the value passes 100 on the fifth step and
    // is held there.
    rotation->m_AnimateSpeed = 1000;
    RunFixedSteps(w, 10);
    EXPECT_FLOAT_EQ(rotation->m_AnimateValue, 100) << "it takes the value once it passes it";
    // The needle is at -270 degrees, which ZAngle gives as 90.
    EXPECT_NEAR(ZAngle(*needle), 90, 1e-3);
}

TEST_F(BarWorld, TheDistanceMarkerMeasuresFromTheLeftEnd) {
    auto* marker = pegfall::testing::MakePlainSprite(w, "Marker");
    // The 7 must survive every move, since only x belongs to the bar.
    marker->transform().setLocalPosition(Vector3(0, 7, 1));
    GameObject* holder = w.Create("Distance");
    holder->SetActive(false);
    auto* distance = holder->AddComponent<CDistanceBar>();
    distance->m_Marker = Ref<CSprite>(marker);
    // The bar is centred on 0, so its ends are at -200 and 200.
    distance->m_BarLength = 400;
    distance->m_StartPosition = CDistanceBar::_StartPosition::Right;
    distance->m_OnMaxValueReachedMessages = {NoteCall(notes, "end")};
    holder->SetActive(true);
    RunFixedSteps(w, 1);
    EXPECT_FLOAT_EQ(marker->transform().localPosition().x, 200) << "placed at its start while the bar is measured";

    RunFixedSteps(w, 10);
    struct Case {
        float position, x;
    };
    // x is (position - 0.5) * 400, with positions below 0 or above 1 held to the ends: 0.5 gives 0
    // and 7 gives 200.
    for (const Case& c : {Case{0.5f, 0}, Case{0, -200}, Case{-3, -200}, Case{1, 200}, Case{7, 200}}) {
        distance->SetCurrentPosition(c.position);
        RunFixedSteps(w, 1);
        EXPECT_FLOAT_EQ(marker->transform().localPosition().x, c.x) << c.position;
        EXPECT_FLOAT_EQ(marker->transform().localPosition().y, 7);
    }
    // The two runs come from positions 1 and 7. Being placed at the right end at the start does
    // not count.
    EXPECT_EQ(notes->Count("end"), 2) << "every call that reaches the maximum";
}

TEST(ItemHeader, GetFindsTheFirstNameContainingTheTextInAnyCase) {
    TestWorld w{RegisterAll};
    auto* header = w.Create("Header")->AddComponent<CItemHeader>();
    // Both "HighScore" and "Score" contain the text. List order decides, so the exact match behind
    // the longer name is not returned.
    header->m_Data = {{"Coins"}, {"HighScore"}, {"Score"}};
    // Stops the test on null, because the next line reads through the result.
    ASSERT_NE(header->Get("sCORE"), nullptr);
    EXPECT_EQ(header->Get("sCORE")->m_ItemName, "HighScore");
    EXPECT_EQ(header->Get("gems"), nullptr);
}
