/*
 * Spawns balls, tracks them in a list and removes those that are marked. Tapped and automatic
 * drops pass through different checks but meet in SpawnBall, which adds to the list and raises the
 * dropped counter that limits later drops. Removal is deferred: other code sets the mark on a
 * CBall, and the next FixedUpdate destroys the object and compacts the list. The chute methods
 * create nothing and work on the first list entry.
 */
#include "game/table/balls/ball_manager.h"

#include "foundation/app/game_controller.h"
#include "foundation/util/units.h"
#include "game/flow/select_plinko_table.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/table_links.h"
#include "game/table/pinball_kit.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "presentation/audio/audio_library.h"

namespace {
/// A tapped ball starts up to this far, world units, left or right of the touch.
constexpr float kDropSpread = 0.15f;
// Each drop sound gets a random volume between these two values.
constexpr float kNewBallMinVolume = 0.02f;
constexpr float kNewBallMaxVolume = 0.04f;
constexpr float kChuteVolume = 0.35f;
} // namespace

void CBallManager::FixedUpdate() {
    m_BallCount = static_cast<int>(m_Balls.size());
    // SpawnBall adds to m_Balls alone, so this gives new balls a blank cache entry. Index i must
    // mean the same ball in both lists for the rest of the step.
    m_BallScripts.resize(m_Balls.size());
    // Every entry is looked at once: a marked ball is destroyed (last to first) and its entry emptied with those of
    // balls already gone, then the empty entries leave the list in one sweep that keeps the spawn order.
    bool emptied = false;
    for (int i = m_BallCount - 1; i >= 0; --i) {
        platform::Ref<platform::Rigidbody2D>& entry = m_Balls[static_cast<size_t>(i)];
        platform::Rigidbody2D* body = entry.get();
        if (!body) {
            // A destroyed ball's entry can still hold its old handle. Resetting it gives the blank
            // handle that the sweep below looks for.
            entry.reset();
            emptied = true;
            continue;
        }
        BallScript& known = m_BallScripts[static_cast<size_t>(i)];
        // The cached script counts only if it was found for this very body. A changed entry, or a
        // script that has gone, leads to a new lookup, so a shifted list cannot pair a ball with
        // another ball's mark.
        const CBall* ball = known.body == entry.handle() ? known.ball.get() : nullptr;
        if (!ball) {
            CBall* found = body->GetComponent<CBall>();
            known = {entry.handle(), platform::Ref<CBall>(found)};
            ball = found;
        }
        // A body without a CBall cannot be marked and stays listed until its object is gone.
        if (ball && ball->m_IsWithinBallPit) {
            platform::Object::Destroy(&body->gameObject());
            // Emptying the entry now takes the ball off the list in this step, whenever the
            // destruction itself takes effect.
            entry.reset();
            emptied = true;
        }
    }
    if (!emptied) return;
    // Entries A, empty, B: A stays at 0, the gap is skipped, B moves from 2 to 1, and both lists
    // are cut to length 2.
    size_t kept = 0;
    for (size_t i = 0; i < m_Balls.size(); ++i) {
        if (m_Balls[i].handle() == platform::ObjectHandle{}) continue;
        m_Balls[kept] = m_Balls[i];
        m_BallScripts[kept] = m_BallScripts[i];
        ++kept;
    }
    m_Balls.resize(kept);
    m_BallScripts.resize(kept);
}

void CBallManager::AddPlinkoBall() {
    if (CPinballKit::Instance->m_IsGameOver) return;
    if (IsPlayPaused()) return;
    // With 5 balls chosen, the call is refused once the counter is 5. Without a selection there is
    // no limit.
    if (m_SelectedPlinkoComp && !balls_detail::InfiniteBallsAllowed(*m_SelectedPlinkoComp) &&
        m_DroppedCounter >= balls_detail::ChosenBallCount(*m_SelectedPlinkoComp))
        return;
    DropPlinkoBall();
}

// Tests neither the dialogs nor the ball limit: a caller that needs them must check first, as
// AddPlinkoBall does.
void CBallManager::DropPlinkoBall() {
    const CPinballKit& kit = *CPinballKit::Instance.get();
    if (kit.m_IsGameOver) return;
    // A released slot's converted point is zero, so a drop without a finger down starts at x 0.
    const CGame_Controller& controller = *CGame_Controller::m_Instance.get();
    const float touchX = controller.m_ConvertedPos.at(0).x;
    // Two taps at the same spot can therefore start up to 0.3 units apart.
    const float x = touchX * kWorldUnitsPerDesignPixel + platform::Random::Range(-kDropSpread, kDropSpread);
    // The drop height is read before the ball exists: a table without a drop position drops nothing.
    if (!kit.m_CurrentTableUI) throw platform::MissingReference("CBallManager.DropPlinkoBall: no current table");
    const float y = kit.m_CurrentTableUI->m_DropPositions.at(0)->transform().position().y;
    SpawnBall(x, y);
}

// Ball limit and dialogs are left to the caller; CAutoDropBalls tests them before it gets here.
void CBallManager::DropPlinkoBallAtPosition(platform::Vector3 position) {
    if (CPinballKit::Instance->m_IsGameOver) return;
    SpawnBall(position.x, position.y);
}

void CBallManager::SpawnBall(float x, float y) {
    platform::Transform& parent = m_BallsParent->transform();
    platform::GameObject& copy = *platform::Instantiate(*m_Prefab, &parent);
    // This is the scale relative to the parent, so the ball still takes on the scale of
    // m_BallsParent.
    copy.transform().setLocalScale(platform::Vector3(1, 1, 1));
    platform::Ref<platform::Rigidbody2D> body(copy.GetComponent<platform::Rigidbody2D>());
    // Listed before activation, so the ball is already in m_Balls when its enable code runs.
    m_Balls.push_back(body);
    copy.SetActive(true);

    const platform::Vector3 at = copy.transform().position();
    // Only x and y are replaced; the ball keeps the depth it was created with.
    copy.transform().setPosition(platform::Vector3(x, y, at.z));
    // The ball starts at rest. The template must carry the rigid body on its root, since it is
    // used here without a test.
    body->setVelocity(platform::Vector2(0, 0));
    body->setAngularVelocity(0);

    marlint::Audio::CAudioLibrary::Instance->Play("newBall", false,
                                                  platform::Random::Range(kNewBallMinVolume, kNewBallMaxVolume));
    // This count is what AddPlinkoBall and CAutoDropBalls compare with their limit, so each spawn
    // must raise it exactly once.
    ++m_DroppedCounter;
    CPinballKit::Instance->DeductBallUI();
}

void CBallManager::AddInitialBall() {
    if (IsPlayPaused()) return;
    platform::Rigidbody2D* first = FirstBall();
    // An active first ball is already in play; returning here keeps it from being counted a second
    // time.
    if (!first || first->gameObject().activeSelf()) return;
    first->gameObject().SetActive(true);
    MoveBallToInitialStartPosition();
    ++m_DroppedCounter;
}

void CBallManager::MoveBallToInitialStartPosition() {
    if (IsPlayPaused()) return;
    platform::Rigidbody2D* first = FirstBall();
    if (!first || !m_InitialStartPosition) return;
    const platform::Vector3 chute = m_InitialStartPosition->transform().position();
    platform::Transform& ball = first->transform();
    // Position alone changes here: z is kept, and velocity and sleep state are not touched.
    ball.setPosition(platform::Vector3(chute.x, chute.y, ball.position().z));
    marlint::Audio::CAudioLibrary::Instance->Play("ball_in_chute", false, kChuteVolume);
}

// The list keeps its length here and the dropped counter is unchanged; ResetData clears that
// separately.
void CBallManager::ResetBalls() {
    for (const platform::Ref<platform::Rigidbody2D>& ref : m_Balls) {
        platform::Rigidbody2D* body = ref.get();
        if (!body) continue;
        if (CBall* ball = body->GetComponent<CBall>())
            ball->StopAndMark(*body);
        else
            CBall::Stop(*body);
    }
}

const CBallManager::CBallMultiplier* CBallManager::GetBallMultiplierData(float multiplier) const {
    // The comparison is exact: with records 1, 2 and 5, a value of 2 finds the second, while 3 or
    // 2.001 falls back to the first. Among duplicates the earliest wins. The result points into
    // the vector, so it must not be kept across changes to it.
    for (const CBallMultiplier& data : m_BallMultiplierData)
        if (data.m_Multiplier == multiplier) return &data;
    return m_BallMultiplierData.empty() ? nullptr : &m_BallMultiplierData.front();
}

bool CBallManager::IsPlayPaused() {
    // Unlike the automatic drop, this does not test "ballsDroppedDialog".
    return balls_detail::IsHelpDialogOpen("scaleDialog") || balls_detail::IsHelpDialogOpen("pauseDialog");
}

platform::Rigidbody2D* CBallManager::FirstBall() const {
    // Gives nullptr both for an empty list and for a first entry whose body is gone, so callers
    // need one test.
    return m_Balls.empty() ? nullptr : m_Balls.front().get();
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterBallManagerTypes(platform::TypeRegistry& reg) {
    using M = CBallManager::CBallMultiplier;
    reg.record<M>("CBallManager.CBallMultiplier")
        .field("m_Multiplier", &M::m_Multiplier)
        .field("m_BallResource", &M::m_BallResource);
    // m_BallScripts is not registered; FixedUpdate can rebuild it from m_Balls.
    reg.type<CBallManager>("CBallManager")
        .field("m_CameraOffset", &CBallManager::m_CameraOffset)
        .field("m_BallsParent", &CBallManager::m_BallsParent)
        .field("m_InitialStartPosition", &CBallManager::m_InitialStartPosition)
        .field("m_Prefab", &CBallManager::m_Prefab)
        .field("m_SelectedPlinkoComp", &CBallManager::m_SelectedPlinkoComp)
        .field("m_Balls", &CBallManager::m_Balls)
        .field("m_BallMultiplierData", &CBallManager::m_BallMultiplierData)
        .field("m_DroppedCounter", &CBallManager::m_DroppedCounter)
        .field("m_BallCount", &CBallManager::m_BallCount)
        .method<&CBallManager::AddPlinkoBall>("AddPlinkoBall")
        .method<&CBallManager::DropPlinkoBall>("DropPlinkoBall")
        .method<&CBallManager::DropPlinkoBallAtPosition>("DropPlinkoBallAtPosition")
        .method<&CBallManager::AddInitialBall>("AddInitialBall")
        .method<&CBallManager::MoveBallToInitialStartPosition>("MoveBallToInitialStartPosition")
        .method<&CBallManager::ResetBalls>("ResetBalls")
        .method<&CBallManager::ResetData>("ResetData");
}
