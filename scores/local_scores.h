#pragma once
// CLocalScores keeps three device-local score tables — all-time best (the high-score table), weekly and daily — of a
// fixed number of rows each, stored as comma-separated texts in the preference store. It loads them once, after the
// preference registry has loaded, rolls the weekly and daily tables over on their day boundaries, inserts posted
// scores in order, saves them, answers position queries and draws its own scrollable table of rows with three tab
// buttons; each display row is a CLocalScorePrefab.
//
// Stored rows: the key prefix + "_highscore_" / "_weekly_" / "_daily_" + n (n = 1 .. m_MaxScoresStored) holds
// "score,game time,date,level,completed". A row that does not read back is replaced by a default row, dated
// 01/01/1970 00:00:00, and its key rewritten. Dates are the fixed culture's general date form, MM/dd/yyyy HH:mm:ss.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "platform/datetime.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "scores/local_score_prefab.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlint::UI {
class CSprite;
} // namespace marlint::UI
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
}
namespace marlint::UI::Widgets {
class CSwiperMaxScrollArea;
}

namespace GameServices {

class CLocalScores : public CSingleton<CLocalScores> {
public:
    enum class _ScoreType { HighScore = 0, Weekly = 1, Daily = 2, WeeklyDaily = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_ScoreType, HighScore, Weekly, Daily, WeeklyDaily)
    enum class _Days {
        Sunday = 0,
        Monday = 1,
        Tuesday = 2,
        Wednesday = 3,
        Thursday = 4,
        Friday = 5,
        Saturday = 6,
        None = 99
    };
    BOOST_DESCRIBE_NESTED_ENUM(_Days, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, None)
    enum class _State { Loading = 0, Idle = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Loading, Idle)

    /// One row of a table.
    struct CScore {
        std::int64_t m_Score = 0;
        /// Never stored.
        std::int32_t m_Moves = 0;
        /// Seconds.
        float m_GameTime = 0;
        /// When the row was made, in the general date form.
        std::string m_DateTime;
        std::int32_t m_Level = 0;
        bool m_Completed = false;
    };

    /// The debug fill: random scores posted at load.
    struct CDebugScores {
        bool m_AddRandomScore = false;
        std::int32_t m_MinScore = 0;
        std::int32_t m_MaxScore = 0;
    };

    /// The most rows a table keeps, whatever m_MaxScoresStored says.
    static constexpr int kMaxRows = 100;
    /// The longest date text a stored row keeps; the general date form has 19 characters.
    static constexpr std::size_t kMaxDateTextLength = 32;
    /// The key of the date text of the last post.
    static constexpr const char* kLastStoredKey = "lastStoredScoreDateTime";

    // --- designer-set fields ---------------------------------------------------------------------------------------
    /// The tab buttons of the display; the shown table's is bright, the others dimmed.
    platform::Ref<marlint::UI::CSprite> m_DailyButton;
    platform::Ref<marlint::UI::CSprite> m_WeeklyButton;
    platform::Ref<marlint::UI::CSprite> m_HighscoreButton;
    /// Moved onto the display row of the last posted score.
    platform::Ref<platform::GameObject> m_LastScoredPositionObject;
    /// Parent of the display rows.
    platform::Ref<platform::GameObject> m_PrefabParent;
    /// Template of one display row.
    platform::Ref<CLocalScorePrefab> m_Prefab;
    /// Fader of the display.
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// Gives the row spacing (world units) and receives the row count.
    platform::Ref<marlint::UI::Widgets::CSwiperMaxScrollArea> m_SwiperMaxScrollAreaComp;
    /// Day of the week on which a launch resets the weekly table; None never resets it.
    _Days m_ResetWeeklyOnDay = _Days::Monday;
    /// Rows per table (0 .. kMaxRows are used).
    std::int32_t m_MaxScoresStored = 10;
    /// Prefix of the preference keys.
    std::string m_PrefixStashel = "localScore";
    /// Background colours given to the display rows in turn.
    std::vector<platform::Color> m_BarColours;
    /// Run once, when the tables are loaded.
    std::vector<ComponentMessenger::MessageData> m_OnLoadedMessages;
    /// Run when a post enters the high-score table.
    std::vector<ComponentMessenger::MessageData> m_OnUpdatedMessages;
    /// When not empty and a date, the current date of the rollover checks.
    std::string m_DebugPlayedDate;
    CDebugScores m_DebugScores;

    // --- run-time fields -------------------------------------------------------------------------------------------
    /// Index 0 is the best row.
    std::vector<CScore> m_HighScoreScores;
    std::vector<CScore> m_WeeklyScores;
    std::vector<CScore> m_DailyScores;
    /// Date text of the row last inserted into the high-score table.
    std::string m_LastScoreDateTime;
    /// Date text of the last post.
    std::string m_LastPlayedDate;
    std::vector<platform::Ref<CLocalScorePrefab>> m_Prefabs;
    _State m_State = _State::Loading;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Loading until the tables have been loaded; later enables keep them as they are.
    void OnEnable() override;
    /// The load, once, as soon as the preference registry has loaded.
    void FixedUpdate() override;

    // --- tables ----------------------------------------------------------------------------------------------------
    bool DataLoaded() const;
    /// Inserts one result into all three tables; a score of 0 or less does nothing.
    void PostScore(std::int64_t _score, float _gameTime, int _moves, int _level, bool _completed,
                   _ScoreType _leaderboard, bool _autoSave);
    /// The 1-based position the score would take in the high-score table (m_MaxScoresStored + 1 below every row).
    int GetHighscorePosition(std::int64_t _score) const;
    /// The low 32 bits of the row's score; 0 when the table is empty. `_positionId` is 0-based; a row the table
    /// lacks throws std::out_of_range, as do the getters below.
    int GetScore(int _positionId, _ScoreType _type) const;
    int GetLevel(int _positionId, _ScoreType _type) const;
    bool GetCompleted(int _positionId, _ScoreType _type) const;
    float GetGameTime(int _positionId, _ScoreType _type) const;

    /// Appends the stored rows of the three tables; a missing or unreadable key gets a default row, which is
    /// written under it, and the store is saved when any was written.
    void LoadScores();
    /// Writes every row of the three tables and saves the store.
    void SaveScores();
    /// On the reset day, resets the weekly and daily rows not made on the current date.
    void CheckWeeklyScores();
    /// Resets the daily rows when the last post was made on another date than the current one.
    void CheckDailyScores();
    /// Posts `_amount` + 1 random scores in [_min, _max) to the high-score table, saving each.
    void AddRandomValues(int _min, int _max, int _amount);
    /// Resets every row and deletes its keys, then saves.
    void Clear();

    // --- display ---------------------------------------------------------------------------------------------------
    /// Shows the table named in the text ("highScore", "weekly" or "daily", any case) and marks the last post's row.
    void ShowLeaderboard(const std::string& _arguments);
    void ShowLeaderboard(_ScoreType _type);
    /// "st", "nd", "rd" or "th".
    std::string GetSuffixViaRanking(int _ranking) const;
    /// "st", "nd", "rd" or "th" for a rank; the game services' suffix is this one.
    static std::string OrdinalSuffix(int ranking);
    void DeletePrefabs();
    void FadeOff();
    void ResetLastScoredPosition();

    // --- stored rows -----------------------------------------------------------------------------------------------
    /// The default row's stored text: "0,0.0,01/01/1970 00:00:00,0,0".
    static std::string DefaultRowText();
    /// The default row.
    static CScore DefaultRow();
    /// A date text as a stored row keeps it: without ',', '|' and control characters, cut to kMaxDateTextLength.
    static std::string CleanDateText(std::string_view text);
    /// The stored text of a row, its date text cleaned, so that the text always reads back as the same five fields.
    static std::string RowText(const CScore& row);
    /// Reads a stored text: score, game time (finite), date (a clean date text that parses), then level and
    /// completed when present. False, with `row` unchanged, for a text that is no row.
    static bool TryParseRow(std::string_view text, CScore& row);

    /// The rows each table keeps: m_MaxScoresStored within 0 .. kMaxRows.
    int RowCount() const;
    /// The current date of the rollover checks: m_DebugPlayedDate when it is a date, otherwise now.
    platform::DateTime CurrentDate() const;

private:
    std::vector<CScore>& Table(_ScoreType type);
    const std::vector<CScore>& Table(_ScoreType type) const;
    std::string Key(const char* table, int n) const;
    /// Set by the load, which then never runs again.
    bool m_TablesLoaded = false;
};

} // namespace GameServices

/// "GameServices.CLocalScores" with its records and enumerations.
void RegisterLocalScoresTypes(platform::TypeRegistry& registry);
