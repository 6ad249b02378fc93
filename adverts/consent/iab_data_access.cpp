/*
 * Turns one lookup in Android's shared preferences into a typed C++ value, and writes the stored
 * values out as text. The typed getters choose the Java method name and go through GetValue, which
 * asks the activity for its package name, opens the preferences, calls the method and passes the
 * answer to Convert. A caller cannot tell a failed read from a stored value that equals the
 * default. Nothing is cached, so each line of the text report makes its own trip over the bridge.
 */
#include "adverts/consent/iab_data_access.h"

#include "adverts/consent/bridge_objects.h"
#include "platform/device.h"
#include "platform/log.h"

#include <cstdint>
#include <exception>

namespace {

// Writes out only when it returns true. Text is accepted only for a string target. The numeric
// targets take an int, a 64-bit integer or a float and cast it, so a stored 2.7 read as int
// becomes 2.
template <class T> bool Convert(const platform::JavaValue& value, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            out = *text;
            return true;
        }
    } else {
        if (const auto* v = std::get_if<int>(&value)) {
            out = static_cast<T>(*v);
            return true;
        }
        if (const auto* v = std::get_if<std::int64_t>(&value)) {
            out = static_cast<T>(*v);
            return true;
        }
        if (const auto* v = std::get_if<float>(&value)) {
            out = static_cast<T>(*v);
            return true;
        }
    }
    return false;
}

std::string Length(const std::string& text) {
    return std::to_string(text.size()) + " characters";
}

} // namespace

// The body lives in this source file, so other files can link only against the three
// instantiations below it. A further value type needs its own instantiation and a branch in
// Convert that fits it.
template <class T> T IABDataAccess::GetValue(std::string_view key, T defaultValue, std::string_view methodName) {
    if (platform::Application::platform() != platform::RuntimePlatform::Android) return defaultValue;
    try {
        consent_detail::BridgeObjects objects;
        platform::JavaObject& activity = objects.Activity();
        const platform::JavaValue package = activity.Call("getPackageName");
        const auto* packageName = std::get_if<std::string>(&package);
        if (!packageName) return defaultValue;
        // For a package "com.example.game" this opens "com.example.game_preferences". The 0 is
        // Android's MODE_PRIVATE.
        platform::JavaObject& preferences = objects.Keep(
            activity.Call("getSharedPreferences", {*packageName + "_preferences", 0}), "shared preferences");
        T result = defaultValue;
        if (!Convert(preferences.Call(methodName, {std::string(key), defaultValue}), result)) return defaultValue;
        return result;
    } catch (const std::exception& e) {
        // Standard exceptions from the bridge end here: the fault is counted and the caller sees
        // just the default.
        platform::CountDroppedFault(e);
        return defaultValue;
    }
}

template int IABDataAccess::GetValue<int>(std::string_view, int, std::string_view);
template float IABDataAccess::GetValue<float>(std::string_view, float, std::string_view);
template std::string IABDataAccess::GetValue<std::string>(std::string_view, std::string, std::string_view);

int IABDataAccess::GetInt(std::string_view key, int defaultValue) {
    return GetValue<int>(key, defaultValue, "getInt");
}

float IABDataAccess::GetFloat(std::string_view key, float defaultValue) {
    return GetValue<float>(key, defaultValue, "getFloat");
}

std::string IABDataAccess::GetString(std::string_view key, std::string defaultValue) {
    return GetValue<std::string>(key, std::move(defaultValue), "getString");
}

// The id is appended straight to the key, so id 3 reads "IABTCF_PublisherRestrictions3".
std::string IABDataAccess::GetPublisherRestrictions(int id) {
    return GetString("IABTCF_PublisherRestrictions" + std::to_string(id), "");
}

std::string IABDataAccess::GetHumanReadableTCString() {
    std::string out;
    auto line = [&out](const char* name, const std::string& value) {
        out += name;
        out += ": ";
        out += value;
        out += '\n';
    };
    line("IABTCF_CmpSdkID", std::to_string(GetCmpSdkID()));
    line("IABTCF_CmpSdkVersion", std::to_string(GetCmpSdkVersion()));
    line("IABTCF_PolicyVersion", std::to_string(GetPolicyVersion()));
    line("IABTCF_gdprApplies", std::to_string(GetGDPRApplicability()));
    line("IABTCF_PublisherCC", GetPublisherCC());
    line("IABTCF_PurposeOneTreatment", std::to_string(GetPurposeOneTreatment()));
    line("IABTCF_UseNonStandardTexts", std::to_string(GetUseNonStandardTexts()));
    line("IABTCF_TCString", Length(GetTCString()));
    line("IABTCF_VendorConsents", Length(GetVendorConsents()));
    line("IABTCF_VendorLegitimateInterests", Length(GetVendorLegitimateInterests()));
    line("IABTCF_PurposeConsents", Length(GetPurposeConsents()));
    line("IABTCF_PurposeLegitimateInterests", Length(GetPurposeLegitimateInterests()));
    line("IABTCF_SpecialFeaturesOptIns", Length(GetSpecialFeaturesOptIns()));
    // The report covers the restrictions of id 0 alone, under a label without the id.
    line("IABTCF_PublisherRestrictions", Length(GetPublisherRestrictions(0)));
    line("IABTCF_PublisherConsent", Length(GetPublisherConsent()));
    line("IABTCF_PublisherLegitimateInterests", Length(GetPublisherLegitimateInterests()));
    line("IABTCF_PublisherCustomPurposesConsents", Length(GetPublisherCustomPurposesConsents()));
    line("IABTCF_PublisherCustomPurposesLegitimateInterests", Length(GetPublisherCustomPurposesLegitimateInterests()));
    return out;
}

void RegisterIABDataAccessTypes(platform::TypeRegistry& reg) {
    reg.type<IABDataAccess>("IABDataAccess");
}
