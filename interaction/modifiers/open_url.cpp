#include "interaction/modifiers/open_url.h"

void RegisterOpenURLTypes(platform::TypeRegistry& reg) {
    using marlint::UI::Modifiers::COpenURL;
    reg.record<COpenURL::CURLData>("marlint.UI.Modifiers.COpenURL.CURLData")
        .field("m_StoreId", &COpenURL::CURLData::m_StoreId)
        .field("m_URL", &COpenURL::CURLData::m_URL);
    reg.type<COpenURL>("marlint.UI.Modifiers.COpenURL").field("m_UrlData", &COpenURL::m_UrlData);
}
