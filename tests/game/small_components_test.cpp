// The small table components: the colour palette, the Pachinko dice tally and the football side-name dialog.

#include "game/flow/color_array.h"
#include "game/flow/dialogs/football_name.h"
#include "game/flow/dialogs/pachinko_post_dice.h"
#include "interaction/modifiers/fades.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/edit_box.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"
#include "presentation/text/bitmap_font.h"
#include "tests/support/all_types.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using marlint::UI::CBaseBitmapFont;
using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::testing::TestWorld;
using Type = CColorArray::_ColourType;

namespace {

// Every channel is 0 or 1, so no expected value depends on how a fraction is rounded to a byte.
// The five colours differ from one another, so a wrong index within a list shows as a wrong
// colour.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1}, kWhite{1, 1, 1, 1};

/// Colours compare as their bytes.
platform::Color32 Bytes(const Color& c) {
    return platform::Color32(c);
}

// Each test gets a fresh world and an empty palette and fills the lists itself. The world is
// declared before the palette because the palette's initialiser already uses it.
class Palette : public ::testing::Test {
protected:
    TestWorld w{pegfall::testing::RegisterEverySubsystem};
    CColorArray* palette = w.Create("Palette")->AddComponent<CColorArray>();

    /// The ids `draw` gives back over many draws; each id's colour must be the list's colour at that id.
    template <class Draw> std::set<int> Ids(Type type, Draw draw) {
        std::set<int> ids;
        // With four colours drawn evenly, the chance that 200 draws miss a given one is 0.75 to
        // the power 200, about 1e-25, so the set can be compared exactly.
        for (int i = 0; i < 200; ++i) {
            // Reset for each draw. No expected set holds -2, so a draw that leaves the id
            // unwritten shows up in the result instead of passing with the preceding id.
            int id = -2;
            const Color colour = draw(id);
            // The lookup clamps its index, so this check alone would let an id outside the list
            // through when the end colour happens to match. The callers' comparison of the whole
            // set catches that case.
            EXPECT_EQ(Bytes(colour), Bytes(palette->GetColourViaArrayId(type, id))) << "id " << id;
            ids.insert(id);
        }
        return ids;
    }
};

} // namespace

TEST_F(Palette, ARandomColourComesFromTheChosenListAcrossItsWholeSize) {
    // Two colours here against four in the bright list: an index bound taken from the wrong list
    // would give only 0 and 1 for Bright, or reach 3 for Default.
    palette->m_Colours = {kRed, kGreen};
    palette->m_BrightColours = {kBlue, kYellow, kWhite, kRed};
    EXPECT_EQ(Ids(Type::Default, [&](int& id) { return palette->GetRandomColour(Type::Default, id); }),
              (std::set<int>{0, 1}));
    EXPECT_EQ(Ids(Type::Bright, [&](int& id) { return palette->GetRandomColour(Type::Bright, id); }),
              (std::set<int>{0, 1, 2, 3}))
        << "the longer bright list is drawn over its own size";

    // The default list still holds two colours, so the white result below also proves that an
    // empty bright list does not fall back to it.
    palette->m_BrightColours.clear();
    // Any value other than the "no colour" id would do here; it shows that the draw overwrites the
    // caller's id even when there is nothing to draw.
    int id = 5;
    EXPECT_EQ(Bytes(palette->GetRandomColour(Type::Bright, id)), Bytes(kWhite));
    EXPECT_EQ(id, CColorArray::kNoColour);
    EXPECT_EQ(Bytes(palette->GetRandomColourViaScore(Type::Bright, 1000, id)), Bytes(kWhite));
    EXPECT_EQ(id, CColorArray::kNoColour);
    EXPECT_EQ(Bytes(palette->GetColourViaArrayId(Type::Bright, 0)), Bytes(kWhite));
}

TEST_F(Palette, AScorePicksAmongTheColoursWhoseThresholdItReaches) {
    palette->m_Colours = {kRed, kGreen, kBlue, kYellow};
    palette->m_ColourScoreArray = {0, 100, 500}; // the fourth colour has no threshold
    struct Case {
        int score;
        std::set<int> ids;
    };
    // A score of 250 reaches 0 and 100 but not 500, so ids 0 and 1 qualify. At exactly 100 the
    // threshold counts as reached, at 99 it does not. Even 100000 never gives id 3, which has no
    // threshold.
    for (const Case& c : std::vector<Case>{{250, {0, 1}}, {100, {0, 1}}, {99, {0}}, {100000, {0, 1, 2}}}) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(
            Ids(Type::Default, [&](int& id) { return palette->GetRandomColourViaScore(Type::Default, c.score, id); }),
            c.ids);
    }
    palette->m_ColourScoreArray = {500, 0}; // not ascending: the id is still the colour's place in the list
    // A score of 10 misses the 500 at index 0 and reaches the 0 at index 1. Counting positions
    // among the qualifying colours would give 0 here; the expected id is 1.
    EXPECT_EQ(Ids(Type::Default, [&](int& id) { return palette->GetRandomColourViaScore(Type::Default, 10, id); }),
              (std::set<int>{1}));
    // With 10 below both thresholds the draw covers the full list, including ids 2 and 3, which
    // have no threshold entry.
    palette->m_ColourScoreArray = {500, 600};
    EXPECT_EQ(Ids(Type::Default, [&](int& id) { return palette->GetRandomColourViaScore(Type::Default, 10, id); }),
              (std::set<int>{0, 1, 2, 3}))
        << "none reached: any colour of the list";
}

TEST_F(Palette, AnIdOutsideTheListIsClamped) {
    palette->m_Colours = {kRed, kGreen, kBlue};
    palette->m_BrightColours = {kYellow};
    EXPECT_EQ(Bytes(palette->GetColourViaArrayId(Type::Default, -3)), Bytes(kRed));
    EXPECT_EQ(Bytes(palette->GetColourViaArrayId(Type::Default, 1)), Bytes(kGreen));
    EXPECT_EQ(Bytes(palette->GetColourViaArrayId(Type::Default, 9)), Bytes(kBlue));
    // Index 2 is valid in the default list but past the single bright colour, so the clamp must
    // use the size of the list that was asked for.
    EXPECT_EQ(Bytes(palette->GetColourViaArrayId(Type::Bright, 2)), Bytes(kYellow));
}

// --- the dice tally --------------------------------------------------------------------------------------------------

namespace {

// The text goes into the default text, the field the dice tally reads its counters from. Results
// are read back from another field through Shown, so an input cannot be mistaken for an output.
CBaseBitmapFont* Label(TestWorld& w, const std::string& name, const std::string& shown = "") {
    auto* label = w.Create(name)->AddComponent<CBaseBitmapFont>();
    label->m_Settings.m_DefaultText = shown;
    return label;
}

// The label must be linked, since it is dereferenced unchecked. The returned reference points into
// the label and changes with it.
const std::string& Shown(const Ref<CBaseBitmapFont>& label) {
    return label->m_Settings.m_UnmodifiedText;
}

} // namespace

TEST(PachinkoPostDice, WhenEnabledItCopiesTheTableCountersAndShowsEachTimesItsFace) {
    TestWorld w(pegfall::testing::RegisterEverySubsystem);
    pegfall::testing::MakeLoggingShell(w);
    GameObject* panel = w.Create("DicePanel");
    // Inactive while the labels are linked, so that the enable handler first runs with the
    // complete set.
    panel->SetActive(false);
    auto* dice = panel->AddComponent<CPachinkoPostDice>();
    dice->m_TotalValueLabel = Label(w, "Total");
    dice->m_Table_TotalValueLabel = Label(w, "TableTotal", "1234");
    const std::vector<std::string> counted = {"2", "0", "5", "3", "one", "7"};
    for (int k = 1; k <= CPachinkoPostDice::kDiceFaces; ++k) {
        // Face gives pointers to the three label links of one face, and assigning through them
        // links the component's own members, such as m_Dice4Amount for k = 4.
        const auto [amount, total, table] = dice->Face(k);
        *amount = Label(w, std::string("Amount") + std::to_string(k));
        *total = Label(w, std::string("DiceTotal") + std::to_string(k));
        *table = Label(w, std::string("TableAmount") + std::to_string(k), counted[static_cast<std::size_t>(k - 1)]);
    }
    dice->m_Dice2Total = {}; // a face whose total is not linked is skipped

    panel->SetActive(true);
    // The total is the table's own text, not a sum: the faces shown here would add up to 2 + 15 +
    // 12 + 0 + 42 = 71.
    EXPECT_EQ(Shown(dice->m_TotalValueLabel), "1234");
    EXPECT_EQ(Shown(dice->m_Dice4Amount), "3");
    // Face times count: the fourth counter reads 3, so 4 * 3 = 12. Likewise 3 * 5 = 15 and 6 * 7 =
    // 42 below.
    EXPECT_EQ(Shown(dice->m_Dice4Total), "12");
    EXPECT_EQ(Shown(dice->m_Dice1Total), "2");
    EXPECT_EQ(Shown(dice->m_Dice3Total), "15");
    EXPECT_EQ(Shown(dice->m_Dice5Amount), "one");
    EXPECT_EQ(Shown(dice->m_Dice5Total), "0") << "a counter that is no number counts nothing";
    EXPECT_EQ(Shown(dice->m_Dice6Total), "42");
    // The amount label of face 2 is linked and its counter reads "0", yet it stays empty: one
    // unlinked label drops the whole face, not just its total.
    EXPECT_EQ(Shown(dice->m_Dice2Amount), "") << "skipped";
    EXPECT_TRUE(w.log().Contains("a label of dice 2 is not linked"));

    // A ball counted after the panel opened (the last one, in the step that opened the dialog) shows on the next step.
    dice->m_Table_Dice6Amount->m_Settings.m_DefaultText = "8";
    pegfall::testing::RunFixedSteps(w, 1);
    EXPECT_EQ(Shown(dice->m_Dice6Amount), "8");
    EXPECT_EQ(Shown(dice->m_Dice6Total), "48");
}

// --- the football side name ------------------------------------------------------------------------------------------

namespace {

// A plain struct rather than a fixture, because the stored preference differs per test and has to
// be passed in at construction. The raw pointers belong to the world.
struct SideName {
    TestWorld w{pegfall::testing::RegisterEverySubsystem};
    CPlinko_FootBallSingle_Name* name = nullptr;
    marlint::UI::Widgets::CCheckBox* box = nullptr;
    marlint::UI::Widgets::CEditBox* edit = nullptr;
    marlint::UI::Modifiers::CFadeGraphicsArray* fade = nullptr;
    GameObject* onTable = nullptr;
    GameObject* dialog = nullptr;

    explicit SideName(const std::string& stored) {
        pegfall::testing::MakeLoggingShell(w);
        // Written before the check box exists and under the same key that m_PlayerPrefVar names,
        // so the value is in place whenever the box loads it.
        platform::PlayerPrefs::SetString("showSideName", stored);
        dialog = w.Create("NameDialog");
        name = dialog->AddComponent<CPlinko_FootBallSingle_Name>();
        fade = dialog->AddComponent<marlint::UI::Modifiers::CFadeGraphicsArray>();
        box = w.Create("NameCheck")->AddComponent<marlint::UI::Widgets::CCheckBox>();
        box->m_PlayerPrefVar = "showSideName";
        edit = w.Create("NameEdit")->AddComponent<marlint::UI::Widgets::CEditBox>();
        edit->m_TextSettings.m_Text = "Rovers";
        onTable = w.Create("SideNameOnTable");
        name->m_TeamNameLabel = Label(w, "TeamName");
        name->m_InGameFootBallNameObject = Ref<GameObject>(onTable);
        name->m_NameCheckBoxComp = Ref<marlint::UI::Widgets::CCheckBox>(box);
        name->m_EditBox = Ref<marlint::UI::Widgets::CEditBox>(edit);
        name->m_FadeComp = Ref<marlint::UI::Modifiers::CFadeGraphicsArray>(fade);
    }
};

} // namespace

TEST(FootBallSideName, TheFirstStepLoadsTheCheckBoxAndShowsTheNameObjectExactlyWhileItIsOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        SideName s(on ? "1" : "0");
        // The object and the designer's value both start opposite to the stored one, so the checks
        // pass only if the step really loads the preference and applies it.
        s.onTable->SetActive(!on);
        s.box->m_InitialValue = !on;
        pegfall::testing::RunFixedSteps(s.w, 1);
        EXPECT_TRUE(s.name->m_Initialised);
        EXPECT_EQ(s.box->Checked(), on) << "the stored value, not the designer's";
        EXPECT_EQ(s.onTable->activeSelf(), on);
        // The box changes first and the object is brought into line by the call after it: with "1"
        // stored, the box goes to "0" and the object is hidden.
        s.box->SetToggle(on ? "0" : "1");
        s.name->ToggleNameObject();
        EXPECT_EQ(s.onTable->activeSelf(), !on);
    }
}

TEST(FootBallSideName, FadingOutOrClosingShowsTheEditBoxText) {
    SideName s("1");
    pegfall::testing::RunFixedSteps(s.w, 2);
    // A different text goes in first, so the "Rovers" seen after the fade can only have come from
    // the edit box.
    s.name->UpdateTeamName("United");
    EXPECT_EQ(Shown(s.name->m_TeamNameLabel), "United");
    s.name->FadeOut();
    EXPECT_EQ(Shown(s.name->m_TeamNameLabel), "Rovers");
    EXPECT_EQ(s.fade->m_State, marlint::UI::Modifiers::CFadeGraphicsArray::_State::FadeOff);

    s.name->UpdateTeamName("United");
    // Changed as well, so that closing must read the edit box again: a name kept from the fade
    // would still be "Rovers".
    s.edit->m_TextSettings.m_Text = "City";
    // Deactivating the dialog is enough to update the label; FadeOut is not called on this path.
    s.dialog->SetActive(false);
    EXPECT_EQ(Shown(s.name->m_TeamNameLabel), "City");
}
