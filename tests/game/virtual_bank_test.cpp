// The virtual bank: currencies and pots kept in the preference store, booked from the house's side.

#include "foundation/app/game.h"
#include "foundation/messages/message_data.h"
#include "game/scoring/virtual_bank.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using platform::testing::TestWorld;
using Bank = CVirtualBankAndPots;
using Currency = CVirtualBankAndPots::_VirtualCurrency;

namespace {

/// A bank with coins (initial 100) and gems (initial 5), pots "Mega Jackpot" (trigger 10, fed 1 to 2 a stake) and
/// "Mini" (trigger 3, fed nothing), its update messages noted; started by one frame.
struct BankWorld {
    // Owns the world in which the two components below are created, so bank and notes may be used
    // only while it lives.
    std::unique_ptr<TestWorld> w;
    Bank* bank = nullptr;
    pegfall::testing::NoteTaker* notes = nullptr;

    // With a previous world, the new TestWorld is built from it, so the previous one must still
    // exist until this constructor returns. The bank's fields have to be filled in before the
    // closing RunFrames, because the first frame starts the bank and stores the initial amounts.
    explicit BankWorld(const BankWorld* previous = nullptr) {
        w = previous ? std::make_unique<TestWorld>(pegfall::testing::RegisterEverySubsystemAndRecorders, *previous->w)
                     : std::make_unique<TestWorld>(pegfall::testing::RegisterEverySubsystemAndRecorders);
        notes = w->Create("Notes")->AddComponent<pegfall::testing::NoteTaker>();
        bank = w->Create("Bank")->AddComponent<Bank>();
        bank->m_VirtualCurrencies.resize(2);
        bank->m_VirtualCurrencies[0].m_InitialValue = 100;
        bank->m_VirtualCurrencies[1].m_Type = Currency::Gems;
        bank->m_VirtualCurrencies[1].m_InitialValue = 5;
        // Only what differs from the defaults is set: the first pot keeps its default trigger, and
        // "Mini" keeps a stake percentage that feeds it nothing.
        bank->m_Pots.resize(2);
        bank->m_Pots[0].m_Title = "Mega Jackpot";
        bank->m_Pots[0].m_MinMaxStakePercentage = platform::Vector2(1, 2);
        bank->m_Pots[1].m_Title = "Mini";
        bank->m_Pots[1].m_TriggerAmount = 3;
        bank->m_OnUpdateMessages = {pegfall::testing::NoteCall(notes, "updated")};
        w->RunFrames(1);
    }
    Bank::CVirtualCurrency& Coins() { return bank->m_VirtualCurrencies[0]; }
};

// The fallback text tells a key that was never written from one holding an empty text.
std::string Stored(const std::string& key) {
    return platform::PlayerPrefs::GetString(key, "(none)");
}

} // namespace

// Stored currency texts read as current amount, total wins, total out. Adding 2.5 and deducting 10
// gives 100 + 2.5 - 10 = 92.5, hence "92.5,2.5,10", and the payout percentage is 2.5 / 10 * 100 =
// 25.
TEST(VirtualBank, AFirstStartStoresTheInitialAmountsAndARestartReadsThemBack) {
    auto first = std::make_unique<BankWorld>();
    EXPECT_EQ(Stored("currency.Coin"), "100,0,0");
    EXPECT_EQ(Stored("currency.Gems"), "5,0,0");
    EXPECT_EQ(Stored("pot.Mega Jackpot"), "0.0");
    EXPECT_EQ(first->Coins().m_PercentagePayout, 0) << "nothing paid out: no percentage, not an infinite one";

    first->bank->AddCurrency("x,2.5,1");
    first->bank->DeductFromCurrency(Currency::Coin, 10, false);
    EXPECT_EQ(Stored("currency.Coin"), "92.5,2.5,10");
    EXPECT_FLOAT_EQ(first->Coins().m_PercentagePayout, 25);
    EXPECT_EQ(first->notes->Count("updated"), 1) << "AddCurrency runs the messages; this deduction does not";

    // The shutdown has to come before the second world is built, and the first world is released
    // only afterwards, since the second is constructed from it.
    first->w->engine().Shutdown(); // quitting writes what SaveCurrencyData left in the store
    BankWorld second(first.get());
    first.reset();
    EXPECT_FLOAT_EQ(second.Coins().m_CurrentAmount, 92.5f);
    EXPECT_FLOAT_EQ(second.Coins().m_TotalWins, 2.5f);
    EXPECT_FLOAT_EQ(second.Coins().m_TotalOut, 10);
}

// A stake adds 1 to the coins' m_TotalWins but leaves m_CurrentAmount alone: after twelve stakes
// and one collected trigger of 10 it is 100 - 10 = 90, not 102.
TEST(VirtualBank, StakesFeedThePotsAndACollectedPotPaysItsTriggerOutOfTheCoins) {
    BankWorld b;
    for (int i = 0; i < 12; ++i) b.bank->AddCreditToPots("");
    EXPECT_FLOAT_EQ(b.Coins().m_TotalWins, 12);
    // FindPot takes a part of the title in either case: "mega", "Mega" and "JACKPOT" all reach
    // "Mega Jackpot". The reference follows the pot through the later calls, which is why the
    // amount is copied before the collection.
    Bank::CPot& mega = *b.bank->FindPot("mega");
    // Each stake feeds between 1 and 2, so twelve of them land between 12 and 24. The exact sum
    // varies, so the test checks bounds.
    EXPECT_GE(mega.m_CurrentAmount, 12);
    EXPECT_LE(mega.m_CurrentAmount, 24);
    EXPECT_EQ(Stored("pot.Mega Jackpot"), platform::FormatFloat(mega.m_CurrentAmount));
    EXPECT_TRUE(b.bank->CanTriggerPot("JACKPOT"));
    EXPECT_FALSE(b.bank->CanTriggerPot("mini")) << "fed nothing";
    EXPECT_FALSE(b.bank->CanTriggerPot("absent"));

    const float before = mega.m_CurrentAmount;
    b.bank->CollectPot("Mega");
    EXPECT_GE(mega.m_CurrentAmount, before - 10 + 1) << "less the trigger, plus the next feed";
    EXPECT_LE(mega.m_CurrentAmount, before - 10 + 2);
    EXPECT_FLOAT_EQ(b.Coins().m_CurrentAmount, 90);
    EXPECT_FLOAT_EQ(b.Coins().m_TotalOut, 10);
    EXPECT_EQ(b.notes->Count("updated"), 1);
}

TEST(VirtualBank, BadTextsStopTheOperationThatReadsThem) {
    BankWorld b;
    EXPECT_THROW(b.bank->AddCurrency("2.5,1"), std::invalid_argument) << "fewer than three fields";
    EXPECT_THROW(b.bank->AddCurrency("x,lots,1"), std::runtime_error);
    // Collecting an unknown pot throws, whereas CanTriggerPot merely answers false for the same
    // name.
    EXPECT_THROW(b.bank->CollectPot("absent"), std::out_of_range);
    EXPECT_FLOAT_EQ(b.Coins().m_CurrentAmount, 100) << "nothing applied";
}

// The load is repeated on one running bank with a freshly written store. An entry counts only with
// exactly three finite numbers, so too few, too many, text, "nan" and an empty text are all
// refused. A refused entry is replaced by its initial amounts in the store as well as in memory.
TEST(VirtualBank, AnUnreadableStoredEntryStartsAgainAndTheOthersStillLoad) {
    BankWorld b;
    struct Case {
        std::string coins;
        bool readable;
    };
    for (const Case& c : std::vector<Case>{
             {"7,1,2", true}, {"1,2", false}, {"1,2,3,4", false}, {"1,x,3", false}, {"nan,0,0", false}, {"", false}}) {
        SCOPED_TRACE(c.coins);
        platform::PlayerPrefs::SetString("currency.Coin", c.coins);
        platform::PlayerPrefs::SetString("currency.Gems", "9,1,0");
        // The pot's text turns bad together with the coins' text, while the gems and "Mini" stay
        // readable in every case to show that one bad entry does not end the load.
        platform::PlayerPrefs::SetString("pot.Mega Jackpot", c.readable ? "4.5" : "lots");
        platform::PlayerPrefs::SetString("pot.Mini", "2");
        b.bank->CreateLoadModifyPots();
        EXPECT_FLOAT_EQ(b.Coins().m_CurrentAmount, c.readable ? 7 : 100);
        EXPECT_EQ(Stored("currency.Coin"), c.readable ? c.coins : "100,0,0");
        EXPECT_FLOAT_EQ(b.bank->m_VirtualCurrencies[1].m_CurrentAmount, 9) << "the gems still load";
        EXPECT_FLOAT_EQ(b.bank->m_Pots[0].m_CurrentAmount, c.readable ? 4.5f : 0);
        EXPECT_EQ(Stored("pot.Mega Jackpot"), c.readable ? "4.5" : "0.0");
        EXPECT_FLOAT_EQ(b.bank->m_Pots[1].m_CurrentAmount, 2) << "the other pot still loads";
    }
    EXPECT_TRUE(b.w->log().Contains("the stored currency.Coin holds no three numbers"));
    EXPECT_TRUE(b.w->log().Contains("the stored pot.Mega Jackpot holds no number"));
}

TEST(VirtualBank, AsARuleCanTriggerPotAnswersForThePotTheAskingButtonIsNamedAfter) {
    BankWorld b;
    auto* shell = b.w->Create("Shell")->AddComponent<Game>();
    // The shared instance is set by hand, because rules are checked through the shell.
    Game::m_Instance = platform::Ref<Game>(shell);
    b.bank->m_Pots[1].m_CurrentAmount = 3; // "Mini" holds its trigger; "Mega Jackpot" does not
    ComponentMessenger::MessageData rule;
    rule.m_Script = platform::Ref<platform::Component>(b.bank);
    rule.SetMethod("CanTriggerPot");
    // The sender's name picks the pot. "Mini" holds 3 of 3, and reaching the trigger exactly is
    // enough. "Jackpot" matches the first pot, which is still empty, so that rule is refused.
    rule.m_SendingObject = platform::Ref<platform::GameObject>(b.w->Create("Mini"));
    EXPECT_TRUE(Util::CheckIfWeCanPassRules(rule));
    rule.m_SendingObject = platform::Ref<platform::GameObject>(b.w->Create("Jackpot"));
    EXPECT_FALSE(Util::CheckIfWeCanPassRules(rule));
    rule.m_SendingObject = {};
    EXPECT_FALSE(Util::CheckIfWeCanPassRules(rule)) << "no asking object: the first pot";
}
