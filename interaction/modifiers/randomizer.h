#pragma once
// CRandomizer: draws a random value between two bounds at a fixed interval, starting on its first fixed step, and
// runs its value list with itself as the sender each time (every entry with a receiver is sent this object), so a
// receiver can read m_RandomValue.

#include "foundation/messages/message_data.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <vector>

namespace marlint::UI::Modifiers {

class CRandomizer : public platform::Behaviour {
public:
    /// The bounds (x and y, either order), both included.
    platform::Vector2 m_MinMaxValues_INTERNAL{-1, 1};
    /// Seconds between two values.
    float m_TimeBetweenValues_INTERNAL = 0.5f;
    /// Editor fold state.
    bool m_Expanded_INTERNAL = false;
    /// Editor data; not read.
    int m_MessageSize_INTERNAL = 0;
    /// The last value drawn.
    float m_RandomValue = 0;
    /// Run after each draw.
    std::vector<ComponentMessenger::MessageData> m_OnValueMessages_INTERNAL;
    /// Run time: seconds until the next draw.
    float m_Timer = 0;

    /// Counts down; at 0 or less draws a value with the engine's generator, runs the list and restarts the
    /// interval.
    void FixedUpdate() override;
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CRandomizer".
void RegisterRandomizerTypes(platform::TypeRegistry& registry);
