#pragma once
// CAdmob: the AdMob driver behind the advert facade. It initialises the mobile advertising SDK and requests, shows,
// retries and gives up on banners (with a size fallback and an optional refresh period), interstitials, rewarded
// videos and app-open adverts. Its results reach the game only through its message lists: the app-open lists let
// start-up flows go on, and the rewarded-video lists carry the reward.
//
// Every request carries the extra "npa" = "0" only when the stored preference "npa" is "0", and "npa" = "1"
// otherwise, so that an advert asked for before or without consent is never a personalised one.

#include "adverts/ads/base_advert.h"
#include "foundation/messages/message_data.h"
#include "platform/ads_sdk.h"
#include "platform/reflection.h"
#include "platform/routine.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <string>
#include <vector>

class GDPRConsent;

namespace Advertising {

class CAdMediationServer;

class CAdmob : public CBaseAdvert {
public:
    struct CBannerArray;

    /// Banner settings and the size fallback.
    struct CBannerDetails {
        enum class _Type {
            Banner = 0,
            MediumRectangle = 1,
            FullBanner = 2,
            Leaderboard = 3,
            SmartBanner = 4,
            Adaptive = 5
        };
        BOOST_DESCRIBE_NESTED_ENUM(_Type, Banner, MediumRectangle, FullBanner, Leaderboard, SmartBanner, Adaptive)

        bool m_Enabled = true;
        /// Requests wait for AllowBannerLoad.
        bool m_ManualLoadBanner = false;
        /// Refresh period, seconds; refreshing is on from 15.
        float m_BannerTimer = -1;
        /// The banner unit id used.
        std::string m_AndroidAppID;
        /// Stored only.
        std::string m_IOSAppID;
        /// The size used from each failure count on; filled with (0, Adaptive), (3, SmartBanner), (6, Banner) when
        /// empty at a request.
        std::vector<CBannerArray> m_BannerFailArray;
        /// Load failures since the last success.
        int m_BannerFailCount = 0;
        /// What is left of the refresh period, seconds.
        float m_InternalBannerTimer = 0;

        const std::vector<CBannerArray>& BannerFailArray() const { return m_BannerFailArray; }
        int BannerFailCount() const { return m_BannerFailCount; }
    };

    /// One size of the fallback: used from `m_FailCount` failures on.
    struct CBannerArray {
        int m_FailCount = 0;
        CBannerDetails::_Type m_BannerType = CBannerDetails::_Type::Adaptive;
    };

    struct CFullscreenDetails {
        bool m_Enabled = true;
        bool m_ManualLoadFullscreen = false;
        std::string m_AndroidAppID;
        std::string m_IOSAppID;
    };

    struct CRewardedVideo {
        bool m_Enabled = true;
        bool m_ManualLoadRewarded = false;
        std::string m_AndroidAppID;
        std::string m_IOSAppID;
        /// Show failures allowed before rewarded videos are given up.
        int m_FailedCheckAmount = 5;
        std::vector<ComponentMessenger::MessageData> m_OnWatchedMessages;
        std::vector<ComponentMessenger::MessageData> m_OnLoadedMessages;
        std::vector<ComponentMessenger::MessageData> m_OnFailedMessages;
        std::vector<ComponentMessenger::MessageData> m_OnClosedVideoMessages;
        std::vector<ComponentMessenger::MessageData> m_OnTotalFailedMessages;
    };

    struct COpenAtStart {
        std::string m_AndroidAppID;
        std::string m_IOSAppID;
        std::vector<ComponentMessenger::MessageData> m_OnClosedMessages;
        std::vector<ComponentMessenger::MessageData> m_OnLoadedMessages;
    };

    /// The SDK's published test unit ids.
    static constexpr const char* kBannerTestId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kFullscreenTestId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kRewardedTestId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* kOpenAtStartTestId = "ca-app-pub-3940256099942544/9257395921";
    /// Interstitial failures after which no more are requested.
    static constexpr int kMaxFullscreenFailures = 9;

    // --- the data model, in declaration order -----------------------------------------------------------------------
    bool m_AndroidRefocusedAds = true;
    bool m_IsChildFriendly = false;
    /// Stored only.
    std::string m_AndroidAppID;
    std::string m_IOSAppID;
    std::string m_AdMobBannerTestId = kBannerTestId;
    std::string m_AdMobFullscreenTestId = kFullscreenTestId;
    std::string m_AdMobRewardedTestId = kRewardedTestId;
    std::string m_AdMobOpenAtStartTestId = kOpenAtStartTestId;
    /// Deployment settings: the AppLovin SDK key (also the key of the remote unit ids) and the Mintegral key. Scene
    /// data, never written in the source.
    std::string m_AppLovinSdkKey;
    std::string m_MintegralAppKey;
    /// Stored only.
    bool m_OpenAtStartShowAfterLoad = false;
    CBannerDetails m_BannerDetails;
    CFullscreenDetails m_FullscreenDetails;
    CRewardedVideo m_RewardedVideoDetails;
    COpenAtStart m_OpenAtStartDetails;
    /// The last adaptive size used.
    platform::AdSize m_AdapativeSize = platform::AdSize::Banner;
    std::shared_ptr<platform::RewardedAd> m_RewardedVideo;
    std::shared_ptr<platform::BannerView> m_BannerView;
    std::shared_ptr<platform::AppOpenAd> m_OpenAtStart;
    /// Unit id of the last rewarded request.
    std::string m_InternalRewardedVideoAppID;
    /// Request countdowns, seconds.
    float m_RequestFullscreenTimer = 0;
    float m_RequestBannerAdTimer = 0;
    float m_RequestRewardedVideoTimer = 0;
    /// Stored only.
    bool m_CanLoadAndShowOpenAtStartAds = false;
    bool m_IsFullscreenAllowed = false;
    /// Run the rewarded lists on the next step.
    bool m_SendMessageAfterWatchingVideo = false;
    /// Seconds; counted down, read by nothing.
    float m_ShowOpenAtStartTimer = 0;
    /// Timers run only while set.
    bool m_InFocus = true;
    /// Seconds during which interstitials are blocked.
    float m_FullscreenShowTimer = 0;
    /// Interstitial failures since the last close.
    int m_FullscreenFailCounter = 0;
    std::shared_ptr<platform::InterstitialAd> m_Fullscreen;
    /// Read by nothing.
    bool m_ShowOnLoad = true;
    /// Stored only.
    float m_ReadyToShowFullscreenAdvertAfterStart = 0;
    /// An app-open advert has been closed since the last load.
    bool m_InitialOpenAtStartClosed = false;
    /// The reward is due.
    bool m_HaveVideoWatched = false;

    // --- engine moments ---------------------------------------------------------------------------------------------
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnApplicationFocus(bool hasFocus) override;

    // --- the driver -------------------------------------------------------------------------------------------------
    bool FullscreenAllowed() override;
    bool IsFullscreenLoaded() override;
    void Destroy() override;
    void Initialise() override;
    void InitialiseOnDisable() override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsBannerVisible() override;
    void ShowFullscreen() override;
    void ShowRewaredVideo() override;
    bool IsVideoLoaded() override;
    void ForcedFixedUpdate() override;
    void ForceLoadFullscreenAdvert() override;
    void SetBannerTimer(float seconds) override;

    // --- arming the loads (the title screen) ------------------------------------------------------------------------
    /// Each only when its type is enabled: lets requests go out and starts the request countdown, seconds.
    void AllowBannerLoad(float seconds);
    void AllowFullscreenLoad(float seconds);
    void AllowRewardedLoad(float seconds);

    // --- operations -------------------------------------------------------------------------------------------------
    void OnAppStateChanged(platform::AppState state);
    void LoadOpenAtStart(bool showAfterLoad);
    void ShowAppOpenAd();
    void CreateAndRequestBannerAd();
    void CreateAndRequestFullscreenAdvert();
    void CreateAndRequestRewardedVideo();
    void RequestRewardedVideo();
    /// A rewarded video is loaded and can be shown.
    bool HasVideoLoaded();
    /// The banner view exists and is on show (not hidden).
    bool IsBannerShown() const;

    // Handlers bound to no SDK event, kept for scenes and tests.
    void HandleBannerOpened();
    void HandleBannerClosed();
    void HandleRewardedVideoLoaded();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoLeftApplication();
    void HandleInitCompleteAction();

    /// The request every advert is asked with: "npa" = "0" only when the stored "npa" is "0", else "1".
    static platform::AdRequest BuildRequest();

private:
    platform::Routine InitialiseAdMob();
    void OnInitialised(const std::vector<platform::AdapterStatus>& adapters);
    void InitAdverts();
    void RunOpenAtStartLoadedThenClosed();
    void RunOpenAtStartClosedThenLoaded();
    std::string BannerUnitId() const;
    std::string FullscreenUnitId() const;
    std::string RewardedUnitId() const;
    std::string OpenAtStartUnitId() const;
    CAdMediationServer* Facade() const;
    GDPRConsent* Consent() const;
    bool TestAds() const;
    void DestroyBannerView();
    void OnBannerLoaded();
    void OnBannerLoadFailed(const platform::AdError& error);
    void OnFullscreenLoaded(std::shared_ptr<platform::InterstitialAd> ad,
                            const std::optional<platform::AdError>& error);
    void OnRewardedLoaded(std::shared_ptr<platform::RewardedAd> ad, const std::optional<platform::AdError>& error);
    void OnOpenAtStartLoaded(std::shared_ptr<platform::AppOpenAd> ad, const std::optional<platform::AdError>& error,
                             bool showAfterLoad);
    void OnOpenAtStartClosed();
    void OnOpenAtStartFailed(const platform::AdError& error);
    void OnFullscreenClosed();
    void OnFullscreenFailed();
    void OnRewardedOpened();
    void OnRewardedPaid();
    void OnRewardedClosed();
    void OnRewardedFailed(const platform::AdError& error);

    int m_AppStateSubscription = 0;
};

} // namespace Advertising

/// "Advertising.CAdmob" and its records.
void RegisterAdmobTypes(platform::TypeRegistry& registry);
