// Text effects of labels: the marquee stepping its window by whole letters or sliding smoothly, and the typewriter
// revealing letter by letter or word by word. Letters are UTF-16 units, so accented letters count once.

#include "font_fixture.h"

#include "presentation/text/bitmap_font.h"
#include "presentation/text/scroll_text.h"
#include "presentation/text/text_appear.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::Font::Modifers::CScrollText;
using marlint::UI::Font::Modifers::CTextAppear;
using namespace font_testing;

namespace {

/// Letters of "Even_10_R": A, B, C, D, é and a space 10 pixels wide sliding 10 per letter, and a wide W (20).
std::string EvenLibrary() {
    std::string font = "<Font font=\"Even\" size=\"10\" style=\"R\">";
    const std::vector<std::pair<std::string, std::string>> letters = {
        {"A", "10"}, {"B", "10"}, {"C", "10"}, {"D", "10"}, {"é", "10"}, {" ", "10"}, {"W", "20"}};
    int x = 0;
    for (const auto& [ascii, width] : letters) {
        // With no offsets and no overlap, the width of a text is the plain sum of its letters:
        // "ABC" is 30 and "W" is 20. The pixel tests depend on this.
        font += "<L ascii=\"" + ascii + "\" actualArea=\"" + std::to_string(x) + ",0," + width +
                ",20\" letterArea=\"0,0," + width +
                ",20\" positionalOffsets=\"0,0,0,0\" previousOverlap=\"0\" "
                "overlapWidth=\"0\"/>";
        // Each letter gets a cell of 20 pixels on the sheet, enough for the wide W, so no two
        // areas overlap.
        x += 20;
    }
    return Library({font + "</Font>"}, "w=\"256\" h=\"64\"");
}

// All effects in a test write to the one label. An effect that is no longer wanted has to be
// disabled or destroyed before another one is watched.
class TextEffects : public FontWorld {
protected:
    CBaseBitmapFont* label = nullptr;

    void SetUp() override {
        // The base set-up goes first, since the manager and the label are made with what it
        // prepares.
        FontWorld::SetUp();
        MakeManager(EvenLibrary());
        label = MakeLabel();
        // The name is made of the font, size and style attributes of the library above, joined by
        // underscores.
        label->m_Settings.m_FontName = "Even_10_R";
    }

    // The unit of `speed` depends on the type. For letters it is the seconds between two steps of
    // the window, for pixels it is units per second: 100 moves 2 units in a fixed step of 0.02 s.
    CScrollText* MakeScroller(CScrollText::_Type type, const std::string& text, int window, float speed) {
        auto* scroller = w.Create("Marquee")->AddComponent<CScrollText>();
        scroller->m_Type = type;
        scroller->m_Font = Ref<CBaseBitmapFont>(label);
        scroller->m_TextToScroll = text;
        scroller->m_MaxCharacters = window;
        scroller->m_ScrollSpeed = speed;
        return scroller;
    }

    // The timer is the interval between two reveals in seconds. Without `autoStart` the typewriter
    // begins paused and waits for Pause(false).
    CTextAppear* MakeTypewriter(CTextAppear::_Type type, const std::string& text, bool autoStart) {
        auto* typewriter = w.Create("Typewriter")->AddComponent<CTextAppear>();
        typewriter->m_Type = type;
        typewriter->m_Font = Ref<CBaseBitmapFont>(label);
        typewriter->m_TextToScroll = text;
        typewriter->m_Timer = 0.1f;
        typewriter->m_AutoStart = autoStart;
        return typewriter;
    }

    /// Each new text the label shows within `steps` fixed steps, with the fixed step it appeared on.
    std::vector<std::pair<std::string, std::uint64_t>> Watch(int steps) {
        std::vector<std::pair<std::string, std::uint64_t>> shown;
        // The text already on the label is the starting point and is not reported. A reveal equal
        // to the text before it goes unnoticed too, so the cases use texts that change at each
        // step.
        std::string last = label->m_Settings.m_UnmodifiedText;
        for (int i = 0; i < steps; ++i) {
            pegfall::testing::RunFixedSteps(w, 1);
            if (label->m_Settings.m_UnmodifiedText != last) {
                last = label->m_Settings.m_UnmodifiedText;
                // The count runs on for the whole life of the world, so just the differences
                // between two entries mean anything.
                shown.emplace_back(last, w.world().time().fixedStepCount);
            }
        }
        return shown;
    }

    static std::vector<std::string> Texts(const std::vector<std::pair<std::string, std::uint64_t>>& shown) {
        std::vector<std::string> out;
        for (const auto& [text, step] : shown)
            out.push_back(text);
        return out;
    }

    /// The fixed steps between consecutive texts.
    static std::vector<std::uint64_t> Gaps(const std::vector<std::pair<std::string, std::uint64_t>>& shown) {
        std::vector<std::uint64_t> out;
        // Starting at 1 makes an empty list or a single text give no gaps at all.
        for (std::size_t i = 1; i < shown.size(); ++i)
            out.push_back(shown[i].second - shown[i - 1].second);
        return out;
    }
};

// --- the marquee ----------------------------------------------------------------------------------------------------

TEST_F(TextEffects, LetterMarqueeStepsItsWindowAndWraps) {
    // Letter i of a window is the text's letter at (offset + i) modulo its length. For "ABC" with
    // a window of 5 the offset 1 gives B, C, A, B, C. The first table row uses letters the font
    // does not have; here texts are compared, not widths.
    struct Case {
        const char* name;
        std::string text;
        int window;
        std::vector<std::string> windows; // the first four
    } cases[] = {
        {"a longer text", "ABCDEFGHIJKL", 10, {"ABCDEFGHIJ", "BCDEFGHIJK", "CDEFGHIJKL", "DEFGHIJKLA"}},
        {"a window longer than the text repeats it", "ABC", 5, {"ABCAB", "BCABC", "CABCA", "ABCAB"}},
        {"an accented letter is one letter", "Café", 3, {"Caf", "afé", "féC", "éCa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScrollText* scroller = MakeScroller(CScrollText::_Type::Letter, c.text, c.window, 0.25f);
        const auto shown = Watch(60);
        // Has to stop the test when it fails, since the next comparison takes four entries without
        // looking.
        ASSERT_GE(shown.size(), 4u);
        const std::vector<std::string> texts = Texts(shown);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4), c.windows);
        // 0.25 / 0.02 is 12.5, and a step can happen just on a whole fixed step, hence 13.
        for (std::uint64_t gap : Gaps(shown))
            EXPECT_EQ(gap, 13u) << "one step per 0.25 s at 0.02 s per fixed step";
        EXPECT_EQ(label->DefaultText(), shown.back().first);
        // The old marquee would go on writing to the label, so it is destroyed and one step is run
        // before the next case starts.
        w.world().Destroy(&scroller->gameObject());
        pegfall::testing::RunFixedSteps(w, 1);
    }
}

TEST_F(TextEffects, MarqueeWithoutTextOrWithAHugeWindow) {
    label->SetText("kept", false);
    CScrollText* empty = MakeScroller(CScrollText::_Type::Pixel, "", 10, 100);
    Watch(30);
    EXPECT_EQ(label->m_Settings.m_UnmodifiedText, "kept") << "an empty text shows nothing";
    EXPECT_EQ(empty->m_StringOffset, 0);
    // Switched off so that the marquee made next is the one thing acting on the label.
    empty->setEnabled(false);

    // The speed equals one fixed step, so the window moves at each step and few steps are needed.
    // A window of this length must be cut to the limit before a text is built from it.
    CScrollText* huge = MakeScroller(CScrollText::_Type::Letter, "AB", 2000000000, 0.02f);
    Watch(2); // the first step starts the timer, the second shows the first window
    EXPECT_EQ(huge->m_TempString.size(), static_cast<std::size_t>(CScrollText::kMaxWindow))
        << "no longer than a label lays out";
    EXPECT_EQ(huge->m_TempString.substr(0, 4), "ABAB");

    huge->m_TextToScroll = "C";
    // Text, offset and window are changed in the running marquee, not through a setter, so the
    // next steps meet a state that does not fit together and must bring the offset back into
    // range.
    huge->m_StringOffset = 1; // past the end of the shorter text
    huge->m_MaxCharacters = -3;
    Watch(2);
    EXPECT_EQ(huge->m_TempString, "") << "no letters in a window of no length";
    EXPECT_EQ(huge->m_StringOffset, 0);
}

TEST_F(TextEffects, PixelMarqueeSlidesAndStepsWhenALetterHasPassed) {
    CScrollText* scroller = MakeScroller(CScrollText::_Type::Pixel, "ABCD", 3, 100); // 2 units per fixed step
    // The offset is where each slide begins. Its y and z must survive the sliding, which changes x
    // alone.
    scroller->m_Offset = Vector3(50, 7, 1);
    std::vector<float> xs;
    std::vector<std::string> windows;
    pegfall::testing::RunFixedSteps(w, 1); // the first step records the position only
    EXPECT_TRUE(scroller->m_Initialised);
    EXPECT_EQ(label->m_Settings.m_UnmodifiedText, "");
    for (int i = 0; i < 11; ++i) {
        pegfall::testing::RunFixedSteps(w, 1);
        xs.push_back(scroller->transform().localPosition().x);
        windows.push_back(scroller->m_TempString);
    }
    // The first slide steps at once; then the window steps each time a 10-unit letter has slid past.
    EXPECT_EQ(xs, (std::vector<float>{50, 48, 46, 44, 42, 50, 48, 46, 44, 42, 50}));
    EXPECT_EQ(windows,
              (std::vector<std::string>{"ABC", "ABC", "ABC", "ABC", "ABC", "BCD", "BCD", "BCD", "BCD", "BCD", "CDA"}));
    EXPECT_EQ(scroller->transform().localPosition(), Vector3(50, 7, 1));
    EXPECT_EQ(scroller->m_Difference, 0) << "windows of one width";
    EXPECT_EQ(scroller->m_LetterPixelSize, 10);
}

TEST_F(TextEffects, PixelMarqueeCentresAWidthChange) {
    // A window of one letter: A (10 units) then W (20 units); the slide restarts at minus half the change.
    CScrollText* scroller = MakeScroller(CScrollText::_Type::Pixel, "AW", 1, 100);
    // One step to record the position and one to show the first window.
    pegfall::testing::RunFixedSteps(w, 2);
    EXPECT_EQ(scroller->m_TempString, "A");
    EXPECT_EQ(scroller->m_Difference, 0) << "the first difference is 0";
    // The A is 10 units wide, so at 2 units per step five steps carry it past and bring in the W.
    pegfall::testing::RunFixedSteps(w, 5);
    EXPECT_EQ(scroller->m_TempString, "W");
    EXPECT_EQ(scroller->m_PreviousWidth, 10);
    EXPECT_EQ(scroller->m_CurrentWidth, 20);
    // Half the growth in width, (20 - 10) / 2 = 5, which is also where x stands at the restart.
    EXPECT_EQ(scroller->m_Difference, 5);
    EXPECT_EQ(scroller->transform().localPosition().x, 5);
    // The width that must pass before the next step is that of the letter now first in the window:
    // the W needs 20 / 2 = 10 steps.
    EXPECT_EQ(scroller->m_LetterPixelSize, 20) << "the W leaves next";
}

// --- the typewriter -------------------------------------------------------------------------------------------------

TEST_F(TextEffects, TypewriterRevealsLettersOrWordsOverTime) {
    using T = CTextAppear::_Type;
    // A word is revealed together with the space after it, so "one " comes before "one two". In "a
    // b" the second space closes a word without letters, which still takes an interval of its own.
    struct Case {
        const char* name;
        T type;
        std::string text;
        std::vector<std::string> reveals;
    } cases[] = {
        {"letters, é as one", T::Letter, "Olé!", {"O", "Ol", "Olé", "Olé!"}},
        {"words", T::Word, "one two", {"one ", "one two"}},
        {"accented words", T::Word, "très été ça", {"très ", "très été ", "très été ça"}},
        {"two spaces make an empty word", T::Word, "a  b", {"a ", "a  ", "a  b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextAppear* typewriter = MakeTypewriter(c.type, c.text, true);
        const auto shown = Watch(60);
        EXPECT_EQ(Texts(shown), c.reveals);
        const std::vector<std::uint64_t> gaps = Gaps(shown);
        // Compares the intervals with each other and not with a fixed number. The wait before the
        // first reveal is not part of the list.
        for (std::uint64_t gap : gaps)
            EXPECT_EQ(gap, gaps.front()) << "one reveal per interval";
        EXPECT_TRUE(typewriter->m_Finished);
        EXPECT_EQ(typewriter->m_CurrentText, c.text);
        EXPECT_EQ(label->DefaultText(), c.text);
        w.world().Destroy(&typewriter->gameObject());
        pegfall::testing::RunFixedSteps(w, 1);
    }
}

TEST_F(TextEffects, TypewriterWaitsForResumeAndRestartsOnANewText) {
    CTextAppear* typewriter = MakeTypewriter(CTextAppear::_Type::Letter, "ABCD", false);
    EXPECT_TRUE(Watch(20).empty()) << "nothing until resumed";
    EXPECT_TRUE(typewriter->m_Paused);

    // Pause takes the wanted state, so false resumes. The count of revealed letters starts here,
    // as nothing was shown during the wait.
    typewriter->gameObject().SendMessage("Pause", Arg(false));
    EXPECT_EQ(Texts(Watch(12)), (std::vector<std::string>{"A", "AB"}));
    typewriter->Pause(true);
    EXPECT_TRUE(Watch(20).empty()) << "paused mid-way";

    // A new text clears what was revealed and starts over; the "AB" already shown is not
    // continued.
    typewriter->gameObject().SendMessage("SetText", Arg(std::string("Dé")));
    EXPECT_EQ(typewriter->m_CurrentText, "");
    EXPECT_TRUE(typewriter->m_Paused) << "a new text waits again without auto start";
    typewriter->Pause(false);
    EXPECT_EQ(Texts(Watch(20)), (std::vector<std::string>{"D", "Dé"}));
    EXPECT_TRUE(typewriter->m_Finished);

    // A full text cut short while revealing ends at its own length, never past it.
    CTextAppear* cut = MakeTypewriter(CTextAppear::_Type::Letter, "ABCD", true);
    Watch(14);
    // The next part makes sense just with two letters revealed, hence an assertion.
    ASSERT_EQ(cut->m_CurrentText, "AB");
    // Written to the field directly, because SetText would start the reveal again. Two letters are
    // out and the text now has one, so the next reveal has to shorten what is shown.
    cut->m_TextToScroll = "A";
    Watch(7);
    // Read from the typewriter and not from the label, which the first typewriter of this test is
    // also linked to.
    EXPECT_EQ(cut->m_CurrentText, "A");
    EXPECT_TRUE(cut->m_Finished);
}

TEST_F(TextEffects, TypewriterOfAnEmptyTextOrOfScrollTypeShowsNothing) {
    label->SetText("kept", false);
    // Both share the label and neither may write to it, so one check of the text covers the two.
    CTextAppear* letters = MakeTypewriter(CTextAppear::_Type::Letter, "", true);
    CTextAppear* scroll = MakeTypewriter(CTextAppear::_Type::Scroll, "ABC", true);
    Watch(20);
    EXPECT_EQ(label->m_Settings.m_UnmodifiedText, "kept");
    // A text without letters counts as fully revealed, while the scroll type is not played by this
    // component and so does not reach its end.
    EXPECT_TRUE(letters->m_Finished);
    EXPECT_FALSE(scroll->m_Finished);
    EXPECT_EQ(scroll->m_CurrentText, "");
}

} // namespace
