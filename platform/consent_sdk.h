#pragma once
// The consent SDK of the device (a user messaging platform with consent forms and privacy options), as this platform
// stands in for it. Its state persists across restarts in the shared preferences of the device; a choice on the form
// gives the status Obtained and writes the IAB TCF keys into the application's default shared preferences, as a
// device's SDK does ("IABTCF_gdprApplies", "IABTCF_TCString", "IABTCF_PurposeConsents", ...: purposes and vendors
// "1..." for consent, "0..." for a refusal).
//
// The stand-in answers from the "consent" section of the stand-in script (platform/standins.h): "region" ("EEA", the
// default, or any other text for a region without a consent requirement), "formAvailable" (bool, true), "choice"
// (what the player picks when no view shows: "consent", the default, "refuse" or "close"), and the answer lists
// "update", "load", "show" and "privacyOptions". The forms show the script's views "consentForm" and "privacyForm".

#include <boost/describe/enum.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace ConsentSdk {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
BOOST_DESCRIBE_ENUM(ConsentStatus, Unknown, NotRequired, Required, Obtained)

enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };
BOOST_DESCRIBE_ENUM(PrivacyOptionsRequirementStatus, Unknown, NotRequired, Required)

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2, RegulatedUSState = 3, Other = 4 };
BOOST_DESCRIBE_ENUM(DebugGeography, Disabled, EEA, NotEEA, RegulatedUSState, Other)

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debugSettings;
};

/// Called with nothing on success, else the error text.
using Completion = std::function<void(const std::optional<std::string>& error)>;

/// A loaded consent form.
class ConsentForm {
public:
    /// Shows the form; `dismissed` runs on the main thread when the player closed it (with an error when it could
    /// not show). Throws StandInFailure when scripted to.
    void Show(Completion dismissed);
};

using LoadCompletion = std::function<void(std::shared_ptr<ConsentForm> form, const std::optional<std::string>& error)>;

/// Requests a consent-information update; `done` runs on the main thread. Throws StandInFailure when scripted to.
void Update(const ConsentRequestParameters& parameters, Completion done);
ConsentStatus Status();
bool IsConsentFormAvailable();
/// Whether ads may be requested: after a choice on the form (whichever it was) or where no consent is required.
bool CanRequestAds();
PrivacyOptionsRequirementStatus PrivacyOptionsStatus();
/// Loads the consent form; `done` runs on the main thread with the form or an error.
void LoadForm(LoadCompletion done);
/// Shows the privacy-options form; `dismissed` runs on the main thread when it closes.
void ShowPrivacyOptionsForm(Completion dismissed);
/// Forgets the consent information and the TCF keys, as a fresh install.
void Reset();

} // namespace ConsentSdk

} // namespace platform
