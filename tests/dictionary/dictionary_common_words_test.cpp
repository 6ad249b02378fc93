// The common and daily words beside the dictionary: the common words load on their own worker into their own lists,
// merge on the main thread only while the dictionary is idle (never beside its search), and only then let the daily
// words merge; public calls during the worker answer empty; a disable stops the worker.

#include "dictionary/common_words.h"
#include "dictionary/daily_words.h"

#include "tests/dictionary/dictionary_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

using Dictionary::CDictionary;
using dictionary_testing::DictionaryWorld;
using dictionary_testing::TextOf;
using CommonState = CCommonWords::_State;

namespace {

// Ten words in the "word,count" format, all without meanings. The totals below count on the ten,
// and none of them starts with a, which a later check on the first common list relies on.
const char* kWords = "its,0\nsit,0\ntis,0\nsat,0\nstir,0\nrest,0\ntires,0\nrites,0\ntier,0\nstare,0\n";
// Four words survive from these lines: "Apple" is lowered and the later "apple" is its duplicate,
// the spaces in "  c a t" are dropped to give "cat", "9lives" starts with no letter, and the empty
// line adds nothing.
const char* kCommon = "Apple\nbanana\n  c a t\n9lives\napple\nzoo\n\n";

/// Holds a worker at a checkpoint until opened or stopped.
struct Gate {
    std::mutex mutex;
    // The _any variant is needed because its wait accepts a stop token; std::condition_variable
    // has no such overload.
    std::condition_variable_any changed;
    bool open = false;
    // Atomic because AwaitWorker polls it from the test's thread without taking the mutex.
    std::atomic<bool> reached{false};

    std::function<void(std::stop_token)> Checkpoint() {
        // The callback holds a pointer to this gate, so the gate has to outlive any worker that
        // may still call it.
        return [this](std::stop_token stop) {
            reached = true;
            std::unique_lock lock(mutex);
            // Returns once the gate is open or a stop is requested. Without the token, a worker
            // held here could not be stopped by a disable, only by Open.
            changed.wait(lock, stop, [this] { return open; });
        };
    }
    void AwaitWorker() const {
        // Spins without a time limit, so call it only once a worker is certain to start.
        while (!reached)
            std::this_thread::yield();
    }
    void Open() {
        {
            // Setting the flag under the mutex keeps the change from falling between a worker's
            // check of it and its going to sleep, which would lose the wake-up.
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

struct WordsWorld : DictionaryWorld {
    explicit WordsWorld(bool merge, const std::string& dictionaryText = kWords) : DictionaryWorld(dictionaryText) {
        auto* go = t.Create("Common");
        // The object stays inactive until the asset, the dictionary and the merge flag are set, so
        // that activation finds the component fully configured.
        go->SetActive(false);
        common = go->AddComponent<CCommonWords>();
        common->m_Asset = TextOf(kCommon);
        common->m_DictionaryComp = dictionary;
        common->m_AddCommonWordsToDictionary = merge;
        go->SetActive(true);
        // AddDaily hands the daily words nothing but the dictionary, so this is the one link set
        // here that leads from there to the common words.
        dictionary->m_CommonWordsComp = common;
    }
    CDailyWords* AddDaily(const std::string& text, bool merge) {
        auto* daily = t.Create("Daily")->AddComponent<CDailyWords>();
        daily->m_DailyWordsResource = TextOf(text);
        daily->m_DictionaryComp = dictionary;
        daily->m_AddWordsToDictionary = merge;
        return daily;
    }
    /// Runs frames (at most `limit`) until `done` holds.
    template <class F> bool RunUntil(F done, int limit = 20000) {
        // The condition is checked before each frame, so one that already holds costs no frame.
        // Running out of frames gives false, which turns a wait that never ends into a failed
        // assertion.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            t.RunFrames(1);
        }
        return false;
    }
    CCommonWords* common = nullptr;
};

} // namespace

TEST(DictionaryCommonWords, MergedWordsMoveIntoTheDictionary) {
    WordsWorld w(true);
    w.RunLoad();
    w.t.RunFrames(10);
    CCommonWords& c = *w.common;
    ASSERT_TRUE(c.m_CommonWordsAdded.load());
    EXPECT_TRUE(c.HasLoaded());
    EXPECT_FALSE(c.enabled());
    EXPECT_EQ(c.m_State.load(), CommonState::Idle);
    // The merge empties the component's own lists, so no length finds a word and "-" is the answer
    // for none.
    for (int length = 0; length < 10; ++length)
        EXPECT_EQ(c.GetWord(length), "-") << length;
    EXPECT_EQ(c.m_TotalWords, 0);
    CDictionary& d = *w.dictionary;
    for (const char* word : {"apple", "banana", "cat", "zoo", "sit"})
        EXPECT_TRUE(d.IsWordInDictionary(word)) << word;
    EXPECT_FALSE(d.IsWordInDictionary("9lives"));
    // Ten dictionary words plus the four valid common ones; 15 would mean that "apple" was added
    // twice.
    EXPECT_EQ(d.m_TotalWords, 14);
}

TEST(DictionaryCommonWords, UnmergedWordsStayInTheirLetterLists) {
    WordsWorld w(false);
    w.RunLoad();
    w.t.RunFrames(10);
    CCommonWords& c = *w.common;
    ASSERT_TRUE(c.m_CommonWordsAdded.load());
    ASSERT_EQ(c.Words().size(), 26u);
    EXPECT_EQ(c.Words()[0].m_Words, (std::vector<std::string>{"apple"}));
    EXPECT_EQ(c.Words()[0].m_TotalWords, 1);
    EXPECT_EQ(c.m_TotalWords, 4);
    EXPECT_EQ(c.GetWord(6), "banana");
    const std::string three = c.GetWord(3);
    // Both three-letter words are valid answers, so the test must not depend on which one is
    // picked.
    EXPECT_TRUE(three == "cat" || three == "zoo") << three;
    EXPECT_EQ(c.GetWord(8), "-");
    EXPECT_TRUE(c.DoesWordExitInList(25, "zoo"));
    EXPECT_FALSE(c.DoesWordExitInList(0, "zoo"));
    // Lists are indexed 0 to 25 for a to z, so 26 is the first index outside; it answers false and
    // logs instead of reading past the end.
    EXPECT_FALSE(c.DoesWordExitInList(26, "zoo"));
    EXPECT_TRUE(w.t.log().Contains("[ Common words: a letter list index is outside the lists ]"));
    EXPECT_FALSE(w.dictionary->IsWordInDictionary("banana"));

    // This call goes the other way and brings dictionary words into the common lists: "sit" lands
    // in list 18, the one for s. The list for a keeps its single word because the dictionary has
    // none there.
    c.AddDictionaryWordsIfPossible();
    EXPECT_TRUE(c.DoesWordExitInList(18, "sit"));
    EXPECT_EQ(c.Words()[0].m_Words.size(), 1u);
}

TEST(DictionaryCommonWords, WithoutADictionaryTheyLoadAfterOneSecond) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystemAndRecorders);
    auto* c = t.Create("Common")->AddComponent<CCommonWords>();
    c->m_Asset = TextOf(kCommon);
    c->m_AddCommonWordsToDictionary = true;
    t.RunSeconds(0.9);
    EXPECT_FALSE(c->HasLoaded());
    t.RunSeconds(0.2);
    t.RunFrames(1);
    EXPECT_TRUE(c->HasLoaded());
    // The flag is set although nothing could be merged, so it marks the end of the step and not
    // that the dictionary received words. The four words stay in the component's lists.
    EXPECT_TRUE(c->m_CommonWordsAdded.load());
    EXPECT_EQ(c->m_TotalWords, 4);
    EXPECT_TRUE(t.log().Contains("[ Common words: there is no dictionary to add the words to ]"));
}

TEST(DictionaryCommonWords, DailyWordsWaitForTheCommonWordsEvenWithoutTheirMerge) {
    WordsWorld w(false);
    CDailyWords* daily = w.AddDaily("Dawn first light\nember\n9am early\n", true);
    w.t.RunFrames(2);
    // "9am" is still counted here, as loading takes the first word of each line; it is refused
    // only when the dictionary is asked to add it.
    EXPECT_EQ(daily->m_Words.size(), 3u);
    // Half a second is short of the dictionary's one-second start delay, so the daily words must
    // still be waiting.
    w.t.RunSeconds(0.5);
    EXPECT_TRUE(daily->enabled());
    EXPECT_FALSE(w.dictionary->IsWordInDictionary("dawn"));
    w.RunLoad();
    w.t.RunFrames(10);
    EXPECT_FALSE(daily->enabled());
    EXPECT_TRUE(daily->m_Words.empty());
    EXPECT_EQ(daily->m_TotalWords, 0);
    EXPECT_TRUE(w.dictionary->IsWordInDictionary("dawn"));
    EXPECT_TRUE(w.dictionary->IsWordInDictionary("ember"));
    // "9am" starts with no letter: refused with a log line.
    EXPECT_TRUE(w.t.log().Contains("[ Dictionary: a word added must start with a letter a to z ]"));
    // Ten dictionary words plus "dawn" and "ember". The common words add nothing because their
    // merge is off.
    EXPECT_EQ(w.dictionary->m_TotalWords, 12);
}

TEST(DictionaryCommonWords, TheMergeWaitsForTheDictionarysSearchAndCallsDuringTheWorkerAnswerEmpty) {
    WordsWorld w(true);
    CDailyWords* daily = w.AddDaily("dawn\n", true);
    // Real worker threads are needed here, so that a gate can hold one while the main thread goes
    // on running frames.
    w.t.world().setDeterministic(false);
    CDictionary& d = *w.dictionary;
    CCommonWords& c = *w.common;
    Gate commonGate;
    c.m_WorkerCheckpoint = commonGate.Checkpoint();
    ASSERT_TRUE(w.RunUntil([&] { return d.Loaded(); }));
    ASSERT_TRUE(w.RunUntil([&] { return c.m_State.load() == CommonState::ProcessingWords; }));
    // The state alone does not show that the thread has reached the checkpoint; this wait does, so
    // the empty answers below are given while the worker is held.
    commonGate.AwaitWorker();
    EXPECT_TRUE(c.Words().empty());
    EXPECT_EQ(c.GetWord(5), "-");
    EXPECT_TRUE(w.t.log().Contains("[ Common words: GetWord is refused while the words are loading ]"));

    // A search of the dictionary runs beside the common words' worker.
    Gate searchGate;
    d.m_WorkerCheckpoint = searchGate.Checkpoint();
    d.FindWordsUsingCoroutine(3, 5, 2);
    searchGate.AwaitWorker();
    // The common words finish while the search is still held, so from here the busy dictionary is
    // what keeps their merge back.
    commonGate.Open();
    ASSERT_TRUE(w.RunUntil([&] { return c.m_State.load() == CommonState::FinishedProcessing; }));
    // Extra frames give a wrongly early merge the chance to happen before the flag is checked.
    w.t.RunFrames(5);
    EXPECT_FALSE(c.m_CommonWordsAdded.load());
    EXPECT_TRUE(daily->enabled());

    searchGate.Open();
    ASSERT_TRUE(w.RunUntil([&] { return d.FinishedProcessing(); }));
    // The daily words come last in the chain, so once they are disabled the common merge must be
    // done too and needs no wait of its own.
    ASSERT_TRUE(w.RunUntil([&] { return !daily->enabled(); }));
    EXPECT_TRUE(c.m_CommonWordsAdded.load());
    w.t.world().setDeterministic(true);
    EXPECT_TRUE(d.IsWordInDictionary("banana"));
    EXPECT_TRUE(d.IsWordInDictionary("dawn"));
    EXPECT_FALSE(d.PossibleWordLists().empty());
}

TEST(DictionaryCommonWords, ADisableStopsTheWorkerAndAnEnableLoadsOnce) {
    WordsWorld w(false);
    w.t.world().setDeterministic(false);
    CCommonWords& c = *w.common;
    Gate gate;
    c.m_WorkerCheckpoint = gate.Checkpoint();
    ASSERT_TRUE(w.RunUntil([&] { return c.m_State.load() == CommonState::ProcessingWords; }));
    gate.AwaitWorker();
    // The gate is never opened in this test, so the stop request is what frees the worker. The
    // checks right after it expect the state back at Loading and no partly loaded words.
    c.setEnabled(false);
    EXPECT_EQ(c.m_State.load(), CommonState::Loading);
    EXPECT_TRUE(c.m_Words.empty());
    EXPECT_FALSE(c.m_CommonWordsAdded.load());

    // The gate is still closed and would hold the next load as well, so the checkpoint is removed
    // before the component is enabled again.
    c.m_WorkerCheckpoint = nullptr;
    w.t.world().setDeterministic(true);
    c.setEnabled(true);
    w.t.RunFrames(10);
    EXPECT_TRUE(c.m_CommonWordsAdded.load());
    // Four and not eight: the stopped first load left nothing behind that the second could add to.
    EXPECT_EQ(c.m_TotalWords, 4);
}
