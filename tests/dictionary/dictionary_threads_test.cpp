// The dictionary's workers: a worker held at a gate owns the lists (public calls log and answer empty); a disable
// ends a load for good or a search with no results; a load on the calling thread stops a running one; disable and
// enable cycles during a load give one load; a world destroyed mid-search joins its worker; and a long load beside
// lookups.

#include "tests/dictionary/dictionary_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

using Dictionary::CDictionary;
using dictionary_testing::DictionaryWorld;
using State = CDictionary::_State;

namespace {

const char* kWords = "its,0\nsit,0\nsits,0\ntis,0\nsat,0\nstir,0\nrest,0\ntires,0\nrites,0\ntier,0\n";

/// Holds a worker at the dictionary's checkpoint until opened or stopped.
struct Gate {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool open = false;
    std::atomic<bool> reached{false};

    void HoldAt(CDictionary& d) {
        d.m_WorkerCheckpoint = [this](std::stop_token stop) {
            reached = true;
            std::unique_lock lock(mutex);
            changed.wait(lock, stop, [this] { return open; });
        };
    }
    void AwaitWorker() const {
        while (!reached)
            std::this_thread::yield();
    }
};

/// A world whose fixed steps do not wait for workers: a worker may be held while frames run.
struct FreeRunningWorld : DictionaryWorld {
    explicit FreeRunningWorld(const std::string& text) : DictionaryWorld(text) { t.world().setDeterministic(false); }
};

/// `count` distinct five-letter words, then "cat" with one meaning.
std::string ManyLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string word = "w";
        for (int n = i, digit = 0; digit < 4; n /= 26, ++digit)
            word.push_back(static_cast<char>('a' + n % 26));
        text += word + ",0\n";
    }
    return text + "cat,1\nsmall pet\n";
}

} // namespace

TEST(DictionaryWorkers, ADisableDuringALoadEndsItForGoodAndTheNextLoadSendsOnce) {
    FreeRunningWorld w(kWords);
    Gate gate;
    gate.HoldAt(*w.dictionary);
    w.RunLoad();
    gate.AwaitWorker();
    CDictionary& d = *w.dictionary;
    EXPECT_EQ(d.m_State.load(), State::Waiting);
    EXPECT_FALSE(d.IsWordInDictionary("sit"));
    EXPECT_TRUE(d.WordLists().empty());
    EXPECT_TRUE(w.t.log().Contains("[ Dictionary: IsWordInDictionary is refused while the lists are loading"));

    d.setEnabled(false);
    EXPECT_EQ(d.m_State.load(), State::Loading);
    EXPECT_TRUE(d.m_WordLists.empty());
    EXPECT_EQ(w.Loads(), 0);

    d.m_WorkerCheckpoint = nullptr;
    w.t.world().setDeterministic(true);
    d.setEnabled(true);
    w.t.RunFrames(3);
    EXPECT_TRUE(d.Loaded());
    EXPECT_EQ(w.Loads(), 1);
    EXPECT_EQ(w.Words().size(), 10u);
    EXPECT_EQ(d.m_WordLists.size(), 26u);
}

TEST(DictionaryWorkers, AStoppedSearchReturnsToIdleWithNoResults) {
    DictionaryWorld w(kWords);
    w.RunLoad();
    CDictionary& d = *w.dictionary;
    ASSERT_TRUE(d.FindWordsUsingLetters("sit", 3, 3, 1, true, nullptr, 3, false));
    w.t.world().setDeterministic(false);
    Gate gate;
    gate.HoldAt(d);
    d.FindWordsUsingCoroutine(3, 5, 2);
    gate.AwaitWorker();
    EXPECT_EQ(d.m_State.load(), State::ProcessingWords);
    EXPECT_TRUE(d.PossibleWordLists().empty());
    EXPECT_EQ(d.GetRandomWordFromCompleteList(), "");
    d.FindWordsUsingCoroutine(3, 5, 2);
    EXPECT_TRUE(w.t.log().Contains("a search starts only when the dictionary is idle"));

    d.setEnabled(false);
    EXPECT_EQ(d.m_State.load(), State::Idle);
    EXPECT_TRUE(d.m_PossibleWordLists.empty());
    EXPECT_TRUE(d.m_CompleteList.empty());
    EXPECT_FALSE(d.FinishedProcessing());
}

TEST(DictionaryWorkers, ALoadOnTheCallingThreadStopsARunningLoad) {
    FreeRunningWorld w(kWords);
    Gate gate;
    gate.HoldAt(*w.dictionary);
    w.RunLoad();
    gate.AwaitWorker();
    CDictionary& d = *w.dictionary;
    d.LoadDictionaryWithoutThread();
    EXPECT_EQ(w.Words().size(), 10u);
    EXPECT_EQ(w.Loads(), 1);
    w.t.RunFrames(3);
    EXPECT_TRUE(d.Loaded());
    EXPECT_EQ(w.Loads(), 1);
    EXPECT_EQ(w.Words().size(), 10u);
}

TEST(DictionaryWorkers, DisableAndEnableCyclesDuringALoadGiveOneLoad) {
    FreeRunningWorld w(ManyLines(2000));
    CDictionary& d = *w.dictionary;
    w.t.RunSeconds(0.99);
    for (int cycle = 0; cycle < 100; ++cycle) {
        w.t.RunFrames(1);
        d.setEnabled(false);
        d.setEnabled(true);
    }
    w.t.world().setDeterministic(true);
    w.t.RunFrames(3);
    EXPECT_TRUE(d.Loaded());
    EXPECT_EQ(w.Loads(), 1);
    EXPECT_EQ(d.m_TotalWords, 2001);
    EXPECT_TRUE(d.IsWordInDictionary("cat"));
}

TEST(DictionaryWorkers, AWorldDestroyedMidSearchJoinsTheWorker) {
    auto w = std::make_unique<DictionaryWorld>(kWords);
    w->RunLoad();
    Gate gate;
    gate.HoldAt(*w->dictionary);
    w->t.world().setDeterministic(false);
    w->dictionary->FindWordsUsingCoroutine(3, 5, 2);
    gate.AwaitWorker();
    w.reset(); // returns only once the held worker has been stopped and joined
    SUCCEED();
}

TEST(DictionaryWorkers, ALongLoadBesideLookups) {
    FreeRunningWorld w(ManyLines(50000));
    CDictionary& d = *w.dictionary;
    w.RunLoad();
    int frames = 0;
    while (!d.Loaded() && frames < 100000) {
        d.IsWordInDictionary("cat");
        d.FindWordData("wbaaa");
        w.t.RunFrames(1);
        ++frames;
    }
    ASSERT_TRUE(d.Loaded());
    EXPECT_EQ(w.Loads(), 1);
    EXPECT_TRUE(d.IsWordInDictionary("cat"));
    EXPECT_EQ(d.GetRandomDefinitionViaWord("cat"), "small pet");
}
