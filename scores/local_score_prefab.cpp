/*
 * Fills and styles one row of the score table. SetUI writes the texts and decides whether the
 * level and date labels are visible, while SetDate supplies the date text separately, so a date
 * can be set and still stay hidden for a row without a score. Apart from the icon test in
 * OnEnable, the references are used without a check, so a row needs them assigned before these
 * methods are called.
 */
#include "scores/local_score_prefab.h"

#include "interaction/modifiers/fades.h"
#include "platform/culture.h"
#include "platform/datetime.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

#include <cmath>

namespace {

/// Minutes and seconds of a game time, each two digits, the minutes wrapping at 60: 75.5 s gives "01m 15s". A time
/// that is not finite shows as 0.
std::string GameTimeText(float gameTime) {
    // The fraction is dropped, not rounded: 59.9 s shows as 59 seconds.
    const double seconds = std::isfinite(gameTime) ? std::trunc(static_cast<double>(gameTime)) : 0.0;
    const double secondsPart = std::fmod(seconds, 60.0);
    // Hours are lost in the wrap: 3725 s is 62 whole minutes, shown as "02m 05s". Taking the
    // remainder while still in double keeps the value below 60, so even a huge time fits the int
    // cast.
    const double minutesPart = std::fmod(std::trunc(seconds / 60.0), 60.0);
    return platform::FormatNumber(static_cast<int>(minutesPart), "00") + "m " +
           platform::FormatNumber(static_cast<int>(secondsPart), "00") + "s";
}

} // namespace

void CLocalScorePrefab::OnEnable() {
    // Each enable dims the icon again, so a completed row needs SetCompleted after it is enabled.
    if (m_CompletionIcon) m_CompletionIcon->ModifyColourAndAlpha(0.1f, 0.1f);
}

void CLocalScorePrefab::SetUI(const std::string& _position, std::int64_t _score, int level, float _gameTime) {
    m_PositionLabel->SetText(_position);
    m_ScoreLabel->SetText(platform::FormatNumber(_score, "0000000"));
    // Widened, so that the largest level still shows one more.
    const std::string levelText = platform::FormatNumber(static_cast<std::int64_t>(level) + 1, "00");
    m_LevelValueLabel->SetText(levelText);
    // A row without a positive score counts as empty: its level and date labels are hidden, while
    // position, score and game time stay visible.
    const bool shown = _score > 0;
    m_LevelValueLabel->gameObject().SetActive(shown);
    m_DateValueLabel->gameObject().SetActive(shown);
    if (shown) m_LevelValueLabel->SetText(levelText);
    m_GameTimeLabel->SetText(GameTimeText(_gameTime));
}

void CLocalScorePrefab::SetDate(const std::string& _date) {
    platform::DateTime date;
    // Text that does not parse clears the label, so a reused row does not keep its previous date.
    m_DateValueLabel->SetText(platform::DateTime::TryParse(_date, date) ? date.ToString("d") : std::string());
}

void CLocalScorePrefab::SetCompleted(bool _value) {
    // The dimmed value matches the one OnEnable applies, so an uncompleted row looks the same
    // before and after this call.
    const float alpha = _value ? 1.0f : 0.1f;
    m_CompletionIcon->ModifyColourAndAlpha(alpha, alpha);
}

void CLocalScorePrefab::SetColour(const platform::Color& _colour) {
    m_Background->SetColour(_colour, -1);
}

void CLocalScorePrefab::FadeOff() {
    m_FadeComp->Fade("off");
}

void RegisterLocalScorePrefabTypes(platform::TypeRegistry& reg) {
    using T = CLocalScorePrefab;
    reg.type<T>("CLocalScorePrefab")
        .field("m_Background", &T::m_Background)
        .field("m_PositionLabel", &T::m_PositionLabel)
        .field("m_ScoreLabel", &T::m_ScoreLabel)
        .field("m_GameTimeLabel", &T::m_GameTimeLabel)
        .field("m_DateValueLabel", &T::m_DateValueLabel)
        .field("m_LevelValueLabel", &T::m_LevelValueLabel)
        .field("m_FadeComp", &T::m_FadeComp)
        .field("m_CompletionIcon", &T::m_CompletionIcon)
        .method<&T::SetDate>("SetDate")
        .method<&T::SetCompleted>("SetCompleted")
        .method<&T::FadeOff>("FadeOff");
}
