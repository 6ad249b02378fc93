/*
 * Drives the table whose record m_CurrentTableUI points at. FadeTabelItemsIn chooses that record,
 * the first FixedUpdate after an enable collects and initialises its items, and scoring,
 * restarting, leaving and the pinball controls then work through it. Update turns held keys into
 * calls on the flippers in m_Items and on the spring button, which later calls ShootBall with its
 * charge. The table has to be chosen before that first fixed step, because the set-up is not
 * repeated until the kit is enabled again.
 */
#include "game/table/pinball_kit.h"

#include "foundation/util/util.h"
#include "game/flow/game_manager.h"
#include "game/flow/main_screen.h"
#include "game/flow/select_plinko_table.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/rng_values_updater.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/items/base_item.h"
#include "game/table/items/light.h"
#include "game/table/items/physics_items.h"
#include "game/table/kit_controls.h"
#include "game/table/plinko.h"
#include "interaction/lists/swiper.h"
#include "interaction/modifiers/fades.h"
#include "interaction/modifiers/transform_animators.h"
#include "interaction/widgets/edit_box.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/keycode_value.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/scene.h"
#include "platform/world.h"
#include "presentation/screen/swiper_resolution_modifier.h"
#include "presentation/text/bitmap_font.h"

#include <boost/describe/enum_to_string.hpp>

#include <climits>
#include <cmath>
#include <string>

namespace {

/// The main screen through the game manager, or nullptr (reported once).
CMain* MainScreen(const platform::Object* context) {
    // Callers test the result, so without a main screen they skip one step and still do the rest
    // of their work.
    if (CGameManager::Instance && CGameManager::Instance->m_MainComp) return CGameManager::Instance->m_MainComp.get();
    platform::LogOnce("CPinballKit: no main screen",
                      "[ CPinballKit: no main screen linked to the game manager; skipped ]", context);
    return nullptr;
}

/// The table selection through the game manager, or nullptr when there is no manager or it has no selection
/// (reported once).
CSelectPlinkoTable* Selection(const platform::Object* context) {
    if (CGameManager::Instance && CGameManager::Instance->m_PlinkoSelectionComp)
        return CGameManager::Instance->m_PlinkoSelectionComp.get();
    platform::LogOnce("CPinballKit: no table selection",
                      "[ CPinballKit: no game manager with a table selection; skipped ]", context);
    return nullptr;
}

void SetActiveIfPresent(const platform::Ref<platform::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

/// The first CBaseItem of every direct child of `parent`, in child order.
std::vector<platform::Ref<CBaseItem>> ChildItems(const platform::GameObject& parent) {
    // Only direct children are looked at, and a child without an item adds no entry, so list
    // positions need not match child positions: three children of which the second has no item
    // give two entries.
    std::vector<platform::Ref<CBaseItem>> items;
    for (platform::Transform* child : parent.transform().children())
        if (CBaseItem* item = child->gameObject().GetComponent<CBaseItem>()) items.emplace_back(item);
    return items;
}

/// Initialise on each item still present.
void InitialiseAll(const std::vector<platform::Ref<CBaseItem>>& items) {
    for (const platform::Ref<CBaseItem>& item : items)
        if (item) item->Initialise();
}

/// Sends "off" to the fader on `object`, when it has one.
void FadeOffObject(const platform::Ref<platform::GameObject>& object) {
    if (!object) return;
    if (auto* fader = object->GetComponent<marlint::UI::Modifiers::CFadeGraphicsArray>()) fader->Fade("off");
}

/// Activates a flipper button's animated object and plays its animator backwards.
void ResetFlipperButton(const platform::Ref<CFlipperButton>& button) {
    if (!button || !button->m_AnimOnObject) return;
    platform::GameObject& object = *button->m_AnimOnObject;
    // Activated before Play, so that the backward animation does not start on an object that is
    // itself switched off.
    object.SetActive(true);
    if (auto* animator = object.GetComponent<marlint::UI::Modifiers::CTransformAnimate>()) animator->Play("back");
}

} // namespace

// --- engine moments ------------------------------------------------------------------------------------------------

void CPinballKit::OnEnable() {
    // Clearing this makes the next FixedUpdate collect and initialise the items again; clearing
    // m_IsGameOver lifts a refusal of drops left by FadeOff.
    m_Initiailised = false;
    m_IsGameOver = false;
    if (m_SpringPowerButton) {
        m_SpringPowerButton->gameObject().SetActive(true);
        SetActiveIfPresent(m_SpringPowerButtonOverlay, true);
    }
    SetActiveIfPresent(m_FlipperButtonOverlays, false);
    // Only the visibility of the key labels is decided here; their text is written by the first
    // FixedUpdate.
    const bool onMac = Util::IsOnMac();
    if (m_LeftButtonValueLabel) m_LeftButtonValueLabel->gameObject().SetActive(onMac);
    if (m_RightButtonValueLabel) m_RightButtonValueLabel->gameObject().SetActive(onMac);
}

void CPinballKit::FixedUpdate() {
    // Runs once per enable. The flag is raised at the very end, so an exception on the way leaves
    // it false and a later fixed step starts the set-up over. It is raised even when there is no
    // current table.
    if (!m_Initiailised) {
        RebuildTableItems();
        if (m_CurrentTableUI && m_CurrentTableUI->m_PlinkoComp) {
            // The game component's own items first (the start marker, the flippers' helpers), then the board's.
            InitialiseAll(ChildItems(m_CurrentTableUI->m_PlinkoComp->gameObject()));
            // Works on a fresh list instead of m_Items, so an Initialise that changes m_Items
            // cannot disturb this loop. Items under the game component are initialised above but
            // never enter m_Items, which holds the layout's items alone.
            if (m_CurrentTableUI->m_TableLayout) InitialiseAll(ChildItems(*m_CurrentTableUI->m_TableLayout));
        }
        if (m_LeftButtonValueLabel)
            m_LeftButtonValueLabel->SetText(std::string(platform::KeyCodeName(m_LeftFlipper)), false);
        if (m_RightButtonValueLabel)
            m_RightButtonValueLabel->SetText(std::string(platform::KeyCodeName(m_RightFlipper)), false);
        if (CMain* main = MainScreen(this)) main->CheckShowThemeButton();
        m_Initiailised = true;
    }
    // Repeated on every fixed step, not just at set-up, so the list follows a change of the
    // current table within one step.
    UpdateLastDroppedVisibility();
}

void CPinballKit::Update() {
    if (!platform::Input::anyKey()) return;
    const bool left = platform::Input::GetKey(m_LeftFlipper);
    const bool right = platform::Input::GetKey(m_RightFlipper);
    if (left || right) {
        // Every flipper of a held side is pressed, however many the table has, and with both keys
        // down both sides are. The type is tested first, so the component lookup is made just for
        // matching items.
        for (const platform::Ref<CBaseItem>& item : m_Items) {
            if (!item) continue;
            const bool pressed =
                (left && item->m_Type == _Type::Flipper_Left) || (right && item->m_Type == _Type::Flipper_Right);
            if (!pressed) continue;
            if (auto* flipper = item->GetComponent<CPhysicsFlipper>()) flipper->StartButtonPress();
        }
    }
    // Has to be called on every frame the key is down: CPowerButton::LateUpdate takes a frame
    // without StartPressing as the release and launches the ball.
    if (platform::Input::GetKey(m_PullSpring) && m_SpringPowerButton) m_SpringPowerButton->StartPressing();
}

void CPinballKit::UpdateLastDroppedVisibility() {
    // Without a current table the list keeps whatever visibility it had.
    if (!m_CurrentTableUI) return;
    m_LastDroppedBallUIComp->gameObject().SetActive(m_CurrentTableUI->m_ShowDrawnListOnGameOverDialog);
}

// --- scoring and the ball counter ----------------------------------------------------------------------------------

void CPinballKit::AddToScore(int score, CLight* lightComp, CBall* ballComp, bool addToLastDroppedUI) {
    // These two guards come before the table check, so a score of 0 or a missing ball returns
    // quietly even with no table, while a score of 10 with a ball and no table throws. They also
    // keep such calls from re-drawing the light.
    if (score <= 0) return;
    if (!ballComp) return;
    if (!m_CurrentTableUI) throw platform::MissingReference("CPinballKit.AddToScore: no current table");
    CGameDataUI& table = *m_CurrentTableUI;
    if (table.m_PlinkoComp && lightComp && table.m_PlinkoComp->m_RNGValueUpdaterComp)
        table.m_PlinkoComp->m_RNGValueUpdaterComp->ForceValueUpdate(lightComp);

    int points = score;
    const float multiplier = ballComp->m_Multiplier;
    // A score of 100 gives 200 with a multiplier of 2.7, and stays 100 with 1.9, whose whole part
    // is 1, or with 0.5, which skips this branch.
    if (multiplier > 1) {
        // The whole part of the multiplier; products beyond the int range saturate (the score area clamps anyway).
        const double whole = std::trunc(static_cast<double>(multiplier));
        // Multiplied as double because the product can exceed an int: 2000000000 times 3 is
        // 6000000000, which becomes INT_MAX. The comparison must precede the cast, since
        // converting an out-of-range double to int is undefined.
        const double product = static_cast<double>(score) * whole;
        points = product >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(product);
    }
    table.m_ScoreAreaComp->AddToScore(points, addToLastDroppedUI);
}

void CPinballKit::SetInitialBallCount() {
    // The box is read afresh on each call, so an edit reaches the counter when a table is next
    // shown or restarted. A missing selection returns before the table check and therefore does
    // not throw.
    CSelectPlinkoTable* selection = Selection(this);
    if (!selection) return;
    const int count = platform::ParseInt(selection->m_HowManyBallsEditBox->m_TextSettings.m_Text);
    if (!m_CurrentTableUI) throw platform::MissingReference("CPinballKit.SetInitialBallCount: no current table");
    m_CurrentTableUI->m_ScoreAreaComp->SetInitialBallCount(count);
}

void CPinballKit::DeductBallUI() {
    if (!m_CurrentTableUI) throw platform::MissingReference("CPinballKit.DeductBallUI: no current table");
    m_CurrentTableUI->m_ScoreAreaComp->DeductBall();
}

// --- table flow ----------------------------------------------------------------------------------------------------

void CPinballKit::ResetAndRestart() {
    m_BallManagerComp->ResetBalls();
    // Zeroed after ResetBalls, so the restart begins at 0 whatever that call does to the counter.
    m_BallManagerComp->m_DroppedCounter = 0;
    if (CMain* main = MainScreen(this)) main->ResetGameData();
    if (m_CurrentTableUI && m_CurrentTableUI->m_PlinkoComp) m_CurrentTableUI->m_PlinkoComp->ResetBallPits();
    m_IsGameOver = false;
    // Needs a current table: when a selection exists but no table is chosen, this throws and the
    // steps below do not run.
    SetInitialBallCount();
    m_LastDroppedBallUIComp->ClearScoreArray();
    UpdateLastDroppedVisibility();
}

void CPinballKit::FadeOff() {
    if (m_CurrentTableUI) {
        CGameDataUI& table = *m_CurrentTableUI;
        if (table.m_PlinkoComp) FadeOffObject(platform::Ref<platform::GameObject>(&table.m_PlinkoComp->gameObject()));
        FadeOffObject(table.m_TableLayout);
        FadeOffObject(table.m_HoleLayout);
        if (table.m_PlinkoComp) table.m_PlinkoComp->FadeOff();
    }
    // The list is inactive for tables that do not show drawn values, so it is faded only when it
    // can be seen.
    if (m_LastDroppedBallUIComp && m_LastDroppedBallUIComp->gameObject().activeInHierarchy())
        m_LastDroppedBallUIComp->FadeOff();
    m_BallManagerComp->ResetBalls();
    // Stays set after the table is gone; OnEnable and ResetAndRestart clear it.
    m_IsGameOver = true;
}

void CPinballKit::FadeTabelItemsIn() {
    // Hides every table first, the one about to be shown included, so no earlier table stays
    // visible. Choosing the current table again therefore switches its root off and on.
    for (const std::shared_ptr<CGameDataUI>& record : m_GameDataUI)
        if (record) SetActiveIfPresent(record->m_Object, false);
    // When a manager exists, m_GameType is not consulted: a manager without a selection leaves no
    // current table, and all the roots stay hidden.
    if (CGameManager::Instance) {
        CSelectPlinkoTable* selection = Selection(this);
        m_CurrentTableUI = selection ? selection->GetSelectedPlinkoTable() : nullptr;
    } else {
        m_CurrentTableUI = GetTableData(m_GameType);
    }
    if (!m_CurrentTableUI) return;
    SetActiveIfPresent(m_CurrentTableUI->m_Object, true);
    // Must follow the choice of m_CurrentTableUI, because the count is written to that record's
    // score area.
    SetInitialBallCount();
}

std::shared_ptr<CPinballKit::CGameDataUI> CPinballKit::GetTableData(_GameType gametype) const {
    // When two records have the same type, the one earlier in the list wins. The result shares
    // ownership of the record, so changes made through it show in m_GameDataUI too.
    for (const std::shared_ptr<CGameDataUI>& record : m_GameDataUI)
        if (record && record->m_GameType == gametype) return record;
    return nullptr;
}

void CPinballKit::SetCameraOffsetOnStart() {
    if (m_SwiperResolutionModifierComp)
        m_SwiperResolutionModifierComp->SetOriginalPositions(platform::Vector3(0, 0, 0), platform::Vector3(0, 2200, 0));
    else
        platform::LogOnce("CPinballKit.SetCameraOffsetOnStart: no swiper resolution modifier",
                          "[ CPinballKit.SetCameraOffsetOnStart: no swiper resolution modifier; base limits not set ]",
                          this);
    // The y offset of 2200 equals the upper base limit set above, so the board starts at that end
    // of its range. The offset is set even when the modifier is missing.
    m_SwiperComp->SetOffsetPosition(platform::Vector3(0, 2200, 0));
}

// --- pinball controls ----------------------------------------------------------------------------------------------

void CPinballKit::ShootBall(float power) {
    // Written as a negated comparison so that a NaN power returns here as well.
    if (!(power > 0.1f)) return;
    if (!m_CurrentTableUI || !m_CurrentTableUI->m_PlinkoComp) return;
    CInitialStartPosition* marker = nullptr;
    // The marker is looked for under the game component, not under the table layout, and the first
    // one in child order is used.
    for (platform::Transform* child : m_CurrentTableUI->m_PlinkoComp->transform().children()) {
        marker = child->gameObject().GetComponent<CInitialStartPosition>();
        if (marker) break;
    }
    if (!marker) return;
    const platform::Vector3 start = marker->transform().position();
    platform::GameObject& parent = *m_BallManagerComp->m_BallsParent;
    // With m_PressTimerSpeed at 40, two seconds of holding give a charge of 80 and a force of (0,
    // 2000); the full charge of 100 gives (0, 2500).
    const platform::Vector2 force = platform::Vector2::up() * (power * 25);
    for (platform::Transform* child : parent.transform().children()) {
        auto* body = child->gameObject().GetComponent<platform::Rigidbody2D>();
        if (!body) continue;
        // The distance is measured in three dimensions, so a difference in z counts. An offset of
        // (24, 32, 0) is exactly 40 and is pushed, while (30, 30, 0), about 42.4, is not.
        if (platform::Vector3::Distance(child->position(), start) <= 40) body->AddForce(force);
    }
}

void CPinballKit::ResetFlipperButtons() {
    ResetFlipperButton(m_RightButton);
    ResetFlipperButton(m_LeftButton);
    SetActiveIfPresent(m_FlipperButtonOverlays, false);
    // Brings the spring back, which is the state ShowFlipperButtons requires before it acts again.
    HideSpringButton();
}

void CPinballKit::HideSpringButton() {
    if (m_SpringPowerButton) m_SpringPowerButton->gameObject().SetActive(true);
    SetActiveIfPresent(m_SpringPowerButtonOverlay, true);
}

void CPinballKit::ShowFlipperButtons() {
    // The active spring button doubles as the state flag for a ball not yet in play. It is
    // switched off below, so a second call in a row returns here and does not take another ball.
    if (!m_SpringPowerButton || !m_SpringPowerButton->gameObject().activeInHierarchy()) return;
    if (m_LeftButton) SetActiveIfPresent(m_LeftButton->m_AnimOnObject, true);
    if (m_RightButton) SetActiveIfPresent(m_RightButton->m_AnimOnObject, true);
    m_SpringPowerButton->gameObject().SetActive(false);
    SetActiveIfPresent(m_SpringPowerButtonOverlay, false);
    SetActiveIfPresent(m_FlipperButtonOverlays, true);
    if (!m_CurrentTableUI) throw platform::MissingReference("CPinballKit.ShowFlipperButtons: no current table");
    m_CurrentTableUI->m_ScoreAreaComp->DeductBall();
}

void CPinballKit::HideFlipperButtons() {
    // With the spring already showing there is nothing to undo, and the flipper buttons are not
    // animated back a second time. Without a spring button the reset runs on every call.
    if (m_SpringPowerButton && m_SpringPowerButton->gameObject().activeInHierarchy()) return;
    ResetFlipperButtons();
}

// --- editor tools --------------------------------------------------------------------------------------------------

void CPinballKit::CreateItem(_Type type) {
    for (const CPrefab& prefab : m_Prefabs) {
        // The first template of the type is used and the method returns after it, so later entries
        // of the same type have no effect.
        if (prefab.m_Type != type) continue;
        platform::GameObject* copy = platform::Instantiate(*prefab.m_Prefab);
        CBaseItem* item = copy->GetComponent<CBaseItem>();
        if (!item) throw platform::MissingReference("CPinballKit.CreateItem: the template has no CBaseItem");
        m_Items.emplace_back(item);
        InitialseNewItem(type, item);
        return;
    }
}

void CPinballKit::InitialseNewItem(_Type type, CBaseItem* item) {
    if (!item) throw platform::MissingReference("CPinballKit.InitialseNewItem: no item");
    // For a described enumerator this is its identifier, so a new Flipper_Left item gets an object
    // named Flipper_Left.
    const char* name = boost::describe::enum_to_string(type, "");
    item->gameObject().name = name;
    platform::Ref<platform::GameObject> layout = GetTableParent();
    platform::Transform& transform = item->transform();
    // The parent is set before the local values, which are relative to it. The item ends at the
    // layout's origin with scale 1, or has no parent when there is no layout.
    transform.SetParent(layout ? &layout->transform() : nullptr);
    transform.setPosition(platform::Vector3(0, 0, 0));
    transform.setLocalPosition(platform::Vector3(0, 0, 0));
    transform.setLocalScale(platform::Vector3(1, 1, 1));
    item->gameObject().SetActive(true);
    // Comes last, so defaults the item sets for itself are not overwritten by the name and
    // transform given above.
    item->SetDefaultValues();
}

void CPinballKit::DeleteTableItems() {
    platform::Ref<platform::GameObject> layout = GetTableParent();
    if (layout) {
        // Runs backwards because each destroyed child leaves the list at once. Going forwards over
        // three children, removing index 0 would move the second child into its place, and index 1
        // would then skip it.
        for (int i = layout->transform().childCount() - 1; i >= 0; --i)
            platform::Object::DestroyImmediate(&layout->transform().GetChild(i)->gameObject());
    }
    m_Items.clear();
}

void CPinballKit::RebuildTableItems() {
    // Cleared before the check, so a missing table or layout leaves an empty list and not the
    // items of an earlier table, which Update would go on pressing.
    m_Items.clear();
    if (!m_CurrentTableUI || !m_CurrentTableUI->m_TableLayout) return;
    m_Items = ChildItems(*m_CurrentTableUI->m_TableLayout);
}

platform::Ref<platform::GameObject> CPinballKit::GetTableParent() const {
    return m_CurrentTableUI ? m_CurrentTableUI->m_TableLayout : platform::Ref<platform::GameObject>();
}

platform::Ref<platform::GameObject> CPinballKit::GetBallsParent() const {
    return m_BallManagerComp ? m_BallManagerComp->m_BallsParent : platform::Ref<platform::GameObject>();
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterPinballKitTypes(platform::TypeRegistry& reg) {
    using K = CPinballKit;
    // The strings are separate from the members they name: renaming a member in code does not
    // change the name it is registered under.
    reg.record<K::CPrefab>("CPinballKit.CPrefab")
        .field("m_Type", &K::CPrefab::m_Type)
        .field("m_Prefab", &K::CPrefab::m_Prefab);
    using T = K::CGameDataUI;
    reg.record<T>("CPinballKit.CGameDataUI")
        .field("m_GameType", &T::m_GameType)
        .field("m_Object", &T::m_Object)
        .field("m_TableLayout", &T::m_TableLayout)
        .field("m_HoleLayout", &T::m_HoleLayout)
        .field("m_PreDialogObject", &T::m_PreDialogObject)
        .field("m_PostDialogObject", &T::m_PostDialogObject)
        .field("m_PlinkoComp", &T::m_PlinkoComp)
        .field("m_ScoreAreaComp", &T::m_ScoreAreaComp)
        .field("m_Name", &T::m_Name)
        .field("m_Score", &T::m_Score)
        .field("m_Highscore", &T::m_Highscore)
        .field("m_CanChangeTheme", &T::m_CanChangeTheme)
        .field("m_ShowDrawnListOnGameOverDialog", &T::m_ShowDrawnListOnGameOverDialog)
        .field("m_DropPositions", &T::m_DropPositions);
    // The method list is a selection: AddToScore, GetTableData, CreateItem and InitialseNewItem
    // are not in it, so code calls them directly and not by a registered name.
    RegisterSingleton<K>(reg, "CPinballKit")
        .field("m_GameType", &K::m_GameType)
        .field("m_SelectOnCreate", &K::m_SelectOnCreate)
        .field("m_TopPoint", &K::m_TopPoint)
        .field("m_BottomPoint", &K::m_BottomPoint)
        .field("m_BallManagerComp", &K::m_BallManagerComp)
        .field("m_LastDroppedBallUIComp", &K::m_LastDroppedBallUIComp)
        .field("m_DynamicScaleGraphc", &K::m_DynamicScaleGraphc)
        .field("m_BaseGameComp", &K::m_BaseGameComp)
        .field("m_Prefabs", &K::m_Prefabs)
        .field("m_SwiperComp", &K::m_SwiperComp)
        .field("m_SwiperResolutionModifierComp", &K::m_SwiperResolutionModifierComp)
        .field("m_GameDataUI", &K::m_GameDataUI)
        .field("m_LeftButton", &K::m_LeftButton)
        .field("m_RightButton", &K::m_RightButton)
        .field("m_FlipperButtonOverlays", &K::m_FlipperButtonOverlays)
        .field("m_SpringPowerButton", &K::m_SpringPowerButton)
        .field("m_SpringPowerButtonOverlay", &K::m_SpringPowerButtonOverlay)
        .field("m_LeftButtonValueLabel", &K::m_LeftButtonValueLabel)
        .field("m_RightButtonValueLabel", &K::m_RightButtonValueLabel)
        .field("m_LeftButtonUI", &K::m_LeftButtonUI)
        .field("m_RightButtonUI", &K::m_RightButtonUI)
        .field("m_SpringPowerButtonUI", &K::m_SpringPowerButtonUI)
        .field("m_LeftFlipper", &K::m_LeftFlipper)
        .field("m_RightFlipper", &K::m_RightFlipper)
        .field("m_PullSpring", &K::m_PullSpring)
        .field("m_Initiailised", &K::m_Initiailised)
        .field("m_IsGameOver", &K::m_IsGameOver)
        .field("m_SelectedAddType", &K::m_SelectedAddType)
        .field("m_Items", &K::m_Items)
        .field("m_CurrentTableUI", &K::m_CurrentTableUI)
        .method<&K::ResetAndRestart>("ResetAndRestart")
        .method<&K::FadeOff>("FadeOff")
        .method<&K::SetInitialBallCount>("SetInitialBallCount")
        .method<&K::DeductBallUI>("DeductBallUI")
        .method<&K::SetCameraOffsetOnStart>("SetCameraOffsetOnStart")
        .method<&K::ShootBall>("ShootBall")
        .method<&K::ResetFlipperButtons>("ResetFlipperButtons")
        .method<&K::HideSpringButton>("HideSpringButton")
        .method<&K::ShowFlipperButtons>("ShowFlipperButtons")
        .method<&K::HideFlipperButtons>("HideFlipperButtons")
        .method<&K::FadeTabelItemsIn>("FadeTabelItemsIn")
        .method<&K::DeleteTableItems>("DeleteTableItems")
        .method<&K::RebuildTableItems>("RebuildTableItems");
}
