// The virtual bank's stored texts over arbitrary bytes: a currency text that reads gives three finite numbers that
// write back as a text reading the same; a pot text that reads gives one finite number.

#include "game/scoring/virtual_bank.h"
#include "platform/culture.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Bank = CVirtualBankAndPots;
    const std::string text(reinterpret_cast<const char*>(data), size);
    float amount = 0, wins = 0, out = 0;
    if (Bank::TryParseCurrencyText(text, amount, wins, out)) {
        Check(std::isfinite(amount) && std::isfinite(wins) && std::isfinite(out));
        std::string back = platform::FormatFloat(amount);
        back.append(",").append(platform::FormatFloat(wins)).append(",").append(platform::FormatFloat(out));
        float a = 0, w = 0, o = 0;
        Check(Bank::TryParseCurrencyText(back, a, w, o) && a == amount && w == wins && o == out);
    }
    float pot = 0;
    if (Bank::TryParsePotText(text, pot)) {
        Check(std::isfinite(pot));
        float again = 0;
        Check(Bank::TryParsePotText(platform::FormatFloat(pot), again) && again == pot);
    }
    return 0;
}
