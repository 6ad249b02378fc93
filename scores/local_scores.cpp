/*
 * Holds three score tables in memory and copies them to and from the preference store one text per
 * row. FixedUpdate drives the start: it waits for the registry, loads, applies the optional debug
 * fill, runs the weekly and then the daily rollover, sends the loaded messages and goes idle.
 * After that PostScore changes the rows in memory, and SaveScores writes them out, either through
 * its autosave argument or by a separate call. The display methods read the memory tables, so
 * unsaved posts show too. Row n of a table sits at index n - 1 and under the key ending in n.
 */
#include "scores/local_scores.h"

#include "foundation/storage/meta_data.h"
#include "foundation/util/util.h"
#include "interaction/lists/swiper.h"
#include "interaction/modifiers/fades.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "presentation/graphics/sprite.h"
#include "scores/game_services.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace GameServices {

namespace {

// These names are part of the stored keys, so changing one makes the load miss the existing rows
// and write default rows under the new keys.
constexpr const char* kHighscoreTable = "_highscore_";
constexpr const char* kWeeklyTable = "_weekly_";
constexpr const char* kDailyTable = "_daily_";

/// The fields of a stored text, split at every ','.
std::vector<std::string_view> SplitFields(std::string_view text) {
    // The views point into the caller's text, which must outlive them. There is at least one
    // field, even for an empty text, and a trailing comma adds an empty one: "7,2," gives "7", "2"
    // and "".
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

/// A row reset in memory: the default row's values, moves 0.
void ResetRow(CLocalScores::CScore& row) {
    // Only memory changes here. The callers delete the stored key themselves, and the next load
    // finds it missing and writes the default text.
    row = CLocalScores::DefaultRow();
}

/// The date of a row's text, or nullopt when the text is no date.
std::optional<platform::DateTime> RowDate(const std::string& text) {
    platform::DateTime date;
    if (!platform::DateTime::TryParse(text, date)) return std::nullopt;
    return date;
}

} // namespace

// --- stored rows ---------------------------------------------------------------------------------------------------

CLocalScores::CScore CLocalScores::DefaultRow() {
    CScore row;
    // The date has to be one that parses, because TryParseRow refuses a row without a readable
    // date and the default text must read back.
    row.m_DateTime = platform::DateTime(1970, 1, 1, 0, 0, 0).ToString();
    return row;
}

std::string CLocalScores::DefaultRowText() {
    // The fields stand in the order TryParseRow expects, and the date is taken from DefaultRow so
    // that the text and the row in memory agree.
    return std::string("0,0.0,") + DefaultRow().m_DateTime + "," + "0" + "," + "0";
}

std::string CLocalScores::CleanDateText(std::string_view text) {
    std::string date;
    for (const char c : text) {
        // The limit counts kept characters, so dropped ones do not use up the length.
        if (date.size() == kMaxDateTextLength) break;
        // Where char is signed, a byte of 0x80 or more would be negative and fall under the 0x20
        // test. As unsigned it is kept.
        const auto u = static_cast<unsigned char>(c);
        if (c == ',' || c == '|' || u < 0x20 || u == 0x7F) continue;
        date += c;
    }
    return date;
}

std::string CLocalScores::RowText(const CScore& row) {
    const std::string date = CleanDateText(row.m_DateTime);
    // The order here is the one TryParseRow reads by index: score 0, game time 1, date 2, level 3,
    // completed 4. A change to one method needs the same change in the other.
    std::string text = std::to_string(row.m_Score);
    text.append(",").append(platform::FormatFloat(row.m_GameTime));
    text.append(",").append(date);
    text.append(",").append(std::to_string(row.m_Level));
    text.append(",").append(row.m_Completed ? "1" : "0");
    return text;
}

bool CLocalScores::TryParseRow(std::string_view text, CScore& row) {
    const std::vector<std::string_view> fields = SplitFields(text);
    // Three fields are enough; level and completed may be absent. A date that cleaning would
    // alter, for instance one holding '|' or running past 32 characters, fails the row instead of
    // being repaired.
    if (fields.size() < 3 || CleanDateText(fields[2]) != fields[2]) return false;
    // Values go into a separate row, so a failure halfway leaves the caller's row untouched.
    // LoadScores relies on this: it passes a default row in and keeps it when the read fails.
    CScore parsed;
    if (!platform::TryParseInt64(fields[0], parsed.m_Score)) return false;
    if (!platform::TryParseFloat(fields[1], parsed.m_GameTime) || !std::isfinite(parsed.m_GameTime)) return false;
    parsed.m_DateTime = std::string(fields[2]);
    if (!RowDate(parsed.m_DateTime)) return false;
    // A missing level stays 0, but one that is present and unreadable fails the whole row. Fields
    // after the fifth are ignored.
    if (fields.size() > 3 && !platform::TryParseInt(fields[3], parsed.m_Level)) return false;
    if (fields.size() > 4) parsed.m_Completed = Util::ParseBool(fields[4]);
    row = std::move(parsed);
    return true;
}

int CLocalScores::RowCount() const {
    // The loops over rows and keys take their bound from here, not from the raw setting: 10 stays
    // 10, 250 becomes 100, and -5 becomes 0, which makes those loops do nothing.
    return std::clamp(m_MaxScoresStored, 0, kMaxRows);
}

std::string CLocalScores::Key(const char* table, int n) const {
    // The number is 1-based, so callers that hold a vector index add 1. With the default prefix,
    // index 2 of the weekly table has the key "localScore_weekly_3".
    return m_PrefixStashel + table + std::to_string(n);
}

// Any type other than Daily and Weekly, WeeklyDaily included, gets the high-score table.
std::vector<CLocalScores::CScore>& CLocalScores::Table(_ScoreType type) {
    if (type == _ScoreType::Daily) return m_DailyScores;
    if (type == _ScoreType::Weekly) return m_WeeklyScores;
    return m_HighScoreScores;
}

const std::vector<CLocalScores::CScore>& CLocalScores::Table(_ScoreType type) const {
    // Casting const away is harmless because the other overload only picks a member and changes
    // nothing.
    return const_cast<CLocalScores*>(this)->Table(type);
}

platform::DateTime CLocalScores::CurrentDate() const {
    // A debug text that is no date falls through to the clock. PostScore does not use this date:
    // it stamps rows and the last post with the real time.
    if (!m_DebugPlayedDate.empty())
        if (const std::optional<platform::DateTime> date = RowDate(m_DebugPlayedDate)) return *date;
    return platform::DateTime::Now();
}

// --- engine moments ------------------------------------------------------------------------------------------------

void CLocalScores::OnEnable() {
    if (!m_TablesLoaded) m_State = _State::Loading;
}

void CLocalScores::FixedUpdate() {
    if (m_TablesLoaded || m_State != _State::Loading) return;
    const CMetaData* registry = CMetaData::Instance();
    // The registry may not exist yet or may still be loading; the state stays Loading, so the next
    // fixed step tries again.
    if (!registry || !registry->m_IsDataLoaded) return;
    // LoadScores appends to the tables, so a second run would double them. This flag keeps later
    // steps and later enables from repeating it.
    m_TablesLoaded = true;
    // CheckDailyScores works from this text. With the debug fill on, a posted score replaces it
    // with the current time before that check runs.
    if (platform::PlayerPrefs::HasKey(kLastStoredKey))
        m_LastPlayedDate = platform::PlayerPrefs::GetString(kLastStoredKey);
    LoadScores();
    if (m_DebugScores.m_AddRandomScore)
        AddRandomValues(m_DebugScores.m_MinScore, m_DebugScores.m_MaxScore, m_MaxScoresStored);
    CheckWeeklyScores();
    CheckDailyScores();
    // The messages go out after both rollovers, so a receiver finds old rows already reset.
    // DataLoaded() turns true only after this call has returned.
    Util::ProcessMessages(m_OnLoadedMessages, this);
    m_State = _State::Idle;
}

// --- tables --------------------------------------------------------------------------------------------------------

bool CLocalScores::DataLoaded() const {
    return m_State == _State::Idle;
}

void CLocalScores::LoadScores() {
    bool written = false;
    const auto load = [&](std::vector<CScore>& table, const std::string& key) {
        CScore row = DefaultRow();
        if (!platform::PlayerPrefs::HasKey(key) || !TryParseRow(platform::PlayerPrefs::GetString(key), row)) {
            // A missing or unreadable text becomes the default row, stored in its place.
            platform::PlayerPrefs::SetString(key, DefaultRowText());
            written = true;
        }
        // A row is added whether or not the key could be read, so a bad text in the middle does
        // not shift the rows after it.
        table.push_back(std::move(row));
    };
    for (int n = 1; n <= RowCount(); ++n) {
        load(m_HighScoreScores, Key(kHighscoreTable, n));
        load(m_WeeklyScores, Key(kWeeklyTable, n));
        load(m_DailyScores, Key(kDailyTable, n));
    }
    // One save after the loop covers all the replaced rows, and a load that replaced nothing does
    // not touch the store.
    if (written) platform::PlayerPrefs::Save();
}

void CLocalScores::SaveScores() {
    const auto save = [&](const std::vector<CScore>& table, const char* name, int n) {
        // A number past the end of the table is skipped and its stored text, if there is one,
        // stays as it was.
        if (static_cast<std::size_t>(n) <= table.size())
            platform::PlayerPrefs::SetString(Key(name, n), RowText(table[static_cast<std::size_t>(n) - 1]));
    };
    for (int n = 1; n <= RowCount(); ++n) {
        save(m_HighScoreScores, kHighscoreTable, n);
        save(m_WeeklyScores, kWeeklyTable, n);
        save(m_DailyScores, kDailyTable, n);
    }
    platform::PlayerPrefs::Save();
}

void CLocalScores::CheckWeeklyScores() {
    const platform::DateTime now = CurrentDate();
    // The cast comparison needs both enumerations to count Sunday as 0. A launch on any other day
    // leaves both tables alone, however old their rows are.
    if (m_ResetWeeklyOnDay == _Days::None || static_cast<int>(now.DayOfWeek()) != static_cast<int>(m_ResetWeeklyOnDay))
        return;
    const platform::DateTime today = now.Date();
    // A row whose date is no date cannot be today's.
    const auto resetIfOlder = [&](std::vector<CScore>& table, const char* name, int i) {
        if (static_cast<std::size_t>(i) >= table.size()) return;
        const std::optional<platform::DateTime> date = RowDate(table[static_cast<std::size_t>(i)].m_DateTime);
        // Only the calendar day counts, not the time. With Monday as the reset day, a row made on
        // Sunday is reset on Monday, while one made that Monday morning survives a second launch
        // in the evening.
        if (date && date->Date() == today) return;
        platform::PlayerPrefs::DeleteKey(Key(name, i + 1));
        ResetRow(table[static_cast<std::size_t>(i)]);
    };
    for (int i = 0; i < RowCount(); ++i) {
        resetIfOlder(m_WeeklyScores, kWeeklyTable, i);
        resetIfOlder(m_DailyScores, kDailyTable, i);
    }
    platform::PlayerPrefs::Save();
}

void CLocalScores::CheckDailyScores() {
    // A text shorter than the ten characters of MM/dd/yyyy, such as the empty one before the first
    // post, cannot hold a date, so nothing is reset.
    if (m_LastPlayedDate.size() < 10) return;
    const std::optional<platform::DateTime> last = RowDate(m_LastPlayedDate);
    // The date of the last post decides for the whole table; the rows' own dates are not looked
    // at. A post at 23:50 followed by a check at 00:10 is another day and resets it. An unreadable
    // date resets nothing.
    if (!last || last->Date() == CurrentDate().Date()) return;
    for (std::size_t i = 0; i < m_DailyScores.size() && i < static_cast<std::size_t>(RowCount()); ++i) {
        platform::PlayerPrefs::DeleteKey(Key(kDailyTable, static_cast<int>(i) + 1));
        ResetRow(m_DailyScores[i]);
    }
    platform::PlayerPrefs::Save();
}

void CLocalScores::PostScore(std::int64_t _score, float _gameTime, int _moves, int _level, bool _completed,
                             _ScoreType _leaderboard, bool _autoSave) {
    // Default rows hold 0 and an equal score goes on top, so a score of 0 would take a place in
    // the table if it passed.
    if (_score <= 0) return;
    const int rows = RowCount();
    // The first row whose score is not greater: an equal score goes above the stored one.
    const auto position = [&](const std::vector<CScore>& table) {
        // Starting at rows means "no place". The scan runs upwards from the bottom, so the last
        // match is the highest one: with 900, 500, 500, 100, a score of 500 moves p from 4 to 3, 2
        // and then 1, and 50 leaves it at 4.
        int p = rows;
        for (int i = rows - 1; i >= 0; --i)
            if (static_cast<std::size_t>(i) < table.size() && _score >= table[static_cast<std::size_t>(i)].m_Score)
                p = i;
        return p;
    };
    const auto insert = [&](std::vector<CScore>& table, int p, int moves) {
        // A p equal to rows is refused here. So is a p beyond the end of a short table, which is
        // what a table not yet loaded produces.
        if (p < 0 || p >= rows || static_cast<std::size_t>(p) > table.size()) return false;
        CScore row;
        row.m_Score = _score;
        row.m_GameTime = _gameTime;
        row.m_Moves = moves;
        row.m_Level = _level;
        row.m_Completed = _completed;
        row.m_DateTime = platform::DateTime::Now().ToString();
        table.insert(table.begin() + p, row);
        // The insertion made the table one row too long, so the lowest row drops out: 10 rows
        // become 11 and then 10 again.
        if (table.size() > static_cast<std::size_t>(rows)) table.erase(table.begin() + rows, table.end());
        return true;
    };
    // The index is kept because the inserted row is read back through it below. Each table gets
    // its own position, since the same score can rank differently in each.
    const int p = position(m_HighScoreScores);
    // All three tables receive the score whatever _leaderboard says. The move count goes only into
    // the high-score row; these two get 0.
    insert(m_WeeklyScores, position(m_WeeklyScores), 0);
    insert(m_DailyScores, position(m_DailyScores), 0);
    if (insert(m_HighScoreScores, p, _moves)) {
        // The text is copied from the inserted row because ShowLeaderboard finds that row by
        // comparing texts, and a fresh reading of the clock could already be a second later.
        m_LastScoreDateTime = m_HighScoreScores[static_cast<std::size_t>(p)].m_DateTime;
        Util::ProcessMessages(m_OnUpdatedMessages, this);
    }
    // This happens even when the score entered no table, so the daily check counts any positive
    // post. Without _autoSave the value is set but this method does not call Save().
    m_LastPlayedDate = platform::DateTime::Now().ToString();
    platform::PlayerPrefs::SetString(kLastStoredKey, m_LastPlayedDate);
    if (_autoSave) SaveScores();
    // _leaderboard matters only here: a post meant for another table is not passed on to the game
    // services.
    if (_leaderboard == _ScoreType::HighScore)
        if (CGameServices* services = CGameServices::Instance.get().get()) services->UpdateLeaderboardData("best", _score);
}

int CLocalScores::GetHighscorePosition(std::int64_t _score) const {
    // This is the same scan as in PostScore, turned into a 1-based answer. With three rows of 900,
    // 500 and 100, a score of 500 ends at index 1 and returns 2, and 50 stays at 3 and returns 4.
    int position = RowCount();
    for (int i = RowCount() - 1; i >= 0; --i)
        if (static_cast<std::size_t>(i) < m_HighScoreScores.size() &&
            _score >= m_HighScoreScores[static_cast<std::size_t>(i)].m_Score)
            position = i;
    return position + 1;
}

int CLocalScores::GetScore(int _positionId, _ScoreType _type) const {
    const std::vector<CScore>& table = Table(_type);
    if (table.empty()) return 0;
    // The cast keeps the low 32 bits, so 4294967301 (2^32 + 5) comes back as 5. A negative
    // position becomes a huge index and throws like one past the end.
    return static_cast<int>(static_cast<std::uint32_t>(table.at(static_cast<std::size_t>(_positionId)).m_Score));
}

int CLocalScores::GetLevel(int _positionId, _ScoreType _type) const {
    // There is no check for an empty table as in GetScore, so here and in the two getters below an
    // empty table throws as well.
    return Table(_type).at(static_cast<std::size_t>(_positionId)).m_Level;
}

bool CLocalScores::GetCompleted(int _positionId, _ScoreType _type) const {
    return Table(_type).at(static_cast<std::size_t>(_positionId)).m_Completed;
}

float CLocalScores::GetGameTime(int _positionId, _ScoreType _type) const {
    return Table(_type).at(static_cast<std::size_t>(_positionId)).m_GameTime;
}

void CLocalScores::AddRandomValues(int _min, int _max, int _amount) {
    // The bound is inclusive, so an amount of 10 makes 11 posts. A random 0 is dropped by
    // PostScore, and a positive score also goes to the game services when their instance exists.
    for (int i = 0; i <= _amount; ++i)
        PostScore(Util::GetNextRandom(_min, _max), 0, 0, 0, false, _ScoreType::HighScore, true);
}

void CLocalScores::Clear() {
    // The high-score table sets the number of rows cleared, and the other two follow by index. The
    // date of the last post is kept, both in memory and in the store.
    for (std::size_t i = 0; i < m_HighScoreScores.size() && i < static_cast<std::size_t>(RowCount()); ++i) {
        const int n = static_cast<int>(i) + 1;
        for (const char* name : {kHighscoreTable, kWeeklyTable, kDailyTable})
            platform::PlayerPrefs::DeleteKey(Key(name, n));
        ResetRow(m_HighScoreScores[i]);
        if (i < m_WeeklyScores.size()) ResetRow(m_WeeklyScores[i]);
        if (i < m_DailyScores.size()) ResetRow(m_DailyScores[i]);
    }
    platform::PlayerPrefs::Save();
}

// --- display -------------------------------------------------------------------------------------------------------

void CLocalScores::ShowLeaderboard(_ScoreType _type) {
    const int rows = RowCount();
    // The display rows are built once and refilled on later calls. A raised row count therefore
    // shows only after DeletePrefabs has emptied the list.
    if (m_Prefabs.empty()) {
        const float spacing = m_SwiperMaxScrollAreaComp ? m_SwiperMaxScrollAreaComp->m_ItemHeightOffset : 0.0f;
        std::size_t colour = 0;
        for (int i = 0; i < rows; ++i) {
            platform::GameObject& copy = *platform::Instantiate(m_Prefab->gameObject(), &m_PrefabParent->transform());
            copy.transform().setPosition(platform::Vector3(0, 0, 0));
            // Rows run downwards from the parent: with a spacing of 40, the row at index 2 sits at
            // -80. Without the scroll area the spacing is 0 and the rows share one position.
            copy.transform().setLocalPosition(platform::Vector3(0, -spacing * static_cast<float>(i), 0));
            CLocalScorePrefab* row = copy.GetComponent<CLocalScorePrefab>();
            m_Prefabs.emplace_back(row);
            // Without colours the rows keep the template's background.
            if (!m_BarColours.empty()) {
                row->SetColour(m_BarColours[colour]);
                // The index wraps round, so with three colours the rows take 0, 1, 2, 0 and so on.
                colour = (colour + 1) % m_BarColours.size();
            }
        }
    }
    const std::vector<CScore>& table = Table(_type);
    for (std::size_t i = 0; i < m_Prefabs.size() && i < static_cast<std::size_t>(rows); ++i) {
        CLocalScorePrefab& row = *m_Prefabs[i];
        row.gameObject().SetActive(true);
        // Past the end of a short table the row shows the default values, so a reused display row
        // does not keep what it showed before.
        const CScore shown = i < table.size() ? table[i] : DefaultRow();
        const int ranking = static_cast<int>(i) + 1;
        row.SetUI(std::to_string(ranking) + GetSuffixViaRanking(ranking),
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(shown.m_Score)), shown.m_Level,
                  shown.m_GameTime);
        row.SetDate(shown.m_DateTime);
        row.SetCompleted(shown.m_Completed);
    }
    if (m_SwiperMaxScrollAreaComp) m_SwiperMaxScrollAreaComp->SetItemCount(static_cast<int>(m_Prefabs.size()));
    // Dimming all three first means the previously bright button need not be remembered. Buttons
    // that are not set are skipped.
    for (auto* button : {&m_DailyButton, &m_WeeklyButton, &m_HighscoreButton})
        if (*button) (*button)->ModifyColourAndAlpha(0.2f, 0.2f);
    // The choice mirrors Table(): a type other than Daily and Weekly lights the high-score button.
    platform::Ref<marlint::UI::CSprite>& bright = _type == _ScoreType::Daily    ? m_DailyButton
                                                  : _type == _ScoreType::Weekly ? m_WeeklyButton
                                                                                : m_HighscoreButton;
    if (bright) bright->ModifyColourAndAlpha(1, 1);
}

void CLocalScores::ShowLeaderboard(const std::string& _arguments) {
    _ScoreType type;
    // The name may stand anywhere in the text and the first match wins, so "weeklyDaily" shows the
    // weekly table. A text with none of the names leaves the display as it is.
    if (platform::ContainsIgnoreCase(_arguments, "highScore"))
        type = _ScoreType::HighScore;
    else if (platform::ContainsIgnoreCase(_arguments, "weekly"))
        type = _ScoreType::Weekly;
    else if (platform::ContainsIgnoreCase(_arguments, "daily"))
        type = _ScoreType::Daily;
    else
        return;
    // This must come before the marker is placed, because it creates the display rows whose
    // positions are used below.
    ShowLeaderboard(type);
    const std::vector<CScore>& table = Table(type);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Dates are compared as texts exact to the second, so of two rows made in the same second
        // the upper one is marked. Without a match the marker keeps its former state.
        if (table[i].m_DateTime != m_LastScoreDateTime) continue;
        if (i < m_Prefabs.size() && m_LastScoredPositionObject) {
            m_LastScoredPositionObject->transform().setPosition(m_Prefabs[i]->transform().position());
            m_LastScoredPositionObject->SetActive(true);
        }
        return;
    }
}

std::string CLocalScores::GetSuffixViaRanking(int _ranking) const {
    return OrdinalSuffix(_ranking);
}

std::string CLocalScores::OrdinalSuffix(int _ranking) {
    // 11, 12 and 13 take "th" in every hundred, so they are tested before the last digit: 21 gives
    // "st", but 111 leaves 11 and gives "th".
    const int hundreds = _ranking % 100;
    if (hundreds == 11 || hundreds == 12 || hundreds == 13) return "th";
    switch (_ranking % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

void CLocalScores::DeletePrefabs() {
    for (auto it = m_Prefabs.rbegin(); it != m_Prefabs.rend(); ++it)
        if (*it) platform::Object::Destroy(&(*it)->gameObject());
    // ShowLeaderboard takes an empty list as the sign to build new rows. If the list kept its
    // entries, it would go on to fill rows that have been destroyed.
    m_Prefabs.clear();
}

void CLocalScores::FadeOff() {
    if (m_FadeComp) m_FadeComp->Fade("off");
    // The rows stay in the list, so a later ShowLeaderboard reuses them instead of building new
    // ones.
    for (const platform::Ref<CLocalScorePrefab>& row : m_Prefabs)
        if (row) row->FadeOff();
}

void CLocalScores::ResetLastScoredPosition() {
    // With the text gone, the next ShowLeaderboard has no row to mark; the tables themselves are
    // not changed.
    m_LastScoreDateTime.clear();
    if (m_LastScoredPositionObject) m_LastScoredPositionObject->SetActive(false);
}

} // namespace GameServices

// The names are plain strings beside the member pointers, so renaming a member does not rename its
// entry. Of the two ShowLeaderboard overloads only the text one is registered, which is why it
// needs the cast.
void RegisterLocalScoresTypes(platform::TypeRegistry& reg) {
    using T = GameServices::CLocalScores;
    reg.record<T::CScore>("GameServices.CLocalScores.CScore")
        .field("m_Score", &T::CScore::m_Score)
        .field("m_Moves", &T::CScore::m_Moves)
        .field("m_GameTime", &T::CScore::m_GameTime)
        .field("m_DateTime", &T::CScore::m_DateTime)
        .field("m_Level", &T::CScore::m_Level)
        .field("m_Completed", &T::CScore::m_Completed);
    reg.record<T::CDebugScores>("GameServices.CLocalScores.CDebugScores")
        .field("m_AddRandomScore", &T::CDebugScores::m_AddRandomScore)
        .field("m_MinScore", &T::CDebugScores::m_MinScore)
        .field("m_MaxScore", &T::CDebugScores::m_MaxScore);
    RegisterSingleton<T>(reg, "GameServices.CLocalScores")
        .field("m_DailyButton", &T::m_DailyButton)
        .field("m_WeeklyButton", &T::m_WeeklyButton)
        .field("m_HighscoreButton", &T::m_HighscoreButton)
        .field("m_LastScoredPositionObject", &T::m_LastScoredPositionObject)
        .field("m_PrefabParent", &T::m_PrefabParent)
        .field("m_Prefab", &T::m_Prefab)
        .field("m_FadeComp", &T::m_FadeComp)
        .field("m_SwiperMaxScrollAreaComp", &T::m_SwiperMaxScrollAreaComp)
        .field("m_ResetWeeklyOnDay", &T::m_ResetWeeklyOnDay)
        .field("m_MaxScoresStored", &T::m_MaxScoresStored)
        .field("m_PrefixStashel", &T::m_PrefixStashel)
        .field("m_BarColours", &T::m_BarColours)
        .field("m_OnLoadedMessages", &T::m_OnLoadedMessages)
        .field("m_OnUpdatedMessages", &T::m_OnUpdatedMessages)
        .field("m_DebugPlayedDate", &T::m_DebugPlayedDate)
        .field("m_DebugScores", &T::m_DebugScores)
        .field("m_HighScoreScores", &T::m_HighScoreScores)
        .field("m_WeeklyScores", &T::m_WeeklyScores)
        .field("m_DailyScores", &T::m_DailyScores)
        .field("m_LastScoreDateTime", &T::m_LastScoreDateTime)
        .field("m_LastPlayedDate", &T::m_LastPlayedDate)
        .field("m_Prefabs", &T::m_Prefabs)
        .field("m_State", &T::m_State)
        .method<&T::DataLoaded>("DataLoaded")
        .method<&T::GetHighscorePosition>("GetHighscorePosition")
        .method<&T::LoadScores>("LoadScores")
        .method<&T::SaveScores>("SaveScores")
        .method<&T::CheckWeeklyScores>("CheckWeeklyScores")
        .method<&T::CheckDailyScores>("CheckDailyScores")
        .method<&T::Clear>("Clear")
        .method<static_cast<void (T::*)(const std::string&)>(&T::ShowLeaderboard)>("ShowLeaderboard")
        .method<&T::GetSuffixViaRanking>("GetSuffixViaRanking")
        .method<&T::DeletePrefabs>("DeletePrefabs")
        .method<&T::FadeOff>("FadeOff")
        .method<&T::ResetLastScoredPosition>("ResetLastScoredPosition");
}
