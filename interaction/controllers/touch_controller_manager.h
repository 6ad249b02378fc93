#pragma once
// Controllers.CTouchControllerManager: holds the on-screen pads and swaps their screen sides.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

class CTouchController;
namespace marlint::UI::Modifiers {
class CGenericClickList;
}

namespace Controllers {

class CTouchControllerManager : public platform::Behaviour {
public:
    /// Designer data; not read.
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_ClickList;
    std::vector<platform::Ref<CTouchController>> m_TouchControllers;

    /// Every pad on the left goes to the right and every pad on the right to the left.
    void SwapHands();
};

} // namespace Controllers

/// Registers "Controllers.CTouchControllerManager".
void RegisterTouchControllerManagerTypes(platform::TypeRegistry& registry);
