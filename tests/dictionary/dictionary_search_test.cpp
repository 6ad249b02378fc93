// Word searches: words made from letters, the size counts and their refused maximum, too few words, the random-word
// search on its worker with its seeded draws, the letter-string top-up and the scan for one word of a size.

#include "tests/dictionary/dictionary_fixture.h"

#include "platform/engine.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

using Dictionary::CDictionary;
using dictionary_testing::DictionaryWorld;
using State = CDictionary::_State;
using Words = std::vector<std::string>;

namespace {

// Each line holds a word and the number of meaning lines that follow it, here none. The words have
// three to five letters and share a small set of letters, so one letter string makes several of
// them. Only sits needs the same letter twice.
const char* kWords = "its,0\nsit,0\nsits,0\ntis,0\nsat,0\nstir,0\nrest,0\ntires,0\nrites,0\ntier,0\ntie,0\n"
                     "set,0\ntea,0\neat,0\nate,0\nseat,0\neast,0\n";

} // namespace

TEST(DictionarySearch, LettersFindTheWordsTheyMakeInEitherCase) {
    for (const char* letters : {"sit", "SIT", "Tis"}) {
        // A fresh world for each spelling keeps results of the previous pass from satisfying the
        // checks.
        DictionaryWorld w(kWords);
        w.RunLoad();
        CDictionary& d = *w.dictionary;
        EXPECT_TRUE(d.FindWordsUsingLetters(letters, 3, 5, 1, true, nullptr, 3, false)) << letters;
        EXPECT_EQ(d.PossibleWordLists(), (Words{"ITS", "SIT", "TIS"})) << letters;
        EXPECT_TRUE(d.CompleteList().empty());
        EXPECT_EQ(d.m_TotalPossibleWords, 3);
        // The counts are indexed by word size, so twelve entries cover sizes 0 to 11, and 11 is
        // the largest size a search accepts.
        ASSERT_EQ(d.WordSizeCounts().size(), 12u);
        EXPECT_EQ(d.WordSizeCounts()[3].m_Amount, 3);
        // sits lies within the size range but needs two S where the letters give one, so no word
        // of size 4 is counted.
        EXPECT_EQ(d.WordSizeCounts()[4].m_Amount, 0);
        // ITS brings in I, T and S, while SIT and TIS add no new letter. That set of three is
        // written twice, which gives six characters.
        EXPECT_EQ(d.m_LettersUsedInCompleteWordList, "ITSITS");
    }
}

TEST(DictionarySearch, WordsAlreadyGivenAndTheEarlyReturn) {
    DictionaryWorld w(kWords);
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    const Words current = {"ITS"};
    EXPECT_TRUE(d.FindWordsUsingLetters("sit", 3, 3, 1, true, &current, 3, false));
    // ITS can be made too, but it is in the list of words already given, so only the other two
    // remain.
    EXPECT_EQ(d.PossibleWordLists(), (Words{"SIT", "TIS"}));
    // The early return leaves the words found so far in the complete list.
    EXPECT_TRUE(d.FindWordsUsingLetters("tiers", 3, 5, 2, true, nullptr, 3, true));
    // These letters make ten of the words, yet with the last argument true the search stops as
    // soon as the minimum of 2 is reached.
    EXPECT_EQ(d.CompleteList().size(), 2u);
}

TEST(DictionarySearch, TooFewWordsFailsAndLeavesNoEarlierResults) {
    DictionaryWorld w(kWords);
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    // This search must succeed first: it fills the possible words, so the empty list checked at
    // the end shows that the failed search cleared them.
    ASSERT_TRUE(d.FindWordsUsingLetters("sit", 3, 3, 1, true, nullptr, 3, false));
    EXPECT_FALSE(d.FindWordsUsingLetters("sit", 3, 3, 5, true, nullptr, 3, false));
    EXPECT_TRUE(w.t.log().Contains("[ Dictionary: Error not enough words in list ( _minWordList: 5 ) ]"));
    // A failed search still leaves what it found in the complete list. Three words are fewer than
    // the five asked for, so only the possible words end up empty.
    EXPECT_EQ(d.CompleteList(), (Words{"ITS", "SIT", "TIS"}));
    EXPECT_TRUE(d.PossibleWordLists().empty());
}

TEST(DictionarySearch, WithoutAllLettersTheLetterStringIsLeftAsItIs) {
    DictionaryWorld w(kWords);
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    d.m_LettersUsedInCompleteWordList = "ABC";
    // Repeating the search would show letters being added by each run. The starting text shares no
    // letter with the search, so any change to it is visible.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(d.FindWordsUsingLetters("sit", 3, 3, 1, false, nullptr, 3, false));
    EXPECT_EQ(d.m_LettersUsedInCompleteWordList, "ABC");
}

TEST(DictionarySearch, AMaximumSizeAboveElevenIsRefused) {
    DictionaryWorld w(kWords);
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    EXPECT_FALSE(d.FindWordsUsingLetters("sit", 3, 12, 1, true, nullptr, 3, false));
    EXPECT_TRUE(w.t.log().Contains("[ Dictionary: a maximum word size of 12 is above 11 ]"));
    EXPECT_TRUE(d.FindWordsUsingLetters("sit", 3, 11, 1, true, nullptr, 3, false));

    // The worker search applies the same limit before it starts anything, so the state stays idle
    // and there is no result to collect.
    d.FindWordsUsingCoroutine(3, 12, 1);
    EXPECT_EQ(d.m_State.load(), State::Idle);
    // One line comes from each refused call; the search with a maximum of 11 adds none.
    EXPECT_EQ(w.t.log().Count("a maximum word size of 12 is above 11"), 2);
}

TEST(DictionarySearch, AllLettersInSearchString) {
    // The test is membership only, not a count: TISSS passes although SIT holds a single S. An
    // empty word passes against any letters, because it has no letter that could be missing.
    EXPECT_TRUE(CDictionary::AllLettersInSearchString("SIT", "TISSS"));
    EXPECT_FALSE(CDictionary::AllLettersInSearchString("SIT", "SAT"));
    EXPECT_TRUE(CDictionary::AllLettersInSearchString("", ""));
    EXPECT_FALSE(CDictionary::AllLettersInSearchString("", "A"));
}

TEST(DictionarySearch, TheCompleteListBySizeAndItsRandomWord) {
    DictionaryWorld w("cab,0\ncat,0\ndog,0\nhorse,0\n");
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    d.FindsWordsUsingMinMaxSize(3, 3);
    // The order matters in this comparison: cat comes before cab although the text lists cab
    // first. The words also keep their lower case here, unlike the upper-case results of a search
    // by letters.
    EXPECT_EQ(d.CompleteList(), (Words{"cat", "cab", "dog"}));
    EXPECT_TRUE(d.IsWordInCompleteList("CAB"));
    // horse is in the dictionary, but its five letters are outside the size range, so it is not in
    // this list.
    EXPECT_FALSE(d.IsWordInCompleteList("horse"));
    d.FindsWordsUsingMinMaxSize(3, 4);
    d.m_CompleteList = {"first", "second"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(d.GetRandomWordFromCompleteList(), "first");
    d.m_CompleteList = {"only"};
    EXPECT_EQ(d.GetRandomWordFromCompleteList(), "only");
    d.m_CompleteList.clear();
    EXPECT_EQ(d.GetRandomWordFromCompleteList(), "");
}

TEST(DictionarySearch, TheWorkerSearchBuildsWordsFromOneCandidatesLetters) {
    DictionaryWorld w(kWords);
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    d.FindWordsUsingCoroutine(3, 5, 2);
    // The first call after a finished search answers true and leaves the dictionary idle. The next
    // answers false, so a caller must act on the one true answer.
    EXPECT_TRUE(d.FinishedProcessing());
    EXPECT_FALSE(d.FinishedProcessing());
    EXPECT_EQ(d.m_State.load(), State::Idle);
    const Words& found = d.PossibleWordLists();
    ASSERT_GE(found.size(), 2u);
    std::string searched;
    // Found words are in upper case, so the searched letters are brought to the same case first.
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char c : d.m_SearchString)
        searched.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    for (const std::string& word : found)
        EXPECT_TRUE(CDictionary::AllLettersInSearchString(searched, word)) << word << " from " << searched;
    // The letters are the found words' letters, written twice.
    const std::string& letters = d.m_LettersUsedInCompleteWordList;
    // The length must be even before the two halves can be compared, so this check ends the test
    // if it fails.
    ASSERT_EQ(letters.size() % 2, 0u);
    EXPECT_EQ(letters.substr(0, letters.size() / 2), letters.substr(letters.size() / 2));
}

TEST(DictionarySearch, EqualEngineStatesGiveEqualWordsAndTheEngineMovesByOneDraw) {
    DictionaryWorld w(kWords);
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    platform::RandomGenerator& engine = w.t.engine().random();
    const platform::RandomState start = engine.state();
    platform::RandomGenerator oneDraw;
    oneDraw.setState(start);
    // This separate generator starts from the same state and takes one draw. Its state is what the
    // engine must show after a search, however many candidates the worker tried.
    oneDraw.NextUInt();

    std::vector<std::string> searches, letters;
    std::vector<Words> found;
    for (int run = 0; run < 2; ++run) {
        // Each run must begin from the same state, or the two searches would draw different
        // candidates.
        engine.setState(start);
        d.FindWordsUsingCoroutine(4, 5, 2);
        ASSERT_TRUE(d.FinishedProcessing());
        EXPECT_EQ(engine.state(), oneDraw.state());
        searches.push_back(d.m_SearchString);
        found.push_back(d.PossibleWordLists());
        letters.push_back(d.m_LettersUsedInCompleteWordList);
        // The top-up comes after the engine state has been compared, so draws it may take cannot
        // disturb that check.
        d.TopUpLetterUserString(12, true);
        letters.push_back(d.m_LettersUsedInCompleteWordList);
    }
    EXPECT_EQ(searches[0], searches[1]);
    EXPECT_EQ(found[0], found[1]);
    // Two empty lists would also be equal, so the result must hold words for the comparison to
    // mean anything.
    EXPECT_FALSE(found[0].empty());
    // Each run stores its letters twice, before and after the top-up. Entries 0 and 2 are
    // therefore the plain strings, 1 and 3 the topped-up ones.
    EXPECT_EQ(letters[0], letters[2]);
    EXPECT_EQ(letters[1], letters[3]);
    EXPECT_EQ(letters[1].size(), 12u);
}

TEST(DictionarySearch, ASearchStartsOnlyWhenIdle) {
    DictionaryWorld w(kWords);
    // The lists have not been loaded, so the state is still loading. The request is logged and
    // dropped, and nothing is queued for later.
    w.dictionary->FindWordsUsingCoroutine(3, 5, 2);
    EXPECT_TRUE(w.t.log().Contains("a search starts only when the dictionary is idle"));
    EXPECT_EQ(w.dictionary->m_State.load(), State::Loading);
    EXPECT_FALSE(w.dictionary->FinishedProcessing());
}

TEST(DictionarySearch, TopUpOfAnEmptyStringReturnsAndTheStringStopsAtOneHundred) {
    DictionaryWorld w(kWords);
    CDictionary& d = *w.dictionary;
    d.TopUpLetterUserString(8, true);
    EXPECT_TRUE(d.m_LettersUsedInCompleteWordList.empty());
    EXPECT_TRUE(w.t.log().Contains("[ Dictionary: no letters to top up ]"));

    d.m_LettersUsedInCompleteWordList = "ab";
    // The request for 500 is cut to 100. The two starting letters stay at the front, and the rest
    // is filled only with letters already in the string.
    d.TopUpLetterUserString(500, false);
    EXPECT_EQ(d.m_LettersUsedInCompleteWordList.size(), 100u);
    EXPECT_EQ(d.m_LettersUsedInCompleteWordList.substr(0, 2), "ab");
    EXPECT_EQ(d.m_LettersUsedInCompleteWordList.find_first_not_of("ab"), std::string::npos);
}

TEST(DictionarySearch, OneWordOfASizeWithinTheLetters) {
    DictionaryWorld w("cat,0\ndog,0\ngod,0\ngoods,0\n");
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    int id = -1;
    // The spare X does no harm and case is ignored. The id is written through the last argument:
    // dog is the second word of the text and gives 2, god the third and gives 3.
    EXPECT_EQ(d.FindWordWithinLetterString("DOGX", 3, 3, nullptr, id), "dog");
    EXPECT_EQ(id, 2);
    const Words current = {"dog"};
    EXPECT_EQ(d.FindWordWithinLetterString("dogx", 3, 3, &current, id), "god");
    EXPECT_EQ(id, 3);
    // goods is the only word of five letters, and it needs an S and a second O that these letters
    // lack.
    EXPECT_EQ(d.FindWordWithinLetterString("dgo", 5, 5, nullptr, id), "");
    // Letters past the hundredth are not read.
    EXPECT_EQ(d.FindWordWithinLetterString(std::string(100, 'x') + "cat", 3, 3, nullptr, id), "");
}

TEST(DictionarySearch, TheWorkersLogLinesReachTheLogOnTheMainThread) {
    DictionaryWorld w("aaa,0\nbbb,0\n");
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    // Every candidate repeats a letter: after 150 rejected draws the last one is searched as it is.
    d.FindWordsUsingCoroutine(3, 3, 1);
    ASSERT_TRUE(d.FinishedProcessing());
    // All the worker's lines are in the log once the finished search has been collected, one for
    // each rejected draw.
    EXPECT_EQ(w.t.log().Count("[ Duplicate Letters Found ]"), 150);
    // The letters of aaa cannot make bbb, so this result shows which candidate was drawn last. A
    // change to the order or number of draws can change it.
    EXPECT_EQ(d.PossibleWordLists(), (Words{"AAA"}));
}
