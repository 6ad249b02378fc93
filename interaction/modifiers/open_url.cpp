/*
 * Chooses which link to open from the component's data and hands it to the platform. Enabled mail
 * data wins and ends the call, even when m_URLEnabled is off, since that flag gates only the store
 * and default links. The setters open nothing; they change the data that the next OpenURL() reads.
 */
#include "interaction/modifiers/open_url.h"

#include "platform/web.h"

namespace marlint::UI::Modifiers {

namespace {

// Form-style escaping writes a space as a plus sign, which a mailto link would show literally, so
// "Hi+all" becomes "Hi%20all". This relies on EscapeURL() having already turned a real plus into
// %2B.
std::string EscapeForMail(const std::string& text) {
    std::string escaped = platform::EscapeURL(text);
    std::string out;
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

} // namespace

void COpenURL::OpenURL() {
    if (m_EmailData.m_Enabled) {
        platform::OpenURL("mailto:" + m_EmailData.m_Address + "?subject=" + EscapeForMail(m_EmailData.m_Subject) +
                          "&body=" + EscapeForMail(m_EmailData.m_Body));
        return;
    }
    if (!m_URLEnabled) return;
    bool opened = false;
    for (const CURLData& entry : m_UrlData) {
        // The loop does not stop at a match: entries for Apple, Google and Android, in that order,
        // open the second and third links, and the default stays unopened.
        if (entry.m_StoreId != _StoreId::Google && entry.m_StoreId != _StoreId::Android) continue;
        platform::OpenURL(entry.m_URL);
        opened = true;
    }
    if (!opened) platform::OpenURL(m_DefaultURL);
}

void COpenURL::OpenURL(platform::Ref<platform::GameObject>) {
    OpenURL();
}

void COpenURL::SetURL(const std::string& url) {
    m_DefaultURL = url;
}

void COpenURL::SetStoreURL(_StoreId store, const std::string& url) {
    for (CURLData& entry : m_UrlData) {
        // Only the first match is changed; a second entry for the same store keeps its link.
        if (entry.m_StoreId != store) continue;
        entry.m_URL = url;
        return;
    }
}

} // namespace marlint::UI::Modifiers

void RegisterOpenURLTypes(platform::TypeRegistry& reg) {
    using marlint::UI::Modifiers::COpenURL;
    reg.record<COpenURL::CURLData>("marlint.UI.Modifiers.COpenURL.CURLData")
        .field("m_StoreId", &COpenURL::CURLData::m_StoreId)
        .field("m_URL", &COpenURL::CURLData::m_URL);
    reg.record<COpenURL::CEmailData>("marlint.UI.Modifiers.COpenURL.CEmailData")
        .field("m_Enabled", &COpenURL::CEmailData::m_Enabled)
        .field("m_Address", &COpenURL::CEmailData::m_Address)
        .field("m_Subject", &COpenURL::CEmailData::m_Subject)
        .field("m_Body", &COpenURL::CEmailData::m_Body);
    // OpenURL is overloaded, so each cast below picks one signature; both are registered under the
    // same name.
    reg.type<COpenURL>("marlint.UI.Modifiers.COpenURL")
        .field("m_URLEnabled", &COpenURL::m_URLEnabled)
        .field("m_DefaultURL", &COpenURL::m_DefaultURL)
        .field("m_UrlData", &COpenURL::m_UrlData)
        .field("m_EmailData", &COpenURL::m_EmailData)
        .method<static_cast<void (COpenURL::*)()>(&COpenURL::OpenURL)>("OpenURL")
        .method<static_cast<void (COpenURL::*)(platform::Ref<platform::GameObject>)>(&COpenURL::OpenURL)>("OpenURL")
        .method<&COpenURL::SetURL>("SetURL");
}
