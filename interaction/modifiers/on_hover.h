#pragma once
// COnHover: reports the pointer over a sprite. Each frame it converts the pointer's screen position with the shell's
// first 2D camera and tests it against the sprite's area: entering runs the entered list, staying runs the hover list
// every frame, leaving runs the exit list. A touch-only component looks only while touch slot 0 holds a touch, and
// reports the exit when the finger lifts, not when it slides off. Every list runs with the sprite as the sending
// component.

#include "foundation/app/game_controller.h"
#include "foundation/messages/message_data.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/graphics/sprite.h"

#include <boost/describe/enum.hpp>

#include <optional>
#include <vector>

namespace marlint::UI::Modifiers {

class COnHover : public platform::Behaviour {
public:
    enum class _State { Outside = 0, Inside = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Outside, Inside)

    /// Look only while touch slot 0 holds a touch; the exit comes when it lifts.
    bool m_TouchOnly = false;
    /// Above 0: the current state's list (entered while Inside, exit while Outside) runs again at this interval,
    /// seconds.
    float m_SendMessageEvery = 0;
    /// The hover area.
    platform::Ref<marlint::UI::CSprite> m_Sprite;
    std::vector<ComponentMessenger::MessageData> m_OnEnteredAreaMessages;
    std::vector<ComponentMessenger::MessageData> m_OnHoverMessages;
    std::vector<ComponentMessenger::MessageData> m_OnExistedAreaMessages;
    _State m_State = _State::Outside;

    // --- run time -------------------------------------------------------------------------------------------------
    /// Seconds until the repeated run.
    float m_InternalTimer = 0;
    /// The pointer's last world point, world units.
    platform::Vector3 m_MousePosition{0, 0, 0};

    /// The touch slot remembered while a touch-only component looks; empty otherwise.
    const std::optional<CGame_Controller::CTouch>& CurrentTouch() const noexcept { return m_CurrentTouch; }

    void Update() override;
    void FixedUpdate() override;

private:
    /// Tests the pointer against the sprite and moves between the states.
    void Check();
    void Exit();
    void Run(std::vector<ComponentMessenger::MessageData>& messages);

    std::optional<CGame_Controller::CTouch> m_CurrentTouch;
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.COnHover".
void RegisterOnHoverTypes(platform::TypeRegistry& registry);
