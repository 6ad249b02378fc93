#pragma once
// CStoreReview: the prompt that offers the player to rate the game. Each activation counts under a preference key;
// the prompt stays shown only on the activation that reaches the count, and never again once the player has chosen
// to rate. It also writes the store links of its open-URL modifier.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>

class Game;
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class COpenURL;
} // namespace marlint::UI::Modifiers

class CStoreReview : public platform::Behaviour {
public:
    /// The prompt's fader (designer data).
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeArray;
    /// The modifier whose store entries get the store links.
    platform::Ref<marlint::UI::Modifiers::COpenURL> m_OpenURLComp;
    /// The shell whose product settings name the app.
    platform::Ref<Game> m_GameComp;
    /// The stored count at which the prompt stays shown.
    int m_ShowOnCount = 10;
    /// Below -2: after the player has rated, the prompt never shows again.
    int m_MajorCountReset = -30;
    /// Preference key of the counter.
    std::string m_Stashel;
    /// The count stored by the last activation.
    int m_CurrentCount = 0;

    /// Counts the activation and hides the prompt unless it is due. A stored count that is no whole number is a
    /// fault of the call.
    void OnEnable() override;

    /// The player chose to rate: stores -1.
    void RateItClicked();
    /// Gives the modifier's Google and Android entries the Android store page and its Apple entries the Apple page.
    void BuildAppStoreURL();

private:
    void Store(int count);
};

/// Registers "CStoreReview".
void RegisterStoreReviewTypes(platform::TypeRegistry& registry);
