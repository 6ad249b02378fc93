#pragma once
// AndroidPreferences: tests for and deletes a key of the mediation SDK's shared-preferences file
// ("com.google.android.gms.ads.mediation"), through the Java bridge.

#include <string_view>

namespace AndroidPreferences {

inline constexpr std::string_view kMediationPreferencesFile = "com.google.android.gms.ads.mediation";

/// False off Android and when a bridge call fails.
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);

} // namespace AndroidPreferences
