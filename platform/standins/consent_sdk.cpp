#include "platform/consent_sdk.h"

#include "platform/java_bridge.h"
#include "platform/standins.h"
#include "platform/value.h"
#include "platform/world.h"

#include <string>

namespace platform::ConsentSdk {

namespace {

const char g_consentKey = 0;
constexpr const char* kSection = "consent";
/// The SDK's own preferences file and key: the status of the last choice, kept across restarts.
constexpr const char* kSdkPreferencesFile = "com.google.android.ump";
// The value is the ConsentStatus enumerator as an int, so renumbering the enum would change what
// saved values mean.
constexpr const char* kStatusKey = "consentStatus";

/// Purposes, special features and vendors of the written TCF values.
constexpr std::size_t kPurposes = 11;
// The lengths of the written bit strings, one character for each purpose or vendor.
constexpr std::size_t kVendors = 32;

struct ConsentState {
    /// This run's status after an update; Unknown before it.
    ConsentStatus session = ConsentStatus::Unknown;
    // Set when the first update succeeds; until then Status ignores `session` and reads the stored
    // choice.
    bool updated = false;
    // Kept apart from `session`, which turns to Obtained after a choice, while the privacy options
    // must stay Required.
    bool requiresConsent = false;
};

ConsentState& State() {
    return World::Current().Static<ConsentState>(&g_consentKey);
}

// Just Obtained is taken over from an earlier run; a missing value, another type or another status
// reads as Unknown.
ConsentStatus StoredStatus() {
    const JavaValue value = JavaBridge::GetPreference(kSdkPreferencesFile, kStatusKey);
    if (const int* status = std::get_if<int>(&value))
        if (*status == static_cast<int>(ConsentStatus::Obtained)) return ConsentStatus::Obtained;
    return ConsentStatus::Unknown;
}

std::string ScriptText(const char* key, const char* fallback) {
    const Json& section = StandIns::Section(kSection);
    auto it = section.find(key);
    return it != section.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

// All or nothing: consent fills each bit string with '1', refusal with '0', so the purposes read
// "11111111111" or "00000000000". Reset lists the same keys and must be changed along with this.
void WriteTcf(bool consent) {
    const std::string file = JavaBridge::DefaultPreferencesFile();
    const char bit = consent ? '1' : '0';
    JavaBridge::PutPreference(file, "IABTCF_CmpSdkID", 300);
    JavaBridge::PutPreference(file, "IABTCF_CmpSdkVersion", 2);
    JavaBridge::PutPreference(file, "IABTCF_PolicyVersion", 4);
    JavaBridge::PutPreference(file, "IABTCF_gdprApplies", 1);
    JavaBridge::PutPreference(file, "IABTCF_PublisherCC", std::string("AA"));
    JavaBridge::PutPreference(file, "IABTCF_PurposeOneTreatment", 0);
    JavaBridge::PutPreference(file, "IABTCF_UseNonStandardTexts", 0);
    JavaBridge::PutPreference(file, "IABTCF_TCString",
                              std::string(consent ? "CQstandinConsentAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                                  : "CQstandinRefusalAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
    JavaBridge::PutPreference(file, "IABTCF_PurposeConsents", std::string(kPurposes, bit));
    JavaBridge::PutPreference(file, "IABTCF_PurposeLegitimateInterests", std::string(kPurposes, bit));
    JavaBridge::PutPreference(file, "IABTCF_VendorConsents", std::string(kVendors, bit));
    JavaBridge::PutPreference(file, "IABTCF_VendorLegitimateInterests", std::string(kVendors, bit));
    JavaBridge::PutPreference(file, "IABTCF_SpecialFeaturesOptIns", std::string(2, bit));
    JavaBridge::PutPreference(file, "IABTCF_PublisherConsent", std::string(kPurposes, bit));
}

/// What the player picked: a consent or refusal gives Obtained; closing the form leaves the status as it was.
void ApplyChoice(const std::string& choice) {
    if (choice != "consent" && choice != "refuse") return;
    WriteTcf(choice == "consent");
    // The session value serves this run, the preference below the next one, before its first
    // update.
    State().session = ConsentStatus::Obtained;
    JavaBridge::PutPreference(kSdkPreferencesFile, kStatusKey, static_cast<int>(ConsentStatus::Obtained));
}

/// Shows the view (or takes the scripted choice) and reports the dismissal after the choice is applied.
void Present(const char* view, const char* choiceKey, float after, Completion dismissed) {
    auto finish = [dismissed](const std::string& choice) {
        ApplyChoice(choice);
        if (dismissed) dismissed(std::nullopt);
    };
    // The choice reaches the caller in the next frame, as a device's callback would.
    if (StandIns::ShowView(
            view, [finish](const std::string& choice) { StandIns::After(0, [finish, choice] { finish(choice); }); }))
        return;
    // The privacy form tries "privacyChoice", then "choice", then "consent"; a script with just
    // "choice": "refuse" therefore refuses in both forms.
    const std::string choice = ScriptText(choiceKey, ScriptText("choice", "consent").c_str());
    // The scripted delay applies only here; with a view, the player's button sets the time.
    StandIns::After(after, [finish, choice] { finish(choice); });
}

/// Scripted answer of a form operation: throws, drops, reports an error, or returns true to go on.
bool Proceed(const char* operation, Completion& dismissed, float& after) {
    const StandInAnswer answer = StandIns::NextAnswer(kSection, operation);
    after = answer.after;
    switch (answer.kind) {
    case StandInAnswer::Kind::Throw:
        // Thrown before anything has changed, and the completion is not called.
        throw StandInFailure(answer.error);
    case StandInAnswer::Kind::Never:
        return false;
    case StandInAnswer::Kind::Error:
        // The completion is copied into the queue; the error text is passed on as scripted, even
        // when empty.
        StandIns::After(answer.after, [dismissed, error = answer.error] {
            if (dismissed) dismissed(error);
        });
        return false;
    case StandInAnswer::Kind::Ok:
        return true;
    }
    return false;
}

} // namespace

// The form keeps no state of its own, so it can be shown repeatedly, each time taking the next
// "show" answer.
void ConsentForm::Show(Completion dismissed) {
    float after = 0;
    if (!Proceed("show", dismissed, after)) return;
    Present("consentForm", "choice", after, std::move(dismissed));
}

void Update(const ConsentRequestParameters& parameters, Completion done) {
    float after = 0;
    if (!Proceed("update", done, after)) return;
    // Debug settings override the script's region: region "US" needs no consent, but with the EEA
    // debug geography it does. Geographies not named below leave the region's result.
    bool needsConsent = ScriptText("region", "EEA") == "EEA";
    if (parameters.debugSettings) {
        const DebugGeography geography = parameters.debugSettings->geography;
        if (geography == DebugGeography::EEA || geography == DebugGeography::RegulatedUSState)
            needsConsent = true;
        else if (geography == DebugGeography::NotEEA || geography == DebugGeography::Other)
            needsConsent = false;
    }
    // State changes only when the answer arrives, so until then Status still gives the earlier
    // result; a failed update changes nothing.
    StandIns::After(after, [needsConsent, done = std::move(done)] {
        ConsentState& state = State();
        state.updated = true;
        state.requiresConsent = needsConsent;
        if (needsConsent) {
            // A choice stored by an earlier run counts, so a returning player is not asked again.
            state.session =
                StoredStatus() == ConsentStatus::Obtained ? ConsentStatus::Obtained : ConsentStatus::Required;
        } else {
            state.session = ConsentStatus::NotRequired;
            JavaBridge::PutPreference(JavaBridge::DefaultPreferencesFile(), "IABTCF_gdprApplies", 0);
        }
        if (done) done(std::nullopt);
    });
}

ConsentStatus Status() {
    const ConsentState& state = State();
    return state.updated ? state.session : StoredStatus();
}

// True unless the script sets "formAvailable" to the boolean false; LoadForm does not consult it.
bool IsConsentFormAvailable() {
    const Json& section = StandIns::Section(kSection);
    auto it = section.find("formAvailable");
    return it == section.end() || !it->is_boolean() || it->get<bool>();
}

// A refusal also counts as Obtained and lets ads be requested; the TCF values carry the
// difference. Before an update, a stored choice is enough.
bool CanRequestAds() {
    const ConsentStatus status = Status();
    return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

PrivacyOptionsRequirementStatus PrivacyOptionsStatus() {
    const ConsentState& state = State();
    if (!state.updated) return PrivacyOptionsRequirementStatus::Unknown;
    return state.requiresConsent ? PrivacyOptionsRequirementStatus::Required
                                 : PrivacyOptionsRequirementStatus::NotRequired;
}

// Handles the answers itself instead of using Proceed, because its completion also takes a form:
// null with an error, or a new form without one.
void LoadForm(LoadCompletion done) {
    const StandInAnswer answer = StandIns::NextAnswer(kSection, "load");
    switch (answer.kind) {
    case StandInAnswer::Kind::Throw:
        throw StandInFailure(answer.error);
    case StandInAnswer::Kind::Never:
        return;
    case StandInAnswer::Kind::Error:
        StandIns::After(answer.after, [done = std::move(done), error = answer.error] {
            if (done) done(nullptr, error);
        });
        return;
    case StandInAnswer::Kind::Ok:
        StandIns::After(answer.after, [done = std::move(done)] {
            if (done) done(std::make_shared<ConsentForm>(), std::nullopt);
        });
        return;
    }
}

void ShowPrivacyOptionsForm(Completion dismissed) {
    float after = 0;
    if (!Proceed("privacyOptions", dismissed, after)) return;
    Present("privacyForm", "privacyChoice", after, std::move(dismissed));
}

// Forgets this run's status, the stored choice and each key that WriteTcf writes. Answers already
// queued are not cancelled, so a waiting update still sets the state afterwards.
void Reset() {
    ConsentState& state = State();
    state = ConsentState{};
    JavaBridge::PutPreference(kSdkPreferencesFile, kStatusKey, JavaValue{});
    const std::string file = JavaBridge::DefaultPreferencesFile();
    for (const char* key :
         {"IABTCF_CmpSdkID", "IABTCF_CmpSdkVersion", "IABTCF_PolicyVersion", "IABTCF_gdprApplies", "IABTCF_PublisherCC",
          "IABTCF_PurposeOneTreatment", "IABTCF_UseNonStandardTexts", "IABTCF_TCString", "IABTCF_PurposeConsents",
          "IABTCF_PurposeLegitimateInterests", "IABTCF_VendorConsents", "IABTCF_VendorLegitimateInterests",
          "IABTCF_SpecialFeaturesOptIns", "IABTCF_PublisherConsent"})
        JavaBridge::PutPreference(file, key, JavaValue{});
}

} // namespace platform::ConsentSdk
