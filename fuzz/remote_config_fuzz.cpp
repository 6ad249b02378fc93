// The stand-in script over arbitrary bytes, read as the runner reads --standins, with its remote configuration
// applied by the consent-form selector: a script that loads drives the start-up for a few seconds. A refused script
// must be a StandInScriptError; anything else that escapes, and every fault the sanitizers see, is a finding.

#include "adverts/consent/consent_form_selection.h"
#include "adverts/consent/gdpr_consent.h"
#include "adverts/register.h"
#include "foundation/register.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::testing::TestWorld world([](platform::TypeRegistry& registry) {
        RegisterFoundationTypes(registry);
        RegisterAdvertsTypes(registry);
    });
    try {
        platform::StandIns::SetScript(
            platform::StandIns::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json"));
    } catch (const platform::StandInScriptError&) {
        return 0;
    }
    platform::GameObject* consentObject = world.Create("Consent");
    consentObject->SetActive(false);
    GDPRConsent* consent = consentObject->AddComponent<GDPRConsent>();
    consent->m_RemoteConfigTimeOut = 1;
    auto* selection = world.Create("FormSelection")->AddComponent<CConsentFormSelection>();
    selection->m_GDPRConsentComp = consent;
    world.RunSeconds(2);
    return 0;
}
