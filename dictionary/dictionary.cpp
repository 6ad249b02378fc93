/*
 * Holds words and meanings in one list per first letter, fills them from a text asset, and answers
 * lookups and letter searches over them. Loads and long searches can run on a worker, and m_State
 * records the progress: Loading, Waiting and StartThread for a load, ProcessingWords and
 * FinishedProcessing for a search, Idle between them. Calls that touch the worker's lists pass
 * through Busy first, which refuses them while the worker runs; the worker itself uses unguarded
 * helpers. Its log lines are queued and printed later by FlushLog. Stopping a worker halfway needs
 * AbortWorker, which also repairs the state.
 */
#include "dictionary/dictionary.h"

#include "dictionary/categories.h"
#include "dictionary/common_words.h"
#include "dictionary/custom_dictionary.h"
#include "dictionary/daily_words.h"
#include "dictionary/scrabble_data.h"
#include "platform/assets.h"

#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

namespace Dictionary {

namespace {

constexpr std::size_t kLetterCount = 26;
constexpr const char* kMissingFile = "[ Missing Dictionary File ]";

// Changes A to Z alone, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// through untouched.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}
bool IsLetter(char c) {
    return c >= 'a' && c <= 'z';
}
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}
std::string Number(int value) {
    return platform::FormatNumber(value, "");
}

/// Reads the line at `pos` (without its "\n" or "\r\n") and moves past it; false at the end of the text.
bool NextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // With "ab\r\ncd" the first call gives "ab" and sets pos to 4, the second gives "cd" and sets
    // it to 7. That is past the size of 6, so the third call returns false.
    pos = end + 1;
    return true;
}

std::string ReadFault(const std::string& file, const std::exception& fault) {
    return std::string("[ Dictionary: cannot read the word list ") + file + ": " + fault.what() + " ]";
}

// Compares bytes exactly, so "Aa" counts as having no repeat. For the last letter the search
// starts at the end of the word, which find answers with npos.
bool HasRepeatedLetter(std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i)
        if (word.find(word[i], i + 1) != std::string_view::npos) return true;
    return false;
}

} // namespace

// --- threads ----------------------------------------------------------------------------------------------------

void CDictionary::Note(std::string line) {
    // Code that may run on the worker reports through this queue instead of calling the log
    // itself; the mutex covers the worker adding a line while FlushLog empties the queue.
    std::lock_guard lock(m_LogMutex);
    m_PendingLog.push_back(std::move(line));
}

// Takes the queued lines in one swap and prints them after the lock is released, so a worker
// calling Note does not wait for the log.
void CDictionary::FlushLog() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(m_LogMutex);
        lines.swap(m_PendingLog);
    }
    for (const std::string& line : lines)
        platform::Debug::Log(line, this);
}

// A null token means the work runs directly on the caller's thread and cannot be stopped. The
// checkpoint hook runs before the token is read, so a stop requested during the hook is seen at
// once.
bool CDictionary::Stopped(const std::stop_token* stop) {
    if (!stop) return false;
    if (m_WorkerCheckpoint) m_WorkerCheckpoint(*stop);
    return stop->stop_requested();
}

// In a deterministic world this waits for the worker to end, so results do not depend on thread
// timing. The worker must therefore not call anything that reaches Settle or Busy: it would wait
// for itself forever.
void CDictionary::Settle() {
    if (!m_SearchThread || !world().deterministic()) return;
    while (!m_SearchThread->finished())
        std::this_thread::yield();
}

// True while a worker exists and its closing state has not been stored. Both tests are needed: a
// missing asset leaves the state at Waiting with no worker, and calls are then still allowed. The
// refusal is logged under a key made from the call's name, so each refused call gets its own
// message.
bool CDictionary::Busy(std::string_view call) {
    Settle();
    const _State state = m_State.load(std::memory_order_acquire);
    if (!m_SearchThread || (state != _State::Waiting && state != _State::ProcessingWords)) return false;
    platform::LogOnce(std::string("Dictionary busy: ") + std::string(call),
                      std::string("[ Dictionary: ") + std::string(call) +
                          " is refused while the lists are loading "
                          "or searched ]",
                      this);
    return true;
}

// Leaves m_State alone; the caller must set the state that fits. The log is flushed last, once the
// worker can add no more lines.
void CDictionary::StopWorker() {
    if (!m_SearchThread) return;
    m_SearchThread->Stop();
    m_SearchThread.reset();
    FlushLog();
}

// Uses the state to tell how the worker ended. One that was cut short returned before its closing
// store, so the state still reads Waiting or ProcessingWords; with another state there is nothing
// to repair.
void CDictionary::AbortWorker() {
    if (!m_SearchThread) return;
    StopWorker();
    // The worker is joined: what it wrote is visible, and a finished load or search keeps its result.
    const _State state = m_State.load(std::memory_order_acquire);
    if (state == _State::Waiting) {
        // A stopped load ends for good: its lists go and the next load starts from the delay's end.
        if (m_WordLists.size() > m_ListsBeforeLoad) m_WordLists.resize(m_ListsBeforeLoad);
        // Busy lets this through although the state is still Waiting, because StopWorker has
        // already reset m_SearchThread.
        Clear();
        m_DictionaryTextData.clear();
        m_WorkerLoad = false;
        m_State.store(_State::Loading, std::memory_order_release);
    } else if (state == _State::ProcessingWords) {
        // A cut-off search may have filled these partly, so both are emptied before the state says
        // Idle.
        m_CompleteList.clear();
        m_PossibleWordLists.clear();
        m_State.store(_State::Idle, std::memory_order_release);
    }
}

// Creates the generator on first use, seeded from the engine's. The mask keeps 31 bits, so the
// seed is never negative as an int. FindWordsUsingCoroutine seeds it before its worker starts,
// which keeps the worker away from the engine's generator.
platform::SeededRandom& CDictionary::Random() {
    if (!m_Random) m_Random.emplace(static_cast<int>(platform::Engine::Current().random().NextUInt() & 0x7fffffffu));
    return *m_Random;
}

// --- engine moments ---------------------------------------------------------------------------------------------

void CDictionary::FixedUpdate() {
    Settle();
    FlushLog();
    switch (m_State.load(std::memory_order_acquire)) {
    case _State::Loading:
        m_InternalTimer += platform::Time::deltaTime();
        // The load waits until a second of step time has added up: from 0, steps of 0.25 start it
        // on the fourth.
        if (m_InternalTimer < 1) break;
        Clear();
        if (!m_Asset) {
            platform::Debug::Log(kMissingFile, this);
            // Leaves Loading so that the message is not logged again on every step. With no worker
            // to move the state on, Loaded stays false.
            m_State.store(_State::Waiting, std::memory_order_release);
            break;
        }
        // The worker parses this copy of the text, which LoadFromData clears when it is done.
        m_DictionaryTextData = m_Asset->text;
        m_WorkerLoad = true;
        // Lets AbortWorker cut off the lists that the worker appends if the load is stopped.
        m_ListsBeforeLoad = m_WordLists.size();
        // The state is Waiting before the worker can move it on.
        m_State.store(_State::Waiting, std::memory_order_release);
        m_SearchThread = std::make_unique<platform::Worker>();
        m_SearchThread->Start([this](std::stop_token stop) { LoadFromData(&stop); });
        break;
    case _State::StartThread: {
        // Marks a load that this method started, whose messages can go out only now that the
        // worker is done. LoadDictionaryWithoutThread and the coroutine send theirs themselves.
        // The flag is cleared first, so a load started by a message begins afresh.
        const bool sendMessages = m_WorkerLoad;
        m_WorkerLoad = false;
        StopWorker();
        // Idle first: a loaded message may start a search at once.
        m_State.store(_State::Idle, std::memory_order_release);
        if (sendMessages) Util::ProcessMessages(m_OnDataLoadedMessages, this);
        break;
    }
    // The other states move on elsewhere: the worker ends Waiting and ProcessingWords, a caller's
    // poll of FinishedProcessing ends that state, and a new load or search ends Idle.
    default:
        break;
    }
}

void CDictionary::OnEnable() {
    AbortWorker();
}

void CDictionary::OnDisable() {
    AbortWorker();
}

// Joining is enough here, as nobody will use the lists again. It must happen before the object
// goes, because the worker's lambda holds this.
void CDictionary::OnDestroy() {
    StopWorker();
}

// --- loading ----------------------------------------------------------------------------------------------------

void CDictionary::AppendLetterLists() {
    // Adds 26 lists behind those already present. The loaders and ListOf address lists 0 to 25 by
    // letter, so lists appended by a second load receive no words from them.
    for (std::size_t i = 0; i < kLetterCount; ++i) {
        CWordList list;
        list.m_Letter = static_cast<char>('a' + i);
        m_WordLists.push_back(std::move(list));
    }
}

// Reads a "word,count" line followed by that many lines of meanings. "Cat,2" and two more lines
// store "cat" in list 2 ('c' - 'a') with two meanings. Words are stored in lower case, which
// DoesWordExist depends on.
void CDictionary::LoadFormatA(std::string_view text, const std::stop_token* stop) {
    std::size_t pos = 0;
    std::string_view line;
    while (NextLine(text, pos, line)) {
        if (Stopped(stop)) return;
        const std::size_t comma = line.find(',');
        m_Word = Lower(line.substr(0, comma));
        // Capped before the conversion, so an enormous line cannot turn into a negative size and
        // slip under the maximum.
        const int size = static_cast<int>(std::min<std::size_t>(m_Word.size(), INT32_MAX));
        if (m_Word.empty() || size < m_MinimumWordSize || size > m_MaximumWordSize || !IsLetter(m_Word[0])) continue;
        std::vector<CWordAndMeaning>& words = m_WordLists[static_cast<std::size_t>(m_Word[0] - 'a')].m_Words;
        words.push_back(CWordAndMeaning{m_Word, {}, {}});
        int count = 0;
        // Without a comma, or with a count that does not parse, the word is kept without meanings.
        if (comma == std::string_view::npos || !platform::TryParseInt(line.substr(comma + 1), count)) continue;
        // A count larger than the lines left ends with the text.
        for (int i = 0; i < count && NextLine(text, pos, line); ++i) {
            if (Stopped(stop)) return;
            words.back().m_Meaning.emplace_back(line);
        }
    }
}

// Reads one entry a line. From "Cat (n.) A pet; a whip" it stores "Cat" with the meanings "A pet"
// and " a whip": the character before "(" is cut off, the meaning starts two places after ")", and
// a space after ";" is kept. Unlike LoadFormatA it keeps the word's capitals. It takes no stop
// token and runs on the caller's thread.
void CDictionary::LoadFormatB(std::string_view text) {
    std::size_t pos = 0;
    std::string_view line;
    while (NextLine(text, pos, line)) {
        if (line.size() < 6) continue;
        const std::size_t open = line.find('(');
        const std::size_t close = line.find(')');
        // A "(" in first place has no word before it, and open - 1 would wrap round to a huge
        // length and take in the whole line.
        if (open == std::string_view::npos || open == 0 || close == std::string_view::npos) continue;
        std::string word;
        for (char c : line.substr(0, open - 1))
            if (c != '"') word.push_back(c);
        m_Word = word;
        const int size = static_cast<int>(std::min<std::size_t>(word.size(), INT32_MAX));
        if (word.empty() || size < m_MinimumWordSize || size > m_MaximumWordSize || !IsLetter(LowerAscii(word[0])))
            continue;
        CWordAndMeaning record{word, {}, {}};
        // Nothing follows the ")" and its separator. The word is still stored, and the test keeps
        // substr from being given a start beyond the end, which would throw.
        if (close + 2 >= line.size())
            platform::LogOnce("Dictionary: no meaning after ')'",
                              "[ Dictionary: a word-list line has no meaning after its ')' ]", this);
        else {
            std::string_view rest = line.substr(close + 2);
            for (;;) {
                const std::size_t semicolon = rest.find(';');
                std::string_view piece = rest.substr(0, semicolon);
                // Removes the closing quote of a quoted line from the piece; the opening one is
                // dropped while the word is copied.
                if (!piece.empty() && piece.back() == '"') piece.remove_suffix(1);
                record.m_Meaning.emplace_back(piece);
                if (semicolon == std::string_view::npos) break;
                rest.remove_prefix(semicolon + 1);
            }
        }
        m_WordLists[static_cast<std::size_t>(LowerAscii(word[0]) - 'a')].m_Words.push_back(std::move(record));
    }
}

// Shared by the worker and by LoadDictionary, which passes a null token. It logs through Note and
// calls no guarded method, as both threads may run it.
void CDictionary::LoadFromData(const std::stop_token* stop) {
    if (!m_Asset) {
        Note(kMissingFile);
        return;
    }
    m_TotalWords = 0;
    AppendLetterLists();
    try {
        LoadFormatA(m_DictionaryTextData, stop);
    } catch (const std::exception& fault) {
        // The words read so far stay.
        Note(ReadFault(m_Asset->name, fault));
    }
    // A stopped load leaves without storing a state, so AbortWorker still finds Waiting and knows
    // to discard the partial lists.
    if (stop && stop->stop_requested()) return;
    CountWords();
    m_DictionaryTextData.clear();
    // Must stay the last write: the release store publishes the lists, and from here on Busy lets
    // other calls at them.
    m_State.store(_State::StartThread, std::memory_order_release);
}

void CDictionary::LoadDictionary() {
    if (Busy("LoadDictionary")) return;
    LoadFromData(nullptr);
    // LoadFromData only queues its lines, so they are printed here instead of waiting for the next
    // fixed step.
    FlushLog();
}

void CDictionary::LoadDictionaryWithoutThread() {
    AbortWorker();
    if (!m_Asset) {
        platform::Debug::Log(kMissingFile, this);
        return;
    }
    // Words go to the first 26 lists: they are emptied, so a second load does not hold every word twice.
    Clear();
    m_TotalWords = 0;
    AppendLetterLists();
    try {
        LoadFormatA(m_Asset->text, nullptr);
    } catch (const std::exception& fault) {
        platform::Debug::LogError(ReadFault(m_Asset->name, fault), this);
    }
    CountWords();
    Util::ProcessMessages(m_OnDataLoadedMessages, this);
    // The next fixed step takes the state from StartThread to Idle, so Loaded turns true then,
    // after the messages above have been sent.
    m_State.store(_State::StartThread, std::memory_order_release);
}

// A running worker is stopped at once, not a frame later, so the parsing in the coroutine starts
// from settled lists.
void CDictionary::LoadCompleteDictionary() {
    AbortWorker();
    StartCoroutine(LoadCompleteDictionaryRoutine());
}

// Waits one frame and then parses the whole asset in a single step on the engine's thread, without
// a worker. With no asset it leaves the words and the state as they are.
platform::Routine CDictionary::LoadCompleteDictionaryRoutine() {
    co_await platform::NextFrame{};
    // The fixed step may have started a timed load meanwhile.
    AbortWorker();
    if (!m_Asset) {
        platform::Debug::Log(kMissingFile, this);
        co_return;
    }
    Clear();
    m_TotalWords = 0;
    AppendLetterLists();
    try {
        LoadFormatB(m_Asset->text);
    } catch (const std::exception& fault) {
        platform::Debug::LogError(ReadFault(m_Asset->name, fault), this);
    }
    CountWords();
    Util::ProcessMessages(m_OnDataLoadedMessages, this);
    m_State.store(_State::StartThread, std::memory_order_release);
}

// Empties the lists but keeps the list objects, so the index of each letter stays valid.
void CDictionary::Clear() {
    if (Busy("Clear")) return;
    for (CWordList& list : m_WordLists)
        list.m_Words.clear();
}

// Means idle and not merely filled: it is also false during a search and until FinishedProcessing
// has collected the result.
bool CDictionary::Loaded() {
    Settle();
    return m_State.load(std::memory_order_acquire) == _State::Idle;
}

// Maps a first letter to its list: "Cat" gives list 2. The result is null for an empty word, for a
// first character outside a to z, and before a load has appended the lists, so callers must test
// it.
CWordList* CDictionary::ListOf(std::string_view word) {
    if (word.empty() || !IsLetter(LowerAscii(word[0]))) return nullptr;
    const auto index = static_cast<std::size_t>(LowerAscii(word[0]) - 'a');
    return index < m_WordLists.size() ? &m_WordLists[index] : nullptr;
}

// Stores the word in lower case at the end of its letter's list unless it is there already. The
// size limits of the loaders do not apply here, and m_TotalWords stays unchanged until
// CountTotalWords is called.
void CDictionary::AddWordToDictionary(const std::string& word) {
    if (Busy("AddWordToDictionary")) return;
    const std::string lower = Lower(word);
    CWordList* list = ListOf(lower);
    if (!list) {
        platform::LogOnce("Dictionary: added word without a letter",
                          "[ Dictionary: a word added must start with a letter a to z ]", this);
        return;
    }
    for (const CWordAndMeaning& record : list->m_Words)
        if (SameIgnoringCase(record.m_Word, lower)) return;
    list->m_Words.push_back(CWordAndMeaning{lower, {}, {}});
}

// Has no Busy test because the worker calls it at the end of a load; CountTotalWords is the
// guarded form for others.
void CDictionary::CountWords() {
    std::size_t total = 0;
    for (std::size_t i = 0; i < std::min(kLetterCount, m_WordLists.size()); ++i)
        total += m_WordLists[i].m_Words.size();
    m_TotalWords = static_cast<int>(std::min<std::size_t>(total, INT32_MAX));
}

void CDictionary::CountTotalWords() {
    if (Busy("CountTotalWords")) return;
    CountWords();
}

bool CDictionary::HasInvalidChars(std::string_view input) const {
    for (const std::string& invalid : m_InvalidChars)
        if (!invalid.empty() && input.find(invalid) != std::string_view::npos) return true;
    return false;
}

// Writes the words of all lists, one a line, and leaves out those containing an entry of
// m_InvalidChars; the dictionary itself keeps them. The text is built whole first because the
// atomic write replaces the file in one go.
void CDictionary::ExportWordsOnly() {
    if (Busy("ExportWordsOnly")) return;
    const std::filesystem::path file =
        std::filesystem::path(platform::Application::persistentDataPath()) / "wordsonly.txt";
    std::string text;
    for (const CWordList& list : m_WordLists)
        for (const CWordAndMeaning& record : list.m_Words)
            if (!HasInvalidChars(record.m_Word)) text.append(record.m_Word).push_back('\n');
    std::string problem;
    if (!platform::WriteFileAtomically(file, text, problem))
        platform::Debug::LogError(std::string("[ Dictionary: cannot write ") + problem + " ]", this);
}

// While the worker runs, this and the three getters below return an empty list, since the worker
// may be growing the real one. Otherwise the reference is to the live list, which a later load or
// search changes, so callers should not keep it across one.
const std::vector<CWordList>& CDictionary::WordLists() {
    return Busy("WordLists") ? kNoLists : m_WordLists;
}
const std::vector<std::string>& CDictionary::CompleteList() {
    return Busy("CompleteList") ? kNoWords : m_CompleteList;
}
const std::vector<std::string>& CDictionary::PossibleWordLists() {
    return Busy("PossibleWordLists") ? kNoWords : m_PossibleWordLists;
}
const std::vector<CWordSizeCount>& CDictionary::WordSizeCounts() {
    return Busy("WordSizeCounts") ? kNoCounts : m_WordSizeCounts;
}

// --- lookups ----------------------------------------------------------------------------------------------------

bool CDictionary::IsWordInDictionary(std::string_view text) {
    if (Busy("IsWordInDictionary")) return false;
    const std::string lower = Lower(text);
    // Scanning the list of the first letter is enough, because words are filed by that letter.
    const CWordList* list = ListOf(lower);
    if (!list) return false;
    return std::any_of(list->m_Words.begin(), list->m_Words.end(),
                       [&](const CWordAndMeaning& record) { return Lower(record.m_Word) == lower; });
}

// Differs from IsWordInDictionary in comparing the stored text as it is: "Cat" as LoadFormatB
// stores it is matched there but not here.
bool CDictionary::DoesWordExist(std::string_view text) {
    if (Busy("DoesWordExist")) return false;
    const std::string lower = Lower(text);
    const CWordList* list = ListOf(lower);
    if (!list) return false;
    return std::any_of(list->m_Words.begin(), list->m_Words.end(),
                       [&](const CWordAndMeaning& record) { return record.m_Word == lower; });
}

bool CDictionary::IsWordInCompleteList(std::string_view word) {
    if (Busy("IsWordInCompleteList")) return false;
    return std::find(m_CompleteList.begin(), m_CompleteList.end(), Lower(word)) != m_CompleteList.end();
}

// Scans all lists in order and returns the first match, ignoring case. The pointer goes into a
// list's own storage, so it is valid only until words are added to or cleared from that list.
const CWordAndMeaning* CDictionary::FindWordData(std::string_view word) {
    if (Busy("FindWordData")) return nullptr;
    const std::string upper = Upper(word);
    for (const CWordList& list : m_WordLists)
        for (const CWordAndMeaning& record : list.m_Words)
            if (Upper(record.m_Word) == upper) return &record;
    return nullptr;
}

std::string CDictionary::GetRandomDefinitionViaWord(std::string_view word) {
    const CWordAndMeaning* record = FindWordData(word);
    // An unknown word, one without meanings and a busy dictionary all give a single space, not an
    // empty string.
    if (!record || record->m_Meaning.empty()) return " ";
    return record->m_Meaning[static_cast<std::size_t>(Random().Next(static_cast<int>(record->m_Meaning.size())))];
}

std::string CDictionary::GetWordViaArrayId(int letterArrayId, int wordArrayId) {
    if (Busy("GetWordViaArrayId")) return {};
    // The negative test comes first, since the cast to an unsigned size would turn -1 into a huge
    // number.
    const bool listInRange = letterArrayId >= 0 && static_cast<std::size_t>(letterArrayId) < m_WordLists.size();
    const std::vector<CWordAndMeaning>* words =
        listInRange ? &m_WordLists[static_cast<std::size_t>(letterArrayId)].m_Words : nullptr;
    if (!words || wordArrayId < 0 || static_cast<std::size_t>(wordArrayId) >= words->size()) {
        platform::LogOnce("Dictionary: word index outside the lists",
                          "[ Dictionary: a letter list or word index is outside the lists ]", this);
        return {};
    }
    return (*words)[static_cast<std::size_t>(wordArrayId)].m_Word;
}

int CDictionary::WordCountInArray(int letterArrayId) {
    if (Busy("WordCountInArray")) return 0;
    if (letterArrayId < 0 || static_cast<std::size_t>(letterArrayId) >= m_WordLists.size()) {
        platform::LogOnce("Dictionary: letter index outside the lists",
                          "[ Dictionary: a letter list index is outside the lists ]", this);
        return 0;
    }
    return static_cast<int>(m_WordLists[static_cast<std::size_t>(letterArrayId)].m_Words.size());
}

// Makes no draw itself: the caller passes the number. The first entry whose bias reaches it wins,
// so the table must be in rising order. With biases 0.2, 0.5 and 1.0, a value of 0.3 gives the
// second letter; a value above them all gives the first.
std::string CDictionary::GetRandomLetterUsingBias(float bias) {
    if (m_LetterBias.empty()) {
        platform::LogOnce("Dictionary: empty letter bias table", "[ Dictionary: the letter bias table is empty ]",
                          this);
        return {};
    }
    for (const CMostCommonLetterBias& entry : m_LetterBias)
        if (entry.m_Bias >= bias) return entry.m_Letter;
    return m_LetterBias.front().m_Letter;
}

// --- searches ---------------------------------------------------------------------------------------------------

void CDictionary::SetMinMaxSize(int min, int max) {
    m_MinWordSize = min;
    m_MaxWordSize = max;
}

// Starts no thread; it stores the parameters of a search. The word sits behind a mutex because a
// string cannot be atomic, while the other two values are stored separately.
void CDictionary::StartFindWordsThread(std::string_view text, bool startsWith) {
    const std::string lower = Lower(text);
    {
        std::lock_guard lock(m_WordReferenceMutex);
        m_WordReference = lower;
    }
    m_StartsWith.store(startsWith);
    // "cat" gives 2 and an empty text 0. A first character outside a to z gives an index outside 0
    // to 25, such as -48 for "1", so a reader must check the range.
    m_WordListId.store(lower.empty() ? 0 : static_cast<unsigned char>(lower[0]) - 'a');
}

void CDictionary::ClearThreadData() {
    std::lock_guard lock(m_WordReferenceMutex);
    m_WordReference.clear();
}

std::string CDictionary::WordReference() const {
    std::lock_guard lock(m_WordReferenceMutex);
    return m_WordReference;
}

void CDictionary::SetWordReference(std::string text) {
    std::lock_guard lock(m_WordReferenceMutex);
    m_WordReference = std::move(text);
}

// Collects the words whose length lies between min and max, both included: 3 and 4 keep "cat" and
// "cats" but not "at". Lists are taken from first to last, the words within each from last to
// first. A stop leaves a partial list for AbortWorker to clear.
void CDictionary::FillByLength(int min, int max, const std::stop_token* stop) {
    SetMinMaxSize(min, max);
    m_CompleteList.clear();
    for (const CWordList& list : m_WordLists)
        for (auto word = list.m_Words.rbegin(); word != list.m_Words.rend(); ++word) {
            if (Stopped(stop)) return;
            const auto size = static_cast<std::int64_t>(word->m_Word.size());
            if (size >= min && size <= max) m_CompleteList.push_back(word->m_Word);
        }
}

void CDictionary::FindsWordsUsingMinMaxSize(int min, int max) {
    if (Busy("FindsWordsUsingMinMaxSize")) return;
    FillByLength(min, max, nullptr);
}

// Has no Busy test, as SearchWork calls it on the worker; GetRandomWordFromCompleteList adds the
// test for other callers. An empty list gives an empty word.
std::string CDictionary::RandomCompleteWord() {
    if (m_CompleteList.empty()) return {};
    const int count = static_cast<int>(m_CompleteList.size());
    return m_CompleteList[static_cast<std::size_t>(Random().Next(0, count - 1))];
}

std::string CDictionary::GetRandomWordFromCompleteList() {
    if (Busy("GetRandomWordFromCompleteList")) return {};
    return RandomCompleteWord();
}

void CDictionary::RandomiseCompleteWordList(int iterations) {
    if (Busy("RandomiseCompleteWordList")) return;
    Util::ShuffleList(m_CompleteList, iterations, Random().Next());
}

void CDictionary::ClearGameCreatedList() {
    m_CreatedWordList.clear();
}

// Returns true when the word is new and has been recorded, false when it was used before in any
// mix of cases. It needs no Busy test because the worker does not touch this list.
bool CDictionary::CheckAndAddWordToCreatedList(std::string_view word) {
    for (const std::string& used : m_CreatedWordList)
        if (SameIgnoringCase(used, word)) return false;
    m_CreatedWordList.emplace_back(word);
    return true;
}

// Lengthens the letters to the wanted length, which is clamped to 0 to kMaxLetters; a longer
// string is not cut. Each added letter is drawn from the string as it has grown so far, so letters
// already repeated become likelier.
void CDictionary::TopUpLetterUserString(int length, bool randomize) {
    if (Busy("TopUpLetterUserString")) return;
    std::string& letters = m_LettersUsedInCompleteWordList;
    const auto wanted = static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(kMaxLetters)));
    if (letters.empty()) {
        if (wanted > 0) platform::Debug::Log("[ Dictionary: no letters to top up ]", this);
        return;
    }
    while (letters.size() < wanted)
        letters.push_back(letters[static_cast<std::size_t>(Random().Next(static_cast<int>(letters.size())))]);
    if (!randomize) return;
    // Shuffles from the back: each place swaps with one from 0 up to itself. The loop ends at 1,
    // which also keeps the unsigned index from wrapping below zero; the string is known not to be
    // empty here.
    for (std::size_t i = letters.size() - 1; i >= 1; --i)
        std::swap(letters[i], letters[static_cast<std::size_t>(Random().Next(0, static_cast<int>(i) + 1))]);
}

// Returns the first stored word of exactly maximumWordSize letters that can be laid from the given
// letters, each used once. The stored word is compared as it is with the lower-cased letters.
// wordArrayId counts the records visited over all lists, from 1 and including skipped ones; if
// nothing is found it ends as their total number.
std::string CDictionary::FindWordWithinLetterString(std::string_view letters, int minimumWordSize, int maximumWordSize,
                                                    const std::vector<std::string>* currentWords, int& wordArrayId) {
    wordArrayId = 0;
    if (Busy("FindWordWithinLetterString")) return {};
    // Cut to kMaxLetters so that the copy into m_TempLetters and the indexes into used stay within
    // their arrays.
    const std::string lower = Lower(letters.substr(0, kMaxLetters));
    std::array<bool, kMaxLetters> used{};
    for (const CWordList& list : m_WordLists)
        for (const CWordAndMeaning& record : list.m_Words) {
            ++wordArrayId;
            const std::string& word = record.m_Word;
            if (currentWords && std::find(currentWords->begin(), currentWords->end(), word) != currentWords->end())
                continue;
            const auto size = static_cast<std::int64_t>(word.size());
            if (size < minimumWordSize || size != maximumWordSize) continue;
            std::copy(lower.begin(), lower.end(), m_TempLetters.begin());
            used.fill(false);
            int matches = 0;
            bool givenUp = false;
            for (std::size_t p = 0; p < word.size() && !givenUp; ++p) {
                for (std::size_t k = 0; k < lower.size(); ++k)
                    if (!used[k] && m_TempLetters[k] == word[p]) {
                        used[k] = true;
                        ++matches;
                        break;
                    }
                // Gives up early when the first or second letter cannot be laid. From "tca", "dog"
                // ends at its "d", while "cat" matches all three letters and is returned.
                givenUp = (p == 0 && matches < 1) || (p == 1 && matches < 2);
            }
            if (!givenUp && matches >= maximumWordSize) return word;
        }
    return {};
}

// Tests that letters are present, not how many there are: "AAB" passes against "AB", and an empty
// text passes against anything.
bool CDictionary::AllLettersInSearchString(std::string_view searchString, std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return searchString.find(c) != std::string_view::npos; });
}

// Finds the words that can be laid from the letters of searchString, each used once. Everything is
// compared in upper case, so results come out in upper case and currentWords must be too in order
// to exclude anything. A full search puts its result in m_PossibleWordLists; false means a refused
// size, a stop or too few words.
bool CDictionary::SearchLetters(std::string_view searchString, int minSize, int maxSize, int minWordList,
                                bool useAllLetters, const std::vector<std::string>* currentWords,
                                int minLettersFoundInString, bool returnIfFoundWords, const std::stop_token* stop) {
    // m_WordSizeCounts has entries for lengths 0 to kMaxCountedWordSize and is indexed by word
    // length below, so a larger maximum would index past its end. The refusal comes before earlier
    // results are touched.
    if (maxSize > kMaxCountedWordSize) {
        Note(std::string("[ Dictionary: a maximum word size of ") + Number(maxSize) + " is above " +
             Number(kMaxCountedWordSize) + " ]");
        return false;
    }
    SetMinMaxSize(minSize, maxSize);
    m_SearchString = std::string(searchString.substr(0, kMaxLetters));
    m_CompleteList.clear();
    // A search that finds too few words leaves no results of an earlier one.
    m_PossibleWordLists.clear();
    m_WordSizeCounts.clear();
    // One entry for each length, so that index and length are the same number.
    for (int length = 0; length <= kMaxCountedWordSize; ++length)
        m_WordSizeCounts.push_back(CWordSizeCount{length, 0});

    const std::string letters = Upper(m_SearchString);
    std::vector<bool> taken(letters.size());
    for (const CWordList& list : m_WordLists)
        for (const CWordAndMeaning& record : list.m_Words) {
            if (Stopped(stop)) return false;
            const std::string word = Upper(record.m_Word);
            const auto size = static_cast<std::int64_t>(word.size());
            if (size >= minSize && size <= maxSize) {
                // The marks are reset for each word, so a letter serves once per word. From
                // "TCAAB", "CAT" matches 3 of 3 and passes, while "TACT" matches 3 of 4 because
                // its second T finds no free letter.
                std::fill(taken.begin(), taken.end(), false);
                int matches = 0;
                for (char c : word)
                    for (std::size_t k = 0; k < letters.size(); ++k)
                        if (!taken[k] && letters[k] == c) {
                            taken[k] = true;
                            ++matches;
                            break;
                        }
                const bool known =
                    currentWords && std::find(currentWords->begin(), currentWords->end(), word) != currentWords->end();
                if (matches == size && matches >= minLettersFoundInString && !known) {
                    ++m_WordSizeCounts[static_cast<std::size_t>(size)].m_Amount;
                    m_CompleteList.push_back(word);
                }
            }
            // This early exit leaves the words found in m_CompleteList and m_PossibleWordLists
            // empty, and does not update m_TotalPossibleWords. A full search moves its words over
            // instead.
            if (returnIfFoundWords && std::ssize(m_CompleteList) >= minWordList) return true;
        }

    std::erase_if(m_CompleteList, [&](const std::string& word) { return !AllLettersInSearchString(letters, word); });
    m_TotalPossibleWords = static_cast<int>(m_CompleteList.size());
    if (m_TotalPossibleWords < minWordList) {
        Note(std::string("[ Dictionary: Error not enough words in list ( _minWordList: ") + Number(minWordList) +
             " ) ]");
        return false;
    }
    if (useAllLetters) {
        std::string used;
        for (const std::string& word : m_CompleteList)
            for (char c : word)
                if (used.find(c) == std::string::npos) used.push_back(c);
        // Holds each letter once, in order of first appearance, and then the whole run again:
        // "CAT" and "ACT" give "CATCAT".
        m_LettersUsedInCompleteWordList = used + used;
    }
    m_PossibleWordLists = m_CompleteList;
    m_CompleteList.clear();
    return true;
}

bool CDictionary::FindWordsUsingLetters(std::string_view searchString, int minSize, int maxSize, int minWordList,
                                        bool useAllLetters, const std::vector<std::string>* currentWords,
                                        int minLettersFoundInString, bool returnIfFoundWords) {
    if (Busy("FindWordsUsingLetters")) return false;
    const bool found = SearchLetters(searchString, minSize, maxSize, minWordList, useAllLetters, currentWords,
                                     minLettersFoundInString, returnIfFoundWords, nullptr);
    FlushLog();
    return found;
}

// Picks random words of the allowed length as letter sets until one yields enough other words, for
// at most 500 attempts. It runs on the worker, or directly with a null token, and so uses only
// unguarded helpers.
void CDictionary::SearchWork(const std::stop_token* stop, int minLength, int maxLength, int minWordsNeededInList) {
    FillByLength(minLength, maxLength, stop);
    if (stop && stop->stop_requested()) return;
    // Kept aside because SearchLetters overwrites m_CompleteList; each later attempt restores it
    // before drawing.
    const std::vector<std::string> candidates = m_CompleteList;
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (Stopped(stop)) return;
        if (attempt > 0) m_CompleteList = candidates;
        if (std::ssize(m_CompleteList) < minWordsNeededInList) continue;
        std::string candidate;
        // Prefers a word without repeated letters. If all 150 draws have a repeat, the last one is
        // used anyway.
        for (int draw = 0; draw < 150; ++draw) {
            candidate = RandomCompleteWord();
            if (!HasRepeatedLetter(candidate)) break;
            Note("[ Duplicate Letters Found ]");
        }
        // The word found must match at least 3 letters, and the letters used by the result are
        // gathered for TopUpLetterUserString.
        if (SearchLetters(candidate, minLength, maxLength, minWordsNeededInList, true, nullptr, 3, false, stop)) break;
        // SearchLetters returns false for a stop as well as for too few words; a stop must leave
        // before the closing state is stored.
        if (stop && stop->stop_requested()) return;
    }
    // Also reached when all attempts failed, so this state means that the search has ended, not
    // that it found words.
    m_State.store(_State::FinishedProcessing, std::memory_order_release);
}

// Runs the whole search on the calling thread before it returns. The state is then
// FinishedProcessing, and a call of FinishedProcessing is needed to make the dictionary idle
// again.
void CDictionary::FindWordsUsingThread(int minLength, int maxLength, int minWordsNeededInList) {
    if (Busy("FindWordsUsingThread")) return;
    SearchWork(nullptr, minLength, maxLength, minWordsNeededInList);
    FlushLog();
}

// Starts the search on a worker and returns at once; the caller polls FinishedProcessing for the
// end.
void CDictionary::FindWordsUsingCoroutine(int minLength, int maxLength, int minWordsNeededInList) {
    Settle();
    if (m_State.load(std::memory_order_acquire) != _State::Idle) {
        platform::Debug::Log("[ Dictionary: a search starts only when the dictionary is idle ]", this);
        return;
    }
    // Checked before the worker starts, as SearchLetters would otherwise refuse the size and queue
    // a line on attempt after attempt.
    if (maxLength > kMaxCountedWordSize) {
        platform::Debug::Log(std::string("[ Dictionary: a maximum word size of ") + Number(maxLength) + " is above " +
                                 Number(kMaxCountedWordSize) + " ]",
                             this);
        return;
    }
    StopWorker();
    // One draw of the engine generator seeds every draw of the search.
    m_Random.emplace(static_cast<int>(platform::Engine::Current().random().NextUInt() & 0x7fffffffu));
    // Stored before the worker starts: afterwards it could overwrite the FinishedProcessing of a
    // quick search, and the end would never be seen.
    m_State.store(_State::ProcessingWords, std::memory_order_release);
    m_SearchThread = std::make_unique<platform::Worker>();
    m_SearchThread->Start([this, minLength, maxLength, minWordsNeededInList](std::stop_token stop) {
        SearchWork(&stop, minLength, maxLength, minWordsNeededInList);
    });
}

// Returns true once for each finished search, as it also joins the worker and sets the state to
// Idle. The results stay in their lists until the next search.
bool CDictionary::FinishedProcessing() {
    Settle();
    FlushLog();
    if (m_State.load(std::memory_order_acquire) != _State::FinishedProcessing) return false;
    StopWorker();
    m_State.store(_State::Idle, std::memory_order_release);
    return true;
}

} // namespace Dictionary

void RegisterWordDictionaryTypes(platform::TypeRegistry& reg) {
    using namespace Dictionary;
    reg.record<CWordAndMeaning>("Dictionary.CWordAndMeaning")
        .field("m_Word", &CWordAndMeaning::m_Word)
        .field("m_Type", &CWordAndMeaning::m_Type)
        .field("m_Meaning", &CWordAndMeaning::m_Meaning);
    reg.record<CWordList>("Dictionary.CWordList")
        .field("m_Letter", &CWordList::m_Letter)
        .field("m_Words", &CWordList::m_Words);
    reg.record<CWordSizeCount>("Dictionary.CWordSizeCount")
        .field("m_Length", &CWordSizeCount::m_Length)
        .field("m_Amount", &CWordSizeCount::m_Amount);
    reg.record<CMostCommonLetterBias>("Dictionary.CMostCommonLetterBias")
        .field("m_Letter", &CMostCommonLetterBias::m_Letter)
        .field("m_Bias", &CMostCommonLetterBias::m_Bias);
    using State = CDictionary::_State;
    // The atomics and the mutex-guarded word are registered through accessors and not as plain
    // fields, so reflection loads, stores and locks them as other code does.
    RegisterSingleton<CDictionary>(reg, "Dictionary.CDictionary")
        .field("MOST_COMMON_LETTERS_ORDER", &CDictionary::MOST_COMMON_LETTERS_ORDER)
        .field("LETTERS", &CDictionary::LETTERS)
        .field("CONSONANTS", &CDictionary::CONSONANTS)
        .field("VOWELS", &CDictionary::VOWELS)
        .field("m_Word", &CDictionary::m_Word)
        .field("m_DictionaryTextData", &CDictionary::m_DictionaryTextData)
        .field("m_Asset", &CDictionary::m_Asset)
        .field("m_MinimumWordSize", &CDictionary::m_MinimumWordSize)
        .field("m_MaximumWordSize", &CDictionary::m_MaximumWordSize)
        .field("m_ExportDictionary", &CDictionary::m_ExportDictionary)
        .field("m_LetterBias", &CDictionary::m_LetterBias)
        .field("m_CustomDictionaryComp", &CDictionary::m_CustomDictionaryComp)
        .field("m_ScrabbleDataComp", &CDictionary::m_ScrabbleDataComp)
        .field("m_CommonWordsComp", &CDictionary::m_CommonWordsComp)
        .field("m_DailyWordsComp", &CDictionary::m_DailyWordsComp)
        .field("m_CategoriesComp", &CDictionary::m_CategoriesComp)
        .property<State>(
            "m_State", [](const CDictionary& d) { return d.m_State.load(); },
            [](CDictionary& d, State s) { d.m_State.store(s); })
        .field("m_TotalWords", &CDictionary::m_TotalWords)
        .field("m_TotalPossibleWords", &CDictionary::m_TotalPossibleWords)
        .field("m_SearchString", &CDictionary::m_SearchString)
        .field("m_LettersUsedInCompleteWordList", &CDictionary::m_LettersUsedInCompleteWordList)
        .field("m_MinWordSize", &CDictionary::m_MinWordSize)
        .field("m_MaxWordSize", &CDictionary::m_MaxWordSize)
        .field("m_WordLists", &CDictionary::m_WordLists)
        .field("m_CreatedWordList", &CDictionary::m_CreatedWordList)
        .field("m_CompleteList", &CDictionary::m_CompleteList)
        .field("m_PossibleWordLists", &CDictionary::m_PossibleWordLists)
        .field("m_WordSizeCounts", &CDictionary::m_WordSizeCounts)
        .field("m_OnDataLoadedMessages", &CDictionary::m_OnDataLoadedMessages)
        .property<std::string>(
            "m_WordReference", [](const CDictionary& d) { return d.WordReference(); },
            [](CDictionary& d, std::string s) { d.SetWordReference(std::move(s)); })
        .property<bool>(
            "m_StartsWith", [](const CDictionary& d) { return d.m_StartsWith.load(); },
            [](CDictionary& d, bool s) { d.m_StartsWith.store(s); })
        .property<int>(
            "m_WordListId", [](const CDictionary& d) { return d.m_WordListId.load(); },
            [](CDictionary& d, int s) { d.m_WordListId.store(s); })
        .field("m_InternalTimer", &CDictionary::m_InternalTimer)
        .field("m_InvalidChars", &CDictionary::m_InvalidChars)
        .method<&CDictionary::LoadDictionaryWithoutThread>("LoadDictionaryWithoutThread")
        .method<&CDictionary::LoadCompleteDictionary>("LoadCompleteDictionary")
        .method<&CDictionary::Clear>("Clear")
        .method<&CDictionary::AddWordToDictionary>("AddWordToDictionary")
        .method<&CDictionary::CountTotalWords>("CountTotalWords")
        .method<&CDictionary::ClearThreadData>("ClearThreadData")
        .method<&CDictionary::ClearGameCreatedList>("ClearGameCreatedList")
        .method<&CDictionary::RandomiseCompleteWordList>("RandomiseCompleteWordList")
        .method<&CDictionary::ExportWordsOnly>("ExportWordsOnly")
        .method<&CDictionary::Export>("Export");
}
