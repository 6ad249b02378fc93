/*
 * Builds a scrollable list of display rows from one of the tables in CLocalScores, which it only
 * reads. Show turns the list name to upper case and hands it to BuildScoreList, which replaces the
 * old rows and records the height of the new list. FixedUpdate turns that height and the distance
 * between two marker points into the scroll limit. Disabling the component destroys the rows, so
 * they must be built again with Show.
 */
#include "scores/local_scores_ui.h"

#include "interaction/lists/swiper.h"
#include "platform/culture.h"
#include "platform/scene.h"
#include "scores/game_services.h"
#include "scores/local_score_prefab.h"
#include "scores/local_scores.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using ScoreType = GameServices::CLocalScores::_ScoreType;

/// The table a list name shows; nullopt for a name that is none of them.
std::optional<ScoreType> TableOf(const std::string& type) {
    // The match is exact and in upper case. Show converts its text first, but a direct caller of
    // BuildScoreList has to pass the upper-case name itself.
    if (type == "DAILY") return ScoreType::Daily;
    if (type == "WEEKLY") return ScoreType::Weekly;
    if (type == "HIGHSCORE") return ScoreType::HighScore;
    return std::nullopt;
}

} // namespace

void CLocalScoresUI::FixedUpdate() {
    if (!m_TopPoint || !m_BottomPoint) return;
    m_ScreenHeight = m_TopPoint->transform().position().y - m_BottomPoint->transform().position().y;
    if (!m_SwiperComp) return;
    // Rows that fit the visible area do not scroll: the limit never goes below the start.
    const float limit = m_ItemHeight - m_ScreenHeight - m_HeightOffset;
    // With a row height of 50 and 10 rows the list is 500 high; a visible height of 300 gives 500
    // - 300 - 50 = 150. Three rows give -200, which becomes 0, and so does a limit that is not
    // finite.
    m_SwiperComp->SetMaxLimits(platform::Vector3(0, std::isfinite(limit) ? std::max(limit, 0.0f) : 0.0f, 0));
}

void CLocalScoresUI::OnDisable() {
    DeletePrefabs();
}

void CLocalScoresUI::Show(const std::string& _arguments) {
    BuildScoreList(platform::ToUpperInvariant(_arguments));
}

void CLocalScoresUI::BuildScoreList(const std::string& _leaderboardType) {
    // The new rows are appended to m_Prefabs, so the old ones have to go first or both lists would
    // show together.
    DeletePrefabs();
    const GameServices::CLocalScores& tables = *m_LocalScoreComp;
    const int rows = tables.RowCount();
    // An unknown name still builds the full number of rows, each with score 0 and level 0 and with
    // no date set.
    const std::optional<ScoreType> type = TableOf(_leaderboardType);
    for (int p = 0; p < rows; ++p) {
        platform::GameObject& copy =
            *platform::Instantiate(m_LocalScorePrefab->gameObject(), &m_PrefabParent->transform());
        copy.transform().setPosition(platform::Vector3(0, 0, 0));
        copy.transform().setLocalPosition(platform::Vector3(0, -m_HeightOffset * static_cast<float>(p), 0));
        copy.SetActive(true);
        CLocalScorePrefab* row = copy.GetComponent<CLocalScorePrefab>();
        m_Prefabs.emplace_back(row);
        // A table shorter than its row count (after a stored row failed to read) shows default rows past its end.
        const std::vector<GameServices::CLocalScores::CScore>* table =
            !type                        ? nullptr
            : *type == ScoreType::Daily  ? &tables.m_DailyScores
            : *type == ScoreType::Weekly ? &tables.m_WeeklyScores
                                         : &tables.m_HighScoreScores;
        // This check must come before the getters, because GetLevel throws for any index the table
        // lacks. Before the tables are loaded it is false for every row.
        const bool present = table && static_cast<std::size_t>(p) < table->size();
        // GetScore returns an int, so the wider type here still holds only the low 32 bits of the
        // stored score.
        const std::int64_t score = present ? tables.GetScore(p, *type) : 0;
        const int level = present ? tables.GetLevel(p, *type) : 0;
        const int ranking = p + 1;
        row->SetUI(std::to_string(ranking) + GameServices::CGameServices::GetSuffixViaRanking(ranking), score, level,
                   0);
        // A row that shows a score shows its date too.
        if (present) row->SetDate((*table)[static_cast<std::size_t>(p)].m_DateTime);
    }
    // The next FixedUpdate takes the new scroll limit from this total.
    m_ItemHeight = m_HeightOffset * static_cast<float>(rows);
}

void CLocalScoresUI::DeletePrefabs() {
    for (auto it = m_Prefabs.rbegin(); it != m_Prefabs.rend(); ++it)
        if (*it) platform::Object::Destroy(&(*it)->gameObject());
    // Clearing the list along with the objects keeps a second call, such as OnDisable after a
    // rebuild, from destroying the same rows twice.
    m_Prefabs.clear();
}

void RegisterLocalScoresUITypes(platform::TypeRegistry& reg) {
    using T = CLocalScoresUI;
    reg.type<T>("CLocalScoresUI")
        .field("m_HeightOffset", &T::m_HeightOffset)
        .field("m_LocalScoreComp", &T::m_LocalScoreComp)
        .field("m_PrefabParent", &T::m_PrefabParent)
        .field("m_SwiperComp", &T::m_SwiperComp)
        .field("m_LocalScorePrefab", &T::m_LocalScorePrefab)
        .field("m_TopPoint", &T::m_TopPoint)
        .field("m_BottomPoint", &T::m_BottomPoint)
        .field("m_Prefabs", &T::m_Prefabs)
        .field("m_ScreenHeight", &T::m_ScreenHeight)
        .field("m_ItemHeight", &T::m_ItemHeight)
        .method<&T::Show>("Show")
        .method<&T::BuildScoreList>("BuildScoreList")
        .method<&T::DeletePrefabs>("DeletePrefabs");
}
