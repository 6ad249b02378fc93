/*
 * Keeps the values collected in a game, newest first, mirrors them onto a fixed row of labels and
 * drives the sliding tab around them. Each change to the list through AddScore or ClearScoreArray
 * ends in UpdateArrayUI, so labels and list stay in step. The tab is separate: CheckAnimTab starts
 * a move and TabAnimFinished must follow before the next press counts.
 */
#include "game/scoring/last_dropped.h"

#include "interaction/modifiers/fades.h"
#include "interaction/modifiers/transform_animators.h"
#include "presentation/text/bitmap_font.h"

#include <algorithm>
#include <string>

void CLastDroppedUI::OnEnable() {
    ClearScoreArray();
}

void CLastDroppedUI::AddScore(int value) {
    m_Scores.insert(m_Scores.begin(), value);
    // The test runs after the insert: the 250th value makes the size 250, the oldest goes and 249
    // stay.
    if (static_cast<int>(m_Scores.size()) >= kMaxScores) m_Scores.pop_back();
    UpdateArrayUI();
}

void CLastDroppedUI::ClearScoreArray() {
    m_Scores.clear();
    UpdateArrayUI();
}

// Values beyond the last label are not shown but stay in the list, so IsValueInList still finds
// them.
void CLastDroppedUI::UpdateArrayUI() {
    // Index loop: showing a text runs the label's own message list.
    for (std::size_t i = 0; i < m_ValueLabels.size(); ++i) {
        marlint::UI::CBaseBitmapFont& label = *m_ValueLabels[i];
        if (i < m_Scores.size()) {
            label.SetText(std::to_string(m_Scores[i]), true);
            label.gameObject().SetActive(true);
        } else {
            label.gameObject().SetActive(false);
        }
    }
}

bool CLastDroppedUI::IsValueInList(int value) const {
    return std::find(m_Scores.begin(), m_Scores.end(), value) != m_Scores.end();
}

void CLastDroppedUI::FadeOff() {
    m_FadeComp->Fade("off");
}

void CLastDroppedUI::CheckAnimTab() {
    // The moving states ignore presses, so the slide and the arrow cannot be restarted halfway and
    // drift apart from m_TabState.
    switch (m_TabState) {
    case _TabState::Closed:
        m_MoveAnimComp->Play("back");
        m_ArrowRotateAnimComp->Play("back");
        m_TabState = _TabState::Opening;
        break;
    case _TabState::Open:
        m_MoveAnimComp->Play("");
        m_ArrowRotateAnimComp->Play("");
        m_TabState = _TabState::Closing;
        break;
    case _TabState::Opening:
    case _TabState::Closing:
        break;
    }
}

void CLastDroppedUI::TabAnimFinished() {
    // In a resting state this does nothing, so a second finish message for the same move is
    // harmless.
    if (m_TabState == _TabState::Closing)
        m_TabState = _TabState::Closed;
    else if (m_TabState == _TabState::Opening)
        m_TabState = _TabState::Open;
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterLastDroppedTypes(platform::TypeRegistry& reg) {
    using L = CLastDroppedUI;
    reg.type<L>("CLastDroppedUI")
        .field("m_FadeComp", &L::m_FadeComp)
        .field("m_ValueLabels", &L::m_ValueLabels)
        .field("m_TabState", &L::m_TabState)
        .field("m_MoveAnimComp", &L::m_MoveAnimComp)
        .field("m_ArrowRotateAnimComp", &L::m_ArrowRotateAnimComp)
        .field("m_Scores", &L::m_Scores)
        .method<&L::AddScore>("AddScore")
        .method<&L::ClearScoreArray>("ClearScoreArray")
        .method<&L::UpdateArrayUI>("UpdateArrayUI")
        .method<&L::IsValueInList>("IsValueInList")
        .method<&L::FadeOff>("FadeOff")
        .method<&L::CheckAnimTab>("CheckAnimTab")
        .method<&L::TabAnimFinished>("TabAnimFinished");
    reg.type<CLastDrawnBallsComp>("CLastDrawnBallsComp");
}
