#pragma once
// COpenURL: the links of the open-URL modifier, one per app store. The store-review prompt writes the links of its
// store entries.

#include "platform/object.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

namespace marlint::UI::Modifiers {

class COpenURL : public platform::Behaviour {
public:
    /// The store an entry links to.
    enum class _StoreId {
        Google = 0,
        Android = 1,
        SlideMe = 2,
        Apple = 3,
        Windows = 4,
        WP8 = 5,
        Amazon = 6,
        Samsung = 7,
        WebGL = 8
    };
    BOOST_DESCRIBE_NESTED_ENUM(_StoreId, Google, Android, SlideMe, Apple, Windows, WP8, Amazon, Samsung, WebGL)

    /// One store's link.
    struct CURLData {
        _StoreId m_StoreId = _StoreId::Google;
        std::string m_URL;
    };

    /// The store links, in the order they are opened.
    std::vector<CURLData> m_UrlData;
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.COpenURL" and its record "marlint.UI.Modifiers.COpenURL.CURLData".
void RegisterOpenURLTypes(platform::TypeRegistry& registry);
