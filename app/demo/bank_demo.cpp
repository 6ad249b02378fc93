/*
 * Copies amounts from a virtual bank into two labels. The first fixed step calls Refresh once, and
 * later updates come from outside through the registered "Refresh" method. Refresh needs m_Bank to
 * be set, while either label may be absent.
 */
#include "app/demo/bank_demo.h"

#include "game/scoring/virtual_bank.h"
#include "platform/culture.h"
#include "presentation/text/bitmap_font.h"

namespace pegfall::demo {

void CBankDemo::FixedUpdate() {
    if (m_Shown) return;
    m_Shown = true;
    Refresh();
}

void CBankDemo::Refresh() {
    CVirtualBankAndPots& bank = *m_Bank;
    for (const CVirtualBankAndPots::CVirtualCurrency& currency : bank.m_VirtualCurrencies) {
        // Currencies of other types are skipped, and the break after the first Coin entry keeps a
        // second one from overwriting the label.
        if (currency.m_Type != CVirtualBankAndPots::_VirtualCurrency::Coin) continue;
        if (m_CoinsLabel)
            m_CoinsLabel->SetText(std::string("Coins: ") + platform::FormatNumber(currency.m_CurrentAmount, "F2"));
        break;
    }
    // An unknown pot name leaves the label's earlier text in place.
    if (const CVirtualBankAndPots::CPot* pot = bank.FindPot(m_PotName); pot && m_PotLabel)
        m_PotLabel->SetText(pot->m_Title + std::string(": ") + platform::FormatNumber(pot->m_CurrentAmount, "F2") +
                            " of " + platform::FormatNumber(pot->m_TriggerAmount, "F2"));
}

} // namespace pegfall::demo

void RegisterBankDemoTypes(platform::TypeRegistry& reg) {
    using pegfall::demo::CBankDemo;
    reg.type<CBankDemo>("pegfall.demo.CBankDemo")
        .field("m_Bank", &CBankDemo::m_Bank)
        .field("m_CoinsLabel", &CBankDemo::m_CoinsLabel)
        .field("m_PotLabel", &CBankDemo::m_PotLabel)
        .field("m_PotName", &CBankDemo::m_PotName)
        .method<&CBankDemo::Refresh>("Refresh");
}
