/*
 * Keeps a counter in the preference store that decides, on each activation, whether the rating
 * prompt stays visible or switches itself off. OnEnable reads the counter and advances it through
 * Store; RateItClicked replaces it with -1, which the next OnEnable takes as already rated.
 * BuildAppStoreURL is independent of the counter and fills in links from the product settings.
 */
#include "foundation/services/store_review.h"

#include "foundation/app/game.h"
#include "foundation/services/store_links.h"
#include "interaction/modifiers/fades.h"
#include "interaction/modifiers/open_url.h"
#include "platform/culture.h"
#include "platform/engine.h"

void CStoreReview::Store(int count) {
    m_CurrentCount = count;
    platform::PlayerPrefs::SetString(m_Stashel, std::to_string(count));
    platform::PlayerPrefs::Save();
}

void CStoreReview::OnEnable() {
    using platform::PlayerPrefs;
    if (!PlayerPrefs::HasKey(m_Stashel)) {
        PlayerPrefs::SetString(m_Stashel, "0");
        PlayerPrefs::Save();
    }
    const int count = platform::ParseInt(PlayerPrefs::GetString(m_Stashel));
    if (count == -1) {
        // With the default of -30 this stores -2; the next activation counts up to -1 and the one
        // after comes back here, so the value swings between the two and never reaches a positive
        // show count. With a setting of -2 or above, counting restarts from 0.
        Store(m_MajorCountReset < -2 ? -2 : 0);
        gameObject().SetActive(false);
    } else if (count >= m_ShowOnCount) {
        // With a show count of 10, ten activations store 1 to 10; the eleventh reads 10, restarts
        // the count and leaves the object active.
        Store(0);
    } else {
        Store(count + 1);
        gameObject().SetActive(false);
    }
}

void CStoreReview::RateItClicked() {
    Store(-1);
}

void CStoreReview::BuildAppStoreURL() {
    using marlint::UI::Modifiers::COpenURL;
    COpenURL* modifier = m_OpenURLComp.get();
    if (!modifier) return;
    const Game::CProductSettings& product = m_GameComp->m_ProductSettings;
    // A short id is only logged; the links are still built from it.
    if (StoreLinks::IncompleteAppleId(product.m_AppleAppStoreId))
        Util::Log(this, "Incomplete Apple App Store Id", this, Logging::Error);
    for (COpenURL::CURLData& entry : modifier->m_UrlData) {
        if (entry.m_StoreId == COpenURL::_StoreId::Google || entry.m_StoreId == COpenURL::_StoreId::Android)
            entry.m_URL = StoreLinks::AndroidAppPage(product.m_PackageName);
        else if (entry.m_StoreId == COpenURL::_StoreId::Apple)
            entry.m_URL = StoreLinks::AppleAppPage(product.m_ProductName, product.m_AppleAppStoreId);
    }
}

void RegisterStoreReviewTypes(platform::TypeRegistry& reg) {
    reg.type<CStoreReview>("CStoreReview")
        .field("m_FadeArray", &CStoreReview::m_FadeArray)
        .field("m_OpenURLComp", &CStoreReview::m_OpenURLComp)
        .field("m_GameComp", &CStoreReview::m_GameComp)
        .field("m_ShowOnCount", &CStoreReview::m_ShowOnCount)
        .field("m_MajorCountReset", &CStoreReview::m_MajorCountReset)
        .field("m_Stashel", &CStoreReview::m_Stashel)
        .field("m_CurrentCount", &CStoreReview::m_CurrentCount)
        .method<&CStoreReview::RateItClicked>("RateItClicked")
        .method<&CStoreReview::BuildAppStoreURL>("BuildAppStoreURL");
}
