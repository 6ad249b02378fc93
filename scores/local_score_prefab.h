#pragma once
// CLocalScorePrefab: one display row of the local score table (CLocalScores), made from a row template. It shows a
// position, a score, a game time, a date, a level and a completion icon over a coloured background.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <cstdint>
#include <string>

namespace marlint::UI {
class CSprite;
class CBaseBitmapFont;
} // namespace marlint::UI
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
}

/// One display row of the local score table: position, score, game time, date, level and a completion icon.
class CLocalScorePrefab : public platform::Behaviour {
public:
    platform::Ref<marlint::UI::CSprite> m_Background;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_PositionLabel;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_ScoreLabel;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_GameTimeLabel;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_DateValueLabel;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_LevelValueLabel;
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    platform::Ref<marlint::UI::CSprite> m_CompletionIcon;

    /// Dims the completion icon.
    void OnEnable() override;

    /// Position text; score zero-padded to seven digits; level + 1 with two digits; game time (seconds) as
    /// "MMm SSs" with the minutes wrapping at 60. A score of 0 or less hides the level and date labels.
    void SetUI(const std::string& _position, std::int64_t _score, int level, float _gameTime);
    /// Shows the date's short form (MM/dd/yyyy); a text that is no date shows nothing.
    void SetDate(const std::string& _date);
    /// The completion icon bright when completed, dimmed otherwise.
    void SetCompleted(bool _value);
    /// The background's colour, keeping its alpha.
    void SetColour(const platform::Color& _colour);
    /// Fades the row off.
    void FadeOff();
};

/// "CLocalScorePrefab".
void RegisterLocalScorePrefabTypes(platform::TypeRegistry& registry);
