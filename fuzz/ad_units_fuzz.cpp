// The remote advert-unit text over arbitrary bytes, as the remote configuration or the stored preference hands it to
// the consent component: decoded with a fixed key, validated and applied. A rejected text is logged and ignored;
// anything that escapes, and every fault the sanitizers see, is a finding.

#include "adverts/consent/gdpr_consent.h"
#include "adverts/register.h"
#include "foundation/register.h"
#include "platform/testing/test_world.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        GDPRConsent::Decode(text, "scramble_key_for_tests_0123456789");
    } catch (const std::runtime_error&) {
    }
    platform::testing::TestWorld world([](platform::TypeRegistry& registry) {
        RegisterFoundationTypes(registry);
        RegisterAdvertsTypes(registry);
    });
    GDPRConsent* consent = world.Create("Consent")->AddComponent<GDPRConsent>();
    consent->m_AdMobPublisherId = "pub-1234567890123456";
    consent->ProcessDataString(GDPRConsent::_Platform::Android, text);
    consent->ProcessDataString(GDPRConsent::_Platform::iOS, text);
    (void)consent->IsStringAllowed(text);
    return 0;
}
