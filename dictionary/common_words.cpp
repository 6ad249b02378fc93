/*
 * Loads a word list into per-letter lists on a worker thread and can hand the result to the
 * dictionary. The fixed step drives the state: Waiting until the dictionary has loaded, Loading
 * until the worker starts, ProcessingWords while it reads, FinishedProcessing until the main
 * thread completes the load, then Idle. LoadDictionary takes the same path on the calling thread.
 * The lists have no lock of their own; the state handover and the Busy check keep the main
 * thread's calls off them while the worker writes. Only the pending log lines are guarded by a
 * mutex.
 */
#include "dictionary/common_words.h"

#include "dictionary/word_text.h"
#include "foundation/util/util.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

#include <algorithm>
#include <thread>
#include <unordered_set>

namespace {
// One list for each letter, so a letter's index is its distance from 'a': 0 for 'a', 25 for 'z'.
constexpr std::size_t kLetterCount = 26;
constexpr const char* kMissingFile = "[ Missing Dictionary File ]";
} // namespace

// Queues a line instead of logging it, since LoadWork may run on the worker; FlushLog writes the
// queue out from the main thread's calls.
void CCommonWords::Note(std::string line) {
    std::lock_guard lock(m_LogMutex);
    m_PendingLog.push_back(std::move(line));
}

// The queue is swapped out under the lock and logged after it is released, so the worker never
// waits for the logging.
void CCommonWords::FlushLog() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(m_LogMutex);
        lines.swap(m_PendingLog);
    }
    for (const std::string& line : lines)
        platform::Debug::Log(line, this);
}

// Waiting here makes the load end at the same fixed step in each run of a deterministic world,
// however fast the worker is. Elsewhere it returns at once.
void CCommonWords::Settle() {
    if (!m_SearchThread || !world().deterministic()) return;
    while (!m_SearchThread->finished())
        std::this_thread::yield();
}

// Guards the public calls on the lists. Without a worker it answers false whatever the state, so
// Finish can merge after StopWorker and LoadDictionary can work on its own thread.
bool CCommonWords::Busy(std::string_view call) {
    Settle();
    if (!m_SearchThread || m_State.load(std::memory_order_acquire) != _State::ProcessingWords) return false;
    platform::LogOnce(std::string("Common words busy: ") + std::string(call),
                      std::string("[ Common words: ") + std::string(call) + " is refused while the words are loading ]",
                      this);
    return true;
}

// Does nothing without a worker, so it can be called repeatedly. The flush comes after the worker
// has ended, so its last notes are not left in the queue.
void CCommonWords::StopWorker() {
    if (!m_SearchThread) return;
    m_SearchThread->Stop();
    m_SearchThread.reset();
    FlushLog();
}

void CCommonWords::OnEnable() {
    StopWorker();
    m_State.store(m_DictionaryComp ? _State::Waiting : _State::Loading, std::memory_order_release);
}

void CCommonWords::OnDisable() {
    // Finish stops the worker before it disables the component, so on that path there is nothing
    // to drop here.
    if (!m_SearchThread) return;
    StopWorker();
    // Read only after the worker has stopped. A worker that got to its end first has stored
    // FinishedProcessing; its complete lists are then kept for a later fixed step to finish.
    if (m_State.load(std::memory_order_acquire) == _State::ProcessingWords) {
        // A stopped load leaves nothing half read.
        m_Words.clear();
        m_TotalWords = 0;
        m_CommonTextData.clear();
        m_State.store(_State::Loading, std::memory_order_release);
    }
}

// The worker's function holds `this`, so it must end before the component goes.
void CCommonWords::OnDestroy() {
    StopWorker();
}

// Copies the text before the worker starts, as the worker reads that copy. Storing the state after
// the start could overwrite a quick worker's FinishedProcessing, and the load would never
// complete.
void CCommonWords::StartWorker() {
    if (!m_Asset) {
        platform::Debug::Log(kMissingFile, this);
        m_State.store(_State::Idle, std::memory_order_release);
        setEnabled(false);
        return;
    }
    m_CommonTextData = m_Asset->text;
    // The state is ProcessingWords before the worker can move it on.
    m_State.store(_State::ProcessingWords, std::memory_order_release);
    m_SearchThread = std::make_unique<platform::Worker>();
    m_SearchThread->Start([this](std::stop_token stop) { LoadWork(&stop); });
}

// Moves at most one state per call. Leaving Waiting only sets Loading, so the worker starts on a
// later step at the earliest.
void CCommonWords::FixedUpdate() {
    Settle();
    FlushLog();
    Dictionary::CDictionary* dictionary = m_DictionaryComp.get();
    switch (m_State.load(std::memory_order_acquire)) {
    case _State::Waiting:
        if (dictionary && dictionary->Loaded()) m_State.store(_State::Loading, std::memory_order_release);
        break;
    case _State::Loading:
        if (!dictionary) {
            // Without a dictionary to wait for, step times are added up to one second: with steps
            // of 0.25 s the worker starts on the fourth.
            m_InternalTimer += platform::Time::deltaTime();
            if (m_InternalTimer >= 1) StartWorker();
        } else if (dictionary->Loaded()) {
            StartWorker();
        }
        break;
    case _State::FinishedProcessing:
        // The result is not needed: while the dictionary is busy the state stays
        // FinishedProcessing, and the next step tries again.
        Finish();
        break;
    default:
        break;
    }
}

// Rebuilds all the lists from m_CommonTextData. `stop` is null when the work runs on the calling
// thread; it then cannot be interrupted and skips the checkpoint.
void CCommonWords::LoadWork(const std::stop_token* stop) {
    m_Words.clear();
    for (std::size_t i = 0; i < kLetterCount; ++i) {
        CWordList list;
        list.m_Letter = static_cast<char>('a' + i);
        m_Words.push_back(std::move(list));
    }
    // The sets find duplicates without searching the lists, while the lists keep the words in the
    // order of the text.
    std::vector<std::unordered_set<std::string>> seen(kLetterCount);
    try {
        for (std::string_view line : Dictionary::WordText::Lines(m_CommonTextData)) {
            if (stop) {
                if (m_WorkerCheckpoint) m_WorkerCheckpoint(*stop);
                // Returns without storing a new state. The remaining ProcessingWords is how
                // OnDisable knows that the lists are half read.
                if (stop->stop_requested()) return;
            }
            std::string word;
            for (char c : line)
                if (c != ' ') word.push_back(Dictionary::WordText::LowerAscii(c));
            // Only the first character is tested: "3d" is skipped, "it's" is kept, and "New York"
            // has become "newyork" and goes to index 13, the list for 'n'.
            if (word.empty() || word[0] < 'a' || word[0] > 'z') continue;
            const auto letter = static_cast<std::size_t>(word[0] - 'a');
            if (seen[letter].insert(word).second) m_Words[letter].m_Words.push_back(std::move(word));
        }
    } catch (const std::exception& fault) {
        // The words read so far stay.
        Note(std::string("[ Common words: cannot read ") + (m_Asset ? m_Asset->name : std::string("the words")) + ": " +
             fault.what() + " ]");
    }
    CountWords();
    m_CommonTextData.clear();
    // Must stay the last step: the release store publishes the lists and counts to the main
    // thread, which may use them as soon as it reads this state.
    m_State.store(_State::FinishedProcessing, std::memory_order_release);
}

// Stops the worker first, so the lists belong to the main thread alone. The flags are set after
// the merge, so whoever waits for them finds it done. A missing dictionary is logged but does not
// hold up the load.
bool CCommonWords::Finish() {
    StopWorker();
    if (m_AddCommonWordsToDictionary) {
        Dictionary::CDictionary* dictionary = m_DictionaryComp.get();
        if (!dictionary) {
            platform::LogOnce("Common words: no dictionary to merge into",
                              "[ Common words: there is no dictionary to add the words to ]", this);
        } else {
            // The dictionary's lists are the main thread's only while it is idle.
            if (!dictionary->Loaded()) return false;
            AddCommonWordsToDictionary();
        }
    }
    m_HasLoaded = true;
    m_CommonWordsAdded.store(true, std::memory_order_release);
    m_State.store(_State::Idle, std::memory_order_release);
    setEnabled(false);
    return true;
}

// If the dictionary is busy, Finish leaves the state at FinishedProcessing, and the fixed step
// completes the load while the component is enabled.
void CCommonWords::LoadDictionary() {
    if (Busy("LoadDictionary")) return;
    if (!m_Asset) {
        platform::Debug::Log(kMissingFile, this);
        return;
    }
    m_CommonTextData = m_Asset->text;
    LoadWork(nullptr);
    FlushLog();
    Finish();
}

const std::vector<CCommonWords::CWordList>& CCommonWords::Words() {
    return Busy("Words") ? kNoLists : m_Words;
}

// Collects every match over all letters before drawing, so the draw is over words, not letters.
// The pointers stay valid because the lists do not change in between. Length is in bytes, and a
// negative length matches nothing.
std::string CCommonWords::GetWord(int length) {
    if (Busy("GetWord")) return "-";
    std::vector<const std::string*> found;
    for (const CWordList& list : m_Words)
        for (const std::string& word : list.m_Words)
            if (static_cast<long long>(word.size()) == length) found.push_back(&word);
    if (found.empty()) return "-";
    return *found[static_cast<std::size_t>(Util::GetNextRandom(0, static_cast<int>(found.size())))];
}

void CCommonWords::AddDictionaryWordsIfPossible() {
    if (Busy("AddDictionaryWordsIfPossible")) return;
    Dictionary::CDictionary* dictionary = m_DictionaryComp.get();
    if (!dictionary) {
        platform::LogOnce("Common words: no dictionary to read",
                          "[ Common words: there is no dictionary to take words from ]", this);
        return;
    }
    const std::vector<Dictionary::CWordList>& lists = dictionary->WordLists();
    // Lists are paired by index, so both sides must use the same letter order. The shorter side
    // sets the end; with no lists here nothing is added.
    for (std::size_t i = 0; i < lists.size() && i < m_Words.size(); ++i) {
        std::vector<std::string>& words = m_Words[i].m_Words;
        std::unordered_set<std::string> held(words.begin(), words.end());
        for (const Dictionary::CWordAndMeaning& record : lists[i].m_Words) {
            std::string word = Dictionary::WordText::Lower(record.m_Word);
            // The set grows with each added word, so a word the dictionary holds twice is appended
            // once.
            if (held.insert(word).second) words.push_back(std::move(word));
        }
    }
}

// Checks the dictionary again although Finish has done so, because this method can also be called
// directly. A refused call leaves the words in place.
void CCommonWords::AddCommonWordsToDictionary() {
    if (Busy("AddCommonWordsToDictionary")) return;
    Dictionary::CDictionary* dictionary = m_DictionaryComp.get();
    if (!dictionary) {
        platform::LogOnce("Common words: no dictionary to merge into",
                          "[ Common words: there is no dictionary to add the words to ]", this);
        return;
    }
    if (!dictionary->Loaded()) {
        platform::LogOnce("Common words: dictionary busy",
                          "[ Common words: the words are added only while the dictionary is idle ]", this);
        return;
    }
    for (const CWordList& list : m_Words)
        for (const std::string& word : list.m_Words)
            dictionary->AddWordToDictionary(word);
    // The letter lists themselves go too, not just their words, so the recount gives 0 and
    // DoesWordExitInList finds no valid index until the next load.
    m_Words.clear();
    CountWords();
    dictionary->CountTotalWords();
}

// Sets each list's count as well as the sum: lists of 3 and 5 words give 8.
void CCommonWords::CountWords() {
    int total = 0;
    for (CWordList& list : m_Words) {
        list.m_TotalWords = static_cast<int>(list.m_Words.size());
        total += list.m_TotalWords;
    }
    m_TotalWords = total;
}

// The comparison is exact and the loaded words are lower-case, so "Apple" is not found where
// "apple" is. Index 0 is the list for 'a'.
bool CCommonWords::DoesWordExitInList(int id, std::string_view word) {
    if (Busy("DoesWordExitInList")) return false;
    if (id < 0 || static_cast<std::size_t>(id) >= m_Words.size()) {
        platform::LogOnce("Common words: letter index outside the lists",
                          "[ Common words: a letter list index is outside the lists ]", this);
        return false;
    }
    const std::vector<std::string>& words = m_Words[static_cast<std::size_t>(id)].m_Words;
    return std::find(words.begin(), words.end(), word) != words.end();
}

void RegisterCommonWordsTypes(platform::TypeRegistry& reg) {
    reg.record<CCommonWords::CWordList>("CCommonWords.CWordList")
        .field("m_Letter", &CCommonWords::CWordList::m_Letter)
        .field("m_TotalWords", &CCommonWords::CWordList::m_TotalWords)
        .field("m_Words", &CCommonWords::CWordList::m_Words);
    using State = CCommonWords::_State;
    // m_State and m_CommonWordsAdded are atomics, which cannot be copied, so they are registered
    // as properties that load and store the plain value.
    reg.type<CCommonWords>("CCommonWords")
        .field("m_Asset", &CCommonWords::m_Asset)
        .field("m_DictionaryComp", &CCommonWords::m_DictionaryComp)
        .field("m_CustomDictionaryComp", &CCommonWords::m_CustomDictionaryComp)
        .field("m_AddCommonWordsToDictionary", &CCommonWords::m_AddCommonWordsToDictionary)
        .property<State>(
            "m_State", [](const CCommonWords& c) { return c.m_State.load(); },
            [](CCommonWords& c, State s) { c.m_State.store(s); })
        .field("m_TotalWords", &CCommonWords::m_TotalWords)
        .property<bool>(
            "m_CommonWordsAdded", [](const CCommonWords& c) { return c.m_CommonWordsAdded.load(); },
            [](CCommonWords& c, bool s) { c.m_CommonWordsAdded.store(s); })
        .field("m_HasLoaded", &CCommonWords::m_HasLoaded)
        .field("m_CommonTextData", &CCommonWords::m_CommonTextData)
        .field("m_InternalTimer", &CCommonWords::m_InternalTimer)
        .field("m_Words", &CCommonWords::m_Words)
        .method<&CCommonWords::AddDictionaryWordsIfPossible>("AddDictionaryWordsIfPossible")
        .method<&CCommonWords::AddCommonWordsToDictionary>("AddCommonWordsToDictionary")
        .method<&CCommonWords::CountWords>("CountWords")
        .method<&CCommonWords::LoadDictionary>("LoadDictionary");
}
