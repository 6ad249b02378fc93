// The game-services component's local leaderboards: look-ups, updates from the score tables and stored values,
// queries, and the keys and dates they are stored under.
#include "scores/game_services.h"
#include "scores/game_services_support.h"

#include "foundation/logging/logging.h"
#include "foundation/services/mobile_name_entry.h"
#include "foundation/storage/meta_data.h"
#include "interaction/lists/scroll_view_item.h"
#include "interaction/lists/scroll_viewer.h"
#include "interaction/messages/click_list.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/log.h"
#include "scores/leaderboard_comp.h"
#include "scores/local_scores.h"

#include <algorithm>
#include <cmath>

namespace GameServices {

using namespace services_detail;

// --- leaderboards: look-ups ----------------------------------------------------------------------------------------

CGameServices::CLeaderboardData* CGameServices::FindLeaderboard(const std::string& _name) {
    // The index is needed only to call the other overload and is dropped.
    int id = 0;
    return FindLeaderboard(_name, id);
}

// Names must match exactly, letter case included, and the first match wins. The pointer leads into
// the board list, so it is good only until that list is replaced or changes size.
CGameServices::CLeaderboardData* CGameServices::FindLeaderboard(const std::string& _name, int& _leaderboardId) {
    // A miss also reports index 0, which is a valid board. Callers have to test the returned
    // pointer, not the index.
    _leaderboardId = 0;
    auto& boards = m_LeaderboardSettings.m_Leaderboards;
    for (std::size_t i = 0; i < boards.size(); ++i)
        if (boards[i].m_Name == _name) {
            _leaderboardId = static_cast<int>(i);
            return &boards[i];
        }
    return nullptr;
}

// Gives the first board in list order when several share the duration.
CGameServices::CLeaderboardData* CGameServices::FindLeaderboardViaType(_LeaderboardDuration _duration) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        if (board.m_Duration == _duration) return &board;
    return nullptr;
}

// Unlike FindLeaderboard this does not stop at the first board with the name: if the player has no
// row there, later boards of the same name are searched too.
CGameServices::CScoreItem* CGameServices::FindScoreItem(const std::string& _leaderboardname,
                                                        const std::string& _playerId) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) {
        if (board.m_Name != _leaderboardname) continue;
        for (CScoreItem& row : board.m_Data)
            if (row.m_PlayerId == _playerId) return &row;
    }
    return nullptr;
}

// --- leaderboards: updates -----------------------------------------------------------------------------------------

std::int64_t* CGameServices::BoardField(CScoreItem& row, _LeaderboardDuration duration) {
    if (duration == _LeaderboardDuration::Infinite) return &row.m_HighestScore;
    if (duration == _LeaderboardDuration::Weekly) return &row.m_WeeklyScore;
    return nullptr;
}

// Brings the local player's row on one board up to a score and stores the value under the board's
// key. An existing row changes only for a greater score; a missing row is created unless the
// player's data is from an earlier week.
void CGameServices::UpdateLeaderboardData(const std::string& _leaderboardName, std::int64_t _score) {
    CLeaderboardData* board = FindLeaderboard(_leaderboardName);
    if (!board) {
        platform::LogWarningOnce(
            std::string("CGameServices: no leaderboard ") + _leaderboardName,
            std::string("[ UpdateLeaderboardData: no leaderboard named '") + _leaderboardName + "' ]", this);
        return;
    }
    LogServices(this, std::string("[ UpdateLeaderboardData ( ") + _leaderboardName + " ) ]");
    const std::string key = BoardKey(board->m_Name);
    if (CScoreItem* row = board->PlayerRow()) {
        std::int64_t* field = BoardField(*row, board->m_Duration);
        // An equal score is no improvement and causes no write to the store.
        if (field && _score > *field) {
            *field = _score;
            WriteStored(key, _score);
        }
    } else {
        std::int64_t updated = 0;
        // A weekly board takes no new row while the last update lies before this week. If the
        // update time does not parse, the board does not count as stale and the row is added.
        const bool stale = board->m_Duration == _LeaderboardDuration::Weekly &&
                           platform::TryParseInt64(m_PlayerData.m_UpdateOn, updated) && updated < StartOfCurrentWeek();
        if (!stale) {
            CScoreItem added;
            added.m_Name = platform::PlayerPrefs::GetString(CMetaData::kPlayerNameKey);
            added.m_PlayerId = DeviceIdentifier();
            // For a duration without a score field the row is still added, but with its default
            // scores and nothing stored.
            if (std::int64_t* field = BoardField(added, board->m_Duration)) {
                *field = _score;
                WriteStored(key, _score);
            }
            board->m_Data.push_back(std::move(added));
        }
    }
    // Rows can change places here, so a row pointer taken before this call must not be used after
    // it.
    SortLeaderboardData();
}

// Keeps the player's weekly and all-time best, then passes a new all-time best on to the named
// board. A score that improves only the week is stored but does not reach the board.
void CGameServices::PostScore(std::int64_t _score, bool /*_forceFromLeaderboard*/, bool /*_initialUpdate*/,
                              const std::string& _leaderboardName) {
    const std::int64_t weekStart = StartOfCurrentWeek();
    std::int64_t updated = 0;
    // Time 0 lies before any current week, so an unreadable update time opens a new week below.
    if (!platform::TryParseInt64(m_PlayerData.m_UpdateOn, updated)) updated = 0;
    // A week that has run out takes the score whatever its size. With a weekly score of 900 from
    // last week, 200 replaces it; within the same week 200 changes nothing and 950 replaces it.
    if ((_score > 0 && m_PlayerData.m_WeeklyScore < _score) || updated < weekStart) {
        WriteStored("gameservices.lb_weekly", _score);
        m_PlayerData.m_UpdateOn = std::to_string(platform::DateTime::Now().ToFileTimeUtc());
        m_PlayerData.m_WeeklyScore = _score;
    }
    if (_score > 0 && m_PlayerData.m_HighestScore < _score) {
        WriteStored("gameservices.lb_best", _score);
        // Set before UpdateLeaderboardData, which reads this time to decide whether a weekly board
        // is stale.
        m_PlayerData.m_UpdateOn = std::to_string(platform::DateTime::Now().ToFileTimeUtc());
        m_PlayerData.m_HighestScore = _score;
        UpdateLeaderboardData(_leaderboardName, _score);
    }
    m_UpdateNameFromLeaderboard = false;
}

// Sets the weekly score on every board without comparing it, so a lower score overwrites a higher
// one. Highest scores stay as they are and nothing goes to the store.
void CGameServices::UpdateAllLeaderboards(std::int64_t _score) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) {
        if (CScoreItem* row = board.PlayerRow()) {
            row->m_WeeklyScore = _score;
            continue;
        }
        CScoreItem added;
        added.m_Name = platform::PlayerPrefs::GetString(CMetaData::kPlayerNameKey);
        added.m_WeeklyScore = _score;
        added.m_PlayerId = DeviceIdentifier();
        board.m_Data.push_back(std::move(added));
    }
    SortLeaderboardData();
}

// Clearing empties all boards, while the refill from the local scores reaches only the board named
// "best".
void CGameServices::GetAppScores(const std::string& /*_header*/, bool _clear) {
    if (_clear) ClearLeaderboardData();
    if (m_Components.m_LocalScoresComp) UpdateLeaderboardUsingLocalScores();
}

void CGameServices::UpdateLeaderboardUsingLocalScores() {
    CLeaderboardData* best = FindLeaderboard("best");
    if (best && m_Components.m_LocalScoresComp) {
        const CLocalScores& local = *m_Components.m_LocalScoresComp;
        // The limit is raised to 0 before the cast, since a negative number would turn into a huge
        // unsigned one. A limit of 10 with 4 stored scores gives 4 rows, and a limit of -1 gives
        // none.
        const std::size_t rows =
            std::min(static_cast<std::size_t>(std::max(local.m_MaxScoresStored, 0)), local.m_HighScoreScores.size());
        best->m_Data.clear();
        for (std::size_t i = 0; i < rows; ++i) {
            CScoreItem row;
            row.m_Name = "player";
            row.m_PlayerId = std::string("0x") + std::to_string(i);
            // Both fields get the same score, so the board sorts and shows alike whether it counts
            // by week or over all time.
            row.m_WeeklyScore = local.m_HighScoreScores[i].m_Score;
            row.m_HighestScore = local.m_HighScoreScores[i].m_Score;
            best->m_Data.push_back(std::move(row));
        }
    }
    SortLeaderboardData();
}

// _name has to exist and goes into the row names, but the rows are added to the board at
// m_SelectedLeaderboardId. They are appended unsorted; BuildLeaderboardItems sorts before it shows
// them.
void CGameServices::AddDummyData(const std::string& _name) {
    if (!FindLeaderboard(_name)) return;
    auto& boards = m_LeaderboardSettings.m_Leaderboards;
    // The negative test must come before the cast to an unsigned index.
    if (m_SelectedLeaderboardId < 0 || static_cast<std::size_t>(m_SelectedLeaderboardId) >= boards.size()) return;
    CLeaderboardData& board = boards[static_cast<std::size_t>(m_SelectedLeaderboardId)];
    // Caps the configured amount; zero or a negative amount adds no rows because the loop does not
    // start.
    const std::int32_t count = std::min(board.m_DummyDataAmount, kMaxDummyRows);
    for (std::int32_t i = 0; i < count; ++i) {
        CScoreItem row;
        row.m_WeeklyScore = platform::Random::Range(300, 2500);
        row.m_HighestScore = platform::Random::Range(750, 5000);
        row.m_PlayerId = std::string("0x") + std::to_string(i);
        row.m_Name = std::string("player_") + _name + "_" + std::to_string(i + 1);
        board.m_Data.push_back(std::move(row));
    }
}

// Removes the rows but keeps the boards with their names and settings.
void CGameServices::ClearLeaderboardData() {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        board.m_Data.clear();
}

// Each board is sorted by its own ordering and duration, so one call serves a mixed set. Methods
// that take the first row for the best one depend on this having run.
void CGameServices::SortLeaderboardData() {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        board.Sort(board.m_Ordering, board.m_Duration);
}

// Fills the scroll list from the selected board. The duration argument is ignored; the board's own
// duration picks the score that is shown.
void CGameServices::BuildLeaderboardItems(_LeaderboardDuration /*_duration*/) {
    CLeaderboardSettings& settings = m_LeaderboardSettings;
    // Done before the viewer test, so the click list is emptied even when there is no list to
    // build.
    if (settings.m_ClickList) settings.m_ClickList->Clear();
    if (!settings.m_ScrollViewer) return;
    // Sorting comes first because the loop uses a row's position as its ranking.
    SortLeaderboardData();
    UI::CScrollViewer& list = *settings.m_ScrollViewer;
    list.ClearAssetObjects();
    list.StartToAddContent();
    auto& boards = settings.m_Leaderboards;
    if (m_SelectedLeaderboardId >= 0 && static_cast<std::size_t>(m_SelectedLeaderboardId) < boards.size()) {
        const std::size_t selected = static_cast<std::size_t>(m_SelectedLeaderboardId);
        for (std::size_t i = 0; i < boards[selected].m_Data.size(); ++i) {
            // Re-read the board at each turn: a label's messages may change the list.
            const CLeaderboardData& board = boards[selected];
            // The limit counts positions, not items shown: with m_MaxItems 10 and three zero
            // scores skipped among the first ten rows, seven items appear.
            if (i >= board.m_Data.size() || static_cast<std::int64_t>(i) >= board.m_MaxItems) break;
            // Taken as a copy, so the row's texts survive if a message changes the board during
            // this turn.
            const CScoreItem row = board.m_Data[i];
            const bool weekly = board.m_Duration == _LeaderboardDuration::Weekly;
            const std::int64_t score = weekly ? row.m_WeeklyScore : row.m_HighestScore;
            if (!settings.m_AllowZeroScores && score <= 0) continue;
            const platform::Ref<CScrollViewItem> item = list.AddContentItem(board.m_Name == "facebook" ? 1 : 0);
            if (!item) continue;
            const bool own = row.m_PlayerId == m_GamerId;
            list.ModifyScrollViewText(item, "title", row.m_Name);
            list.EnableObjectWithinScrollViewItem(item, "playericon", settings.m_ShowPlayerIcon && own);
            list.EnableObjectWithinScrollViewItem(item, "editname", own);
            if (own && settings.m_ClickList)
                if (platform::Ref<platform::GameObject> edit = list.GetObjectViaName(item, "editname"))
                    settings.m_ClickList->Add(edit);
            if (weekly)
                list.ModifyScrollViewText(item, "score", std::to_string(row.m_WeeklyScore));
            else if (board.m_Duration == _LeaderboardDuration::Infinite)
                list.ModifyScrollViewText(item, "score", std::to_string(row.m_HighestScore));
            // The ranking is the position plus one, so rows skipped above leave gaps: if the
            // second row is hidden, the list reads 1, 3. The empty board name does not matter, as
            // a positive override decides the result.
            if (settings.m_CheckAndModifyRanking)
                list.ModifyScrollViewText(item, "ranking", GetRankingWithSuffix("", static_cast<std::int64_t>(i) + 1));
        }
    }
    // Closes the sequence begun with ClearAssetObjects and StartToAddContent, and runs even when
    // no board is selected, so that the emptied list is brought up to date too.
    list.UpdateScrollViewItems();
}

// Uses the text before the first comma, in lower case: "Best,now" asks for "best". Because
// look-ups heed letter case, only boards with lower-case names can be found this way. The name is
// just remembered and the overlay switched on; SwapLeaderboards makes the change.
void CGameServices::ShowLeaderboard(const std::string& _arguments) {
    const std::string lower = platform::ToLowerInvariant(_arguments);
    const std::string first = lower.substr(0, lower.find(','));
    if (!FindLeaderboard(first)) return;
    m_LeaderboardSettings.m_RequiredLeaderboard = first;
    SetActive(m_LeaderboardSettings.m_FadeOverlay, true);
}

// Acts on the name ShowLeaderboard remembered, not on its argument. If that board no longer
// exists, the selection and the list stay as they were.
void CGameServices::SwapLeaderboards(const std::string& /*_arguments*/) {
    int id = 0;
    if (!FindLeaderboard(m_LeaderboardSettings.m_RequiredLeaderboard, id)) return;
    m_SelectedLeaderboardId = id;
    SortLeaderboardData();
    BuildLeaderboardItems(_LeaderboardDuration::Infinite);
}

// Brings the player's rows and the stored values into agreement, in whichever direction the better
// value lies. Only enabled boards of the Global type take part.
void CGameServices::ProcessStoredScores() {
    for (std::size_t i = 0; i < m_LeaderboardSettings.m_Leaderboards.size(); ++i) {
        // Copies: the updates below sort the boards.
        const CLeaderboardData board = m_LeaderboardSettings.m_Leaderboards[i];
        if (!board.m_Enabled || board.m_Type != _LeaderboardType::Global) continue;
        const std::string key = BoardKey(board.m_Name);
        CScoreItem* row = m_LeaderboardSettings.m_Leaderboards[i].PlayerRow();
        if (!row) {
            LogServices(this, std::string("[ No Player Score Data Found Within Leaderboard '") + board.m_Name + "' ]");
            const std::int64_t stored = ReadStored(key, board);
            // Only an all-time board gets a row made from the store, and the one named "facebook"
            // is left out.
            if (board.m_Duration == _LeaderboardDuration::Infinite && board.m_Name != "facebook")
                UpdateLeaderboardData(board.m_Name, stored);
            continue;
        }
        // Without a stored value there is nothing to compare, and the row is not written to the
        // store here.
        if (!platform::PlayerPrefs::HasKey(key)) continue;
        const std::int64_t stored = ReadStored(key, board);
        if (board.m_Ordering == _LeaderboardOrdering::HighestToLowest) {
            std::int64_t* field = BoardField(*row, board.m_Duration);
            if (!field) continue;
            // With 1200 stored and 900 in the row, the row becomes 1200 and is posted. With 700
            // stored, the store is set to 900. Equal values cause no write.
            if (stored > *field) {
                *field = stored;
                // May sort the boards through UpdateLeaderboardData, so neither the row nor its
                // field may be used after this call. The score goes to "best", whichever board it
                // came from.
                PostScore(stored, false, true, "best");
            } else if (stored < *field) {
                WriteStored(key, *field);
            }
        } else if (board.m_Ordering == _LeaderboardOrdering::LowestToHighest &&
                   board.m_Duration == _LeaderboardDuration::Weekly) {
            // A lower value is the better one: the stored value replaces a higher row, a lower row is written back.
            if (stored < row->m_WeeklyScore) {
                row->m_WeeklyScore = stored;
                PostScore(stored, false, true, "best");
            } else if (stored > row->m_WeeklyScore) {
                WriteStored(key, row->m_WeeklyScore);
            }
        }
    }
}

// --- leaderboards: queries -----------------------------------------------------------------------------------------

std::optional<std::int64_t> CGameServices::StoredRolloverWeek(const std::string& text, int currentYear,
                                                              int currentWeek) {
    // Brings both stored forms to year * 100 + week, so that IsPostAllowed can compare them as
    // plain numbers. A text that holds no integer gives no value.
    std::int64_t value = 0;
    if (!platform::TryParseInt64(text, value)) return std::nullopt;
    if (value >= 1 && value <= 53) {
        // A bare week number: a week not after the current one is this year's, a later one last year's.
        const int year = value <= currentWeek ? currentYear : currentYear - 1;
        return static_cast<std::int64_t>(year) * 100 + value;
    }
    // Numbers outside 1 to 53 are taken as already combined and returned unchanged.
    return value;
}

// More than a query: it saves the current week on first use, and at a change of week it overwrites
// the stored weekly score.
bool CGameServices::IsPostAllowed(std::int64_t _score, bool _force) {
    const platform::DateTime now = platform::DateTime::Now();
    const int week = GetIso8601WeekOfYear(now);
    // The year has to be the one the ISO week belongs to. 1 January can fall in week 52 or 53 of
    // the old year, and the calendar year would then give a number far too high.
    const int year = platform::IsoWeekYear(now);
    // Putting the year in front keeps the order across New Year: 203052 is less than 203101,
    // though week 52 is greater than week 1.
    const std::int64_t current = static_cast<std::int64_t>(year) * 100 + week;
    if (!platform::PlayerPrefs::HasKey(kWeekSavedKey)) WriteStored(kWeekSavedKey, current);
    // An unreadable stored week counts as one long past.
    const std::int64_t stored =
        StoredRolloverWeek(platform::PlayerPrefs::GetString(kWeekSavedKey), year, week).value_or(0);
    auto& boards = m_LeaderboardSettings.m_Leaderboards;
    // Only the first board in the list is looked at. If it is not weekly, the saved week is not
    // moved on either.
    if (stored < current && !boards.empty() && boards.front().m_Duration == _LeaderboardDuration::Weekly) {
        WriteStored(BoardKey(boards.front().m_Name), _score);
        WriteStored(kWeekSavedKey, current);
        // The first score of a new week passes even when it is 0 and zero scores are switched off.
        _force = true;
    }
    // A post is refused only when all of these hold together: an instance exists, the score is not
    // positive, zero scores are off and nothing forces it.
    return !(Instance.get() && _score <= 0 && !m_LeaderboardSettings.m_AllowZeroScores && !_force);
}

bool CGameServices::IsHighscoreAllowed(const std::string& _leaderboard, std::int64_t _value) {
    const CLeaderboardData* board = FindLeaderboard(_leaderboard);
    if (board && board->IsScoreAllowed(_value)) return true;
    // A refusal has an effect beyond the return value: it sets off the name entry's messages. An
    // unknown board counts as a refusal too.
    if (m_UI.m_NameEntryComp) m_UI.m_NameEntryComp->CallMessages();
    return false;
}

int CGameServices::GetIso8601WeekOfYear(platform::DateTime _date) {
    return platform::IsoWeekOfYear(_date);
}

// Gives a position counted from 0, the first row whose score is not above _score, and expects the
// rows sorted from high to low. In 900, 700, 500 a score of 700 gives 1. A null or empty board, or
// a score below all rows, gives 999.
int CGameServices::FindCurrentRanking(const CLeaderboardData* _board, std::int64_t _score) const {
    if (!_board || _board->m_Data.empty()) return 999;
    for (std::size_t i = 0; i < _board->m_Data.size(); ++i) {
        // A copy, because BoardField takes a row it may change and this board is const.
        CScoreItem row = _board->m_Data[i];
        const std::int64_t* field = BoardField(row, _board->m_Duration);
        if (!field) return 999;
        if (*field <= _score) return static_cast<int>(i);
    }
    return 999;
}

// Counts from 1, unlike the overload above: in 900, 700, 500 a score of 700 gives 2 and a score of
// 100 gives 4, one past the last row. An unknown board gives 9999.
int CGameServices::FindCurrentRanking(const std::string& _name, std::int64_t _score, bool _rebuild) {
    CLeaderboardData* board = FindLeaderboard(_name);
    if (!board) {
        LogGeneral(this, "[ (Ranking) Error Finding Leaderboard ]");
        return 9999;
    }
    const int count = static_cast<int>(board->m_Data.size());
    // Ranks by weekly scores whatever the board's duration, on a sorted copy, so the board's order
    // neither matters nor changes.
    if (_rebuild) {
        std::vector<std::int64_t> values;
        for (const CScoreItem& row : board->m_Data)
            values.push_back(row.m_WeeklyScore);
        std::sort(values.begin(), values.end(), std::greater<>());
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] <= _score) return static_cast<int>(i) + 1;
        return count + 1;
    }
    for (std::size_t i = 0; i < board->m_Data.size(); ++i) {
        const std::int64_t* field = BoardField(board->m_Data[i], board->m_Duration);
        if (field && *field <= _score) return static_cast<int>(i) + 1;
    }
    return count + 1;
}

// Returns 0 for an unknown board, a missing row and a duration without a score, so callers cannot
// tell these from a real score of 0.
std::int64_t CGameServices::FindPlayerBestScore(const std::string& _name) {
    CLeaderboardData* board = FindLeaderboard(_name);
    CScoreItem* row = board ? board->PlayerRow() : nullptr;
    if (!row) return 0;
    const std::int64_t* field = BoardField(*row, board->m_Duration);
    return field ? *field : 0;
}

// Returns the ranking kept in the player's row without working it out again; 999 stands for no
// board or no row.
std::int64_t CGameServices::FindBestRanking(const std::string& _name) {
    CLeaderboardData* board = FindLeaderboard(_name);
    const CScoreItem* row = board ? board->PlayerRow() : nullptr;
    return row ? row->m_Ranking : 999;
}

// _ranking is a position from 0 and is pulled into range: on three rows 7 reads the last and -4
// the first. The highest score is returned even for a weekly board, and -1 means no board or no
// rows.
std::int64_t CGameServices::GetScoreFromRanking(const std::string& _name, int _ranking) {
    const CLeaderboardData* board = FindLeaderboard(_name);
    if (!board || board->m_Data.empty()) return -1;
    const int last = static_cast<int>(board->m_Data.size()) - 1;
    return board->m_Data[static_cast<std::size_t>(std::clamp(_ranking, 0, last))].m_HighestScore;
}

// A positive override wins over the ranking in the player's row. Without one, a board where the
// player has no row gives "-", and an unknown board or a ranking of 0 or less gives 9999 with its
// suffix.
std::string CGameServices::GetRankingWithSuffix(const std::string& _name, std::int64_t _rankingOverride) {
    std::int64_t rank = 9999;
    if (const CLeaderboardData* board = FindLeaderboard(_name)) {
        if (const CScoreItem* row = board->PlayerRow())
            rank = static_cast<std::int32_t>(row->m_Ranking);
        else if (_rankingOverride <= 0)
            return "-";
        else
            rank = 0;
    }
    if (_rankingOverride > 0) rank = _rankingOverride;
    if (rank <= 0) rank = 9999;
    // The suffix function takes an int, so the number is capped below that type's limit of
    // 2147483647; the text itself still shows the full rank.
    const int r = static_cast<int>(std::min<std::int64_t>(rank, 2'000'000'000));
    return std::to_string(rank) + GetSuffixViaRanking(r);
}

std::string CGameServices::GetSuffixViaRanking(int _ranking) {
    return CLocalScores::OrdinalSuffix(_ranking);
}

// Looks at each row, so the board need not be sorted. The search starts from 0, which is also the
// result for an empty or unknown board or when all scores are negative.
std::int64_t CGameServices::GetHighestValueFromLeaderboard(const std::string& _name) {
    CLeaderboardData* board = FindLeaderboard(_name);
    if (!board || board->m_Data.empty()) return 0;
    std::int64_t best = 0;
    for (CScoreItem& row : board->m_Data)
        if (const std::int64_t* field = BoardField(row, board->m_Duration)) best = std::max(best, *field);
    return best;
}

// Compares weekly and all-time boards with one another, each by its own score field; with no
// boards the result is 0.
std::int64_t CGameServices::GetTotalHighestScore() {
    std::int64_t best = 0;
    for (std::size_t i = 0; i < m_LeaderboardSettings.m_Leaderboards.size(); ++i)
        best =
            std::max(best, GetHighestValueFromLeaderboard(std::string(m_LeaderboardSettings.m_Leaderboards[i].m_Name)));
    return best;
}

bool CGameServices::IsPlayerInLeaderboard(const std::string& _name) {
    const CLeaderboardData* board = FindLeaderboard(_name);
    return board && board->PlayerRow();
}

// Looks at the first row alone, so the answer is right only after the board has been sorted.
bool CGameServices::AreWeBestInLeaderboard(const CLeaderboardData& _board) const {
    return !_board.m_Data.empty() && _board.m_Data.front().m_PlayerId == DeviceIdentifier();
}

// --- helpers -------------------------------------------------------------------------------------------------------

std::string CGameServices::BoardKey(const std::string& _name) {
    return platform::ToLowerInvariant(std::string(kBoardKeyPrefix) + _name);
}

std::int64_t CGameServices::StartOfCurrentWeek() {
    const platform::DateTime today = platform::DateTime::Today();
    // Steps back from today to the first day of the week: with days numbered from 0, a first day
    // of 0 and today as 3 give -3. The result is a file time, the unit in which m_UpdateOn is kept
    // and compared.
    const int shift = static_cast<int>(platform::InvariantFirstDayOfWeek) - static_cast<int>(today.DayOfWeek());
    return today.AddDays(shift).ToFileTimeUtc();
}

} // namespace GameServices
