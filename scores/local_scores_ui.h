#pragma once
// CLocalScoresUI: a scrolling list of one local score table (CLocalScores), one CLocalScorePrefab row per table row,
// spaced m_HeightOffset apart below the row parent. Each fixed step it gives its swiper the vertical limit that lets
// the rows scroll through the area between its top and bottom markers.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

class CLocalScorePrefab;
namespace GameServices {
class CLocalScores;
}
namespace marlint::UI::Widgets {
class CSwiper;
}

class CLocalScoresUI : public platform::Behaviour {
public:
    /// Spacing of the rows, world units.
    float m_HeightOffset = 100;
    /// The score tables shown.
    platform::Ref<GameServices::CLocalScores> m_LocalScoreComp;
    /// Parent of the rows.
    platform::Ref<platform::GameObject> m_PrefabParent;
    /// The swipe scroller of the list.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_SwiperComp;
    /// Template of one row.
    platform::Ref<CLocalScorePrefab> m_LocalScorePrefab;
    /// Mark the top and bottom of the visible area.
    platform::Ref<platform::GameObject> m_TopPoint;
    platform::Ref<platform::GameObject> m_BottomPoint;
    /// The rows built.
    std::vector<platform::Ref<CLocalScorePrefab>> m_Prefabs;
    /// Visible height, world units: top y - bottom y.
    float m_ScreenHeight = 0;
    /// Height of all rows, world units.
    float m_ItemHeight = 0;

    /// Sets the swiper's vertical limit from the visible height.
    void FixedUpdate() override;
    /// Destroys the rows.
    void OnDisable() override;

    /// Builds the list of the table named by the text, in any case.
    void Show(const std::string& _arguments);
    /// Builds the list of "DAILY", "WEEKLY" or "HIGHSCORE"; any other name gives rows that all show 0.
    void BuildScoreList(const std::string& _leaderboardType);
    /// Destroys every row, last first.
    void DeletePrefabs();
};

/// "CLocalScoresUI".
void RegisterLocalScoresUITypes(platform::TypeRegistry& registry);
