#pragma once
// CLeaderboardComp: the leaderboard panel that the game-services component opens, fades and closes.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
}

class CLeaderboardComp : public platform::Behaviour {
public:
    /// Shown while the device counts as offline; the game-services start-up hides it.
    platform::Ref<platform::GameObject> m_LoggedInNote;
    /// The panel's fader.
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeAnim;
};

/// "CLeaderboardComp".
void RegisterLeaderboardCompTypes(platform::TypeRegistry& registry);
