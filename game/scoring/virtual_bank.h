#pragma once
// CVirtualBankAndPots: virtual currencies and jackpot pots kept in the preference store, booked from the house's
// side: money taken in counts as wins, money paid out as out, and the payout percentage is wins per out. A stake
// credits the first currency's wins and feeds every pot a random amount; a pot is collected once it holds its
// trigger amount, which pays that amount out of the coin currency. Scenes drive it through message lists.
//
// Stored: "currency.<type>" = "<amount>,<wins>,<out>" (floats in the general format, lower case) and
// "pot.<title>" = the pot's amount.

#include "foundation/messages/message_data.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

class CVirtualBankAndPots : public platform::Behaviour {
public:
    enum class _VirtualCurrency { Coin = 0, Gems = 1, None = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_VirtualCurrency, Coin, Gems, None)

    class CVirtualCurrency {
    public:
        _VirtualCurrency m_Type = _VirtualCurrency::Coin;
        /// Not read.
        std::string m_CurrencySymbol = "$";
        float m_CurrentAmount = 0;
        float m_InitialValue = 0;
        float m_TotalWins = 0;
        float m_TotalOut = 0;
        /// 100 / out x wins; 0 while nothing has been paid out.
        float m_PercentagePayout = 0;
    };

    class CPot {
    public:
        std::string m_Title;
        float m_CurrentAmount = 0;
        float m_TriggerAmount = 10;
        /// The range of the random amount a stake adds to the pot.
        platform::Vector2 m_MinMaxStakePercentage{0, 0};
        /// Not read.
        _VirtualCurrency m_Currency = _VirtualCurrency::Coin;

        bool CanTrigger() const { return m_CurrentAmount >= m_TriggerAmount; }
    };

    float m_Stake = 1;
    /// Not read.
    float m_CurrentBet = 0;
    std::vector<CVirtualCurrency> m_VirtualCurrencies;
    std::vector<CPot> m_Pots;
    std::vector<ComponentMessenger::MessageData> m_OnUpdateMessages;

    /// The bank of the world, set by the start handler of the most recently started one.
    static inline platform::WorldStatic<platform::Ref<CVirtualBankAndPots>> m_Instance;
    static CVirtualBankAndPots* Instance() { return m_Instance.get().get(); }

    void Start() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// A stake: the first currency's wins grow by m_Stake and every pot is fed. The text is not read.
    void AddCreditToPots(const std::string& arguments);
    /// Pays out the first pot whose title contains the text (case ignored): it loses its trigger amount, which is
    /// deducted from the coins; then every pot is fed. A fault without such a pot or coin currency.
    void CollectPot(const std::string& potName);
    /// "<ignored>,<amount>,<flag>": the coins gain the amount, and their wins too when the flag is "1". The update
    /// messages run in every case.
    void AddCurrency(const std::string& arguments);

    // --- the rest -----------------------------------------------------------------------------------------------------
    void DeductFromCurrency(_VirtualCurrency currency, float value, bool processMessages);
    bool CanTriggerPot(const std::string& potName) const;
    /// Rule target "CanTriggerPot": answers the shell's rule with CanTriggerPot of the asking object's name (a button
    /// named after its pot), or of "" (the first pot) without an asking object.
    void CanTriggerPotRule(platform::Ref<platform::GameObject> asking);
    /// The first pot whose title contains the text, case ignored; nullptr without one.
    CPot* FindPot(const std::string& name);
    const CPot* FindPot(const std::string& name) const;
    /// Writes every currency under its key (not saved to disk) and recomputes its payout percentage.
    void SaveCurrencyData();
    /// Feeds every pot, writes it under its key and saves the store.
    void SavePotData();
    /// Loads the currencies and pots and saves. A missing or unreadable currency entry starts again from its
    /// initial value, a missing or unreadable pot entry from 0 (an unreadable one is logged); the rest still load.
    void CreateLoadModifyPots();

    /// A stored currency text: exactly three finite numbers "<amount>,<wins>,<out>". The outputs hold the numbers only
    /// on success.
    static bool TryParseCurrencyText(const std::string& text, float& amount, float& wins, float& out);
    /// A stored pot text: one finite number.
    static bool TryParsePotText(const std::string& text, float& amount);

    static std::string CurrencyKey(_VirtualCurrency type);
    static std::string PotKey(const std::string& title);
};

/// "CVirtualBankAndPots" with its records.
void RegisterVirtualBankTypes(platform::TypeRegistry& registry);
