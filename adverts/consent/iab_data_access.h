#pragma once
// IABDataAccess: reads the IAB Transparency and Consent Framework (TCF v2) values that the consent SDK writes into the
// application's default Android shared preferences (package name + "_preferences"), through the Java bridge. Off
// Android, and when a bridge call fails, every value is its default.

#include "platform/java_bridge.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <string>
#include <string_view>

class IABDataAccess : public platform::Behaviour {
public:
    /// The generic reader: `methodName` on the default preferences with (key, defaultValue).
    template <class T> static T GetValue(std::string_view key, T defaultValue, std::string_view methodName);
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string defaultValue);

    static int GetCmpSdkID() { return GetInt("IABTCF_CmpSdkID", -1); }
    static int GetCmpSdkVersion() { return GetInt("IABTCF_CmpSdkVersion", -1); }
    static int GetPolicyVersion() { return GetInt("IABTCF_PolicyVersion", -1); }
    static int GetGDPRApplicability() { return GetInt("IABTCF_gdprApplies", -1); }
    static std::string GetPublisherCC() { return GetString("IABTCF_PublisherCC", "AA"); }
    static int GetPurposeOneTreatment() { return GetInt("IABTCF_PurposeOneTreatment", 0); }
    static int GetUseNonStandardTexts() { return GetInt("IABTCF_UseNonStandardTexts", 0); }
    static std::string GetTCString() { return GetString("IABTCF_TCString", ""); }
    static std::string GetVendorConsents() { return GetString("IABTCF_VendorConsents", ""); }
    static std::string GetVendorLegitimateInterests() { return GetString("IABTCF_VendorLegitimateInterests", ""); }
    static std::string GetPurposeConsents() { return GetString("IABTCF_PurposeConsents", ""); }
    static std::string GetPurposeLegitimateInterests() { return GetString("IABTCF_PurposeLegitimateInterests", ""); }
    static std::string GetSpecialFeaturesOptIns() { return GetString("IABTCF_SpecialFeaturesOptIns", ""); }
    static std::string GetPublisherRestrictions(int id);
    static std::string GetPublisherConsent() { return GetString("IABTCF_PublisherConsent", ""); }
    static std::string GetPublisherLegitimateInterests() {
        return GetString("IABTCF_PublisherLegitimateInterests", "");
    }
    static std::string GetPublisherCustomPurposesConsents() {
        return GetString("IABTCF_PublisherCustomPurposesConsents", "");
    }
    static std::string GetPublisherCustomPurposesLegitimateInterests() {
        return GetString("IABTCF_PublisherCustomPurposesLegitimateInterests", "");
    }

    /// One line per value for the log: the integers and the publisher country as they are, every other text as its
    /// length ("IABTCF_TCString: 64 characters"), so that no consent string reaches a log.
    static std::string GetHumanReadableTCString();
};

/// "IABDataAccess".
void RegisterIABDataAccessTypes(platform::TypeRegistry& registry);
