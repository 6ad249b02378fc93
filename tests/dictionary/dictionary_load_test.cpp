// Loading the word dictionary: both text formats into the letter lists (counts, case, skipped lines), the start
// delay and the loaded messages, a missing asset, second loads, and the lookups on the loaded lists.

#include "tests/dictionary/dictionary_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Dictionary::CDictionary;
using dictionary_testing::DictionaryWorld;
using State = CDictionary::_State;

namespace {

// One input text with its expected result. Words are listed in letter-list order, not text order,
// and the name is printed when a check fails.
struct FormatCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
    /// The meanings of the first word.
    std::vector<std::string> meanings;
};

// Takes the first word of the first list that has one, so the lowest initial letter decides and
// not the place in the text. An empty result can mean no words at all or a first word without
// meanings.
std::vector<std::string> FirstMeanings(CDictionary& d) {
    for (const auto& list : d.m_WordLists)
        if (!list.m_Words.empty()) return list.m_Words.front().m_Meaning;
    return {};
}

} // namespace

TEST(DictionaryLoad, FormatATextGivesTheLetterLists) {
    // The number after the comma says how many following lines are meanings. "ox,1" is dropped
    // before its count is used, so "bull,0" is read as a word line. Words of two and ten letters
    // are refused, while nine still fits. The literal before "clair" is split because c is a hex
    // digit and would otherwise be taken into the \xA9 escape.
    const std::vector<FormatCase> cases = {
        {"a word with two meanings, then a word line again",
         "cat,2\nsmall pet\nlion's cousin\ndog,0\n",
         {"cat", "dog"},
         {"small pet", "lion's cousin"}},
        {"capitals are lowered", "Cat,0\n", {"cat"}, {}},
        {"a short word is skipped and its meaning read as a word line", "ox,1\nbull,0\n", {"bull"}, {}},
        {"a count that is no number leaves the word without meanings", "cat,two\nmeaning\n", {"cat", "meaning"}, {}},
        {"a line without comma is a word", "cat\r\nhorse\r\n", {"cat", "horse"}, {}},
        {"a count past the end takes what is left", "cat,5\nonly\n", {"cat"}, {"only"}},
        {"a negative count takes nothing", "cat,-3\ndog,0\n", {"cat", "dog"}, {}},
        {"a digit or a non-English letter starts no word",
         "9lives,0\n\xC3\xA9"
         "clair,0\n_abc,0\nzebra,0\n",
         {"zebra"},
         {}},
        {"too long words are skipped", "abcdefghij,0\nabcdefghi,0\n", {"abcdefghi"}, {}},
    };
    for (const FormatCase& c : cases) {
        DictionaryWorld w(c.text);
        // Loads at once on the calling thread, so the lists can be checked without running a
        // frame.
        w.dictionary->LoadDictionaryWithoutThread();
        EXPECT_EQ(w.Words(), c.words) << c.name;
        EXPECT_EQ(FirstMeanings(*w.dictionary), c.meanings) << c.name;
        EXPECT_EQ(w.dictionary->m_TotalWords, static_cast<int>(c.words.size())) << c.name;
        // All 26 lists exist even when most letters have no word, which is what lets a letter's
        // index be used directly: c is 2.
        ASSERT_EQ(w.dictionary->m_WordLists.size(), 26u) << c.name;
        EXPECT_EQ(w.dictionary->m_WordLists[2].m_Letter, 'c') << c.name;
    }
}

TEST(DictionaryLoad, FormatBTextKeepsTheWordsCaseAndSplitsItsMeanings) {
    // The word stands between the quotes, the type in parentheses is dropped and the rest is split
    // at each semicolon. In the first case the space after the semicolon stays, giving " to
    // leave", while the closing quote goes. The line "ab"( has exactly five characters and is
    // still too short.
    const std::vector<FormatCase> cases = {
        {"a quoted word with two meanings",
         "\"Abandon\" (v. t.) To give up; to leave\"\n",
         {"Abandon"},
         {"To give up", " to leave"}},
        {"a line of five characters is skipped", "\"ab\"(\n\"Cattle\" (n.) Cows\n", {"Cattle"}, {"Cows"}},
        {"a line without parentheses is skipped", "\"Abandon\" v. t. To give up\n", {}, {}},
        {"a first letter that is no letter is skipped",
         "\"1abc\" (n.) A number\n\"\xC3\xA9t\xC3\xA9\" (n.) Summer\n",
         {},
         {}},
        {"nothing after the type gives no meanings", "\"Zebra\" (n.)\n", {"Zebra"}, {}},
    };
    for (const FormatCase& c : cases) {
        DictionaryWorld w(c.text);
        w.dictionary->LoadCompleteDictionary();
        // Two frames stay far below the one-second start delay, so the single loaded message
        // counted below comes from this call and not from the automatic load. It is sent even when
        // all lines were skipped.
        w.t.RunFrames(2);
        EXPECT_EQ(w.Words(), c.words) << c.name;
        EXPECT_EQ(FirstMeanings(*w.dictionary), c.meanings) << c.name;
        EXPECT_EQ(w.Loads(), 1) << c.name;
        // The expected log line is chosen by the start of the case's name, so renaming that case
        // changes what is checked.
        EXPECT_EQ(w.t.log().Contains("[ Dictionary: a word-list line has no meaning after its ')' ]"),
                  std::string(c.name).starts_with("nothing after"))
            << c.name;
    }
}

TEST(DictionaryLoad, TheWorkerLoadsAfterOneSecondAndTheMessagesRunOnce) {
    DictionaryWorld w("cat,1\nsmall pet\ndog,0\nbird,0\n");
    w.t.RunSeconds(0.9);
    EXPECT_EQ(w.dictionary->m_State.load(), State::Loading);
    EXPECT_FALSE(w.dictionary->Loaded());
    // Brings the total to about two seconds, well past the delay that had not yet run out at 0.9.
    w.RunLoad();
    EXPECT_TRUE(w.dictionary->Loaded());
    EXPECT_EQ(w.Loads(), 1);
    EXPECT_EQ(w.dictionary->m_TotalWords, 3);
    // The raw text is released once it has been turned into lists.
    EXPECT_TRUE(w.dictionary->m_DictionaryTextData.empty());
    w.t.RunSeconds(2);
    EXPECT_EQ(w.Loads(), 1);
}

TEST(DictionaryLoad, AMissingAssetLogsAndWaits) {
    DictionaryWorld w("", false);
    w.RunLoad();
    EXPECT_TRUE(w.t.log().Contains("[ Missing Dictionary File ]"));
    // Waiting instead of Loaded, and no loaded message, so listeners are not told of a dictionary
    // that has no words.
    EXPECT_EQ(w.dictionary->m_State.load(), State::Waiting);
    EXPECT_TRUE(w.Words().empty());
    EXPECT_EQ(w.Loads(), 0);
}

TEST(DictionaryLoad, ASecondLoadLeavesFiftyTwoListsAndEveryWordOnce) {
    DictionaryWorld w("cat,0\ndog,0\n");
    w.RunLoad();
    w.dictionary->LoadDictionaryWithoutThread();
    // Each load appends 26 lists instead of replacing the old ones, but the words go into the
    // first 26. Indexes 0 to 25 therefore keep their meaning, and the extra lists stay empty.
    ASSERT_EQ(w.dictionary->m_WordLists.size(), 52u);
    EXPECT_EQ(w.Words(), (std::vector<std::string>{"cat", "dog"}));
    for (std::size_t i = 26; i < 52; ++i)
        EXPECT_TRUE(w.dictionary->m_WordLists[i].m_Words.empty());
    // Two and not four: the same text loaded again does not double its words.
    EXPECT_EQ(w.dictionary->m_TotalWords, 2);

    w.dictionary->m_Asset = dictionary_testing::TextOf("\"Cattle\" (n.) Cows\n");
    w.dictionary->LoadCompleteDictionary();
    w.t.RunFrames(2);
    EXPECT_EQ(w.dictionary->m_WordLists.size(), 78u);
    // Loading another text replaces the earlier words, so "cat" and "dog" are gone although the
    // number of lists grew to 78.
    EXPECT_EQ(w.Words(), (std::vector<std::string>{"Cattle"}));
    // One message for each of the three loads: the delayed one, the direct one and the one in the
    // other format.
    EXPECT_EQ(w.Loads(), 3);
    EXPECT_TRUE(w.dictionary->Loaded());
}

TEST(DictionaryLookups, FindWordsMeaningsAndListEntries) {
    DictionaryWorld w("cat,3\nsmall pet\nmouser\nfeline\ndog,0\nzebra,0\n");
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    EXPECT_TRUE(d.IsWordInDictionary("CAT"));
    EXPECT_TRUE(d.DoesWordExist("Dog"));
    EXPECT_FALSE(d.IsWordInDictionary("cow"));
    EXPECT_FALSE(d.IsWordInDictionary(""));
    // The first byte is outside a to z and has no letter list, so the lookup has to answer false
    // before it picks one.
    EXPECT_FALSE(d.IsWordInDictionary("\xC3\xA9t\xC3\xA9"));
    ASSERT_NE(d.FindWordData("Zebra"), nullptr);
    EXPECT_EQ(d.FindWordData("zebra")->m_Word, "zebra");
    EXPECT_EQ(d.FindWordData("yak"), nullptr);

    const std::vector<std::string> meanings = {"small pet", "mouser", "feline"};
    // The pick is random, so each draw is only checked to be one of the three meanings.
    for (int i = 0; i < 10; ++i) {
        const std::string meaning = d.GetRandomDefinitionViaWord("cat");
        EXPECT_NE(std::find(meanings.begin(), meanings.end(), meaning), meanings.end()) << meaning;
    }
    // A single space, not an empty string, stands for no definition, both for a word without
    // meanings and for an unknown word.
    EXPECT_EQ(d.GetRandomDefinitionViaWord("dog"), " ");
    EXPECT_EQ(d.GetRandomDefinitionViaWord("cow"), " ");

    EXPECT_EQ(d.GetWordViaArrayId(25, 0), "zebra");
    // The list for z holds one word, so index 1 is already outside; a bad word index and a bad
    // list index both give an empty string.
    EXPECT_EQ(d.GetWordViaArrayId(25, 1), "");
    EXPECT_EQ(d.GetWordViaArrayId(60, 0), "");
    EXPECT_EQ(d.WordCountInArray(2), 1);
    // A negative list index counts as an empty list and is logged, with a message of its own.
    EXPECT_EQ(d.WordCountInArray(-1), 0);
    EXPECT_TRUE(w.t.log().Contains("[ Dictionary: a letter list or word index is outside the lists ]"));
    EXPECT_TRUE(w.t.log().Contains("[ Dictionary: a letter list index is outside the lists ]"));

    d.AddWordToDictionary("COW");
    d.AddWordToDictionary("cat");
    d.CountTotalWords();
    // Three loaded words plus "cow"; "cat" was already there and is not added again.
    EXPECT_EQ(d.m_TotalWords, 4);
    // Shows that "COW" was stored in lower case, since this lookup does not lower the stored
    // words.
    EXPECT_TRUE(d.DoesWordExist("cow"));

    EXPECT_TRUE(d.HasInvalidChars("it's"));
    EXPECT_TRUE(d.HasInvalidChars("bad\xEF\xBF\xBDword"));
    EXPECT_FALSE(d.HasInvalidChars("fine"));

    // The created list ignores case as well, so "CAT" is refused as a repeat of "Cat".
    EXPECT_TRUE(d.CheckAndAddWordToCreatedList("Cat"));
    EXPECT_FALSE(d.CheckAndAddWordToCreatedList("CAT"));
    d.ClearGameCreatedList();
    EXPECT_TRUE(d.CreatedWordList().empty());
}

TEST(DictionaryLookups, FormatBWordsKeepTheirCapitals) {
    DictionaryWorld w("\"Abandon\" (v. t.) To give up\n");
    w.dictionary->LoadCompleteDictionary();
    w.t.RunFrames(2);
    EXPECT_TRUE(w.dictionary->IsWordInDictionary("abandon"));
    // DoesWordExist lowers its argument but compares it with the stored word as it is, so
    // "abandon" misses "Abandon". IsWordInDictionary ignores case on both sides.
    EXPECT_FALSE(w.dictionary->DoesWordExist("abandon"));
}

TEST(DictionaryLookups, TheLetterBiasPicksTheFirstEntryAtOrAbove) {
    DictionaryWorld w("");
    CDictionary& d = *w.dictionary;
    EXPECT_EQ(d.GetRandomLetterUsingBias(0.5f), "");
    EXPECT_TRUE(w.t.log().Contains("letter bias table is empty"));
    // The values work as rising upper bounds and the table is searched from the front: 0.1 stops
    // at E (0.2), and 0.6 stops at A because an equal value counts. 0.95 is above the last bound
    // and falls back to the first entry, E.
    d.m_LetterBias = {{"E", 0.2f}, {"A", 0.6f}, {"R", 0.9f}};
    EXPECT_EQ(d.GetRandomLetterUsingBias(0.1f), "E");
    EXPECT_EQ(d.GetRandomLetterUsingBias(0.6f), "A");
    EXPECT_EQ(d.GetRandomLetterUsingBias(0.95f), "E");
}
