/*
 * Builds store page addresses by joining fixed hosts and paths with product data, turning the
 * product name into a slug for the Apple page.
 */
#include "foundation/services/store_links.h"

namespace StoreLinks {

std::string AndroidAppPage(const std::string& packageName) {
    return std::string(kAndroidStoreHost) + "/store/apps/details?id=" + packageName;
}

std::string AppleAppPage(const std::string& productName, const std::string& appStoreId) {
    std::string slug;
    slug.reserve(productName.size());
    // Only ASCII capitals and spaces change: "Peg Fall 2" becomes "peg-fall-2".
    for (char c : productName) {
        if (c == ' ')
            slug += '-';
        else if (c >= 'A' && c <= 'Z')
            slug += static_cast<char>(c - 'A' + 'a');
        else
            slug += c;
    }
    return std::string(kAppleStoreHost) + "/us/app/" + slug + "/id" + appStoreId;
}

} // namespace StoreLinks
