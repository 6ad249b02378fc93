/*
 * Runs the table selection screen: OnEnable collects the buttons, lays out those of the title's
 * family in a row and refreshes the option groups. A tap enters through ClickedTable, waits in
 * m_PressedTableId while the finger is down and reaches ForceClickTable from LateUpdate once it
 * lifts. ForceClickTable makes the kit's record current and fades the screen off; OnDisable then
 * opens the main screen, or the title if m_FadeToHomePage was set. m_PlinkoTableClickedId, -1 for
 * no choice, keeps the back key from undoing a choice, and m_ClickTimer holds off further taps.
 */
#include "game/flow/select_plinko_table.h"

#include "foundation/app/game_controller.h"
#include "foundation/logging/logging.h"
#include "game/flow/back_key.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/main_screen.h"
#include "game/flow/title.h"
#include "game/table/plinko.h"
#include "interaction/lists/swiper.h"
#include "interaction/modifiers/fades.h"
#include "interaction/modifiers/set_transform.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using marlint::UI::CSprite;
using marlint::UI::Modifiers::CSetTransform;

namespace {

// An empty reference is skipped, so a scene may leave such an object unlinked.
void SetActiveIfPresent(const platform::Ref<platform::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void ShowSprite(const platform::Ref<CSprite>& sprite, bool shown) {
    if (sprite) sprite->gameObject().SetActive(shown);
}

/// The game manager; the game's screens take it as present.
CGameManager& Manager() {
    CGameManager* manager = CGameManager::Instance.get().get();
    // Gives a missing manager a clear error instead of a null access. OnDisable can run without a
    // game, so it tests the instance itself before it gets to FadedOut, which comes through here.
    if (!manager) throw platform::MissingReference("CSelectPlinkoTable: no game manager");
    return *manager;
}

// The plain and the Plus type share one family, so both appear together in the layout for family
// 0.
bool IsPlinkoFamily(CPinballKit::_GameType type) {
    return type == CPinballKit::_GameType::Plinko || type == CPinballKit::_GameType::PlinkoPlus;
}

bool IsPachinkoFamily(CPinballKit::_GameType type) {
    return type == CPinballKit::_GameType::Pachinko || type == CPinballKit::_GameType::PachinkoPlus;
}

} // namespace

// --- engine moments ------------------------------------------------------------------------------------------------

void CSelectPlinkoTable::OnEnable() {
    // The buttons are the direct children of the parent that carry a button record; a button's table id is its child
    // position plus 1.
    m_TableButtons.clear();
    // Without a parent the button list stays empty, and the layout then counts 0 tables.
    if (m_ButtonParent) {
        platform::Transform& parent = m_ButtonParent->transform();
        for (int i = 0; i < parent.childCount(); ++i) {
            platform::GameObject& child = parent.GetChild(i)->gameObject();
            CSelectTableButtonUI* button = child.GetComponent<CSelectTableButtonUI>();
            if (!button) continue;
            // The id counts children, not buttons: with a button, a label and a button as
            // children, the two buttons get ids 1 and 3. The id is later the index of the kit's
            // record, so reordering the children changes which table a button opens.
            button->m_TableId = i + 1;
            // Switched on for now; LayOutButtons later hides those of the other family. Without a
            // title that step is skipped and they all stay on.
            child.SetActive(true);
            m_TableButtons.emplace_back(button);
        }
    }

    m_ClickTimer = 0;
    m_FadedIn = false;
    m_FadeToHomePage = false;
    // Forgets the choice of an earlier visit; while an id of 0 or more stood here, LateUpdate
    // would ignore the back key.
    m_PlinkoTableClickedId = -1;
    m_PressedTableId = -1;

    // Runs after m_FadedIn is cleared, because the lit background starts at alpha 0 before the
    // fade-in and at 1 after it.
    CheckUpdateInfiniteButton();
    CheckUpdateRNGFadeObjects();
    InfiniteToggleCheck();

    if (m_CameraPivotObject) m_CameraPivotObject->transform().setLocalPosition(platform::Vector3(0, 0, 0));

    int family = 0;
    if (!Family(family)) {
        platform::LogWarningOnce("CSelectPlinkoTable: no title",
                                 "[ CSelectPlinkoTable: no title linked; the family's tables are not laid out ]", this);
        return;
    }
    const bool plinko = family == 0;
    ShowSprite(m_LogoLeft, plinko);
    ShowSprite(m_LogoRight, plinko);
    ShowSprite(m_PachinkoLogoLeft, !plinko);
    ShowSprite(m_PachinkoLogoRight, !plinko);
    if (m_NumberSpreadToggle) m_NumberSpreadToggle->gameObject().SetActive(plinko);

    LayOutButtons(family);
}

void CSelectPlinkoTable::OnDisable() {
    m_ClickTimer = 0;
    // Tells the two ways of leaving apart: going home shows the title and returns, so neither the
    // main screen nor the kit is opened.
    if (m_FadeToHomePage) {
        if (m_TitleComp) m_TitleComp->gameObject().SetActive(true);
        return;
    }
    // Closed on a chosen table: on to the main screen and the kit. A screen disabled without a game around it (an
    // options holder) has nothing to open.
    CGameManager* manager = CGameManager::Instance.get().get();
    if (!manager) return;
    if (manager->m_MainComp) manager->m_MainComp->gameObject().SetActive(true);
    SetActiveIfPresent(m_PinballKitObject, true);
    // Comes last, so the camera offset is set after the main screen and the kit object have been
    // switched on.
    FadedOut();
}

void CSelectPlinkoTable::FixedUpdate() {
    // Held at zero: 0.01 seconds left and a step of 0.02 give 0, not -0.01.
    if (m_ClickTimer > 0) m_ClickTimer = std::max(0.0f, m_ClickTimer - platform::Time::deltaTime());
}

void CSelectPlinkoTable::LateUpdate() {
    // Done before the back key is looked at, so a table chosen in this step already blocks the way
    // home.
    CheckPressedTable();
    // The key counts only when the screen has faded in, is not already going home and has no table
    // chosen.
    if (!m_FadedIn || m_FadeToHomePage || m_PlinkoTableClickedId >= 0) return;
    if (back_key::DialogOpen() || !back_key::Take()) return;
    FadeToHomePage();
}

// --- layout --------------------------------------------------------------------------------------------------------

bool CSelectPlinkoTable::Family(int& family) const {
    CTitle* title = m_TitleComp.get();
    // Without a title the caller's value is left untouched, so the result must be tested before
    // `family` is used.
    if (!title) return false;
    family = title->m_TableTypeSelected;
    return true;
}

void CSelectPlinkoTable::LayOutButtons(int family) {
    m_ButtonCount = 0;
    m_OffsetPosition = platform::Vector3(kFirstButtonX, 0, 0);
    // The swipe bound follows the last button shown now, not one of an earlier family's layout.
    m_LastButtonObject = nullptr;
    for (const platform::Ref<CSelectTableButtonUI>& ref : m_TableButtons) {
        CSelectTableButtonUI* button = ref.get();
        if (!button) continue;
        platform::GameObject& object = button->gameObject();
        // Hidden first and shown again only on a match, so a family other than 0 or 1 shows no
        // button.
        object.SetActive(false);
        const bool shown = (family == 0 && IsPlinkoFamily(button->m_GameType)) ||
                           (family == 1 && IsPachinkoFamily(button->m_GameType));
        if (!shown) continue;
        object.SetActive(true);
        object.transform().setLocalPosition(m_OffsetPosition);
        // Moves on only after a shown button, so hidden ones leave no gap: the third one shown
        // sits at kFirstButtonX plus twice kButtonSpacing.
        m_OffsetPosition.x += kButtonSpacing;
        ++m_ButtonCount;
        m_LastButtonObject = platform::Ref<platform::GameObject>(&object);
    }
    if (m_TableCountLabel)
        m_TableCountLabel->SetText(std::to_string(m_ButtonCount) +
                                   (m_ButtonCount == 1 ? " Table to Choose From" : " Tables to Choose From"));
}

// --- infinite balls and the option groups ---------------------------------------------------------------------------

void CSelectPlinkoTable::CheckUpdateInfiniteButton() {
    // The first visit stores "0", so the read below finds a value.
    if (!platform::PlayerPrefs::HasKey(kInfiniteBallsKey)) {
        platform::PlayerPrefs::SetString(kInfiniteBallsKey, "0");
        platform::PlayerPrefs::Save();
    }
    const std::string stored = platform::PlayerPrefs::GetString(kInfiniteBallsKey);
    CSprite* background = m_LozengeBackground.get();
    // A stored text other than "0" or "1" leaves the flag and the background as they were.
    if (stored == "0") {
        // The smaller of the present alpha and 0.25 is taken: 1.0 is cut to 0.25, while 0.1 in the
        // middle of a fade stays 0.1, so switching off does not brighten the background.
        if (background)
            background->ModifyColourAndAlpha(std::min(background->m_ColourAndMaterial.m_Colour.a, 0.25f), 0.25f);
        m_InfiniteBallsAllowed = false;
    } else if (stored == "1") {
        if (background) background->ModifyColourAndAlpha(m_FadedIn ? 1.0f : 0.0f, 1.0f);
        m_InfiniteBallsAllowed = true;
    }
    InfiniteToggleCheck();
}

void CSelectPlinkoTable::InfiniteButtonClicked() {
    m_InfiniteBallsAllowed = !m_InfiniteBallsAllowed;
    // The new value is stored first and then read back by CheckUpdateInfiniteButton, so the click
    // and the opening of the screen set the look through the same code.
    platform::PlayerPrefs::SetString(kInfiniteBallsKey, m_InfiniteBallsAllowed ? "1" : "0");
    platform::PlayerPrefs::Save();
    CheckUpdateInfiniteButton();
    InfiniteToggleCheck();
}

void CSelectPlinkoTable::DimGroup(const platform::Ref<CSetTransform>& group, float maxAlpha) const {
    if (!group) return;
    // The fader's present value is taken off the target: a target of 1.0 and a value of 0.4 give
    // 0.6, so a group changed during a fade does not jump to full strength. Without a fader the
    // target is used as it is.
    const float fade = m_FadeComp ? m_FadeComp->GetCurrentFadeValue(maxAlpha) : 0.0f;
    group->SetMaxAlpha(maxAlpha - fade, maxAlpha);
}

void CSelectPlinkoTable::InfiniteToggleCheck() {
    // With infinite balls on, the ball count has no use: its group is dimmed and its edit box
    // disabled together, so the look matches what can be edited.
    DimGroup(m_InfiniteFadeComp, m_InfiniteBallsAllowed ? kDimmedAlpha : 1.0f);
    if (m_HowManyBallsEditBox) m_HowManyBallsEditBox->isEnabled(!m_InfiniteBallsAllowed);
}

void CSelectPlinkoTable::CheckUpdateRNGFadeObjects() {
    if (!m_RNGToggle) return;
    // One reading drives the group's alpha and the three controls, so they cannot disagree.
    // Without the toggle they all keep their state.
    const bool on = m_RNGToggle->isToggleEnabled();
    DimGroup(m_RNGFadeComp, on ? 1.0f : kDimmedAlpha);
    if (m_NumberSpreadToggle) m_NumberSpreadToggle->isEnabled(on);
    if (m_MinimumNumberEditBox) m_MinimumNumberEditBox->isEnabled(on);
    if (m_MaximumNumberEditBox) m_MaximumNumberEditBox->isEnabled(on);
}

void CSelectPlinkoTable::CheckRNGFadeComponent() {
    CheckUpdateRNGFadeObjects();
}

void CSelectPlinkoTable::CheckAutoDropBallToggle() {
    if (!m_AutoDropToggle) return;
    // Only the alpha follows this toggle; no other control is enabled or disabled with it.
    DimGroup(m_AutoDropFadeComp, m_AutoDropToggle->isToggleEnabled() ? 1.0f : kDimmedAlpha);
}

void CSelectPlinkoTable::ForceLoad() {
    // The loop goes over the addresses of the references, so none is copied, and unlinked toggles
    // are skipped.
    for (const auto* toggle : {&m_RNGToggle, &m_AutoDropToggle, &m_NumberSpreadToggle, &m_DuplicatesAllowedToggle})
        if (*toggle) (*toggle)->ForceLoad();
    if (m_SliderComp) m_SliderComp->ForceLoad();
    CheckUpdateInfiniteButton();
}

// --- choosing a table ----------------------------------------------------------------------------------------------

void CSelectPlinkoTable::ClickedTable(const std::string& arguments) {
    // While the lock from an earlier choice runs, a tap is dropped, not kept for later.
    if (m_ClickTimer > 0) return;
    // A drag of that length in either direction ends a swipe of the list, not a tap on a button.
    if (std::fabs(m_SwiperComp->m_DragInfo.m_Distance.x) >= kSwipeDistance) return;
    // The buttons click on the press, which also starts a swipe of the list: the table is chosen when the finger
    // lifts, unless the list was swiped meanwhile.
    if (const CGame_Controller* controller = CGame_Controller::Instance(); controller && controller->Touch()) {
        // A new press replaces one still waiting, and its drag distance starts again from zero.
        m_PressedTableId = platform::ParseInt(arguments);
        m_PressedDragDistance = 0;
        return;
    }
    // Reached when no touch is held, such as for a click made from code: there is no lift to wait
    // for, so the table is chosen at once.
    ForceClickTable(platform::ParseInt(arguments));
}

void CSelectPlinkoTable::CheckPressedTable() {
    if (m_PressedTableId < 0) return;
    // Keeps the largest distance, so a finger that drags out and comes back to its start still
    // counts as a swipe. It is updated before the touch test, so the step in which the finger
    // lifts is measured too.
    m_PressedDragDistance = std::max(m_PressedDragDistance, std::fabs(m_SwiperComp->m_DragInfo.m_Distance.x));
    const CGame_Controller* controller = CGame_Controller::Instance();
    if (controller && controller->Touch()) return;
    const int tableId = m_PressedTableId;
    // Cleared before the choice is made, so one press chooses once at the most; a press that
    // became a swipe is dropped here as well.
    m_PressedTableId = -1;
    // The lock is tested again, because a table may have been chosen by another call between the
    // press and the lift.
    if (m_PressedDragDistance < kSwipeDistance && m_ClickTimer <= 0) ForceClickTable(tableId);
}

void CSelectPlinkoTable::ForceClickTable(int tableId) {
    CGameManager& manager = Manager();
    CPinballKit& kit = *manager.m_PinballKitComp;
    const std::vector<std::shared_ptr<CPinballKit::CGameDataUI>>& records = kit.m_GameDataUI;
    // The range is tested before the index is used: with 5 records, ids 0 to 4 pass and 5 is
    // refused, as is an empty record.
    if (tableId < 0 || static_cast<std::size_t>(tableId) >= records.size() ||
        !records[static_cast<std::size_t>(tableId)]) {
        platform::Debug::LogWarning("[ CSelectPlinkoTable.ForceClickTable: the table kit has no table record " +
                                        std::to_string(tableId) + " (" + std::to_string(records.size()) +
                                        " records); nothing chosen ]",
                                    this);
        return;
    }
    // A copy of the shared pointer, not a reference into the kit's list, keeps the record alive
    // while the objects below are activated.
    const std::shared_ptr<CPinballKit::CGameDataUI> record = records[static_cast<std::size_t>(tableId)];
    // A record without its game component, board or holes (one that no button names) has no table to start.
    if (!record->m_PlinkoComp || !record->m_TableLayout || !record->m_HoleLayout) {
        platform::Debug::LogWarning(std::string("[ CSelectPlinkoTable.ForceClickTable: table record ") +
                                        std::to_string(tableId) + " has no table to start; nothing chosen ]",
                                    this);
        return;
    }

    // The tests above change nothing, so a refused id leaves the screen usable. From here on the
    // table counts as chosen.
    m_PlinkoTableClickedId = tableId;
    kit.gameObject().SetActive(true);
    // Set before the table's objects are activated, so code that runs on their activation can
    // already read the current table.
    kit.m_CurrentTableUI = record;
    record->m_PlinkoComp->gameObject().SetActive(true);
    record->m_TableLayout->SetActive(true);
    record->m_HoleLayout->SetActive(true);
    m_FadeComp->Fade("off");
    // Further taps are refused for this long while the screen fades.
    m_ClickTimer = kClickLockTime;
    for (const platform::Ref<CSelectTableButtonUI>& button : m_TableButtons) {
        // Looked up by id, not by list position, since children without a button record make the
        // two differ. The search ends at the first match because each child position gives a
        // different id.
        if (!button || button->m_TableId != tableId) continue;
        SetActiveIfPresent(button->m_SelectedRect, true);
        break;
    }
}

std::shared_ptr<CPinballKit::CGameDataUI> CSelectPlinkoTable::GetSelectedPlinkoTable() const {
    const std::vector<std::shared_ptr<CPinballKit::CGameDataUI>>& records = CPinballKit::Instance->m_GameDataUI;
    // No table chosen yet (-1), or an index the kit has no record for: no table.
    if (m_PlinkoTableClickedId < 0 || static_cast<std::size_t>(m_PlinkoTableClickedId) >= records.size())
        return nullptr;
    // The entry itself may be empty, so the caller must test the result even after a valid choice.
    return records[static_cast<std::size_t>(m_PlinkoTableClickedId)];
}

void CSelectPlinkoTable::FadedOut() {
    Manager().m_PinballKitComp->SetCameraOffsetOnStart();
}

void CSelectPlinkoTable::FadeToHomePage() {
    // Set before the fade starts, so OnDisable finds the flag whenever the screen goes off and
    // returns to the title.
    m_FadeToHomePage = true;
    m_FadeComp->Fade("off");
}

// --- other operations ----------------------------------------------------------------------------------------------

void CSelectPlinkoTable::FadedIn() {
    // From here the back key is accepted, and the lit infinite-balls background starts at full
    // alpha when it is refreshed.
    m_FadedIn = true;
}

void CSelectPlinkoTable::ShowCorrectTableSelectionDialog() {
    CHelpManager& help = *Manager().m_HelpManagerComp;
    // Leaves an open dialog alone. Otherwise family 1 and family 0 each open their own dialog, and
    // another value opens none.
    if (help.IsDialogOpen()) return;
    const int family = m_TitleComp->m_TableTypeSelected;
    if (family == 1)
        help.ShowDialog("pachinkoTableSelection");
    else if (family == 0)
        help.ShowDialog("plinkoTableSelection");
}

void CSelectPlinkoTable::ForcePressButton(int buttonId) {
    Util::Log(this, "ForcePressButton: " + std::to_string(buttonId), this, Logging::General);
    // This number is a position in m_TableButtons counted from 0, not a table id: when the buttons
    // are the first and third child, position 1 is the button with id 3. Hidden buttons count as
    // well.
    if (buttonId < 0 || static_cast<std::size_t>(buttonId) >= m_TableButtons.size()) {
        platform::Debug::LogWarning("[ CSelectPlinkoTable.ForcePressButton: no button " + std::to_string(buttonId) +
                                        " (" + std::to_string(m_TableButtons.size()) + " buttons) ]",
                                    this);
        return;
    }
    // Runs the click messages of the button's sprite instead of choosing the table directly, so
    // the button's own message list decides what happens. A button without a sprite does nothing.
    if (CSprite* sprite = m_TableButtons[static_cast<std::size_t>(buttonId)]->GetComponent<CSprite>())
        sprite->ForceClickMessages("");
}

// --- registration --------------------------------------------------------------------------------------------------

void RegisterSelectPlinkoTableTypes(platform::TypeRegistry& reg) {
    using B = CSelectTableButtonUI;
    reg.type<B>("CSelectTableButtonUI")
        .field("m_GameType", &B::m_GameType)
        .field("m_HighScoreLabel", &B::m_HighScoreLabel)
        .field("m_PlusCircleObject", &B::m_PlusCircleObject)
        .field("m_CheckPositionObject", &B::m_CheckPositionObject)
        .field("m_SelectedRect", &B::m_SelectedRect)
        .field("m_AllowedInWebGL", &B::m_AllowedInWebGL)
        .field("m_TableId", &B::m_TableId);

    using S = CSelectPlinkoTable;
    // m_PressedTableId and m_PressedDragDistance are left out: they matter only between a press
    // and its lift. The methods listed can be called by name, so renaming one here breaks data
    // that uses the old name.
    reg.type<S>("CSelectPlinkoTable")
        .field("m_TitleComp", &S::m_TitleComp)
        .field("m_RNGToggle", &S::m_RNGToggle)
        .field("m_AutoDropToggle", &S::m_AutoDropToggle)
        .field("m_NumberSpreadToggle", &S::m_NumberSpreadToggle)
        .field("m_DuplicatesAllowedToggle", &S::m_DuplicatesAllowedToggle)
        .field("m_MinimumNumberEditBox", &S::m_MinimumNumberEditBox)
        .field("m_MaximumNumberEditBox", &S::m_MaximumNumberEditBox)
        .field("m_HowManyBallsEditBox", &S::m_HowManyBallsEditBox)
        .field("m_FadeComp", &S::m_FadeComp)
        .field("m_SwiperComp", &S::m_SwiperComp)
        .field("m_SliderComp", &S::m_SliderComp)
        .field("m_CameraPivotObject", &S::m_CameraPivotObject)
        .field("m_PinballKitObject", &S::m_PinballKitObject)
        .field("m_TableCountLabel", &S::m_TableCountLabel)
        .field("m_ButtonParent", &S::m_ButtonParent)
        .field("m_TableButtons", &S::m_TableButtons)
        .field("m_LogoLeft", &S::m_LogoLeft)
        .field("m_LogoRight", &S::m_LogoRight)
        .field("m_PachinkoLogoLeft", &S::m_PachinkoLogoLeft)
        .field("m_PachinkoLogoRight", &S::m_PachinkoLogoRight)
        .field("m_LozengeBackground", &S::m_LozengeBackground)
        .field("m_InfiniteIcon", &S::m_InfiniteIcon)
        .field("m_RNGFadeComp", &S::m_RNGFadeComp)
        .field("m_AutoDropFadeComp", &S::m_AutoDropFadeComp)
        .field("m_InfiniteFadeComp", &S::m_InfiniteFadeComp)
        .field("m_PlinkoTableClickedId", &S::m_PlinkoTableClickedId)
        .field("m_InfiniteBallsAllowed", &S::m_InfiniteBallsAllowed)
        .field("m_OffsetPosition", &S::m_OffsetPosition)
        .field("m_LastButtonObject", &S::m_LastButtonObject)
        .field("m_FadedIn", &S::m_FadedIn)
        .field("m_FadeToHomePage", &S::m_FadeToHomePage)
        .field("m_ButtonCount", &S::m_ButtonCount)
        .field("m_ClickTimer", &S::m_ClickTimer)
        .method<&S::ClickedTable>("ClickedTable")
        .method<&S::InfiniteButtonClicked>("InfiniteButtonClicked")
        .method<&S::FadedIn>("FadedIn")
        .method<&S::FadeToHomePage>("FadeToHomePage")
        .method<&S::CheckRNGFadeComponent>("CheckRNGFadeComponent")
        .method<&S::ShowCorrectTableSelectionDialog>("ShowCorrectTableSelectionDialog")
        .method<&S::ForcePressButton>("ForcePressButton")
        .method<&S::ForceLoad>("ForceLoad")
        .method<&S::ForceClickTable>("ForceClickTable")
        .method<&S::CheckAutoDropBallToggle>("CheckAutoDropBallToggle")
        .method<&S::FadedOut>("FadedOut")
        .method<&S::CheckUpdateInfiniteButton>("CheckUpdateInfiniteButton")
        .method<&S::CheckUpdateRNGFadeObjects>("CheckUpdateRNGFadeObjects")
        .method<&S::InfiniteToggleCheck>("InfiniteToggleCheck");
}
