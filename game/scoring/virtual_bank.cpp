/*
 * Keeps currency and pot balances in memory and mirrors them to the preference store as text.
 * Start loads both lists; after that each booking changes the fields first and then rewrites the
 * entries through SaveCurrencyData and, where pots are involved, SavePotData. Just the pot step
 * flushes the store to disk, so the operations that touch both run it last. Update messages go out
 * after the currency entries are written, so their receivers find the new balances.
 */
#include "game/scoring/virtual_bank.h"

#include "foundation/app/game.h"
#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/value.h"

#include <cmath>
#include <stdexcept>

namespace {

using Bank = CVirtualBankAndPots;


// The index counts from 0, the field number in the error text from 1.
float FieldAsFloat(const std::vector<std::string>& fields, std::size_t index, const std::string& what) {
    float value = 0;
    if (index >= fields.size() || !platform::TryParseFloat(fields[index], value))
        throw std::runtime_error("CVirtualBankAndPots: " + what + " holds no number at field " +
                                 std::to_string(index + 1));
    return value;
}

// The order amount, wins, out must match what TryParseCurrencyText reads back.
std::string CurrencyText(const Bank::CVirtualCurrency& c) {
    return platform::ToLowerInvariant(platform::FormatFloat(c.m_CurrentAmount) + "," +
                                      platform::FormatFloat(c.m_TotalWins) + "," + platform::FormatFloat(c.m_TotalOut));
}

// Infinity and NaN are refused because they would survive every later addition to a balance.
bool TryParseFinite(const std::string& text, float& value) {
    return platform::TryParseFloat(text, value) && std::isfinite(value);
}

// Wins of 50 and out of 200 give 100 / 200 x 50 = 25. Must run again whenever either total
// changes.
void UpdatePayout(Bank::CVirtualCurrency& c) {
    // Nothing paid out yet gives no percentage rather than an infinite one.
    c.m_PercentagePayout = c.m_TotalOut != 0 ? 100.0f / c.m_TotalOut * c.m_TotalWins : 0.0f;
}

} // namespace

// The enumerator's name is part of the key, as in "currency.Coin", so renaming one cuts it off
// from its stored entry. Two currencies of the same type would share one entry.
std::string CVirtualBankAndPots::CurrencyKey(_VirtualCurrency type) {
    return std::string("currency.") + platform::EnumValueName(type);
}

// A pot with a changed title no longer finds its stored amount and starts from 0; pots with equal
// titles share one entry.
std::string CVirtualBankAndPots::PotKey(const std::string& title) {
    return "pot." + title;
}

// Loading replaces the current amounts and totals that the fields held before the start.
void CVirtualBankAndPots::Start() {
    m_Instance = this;
    CreateLoadModifyPots();
}

// The fields are parsed from left to right, so an earlier output may already be overwritten when a
// later field fails. Use the outputs only after true.
bool CVirtualBankAndPots::TryParseCurrencyText(const std::string& text, float& amount, float& wins, float& out) {
    const std::vector<std::string> fields = Util::SplitAtCommas(text);
    return fields.size() == 3 && TryParseFinite(fields[0], amount) && TryParseFinite(fields[1], wins) &&
           TryParseFinite(fields[2], out);
}

bool CVirtualBankAndPots::TryParsePotText(const std::string& text, float& amount) {
    return TryParseFinite(text, amount);
}

void CVirtualBankAndPots::CreateLoadModifyPots() {
    for (CVirtualCurrency& c : m_VirtualCurrencies) {
        const std::string key = CurrencyKey(c.m_Type);
        // Parsing goes into locals so that a half-read entry never reaches the currency.
        float amount = 0, wins = 0, out = 0;
        const bool stored = platform::PlayerPrefs::HasKey(key);
        if (stored && TryParseCurrencyText(platform::PlayerPrefs::GetString(key), amount, wins, out)) {
            c.m_CurrentAmount = amount;
            c.m_TotalWins = wins;
            c.m_TotalOut = out;
        } else {
            // A missing or unreadable entry starts again from the currency's initial value.
            if (stored)
                platform::World::Current().log().Write(platform::LogLevel::Warning,
                                                       std::string("CVirtualBankAndPots: the stored ") + key +
                                                           " holds no three numbers; it starts again");
            c.m_CurrentAmount = c.m_InitialValue;
            c.m_TotalWins = 0;
            c.m_TotalOut = 0;
            // Written back at once, so the unreadable text is replaced and a new currency has its
            // entry from the first start.
            platform::PlayerPrefs::SetString(key, CurrencyText(c));
        }
        // The percentage is not stored, so it is worked out after both branches.
        UpdatePayout(c);
    }
    for (CPot& pot : m_Pots) {
        const std::string key = PotKey(pot.m_Title);
        float amount = 0;
        const bool stored = platform::PlayerPrefs::HasKey(key);
        if (stored && TryParsePotText(platform::PlayerPrefs::GetString(key), amount)) {
            pot.m_CurrentAmount = amount;
        } else {
            if (stored)
                platform::World::Current().log().Write(platform::LogLevel::Warning,
                                                       std::string("CVirtualBankAndPots: the stored ") + key +
                                                           " holds no number; the pot starts again empty");
            pot.m_CurrentAmount = 0;
            platform::PlayerPrefs::SetString(key, "0.0");
        }
    }
    // One flush covers the entries rewritten in both loops.
    platform::PlayerPrefs::Save();
}

// Rewrites all currencies, whichever one changed. The entries reach the disk with a later
// PlayerPrefs::Save, such as the one that ends SavePotData.
void CVirtualBankAndPots::SaveCurrencyData() {
    for (CVirtualCurrency& c : m_VirtualCurrencies) {
        platform::PlayerPrefs::SetString(CurrencyKey(c.m_Type), CurrencyText(c));
        UpdatePayout(c);
    }
}

// More than a save: each call adds a fresh random amount to every pot, so calling it twice feeds
// them twice. The drawn number is added as it is; with a range of 0.1 to 0.5 a pot grows by that
// much, whatever m_Stake is.
void CVirtualBankAndPots::SavePotData() {
    for (CPot& pot : m_Pots) {
        pot.m_CurrentAmount += platform::Random::Range(pot.m_MinMaxStakePercentage.x, pot.m_MinMaxStakePercentage.y);
        platform::PlayerPrefs::SetString(PotKey(pot.m_Title), platform::FormatFloat(pot.m_CurrentAmount));
    }
    platform::PlayerPrefs::Save();
}

void CVirtualBankAndPots::AddCreditToPots(const std::string&) {
    // Checked before anything changes, since front() on an empty vector is undefined.
    if (m_VirtualCurrencies.empty()) throw std::out_of_range("CVirtualBankAndPots.AddCreditToPots: no currency");
    m_VirtualCurrencies.front().m_TotalWins += m_Stake;
    SaveCurrencyData();
    SavePotData();
}

// Books on the first currency of the type and stops there. No balance is checked, so the amount
// can go below 0.
void CVirtualBankAndPots::DeductFromCurrency(_VirtualCurrency currency, float value, bool processMessages) {
    for (CVirtualCurrency& c : m_VirtualCurrencies) {
        if (c.m_Type != currency) continue;
        c.m_CurrentAmount -= value;
        c.m_TotalOut += value;
        SaveCurrencyData();
        // Runs last, so that receivers see the reduced amount and the new payout percentage.
        if (processMessages) Util::ProcessMessages(m_OnUpdateMessages, static_cast<platform::Component*>(nullptr));
        return;
    }
    throw std::out_of_range(std::string("CVirtualBankAndPots.DeductFromCurrency: no currency ") +
                            platform::EnumValueName(currency));
}

// List order decides between several matches: with "Mega Gold" before "Gold", the text "gold"
// finds "Mega Gold". Titles that contain one another therefore need care with their order.
const CVirtualBankAndPots::CPot* CVirtualBankAndPots::FindPot(const std::string& name) const {
    for (const CPot& pot : m_Pots)
        if (platform::ContainsIgnoreCase(pot.m_Title, name)) return &pot;
    return nullptr;
}

CVirtualBankAndPots::CPot* CVirtualBankAndPots::FindPot(const std::string& name) {
    // The cast to const selects the other overload; without it this would call itself. Removing
    // const again is allowed because the bank is not const here.
    return const_cast<CPot*>(static_cast<const CVirtualBankAndPots&>(*this).FindPot(name));
}

// An unknown pot answers false, whereas CollectPot throws for it.
bool CVirtualBankAndPots::CanTriggerPot(const std::string& potName) const {
    const CPot* pot = FindPot(potName);
    return pot && pot->CanTrigger();
}

void CVirtualBankAndPots::CanTriggerPotRule(platform::Ref<platform::GameObject> asking) {
    Game::m_Instance.get()->setPassedRules(CanTriggerPot(asking ? asking->name : std::string()));
}

// Does not ask CanTrigger itself, so callers should do that first; a pot below its trigger amount
// would go negative. A pot of 12.5 with a trigger amount of 10 keeps 2.5 and is then fed by
// SavePotData, which also flushes the currency entries. The update messages run before that
// feeding.
void CVirtualBankAndPots::CollectPot(const std::string& potName) {
    CPot* pot = FindPot(potName);
    if (!pot) throw std::out_of_range("CVirtualBankAndPots.CollectPot: no pot " + potName);
    pot->m_CurrentAmount -= pot->m_TriggerAmount;
    DeductFromCurrency(_VirtualCurrency::Coin, pot->m_TriggerAmount, true);
    SavePotData();
}

// "x,2.5,1" adds 2.5 to both the coins and their wins, "x,2.5,0" to the coins alone. Fields after
// the third are ignored.
void CVirtualBankAndPots::AddCurrency(const std::string& arguments) {
    const std::vector<std::string> fields = Util::SplitAtCommas(arguments);
    if (fields.size() < 3)
        throw std::invalid_argument("CVirtualBankAndPots.AddCurrency: \"" + arguments + "\" holds fewer than three fields");
    // Parsed before the loop, so a bad number throws with no balance changed.
    const float amount = FieldAsFloat(fields, 1, "AddCurrency's \"" + arguments + "\"");
    for (CVirtualCurrency& c : m_VirtualCurrencies) {
        if (c.m_Type != _VirtualCurrency::Coin) continue;
        c.m_CurrentAmount += amount;
        if (fields[2] == "1") c.m_TotalWins += amount;
        break;
    }
    SaveCurrencyData();
    Util::ProcessMessages(m_OnUpdateMessages, static_cast<platform::Component*>(nullptr));
}

void RegisterVirtualBankTypes(platform::TypeRegistry& reg) {
    using B = CVirtualBankAndPots;
    reg.record<B::CVirtualCurrency>("CVirtualBankAndPots.CVirtualCurrency")
        .field("m_Type", &B::CVirtualCurrency::m_Type)
        .field("m_CurrencySymbol", &B::CVirtualCurrency::m_CurrencySymbol)
        .field("m_CurrentAmount", &B::CVirtualCurrency::m_CurrentAmount)
        .field("m_InitialValue", &B::CVirtualCurrency::m_InitialValue)
        .field("m_TotalWins", &B::CVirtualCurrency::m_TotalWins)
        .field("m_TotalOut", &B::CVirtualCurrency::m_TotalOut)
        .field("m_PercentagePayout", &B::CVirtualCurrency::m_PercentagePayout);
    reg.record<B::CPot>("CVirtualBankAndPots.CPot")
        .field("m_Title", &B::CPot::m_Title)
        .field("m_CurrentAmount", &B::CPot::m_CurrentAmount)
        .field("m_TriggerAmount", &B::CPot::m_TriggerAmount)
        .field("m_MinMaxStakePercentage", &B::CPot::m_MinMaxStakePercentage)
        .field("m_Currency", &B::CPot::m_Currency);
    // The registered name "CanTriggerPot" leads to CanTriggerPotRule, which takes the asking
    // object, and not to the C++ method CanTriggerPot. Message lists address methods by these
    // texts, so a renamed method must keep its text.
    reg.type<B>("CVirtualBankAndPots")
        .field("m_Stake", &B::m_Stake)
        .field("m_CurrentBet", &B::m_CurrentBet)
        .field("m_VirtualCurrencies", &B::m_VirtualCurrencies)
        .field("m_Pots", &B::m_Pots)
        .field("m_OnUpdateMessages", &B::m_OnUpdateMessages)
        .method<&B::AddCreditToPots>("AddCreditToPots")
        .method<&B::CollectPot>("CollectPot")
        .method<&B::AddCurrency>("AddCurrency")
        .method<&B::CanTriggerPotRule>("CanTriggerPot");
}
