/*
 * Runs the pause dialog and the one shown after all balls have dropped. On enable both collect the
 * score areas once, switch the table's click lists to "0" and show the ball count and score, which
 * FixedUpdate refreshes at intervals. Closing takes two stages: a close method stores its choice
 * in m_QuitToTableSelection and starts the fade, and OnDisable later acts on that choice, leaving
 * the table or giving it back to the player. The all-balls dialog also keeps a swipeable list of
 * drawn values, adding labels as the list grows.
 */
#include "game/flow/dialogs/score_dialogs.h"

#include "game/flow/back_key.h"
#include "game/flow/dialogs/dialog_links.h"
#include "game/flow/game_manager.h"
#include "game/flow/main_screen.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/pinball_kit.h"
#include "interaction/lists/swiper.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "interaction/widgets/check_box.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "presentation/audio/audio_library.h"
#include "presentation/text/bitmap_font.h"

#include <algorithm>
#include <string>

namespace dialogs_detail {

// Shared by the scale and pause dialogs, so both switches send the same strings. The audio
// library's instance must exist by the time it is called.
void SetAudioFromCheckBox(const marlint::UI::Widgets::CCheckBox& checkBox) {
    marlint::Audio::CAudioLibrary::Instance->EnableAudio(checkBox.Checked() ? "1,0.3" : "0");
}

} // namespace dialogs_detail

namespace {

/// The main screen leaves the table.
void LeaveTable() {
    // Needs both the game manager and its main screen, as neither is tested here.
    CGameManager::Instance->m_MainComp->FadeOff();
}

} // namespace

// --- all balls dropped -----------------------------------------------------------------------------------------------

void CAllBallsDroppedDialog::OnEnable() {
    // The areas under the table's parent are gathered at the first showing and reused; areas added
    // later do not join the total while the flag stays set.
    if (!m_ScoreAreaInitialised) {
        m_ScoreAreas = dialogs_detail::CollectScoreAreas(*m_TableParent);
        m_ScoreAreaInitialised = true;
    }
    dialogs_detail::SwitchClickLists(m_DisableClickLists, "0");
    m_BallCountLabel->SetText(std::to_string(m_BallManagerComp->m_DroppedCounter));
    // The score is shown at once just below, so the first timed refresh is due a full interval
    // later.
    m_UpdateTimer = 0;
    ShowScore();
    ShowDrawnValuesAndBound();
    // Cleared so that a disable that did not come through Close restarts the table instead of
    // leaving it.
    m_QuitToTableSelection = false;

    const CPinballKit* kit = dialogs_detail::TableKit();
    const CPinballKit::CGameDataUI* table = kit ? kit->m_CurrentTableUI.get() : nullptr;
    // Without a kit or a current table the panel is hidden.
    m_DrawBallsPanel->SetActive(table && table->m_ShowDrawnListOnGameOverDialog);
    if (table && table->m_PostDialogObject) table->m_PostDialogObject->SetActive(true);
}

void CAllBallsDroppedDialog::Update() {
    // The back key leaves the table here, while in the pause dialog it returns to play.
    if (back_key::Take()) QuitToTableSelection();
    const std::size_t values = m_LastDrawnBallComp->m_Scores.size();
    // Only the number of values is compared, so a value replaced in place is not noticed.
    if (values != m_DrawnValuesShown) ShowDrawnValuesAndBound();
    for (std::size_t i = 0; i < m_ScoreLabels.size(); ++i) {
        platform::GameObject& label = m_ScoreLabels[i]->gameObject();
        // Tested in every frame, because swiping the list changes the labels' world height. A
        // label shows only if it has a value and lies within the window, both edges included.
        const float y = label.transform().position().y;
        label.SetActive(i < values && y >= kWindowBottom && y <= kWindowTop);
    }
}

void CAllBallsDroppedDialog::FixedUpdate() {
    m_UpdateTimer += platform::Time::deltaTime();
    if (m_UpdateTimer < kRefreshSeconds) return;
    // Starts again from 0 rather than carrying the excess over, so an interval can last up to one
    // step longer.
    m_UpdateTimer = 0;
    ShowScore();
}

void CAllBallsDroppedDialog::OnDisable() {
    dialogs_detail::ForgetOpenDialog();
    // Leaving skips everything below: the click lists stay switched off and neither the kit nor
    // the score areas are reset.
    if (m_QuitToTableSelection) {
        LeaveTable();
        return;
    }
    dialogs_detail::SwitchClickLists(m_DisableClickLists, "1,0.25");
    CPinballKit::Instance->ResetAndRestart();
    // A reference that no longer leads to an area is skipped.
    for (std::size_t i = 0; i < m_ScoreAreas.size(); ++i)
        if (CScoreArea* area = m_ScoreAreas[i].get()) area->ResetUI();
}

void CAllBallsDroppedDialog::QuitToTableSelection() {
    Close(true);
}

void CAllBallsDroppedDialog::FadeOff() {
    Close(false);
}

int CAllBallsDroppedDialog::TotalScore() const {
    return dialogs_detail::SumGameScores(m_ScoreAreas);
}

int CAllBallsDroppedDialog::ShownValueCount() const {
    const std::size_t values = m_LastDrawnBallComp->m_Scores.size();
    // With 12 values and 10 labels the answer is 10; values without a label do not count towards
    // the scroll range.
    return static_cast<int>(std::min(values, m_ScoreLabels.size()));
}

void CAllBallsDroppedDialog::AddLabelsFor(std::size_t values) {
    // Every value of the list gets a label, copied from the last one beside it and faded with the dialog, so that
    // the list can be swiped through to its oldest value.
    const std::size_t wanted = std::min(values, kMaxDrawnLabels);
    // Needs at least one label to copy from, so an empty list stays empty. The list only grows
    // here; ShowDrawnValues hides the labels left without a value.
    while (!m_ScoreLabels.empty() && m_ScoreLabels.size() < wanted) {
        marlint::UI::CBaseBitmapFont* last = m_ScoreLabels.back().get();
        if (!last) return;
        platform::GameObject& original = last->gameObject();
        platform::GameObject* copy = platform::Instantiate(original, original.transform().parent());
        auto* label = copy->GetComponent<marlint::UI::CBaseBitmapFont>();
        if (!label) return;
        // Numbered before the label joins the list: with 10 labels present the copy is "Value_11".
        copy->name = std::string("Value_") + std::to_string(m_ScoreLabels.size() + 1);
        m_ScoreLabels.emplace_back(label);
        // Without this entry the copy would not fade together with the dialog's other graphics.
        if (m_FadeComp) m_FadeComp->m_GraphicObjects.emplace_back(label);
    }
}

void CAllBallsDroppedDialog::Close(bool quit) {
    // Stored before the fade starts, since OnDisable reads it once the dialog goes off.
    m_QuitToTableSelection = quit;
    m_FadeComp->Fade("off");
    const CPinballKit* kit = dialogs_detail::TableKit();
    if (kit && kit->m_CurrentTableUI) dialogs_detail::FadeOffObject(kit->m_CurrentTableUI->m_PostDialogObject);
}

void CAllBallsDroppedDialog::ShowScore() {
    m_ScoreLabel->SetText(std::to_string(TotalScore()));
}

void CAllBallsDroppedDialog::ShowDrawnValues() {
    const std::vector<int>& values = m_LastDrawnBallComp->m_Scores;
    // Comes first so that the loop below also fills the labels just added.
    AddLabelsFor(values.size());
    // Index loop: showing a text runs the label's own message list.
    for (std::size_t i = 0; i < m_ScoreLabels.size(); ++i) {
        marlint::UI::CBaseBitmapFont& label = *m_ScoreLabels[i];
        // The offset first, so that the label is placed by it when its text is shown.
        label.m_Offset = platform::Vector3(0, -static_cast<float>(i) * m_LineOffset, -2);
        if (i < values.size()) {
            label.SetText(std::to_string(values[i]));
            label.gameObject().SetActive(true);
        } else {
            label.gameObject().SetActive(false);
        }
    }
}

void CAllBallsDroppedDialog::ShowDrawnValuesAndBound() {
    ShowDrawnValues();
    // Keeps the full count, not the number of labels shown; Update compares the same count, so a
    // list beyond the label limit does not cause a refresh in every frame.
    m_DrawnValuesShown = m_LastDrawnBallComp->m_Scores.size();
    // Only the labels beyond the visible ones need travel: 3 extra at a line offset of 40 allow
    // 120, and a list that fits allows 0.
    const int beyond = ShownValueCount() - kVisibleValues;
    m_SwiperComp->m_MaxPosition.y = beyond > 0 ? static_cast<float>(beyond) * m_LineOffset : 0.0f;
}

// --- pause -----------------------------------------------------------------------------------------------------------

void CPauseDialog::OnEnable() {
    if (!m_ScoreAreaInitialised) {
        m_ScoreAreas = dialogs_detail::CollectScoreAreas(*m_TableParent);
        m_ScoreAreaInitialised = true;
    }
    dialogs_detail::SwitchClickLists(m_DisableClickLists, "0");
    m_BallCountLabel->SetText(std::to_string(m_BallManagerComp->m_DroppedCounter));
    m_UpdateTimer = 0;
    ShowScore();
    // The switch is reloaded at each showing, as the scale dialog may have changed the audio in
    // the meantime.
    m_AudioCheckBox->ForceLoad(false);
    m_QuitToTableSelection = false;
}

void CPauseDialog::FixedUpdate() {
    m_UpdateTimer += platform::Time::deltaTime();
    if (m_UpdateTimer < kRefreshSeconds) return;
    m_UpdateTimer = 0;
    ShowScore();
}

void CPauseDialog::Update() {
    if (back_key::Take()) FadeOff();
}

void CPauseDialog::OnDisable() {
    dialogs_detail::ForgetOpenDialog();
    // Only a return to play switches the click lists on again; unlike the all-balls dialog, this
    // one does not restart the kit, so the game goes on as it was.
    if (m_QuitToTableSelection)
        LeaveTable();
    else
        dialogs_detail::SwitchClickLists(m_DisableClickLists, "1,0.25");
}

void CPauseDialog::QuitToTableSelection() {
    m_QuitToTableSelection = true;
    m_FadeComp->Fade("off");
}

void CPauseDialog::FadeOff() {
    // Clears an earlier choice to quit, so a quit followed by a resume before the fade ends
    // returns to play.
    m_QuitToTableSelection = false;
    m_FadeComp->Fade("off");
}

void CPauseDialog::CheckSetAudio() {
    dialogs_detail::SetAudioFromCheckBox(*m_AudioCheckBox);
}

int CPauseDialog::TotalScore() const {
    // Summed afresh from the areas at each call, so no running total has to be kept in step.
    return dialogs_detail::SumGameScores(m_ScoreAreas);
}

void CPauseDialog::ShowScore() {
    m_ScoreLabel->SetText(std::to_string(TotalScore()));
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterScoreDialogTypes(platform::TypeRegistry& reg) {
    using A = CAllBallsDroppedDialog;
    // m_DrawnValuesShown is left out; OnEnable sets it again before the first Update can compare
    // it.
    reg.type<A>("CAllBallsDroppedDialog")
        .field("m_LineOffset", &A::m_LineOffset)
        .field("m_BallCountLabel", &A::m_BallCountLabel)
        .field("m_ScoreLabel", &A::m_ScoreLabel)
        .field("m_FadeComp", &A::m_FadeComp)
        .field("m_BallManagerComp", &A::m_BallManagerComp)
        .field("m_DrawBallsPanel", &A::m_DrawBallsPanel)
        .field("m_LastDrawnBallComp", &A::m_LastDrawnBallComp)
        .field("m_SwiperComp", &A::m_SwiperComp)
        .field("m_ScoreLabels", &A::m_ScoreLabels)
        .field("m_DisableClickLists", &A::m_DisableClickLists)
        .field("m_TableParent", &A::m_TableParent)
        .field("m_ScoreAreas", &A::m_ScoreAreas)
        .field("m_QuitToTableSelection", &A::m_QuitToTableSelection)
        .field("m_ScoreAreaInitialised", &A::m_ScoreAreaInitialised)
        .field("m_UpdateTimer", &A::m_UpdateTimer)
        .field("m_TempPosition", &A::m_TempPosition)
        .method<&A::QuitToTableSelection>("QuitToTableSelection")
        .method<&A::FadeOff>("FadeOff");
    using P = CPauseDialog;
    // CheckSetAudio is registered beside the two close methods, so the audio check box can reach
    // it by name as a message target.
    reg.type<P>("CPauseDialog")
        .field("m_BallCountLabel", &P::m_BallCountLabel)
        .field("m_ScoreLabel", &P::m_ScoreLabel)
        .field("m_FadeComp", &P::m_FadeComp)
        .field("m_AudioCheckBox", &P::m_AudioCheckBox)
        .field("m_BallManagerComp", &P::m_BallManagerComp)
        .field("m_DisableClickLists", &P::m_DisableClickLists)
        .field("m_TableParent", &P::m_TableParent)
        .field("m_ScoreAreas", &P::m_ScoreAreas)
        .field("m_ScoreAreaInitialised", &P::m_ScoreAreaInitialised)
        .field("m_QuitToTableSelection", &P::m_QuitToTableSelection)
        .field("m_UpdateTimer", &P::m_UpdateTimer)
        .method<&P::QuitToTableSelection>("QuitToTableSelection")
        .method<&P::FadeOff>("FadeOff")
        .method<&P::CheckSetAudio>("CheckSetAudio");
}
