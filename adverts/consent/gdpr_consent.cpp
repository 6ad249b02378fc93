/*
 * Decides whether the player has given advert consent and passes the result to the advert
 * partners, the stored cookie flag and the game. A short timer started on enabling leads to
 * ShowForm, which asks the consent SDK for its status and shows a form when one is needed. The
 * paths that reach a decision end in SetConsent, which narrows the answer by the stored TCF
 * purposes, applies the text settings, and calls the partner blocks before FinishConsent publishes
 * the advert state. The settings are texts cut at '|' into platform segments and at ',' into
 * items, and the Android segment is the one used.
 */
#include "adverts/consent/gdpr_consent.h"

#include "adverts/ads/admob.h"
#include "adverts/consent/android_preferences.h"
#include "adverts/consent/consent_text.h"
#include "adverts/consent/iab_data_access.h"
#include "adverts/consent/sk_ad_networks.h"
#include "foundation/app/game.h"
#include "foundation/util/util.h"
#include "platform/ads_sdk.h"
#include "platform/consent_sdk.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

#include <boost/describe/enum_to_string.hpp>

#include <exception>

using consent_detail::Split;
namespace ConsentSdk = platform::ConsentSdk;

namespace {

constexpr const char* kCookieFlagKey = "gad_has_consent_for_cookies";
constexpr const char* kLiftOffConsentVersion = "v1.0.0";

std::string StatusName(ConsentSdk::ConsentStatus status) {
    // The second argument is the fallback text, so a status value without a described enumerator
    // gives "Unknown" instead of a null pointer, which could not be turned into a std::string.
    return boost::describe::enum_to_string(status, "Unknown");
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

/// The stored choice, for the paths that do not ask the player: consent only after a choice that allows ads.
bool StoredConsent() {
    // Both tests must hold: a status of NotRequired or Required gives false here even if the SDK
    // would allow ad requests.
    return ConsentSdk::Status() == ConsentSdk::ConsentStatus::Obtained && ConsentSdk::CanRequestAds();
}

} // namespace

// --- engine moments
// ---------------------------------------------------------------------------------------------------

void GDPRConsent::OnEnable() {
    Util::Log(this, "[ GDPRConsent: OnEnable ]", this, Logging::Advertising);
    // Arms the countdown that FixedUpdate runs down. Enabling the component again restarts the
    // countdown, but m_FormBeenShown keeps the form from being started a second time that way.
    m_InitTimer = 0.15f;
}

// Runs the one-shot countdown. With a step of 0.02 the 0.15 seconds are used up on the eighth
// call, which then starts the flow; after that the timer rests at 0 and the first line returns at
// once.
void GDPRConsent::FixedUpdate() {
    if (m_InitTimer <= 0) return;
    m_InitTimer -= platform::Time::deltaTime();
    if (m_InitTimer > 0) return;
    Util::Log(this, "[ GDPRConsent: Timer Expired ]", this, Logging::Advertising);
    m_InitTimer = 0;
    if (!m_FormBeenShown) {
        // Set before ShowForm, not after it, so the automatic start stays a single one however
        // ShowForm ends, whether by an early return, an error or a later callback.
        m_FormBeenShown = true;
        ShowForm(false);
    }
}

// --- the flow
// ---------------------------------------------------------------------------------------------------------

void GDPRConsent::ShowForm(bool forceShow) {
    Util::Log(this, "[ AdMob: We Are Trying to Show the GDPR / CCPA Form on Android / iOS ]", this,
              Logging::Advertising);
    // The setting suppresses only the automatic form. In that case no consent update is requested;
    // the choice the SDK already holds is applied, and a player without a stored choice counts as
    // not consenting.
    if (!forceShow && platform::ContainsIgnoreCase(m_GeneralConsentCodeRequried, "disableconsentdialog")) {
        Util::Log(this, "[ Admob: Don't show the Form at the start anymore. Moved to the settings page via a button ]",
                  this, Logging::Advertising);
        SetConsent(StoredConsent());
        return;
    }
    Util::Log(this,
              forceShow
                  ? "[ Admob: Force Showing the Admob Consent form, this can be cause by the press of the button ]"
                  : "[ Admob: Not a CCPA / GDPR country so just ignore and carry on with the flow ]",
              this, Logging::Advertising);

    ConsentSdk::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    // Debug settings are attached only when a debug country is chosen, so a normal run sends a
    // request with no simulated geography. Any choice other than EEU is treated as a regulated US
    // state.
    if (m_DebugCountry != _DebugCountry::None) {
        // Only the length of the device id goes to the log, which keeps the id itself out of it.
        Util::Log(this,
                  "[ Admob: ( GDPR ) ( BlueStacks / DeviceId ): " + std::to_string(m_DebugBlueStacksId.size()) +
                      " characters ]",
                  this, Logging::Advertising);
        ConsentSdk::ConsentDebugSettings debug;
        debug.geography = m_DebugCountry == _DebugCountry::EEU ? ConsentSdk::DebugGeography::EEA
                                                               : ConsentSdk::DebugGeography::RegulatedUSState;
        debug.testDeviceHashedIds.push_back(m_DebugBlueStacksId);
        parameters.debugSettings = debug;
        Util::Log(this, "[ AdMob: Set DEBUG ConsentRequest ]", this, Logging::Advertising);
    }

    Util::Log(this, "[ AdMob: ConsentInformation.Update ]", this, Logging::Advertising);
    // The callback can run after this component is gone, so it holds a Ref rather than the raw
    // pointer and gives up when the Ref yields null. The other callbacks below follow the same
    // pattern.
    platform::Ref<GDPRConsent> self(this);
    try {
        ConsentSdk::Update(parameters, [self](const std::optional<std::string>& error) {
            GDPRConsent* consent = self.get();
            if (!consent) return;
            if (error) {
                Util::Log(consent, "[ (ERROR) We have an error so we should just return ] " + *error, consent,
                          Logging::Advertising);
                // A failed update counts as a refusal: the flow still completes, so the advert
                // state is set and the game is told.
                consent->SetConsent(false);
                return;
            }
            const ConsentSdk::ConsentStatus status = ConsentSdk::Status();
            const bool available = ConsentSdk::IsConsentFormAvailable();
            platform::Debug::Log("[ AdMob: Consent Status: " + StatusName(status) + " ]", consent);
            platform::Debug::Log(std::string("[ AdMob: Is Consent Form Available: ") + TrueFalse(available) + " ]",
                                 consent);
            // The US debug country goes to the form whatever the status and availability say.
            // Otherwise both are needed: Required without an available form goes to
            // UpdateConsentAfterFormSelection, which makes its own attempts to load one.
            if (consent->m_DebugCountry == _DebugCountry::US_Regulated ||
                (status == ConsentSdk::ConsentStatus::Required && available)) {
                consent->LoadAndShowConsentForm();
            } else {
                platform::Debug::Log("[ AdMob: Consent form not required or not available ]", consent);
                consent->UpdateConsentAfterFormSelection();
            }
        });
    } catch (const std::exception& e) {
        Util::Log(this, "[ AdMob: (ERROR) ShowForm: " + platform::ToLowerInvariant(e.what()) + " ]", this,
                  Logging::Advertising);
        // Reached when the request itself throws. The status the SDK currently reports then
        // decides, so the flow does not stop without an answer.
        UpdateConsentAfterFormSelection();
    }
}

// Loads one form and shows it, then lets UpdateConsentAfterFormSelection read the result. The two
// functions call each other while the status stays Required, and m_FormLoads is what ends that
// cycle.
void GDPRConsent::LoadAndShowConsentForm() {
    if (m_DebugCountry == _DebugCountry::US_Regulated)
        platform::Debug::Log("[ ADMOB: We are forcing Debug Force US_Regulated ]", this);
    platform::Debug::Log("Loading Consent Form...", this);
    // Counted before the load begins, so a load that fails or throws uses up an attempt just like
    // a form that was shown. Without this a form that keeps failing would be requested without
    // end.
    ++m_FormLoads;
    platform::Ref<GDPRConsent> self(this);
    // Shared by the normal dismissal and by the case where Show throws. An error is only logged:
    // the decision comes from the SDK status afterwards, not from whether the form closed cleanly.
    auto dismissed = [self](const std::optional<std::string>& error) {
        GDPRConsent* consent = self.get();
        if (!consent) return;
        if (error)
            platform::Debug::LogError("Form Show Error: " + *error, consent);
        else
            platform::Debug::Log("Consent Form Shown Successfully.", consent);
        consent->UpdateConsentAfterFormSelection();
    };
    try {
        ConsentSdk::LoadForm(
            [self, dismissed](std::shared_ptr<ConsentSdk::ConsentForm> form, const std::optional<std::string>& error) {
                GDPRConsent* consent = self.get();
                if (!consent) return;
                // A missing form without an error text is handled as a failed load too, which
                // keeps the Show call below from using a null pointer; the log then says "no
                // form".
                if (error || !form) {
                    platform::Debug::LogError("Form Load Error: " + error.value_or("no form"), consent);
                    consent->UpdateConsentAfterFormSelection();
                    return;
                }
                platform::Debug::Log("Consent Form Loaded. Showing...", consent);
                try {
                    form->Show(dismissed);
                } catch (const std::exception& e) {
                    // An exception from Show is turned into the error argument of the same
                    // handler, so the flow carries on as if the form had been dismissed with an
                    // error.
                    dismissed(std::string(e.what()));
                }
            });
    } catch (const std::exception& e) {
        platform::Debug::LogError("Form Load Error: " + std::string(e.what()), this);
        UpdateConsentAfterFormSelection();
    }
}

// Turns the SDK status into a consent decision once a form was closed, failed or was not needed.
// NotRequired grants, Obtained follows CanRequestAds, Required tries another form up to the limit,
// and Unknown refuses.
void GDPRConsent::UpdateConsentAfterFormSelection() {
    // Saved at once, before the status is looked at, so the marker is written for each pass made
    // with the US debug country, whatever the outcome.
    if (m_DebugCountry == _DebugCountry::US_Regulated) {
        platform::PlayerPrefs::SetString("usDebugActivated", "1");
        platform::PlayerPrefs::Save();
    }
    const ConsentSdk::ConsentStatus status = ConsentSdk::Status();
    switch (status) {
    case ConsentSdk::ConsentStatus::NotRequired:
        Util::Log(this, "[ Consent: ConsentInformation.ConsentStatus == ConsentStatus.NotRequired ]", this,
                  Logging::Advertising);
        m_IsConsentRequried = false;
        Util::Log(this, "[ Consent: Not Required, so move on ]", this, Logging::Advertising);
        // This is a grant only as far as the status goes: SetConsent still applies the TCF purpose
        // test, and may add "ignoreCode" to the settings because the status is NotRequired.
        SetConsent(true);
        return;
    case ConsentSdk::ConsentStatus::Obtained:
        Util::Log(this, "[ GDPR: ConsentInformation.ConsentStatus == ConsentStatus.Obtained ]", this,
                  Logging::Advertising);
        // Obtained means that a choice was made, not that it was a yes, so the permission to
        // request ads separates the two.
        if (ConsentSdk::CanRequestAds()) {
            Util::Log(this,
                      "[ OnConsentInfoUpdated ] ( Obtained: True ) ( Adverts are allowed, yay.. ), reset the NPA = 0",
                      this, Logging::Advertising);
            SetConsent(true);
        } else {
            Util::Log(this,
                      "[ OnConsentInfoUpdated ] ( Obtained: False ) ( We are not allowed to show the adverts, boo "
                      "hoo.. 'Internal It Is Then', or Limited )",
                      this, Logging::Advertising);
            SetConsent(false);
        }
        return;
    case ConsentSdk::ConsentStatus::Required:
        Util::Log(this, "[ OnConsentInfoUpdated ] ( Required )", this, Logging::Advertising);
        // The limit covers all loads counted in m_FormLoads, including those started by the US
        // debug country. When it is reached, the flow ends with a refusal instead of opening one
        // more form.
        if (m_FormLoads >= kMaxFormLoads) {
            // The form failed to load or was closed without a choice too often: go on without consent.
            Util::Log(this,
                      "[ OnConsentInfoUpdated ] ( Required ) no choice after " + std::to_string(m_FormLoads) +
                          " forms, so go on without consent ]",
                      this, Logging::Advertising);
            SetConsent(false);
            return;
        }
        LoadAndShowConsentForm();
        return;
    case ConsentSdk::ConsentStatus::Unknown:
        Util::Log(this, "[ OnConsentInfoUpdated ] ( Unknown )", this, Logging::Advertising);
        break;
    }
    // Reached for Unknown and for a value outside the four cases, so an unrecognised status never
    // grants consent.
    SetConsent(false);
}

// Lets the player change an earlier choice through the SDK's privacy options form. The string
// argument is ignored. The saved "androidConsentObtained" key is removed first, before it is known
// whether the form will open, and an error from the form or from the call is applied as a refusal.
void GDPRConsent::ResetConsentForm(const std::string&) {
    platform::PlayerPrefs::DeleteKey("androidConsentObtained");
    platform::PlayerPrefs::Save();
    Util::Log(this, "[ ADMOB: ResetConsentForm ]", this, Logging::Advertising);
    platform::Ref<GDPRConsent> self(this);
    try {
        ConsentSdk::ShowPrivacyOptionsForm([self](const std::optional<std::string>& error) {
            GDPRConsent* consent = self.get();
            if (!consent) return;
            Util::Log(consent, "[ ADMOB: ConsentForm.LoadAndShowConsentFormIfRequired ]", consent,
                      Logging::Advertising);
            if (error) {
                consent->SetConsent(false);
                Util::Log(consent, "[ ADMOB: ERROR ] " + *error, consent, Logging::Advertising);
                return;
            }
            Util::Log(consent, IABDataAccess::GetHumanReadableTCString(), consent, Logging::Advertising);
            // The form reported no error, so an empty error is passed and the new choice is read
            // back from the SDK.
            consent->UpdateAndCheckNPAConsent(std::nullopt);
            // The dialog is hidden only on the path without an error, and even if the player's new
            // choice is a refusal; after an error it stays as it was.
            if (platform::GameObject* dialog = consent->m_NoConsentDialog.get()) dialog->SetActive(false);
        });
    } catch (const std::exception& e) {
        Util::Log(this, "[ ADMOB: ERROR ] " + std::string(e.what()), this, Logging::Advertising);
        SetConsent(false);
    }
}

// Applies the choice made in the privacy options form. An error means refusal; otherwise
// CanRequestAds alone decides, and the two statuses are read just for the log.
void GDPRConsent::UpdateAndCheckNPAConsent(const std::optional<std::string>& formError) {
    if (formError) {
        SetConsent(false);
        return;
    }
    Util::Log(this, IABDataAccess::GetHumanReadableTCString(), this, Logging::Advertising);
    Util::Log(this, "[ After Selection Consent Status: " + StatusName(ConsentSdk::Status()) + " ]", this,
              Logging::Advertising);
    Util::Log(this,
              "[ After Selection Privacy Consent Status: " +
                  std::string(boost::describe::enum_to_string(ConsentSdk::PrivacyOptionsStatus(), "Unknown")) + " ]",
              this, Logging::Advertising);
    const bool allowed = ConsentSdk::CanRequestAds();
    Util::Log(this,
              allowed ? "[ OnConsentInfoUpdated ] ( Obtained: True ) ( Adverts are allowed, yay.. ), reset the NPA = 0"
                      : "[ OnConsentInfoUpdated ] ( Obtained: False ) ( We are not allowed to show the adverts, boo "
                        "hoo.. 'Internal It Is Then', or Limited )",
              this, Logging::Advertising);
    SetConsent(allowed);
}

// --- the hub
// ----------------------------------------------------------------------------------------------------------

bool GDPRConsent::TcfAllowsConsent() {
    if (IABDataAccess::GetGDPRApplicability() != 1) return true;
    const std::string purposes = IABDataAccess::GetPurposeConsents();
    // The purposes are a text with one character per purpose, the first standing for purpose 1.
    // "1011" passes, "0111" does not, and an empty text, meaning no stored choice, is a refusal.
    return !purposes.empty() && purposes[0] == '1';
}

// The single point where a decision takes effect. The order matters: the settings are adjusted
// first, then the value is narrowed, then the cookie flag, the "npa" request and the partners
// receive it, and FinishConsent publishes the state last, so that the game is not signalled before
// the partners have been told.
void GDPRConsent::SetConsent(bool consent) {
    // Must come before the "ignoreCode" test further down: the text added here makes this same
    // call take the short path, so no partner is called for a player who needs no consent.
    if (ConsentSdk::Status() == ConsentSdk::ConsentStatus::NotRequired && m_AutoDisableConsentCodeIfNotNeeded)
        AutoDisableConsentCode();

    Util::Log(this, "[ SetConsent ]", this, Logging::Advertising);
    // These four values come from m_GeneralConsentCodeRequried alone. The first pair decides which
    // partner calls are made at all; the forced pair changes only what the LiftOff block sends.
    const bool gdpr = CheckForConsentType(_ConsentType::GDPR);
    const bool ccpa = CheckForConsentType(_ConsentType::CCPA);
    const bool gdprForced = CheckIfGDPRIsForcedOn();
    const bool ccpaForced = CheckIfCCPAIsForcedOn();
    Util::Log(this, std::string("[ isGDPRRequired ( Or set via RemoteConfig ): ") + TrueFalse(gdpr) + " ]", this,
              Logging::Advertising);
    Util::Log(this, std::string("[ isCCPARequried ( Or set via RemoteConfig ): ") + TrueFalse(ccpa) + " ]", this,
              Logging::Advertising);

    bool tcf = false;
    // The TCF string counts only while the check is switched on. With m_CheckForTCFString off, tcf
    // stays false and the partner calls go ahead even if a string is present.
    if (m_CheckForTCFString) {
        tcf = m_DoWeHaveTCFConsentString;
        Util::Log(this,
                  tcf ? "[ ADMOB: TCF: We have a TCF string so we don't need to go through the 'setconsent' calls ]"
                      : "[ ADMOB: TCF: We don't have a TCF string so let's process the 'setconsent' calls ]",
                  this, Logging::Advertising);
    }

    // Where the GDPR applies, consent needs purpose 1 of the player's stored choice.
    consent = consent && TcfAllowsConsent();
    // Placed after the TCF test so that the debug setting has the last word. It needs test adverts
    // to be enabled as well, and it can only turn a refusal into consent, never the reverse.
    if (m_ForceDebugConsent_Android && m_TestAdsEnabled) consent = true;

    // The short path leaves out the partner calls and the re-reading of the partner codes, but the
    // cookie flag, the "npa" request and the final state are still handled, as on the full path.
    if (platform::ContainsIgnoreCase(m_AdvertsDisabled, "ignoreCode") ||
        platform::ContainsIgnoreCase(m_AdvertsDisabled, "ignoreAllSettings") || tcf) {
        Util::Log(this, "[ Admob: ignoreCode, has been found so just ignore all SetConsent code ]", this,
                  Logging::Advertising);
        CheckSetGADFlag(consent);
        RequestNPA(consent);
        if (!m_AdvertMediationServerComp)
            Util::Log(this, "[ m_AdvertMediationServerComp = NULL ]", this, Logging::Advertising);
        FinishConsent(consent);
        Util::Log(this, "[ Admob: ignoreCode, Return without setting any AdPartner Consent Calls ]", this,
                  Logging::Advertising);
        return;
    }

    Util::Log(this, "[ AdMob: Recheck Consent Just Incase Forced Changed ]", this, Logging::Advertising);
    // Has to run before the partner blocks, because it works out the m_Use... flags that choose
    // among them from the current text of the setting.
    SplitAndSetConsentCodes();
    CheckSetGADFlag(consent);
    Util::Log(this, "[ AdMob: Check the 'NPA' flags ]", this, Logging::Advertising);
    RequestNPA(consent);

    Util::Log(this, "[ AdMob: Process AdPartner Consent Calls ]", this, Logging::Advertising);
    // Finding the word switches m_OverrideConsentTRUE on, and nothing here switches it off again,
    // so later calls keep to this branch even after the word has left the setting.
    if (platform::ContainsIgnoreCase(m_GeneralConsentCodeRequried, "overrideconsentTRUE")) {
        m_OverrideConsentTRUE = true;
        Util::Log(this, "[ AdMob: Found The Override Flag so just skip all the checks and set the consent to TRUE ]",
                  this, Logging::Advertising);
    }
    if (m_OverrideConsentTRUE) {
        // Every partner hears the player's choice, whatever regulation applies.
        Util::Log(this, "[ SetConsent ] Forcing all consent to be TRUE, we are overriding everything", this,
                  Logging::Advertising);
        platform::AdPartners::AppLovinSetHasUserConsent(consent);
        // "Do not sell" and "do not track" are refusals, the opposite sense of consent, hence the
        // negation here and in the other calls of this kind.
        platform::AdPartners::AppLovinSetDoNotSell(!consent);
        platform::AdPartners::VelsorSetConsentMetaData("gdpr.consent", consent);
        platform::AdPartners::VelsorSetConsentMetaData("privacy.consent", consent);
        platform::AdPartners::MintegralSetConsentStatus(consent);
        platform::AdPartners::MintegralSetDoNotTrackStatus(!consent);
        // Comparing with != flips the value when the inversion is on: consent true gives true with
        // the inversion off and false with it on.
        platform::AdPartners::LiftoffSetCCPAStatus(consent != m_LiftOffInvertCCPAConsent);
        platform::AdPartners::LiftoffSetGDPRStatus(consent != m_LiftOffInvertGDPRConsent, kLiftOffConsentVersion);
    } else {
        Util::Log(this, "[ AdMob: No override flag so check every single AdPartner ]", this, Logging::Advertising);
        if (m_UseApplovinConsentCode) PartnerAppLovin(consent, gdpr, ccpa);
        if (m_UseVelsor3DConsentCode) PartnerVelsor(consent, gdpr, ccpa);
        if (m_UseMintegralConsentCode) PartnerMintegral(consent, gdpr, ccpa);
        if (m_UseLiftOffConsentCode) PartnerLiftOff(consent, gdpr, ccpa, gdprForced, ccpaForced);
    }
    FinishConsent(consent);
}

// Passes on a request as text: "D" when the clear flag is set, otherwise "0" for consent and "1"
// for refusal when the set flag is on. Clearing wins if both flags are set, and with neither the
// game is not touched.
void GDPRConsent::RequestNPA(bool consent) {
    const char* value = nullptr;
    if (m_ClearNPAStashelFlag)
        value = "D";
    else if (m_SetNPAStashelFlag)
        value = consent ? "0" : "1";
    if (!value) return;
    Game* game = Game::Instance();
    if (!game) {
        platform::LogOnce("GDPRConsent: no Game for npa", "[ GDPRConsent: no Game; the \"npa\" request is lost ]",
                          this);
        return;
    }
    // The text is set before the update flag, so the flag is never raised while the old text is
    // still in place.
    game->setNPAStashelString(value);
    game->setUpdateNPAStashel(true);
}

void GDPRConsent::RaiseAdvertFlag() {
    if (Game* game = Game::Instance())
        game->setShowAdvertOnMainThread(true);
    else
        platform::LogOnce("GDPRConsent: no Game", "[ GDPRConsent: no Game; the advert flag is not raised ]", this);
}

// Publishes the decision. m_ConsentGiven keeps the consent value, while m_State follows
// CanRequestAds, so a player who refused can still end in AdvertsAllowed when the SDK permits
// requests. Both are written before the flag is raised for the game.
void GDPRConsent::FinishConsent(bool consent) {
    m_ConsentGiven = consent;
    if (ConsentSdk::CanRequestAds()) {
        if (consent)
            Util::Log(this, "[ SetConsent ] Adverts Allowed, Set to allow Consented Adverts", this,
                      Logging::Advertising);
        m_State = _AdvertState::AdvertsAllowed;
    } else {
        Util::Log(this, "[ SetConsent ] Adverts cannot be requested, house adverts only", this, Logging::Advertising);
        m_State = _AdvertState::AdvertsDisabled;
    }
    RaiseAdvertFlag();
}

// --- partner blocks
// ---------------------------------------------------------------------------------------------------

void GDPRConsent::PartnerAppLovin(bool consent, bool gdpr, bool ccpa) {
    // Split returns at least one item even for an empty text, so items[0] is always there to read.
    // The same holds in the Velsor and Mintegral blocks.
    const std::vector<std::string> items = Split(m_OverrideApplovinValues, ',');
    // The first item is the mode: "0" or an empty setting means automatic, "1" means manual, and
    // any other value makes no AppLovin call at all. In manual mode the second item is for the
    // GDPR and the third for the CCPA.
    const bool manual = !m_OverrideApplovinValues.empty() && items[0] != "0";
    if (!manual) {
        Util::Log(this, "[ Set Applovin Consented ( Auto ) ]", this, Logging::Advertising);
        if (gdpr) platform::AdPartners::AppLovinSetHasUserConsent(consent);
        if (ccpa) platform::AdPartners::AppLovinSetDoNotSell(!consent);
        return;
    }
    if (items[0] != "1") return;
    if (items.size() < 3) {
        // Too few values: the refusal.
        if (gdpr) platform::AdPartners::AppLovinSetHasUserConsent(false);
        if (ccpa) platform::AdPartners::AppLovinSetDoNotSell(true);
        return;
    }
    Util::Log(this, "[ Set Applovin Consented ( Manual ) ]", this, Logging::Advertising);
    // A manual value can hold consent back but cannot grant it: with consent false the result is
    // false whatever the item says. The same rule applies to the other partners' manual values.
    if (gdpr) platform::AdPartners::AppLovinSetHasUserConsent(consent && Util::ParseBool(items[1]));
    if (ccpa) platform::AdPartners::AppLovinSetDoNotSell(!(consent && Util::ParseBool(items[2])));
}

// Reads the same three-part layout as the AppLovin block, but here any first item other than "0"
// means manual. Manual values that are too few refuse under both regulations.
void GDPRConsent::PartnerVelsor(bool consent, bool gdpr, bool ccpa) {
    const std::vector<std::string> items = Split(m_OverrideVelsorValues, ',');
    const bool manual = !m_OverrideVelsorValues.empty() && items[0] != "0";
    bool gdprValue = consent;
    bool ccpaValue = consent;
    if (manual) {
        Util::Log(this, "[ Set VelsorAds Consented ( Manual ) ]", this, Logging::Advertising);
        if (items.size() < 3) {
            gdprValue = ccpaValue = false;
        } else {
            gdprValue = consent && Util::ParseBool(items[1]);
            ccpaValue = consent && Util::ParseBool(items[2]);
        }
    } else {
        Util::Log(this, "[ Set VelsorAds Consented ( Auto ) ]", this, Logging::Advertising);
    }
    if (gdpr) platform::AdPartners::VelsorSetConsentMetaData("gdpr.consent", gdprValue);
    if (ccpa) platform::AdPartners::VelsorSetConsentMetaData("privacy.consent", ccpaValue);
}

// Here one value serves both regulations, so two items are enough: the mode and the value. Manual
// mode with the value missing refuses, and a mode other than "0" or "1" makes no call.
void GDPRConsent::PartnerMintegral(bool consent, bool gdpr, bool ccpa) {
    const std::vector<std::string> items = Split(m_OverrideMintegralValues, ',');
    const bool manual = !m_OverrideMintegralValues.empty() && items[0] != "0";
    bool value = consent;
    if (manual) {
        if (items[0] != "1") return;
        Util::Log(this, "[ Set Mintegral Consented ( Manual ) ]", this, Logging::Advertising);
        // The size is tested first, so items[1] is not read when the setting holds only the mode.
        value = items.size() >= 2 && consent && Util::ParseBool(items[1]);
    } else {
        Util::Log(this, "[ Set Mintegral Consented ( Auto ) ]", this, Logging::Advertising);
    }
    if (gdpr) platform::AdPartners::MintegralSetConsentStatus(value);
    if (ccpa) platform::AdPartners::MintegralSetDoNotTrackStatus(!value);
}

// Has two ways of working. With forceModify the Android force values decide together with consent;
// without it the forced flags and the manual CCPA text do. In both, gdpr and ccpa decide whether a
// call is made, and the inversions are applied last.
void GDPRConsent::PartnerLiftOff(bool consent, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced) {
    Util::Log(this, "[ SetConsent ] LiftOff: Check for Consented Adverts", this, Logging::Advertising);
    // These defaults stand when the setting has no Android segment. forceModify then stays true,
    // so the force values are used and m_ModifyLiftOffConsent_Android is not consulted.
    bool forceModify = true;
    bool manualCCPA = true;
    std::vector<std::string> values{"1", "1"};
    bool parsed = true;
    // The lower-case text is written back to the field, which lets the plain, case-sensitive
    // searches for "android" below match any spelling.
    m_LiftOffManuallySetCCPAValue = platform::ToLowerInvariant(m_LiftOffManuallySetCCPAValue);
    for (const std::string& segment : Split(m_LiftOffManuallySetCCPAValue, '|')) {
        if (segment.find("android") == std::string::npos) continue;
        forceModify = m_ModifyLiftOffConsent_Android;
        std::string rest = segment;
        // Removes the eight characters of "android," so that only the values remain: "android,1,0"
        // becomes "1,0" and then the items "1" and "0". The first item switches the manual CCPA
        // value on, the second is that value.
        if (const auto at = rest.find("android,"); at != std::string::npos) rest.erase(at, 8);
        values = Split(rest, ',');
        break;
    }
    // A segment of just "android," leaves one empty item. manualCCPA then keeps its default of
    // true while parsed is false, so the manual branch below refuses the CCPA consent instead of
    // falling back to the plain value.
    if (values.empty() || values[0].empty()) {
        parsed = false;
        Util::Log(this,
                  "[ SetConsent ] LiftOff: Failed to Parse 'm_LiftOffManuallySetCCPAValue_IOS / "
                  "m_LiftOffManuallySetCCPAValue_Android'",
                  this, Logging::Advertising);
    } else {
        manualCCPA = Util::ParseBool(values[0]);
    }
    Util::Log(this, std::string("[ SetConsent ] LiftOff: manuallySetCCPAValue = ") + (manualCCPA ? "TRUE" : "FALSE"),
              this, Logging::Advertising);

    // The inversions apply to copies: the stored force values stay as the settings give them.
    const bool forceGDPR = m_LiftOffForceGDPR_Consent_Android;
    const bool forceCCPA = m_LiftOffForceCCPA_Consent_Android;
    if (forceModify) {
        Util::Log(this, "[ SetConsent ] LiftOff: forceModifyConsent = TRUE", this, Logging::Advertising);
        if (m_LiftOffInvertCCPAConsent)
            Util::Log(this, "[ SetConsent ] LiftOff: m_LiftOffInvertCCPAConsent = TRUE", this, Logging::Advertising);
        if (m_LiftOffInvertGDPRConsent)
            Util::Log(this, "[ SetConsent ] LiftOff: m_LiftOffInvertGDPRConsent = TRUE", this, Logging::Advertising);
        // The force value is joined with consent before the inversion. With consent true and
        // forceGDPR false the status sent is false, or true when the inversion is on.
        if (gdpr)
            platform::AdPartners::LiftoffSetGDPRStatus((consent && forceGDPR) != m_LiftOffInvertGDPRConsent,
                                                       kLiftOffConsentVersion);
        if (ccpa) platform::AdPartners::LiftoffSetCCPAStatus((consent && forceCCPA) != m_LiftOffInvertCCPAConsent);
        return;
    }
    Util::Log(this, "[ SetConsent ] LiftOff: forceModifyConsent = FALSE", this, Logging::Advertising);
    // The force value matters only when the GDPR is forced on. Not forced, the result is consent
    // itself; forced, both consent and forceGDPR must be true.
    const bool grantGDPR = consent && (!gdprForced || forceGDPR);
    bool grantCCPA = consent;
    // A forced CCPA takes precedence over the manual text. Only when neither applies does the
    // plain consent value go through.
    if (ccpaForced)
        grantCCPA = consent && forceCCPA;
    else if (manualCCPA)
        grantCCPA = parsed && values.size() >= 2 && consent && Util::ParseBool(values[1]);
    if (gdpr)
        platform::AdPartners::LiftoffSetGDPRStatus(grantGDPR != m_LiftOffInvertGDPRConsent, kLiftOffConsentVersion);
    if (ccpa) platform::AdPartners::LiftoffSetCCPAStatus(grantCCPA != m_LiftOffInvertCCPAConsent);
}

// --- consent codes
// ----------------------------------------------------------------------------------------------------

std::string GDPRConsent::AndroidSegment(std::string_view text) {
    std::string found;
    for (const std::string& segment : Split(text, '|'))
        if (platform::ContainsIgnoreCase(segment, "android")) found = segment;
    return found;
}

// Searches the Android segment for the word anywhere, not for a whole item.
// "android,forceGDPRConsentOn" therefore also counts as requiring the GDPR, since it contains
// "gdpr" when case is ignored.
bool GDPRConsent::CheckForConsentType(_ConsentType type) const {
    const std::string segment = AndroidSegment(m_GeneralConsentCodeRequried);
    if (type == _ConsentType::GDPR) return platform::ContainsIgnoreCase(segment, "gdpr");
    if (type == _ConsentType::CCPA) return platform::ContainsIgnoreCase(segment, "ccpa");
    return false;
}

// Unlike CheckForConsentType this searches the whole text, so a word in another platform's segment
// counts as well. On its own it triggers no partner call, because the calls depend on the required
// flags.
bool GDPRConsent::CheckIfGDPRIsForcedOn() const {
    return platform::ContainsIgnoreCase(m_GeneralConsentCodeRequried, "forceGDPRConsentOn");
}

bool GDPRConsent::CheckIfCCPAIsForcedOn() const {
    return platform::ContainsIgnoreCase(m_GeneralConsentCodeRequried, "forceCCPAConsentOn");
}

// Rebuilds the four partner flags from the setting. A text shorter than three characters leaves
// the flags as they are; a longer one without an Android segment turns all four off.
void GDPRConsent::SplitAndSetConsentCodes() {
    Util::Log(this, "[ SplitAndSetConsentCodes: " + m_DeviceAdSourceConsentCode + " ]", this, Logging::Advertising);
    if (m_DeviceAdSourceConsentCode.size() < 3) return;
    const std::string segment = AndroidSegment(m_DeviceAdSourceConsentCode);
    m_UseApplovinConsentCode = m_UseLiftOffConsentCode = m_UseMintegralConsentCode = m_UseVelsor3DConsentCode = false;
    if (segment.size() < 2) return;
    const std::vector<std::string> items = Split(segment, ',');
    // Starts at 1 because the first item is the platform name. "android,a,mintegral" switches on
    // AppLovin and Mintegral and leaves the other two off.
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::string& item = items[i];
        // The one-letter codes are compared as whole items. A search inside the item would take
        // the "a" in "mintegral" for AppLovin.
        if (platform::ContainsIgnoreCase(item, "applovin") || item == "a" || item == "A")
            m_UseApplovinConsentCode = true;
        if (platform::ContainsIgnoreCase(item, "liftoff") || item == "l" || item == "L") m_UseLiftOffConsentCode = true;
        if (platform::ContainsIgnoreCase(item, "mintegral") || item == "m" || item == "M")
            m_UseMintegralConsentCode = true;
        if (platform::ContainsIgnoreCase(item, "velsor3D") || item == "v" || item == "V")
            m_UseVelsor3DConsentCode = true;
    }
}

// Adds the word that makes SetConsent skip the partner calls. The test at the top keeps it from
// being added again on each call.
void GDPRConsent::AutoDisableConsentCode() {
    if (m_AdvertsDisabled.find("ignoreCode") != std::string::npos) return;
    Util::Log(this, "[ Admob: AutoDisableConsentCode. Adding 'ignoreCode' code to string ]", this,
              Logging::Advertising);
    // The word joins whichever segment is last: "android,b|ios,f" becomes
    // "android,b|ios,f,ignoreCode". That is enough, because SetConsent searches the whole text and
    // not one segment.
    m_AdvertsDisabled += ",ignoreCode";
    Util::Log(this, "m_AdvertsDisabled: " + m_AdvertsDisabled, this, Logging::Advertising);
}

// Maintains the stored cookie flag in two independent steps: an existing flag may be deleted, and
// then a new value may be written. The text setting steers both, while
// m_SetGADConsentCookiePrefFlag must be on for a write.
void GDPRConsent::CheckSetGADFlag(bool consent) {
    if (AndroidPreferences::HasKey(kCookieFlagKey)) {
        Util::Log(this, "[ AdMob: We Have Found The 'gad_has_consent_for_cookies' Flag ]", this, Logging::Advertising);
        if (platform::ContainsIgnoreCase(m_SetGADConsentFlagManually, "delete")) {
            Util::Log(this, "[ AdMob: We Have Found The 'gad_has_consent_for_cookies' Flag, we are now deleting it ]",
                      this, Logging::Advertising);
            AndroidPreferences::DeleteKey(kCookieFlagKey);
        } else {
            Util::Log(this,
                      "[ AdMob: We Have Found The 'gad_has_consent_for_cookies' Flag, ignoring it for the moment ]",
                      this, Logging::Advertising);
        }
    } else {
        Util::Log(this, "[ AdMob: 'gad_has_consent_for_cookies' Flag Not Present ]", this, Logging::Advertising);
    }
    // Tested after the deletion, so a setting that holds both "delete" and "ignore" removes the
    // flag and then writes nothing.
    if (platform::ContainsIgnoreCase(m_SetGADConsentFlagManually, "ignore")) {
        Util::Log(this, "[ SetGADConsentFlagManually: ( ignore ) so just return, it is optional anyway ]", this,
                  Logging::Advertising);
        return;
    }
    const std::vector<std::string> items = Split(m_SetGADConsentFlagManually, ',');
    // Only a third item of exactly "0" turns this off. A shorter setting, an empty one included,
    // leaves it on, so a refusal is then written as 0.
    const bool setEvenIfZero = !(items.size() > 2 && items[2] == "0");
    platform::Debug::Log("[ GDPRConsent: CheckSetGADFlag: " + m_SetGADConsentFlagManually + " ( cookie flag " +
                             TrueFalse(m_SetGADConsentCookiePrefFlag) + " ) ( setEvenIfZero " +
                             TrueFalse(setEvenIfZero) + " ) ]",
                         this);
    if (m_SetGADConsentCookiePrefFlag) {
        // The flag says 1 only for a player who consented; the settings may keep a refusal from being written.
        try {
            if (consent)
                platform::MobileAds::SetApplicationPreferenceInt(kCookieFlagKey, 1);
            else if (setEvenIfZero)
                platform::MobileAds::SetApplicationPreferenceInt(kCookieFlagKey, 0);
        } catch (const std::exception& e) {
            platform::CountDroppedFault(e);
            try {
                // If the first write throws, 0 is tried in its place, so the fallback never claims
                // a consent. A second failure is only counted, and SetConsent carries on.
                platform::MobileAds::SetApplicationPreferenceInt(kCookieFlagKey, 0);
            } catch (const std::exception& again) {
                platform::CountDroppedFault(again);
            }
        }
    }
    platform::Debug::Log("[ GDPRConsent: CheckSetGADFlag Finished Porcessing ]", this);
}

// Tells whether the Android segment switches an advert type off, with one letter per type:
// "android,b,r" disables banners and rewarded adverts. It is more than a query: a "BT" item met on
// the way changes the banner refresh time.
bool GDPRConsent::IsAdvertDisabled(Advertising::CAdMediationServer::_AdvertType type) {
    using T = Advertising::CAdMediationServer::_AdvertType;
    const std::string segment = AndroidSegment(m_AdvertsDisabled);
    // Without an Android segment nothing is disabled, even if other platforms list types.
    if (segment.size() <= 1) return false;
    const std::vector<std::string> items = Split(segment, ',');
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::string& item = items[i];
        if ((item == "o" || item == "O") && type == T::OpenAtStart) return true;
        if ((item == "b" || item == "B") && type == T::Banner) return true;
        if ((item == "f" || item == "F") && type == T::Fullscreen) return true;
        if ((item == "r" || item == "R") && type == T::Rewarded) return true;
        if (platform::ContainsIgnoreCase(item, "BT")) {
            float seconds = 0;
            // The number is read from the third character on, so the item has to begin with "BT",
            // as in "BT30" for 30 seconds. Since the item contains "BT" it has at least two
            // characters, which keeps substr(2) within range.
            if (!platform::TryParseFloat(std::string_view(item).substr(2), seconds)) {
                Util::Log(this, "[ ERROR: Parsing Banner Timer From Remote Config ( 'AdvertTypesDisabled' ) ]", this,
                          Logging::Advertising);
            } else if (seconds >= 15) {
                if (Advertising::CAdMediationServer* facade = m_AdvertMediationServerComp.get())
                    facade->SetBannerTimer(seconds);
                else
                    platform::LogOnce("GDPRConsent: no facade for the banner timer",
                                      "[ GDPRConsent: no advert facade; the banner refresh time is not passed on ]",
                                      this);
            }
        }
    }
    return false;
}

// --- notes and debugging
// ----------------------------------------------------------------------------------------------

void GDPRConsent::ClearNotesDisplayedValue() {
    // Forgets the date of the notes last displayed, and saves at once so that the removal does not
    // wait for a later save.
    platform::PlayerPrefs::DeleteKey("displayedNotesDate");
    platform::PlayerPrefs::Save();
}

// Clears the saved consent and "npa" keys along with the SDK's own consent state. The component's
// fields, such as m_FormBeenShown and m_FormLoads, are not reset, so the automatic form does not
// start again on this instance.
void GDPRConsent::DebugReset() {
    platform::PlayerPrefs::DeleteKey("androidConsentObtained");
    platform::PlayerPrefs::Save();
    platform::PlayerPrefs::DeleteKey("npa");
    platform::PlayerPrefs::Save();
    ConsentSdk::Reset();
}

bool GDPRConsent::IsRunningOnSimulator() {
    Util::Log(this, "[ AdMob: We Are Not On a iOS Simulator ]", this, Logging::Advertising);
    return false;
}

// --- registration
// -----------------------------------------------------------------------------------------------------

void RegisterGDPRConsentTypes(platform::TypeRegistry& reg) {
    using G = GDPRConsent;
    // The texts are the names the registry uses for the members, kept equal to the C++ names here.
    // m_ConsentGiven and m_FormLoads are not registered, and of the methods only the three at the
    // end are.
    RegisterSingleton<G>(reg, "GDPRConsent")
        .field("m_State", &G::m_State)
        .field("m_DebugCountry", &G::m_DebugCountry)
        .field("m_DebugBlueStacksId", &G::m_DebugBlueStacksId)
        .field("m_SetDebugATTDeviceVersion", &G::m_SetDebugATTDeviceVersion)
        .field("m_DebugIsATTAllowed", &G::m_DebugIsATTAllowed)
        .field("m_CheckATTBeforeSettingConsent", &G::m_CheckATTBeforeSettingConsent)
        .field("m_TestAdsEnabled", &G::m_TestAdsEnabled)
        .field("m_RemoteConfigEnabled", &G::m_RemoteConfigEnabled)
        .field("m_ShowGDPROnATTNoTracking", &G::m_ShowGDPROnATTNoTracking)
        .field("m_HideAdvertBannersWhenPlaying", &G::m_HideAdvertBannersWhenPlaying)
        .field("m_SetNPAStashelFlag", &G::m_SetNPAStashelFlag)
        .field("m_ClearNPAStashelFlag", &G::m_ClearNPAStashelFlag)
        .field("m_SetGADConsentCookiePrefFlag", &G::m_SetGADConsentCookiePrefFlag)
        .field("m_CheckForTCFString", &G::m_CheckForTCFString)
        .field("m_EmailAddress", &G::m_EmailAddress)
        .field("m_DisplayNotes", &G::m_DisplayNotes)
        .field("m_DisplayNotesDate", &G::m_DisplayNotesDate)
        .field("m_HaveWeShownNotes", &G::m_HaveWeShownNotes)
        .field("m_RemoteConfigTimeOut", &G::m_RemoteConfigTimeOut)
        .field("m_ForceDebugConsent", &G::m_ForceDebugConsent)
        .field("m_ForceDebugConsent_IOS", &G::m_ForceDebugConsent_IOS)
        .field("m_ForceDebugConsent_Android", &G::m_ForceDebugConsent_Android)
        .field("m_InitialiseFacebookAds", &G::m_InitialiseFacebookAds)
        .field("m_ShowIOS_CMP_Dialog", &G::m_ShowIOS_CMP_Dialog)
        .field("m_AdvertsEnabledIOS", &G::m_AdvertsEnabledIOS)
        .field("m_AdvertsEnabledAndroid", &G::m_AdvertsEnabledAndroid)
        .field("m_AdvertsDisabled", &G::m_AdvertsDisabled)
        .field("m_DeviceAdSourceConsentCode", &G::m_DeviceAdSourceConsentCode)
        .field("m_UseApplovinConsentCode", &G::m_UseApplovinConsentCode)
        .field("m_UseLiftOffConsentCode", &G::m_UseLiftOffConsentCode)
        .field("m_UseVelsor3DConsentCode", &G::m_UseVelsor3DConsentCode)
        .field("m_UseMintegralConsentCode", &G::m_UseMintegralConsentCode)
        .field("m_ModifyLiftOffConsent_IOS", &G::m_ModifyLiftOffConsent_IOS)
        .field("m_LiftOffForceGDPR_Consent_IOS", &G::m_LiftOffForceGDPR_Consent_IOS)
        .field("m_LiftOffForceCCPA_Consent_IOS", &G::m_LiftOffForceCCPA_Consent_IOS)
        .field("m_LiftOffForceCOPPA_Consent_IOS", &G::m_LiftOffForceCOPPA_Consent_IOS)
        .field("m_ModifyLiftOffConsent_Android", &G::m_ModifyLiftOffConsent_Android)
        .field("m_LiftOffForceGDPR_Consent_Android", &G::m_LiftOffForceGDPR_Consent_Android)
        .field("m_LiftOffForceCCPA_Consent_Android", &G::m_LiftOffForceCCPA_Consent_Android)
        .field("m_LiftOffForceCOPPA_Consent_Android", &G::m_LiftOffForceCOPPA_Consent_Android)
        .field("m_OverrideApplovinValues", &G::m_OverrideApplovinValues)
        .field("m_OverrideVelsorValues", &G::m_OverrideVelsorValues)
        .field("m_OverrideMintegralValues", &G::m_OverrideMintegralValues)
        .field("m_AdvertMediationServerComp", &G::m_AdvertMediationServerComp)
        .field("m_SkAdNetworksObject", &G::m_SkAdNetworksObject)
        .field("m_NoConsentDialog", &G::m_NoConsentDialog)
        .field("m_DoWeHaveTCFConsentString", &G::m_DoWeHaveTCFConsentString)
        .field("m_LiftOffInvertCCPAConsent", &G::m_LiftOffInvertCCPAConsent)
        .field("m_LiftOffInvertGDPRConsent", &G::m_LiftOffInvertGDPRConsent)
        .field("m_LiftOffManuallySetCCPAValue", &G::m_LiftOffManuallySetCCPAValue)
        .field("m_SetGADConsentFlagManually", &G::m_SetGADConsentFlagManually)
        .field("m_GeneralConsentCodeRequried", &G::m_GeneralConsentCodeRequried)
        .field("m_AutoDisableConsentCodeIfNotNeeded", &G::m_AutoDisableConsentCodeIfNotNeeded)
        .field("m_EnableOpenAtStartErrorCheck", &G::m_EnableOpenAtStartErrorCheck)
        .field("m_OpenAtStartCheckTimer", &G::m_OpenAtStartCheckTimer)
        .field("m_UseFullscreenRefocusAds", &G::m_UseFullscreenRefocusAds)
        .field("m_OverrideConsentTRUE", &G::m_OverrideConsentTRUE)
        .field("m_InitTimer", &G::m_InitTimer)
        .field("m_IsConsentRequried", &G::m_IsConsentRequried)
        .field("m_FormBeenShown", &G::m_FormBeenShown)
        .field("m_AdMobPublisherId", &G::m_AdMobPublisherId)
        .method<&G::ResetConsentForm>("ResetConsentForm")
        .method<&G::ClearNotesDisplayedValue>("ClearNotesDisplayedValue")
        .method<&G::DebugReset>("DebugReset");
}
