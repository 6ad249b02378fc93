#pragma once
// CDictionary holds a word list with meanings in 26 per-letter lists, loaded from a text asset on a worker thread one
// second after start, and answers the questions of a word game: is this a word, which words can be made from these
// letters, a random word without repeated letters and every word made from it, a meaning.
//
// Word-list formats:
//   A (the worker and LoadDictionaryWithoutThread): "word,N" followed by N lines of meanings; the word is the text
//     before the first ',' lower-cased.
//   B (LoadCompleteDictionary): "\"Word\" (type) meaning; meaning" one word a line, the word keeping its case; lines
//     shorter than 6 characters are skipped.
// Letters and case are ASCII: a word whose first byte is not 'a'..'z' (after lower-casing) is skipped.
//
// Threads: one worker at a time. While the state is Waiting (a load) or ProcessingWords (a search) the lists belong
// to the worker; public calls on them meanwhile log and answer empty. The worker fills the lists, then stores the
// state with release order; the main thread reads it with acquire order. Lines the worker logs are kept behind a
// mutex and written out by the fixed step (a worker has no current world). In a deterministic world (headless runs
// and tests) reading the state first waits for a running worker to end, so results land on the same step every run.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "platform/assets.h"
#include "platform/random.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/routine.h"
#include "platform/thread.h"

#include <boost/describe/enum.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

class CCategories;
class CCommonWords;
class CCustomDictionary;
class CDailyWords;

namespace Dictionary {

class CScrabbleData;

struct CWordAndMeaning {
    std::string m_Word;
    /// Never filled.
    std::vector<std::string> m_Type;
    std::vector<std::string> m_Meaning;
};

struct CWordList {
    /// 'x' until a loader sets 'a' to 'z'.
    char m_Letter = 'x';
    std::vector<CWordAndMeaning> m_Words;
};

struct CWordSizeCount {
    int m_Length = 0;
    int m_Amount = 0;
};

struct CMostCommonLetterBias {
    std::string m_Letter;
    float m_Bias = 0;
};

class CDictionary : public CSingleton<CDictionary> {
public:
    enum class _State {
        Loading = 0,
        StartThread = 1,
        ProcessingWords = 2,
        FinishedProcessing = 3,
        Waiting = 4,
        Idle = 5
    };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Loading, StartThread, ProcessingWords, FinishedProcessing, Waiting, Idle)

    /// The lengths m_WordSizeCounts counts: 0 to kMaxCountedWordSize.
    static constexpr int kMaxCountedWordSize = 11;
    /// The most letters a letter string holds (the scratch array's size).
    static constexpr std::size_t kMaxLetters = 100;

    // --- the data model, in declaration order -----------------------------------------------------------------------
    std::vector<std::string> MOST_COMMON_LETTERS_ORDER{"E", "A", "R", "I", "O", "T", "N", "S", "L", "C", "U", "D", "P",
                                                       "M", "H", "G", "B", "F", "Y", "W", "K", "V", "X", "Z", "J", "Q"};
    std::vector<std::string> LETTERS{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                     "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    std::vector<std::string> CONSONANTS{"B", "C", "D", "F", "G", "H", "J", "K", "L", "M", "N",
                                        "P", "Q", "R", "S", "T", "V", "W", "X", "Y", "Z"};
    std::vector<std::string> VOWELS{"A", "E", "I", "O", "U"};
    /// The last word read by a loader.
    std::string m_Word;
    /// The asset's text, handed to the load worker (cleared by it).
    std::string m_DictionaryTextData;
    /// The word list (format A).
    std::shared_ptr<platform::TextAsset> m_Asset;
    /// Shortest and longest word the loaders keep.
    int m_MinimumWordSize = 3;
    int m_MaximumWordSize = 9;
    /// Stored only.
    bool m_ExportDictionary = false;
    /// Letter table for biased letter picks.
    std::vector<CMostCommonLetterBias> m_LetterBias;
    /// The word components; only m_CommonWordsComp is read (by the daily words).
    platform::Ref<CCustomDictionary> m_CustomDictionaryComp;
    platform::Ref<CScrabbleData> m_ScrabbleDataComp;
    platform::Ref<CCommonWords> m_CommonWordsComp;
    platform::Ref<CDailyWords> m_DailyWordsComp;
    platform::Ref<CCategories> m_CategoriesComp;
    /// Load and search state; written by workers.
    std::atomic<_State> m_State{_State::Loading};
    /// Words in the first 26 lists.
    int m_TotalWords = 0;
    /// Result size of the last letter search.
    int m_TotalPossibleWords = 0;
    /// Letters of the last search.
    std::string m_SearchString;
    /// Letters used by the last search's words.
    std::string m_LettersUsedInCompleteWordList;
    /// Size range of the last search.
    int m_MinWordSize = 0;
    int m_MaxWordSize = 0;
    /// The letter lists: 26 per load, the words always in the first 26.
    std::vector<CWordList> m_WordLists;
    /// Words a game has used.
    std::vector<std::string> m_CreatedWordList;
    /// Candidate or result words of a search.
    std::vector<std::string> m_CompleteList;
    /// Result words of the last successful search.
    std::vector<std::string> m_PossibleWordLists;
    /// Found words per length 0 to 11.
    std::vector<CWordSizeCount> m_WordSizeCounts;
    /// Run on the main thread when a load is complete.
    std::vector<ComponentMessenger::MessageData> m_OnDataLoadedMessages;
    /// Search mode set for a worker.
    std::atomic<bool> m_StartsWith{true};
    /// Letter index of the search word set for a worker.
    std::atomic<int> m_WordListId{0};
    /// Start delay, seconds.
    float m_InternalTimer = 0;
    /// Characters that disqualify a word (U+FFFD as its UTF-8 bytes).
    std::vector<std::string> m_InvalidChars{" ", ".", ",", "/", "'", "\"", "\xEF\xBF\xBD", "?", "-"};

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// The start delay, the hand-off of a finished load and the worker's log lines.
    void FixedUpdate() override;
    void OnEnable() override;
    /// Stops a running worker: a load ends for good (lists emptied, back to Loading), a search returns to Idle with
    /// no results.
    void OnDisable() override;
    void OnDestroy() override;

    // --- loading ----------------------------------------------------------------------------------------------------
    /// Format A from m_DictionaryTextData (the load worker's work).
    void LoadDictionary();
    /// Format A from the asset on the calling thread; stops a running worker and empties the lists first.
    void LoadDictionaryWithoutThread();
    /// Format B from the asset one frame later; stops a running worker and empties the lists first.
    void LoadCompleteDictionary();
    /// Empties every letter list.
    void Clear();
    /// Whether the state is Idle.
    bool Loaded();
    /// Adds the lower-cased word without meanings unless its letter list holds it; a word that does not start with
    /// a letter a to z is refused with a log line.
    void AddWordToDictionary(const std::string& word);
    void CountTotalWords();
    /// Whether any character of the input is in m_InvalidChars.
    bool HasInvalidChars(std::string_view input) const;
    /// Rewrites "wordsonly.txt" in the persistent-data folder with every word without invalid character (the
    /// platform's atomic save).
    void ExportWordsOnly();
    void Export() {}

    /// The lists; empty while a worker owns them.
    const std::vector<CWordList>& WordLists();
    const std::vector<std::string>& CreatedWordList() const { return m_CreatedWordList; }
    const std::vector<std::string>& CompleteList();
    const std::vector<std::string>& PossibleWordLists();
    const std::vector<CWordSizeCount>& WordSizeCounts();

    // --- lookups ----------------------------------------------------------------------------------------------------
    bool IsWordInDictionary(std::string_view text);
    /// Compared with the words as stored (format B words keep their capitals).
    bool DoesWordExist(std::string_view text);
    bool IsWordInCompleteList(std::string_view word);
    /// The first record, across all lists, equal to the word when both are upper-cased; nullptr when none is.
    const CWordAndMeaning* FindWordData(std::string_view word);
    /// One of the word's meanings at random, or " ".
    std::string GetRandomDefinitionViaWord(std::string_view word);
    /// The word, or the empty text when either index is outside its list.
    std::string GetWordViaArrayId(int letterArrayId, int wordArrayId);
    int WordCountInArray(int letterArrayId);
    /// The letter of the first m_LetterBias entry whose bias is at least `bias`, else the first entry's; the empty
    /// text (and a log line) for an empty table.
    std::string GetRandomLetterUsingBias(float bias);

    // --- searches ---------------------------------------------------------------------------------------------------
    void SetMinMaxSize(int min, int max);
    void StartFindWordsThread(std::string_view text, bool startsWith);
    void ClearThreadData();
    std::string WordReference() const;
    void SetWordReference(std::string text);
    /// Refills m_CompleteList with every word whose length lies in the range, each list from its last word.
    void FindsWordsUsingMinMaxSize(int min, int max);
    /// A word of m_CompleteList at an index in [0, count - 1) (a list of one gives it), or the empty text.
    std::string GetRandomWordFromCompleteList();
    void RandomiseCompleteWordList(int iterations);
    void ClearGameCreatedList();
    bool CheckAndAddWordToCreatedList(std::string_view word);
    /// Grows m_LettersUsedInCompleteWordList to `length` (at most 100) with its own letters at random, then shuffles
    /// it when asked. An empty string is left as it is, with a log line.
    void TopUpLetterUserString(int length, bool randomize);
    /// The first word of exactly maximumWordSize letters made from the letters (at most 100), or the empty text;
    /// wordArrayId counts the words examined, from 1.
    std::string FindWordWithinLetterString(std::string_view letters, int minimumWordSize, int maximumWordSize,
                                           const std::vector<std::string>* currentWords, int& wordArrayId);
    /// The letter search; a maximum size above 11 is refused with a log line.
    bool FindWordsUsingLetters(std::string_view searchString, int minSize, int maxSize, int minWordList,
                               bool useAllLetters, const std::vector<std::string>* currentWords,
                               int minLettersFoundInString, bool returnIfFoundWords);
    static bool AllLettersInSearchString(std::string_view searchString, std::string_view text);
    /// Starts the random-word search on a worker (only from Idle). Its generator is seeded by one draw of the
    /// engine generator, so equal engine states give equal words.
    void FindWordsUsingCoroutine(int minLength, int maxLength, int minWordsNeededInList);
    /// The random-word search on the calling thread (the worker's work); ends in FinishedProcessing.
    void FindWordsUsingThread(int minLength, int maxLength, int minWordsNeededInList);
    /// True once when the state is FinishedProcessing, which it then sets to Idle.
    bool FinishedProcessing();

    /// Called by a worker before each line and each word it reads; tests hold a worker there.
    std::function<void(std::stop_token)> m_WorkerCheckpoint;

private:
    platform::Routine LoadCompleteDictionaryRoutine();
    /// The search's work; a worker passes its stop token.
    void SearchWork(const std::stop_token* stop, int minLength, int maxLength, int minWordsNeededInList);
    /// The load's work: format A from m_DictionaryTextData; a worker passes its stop token.
    void LoadFromData(const std::stop_token* stop);
    void CountWords();
    /// Stops a running worker: a stopped load ends for good (its lists gone, the others emptied, back to Loading),
    /// a stopped search returns to Idle with no results; a finished one keeps its result.
    void AbortWorker();
    void LoadFormatA(std::string_view text, const std::stop_token* stop);
    void LoadFormatB(std::string_view text);
    void AppendLetterLists();
    void FillByLength(int min, int max, const std::stop_token* stop);
    std::string RandomCompleteWord();
    bool SearchLetters(std::string_view searchString, int minSize, int maxSize, int minWordList, bool useAllLetters,
                       const std::vector<std::string>* currentWords, int minLettersFoundInString,
                       bool returnIfFoundWords, const std::stop_token* stop);
    CWordList* ListOf(std::string_view word);
    bool Stopped(const std::stop_token* stop);
    /// In a deterministic world waits for a running worker to end.
    void Settle();
    /// Whether a worker owns the lists; logs the refused call when it does.
    bool Busy(std::string_view call);
    /// Stops and joins the worker and forgets it.
    void StopWorker();
    void Note(std::string line);
    void FlushLog();
    platform::SeededRandom& Random();

    static inline const std::vector<CWordList> kNoLists{};
    static inline const std::vector<std::string> kNoWords{};
    static inline const std::vector<CWordSizeCount> kNoCounts{};

    mutable std::mutex m_WordReferenceMutex;
    /// Search word set for a worker.
    std::string m_WordReference;
    std::mutex m_LogMutex;
    std::vector<std::string> m_PendingLog;
    /// The running load was started by the fixed step (its messages are sent there).
    bool m_WorkerLoad = false;
    /// The number of letter lists before the running load appended its own.
    std::size_t m_ListsBeforeLoad = 0;
    /// The generator of the searches and random picks; seeded from the engine generator.
    std::optional<platform::SeededRandom> m_Random;
    std::array<char, kMaxLetters> m_TempLetters{};
    /// The running worker; declared last, so that it is stopped and joined before the lists it fills are destroyed.
    std::unique_ptr<platform::Worker> m_SearchThread;
};

} // namespace Dictionary

/// "Dictionary.CDictionary" and its records.
void RegisterWordDictionaryTypes(platform::TypeRegistry& registry);
