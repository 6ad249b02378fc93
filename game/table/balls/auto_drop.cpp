/*
 * Runs a timer that asks the ball manager for a ball at a random point of a drop area, and fills a
 * click list with tap areas once. OnEnable copies the ball limit and interval from the table
 * selection, while FixedUpdate reads the auto-drop toggle afresh on each step that gets that far.
 * The limit is tested against the ball manager's own dropped counter, which its spawn code raises,
 * so tapped and automatic drops use up the same allowance.
 */
#include "game/table/balls/auto_drop.h"

#include "foundation/util/util.h"
#include "game/flow/game_manager.h"
#include "game/flow/select_plinko_table.h"
#include "game/scoring/last_dropped.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/table_links.h"
#include "game/table/pinball_kit.h"
#include "interaction/messages/click_list.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace {
/// The interval until the table selection gives the chosen drop rate, seconds.
constexpr float kDefaultDropInterval = 0.15f;
} // namespace

void CAutoDropBalls::OnEnable() {
    m_DropTimer = kDefaultDropInterval;
    if (CGameManager::Instance) CGameManager::Instance->m_PinballKitComp->m_BallManagerComp->m_DroppedCounter = 0;
    // Without a selection the interval stays at 0.15 s, and the infinite flag and ball count keep
    // the values they already had.
    if (!m_SelectPlinkoTableComp) return;
    const CSelectPlinkoTable& selection = *m_SelectPlinkoTableComp;
    m_DropInfiniteBalls = balls_detail::InfiniteBallsAllowed(selection);
    m_BallsToDrop = balls_detail::ChosenBallCount(selection);
    m_DropTimer = balls_detail::ChosenDropInterval(selection);
}

void CAutoDropBalls::FixedUpdate() {
    // Returning before the timer is touched keeps the time already waited: with an interval of
    // 0.15 and 0.10 on the timer, 0.05 s remains once the dialog closes.
    if (balls_detail::IsHelpDialogOpen("scaleDialog") || balls_detail::IsHelpDialogOpen("pauseDialog") ||
        balls_detail::IsHelpDialogOpen("ballsDroppedDialog"))
        return;
    CPinballKit& kit = *m_PinballComp;
    CBallManager& manager = *kit.m_BallManagerComp;
    // With 10 balls chosen, counter values 0 to 9 pass and the tenth drop ends the run.
    if (manager.m_DroppedCounter >= m_BallsToDrop && !m_DropInfiniteBalls) return;

    if (!balls_detail::AutoDropChosen(*m_SelectPlinkoTableComp)) {
        // Zeroing here makes the first ball after switching on wait a full interval.
        m_InternalTimer = 0;
        return;
    }
    m_InternalTimer += platform::Time::deltaTime();
    // At most one ball falls per step, and the excess time is discarded: with steps of 0.02 s and
    // an interval of 0.15 s, a ball falls every eighth step, at 0.16 s.
    if (m_InternalTimer < m_DropTimer) return;
    // Without drop areas there is nowhere to drop: the interval passes without a ball.
    if (!m_DropAreas.empty()) {
        const int index = platform::Random::Range(0, static_cast<int>(m_DropAreas.size()));
        const CDropAreaData& area = m_DropAreas[static_cast<size_t>(index)];
        // The range is centred on world x 0, not on the area's point: a width of 3 and a kit scale
        // of 0.5 give -1.5 to 1.5.
        const float x = platform::Random::Range(-area.m_Width, area.m_Width) * kit.transform().localScale().x;
        const platform::Vector3 point = area.m_Point->transform().position();
        manager.DropPlinkoBallAtPosition(platform::Vector3(x, point.y, point.z));
    }
    m_InternalTimer = 0;
}

void CAutoAddDropAreas::FixedUpdate() {
    if (m_Initialised) return;
    std::vector<platform::Transform*> areas;
    // The flag is set even when nothing is found, so areas created after this step are not picked
    // up, and none is added twice.
    Util::SearchChildren(m_Parent->transform(), "ClickDropArea", areas);
    for (platform::Transform* area : areas)
        m_ClickListComp->Add(platform::Ref<platform::GameObject>(&area->gameObject()));
    m_Initialised = true;
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterAutoDropTypes(platform::TypeRegistry& reg) {
    using D = CAutoDropBalls::CDropAreaData;
    // The quoted names are not checked by the compiler: renaming a member leaves its old string in
    // place.
    reg.record<D>("CAutoDropBalls.CDropAreaData").field("m_Point", &D::m_Point).field("m_Width", &D::m_Width);
    reg.type<CAutoDropBalls>("CAutoDropBalls")
        .field("m_DropInfiniteBalls", &CAutoDropBalls::m_DropInfiniteBalls)
        .field("m_BallsToDrop", &CAutoDropBalls::m_BallsToDrop)
        .field("m_DropTimer", &CAutoDropBalls::m_DropTimer)
        .field("m_DropAreas", &CAutoDropBalls::m_DropAreas)
        .field("m_LastDroppedUIComp", &CAutoDropBalls::m_LastDroppedUIComp)
        .field("m_SelectPlinkoTableComp", &CAutoDropBalls::m_SelectPlinkoTableComp)
        .field("m_PinballComp", &CAutoDropBalls::m_PinballComp)
        .field("m_InternalTimer", &CAutoDropBalls::m_InternalTimer);
    reg.type<CAutoAddDropAreas>("CAutoAddDropAreas")
        .field("m_ClickListComp", &CAutoAddDropAreas::m_ClickListComp)
        .field("m_Parent", &CAutoAddDropAreas::m_Parent)
        .field("m_Initialised", &CAutoAddDropAreas::m_Initialised);
}
