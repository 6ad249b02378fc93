// The small word lists: categories (format, picks, draws and their empty answers), the plain word list, the custom
// dictionary's file across a restart (refused names and words, a failed write keeping the old file) and the daily
// words' reading; the anagram tool's file in the persistent-data folder.

#include "dictionary/anagrams.h"
#include "dictionary/basic_dictionary.h"
#include "dictionary/categories.h"
#include "dictionary/custom_dictionary.h"
#include "dictionary/daily_words.h"
#include "platform/testing/test_world.h"

#include "tests/dictionary/dictionary_fixture.h"
#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

using dictionary_testing::TextOf;

namespace {

// Binary mode keeps line ends as they are, so comparisons are exact to the byte. A file that
// cannot be opened gives an empty string, just as an empty file does, so existence has to be
// checked separately.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> WordsOf(const CCategories::CCategory& category) {
    std::vector<std::string> words;
    for (const CCategories::CWord& word : category.m_Words)
        words.push_back(word.m_Text);
    return words;
}

// The text is assigned after the component is added but before any frame runs, and loading happens
// in the frames. A test can therefore still set the component's other fields before its first
// RunFrames.
struct CategoriesWorld {
    explicit CategoriesWorld(const std::string& text) {
        categories = t.Create("Categories")->AddComponent<CCategories>();
        categories->m_TextResource = TextOf(text);
    }
    platform::testing::TestWorld t{pegfall::testing::RegisterEverySubsystem};
    CCategories* categories = nullptr;
};

// A line starting with @ opens a category, and a closing @ is optional. The indexes used below
// follow this order: Animals 0, Fruit 1, Empty 2, Music 3.
const char* kCategories = "stray word\n@Animals@\nfox\nox\nrock-n-roll\nmr. big$#\nsea lion\n@Fruit\napple\n"
                          "supercalifragilistic\n@Empty\n@Music\ndrum\nfl(u)te\n";

} // namespace

TEST(Categories, ReadsTheFormatAndMarksDisabledCategories) {
    CategoriesWorld w(kCategories);
    // This has to be set before the frames run, because the load marks the categories. The name
    // matches Music whatever its case, so index 3 ends up not allowed but still in the list.
    w.categories->m_DisabledCategories = {"MUSIC"};
    w.t.RunFrames(3);
    CCategories& c = *w.categories;
    EXPECT_TRUE(c.HasLoaded());
    // The component switches itself off once loaded; its lookups go on working.
    EXPECT_FALSE(c.enabled());
    ASSERT_EQ(c.m_Categories.size(), 4u);
    EXPECT_EQ(c.m_Categories[0]->m_Description, "Animals");
    // The word before any category is dropped, "ox" is too short, symbols and spaces go, the long word is skipped.
    EXPECT_EQ(WordsOf(*c.m_Categories[0]), (std::vector<std::string>{"fox", "rocknroll", "mrbig", "sealion"}));
    EXPECT_EQ(WordsOf(*c.m_Categories[1]), (std::vector<std::string>{"apple"}));
    EXPECT_TRUE(c.m_Categories[0]->m_Allowed);
    EXPECT_FALSE(c.m_Categories[3]->m_Allowed);

    EXPECT_EQ(c.FindCategoryArrayId("fruit"), 1);
    // An unknown name gives 0, which is also the index of Animals, so a 0 alone does not tell a
    // caller that the name was found.
    EXPECT_EQ(c.FindCategoryArrayId("nothing"), 0);
    // Part of a name is enough here, in either case: ANIM finds Animals.
    EXPECT_EQ(c.GetCategory(std::string_view("ANIM")), c.m_Categories[0]);
    EXPECT_EQ(c.GetCategory(2), c.m_Categories[2]);
    c.SelectCategory("music");
    EXPECT_EQ(c.GetCurrentCategoryArrayId(), 3);
    // Selecting an unknown name leaves the earlier selection in place, so the index stays at 3.
    c.SelectCategory("nothing");
    EXPECT_EQ(c.GetCurrentCategoryArrayId(), 3);
}

TEST(Categories, PicksAndDrawsWordsOutsideTheCategoryLeftOut) {
    CategoriesWorld w(kCategories);
    // With a single easy name the random pick has only one possible result, so the test can
    // compare it exactly.
    w.categories->m_EasyCategories = {"fruit"};
    w.t.RunFrames(3);
    CCategories& c = *w.categories;
    const auto easy = c.PickRandomCategory(true);
    ASSERT_EQ(easy, c.m_Categories[1]);
    // A pick does three things at once: it marks the category as used, makes it the current one
    // and adds it to the used list.
    EXPECT_TRUE(easy->m_Used);
    EXPECT_EQ(c.Category(), easy);
    ASSERT_EQ(c.m_UsedCategories.size(), 1u);

    // apple is absent because Fruit is the category left out, and fl(u)te because it must not come
    // up under a length limit. The check is one-sided: it rejects other words but does not demand
    // that each of these appears.
    const std::vector<std::string> allowedOutsideFruit{"fox", "rocknroll", "mrbig", "sealion", "drum"};
    for (int i = 0; i < 40; ++i) {
        const std::string word = c.GetRandomWord(easy, 8, false);
        EXPECT_NE(std::find(allowedOutsideFruit.begin(), allowedOutsideFruit.end(), word), allowedOutsideFruit.end())
            << word;
    }
    // Without a length limit every word may come, the disallowed ones too.
    bool sawParenthesis = false;
    // The draws are random, so the loop allows up to 200 tries and ends at the first sighting.
    for (int i = 0; i < 200 && !sawParenthesis; ++i)
        sawParenthesis = c.GetRandomWord(easy, -1, false) == "fl(u)te";
    EXPECT_TRUE(sawParenthesis);
    // Empty can be drawn as well. It has no word to give, so the draw logs this line.
    EXPECT_TRUE(w.t.log().Contains("[ Categories: the category Empty holds no words ]"));

    // The flag is set by hand so that ResetWords has something to clear. The reset covers the used
    // list, the mark on each used category and the found marks on words.
    c.m_Categories[0]->m_Words[0].m_Found = true;
    c.ResetWords();
    EXPECT_TRUE(c.m_UsedCategories.empty());
    EXPECT_FALSE(easy->m_Used);
    EXPECT_FALSE(c.m_Categories[0]->m_Words[0].m_Found);
}

TEST(Categories, AnswersEmptyWithALogLine) {
    CategoriesWorld w("@Only\nword\n");
    w.t.RunFrames(3);
    CCategories& c = *w.categories;
    // No easy names were set in this world, so an easy pick has nothing to choose from and answers
    // null.
    EXPECT_EQ(c.PickRandomCategory(true), nullptr);
    EXPECT_TRUE(w.t.log().Contains("[ Categories: there are no easy category names ]"));
    EXPECT_EQ(c.GetRandomWord(nullptr, 5, false), "");
    EXPECT_TRUE(w.t.log().Contains("[ Categories: GetRandomWord needs the category to leave out ]"));
    // The only category left out: no attempt finds a word.
    EXPECT_EQ(c.GetRandomWord(c.m_Categories[0], 5, false), "");
    // With one category only index 0 is valid, so this tries the first index past the end and the
    // next line one below the start.
    EXPECT_EQ(c.GetCategory(1), nullptr);
    EXPECT_EQ(c.GetCategory(-1), nullptr);
    EXPECT_TRUE(w.t.log().Contains("[ Categories: a category index is outside the list ]"));

    CategoriesWorld none("");
    none.t.RunFrames(3);
    EXPECT_EQ(none.categories->PickRandomCategory(false), nullptr);
    EXPECT_TRUE(none.t.log().Contains("[ Categories: there are no categories to pick from ]"));
    // An index of -1 means that no category is current, which differs from the 0 that a failed
    // name lookup gives.
    EXPECT_EQ(none.categories->GetCurrentCategoryArrayId(), -1);
}

TEST(BasicDictionary, KeepsLowerCasedWordsWithoutInvalidCharactersAndSendsItsMessages) {
    // The recorders must be registered too, since NoteTaker is the component that receives the
    // loaded message.
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystemAndRecorders);
    auto* notes = t.Create("Notes")->AddComponent<pegfall::testing::NoteTaker>();
    auto* basic = t.Create("Basic")->AddComponent<CBasicDictionary>();
    // The text mixes both kinds of line end, a blank line, an apostrophe and a space. A line with
    // an invalid character is dropped whole: sea lion disappears here, whereas a category would
    // keep it as sealion.
    basic->m_BasicDictionaryFile = TextOf("Apple\r\nit's\n\npear\nsea lion\nplum\n");
    basic->m_OnLoadedMessages.push_back(pegfall::testing::NoteCall(notes, "loaded"));
    EXPECT_FALSE(basic->IsLoaded());
    t.RunFrames(2);
    EXPECT_EQ(basic->Words(), (std::vector<std::string>{"apple", "pear", "plum"}));
    EXPECT_EQ(basic->m_TotalWordCount, 3);
    EXPECT_TRUE(basic->IsLoaded());
    EXPECT_EQ(notes->Count("loaded"), 1);
    // Indexes count only the kept words, so pear is 1 although two lines stand between it and
    // Apple in the text.
    EXPECT_EQ(basic->GetWordArrayId("PEAR"), 1);
    EXPECT_EQ(basic->GetWordArrayId("it's"), -1);
    EXPECT_TRUE(basic->DoesWordExist("Plum"));
    EXPECT_TRUE(basic->HasInvalidChars("a?"));
}

TEST(CustomDictionary, WordsSurviveARestartAndCaseDuplicatesAreIgnored) {
    platform::testing::TestWorld first(pegfall::testing::RegisterEverySubsystem);
    auto* custom = first.Create("Custom")->AddComponent<CCustomDictionary>();
    first.RunFrames(3);
    EXPECT_TRUE(custom->HasLoaded());
    EXPECT_FALSE(custom->enabled());
    const std::filesystem::path file = first.persistentDataPath() / "customdictionary.txt";
    // The field starts as a bare name and holds the full path after loading.
    EXPECT_EQ(custom->m_FileName, file.string());
    custom->Add("Zebra");
    custom->Add("zebra");
    custom->Add("yak");
    custom->Add("bad\nword");
    // Four adds leave two words: the second zebra differs only in case, so the first spelling
    // stays, and the word with a line break is refused.
    EXPECT_EQ(custom->m_WordCount, 2);
    EXPECT_EQ(FileText(file), "Zebra\nyak\n");
    EXPECT_TRUE(first.log().Contains("[ Custom dictionary: a word must be one line of text ]"));
    first.engine().Shutdown();

    // Passing the first world gives the second the same data folder, which is what makes this a
    // restart and not a fresh install.
    platform::testing::TestWorld second(pegfall::testing::RegisterEverySubsystem, first);
    auto* again = second.Create("Custom")->AddComponent<CCustomDictionary>();
    // An add before the first fixed step reads the file first.
    again->Add("emu");
    // Without that early read the list would hold only emu, and saving it would overwrite the two
    // older words.
    EXPECT_EQ(again->Words(), (std::vector<std::string>{"Zebra", "yak", "emu"}));
    second.RunFrames(3);
    EXPECT_EQ(again->m_FileName, file.string());
    EXPECT_TRUE(again->DoesWordExist("ZEBRA"));
    again->DeleteWord("YAK");
    // Three words less one is two, so the frames run after the early add did not read the file in
    // a second time.
    EXPECT_EQ(again->m_WordCount, 2);
    EXPECT_EQ(FileText(file), "Zebra\nemu\n");
}

TEST(CustomDictionary, RefusesFileNamesLeavingTheFolderAndKeepsTheOldFileWhenAWriteFails) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystem);
    // The names try a parent folder, a subfolder and no name at all.
    for (const char* name : {"../outside.txt", "sub/words.txt", ""}) {
        auto* refused = t.Create("Refused")->AddComponent<CCustomDictionary>();
        refused->m_FileName = name;
        refused->Add("word");
        // A refused name only stops the file from being used: the word is still kept in memory,
        // and the name stays as given instead of becoming a full path.
        EXPECT_TRUE(refused->DoesWordExist("word")) << name;
        EXPECT_EQ(refused->m_FileName, name);
    }
    EXPECT_TRUE(t.log().Contains("is refused (a name without"));
    EXPECT_FALSE(std::filesystem::exists(t.persistentDataPath().parent_path() / "outside.txt"));

    auto* custom = t.Create("Custom")->AddComponent<CCustomDictionary>();
    custom->Add("old");
    const std::filesystem::path file = t.persistentDataPath() / "customdictionary.txt";
    {
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignoring it
        // makes the write fail with an error instead, which is the case under test.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        // The old content takes 4 bytes with its line end and fits in 6; with the new word it
        // would need 34. Only the soft limit is lowered, so it can be raised again afterwards.
        limit.rlim_cur = 6;
        setrlimit(RLIMIT_FSIZE, &limit);
        custom->Add("a-word-too-long-for-the-limit");
        // The limit applies to the whole process, so it is lifted before anything else is written.
        // The signal handler is restored only after that, while no write can trip the low limit.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(FileText(file), "old\n");
    EXPECT_TRUE(t.log().Contains("[ Custom dictionary: cannot write "));
}

TEST(DailyWords, ReadsTheFirstWordOfEachLineOnce) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystem);
    auto* daily = t.Create("Daily")->AddComponent<CDailyWords>();
    // Only the first word of a line counts, in lower case. The second dawn is a duplicate, it's
    // has an invalid character and the blank line has no word, which leaves three.
    daily->m_DailyWordsResource = TextOf("Dawn the first light\r\n\nember glow\ndawn again\nit's\nquill\n");
    t.RunFrames(2);
    EXPECT_TRUE(daily->m_Initialised);
    EXPECT_EQ(daily->m_Words, (std::vector<std::string>{"dawn", "ember", "quill"}));
    EXPECT_EQ(daily->m_TotalWords, 3);
    EXPECT_TRUE(daily->DoesWordExitInList("EMBER"));
    // Without the dictionary and its common words nothing is merged; the component says so and stops.
    t.RunFrames(3);
    // The words are read in the first frames, and the merge with the dictionary is given up later.
    // The list already read stays usable after the component has stopped.
    EXPECT_FALSE(daily->enabled());
    EXPECT_TRUE(t.log().Contains("[ Daily words: the dictionary and its common words are needed"));
    EXPECT_EQ(daily->m_Words.size(), 3u);
}

TEST(Anagrams, SavesAndAppendsInThePersistentDataFolder) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystem);
    auto* anagrams = t.Create("Anagrams")->AddComponent<Dictionary::CAnagrams>();
    anagrams->AddAnagram("rest", {"erst"});
    anagrams->AddAnagram("tier", {"rite", "tire"});
    EXPECT_EQ(anagrams->m_WordsWithAnagramsCount, 2);
    anagrams->Save();
    const std::filesystem::path file = t.persistentDataPath() / "anagrams.txt";
    EXPECT_EQ(Dictionary::CAnagrams::FilePath(), file.string());
    // Append writes straight to the file and leaves the list in memory alone, so sit is not among
    // the words a later Save writes.
    anagrams->Append("sit", {"its", "tis"});
    // The line break would split the entry over two lines of the file, so nothing is written for
    // it.
    anagrams->Append("two\nlines", {});
    EXPECT_EQ(FileText(file), "rest,erst\ntier,rite,tire\nsit,its,tis\n");
    EXPECT_TRUE(anagrams->DoesWordExistInList("TIER"));
    anagrams->Save();
    // Save replaces the whole file with the two words in memory, so the appended line is gone.
    EXPECT_EQ(FileText(file), "rest,erst\ntier,rite,tire\n");
    anagrams->DeleteFile();
    EXPECT_FALSE(std::filesystem::exists(file));
}
