#pragma once
// CAdmob: the AdMob driver behind the advert facade. Declared with its deployment key and the advert-unit ids of its
// four advert types, which the consent component's remote advert-unit texts replace.

#include "adverts/ads/base_advert.h"
#include "platform/reflection.h"

#include <string>

namespace Advertising {

class CAdmob : public CBaseAdvert {
public:
    struct CBannerDetails {
        std::string m_AndroidAppID;
        std::string m_IOSAppID;
    };
    struct CFullscreenDetails {
        std::string m_AndroidAppID;
        std::string m_IOSAppID;
    };
    struct CRewardedVideo {
        std::string m_AndroidAppID;
        std::string m_IOSAppID;
    };
    struct COpenAtStart {
        std::string m_AndroidAppID;
        std::string m_IOSAppID;
    };

    /// Deployment setting: the AppLovin SDK key, also the scrambling key of the remote advert-unit texts.
    std::string m_AppLovinSdkKey;
    CBannerDetails m_BannerDetails;
    CFullscreenDetails m_FullscreenDetails;
    CRewardedVideo m_RewardedVideoDetails;
    COpenAtStart m_OpenAtStartDetails;
};

} // namespace Advertising

/// "Advertising.CAdmob" and its detail records.
void RegisterAdmobTypes(platform::TypeRegistry& registry);
