#pragma once
// CLeaderboardComp: the leaderboard panel that the game-services component opens, fades and closes. When enabled it
// labels itself with the first board's description, shows its offline note and picks its local and global buttons
// from the boards and its own type.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

namespace marlint::UI {
class CBaseBitmapFont;
}
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
}

class CLeaderboardComp : public platform::Behaviour {
public:
    enum class _Type { Social = 0, World = 1, Local = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Social, World, Local)

    /// Local hides both buttons, World shows both, Social keeps what the boards chose.
    _Type m_LeaderType = _Type::Local;
    /// Shows the first board's description.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Description;
    /// Shown while the device counts as offline; the game-services start-up hides it.
    platform::Ref<platform::GameObject> m_LoggedInNote;
    /// The panel's fader.
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeAnim;
    platform::Ref<platform::GameObject> m_LocalLeaderboardButton;
    platform::Ref<platform::GameObject> m_GlobalLeaderboardButton;
    /// Seconds, counted down to 0 each fixed step.
    float m_DiscToggleTimer = 0;

    /// Description, offline note and buttons from the game services.
    void OnEnable() override;
    void FixedUpdate() override;

    /// Does nothing.
    void UpdateLeaderboardButtons();
};

/// "CLeaderboardComp" and "CLeaderboardComp._Type".
void RegisterLeaderboardCompTypes(platform::TypeRegistry& registry);
