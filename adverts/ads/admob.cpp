#include "adverts/ads/admob.h"

void RegisterAdmobTypes(platform::TypeRegistry& reg) {
    using Advertising::CAdmob;
    reg.record<CAdmob::CBannerDetails>("Advertising.CAdmob.CBannerDetails")
        .field("m_AndroidAppID", &CAdmob::CBannerDetails::m_AndroidAppID)
        .field("m_IOSAppID", &CAdmob::CBannerDetails::m_IOSAppID);
    reg.record<CAdmob::CFullscreenDetails>("Advertising.CAdmob.CFullscreenDetails")
        .field("m_AndroidAppID", &CAdmob::CFullscreenDetails::m_AndroidAppID)
        .field("m_IOSAppID", &CAdmob::CFullscreenDetails::m_IOSAppID);
    reg.record<CAdmob::CRewardedVideo>("Advertising.CAdmob.CRewardedVideo")
        .field("m_AndroidAppID", &CAdmob::CRewardedVideo::m_AndroidAppID)
        .field("m_IOSAppID", &CAdmob::CRewardedVideo::m_IOSAppID);
    reg.record<CAdmob::COpenAtStart>("Advertising.CAdmob.COpenAtStart")
        .field("m_AndroidAppID", &CAdmob::COpenAtStart::m_AndroidAppID)
        .field("m_IOSAppID", &CAdmob::COpenAtStart::m_IOSAppID);
    reg.type<CAdmob>("Advertising.CAdmob")
        .base<Advertising::CBaseAdvert>()
        .field("m_AppLovinSdkKey", &CAdmob::m_AppLovinSdkKey)
        .field("m_BannerDetails", &CAdmob::m_BannerDetails)
        .field("m_FullscreenDetails", &CAdmob::m_FullscreenDetails)
        .field("m_RewardedVideoDetails", &CAdmob::m_RewardedVideoDetails)
        .field("m_OpenAtStartDetails", &CAdmob::m_OpenAtStartDetails);
}
