#pragma once
// CCommonWords: the most common words in 26 per-letter lists, read from a text asset (one word a line) on a worker
// thread once the dictionary is idle (or 1 s after enabling without a dictionary), and optionally merged into the
// dictionary.
//
// Threads: the worker fills the component's own lists only, then stores the state FinishedProcessing (release
// order). The main thread's fixed step reads it (acquire order), joins the worker and, while the dictionary is
// Idle (no load or search of its own running), merges the words into it; then it sets m_HasLoaded and
// m_CommonWordsAdded, which the daily words wait for, and disables the component. Public calls on the lists while
// the worker runs log and answer empty. In a deterministic world reading the state first waits for the worker.

#include "dictionary/custom_dictionary.h"
#include "dictionary/dictionary.h"
#include "platform/assets.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/thread.h"

#include <boost/describe/enum.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

class CCommonWords : public platform::Behaviour {
public:
    enum class _State {
        Loading = 0,
        StartThread = 1,
        ProcessingWords = 2,
        FinishedProcessing = 3,
        Waiting = 4,
        Idle = 5,
        LoadCustomDictionary = 6
    };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Loading, StartThread, ProcessingWords, FinishedProcessing, Waiting, Idle,
                               LoadCustomDictionary)

    struct CWordList {
        /// 'x' until the loader sets 'a' to 'z'.
        char m_Letter = 'x';
        int m_TotalWords = 0;
        std::vector<std::string> m_Words;
    };

    /// One word a line.
    std::shared_ptr<platform::TextAsset> m_Asset;
    platform::Ref<Dictionary::CDictionary> m_DictionaryComp;
    /// Stored only.
    platform::Ref<CCustomDictionary> m_CustomDictionaryComp;
    bool m_AddCommonWordsToDictionary = false;
    std::atomic<_State> m_State{_State::Loading};
    int m_TotalWords = 0;
    /// Set once the words are loaded (and merged when asked); the daily words wait for it.
    std::atomic<bool> m_CommonWordsAdded{false};
    bool m_HasLoaded = false;
    /// The asset's text, handed to the worker (cleared by it).
    std::string m_CommonTextData;
    /// Seconds of steps while loading without a dictionary.
    float m_InternalTimer = 0;
    std::vector<CWordList> m_Words;

    /// Loading, or Waiting when a dictionary is set; a running worker is stopped first.
    void OnEnable() override;
    /// Stops a running worker; its words are dropped.
    void OnDisable() override;
    void OnDestroy() override;
    /// Starts the worker and, once it is done and the dictionary idle, finishes the load.
    void FixedUpdate() override;

    bool HasLoaded() const { return m_HasLoaded; }
    /// The lists; empty while the worker fills them.
    const std::vector<CWordList>& Words();
    /// A random word of exactly that length, or "-".
    std::string GetWord(int length);
    /// Appends the dictionary's words (lower-cased) to the letter lists that lack them.
    void AddDictionaryWordsIfPossible();
    /// Passes every common word to the dictionary (only while it is idle), then empties the lists.
    void AddCommonWordsToDictionary();
    void CountWords();
    /// Whether letter list `id` holds the word.
    bool DoesWordExitInList(int id, std::string_view word);
    /// The worker's work on the calling thread; the load is finished at once when the dictionary is idle.
    void LoadDictionary();

    /// Called by the worker before each line it reads; tests hold the worker there.
    std::function<void(std::stop_token)> m_WorkerCheckpoint;

private:
    void LoadWork(const std::stop_token* stop);
    /// The main thread's end of a load: the merge, the flags and the disable. False while the dictionary is busy.
    bool Finish();
    void StartWorker();
    void Settle();
    bool Busy(std::string_view call);
    void StopWorker();
    void Note(std::string line);
    void FlushLog();

    static inline const std::vector<CWordList> kNoLists{};

    std::mutex m_LogMutex;
    std::vector<std::string> m_PendingLog;
    /// Declared last, so that it is stopped and joined before the lists it fills are destroyed.
    std::unique_ptr<platform::Worker> m_SearchThread;
};

/// "CCommonWords" and its record.
void RegisterCommonWordsTypes(platform::TypeRegistry& registry);
