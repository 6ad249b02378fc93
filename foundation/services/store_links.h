#pragma once
// The app-store page addresses that the store-review prompt and the share component build from the product settings.

#include <string>

namespace StoreLinks {

/// The Android store's host.
inline constexpr const char* kAndroidStoreHost = "https://play.google.com";
/// The Apple store's host.
inline constexpr const char* kAppleStoreHost = "https://apps.apple.com";
/// The web page the share component offers as its default link.
inline constexpr const char* kDefaultShareLink = "https://pegfall.example/";

/// The Android store's app page: host + "/store/apps/details?id=" + the package name.
std::string AndroidAppPage(const std::string& packageName);
/// The Apple store's app page: host + "/us/app/" + the product name in lower case with spaces as '-', "/id" and the
/// store id.
std::string AppleAppPage(const std::string& productName, const std::string& appStoreId);

/// The Apple store id has too few characters to be a real one (8 or fewer).
inline bool IncompleteAppleId(const std::string& appStoreId) {
    return appStoreId.size() <= 8;
}

} // namespace StoreLinks
