#pragma once
// CAchievementComp: the achievement panel that the game-services component opens, fades and closes.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
}

class CAchievementComp : public platform::Behaviour {
public:
    /// The panel's fader.
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeAnim;
};

/// "CAchievementComp".
void RegisterAchievementCompTypes(platform::TypeRegistry& registry);
