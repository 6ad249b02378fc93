#pragma once
// The gallery's bank page driver: shows a virtual bank's coins and one pot on two labels, refreshed on its first
// fixed step and whenever a message list sends it "Refresh" (the bank's update messages, the stake button).

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>

class CVirtualBankAndPots;
namespace marlint::UI {
class CBaseBitmapFont;
}

namespace pegfall::demo {

class CBankDemo : public platform::Behaviour {
public:
    platform::Ref<CVirtualBankAndPots> m_Bank;
    /// Shows "Coins: <amount>" of the bank's first Coin currency.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_CoinsLabel;
    /// Shows "<title>: <amount> of <trigger>" of the pot found by m_PotName.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_PotLabel;
    std::string m_PotName;

    void FixedUpdate() override;
    /// Both labels show the bank's current amounts (amounts to two decimals).
    void Refresh();

private:
    bool m_Shown = false;
};

} // namespace pegfall::demo

/// "pegfall.demo.CBankDemo".
void RegisterBankDemoTypes(platform::TypeRegistry& registry);
