#pragma once
// C3DClickList: a tap on a 3D view. While touch slot 0 is pressed it casts a ray from the shell's first 3D camera
// that is shown (enabled on an active object) through the touch and runs its click list once when the ray meets a
// collider on its layers; when the touch is released after such a click it runs its release list.
//
// Units: the ray is kRayLength world units long from the camera's near plane.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <vector>

namespace Controller {

class C3DClickList : public platform::Behaviour {
public:
    /// World units the ray reaches.
    static constexpr float kRayLength = 250;

    /// Also cast while the touch swipes (not only on the frame it goes down).
    bool m_SwipingAllowed = false;
    /// Layers the ray meets: bit n takes layer n.
    int m_3DClickLayer = 0;
    std::vector<ComponentMessenger::MessageData> m_OnClickMessages;
    std::vector<ComponentMessenger::MessageData> m_OnReleasedMessages;
    /// Run time: the ray hit this frame.
    bool m_Collided = false;
    /// Run time: a click is under way (from the hit to the release of slot 0).
    bool m_Clicked = false;

    /// The ray test on a press (or a swipe with m_SwipingAllowed); the click list on the first hit of a click; the
    /// release list when slot 0 is released during a click.
    void Update() override;
};

} // namespace Controller

/// Registers "Controller.C3DClickList".
void Register3DClickListTypes(platform::TypeRegistry& registry);
