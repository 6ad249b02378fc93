#pragma once
// GDPRConsent: the once-per-scene consent component. Activated by the consent-form selector, it asks the consent SDK
// for the user's consent information, shows the consent form when one is required and then, in SetConsent, passes the
// outcome to the advertising partners, requests the "npa" preference and the cookie-consent flag, and raises the
// shell's flag that starts the advert facade. It also holds every setting the remote configuration writes, the
// per-advert-type switches, the developer notes, the remote advert-unit identifiers and the privacy-options entry
// point of the settings dialog.
//
// The flow fails closed: errors, an unknown status and a form the player closed without choosing pass a refusal, and
// consent needs purpose 1 of the stored TCF purpose consents wherever the GDPR applies. The remote overrides and the
// manual partner values may narrow consent, never grant it. The log never shows a TC string, a consent value or the
// debug device id.

#include "adverts/ads/ad_mediation_server.h"
#include "foundation/core/singleton.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <optional>
#include <string>
#include <string_view>

class CSKAdNetworks;

class GDPRConsent : public CSingleton<GDPRConsent> {
public:
    enum class _AdvertState { AdvertsAllowed = 0, AdvertsDisabled = 1, None = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_AdvertState, AdvertsAllowed, AdvertsDisabled, None)
    enum class _DebugCountry { None = 0, EEU = 1, US_Regulated = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_DebugCountry, None, EEU, US_Regulated)
    enum class _ConsentType { None = 0, GDPR = 1, CCPA = 2, COPPA = 3, OTHER = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_ConsentType, None, GDPR, CCPA, COPPA, OTHER)
    enum class _Platform { Android = 0, iOS = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_Platform, Android, iOS)
    enum class _AdType { Banner = 0, Fullscreen = 1, Rewarded = 2, OpenAtStart = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_AdType, Banner, Fullscreen, Rewarded, OpenAtStart)

    /// The default partner list, general code and Liftoff manual CCPA value.
    static constexpr const char* kDefaultDeviceAdSourceConsentCode =
        "iOS,Applovin,Velsor3D,Mintegral,LiftOff|Android,Applovin,Velsor3D,Mintegral,LiftOff";
    static constexpr const char* kDefaultGeneralConsentCode = "Android,-,-|iOS,-,-";
    static constexpr const char* kDefaultLiftOffManualCCPAValue = "Android,1,1|iOS,1,1";
    /// Consent-form loads tried while the status stays Required before the flow goes on with a refusal.
    static constexpr int kMaxFormLoads = 3;

    // --- the data model, in declaration order -----------------------------------------------------------------------
    /// None until SetConsent has run; then AdvertsAllowed when adverts may be requested, else AdvertsDisabled.
    _AdvertState m_State = _AdvertState::None;
    _DebugCountry m_DebugCountry = _DebugCountry::None;
    /// The test device's hashed id sent with a debug geography.
    std::string m_DebugBlueStacksId;
    bool m_SetDebugATTDeviceVersion = false;
    bool m_DebugIsATTAllowed = true;
    bool m_CheckATTBeforeSettingConsent = false;
    /// The AdMob driver uses the SDK's published test ids; also allows m_ForceDebugConsent_Android.
    bool m_TestAdsEnabled = false;
    bool m_RemoteConfigEnabled = true;
    bool m_ShowGDPROnATTNoTracking = false;
    bool m_HideAdvertBannersWhenPlaying = true;
    /// Request "npa" from the consent value.
    bool m_SetNPAStashelFlag = true;
    /// Request the deletion of "npa" instead.
    bool m_ClearNPAStashelFlag = false;
    /// Write the cookie-consent flag.
    bool m_SetGADConsentCookiePrefFlag = true;
    /// A stored TCF string short-cuts the partner calls.
    bool m_CheckForTCFString = true;
    std::string m_EmailAddress;
    /// Developer notes and their date, "dd-MM-yy".
    std::string m_DisplayNotes;
    std::string m_DisplayNotesDate;
    bool m_HaveWeShownNotes = false;
    /// Seconds the consent-form selector waits for the remote configuration.
    float m_RemoteConfigTimeOut = 6;
    bool m_ForceDebugConsent = true;
    bool m_ForceDebugConsent_IOS = true;
    /// With m_TestAdsEnabled: the consent value is replaced with true before the partner calls.
    bool m_ForceDebugConsent_Android = false;
    bool m_InitialiseFacebookAds = true;
    bool m_ShowIOS_CMP_Dialog = true;
    bool m_AdvertsEnabledIOS = true;
    bool m_AdvertsEnabledAndroid = true;
    /// Disabled advert types per platform and the tokens "ignoreCode" and "ignoreAllSettings".
    std::string m_AdvertsDisabled;
    /// The partners that receive consent calls.
    std::string m_DeviceAdSourceConsentCode = kDefaultDeviceAdSourceConsentCode;
    bool m_UseApplovinConsentCode = true;
    bool m_UseLiftOffConsentCode = true;
    bool m_UseVelsor3DConsentCode = true;
    bool m_UseMintegralConsentCode = true;
    bool m_ModifyLiftOffConsent_IOS = true;
    bool m_LiftOffForceGDPR_Consent_IOS = true;
    bool m_LiftOffForceCCPA_Consent_IOS = true;
    bool m_LiftOffForceCOPPA_Consent_IOS = false;
    /// Liftoff forced-value mode and its values.
    bool m_ModifyLiftOffConsent_Android = true;
    bool m_LiftOffForceGDPR_Consent_Android = true;
    bool m_LiftOffForceCCPA_Consent_Android = true;
    bool m_LiftOffForceCOPPA_Consent_Android = false;
    /// Manual partner values: "0" automatic, else "1," and the values.
    std::string m_OverrideApplovinValues = "0";
    std::string m_OverrideVelsorValues = "0";
    std::string m_OverrideMintegralValues = "0";
    /// The advert facade; the AdMob driver is reached through it.
    platform::Ref<Advertising::CAdMediationServer> m_AdvertMediationServerComp;
    platform::Ref<CSKAdNetworks> m_SkAdNetworksObject;
    /// Deactivated after the privacy-options form.
    platform::Ref<platform::GameObject> m_NoConsentDialog;
    /// A TCF string is stored (set by the consent-form selector after a fetch).
    bool m_DoWeHaveTCFConsentString = false;
    bool m_LiftOffInvertCCPAConsent = false;
    bool m_LiftOffInvertGDPRConsent = false;
    std::string m_LiftOffManuallySetCCPAValue = kDefaultLiftOffManualCCPAValue;
    /// Cookie-flag handling.
    std::string m_SetGADConsentFlagManually = "1,1";
    /// Regulations per platform and the tokens "forceGDPRConsentOn", "forceCCPAConsentOn", "overrideconsentTRUE",
    /// "disableconsentdialog".
    std::string m_GeneralConsentCodeRequried = kDefaultGeneralConsentCode;
    bool m_AutoDisableConsentCodeIfNotNeeded = true;
    bool m_EnableOpenAtStartErrorCheck = false;
    float m_OpenAtStartCheckTimer = 0.25f;
    bool m_UseFullscreenRefocusAds = false;
    /// Every partner gets the consent value whatever regulation applies.
    bool m_OverrideConsentTRUE = false;
    /// Seconds before the flow starts.
    float m_InitTimer = 0.15f;
    /// Cleared when the consent SDK reports that no consent is required.
    bool m_IsConsentRequried = true;
    /// The flow ran once.
    bool m_FormBeenShown = false;
    /// Deployment setting: the AdMob publisher account ("pub-" and digits) every accepted advert-unit id belongs to.
    std::string m_AdMobPublisherId;

    // --- properties -------------------------------------------------------------------------------------------------
    bool DoWeHaveTCFConsentString() const { return m_DoWeHaveTCFConsentString; }
    void setDoWeHaveTCFConsentString(bool value) { m_DoWeHaveTCFConsentString = value; }
    bool LiftOffInvertCCPAConsent() const { return m_LiftOffInvertCCPAConsent; }
    void setLiftOffInvertCCPAConsent(bool value) { m_LiftOffInvertCCPAConsent = value; }
    bool LiftOffInvertGDPRConsent() const { return m_LiftOffInvertGDPRConsent; }
    void setLiftOffInvertGDPRConsent(bool value) { m_LiftOffInvertGDPRConsent = value; }
    const std::string& LiftOffManuallySetCCPAValue() const { return m_LiftOffManuallySetCCPAValue; }
    void setLiftOffManuallySetCCPAValue(std::string value) { m_LiftOffManuallySetCCPAValue = std::move(value); }
    const std::string& SetGADConsentFlagManually() const { return m_SetGADConsentFlagManually; }
    void setSetGADConsentFlagManually(std::string value) { m_SetGADConsentFlagManually = std::move(value); }
    const std::string& GeneralConsentCodeRequried() const { return m_GeneralConsentCodeRequried; }
    void setGeneralConsentCodeRequried(std::string value) { m_GeneralConsentCodeRequried = std::move(value); }
    bool AutoDisableConsentCodeIfNotNeeded() const { return m_AutoDisableConsentCodeIfNotNeeded; }
    void setAutoDisableConsentCodeIfNotNeeded(bool value) { m_AutoDisableConsentCodeIfNotNeeded = value; }
    bool EnableOpenAtStartErrorCheck() const { return m_EnableOpenAtStartErrorCheck; }
    void setEnableOpenAtStartErrorCheck(bool value) { m_EnableOpenAtStartErrorCheck = value; }
    float OpenAtStartCheckTimer() const { return m_OpenAtStartCheckTimer; }
    void setOpenAtStartCheckTimer(float value) { m_OpenAtStartCheckTimer = value; }
    bool UseFullscreenRefocusAds() const { return m_UseFullscreenRefocusAds; }
    void setUseFullscreenRefocusAds(bool value) { m_UseFullscreenRefocusAds = value; }
    bool OverrideConsentTRUE() const { return m_OverrideConsentTRUE; }
    void setOverrideConsentTRUE(bool value) { m_OverrideConsentTRUE = value; }

    /// SetConsent has run: advert requests may leave the facade (with the consent signals it set).
    bool IsConsentSet() const noexcept { return m_State != _AdvertState::None; }
    /// The consent value of the last SetConsent (false before it).
    bool ConsentGiven() const noexcept { return m_ConsentGiven; }

    // --- engine moments ---------------------------------------------------------------------------------------------
    void OnEnable() override;
    /// The start timer: the flow runs once, m_InitTimer after the first enable.
    void FixedUpdate() override;

    // --- the flow ---------------------------------------------------------------------------------------------------
    void ShowForm(bool forceShow);
    void UpdateConsentAfterFormSelection();
    void LoadAndShowConsentForm();
    /// The hub: partners, "npa", the cookie flag, the advert state and the shell's advert flag.
    void SetConsent(bool consent);
    /// The settings dialog's privacy button; the argument is ignored.
    void ResetConsentForm(const std::string& arguments);
    /// Re-evaluates after the privacy-options form.
    void UpdateAndCheckNPAConsent(const std::optional<std::string>& formError);

    // --- consent codes ----------------------------------------------------------------------------------------------
    bool CheckForConsentType(_ConsentType type) const;
    bool CheckIfGDPRIsForcedOn() const;
    bool CheckIfCCPAIsForcedOn() const;
    void SplitAndSetConsentCodes();
    void AutoDisableConsentCode();
    void CheckSetGADFlag(bool consent);
    /// Whether the Android segment of m_AdvertsDisabled disables the type; banner-time items on the way set the
    /// facade's banner refresh.
    bool IsAdvertDisabled(Advertising::CAdMediationServer::_AdvertType type);

    // --- notes and debugging ----------------------------------------------------------------------------------------
    bool HaveNotesBeenShown() const { return m_HaveWeShownNotes; }
    const std::string& GetDisplayNotes() const { return m_DisplayNotes; }
    void ClearNotesDisplayedValue();
    void DebugReset();
    bool IsRunningOnSimulator();
    static bool ValueFromBool(bool value) { return value; }

    // --- remote advert-unit identifiers -----------------------------------------------------------------------------
    /// Unpacks, validates, stores and applies a protected advert-unit text.
    void ProcessDataString(_Platform platform, const std::string& text);
    /// The plain text of a protected text with the scrambling key (the AdMob driver's AppLovin SDK key), or empty for
    /// a text of 150 characters or fewer. Throws std::runtime_error for a malformed text, a text that is no Base64,
    /// an empty key or a checksum mismatch.
    std::string Decode(const std::string& text) const;
    static std::string Decode(const std::string& text, std::string_view key);
    /// Lower-case hexadecimal SHA-256 of the text's bytes.
    static std::string GetHash(std::string_view input);
    /// Whether the text names the publisher account: an advert-unit id "ca-app-pub-<digits>/<digits>" whose publisher
    /// part is exactly m_AdMobPublisherId, or, for a list, any of its items.
    bool IsStringAllowed(std::string_view text) const;
    /// Writes one "<letter>=<id>" item into the driver's detail record for the platform and type.
    void SetAddUnitId(_Platform platform, _AdType type, const std::string& item);

private:
    /// consent narrowed by the stored TCF purpose 1 where the GDPR applies.
    static bool TcfAllowsConsent();
    /// The segment of a code text that the Android platform uses.
    static std::string AndroidSegment(std::string_view text);
    void RequestNPA(bool consent);
    void RaiseAdvertFlag();
    void FinishConsent(bool consent);
    void PartnerAppLovin(bool consent, bool gdpr, bool ccpa);
    void PartnerVelsor(bool consent, bool gdpr, bool ccpa);
    void PartnerMintegral(bool consent, bool gdpr, bool ccpa);
    void PartnerLiftOff(bool consent, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced);

    bool m_ConsentGiven = false;
    int m_FormLoads = 0;
};

/// "GDPRConsent".
void RegisterGDPRConsentTypes(platform::TypeRegistry& registry);
