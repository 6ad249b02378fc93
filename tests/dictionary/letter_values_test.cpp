// Letter values and the word pot: tile values, word scores and colours (a short designer table is completed from the
// defaults, and the component registers though it disables itself while enabling); the pot keeps the newest words in
// its file across a restart, trims at its maximum, refuses words with line breaks and keeps its old file when a
// write fails.

#include "dictionary/scrabble_data.h"
#include "dictionary/word_pot.h"
#include "platform/testing/test_world.h"

#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

using Dictionary::CScrabbleData;
using Dictionary::CWordPot;

namespace {

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool SameColour(const platform::Color& a, const platform::Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

/// Limits the size of the files this process writes while it lives, so that writing more fails (EFBIG).
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    rlimit old{};
    void (*previous)(int) = nullptr;
};

} // namespace

TEST(ScrabbleData, ScoresLettersAndWordsInEitherCase) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystem);
    auto* s = t.Create("Scrabble")->AddComponent<CScrabbleData>();
    const struct {
        const char* word;
        int score;
    } cases[] = {{"quiz", 22}, {"QUIZ", 22}, {"a1", 1}, {"", 0}, {"jinx", 18}, {"?", 0}, {"\xC3\xA9t\xC3\xA9", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(s->WordScore(c.word), c.score) << c.word;
    EXPECT_EQ(s->LetterScore('k'), 5);
    EXPECT_EQ(s->LetterScore('7'), 0);
}

TEST(ScrabbleData, RegistersWhileDisablingItselfAndGivesTheGroupColours) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystem);
    auto* s = t.Create("Scrabble")->AddComponent<CScrabbleData>();
    t.RunFrames(2);
    EXPECT_FALSE(s->enabled());
    EXPECT_EQ(CScrabbleData::Instance.get().get(), s);
    ASSERT_EQ(s->m_ColourData.size(), 7u);
    platform::Color red;
    ASSERT_TRUE(Dictionary::ParseHtmlColour("#E2232B", red));
    EXPECT_TRUE(SameColour(s->Colour('e'), red));
    EXPECT_TRUE(SameColour(s->Colour('?'), platform::Color::white()));
    EXPECT_EQ(s->m_ColourData[6].m_Letters, "QZ");
    EXPECT_EQ(s->m_ColourData[6].m_Value, 10);
    // Enabled again later: still the one instance, no duplicate error.
    s->setEnabled(true);
    t.RunFrames(1);
    EXPECT_FALSE(t.log().Contains("already have a singleton"));
}

TEST(ScrabbleData, AShortDesignerTableKeepsItsColoursAndGetsTheMissingGroups) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystem);
    auto* go = t.Create("Scrabble");
    go->SetActive(false);
    auto* s = go->AddComponent<CScrabbleData>();
    s->m_ColourData.push_back(CScrabbleData::CCharacterData{0, "", platform::Color(0, 0, 0, 1)});
    go->SetActive(true);
    ASSERT_EQ(s->m_ColourData.size(), 7u);
    EXPECT_TRUE(SameColour(s->Colour('a'), platform::Color(0, 0, 0, 1)));
    platform::Color purple;
    ASSERT_TRUE(Dictionary::ParseHtmlColour("B522C5", purple));
    EXPECT_TRUE(SameColour(s->Colour('z'), purple));
    EXPECT_EQ(s->m_ColourData[0].m_Letters, "AEIOULNSTR");
    platform::Color unchanged = platform::Color::white();
    EXPECT_FALSE(Dictionary::ParseHtmlColour("#12345", unchanged));
    EXPECT_FALSE(Dictionary::ParseHtmlColour("#GG0000", unchanged));
}

TEST(WordPot, AFreshInstallCreatesAnEmptyFileAndWordsSurviveARestart) {
    platform::testing::TestWorld first(pegfall::testing::RegisterEverySubsystem);
    auto* pot = first.Create("Pot")->AddComponent<CWordPot>();
    first.RunFrames(3);
    const std::filesystem::path file = first.persistentDataPath() / "wordpot.dat";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(FileText(file), "");
    pot->Add("sit");
    pot->Add("Rest");
    EXPECT_TRUE(pot->IsWordInPot("SIT"));
    EXPECT_FALSE(pot->IsWordInPot("tis"));
    first.engine().Shutdown();

    platform::testing::TestWorld second(pegfall::testing::RegisterEverySubsystem, first);
    auto* again = second.Create("Pot")->AddComponent<CWordPot>();
    // An add before the first fixed step reads the file first, so the words already kept stay.
    again->Add("tier");
    EXPECT_EQ(FileText(file), "SIT\nREST\nTIER\n");
    EXPECT_TRUE(again->IsWordInPot("rest"));
}

TEST(WordPot, TrimsToTheNewestWordsAndRefusesLineBreaks) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystem);
    auto* pot = t.Create("Pot")->AddComponent<CWordPot>();
    t.RunFrames(3);
    for (int i = 0; i < 300; ++i)
        pot->Add(std::string("w").append(std::to_string(i)));
    ASSERT_EQ(pot->m_Words.size(), 249u);
    EXPECT_EQ(pot->m_Words.front(), "W51");
    EXPECT_EQ(pot->m_Words.back(), "W299");
    const std::string text = FileText(t.persistentDataPath() / "wordpot.dat");
    EXPECT_EQ(text.substr(0, 4), "W51\n");

    // A maximum lowered below the count trims at the next add, to one word under the maximum.
    pot->m_MaxWordsInPot = 3;
    pot->Add("last");
    EXPECT_EQ(pot->m_Words, (std::vector<std::string>{"W299", "LAST"}));

    pot->Add("two\nlines");
    pot->Add("");
    EXPECT_EQ(pot->m_Words.size(), 2u);
    EXPECT_TRUE(t.log().Contains("[ Word pot: a word must be one line of text ]"));
}

TEST(WordPot, AFailedWriteKeepsTheOldFile) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystem);
    auto* pot = t.Create("Pot")->AddComponent<CWordPot>();
    t.RunFrames(1);
    pot->Add("keep");
    const std::filesystem::path file = t.persistentDataPath() / "wordpot.dat";
    {
        FileSizeLimit limit(8);
        pot->Add("a-much-longer-word-than-the-limit");
    }
    EXPECT_EQ(FileText(file), "KEEP\n");
    EXPECT_TRUE(t.log().Contains("[ Word pot: cannot write "));
    // Nothing of the failed write is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(t.persistentDataPath()))
        files += entry.path().filename().string().find("wordpot") != std::string::npos;
    EXPECT_EQ(files, 1);
}
