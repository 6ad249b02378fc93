#pragma once
// COpenURL: opens a mail link, the store link of the running platform or a default link in the system's browser.
// The store-review prompt writes the links of its store entries.

#include "platform/object.h"
#include "platform/ref.h"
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

    /// A mail link, opened instead of every other link while enabled.
    struct CEmailData {
        bool m_Enabled = false;
        std::string m_Address;
        std::string m_Subject;
        std::string m_Body;
    };

    bool m_URLEnabled = true;
    /// Opened when no store entry is for this platform.
    std::string m_DefaultURL;
    /// The store links, in the order they are opened.
    std::vector<CURLData> m_UrlData;
    CEmailData m_EmailData;

    /// The mail link when enabled; else every Google and Android entry's link, or the default link without one.
    void OpenURL();
    /// As OpenURL(); the object is not used.
    void OpenURL(platform::Ref<platform::GameObject> object);
    void SetURL(const std::string& url);
    /// Gives the first entry of that store the link; nothing without one.
    void SetStoreURL(_StoreId store, const std::string& url);
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.COpenURL" and its record "marlint.UI.Modifiers.COpenURL.CURLData".
void RegisterOpenURLTypes(platform::TypeRegistry& registry);
