/*
 * Prepares the consent flow: replays the saved advert-unit texts, waits for a timer, fetches the
 * remote configuration and copies it into GDPRConsent before activating that component's object.
 * FixedUpdate drives this with two timers, one that delays the start and one that limits the wait.
 * The fetch runs through a chain of callbacks, from service start and sign-in to
 * ApplyRemoteSettings, and each of them first tests that this component still exists. An error in
 * the chain is not reported to FixedUpdate, which relies on the time-out to go on without the
 * configuration.
 */
#include "adverts/consent/consent_form_selection.h"

#include "adverts/consent/consent_text.h"
#include "adverts/consent/iab_data_access.h"
#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

#include <exception>

namespace RemoteConfig = platform::RemoteConfig;

namespace {

constexpr const char* kNotesDateKey = "displayedNotesDate";

// Null means that the key is absent, which lets callers keep a field as it is. A key that holds a
// JSON null still gives a pointer.
const platform::Json* Find(const platform::Json& config, const char* key) {
    auto it = config.find(key);
    return it == config.end() ? nullptr : &*it;
}

/// The open-at-start check timer written in brackets ("[0.5]"), or 0.25.
float BracketedTimer(const std::string& text) {
    constexpr float kDefault = 0.25f;
    // Without "[0." the text holds no timer in the expected form, so "[1.5]" alone gives 0.25.
    if (!platform::ContainsIgnoreCase(text, "[0.")) return kDefault;
    const std::size_t open = text.find("[0");
    const std::size_t close = text.find(']');
    // In "abc[0.5]" the brackets are at 3 and 7, so the three characters between them, "0.5", are
    // parsed. The first ']' of the text counts, so one that stands before the '[' gives the
    // default.
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) return kDefault;
    float value = kDefault;
    if (!platform::TryParseFloat(std::string_view(text).substr(open + 1, close - open - 1), value)) return kDefault;
    return value;
}

} // namespace

void CConsentFormSelection::OnEnable() {
    const Advertising::CAdMediationServer* facade = m_AdServerComp.get();
    const GDPRConsent* consent = m_GDPRConsentComp.get();
    if (!facade || !consent) return;
    if (platform::GameObject* notch = facade->m_NotchParent.get())
        notch->SetActive(!consent->m_HideAdvertBannersWhenPlaying);
}

void CConsentFormSelection::OnDestroy() {
    // A negative id means that no handler is registered, here and in StartConfigProcess. Resetting
    // it keeps a second call from removing the same handler again.
    if (m_FetchHandler >= 0) RemoteConfig::RemoveFetchCompleted(m_FetchHandler);
    m_FetchHandler = -1;
}

void CConsentFormSelection::ActivateConsent() {
    if (GDPRConsent* consent = m_GDPRConsentComp.get())
        consent->gameObject().SetActive(true);
    else
        platform::LogOnce("CConsentFormSelection: no consent component",
                          "[ CConsentFormSelection: no consent component; the consent flow does not start ]", this);
}

void CConsentFormSelection::FixedUpdate() {
    GDPRConsent* consent = m_GDPRConsentComp.get();
    // Runs in the first step only, ahead of the timers, so that ids saved by an earlier start are
    // in place even if no configuration arrives. The flag is set without a consent component too,
    // so there is no second attempt.
    if (!m_CheckedSavedUnitId) {
        Util::Log(this, "[ Check and Process Unit's ]", this, Logging::Advertising);
        if (platform::PlayerPrefs::HasKey("appUnitId_IOS")) {
            if (consent)
                consent->ProcessDataString(GDPRConsent::_Platform::iOS,
                                           platform::PlayerPrefs::GetString("appUnitId_IOS"));
        } else {
            Util::Log(this, "[ Missing iOS Unit ID ]", this, Logging::Advertising);
        }
        if (platform::PlayerPrefs::HasKey("appUnitId_ANDROID")) {
            if (consent)
                consent->ProcessDataString(GDPRConsent::_Platform::Android,
                                           platform::PlayerPrefs::GetString("appUnitId_ANDROID"));
        } else {
            Util::Log(this, "[ Missing Android Unit ID ]", this, Logging::Advertising);
        }
        m_CheckedSavedUnitId = true;
    }
    // ApplyRemoteSettings leaves this component enabled, so this return is what stops both timers
    // once the settings are in.
    if (m_InitialisedRemoteSettings) return;
    // The time-out and the settings live in the consent component. Without it there is nothing to
    // wait for, and ActivateConsent just logs.
    if (!consent) {
        ActivateConsent();
        setEnabled(false);
        return;
    }

    const float delta = platform::Time::deltaTime();
    // A value of zero or less from the start means no time-out. The count runs down in the consent
    // component's own field, so the value logged by ApplyRemoteSettings is the time left.
    if (consent->m_RemoteConfigTimeOut > 0) {
        consent->m_RemoteConfigTimeOut -= delta;
        if (consent->m_RemoteConfigTimeOut <= 0) {
            Util::Log(this, "[ CConsentFormSelection: TimeOut so just move on and go into the app ]", this,
                      Logging::Advertising);
            // The fetch handler stays registered until OnDestroy, so an answer that comes after
            // the time-out still reaches ApplyRemoteSettings.
            ActivateConsent();
            setEnabled(false);
            return;
        }
    }

    // The part below the inner return runs once, in the step that brings the timer to zero or
    // less. From 0.03 with steps of 0.02 the first step leaves 0.01 and returns; the second gives
    // -0.01 and goes on, and later steps skip the block.
    if (m_ProcessTimer > 0) {
        m_ProcessTimer -= delta;
        if (m_ProcessTimer > 0) return;
        const bool reachable =
            platform::Application::internetReachability() != platform::NetworkReachability::NotReachable;
        if (reachable && consent->m_RemoteConfigEnabled) {
            StartConfigProcess();
        } else {
            // With a network but the remote configuration switched off, the settings count as
            // final. Without a network the flag stays false, though the consent flow starts all
            // the same.
            if (reachable) m_InitialisedRemoteSettings = true;
            ActivateConsent();
            setEnabled(false);
        }
    }
}

void CConsentFormSelection::StartConfigProcess() {
    Util::Log(this, "[ RemoteConfig: Start ]", this, Logging::Advertising);
    // Returning without a connection leaves the component enabled, so a running time-out goes on
    // counting and starts the consent flow later.
    const platform::NetworkReachability reach = platform::Application::internetReachability();
    if (reach != platform::NetworkReachability::ReachableViaCarrierDataNetwork &&
        reach != platform::NetworkReachability::ReachableViaLocalAreaNetwork)
        return;
    // The callbacks hold a Ref and not a plain pointer, because they may run after this component
    // has gone.
    platform::Ref<CConsentFormSelection> self(this);
    InitializeRemoteConfigAsync([self] {
        CConsentFormSelection* selection = self.get();
        if (!selection) return;
        try {
            // One handler per component is enough; a second one would apply each answer twice.
            if (selection->m_FetchHandler < 0)
                selection->m_FetchHandler =
                    RemoteConfig::AddFetchCompleted([self](const platform::RemoteConfigResponse& r) {
                        if (CConsentFormSelection* s = self.get()) s->ApplyRemoteSettings(r);
                    });
            // The handler has to be registered before the fetch starts, or an early answer could
            // be missed.
            RemoteConfig::Fetch(platform::Json::object(), platform::Json::object());
        } catch (const std::exception& e) {
            // The time-out starts the consent flow.
            platform::CountDroppedFault(e);
        }
    });
}

// Calls done once the services are up and a player is signed in, using an existing sign-in when
// there is one. After an error done is not called, and the caller is not told.
void CConsentFormSelection::InitializeRemoteConfigAsync(std::function<void()> done) {
    platform::Ref<CConsentFormSelection> self(this);
    auto signIn = [self, done](const std::optional<std::string>& error) {
        if (error || !self) return;
        // The callback needs a try block of its own, since it may run after the one around
        // InitializeServices has been left.
        try {
            if (RemoteConfig::IsSignedIn()) {
                done();
                return;
            }
            RemoteConfig::SignInAnonymously([self, done](const std::optional<std::string>& signInError) {
                if (!signInError && self) done();
            });
        } catch (const std::exception& e) {
            platform::CountDroppedFault(e);
        }
    };
    try {
        RemoteConfig::InitializeServices(signIn);
    } catch (const std::exception& e) {
        platform::CountDroppedFault(e);
    }
}

bool CConsentFormSelection::GetBoolValue(const platform::Json& token, std::string_view keyName) {
    // A contains test on the text: "TRUE", "true" and a JSON true, which is dumped as "true", all
    // count as set, while 1 and "yes" do not.
    const bool value = platform::ContainsIgnoreCase(TokenText(token), "True");
    Util::Log(this, "Config: " + std::string(keyName) + (value ? " ( TRUE )" : " ( FALSE )"), this,
              Logging::Advertising);
    return value;
}

std::string CConsentFormSelection::TokenText(const platform::Json& token) {
    // dump() would put quotation marks around a string, so a string is returned as it stands.
    // Other values become their JSON text, such as "0.5".
    if (token.is_string()) return token.get<std::string>();
    return token.dump();
}

void CConsentFormSelection::ApplyRemoteSettings(const platform::RemoteConfigResponse&) {
    Util::Log(this, "[ RemoteConfig: Process Remove Config Settings ]", this, Logging::Advertising);
    GDPRConsent* consent = m_GDPRConsentComp.get();
    if (!consent) {
        ActivateConsent();
        m_InitialisedRemoteSettings = true;
        return;
    }
    GDPRConsent& g = *consent;
    const platform::Json& config = RemoteConfig::Config();
    bool notesWithDate = false;
    // A missing configuration, or one that is no object, skips the whole block; the consent flow
    // still starts at the end of the method.
    if (RemoteConfig::HasConfig() && config.is_object()) {
        // Both helpers leave the field alone when the key is absent. This one also tells whether
        // the key was there, so that a value is logged only when it was replaced.
        auto text = [&](const char* key, std::string& field) {
            const platform::Json* value = Find(config, key);
            if (value) field = TokenText(*value);
            return value != nullptr;
        };
        auto flag = [&](const char* key, bool& field) {
            if (const platform::Json* value = Find(config, key)) field = GetBoolValue(*value, key);
        };

        if (text("AdvertTypesDisabled", g.m_AdvertsDisabled))
            Util::Log(this, "Config: m_AdvertsDisabled: " + g.m_AdvertsDisabled, this, Logging::Advertising);
        if (const platform::Json* notes = Find(config, "DisplayNotes")) {
            // "<date>,Hello" sets the date and the text "Hello", while "Hello" alone sets just the
            // text. A further comma ends the text, because only the second item is used.
            const std::vector<std::string> items = consent_detail::Split(TokenText(*notes), ',');
            g.m_DisplayNotes = items[0];
            if (items.size() >= 2) {
                g.m_DisplayNotesDate = items[0];
                g.m_DisplayNotes = items[1];
                notesWithDate = true;
            }
        }
        // Three settings are searched for within this one text. That happens even when
        // AdvertTypesDisabled is absent, so they then follow the value the field already had.
        g.m_UseFullscreenRefocusAds = platform::ContainsIgnoreCase(g.m_AdvertsDisabled, "useFullscreenRefocusAds");
        if (g.m_UseFullscreenRefocusAds)
            Util::Log(this, "Config: m_AdvertsDisabled: Use Fullscreen Ads instead of OpenAtStart", this,
                      Logging::Advertising);
        g.m_EnableOpenAtStartErrorCheck =
            platform::ContainsIgnoreCase(g.m_AdvertsDisabled, "EnableOpenAtStartErrorCheck");
        g.m_OpenAtStartCheckTimer = BracketedTimer(g.m_AdvertsDisabled);
        Util::Log(this, "Config: m_OpenAtStartCheckTimer: " + platform::FormatFloat(g.m_OpenAtStartCheckTimer), this,
                  Logging::Advertising);

        text("EmailAddress", g.m_EmailAddress);
        flag("AdvertsEnablediOS", g.m_AdvertsEnabledIOS);
        flag("AdvertsEnabledAndroid", g.m_AdvertsEnabledAndroid);
        if (text("DeviceAdSourceConsentCode", g.m_DeviceAdSourceConsentCode))
            Util::Log(this, "Config: m_DeviceAdSourceConsentCode: " + g.m_DeviceAdSourceConsentCode, this,
                      Logging::Advertising);
        if (text("OverrideApplovinConsentValues", g.m_OverrideApplovinValues))
            Util::Log(this, "Config: m_OverrideApplovinValues: " + g.m_OverrideApplovinValues, this,
                      Logging::Advertising);
        if (text("OverrideVelsorConsentValues", g.m_OverrideVelsorValues))
            Util::Log(this, "Config: m_OverrideVelsorValues", this, Logging::Advertising);
        if (text("OverrideMintegralConsentValue", g.m_OverrideMintegralValues))
            Util::Log(this, "Config: m_OverrideMintegralValues", this, Logging::Advertising);
        if (text("SetGADConsentFlagManually", g.m_SetGADConsentFlagManually))
            Util::Log(this, "Config: setGADConsentFlagManually [ " + g.m_SetGADConsentFlagManually + " ]", this,
                      Logging::Advertising);
        if (text("GeneralConsentCodeRequried", g.m_GeneralConsentCodeRequried))
            Util::Log(this, "Config: GeneralConsentCodeRequried [ " + g.m_GeneralConsentCodeRequried + " ]", this,
                      Logging::Advertising);
        flag("forcedDebugConsent", g.m_ForceDebugConsent);
        flag("AutoDisableConsentCodeIfNotNeeded", g.m_AutoDisableConsentCodeIfNotNeeded);
        flag("forcedDebugConsent_IOS", g.m_ForceDebugConsent_IOS);
        flag("forcedDebugConsent_Android", g.m_ForceDebugConsent_Android);
        flag("initialiseFacebookAds", g.m_InitialiseFacebookAds);
        flag("GDPROnAttNoTracking", g.m_ShowGDPROnATTNoTracking);
        flag("CheckATTBeforeSettingConsent", g.m_CheckATTBeforeSettingConsent);
        flag("CheckForTCFString", g.m_CheckForTCFString);
        flag("LiftOffInvertCCPAConsent", g.m_LiftOffInvertCCPAConsent);
        flag("LiftOffInvertGDPRConsent", g.m_LiftOffInvertGDPRConsent);
        flag("UseApplovinConsentCode", g.m_UseApplovinConsentCode);
        flag("UseLiftOffConsentCode", g.m_UseLiftOffConsentCode);
        flag("UseVelsor3DConsentCode", g.m_UseVelsor3DConsentCode);
        flag("UseMintegralConsentCode", g.m_UseMintegralConsentCode);
        flag("ShowiOSCMPDialog", g.m_ShowIOS_CMP_Dialog);
        flag("SetNPAStashelFlag", g.m_SetNPAStashelFlag);
        flag("ClearNPAStashelFlag", g.m_ClearNPAStashelFlag);
        flag("SetGADConsentCookiePrefFlag", g.m_SetGADConsentCookiePrefFlag);
        flag("ModifyLiftOffConsent_IOS", g.m_ModifyLiftOffConsent_IOS);
        flag("LiftOffForceGDPR_Consent_IOS", g.m_LiftOffForceGDPR_Consent_IOS);
        flag("LiftOffForceCCPA_Consent_IOS", g.m_LiftOffForceCCPA_Consent_IOS);
        flag("LiftOffForceCOPPA_Consent_IOS", g.m_LiftOffForceCOPPA_Consent_IOS);
        flag("ModifyLiftOffConsent_Android", g.m_ModifyLiftOffConsent_Android);
        flag("LiftOffForceGDPR_Consent_Android", g.m_LiftOffForceGDPR_Consent_Android);
        flag("LiftOffForceCCPA_Consent_Android", g.m_LiftOffForceCCPA_Consent_Android);
        flag("LiftOffForceCOPPA_Consent_Android", g.m_LiftOffForceCOPPA_Consent_Android);
        text("LiftOffManuallySetCCPAValue", g.m_LiftOffManuallySetCCPAValue);
        // The texts of both platforms are handled on every device; the platform argument decides
        // which stored key and which id fields they go to.
        if (const platform::Json* ios = Find(config, "AdUnitId_iOS"))
            g.ProcessDataString(GDPRConsent::_Platform::iOS, TokenText(*ios));
        if (const platform::Json* android = Find(config, "AdUnitId_Android"))
            g.ProcessDataString(GDPRConsent::_Platform::Android, TokenText(*android));

        // CheckProcessNotes reads the date and the text from the consent component, so both must
        // be set by now. A note without a date leaves m_HaveWeShownNotes as it was.
        if (notesWithDate) CheckProcessNotes();
        // m_FetchLeaves measures one fetch against kMaxValuesPerFetch, so it begins again here;
        // m_Values keeps what it already holds.
        m_FetchLeaves = 0;
        TraverseJObject(config, "");
    }

    Util::Log(this, "[ RemoteConfig: Finished Processing Remote Config Settings ]", this, Logging::Advertising);
    Util::Log(this, "[ RemoteConfig: TimeOut Timer Value: " + platform::FormatFloat(g.m_RemoteConfigTimeOut) + " ]",
              this, Logging::Advertising);

    Util::Log(this, "[ ADMOB: TCF: Initial TCF String Check ]", this, Logging::Advertising);
    // Reset first, so that the answer is false and not a leftover when the check is switched off.
    g.m_DoWeHaveTCFConsentString = false;
    if (g.m_CheckForTCFString) {
        // The consent SDK keeps the TC string in the application's default shared preferences.
        g.m_DoWeHaveTCFConsentString = !IABDataAccess::GetTCString().empty();
        Util::Log(this,
                  g.m_DoWeHaveTCFConsentString
                      ? "[ ADMOB: TCF: We have found a TCF string ]"
                      : "[ ADMOB: TCF: We don't have a TCF string, either first install or not needed ]",
                  this, Logging::Advertising);
    }
    // Activation comes after the last setting is written, so that the consent component does not
    // start with half of them.
    ActivateConsent();
    m_InitialisedRemoteSettings = true;
}

void CConsentFormSelection::CheckProcessNotes() {
    GDPRConsent* consent = m_GDPRConsentComp.get();
    if (!consent) return;
    // Shown is the starting assumption; only a date newer than the stored one turns it round.
    consent->m_HaveWeShownNotes = true;
    platform::DateTime notesDate = platform::DateTime::MinValue;
    // An unreadable date becomes MinValue, which can't be later than the stored date, so such
    // notes count as shown.
    if (!platform::DateTime::TryParseExact(consent->m_DisplayNotesDate, "dd-MM-yy", notesDate))
        notesDate = platform::DateTime::MinValue;
    platform::DateTime stored = platform::DateTime::MinValue;
    // With no stored date the initial one is saved and compared against, so a new player sees only
    // notes dated after it.
    if (!platform::PlayerPrefs::HasKey(kNotesDateKey)) {
        platform::PlayerPrefs::SetString(kNotesDateKey, kInitialNotesDate);
        platform::PlayerPrefs::Save();
        platform::DateTime::TryParse(kInitialNotesDate, stored);
    } else if (!platform::DateTime::TryParse(platform::PlayerPrefs::GetString(kNotesDateKey), stored)) {
        // An unreadable stored date also falls back to MinValue, and a readable note date after
        // that is then shown.
        stored = platform::DateTime::MinValue;
    }
    if (notesDate > stored) {
        consent->m_HaveWeShownNotes = false;
        // The date is stored as soon as the notes are found to be due, not after they have been
        // displayed.
        platform::PlayerPrefs::SetString(kNotesDateKey, notesDate.ToString("d"));
        platform::PlayerPrefs::Save();
        Util::Log(this, "[ Notes To Show: " + consent->m_DisplayNotes + " ]", this, Logging::Advertising);
    } else {
        Util::Log(this, "[ Notes Have Already Been Shown ]", this, Logging::Advertising);
    }
}

void CConsentFormSelection::AddValue(const std::string& path, const platform::Json& value) {
    // Values taken before the limit was reached stay in the list; the rest are dropped with one
    // log line.
    if (m_FetchLeaves >= kMaxValuesPerFetch) {
        platform::LogOnce("CConsentFormSelection: values",
                          "[ CConsentFormSelection: the configuration has more than " +
                              std::to_string(kMaxValuesPerFetch) + " values; the rest are left out ]",
                          this);
        return;
    }
    ++m_FetchLeaves;
    m_Values.push_back({path, TokenText(value)});
}

void CConsentFormSelection::TraverseJObject(const platform::Json& object, const std::string& parentKey) {
    TraverseObject(object, parentKey, 0);
}

void CConsentFormSelection::TraverseJArray(const platform::Json& array, const std::string& parentKey) {
    TraverseArray(array, parentKey, 0);
}

void CConsentFormSelection::TraverseObject(const platform::Json& object, const std::string& parentKey, int depth) {
    if (!object.is_object()) return;
    // Bounds the recursion, so that deep nesting can't use up the stack. TraverseArray has no test
    // of its own, but it adds to the depth and goes deeper only through this method.
    if (depth > kMaxDepth) {
        platform::LogOnce("CConsentFormSelection: depth",
                          "[ CConsentFormSelection: the configuration nests deeper than " + std::to_string(kMaxDepth) +
                              " levels; the deeper values are left out ]",
                          this);
        return;
    }
    for (const auto& [name, value] : object.items()) {
        // The top level has an empty parent key and so gets no leading dot: {"a":{"b":1}} gives
        // the path "a.b".
        const std::string path = parentKey.empty() ? name : parentKey + "." + name;
        if (value.is_object())
            TraverseObject(value, path, depth + 1);
        else if (value.is_array())
            TraverseArray(value, path, depth + 1);
        else
            AddValue(path, value);
    }
}

void CConsentFormSelection::TraverseArray(const platform::Json& array, const std::string& parentKey, int depth) {
    if (!array.is_array()) return;
    for (std::size_t i = 0; i < array.size(); ++i) {
        const platform::Json& element = array[i];
        // Objects in an array get their index, so {"a":[{"b":1}]} gives "a[0].b". Other elements
        // share the array's path: {"a":[1,2]} gives two entries named "a". An array within an
        // array is not opened but kept as one entry with its JSON text.
        if (element.is_object())
            TraverseObject(element, parentKey + "[" + std::to_string(i) + "]", depth + 1);
        else
            AddValue(parentKey, element);
    }
}

void RegisterConsentFormSelectionTypes(platform::TypeRegistry& reg) {
    using S = CConsentFormSelection;
    // The record makes the entries of m_Values reachable by field name, as the component's own
    // fields are.
    reg.record<S::CValue>("CConsentFormSelection.CValue")
        .field("m_Name", &S::CValue::m_Name)
        .field("m_Value", &S::CValue::m_Value);
    reg.type<S>("CConsentFormSelection")
        .field("m_GDPRConsentComp", &S::m_GDPRConsentComp)
        .field("m_AdServerComp", &S::m_AdServerComp)
        .field("m_Values", &S::m_Values)
        .field("m_InitialisedRemoteSettings", &S::m_InitialisedRemoteSettings)
        .field("m_ProcessTimer", &S::m_ProcessTimer)
        .field("m_CheckedSavedUnitId", &S::m_CheckedSavedUnitId);
}
