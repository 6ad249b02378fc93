/*
 * Runs AdMob for the facade: it starts the SDK, requests and shows banners, interstitials,
 * rewarded videos and app-open adverts, and runs the message lists tied to their outcomes.
 * Start-up goes from Initialise through a coroutine to OnInitialised, which asks for an app-open
 * advert or goes on without one. After that the facade calls ForcedFixedUpdate, whose timers issue
 * the requests, and the load handlers store what arrives. m_InFocus stops most timers while a
 * rewarded video covers the game, and m_FullscreenShowTimer keeps full-screen adverts apart. SDK
 * callbacks reach the component through a platform::Ref and do nothing if it is null by then.
 */
#include "adverts/ads/admob.h"

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/consent/gdpr_consent.h"
#include "foundation/app/game_controller.h"
#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

#include <string>

namespace Advertising {

namespace {

using platform::AdError;
using platform::PlayerPrefs;
using platform::MobileAds::RunOnMainThread;

// Holds "0" from the moment an app-open advert is about to be shown and "1" once it has closed, so
// a "0" found later means that the last show never reached its closed event. Written only while
// the consent component's m_EnableOpenAtStartErrorCheck is on.
constexpr const char* kOpenAtStartClosedKey = "openAtStartAdClosedCorrectly";

std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Used both when an interstitial opens and when it closes, so that a touch begun before the advert
// is not carried across it.
void DropCurrentTouch() {
    if (CGame_Controller* controller = CGame_Controller::Instance()) controller->setTouch(CGame_Controller::kNoSlot);
}

void RunList(std::vector<ComponentMessenger::MessageData>& list) {
    Util::ProcessMessages(list, nullptr);
}

} // namespace

// --- helpers ---------------------------------------------------------------------------------------------------------

CAdMediationServer* CAdmob::Facade() const {
    // May be null, and callers allow for it: LoadOpenAtStart gives up, while ShowFullscreen skips
    // the facade's permission and goes on.
    return CAdMediationServer::Instance.get().get();
}

// Looks at the facade's link and then the singleton; unlike CAdMediationServer::Consent it does
// not ask the house-advert checker.
GDPRConsent* CAdmob::Consent() const {
    if (CAdMediationServer* facade = Facade())
        if (GDPRConsent* consent = facade->m_GDPRConsentComp.get()) return consent;
    return GDPRConsent::Instance.get().get();
}

// Without a consent component the answer is false, and the live unit ids are used.
bool CAdmob::TestAds() const {
    const GDPRConsent* consent = Consent();
    return consent && consent->m_TestAdsEnabled;
}

// This and the next three choose the id at the moment of the call, so a change of m_TestAdsEnabled
// shows in the next request and leaves an advert that is already loaded as it is.
std::string CAdmob::BannerUnitId() const {
    return TestAds() ? m_AdMobBannerTestId : m_BannerDetails.m_AndroidAppID;
}
std::string CAdmob::FullscreenUnitId() const {
    return TestAds() ? m_AdMobFullscreenTestId : m_FullscreenDetails.m_AndroidAppID;
}
std::string CAdmob::RewardedUnitId() const {
    return TestAds() ? m_AdMobRewardedTestId : m_RewardedVideoDetails.m_AndroidAppID;
}
std::string CAdmob::OpenAtStartUnitId() const {
    return TestAds() ? m_AdMobOpenAtStartTestId : m_OpenAtStartDetails.m_AndroidAppID;
}

platform::AdRequest CAdmob::BuildRequest() {
    platform::AdRequest request;
    // Personalised adverts need a stored "0". A missing key or any other text, such as "2", sends
    // "1", which asks AdMob for non-personalised adverts.
    const bool personalised = PlayerPrefs::HasKey("npa") && PlayerPrefs::GetString("npa") == "0";
    // Built as a string first: GCC 12 at -O3 reports a false overlap when a literal is assigned into the map.
    std::string npa(1, personalised ? '0' : '1');
    request.extras["npa"] = std::move(npa);
    return request;
}

// For paths on which no app-open advert appears: whatever waits on either list is released,
// although nothing was loaded or closed.
void CAdmob::RunOpenAtStartLoadedThenClosed() {
    RunList(m_OpenAtStartDetails.m_OnLoadedMessages);
    RunList(m_OpenAtStartDetails.m_OnClosedMessages);
}

// The same two lists in the other order, used where the app-open id is too short to be one. The
// catch in InitialiseAdMob keeps this order as well.
void CAdmob::RunOpenAtStartClosedThenLoaded() {
    RunList(m_OpenAtStartDetails.m_OnClosedMessages);
    RunList(m_OpenAtStartDetails.m_OnLoadedMessages);
}

// --- engine moments --------------------------------------------------------------------------------------------------

void CAdmob::Awake() {
    // The callback holds a Ref instead of the bare pointer because the subscription belongs to the
    // SDK and could otherwise call into a destroyed component. The returned handle is kept for
    // OnDestroy.
    platform::Ref<CAdmob> self(this);
    m_AppStateSubscription = platform::MobileAds::SubscribeAppState([self](platform::AppState state) {
        if (CAdmob* admob = self.get()) admob->OnAppStateChanged(state);
    });
}

void CAdmob::OnDestroy() {
    Util::Log(this, "[ Admob: OnDestroy ]", this, Logging::Advertising);
    platform::MobileAds::UnsubscribeAppState(m_AppStateSubscription);
    m_AppStateSubscription = 0;
}

// A timer at 0 is at rest, since the countdowns test for more than 0. So the rewarded video is due
// after 0.75 s and the interstitial after 1.5 s, while a banner waits for AllowBannerLoad or the
// refresh timer. The request timers start to count only when the facade's AdvertsInitialised is
// up.
void CAdmob::OnEnable() {
    m_InFocus = true;
    m_ShowOpenAtStartTimer = 3;
    m_FullscreenShowTimer = 3;
    m_RequestFullscreenTimer = 1.5f;
    m_RequestBannerAdTimer = 0;
    m_RequestRewardedVideoTimer = 0.75f;
}

void CAdmob::OnApplicationFocus(bool hasFocus) {
    Util::Log(this, "[ Admob: OnApplicationFocus ( " + TrueFalse(hasFocus) + " ) ]", this, Logging::Advertising);
    // The subscription made in Awake ends in the same handler, so one return to the game may
    // arrive there twice.
    if (m_AndroidRefocusedAds)
        OnAppStateChanged(hasFocus ? platform::AppState::Foreground : platform::AppState::Background);
}

// --- the driver's questions ------------------------------------------------------------------------------------------

bool CAdmob::FullscreenAllowed() {
    // Says only whether the type is switched on. Whether an advert is loaded and the timers have
    // run out is tested in ShowFullscreen.
    return m_FullscreenDetails.m_Enabled;
}

bool CAdmob::IsFullscreenLoaded() {
    return m_Fullscreen && m_Fullscreen->CanShowAd();
}

// True as soon as a banner view exists, which includes a banner still loading and one hidden by
// HideBanner; IsBannerShown asks the view itself.
bool CAdmob::IsBannerVisible() {
    return m_BannerView != nullptr;
}

bool CAdmob::IsBannerShown() const {
    return m_BannerView && m_BannerView->visible();
}

bool CAdmob::IsVideoLoaded() {
    return HasVideoLoaded();
}

bool CAdmob::HasVideoLoaded() {
    return m_RewardedVideo && m_RewardedVideo->CanShowAd();
}

// Takes down the banner only; a loaded interstitial, rewarded video or app-open advert is kept.
void CAdmob::Destroy() {
    DestroyBannerView();
}

// The facade calls this ahead of Initialise when the game is offline or adverts are disabled. It
// makes no SDK call and only lets the game's start-up go on.
void CAdmob::InitialiseOnDisable() {
    RunOpenAtStartLoadedThenClosed();
}

// --- start-up --------------------------------------------------------------------------------------------------------

void CAdmob::Initialise() {
    // Consent can only switch types off here: one that is already off in the settings stays off,
    // and without a consent component the settings stand. The app-open type is not among those
    // asked about.
    if (GDPRConsent* consent = Consent()) {
        if (consent->IsAdvertDisabled(CAdMediationServer::_AdvertType::Banner)) m_BannerDetails.m_Enabled = false;
        if (consent->IsAdvertDisabled(CAdMediationServer::_AdvertType::Fullscreen))
            m_FullscreenDetails.m_Enabled = false;
        if (consent->IsAdvertDisabled(CAdMediationServer::_AdvertType::Rewarded))
            m_RewardedVideoDetails.m_Enabled = false;
    }
    Util::Log(this, "[ AdMob: Initialise ]", this, Logging::Advertising);
    // Removes a banner left from an earlier start before the SDK is set up again.
    DestroyBannerView();
    StartCoroutine(InitialiseAdMob());
}

platform::Routine CAdmob::InitialiseAdMob() {
    // Initialise has returned by the time the rest runs, so no SDK call is made within the
    // facade's start step.
    co_await platform::WaitForSeconds{0.5f};
    if (CAdMediationServer* facade = Facade()) {
        int& counter = facade->m_GenericSettings.m_StartCounterOffset;
        if (PlayerPrefs::HasKey(CAdMediationServer::kFullscreenCounterKey)) {
            // A separate variable keeps the current count when the stored text is no number: "12"
            // gives 12, while "abc" leaves the counter as the settings have it. Without the key,
            // the current count is written as the first value.
            int stored = 0;
            if (platform::TryParseInt(PlayerPrefs::GetString(CAdMediationServer::kFullscreenCounterKey), stored))
                counter = stored;
        } else {
            PlayerPrefs::SetString(CAdMediationServer::kFullscreenCounterKey, std::to_string(counter));
            PlayerPrefs::Save();
        }
    }
    Util::Log(this, "[ Initialise Admob ]", this, Logging::Advertising);
    // One flag sets the content rating and both tags. They have to be in place before Initialize,
    // because OnInitialised may ask for an advert straight away.
    platform::RequestConfiguration configuration;
    configuration.maxAdContentRating = m_IsChildFriendly ? "G" : "MA";
    configuration.tagForUnderAgeOfConsent = m_IsChildFriendly;
    configuration.tagForChildDirectedTreatment = m_IsChildFriendly;
    Util::Log(this,
              "[ Setup Child Friendly Settings if required ( AgeOfConsent: " + TrueFalse(m_IsChildFriendly) +
                  ", ChildDirectedTreatment: " + TrueFalse(m_IsChildFriendly) + " ) ]",
              this, Logging::Advertising);
    try {
        platform::MobileAds::SetRequestConfiguration(configuration);
        // The banner, interstitial and rewarded handlers change fields directly from their events
        // without going through RunOnMainThread, so they depend on this setting.
        platform::MobileAds::SetRaiseAdEventsOnMainThread(true);
        platform::Ref<CAdmob> self(this);
        platform::MobileAds::Initialize([self](const std::vector<platform::AdapterStatus>& adapters) {
            // The list is captured by value, since the reference need not outlive the SDK's
            // callback while the queued action runs later.
            RunOnMainThread([self, adapters] {
                if (CAdmob* admob = self.get()) admob->OnInitialised(adapters);
            });
        });
    } catch (const std::exception& fault) {
        Util::Log(this, "[ Error: Error within the Admob Initialisation ]", this, Logging::Advertising);
        Util::Log(this, std::string("[ Error: ") + fault.what() + " ]", this, Logging::Advertising);
        // Start-up waits on these lists, so a failed SDK start has to run them too. This path does
        // not raise AdvertsInitialised, so it does not set the request timers going.
        RunList(m_OpenAtStartDetails.m_OnClosedMessages);
        RunList(m_OpenAtStartDetails.m_OnLoadedMessages);
    }
}

void CAdmob::OnInitialised(const std::vector<platform::AdapterStatus>& adapters) {
    Util::Log(this, "[ Process Advertising Adapters ]", this, Logging::Advertising);
    // Adapter states are logged and nothing more; one that is not ready does not hold up the
    // others.
    for (const platform::AdapterStatus& adapter : adapters)
        Util::Log(this,
                  "-------------------> [ Adapter: " + adapter.name +
                      (adapter.ready ? " is initialized ]" : " not ready ]"),
                  this, Logging::Advertising);
    Util::Log(this, "[ Initialise Admob: InitAdverts ]", this, Logging::Advertising);
    // Comes before the app-open branch, so the request timers may already run while the app-open
    // advert is loading.
    InitAdverts();
    Util::Log(this, "[ Initialise Admob: Initialised Adverts ]", this, Logging::Advertising);
    // An id under three characters counts as none. The Android id is tested even when test adverts
    // are on, so an unset id skips the app-open advert in that case too. The short timers then
    // bring the first interstitial request after half a second.
    if (m_OpenAtStartDetails.m_AndroidAppID.size() < 3) {
        m_InFocus = true;
        m_FullscreenShowTimer = 0.5f;
        m_RequestFullscreenTimer = 0.5f;
        Util::Log(this, "[ Initialise AdMob: No OpenAtStart So Reset Flags and Continue  ] ", this,
                  Logging::Advertising);
        RunOpenAtStartClosedThenLoaded();
    } else {
        LoadOpenAtStart(true);
    }
    Util::Log(this, "[ Initialise Admob: Finished Initialising ]", this, Logging::Advertising);
}

// Decides whether a first rewarded video will be requested, then opens the request timers by
// raising the facade's flag. Nothing is loaded here.
void CAdmob::InitAdverts() {
    const CRewardedVideo& rewarded = m_RewardedVideoDetails;
    if (rewarded.m_Enabled && !rewarded.m_ManualLoadRewarded && !m_RewardedVideo &&
        (!rewarded.m_AndroidAppID.empty() || !rewarded.m_IOSAppID.empty())) {
        Util::Log(this, "[ Initialised Google Rewarded Video Ad ] [ " + m_InternalRewardedVideoAppID + " ]", this,
                  Logging::Advertising);
        // Replaces the 0.75 s from OnEnable, so the first rewarded request follows 4 s after the
        // SDK is ready, behind that for the interstitial.
        m_RequestRewardedVideoTimer = 4;
    }
    if (CAdMediationServer* facade = Facade()) facade->AdvertsInitialised = true;
}

// --- per step --------------------------------------------------------------------------------------------------------

void CAdmob::ForcedFixedUpdate() {
    const float delta = platform::Time::deltaTime();
    if (m_InFocus) {
        m_FullscreenShowTimer -= delta;
        // This is the only place that raises m_IsFullscreenAllowed. A show timer of 3 s takes
        // about 150 steps of 0.02 s, and steps out of focus are not counted.
        if (m_FullscreenShowTimer <= 0) {
            m_FullscreenShowTimer = 0;
            m_IsFullscreenAllowed = true;
        }
        if (m_ShowOpenAtStartTimer > 0) m_ShowOpenAtStartTimer = std::max(0.0f, m_ShowOpenAtStartTimer - delta);
    }
    const CAdMediationServer* facade = Facade();
    if (facade && facade->AdvertsInitialised) {
        // The request timers, like the show timer, run only while in focus: a request while a rewarded video plays
        // would destroy the video on show and lose its reward.
        if (m_InFocus && m_RequestBannerAdTimer > 0 && !m_BannerDetails.m_ManualLoadBanner) {
            m_RequestBannerAdTimer -= delta;
            if (m_RequestBannerAdTimer <= 0) {
                // Put to rest before the request: if the load fails within the call,
                // OnBannerLoadFailed sets 2.5 s for a retry, and clearing the timer afterwards
                // would lose it. The interstitial timer below follows the same order.
                m_RequestBannerAdTimer = 0;
                CreateAndRequestBannerAd();
            }
        }
        if (m_InFocus && m_RequestFullscreenTimer > 0 && !m_FullscreenDetails.m_ManualLoadFullscreen) {
            m_RequestFullscreenTimer -= delta;
            if (m_RequestFullscreenTimer <= 0) {
                m_RequestFullscreenTimer = 0;
                CreateAndRequestFullscreenAdvert();
            }
        }
        // OnRewardedClosed leaves its messages to this step. The closed list runs first and the
        // watched list second, the latter only while m_HaveVideoWatched is up, so the flag must
        // not be lowered before this point. The 2.5 s replace the 5 s set on closing.
        if (m_SendMessageAfterWatchingVideo) {
            Util::Log(this, "[ Rewarded Video Closed ]", this, Logging::Advertising);
            RunList(m_RewardedVideoDetails.m_OnClosedVideoMessages);
            if (m_HaveVideoWatched) {
                Util::Log(this, "[ Rewarded Video Process Messages ]", this, Logging::Advertising);
                RunList(m_RewardedVideoDetails.m_OnWatchedMessages);
            }
            m_HaveVideoWatched = false;
            m_SendMessageAfterWatchingVideo = false;
            m_RequestRewardedVideoTimer = 2.5f;
            m_RewardedVideoDetails.m_Enabled = true;
        }
        if (m_InFocus && m_RewardedVideoDetails.m_Enabled && !m_RewardedVideoDetails.m_ManualLoadRewarded &&
            m_RequestRewardedVideoTimer > 0) {
            m_RequestRewardedVideoTimer -= delta;
            // Repeats until a video is there: the 3.5 s overwrite the 5 s that
            // CreateAndRequestRewardedVideo has just set, so a failed load is followed by another
            // request 3.5 s after the last. With a video loaded the timer stays at or below 0 and
            // rests.
            if (m_RequestRewardedVideoTimer <= 0 && !HasVideoLoaded()) {
                CreateAndRequestRewardedVideo();
                m_RequestRewardedVideoTimer = 3.5f;
            }
        }
    }
    // The banner refresh is separate from the request timers above: it looks neither at focus nor
    // at AdvertsInitialised, and it runs only with a period of 15 s or more.
    if (m_BannerDetails.m_InternalBannerTimer > 0 && m_BannerDetails.m_BannerTimer >= 15) {
        m_BannerDetails.m_InternalBannerTimer -= delta;
        if (m_BannerDetails.m_InternalBannerTimer <= 0) {
            m_BannerDetails.m_InternalBannerTimer = m_BannerDetails.m_BannerTimer;
            CreateAndRequestBannerAd();
        }
    }
}

void CAdmob::SetBannerTimer(float seconds) {
    // Written as a negated test so that NaN is refused along with values below 15. A period of 30
    // gives a first refresh after 35 s and further ones every 30 s.
    if (!(seconds >= 15)) return;
    m_BannerDetails.m_BannerTimer = seconds;
    m_BannerDetails.m_InternalBannerTimer = seconds + 5;
}

// Ends manual loading and sets the request timer. With 0 or less no request follows, because the
// countdown starts only above 0; a disabled type is left unchanged.
void CAdmob::AllowBannerLoad(float seconds) {
    if (!m_BannerDetails.m_Enabled) return;
    m_BannerDetails.m_ManualLoadBanner = false;
    m_RequestBannerAdTimer = seconds;
}

// When the timer runs out, CreateAndRequestFullscreenAdvert may still decline, either because an
// interstitial is loaded or because too many have failed.
void CAdmob::AllowFullscreenLoad(float seconds) {
    if (!m_FullscreenDetails.m_Enabled) return;
    m_FullscreenDetails.m_ManualLoadFullscreen = false;
    m_RequestFullscreenTimer = seconds;
}

// If a video is already loaded, the timer runs out without a request.
void CAdmob::AllowRewardedLoad(float seconds) {
    if (!m_RewardedVideoDetails.m_Enabled) return;
    m_RewardedVideoDetails.m_ManualLoadRewarded = false;
    m_RequestRewardedVideoTimer = seconds;
}

// --- the return to the foreground ------------------------------------------------------------------------------------

void CAdmob::OnAppStateChanged(platform::AppState state) {
    try {
        Util::Log(this, "[ Admob: OnAppStateChanged " + platform::ToString(state) + " ]", this, Logging::Advertising);
        // A running show timer means that start-up or another advert is only just over. Stopping
        // here keeps the foreground event that follows a closed advert from bringing up the next
        // one.
        if (m_FullscreenShowTimer > 0 || state != platform::AppState::Foreground || !m_AndroidRefocusedAds) return;
        Util::Log(this, "[ Admob: _state == AppState.Foreground ]", this, Logging::Advertising);
        // An app-open advert kept from before is dropped in either case, including when an
        // interstitial takes its place.
        if (m_OpenAtStart) {
            m_OpenAtStart->Destroy();
            m_OpenAtStart = nullptr;
        }
        const GDPRConsent* consent = Consent();
        // The consent component chooses the kind of advert for a return to the game. An
        // interstitial must already be loaded to appear, while the app-open advert is loaded now
        // and shown when it arrives.
        if (consent && consent->m_UseFullscreenRefocusAds)
            ShowFullscreen();
        else if (m_InitialOpenAtStartClosed)
            LoadOpenAtStart(true);
    } catch (const std::exception& fault) {
        Util::Log(this, std::string("[ Admob Error: ") + fault.what() + " ]", this, Logging::Advertising);
    }
}

// --- app-open adverts ------------------------------------------------------------------------------------------------

void CAdmob::LoadOpenAtStart(bool showAfterLoad) {
    try {
        // Raised again only by OnOpenAtStartClosed. Until then a further foreground event starts
        // no second load.
        m_InitialOpenAtStartClosed = false;
        Util::Log(this, "[ ADMOB: LoadOpenAtStart ]", this, Logging::Advertising);
        CAdMediationServer* facade = Facade();
        if (!facade) {
            Util::Log(this, "[ ADMOB: Advertising.CAdMediationServer.Instance == null ]", this, Logging::Advertising);
            return;
        }
        if (!facade->m_GenericSettings.m_OpenAtStartAllowed) {
            Util::Log(
                this,
                "[ ADMOB: OpenAtStart Disabled, this is usually a one time option.  Caused by either GDPR or ATT ]",
                this, Logging::Advertising);
            // Sets the timers as if an app-open advert had just closed: interstitials are held for
            // 1.5 s and requested after 2 s. The facade gives the permission back when its own
            // timer runs out, or ShowFullscreen does so sooner.
            m_InFocus = true;
            m_FullscreenShowTimer = 1.5f;
            m_RequestFullscreenTimer = 2;
            RunOpenAtStartLoadedThenClosed();
            return;
        }
        if (m_OpenAtStart) {
            m_OpenAtStart->Destroy();
            m_OpenAtStart = nullptr;
        }
        Util::Log(this, "[ AppOpenAd Initialising ]", this, Logging::Advertising);
        // Here the chosen id is tested, which may be the test id, whereas OnInitialised tests the
        // live one.
        const std::string id = OpenAtStartUnitId();
        if (id.size() < 3) {
            Util::Log(this, "[ AppOpenAd: Invalid OpenAtStart Id ]", this, Logging::Advertising);
            m_InFocus = true;
            m_FullscreenShowTimer = 0.5f;
            m_RequestFullscreenTimer = 0.5f;
            RunOpenAtStartClosedThenLoaded();
            return;
        }
        Util::Log(this, "[ ADMOB: AppOpenAd ] " + id, this, Logging::Advertising);
        try {
            platform::Ref<CAdmob> self(this);
            platform::AppOpenAd::Load(
                id, BuildRequest(),
                [self, showAfterLoad](std::shared_ptr<platform::AppOpenAd> ad, const std::optional<AdError>& error) {
                    if (CAdmob* admob = self.get()) admob->OnOpenAtStartLoaded(std::move(ad), error, showAfterLoad);
                });
        } catch (const std::exception& fault) {
            Util::Log(this, "[ Error: Error within the 'AppOpenAd.Load' ]", this, Logging::Advertising);
            // Start-up waits on the app-open lists: a load that cannot be asked goes on as a failed one.
            OnOpenAtStartLoaded(nullptr, AdError{fault.what()}, false);
        }
    } catch (const std::exception&) {
        Util::Log(this, "[ Error: Error within the 'LoadOpenAtStart' method ]", this, Logging::Advertising);
    }
}

void CAdmob::OnOpenAtStartLoaded(std::shared_ptr<platform::AppOpenAd> ad, const std::optional<AdError>& error,
                                 bool showAfterLoad) {
    // An error and a missing advert are treated alike. The timers are set so that interstitials
    // can go on without the app-open advert, and the closed list runs because no closed event will
    // come.
    if (error || !ad) {
        Util::Log(this, "[ ADMOB: AppOpenAd.Load: ERROR ] " + (error ? error->message : std::string()), this,
                  Logging::Advertising);
        m_InFocus = true;
        m_OpenAtStart = nullptr;
        m_FullscreenShowTimer = 1.5f;
        m_RequestFullscreenTimer = 2;
        RunList(m_OpenAtStartDetails.m_OnClosedMessages);
    } else {
        m_OpenAtStart = std::move(ad);
        if (showAfterLoad) ShowAppOpenAd();
    }
    // Shared by both outcomes. An advert that opens runs this list once more from its opened
    // event, so its messages have to bear being repeated.
    RunList(m_OpenAtStartDetails.m_OnLoadedMessages);
}

void CAdmob::ShowAppOpenAd() {
    try {
        // Keeps interstitials from being shown over the app-open advert until ForcedFixedUpdate
        // raises the flag again.
        m_IsFullscreenAllowed = false;
        Util::Log(this, "[ AppOpenAd ShowAppOpenAd ]", this, Logging::Advertising);
        if (m_OpenAtStartDetails.m_AndroidAppID.size() < 3) {
            Util::Log(this, "[ AppOpenAd: Invalid OpenAtStart Id ]", this, Logging::Advertising);
            return;
        }
        const GDPRConsent* consent = Consent();
        const bool errorCheck = consent && consent->m_EnableOpenAtStartErrorCheck;
        if (errorCheck) {
            // Saved at once, so the "0" is on record even if the process ends while the advert is
            // on screen.
            PlayerPrefs::SetString(kOpenAtStartClosedKey, "0");
            PlayerPrefs::Save();
        }
        if (!m_OpenAtStart) {
            Util::Log(this, "[ AppOpenAd: m_OpenAtStart == null ]", this, Logging::Advertising);
            return;
        }
        if (errorCheck) Util::Log(this, "[ AppOpenAd: Reset The OpenOnLoad Advert Flag ]", this, Logging::Advertising);
        m_ShowOnLoad = false;
        platform::Ref<CAdmob> self(this);
        std::shared_ptr<platform::AppOpenAd> ad = m_OpenAtStart;
        // The handlers are attached before Show so that no event is missed, and each moves its
        // work to the main thread. They capture the component and not the advert, since an advert
        // holding itself through its own handlers would never be freed.
        ad->OnAdFullScreenContentClosed = [self] {
            RunOnMainThread([self] {
                if (CAdmob* admob = self.get()) admob->OnOpenAtStartClosed();
            });
        };
        ad->OnAdFullScreenContentFailed = [self](const AdError& error) {
            RunOnMainThread([self, error] {
                if (CAdmob* admob = self.get()) admob->OnOpenAtStartFailed(error);
            });
        };
        ad->OnAdFullScreenContentOpened = [self] {
            RunOnMainThread([self] {
                if (CAdmob* admob = self.get()) RunList(admob->m_OpenAtStartDetails.m_OnLoadedMessages);
            });
        };
        ad->OnAdPaid = [](const platform::AdValue&) {};
        ad->OnAdImpressionRecorded = [] {};
        // The queued call must not keep the advert alive. If m_OpenAtStart is dropped before the
        // call runs, by a foreground event for example, lock() gives null and nothing is shown.
        std::weak_ptr<platform::AppOpenAd> weak = ad;
        RunOnMainThread([self, weak] {
            CAdmob* admob = self.get();
            std::shared_ptr<platform::AppOpenAd> shown = weak.lock();
            if (!admob || !shown || !shown->CanShowAd()) return;
            Util::Log(admob, "[ AppOpenAd: m_OpenAtStart.CanShowAd() ]", admob, Logging::Advertising);
            try {
                shown->Show();
            } catch (const std::exception& fault) {
                // A show that cannot start goes on as a failed one, so that start-up is not left waiting.
                admob->OnOpenAtStartFailed(AdError{fault.what()});
            }
        });
    } catch (const std::exception&) {
        Util::Log(this, "[ ERROR: Error Within the 'ShowAppOpenAd' Method ]", this, Logging::Advertising);
    }
}

// The way back to the game after a shown app-open advert. Raising m_InitialOpenAtStartClosed lets
// the next foreground event load another, and the timers hold interstitials for 1.5 s and request
// one after 2 s. Only the closed list is run, as the loaded list has had its turn.
void CAdmob::OnOpenAtStartClosed() {
    Util::Log(this, "[ AppOpenAd: Closed ]", this, Logging::Advertising);
    m_InitialOpenAtStartClosed = true;
    m_InFocus = true;
    m_FullscreenShowTimer = 1.5f;
    m_RequestFullscreenTimer = 2;
    const GDPRConsent* consent = Consent();
    if (consent && consent->m_EnableOpenAtStartErrorCheck) {
        Util::Log(this, "[ AppOpenAd: We showed and closed the advert correctly.  So Save the flag to say so. ]", this,
                  Logging::Advertising);
        PlayerPrefs::SetString(kOpenAtStartClosedKey, "1");
        PlayerPrefs::Save();
    }
    RunList(m_OpenAtStartDetails.m_OnClosedMessages);
}

// Reached from the SDK's failure event and from a Show that throws. Both lists run, since neither
// an opened nor a closed event will follow. m_InitialOpenAtStartClosed is left down, so returning
// to the foreground does not load another app-open advert.
void CAdmob::OnOpenAtStartFailed(const AdError& error) {
    Util::Log(this, "AppOpenAd present failed, error: " + error.message, this, Logging::Advertising);
    m_InFocus = true;
    m_FullscreenShowTimer = 1.5f;
    m_RequestFullscreenTimer = 2;
    RunOpenAtStartLoadedThenClosed();
}

// --- banners ---------------------------------------------------------------------------------------------------------

void CAdmob::DestroyBannerView() {
    if (!m_BannerView) return;
    // The handlers go first, so that a late result of the old view cannot change the fail count or
    // the retry timer of its successor.
    m_BannerView->OnBannerAdLoaded = nullptr;
    m_BannerView->OnBannerAdLoadFailed = nullptr;
    Util::Log(this, "[ AdMob: Destroy Banner ]", this, Logging::Advertising);
    m_BannerView->Destroy();
    m_BannerView = nullptr;
}

// Shows an existing view only; with none there the call is dropped and no banner is requested.
void CAdmob::ShowBanner() {
    if (!m_BannerView || !m_BannerDetails.m_Enabled) return;
    Util::Log(this, "[ AdMob: Show Banner ]", this, Logging::Advertising);
    m_BannerView->Show();
}

void CAdmob::HideBanner() {
    // The view is kept, so ShowBanner can bring it back without a new request.
    if (m_BannerView) m_BannerView->Hide();
}

void CAdmob::CreateAndRequestBannerAd() {
    try {
        Util::Log(this, "[ Request New Banner ]", this, Logging::Advertising);
        // Done before the tests below, so a disabled type or a missing id also takes the old
        // banner off the screen.
        DestroyBannerView();
        if (!m_BannerDetails.m_Enabled) return;
        const std::string id = BannerUnitId();
        if (id.size() < 6) {
            Util::Log(this, "[ CreateAndRequestBannerAd: Missing AppID  ]", this, Logging::Advertising);
            return;
        }
        std::vector<CBannerArray>& fallback = m_BannerDetails.m_BannerFailArray;
        // An empty list is filled once and then kept, so OnBannerLoadFailed works out its limit
        // from the same entries.
        if (fallback.empty()) {
            Util::Log(this, "[ AdMob: Add Banner Fail Array ]", this, Logging::Advertising);
            fallback = {{0, CBannerDetails::_Type::Adaptive},
                        {3, CBannerDetails::_Type::SmartBanner},
                        {6, CBannerDetails::_Type::Banner}};
        }
        // The last entry whose m_FailCount has been reached wins, so the list must be in ascending
        // order. With the default list 0 to 2 failures give Adaptive, 3 to 5 SmartBanner and 6 or
        // more Banner. If no entry fits, the first one's type is used.
        CBannerDetails::_Type type = fallback.front().m_BannerType;
        for (const CBannerArray& entry : fallback)
            if (entry.m_FailCount <= m_BannerDetails.m_BannerFailCount) type = entry.m_BannerType;
        Util::Log(this, "[ Android Banner Type ' " + std::string(platform::EnumValueName(type)) + " ' ( " + id + " ) ]",
                  this, Logging::Advertising);
        platform::AdSize size = platform::AdSize::Banner;
        switch (type) {
        // Both types ask for the same size, so with the default list the request is the same size
        // from the third failure on.
        case CBannerDetails::_Type::Banner:
        case CBannerDetails::_Type::SmartBanner:
            size = platform::AdSize::Banner;
            break;
        case CBannerDetails::_Type::MediumRectangle:
            size = platform::AdSize::MediumRectangle;
            break;
        case CBannerDetails::_Type::FullBanner:
            size = platform::AdSize::IABBanner;
            break;
        case CBannerDetails::_Type::Leaderboard:
            size = platform::AdSize::Leaderboard;
            break;
        case CBannerDetails::_Type::Adaptive:
            // Worked out again for each request, as it depends on the width available at that
            // time.
            m_AdapativeSize = platform::MobileAds::AnchoredAdaptiveBannerSizeFullWidth();
            size = m_AdapativeSize;
            break;
        }
        // Top also serves when there is no facade to ask.
        platform::AdPosition position = platform::AdPosition::Top;
        if (const CAdMediationServer* facade = Facade()) {
            switch (facade->m_BannerLocation) {
            case CAdMediationServer::_Location::Top:
                position = platform::AdPosition::Top;
                break;
            case CAdMediationServer::_Location::TopLeft:
                position = platform::AdPosition::TopLeft;
                break;
            case CAdMediationServer::_Location::TopRight:
                position = platform::AdPosition::TopRight;
                break;
            case CAdMediationServer::_Location::Bottom:
                position = platform::AdPosition::Bottom;
                break;
            case CAdMediationServer::_Location::BottomLeft:
                position = platform::AdPosition::BottomLeft;
                break;
            case CAdMediationServer::_Location::BottomRight:
                position = platform::AdPosition::BottomRight;
                break;
            }
        }
        m_BannerView = std::make_shared<platform::BannerView>(id, size, position);
        platform::Ref<CAdmob> self(this);
        // Attached before LoadAd, so that even an immediate result finds its handler.
        m_BannerView->OnBannerAdLoaded = [self] {
            if (CAdmob* admob = self.get()) admob->OnBannerLoaded();
        };
        m_BannerView->OnBannerAdLoadFailed = [self](const AdError& error) {
            if (CAdmob* admob = self.get()) admob->OnBannerLoadFailed(error);
        };
        m_BannerView->LoadAd(BuildRequest());
    } catch (const std::exception& fault) {
        Util::Log(this, "[ Error: Error within the 'CreateAndRequestBannerAd' Method ]", this, Logging::Advertising);
        Util::Log(this, std::string("[ Error Message: ") + fault.what() + " ]", this, Logging::Advertising);
    }
}

void CAdmob::OnBannerLoaded() {
    if (m_BannerView) {
        Util::Log(this,
                  "[ Show Admob Banner ] [ Failed Counter " + std::to_string(m_BannerDetails.m_BannerFailCount) +
                      " ] ( " + m_BannerDetails.m_AndroidAppID + " )",
                  this, Logging::Advertising);
        // The count is of failures in a row. After a load that worked at a count of 4, the next
        // refresh starts again with the list's first type.
        m_BannerDetails.m_BannerFailCount = 0;
    }
    Util::Log(this, "[ Admob: Banner Loaded ]", this, Logging::Advertising);
}

void CAdmob::OnBannerLoadFailed(const AdError& error) {
    // A result that comes in after banners were switched off changes nothing.
    if (!m_BannerDetails.m_Enabled) return;
    Util::Log(this,
              "[ Failed Load Admob Banner ' " + error.message +
                  " ' ] [ Counter: " + std::to_string(m_BannerDetails.m_BannerFailCount) + " ]",
              this, Logging::Advertising);
    if (!m_BannerView) Util::Log(this, "[ AdMob Banner = NULL ]", this, Logging::Advertising);
    ++m_BannerDetails.m_BannerFailCount;
    const std::vector<CBannerArray>& fallback = m_BannerDetails.m_BannerFailArray;
    // The limit is five failures past the last entry: the default list ends at 6, so the 11th
    // failure in a row switches banners off. An empty list counts as ending at 6 too.
    const int last = fallback.empty() ? 6 : fallback.back().m_FailCount;
    if (m_BannerDetails.m_BannerFailCount >= last + 5) m_BannerDetails.m_Enabled = false;
    DestroyBannerView();
    // Set even when the type has just been switched off; CreateAndRequestBannerAd then returns
    // before it loads anything.
    m_RequestBannerAdTimer = 2.5f;
}

// --- interstitials ---------------------------------------------------------------------------------------------------

void CAdmob::ForceLoadFullscreenAdvert() {
    // Goes round the request timer and m_ManualLoadFullscreen, but the failure limit and the test
    // for a loaded advert still apply.
    Util::Log(this, "[ ForceLoadFullscreenAdvert ]", this, Logging::Advertising);
    CreateAndRequestFullscreenAdvert();
}

void CAdmob::CreateAndRequestFullscreenAdvert() {
    // The counter has to pass the limit, not just reach it: a limit of 4 would allow a request
    // after the fourth failure and refuse it after the fifth. Only OnFullscreenClosed sets it back
    // to 0; a successful load does not.
    if (m_FullscreenFailCounter > kMaxFullscreenFailures) {
        Util::Log(this,
                  "[ Admob: Fullscreen: We Have tried to many times ( " + std::to_string(m_FullscreenFailCounter) +
                      " ) ]",
                  this, Logging::Advertising);
        return;
    }
    try {
        Util::Log(this, "[ Admob: CreateAndRequestFullscreenAdvert ]", this, Logging::Advertising);
        // Keeps an unused interstitial instead of spending another request on it.
        if (IsFullscreenLoaded()) {
            Util::Log(this, "[ CreateAndRequestFullscreenAdvert: We Already Have A Fullscreen Advert ]", this,
                      Logging::Advertising);
            return;
        }
        const std::string id = FullscreenUnitId();
        if (id.size() < 6) {
            Util::Log(this, "[ CreateAndRequestFullscreenAdvert: Missing AppID  ]", this, Logging::Advertising);
            return;
        }
        if (PlayerPrefs::HasKey("npa"))
            Util::Log(this,
                      "[ CreateAndRequestFullscreenAdvert: Initialise AdRequest and NPA [ NPA: " +
                          PlayerPrefs::GetString("npa") + " ]",
                      this, Logging::Advertising);
        platform::Ref<CAdmob> self(this);
        platform::InterstitialAd::Load(
            id, BuildRequest(),
            [self](std::shared_ptr<platform::InterstitialAd> ad, const std::optional<AdError>& error) {
                if (CAdmob* admob = self.get()) admob->OnFullscreenLoaded(std::move(ad), error);
            });
    } catch (const std::exception&) {
        ++m_FullscreenFailCounter;
        Util::Log(this, "[ ERROR: Error within the 'CreateAndRequest' Method ]", this, Logging::Advertising);
    }
}

// Stores a loaded interstitial for a later ShowFullscreen; nothing is shown from here. The three
// empty handlers cover events on which the game does nothing.
void CAdmob::OnFullscreenLoaded(std::shared_ptr<platform::InterstitialAd> ad, const std::optional<AdError>& error) {
    if (!error && ad) {
        m_Fullscreen = std::move(ad);
        platform::Ref<CAdmob> self(this);
        m_Fullscreen->OnAdPaid = [](const platform::AdValue&) {};
        m_Fullscreen->OnAdImpressionRecorded = [] {};
        m_Fullscreen->OnAdClicked = [] {};
        m_Fullscreen->OnAdFullScreenContentFailed = [self](const AdError&) {
            if (CAdmob* admob = self.get()) admob->OnFullscreenFailed();
        };
        m_Fullscreen->OnAdFullScreenContentOpened = [self] {
            if (CAdmob* admob = self.get()) {
                Util::Log(admob, "[ AdMob: HandleInterstitialOpened ]", admob, Logging::Advertising);
                DropCurrentTouch();
            }
        };
        m_Fullscreen->OnAdFullScreenContentClosed = [self] {
            if (CAdmob* admob = self.get()) admob->OnFullscreenClosed();
        };
        return;
    }
    Util::Log(this, "[ CreateAndRequestFullscreenAdvert: ERROR: " + (error ? error->message : std::string()) + " ]",
              this, Logging::Advertising);
    RunOpenAtStartLoadedThenClosed();
    // Another try follows after 3 s, until the counter has passed the limit and
    // CreateAndRequestFullscreenAdvert refuses.
    m_RequestFullscreenTimer = 3;
    ++m_FullscreenFailCounter;
    if (m_Fullscreen) {
        m_Fullscreen->Destroy();
        m_Fullscreen = nullptr;
    }
}

void CAdmob::ShowFullscreen() {
    if (!m_IsFullscreenAllowed) {
        Util::Log(this, "[ ADMOB: Fullscreen Advert Is Not Allowed ]", this, Logging::Advertising);
        return;
    }
    // Needed besides the flag above: showing an interstitial or asking for a rewarded video
    // restarts this timer but leaves the flag up.
    if (m_FullscreenShowTimer > 0) {
        Util::Log(this, "[ ADMOB: FullscreenAtStart Timer Needs To Expire First Before Showing Fullscreen Advert ]",
                  this, Logging::Advertising);
        return;
    }
    CAdMediationServer* facade = Facade();
    if (facade && !facade->m_GenericSettings.m_OpenAtStartAllowed) {
        Util::Log(this,
                  "[ ADMOB: FullscreenAtStart Disabled, this is usually a one time option.  Caused by either GDPR or "
                  "ATT ]",
                  this, Logging::Advertising);
        // One request is given up here. It runs the app-open lists in place of an advert and
        // restores the permission, so the next request gets past this point.
        RunOpenAtStartLoadedThenClosed();
        facade->m_GenericSettings.m_OpenAtStartAllowed = true;
        return;
    }
    // With nothing loaded the request is dropped, not kept for later; loading is left to the
    // request timer.
    if (!IsFullscreenLoaded()) return;
    try {
        m_Fullscreen->Show();
        // Set only if Show did not throw. For 3 s it blocks a second interstitial and also makes
        // OnAppStateChanged ignore foreground events.
        m_FullscreenShowTimer = 3;
    } catch (const std::exception& fault) {
        platform::CountDroppedFault(fault);
    }
}

void CAdmob::OnFullscreenClosed() {
    Util::Log(this, "[ AdMob: HandleInterstitialClosed ]", this, Logging::Advertising);
    if (m_Fullscreen) {
        // An interstitial can be shown once, so the used one is released and the next is requested
        // after 3 s.
        m_Fullscreen->Destroy();
        m_Fullscreen = nullptr;
    }
    m_FullscreenFailCounter = 0;
    DropCurrentTouch();
    m_RequestFullscreenTimer = 3;
}

void CAdmob::OnFullscreenFailed() {
    try {
        // Has its own catch so that a throwing Destroy cannot keep the steps below from dropping
        // the advert and counting the failure.
        if (m_Fullscreen) m_Fullscreen->Destroy();
    } catch (const std::exception& fault) {
        platform::CountDroppedFault(fault);
    }
    m_Fullscreen = nullptr;
    m_RequestFullscreenTimer = 3;
    ++m_FullscreenFailCounter;
    // Past the limit the whole type is switched off, which makes FullscreenAllowed() false, so the
    // facade stops passing requests on. A failed load only raises the counter.
    if (m_FullscreenFailCounter > kMaxFullscreenFailures) m_FullscreenDetails.m_Enabled = false;
}

// --- rewarded videos -------------------------------------------------------------------------------------------------

void CAdmob::CreateAndRequestRewardedVideo() {
    if (!m_RewardedVideoDetails.m_Enabled) return;
    if (HasVideoLoaded()) {
        // A loaded video is replaced by a new one, and the request timer keeps its value.
        RequestRewardedVideo();
        return;
    }
    m_InternalRewardedVideoAppID = m_RewardedVideoDetails.m_AndroidAppID;
    Util::Log(this, "[ CreateAndRequestRewardedVideo ]", this, Logging::Advertising);
    RequestRewardedVideo();
    m_RequestRewardedVideoTimer = 5;
}

void CAdmob::RequestRewardedVideo() {
    if (!m_RewardedVideoDetails.m_Enabled) return;
    if (m_RewardedVideo) {
        // The old video goes before the new one has arrived, so HasVideoLoaded() is false until
        // OnRewardedLoaded stores the next, and stays false if the load fails.
        m_RewardedVideo->Destroy();
        m_RewardedVideo = nullptr;
    }
    const std::string id = RewardedUnitId();
    try {
        platform::Ref<CAdmob> self(this);
        platform::RewardedAd::Load(
            id, BuildRequest(), [self](std::shared_ptr<platform::RewardedAd> ad, const std::optional<AdError>& error) {
                if (CAdmob* admob = self.get()) admob->OnRewardedLoaded(std::move(ad), error);
            });
    } catch (const std::exception&) {
        // The request timer asks again.
        platform::Debug::LogError("Rewarded ad failed to load an ad", this);
    }
}

void CAdmob::OnRewardedLoaded(std::shared_ptr<platform::RewardedAd> ad, const std::optional<AdError>& error) {
    if (error || !ad) {
        // Only logged: ForcedFixedUpdate goes on asking while no video is loaded.
        // m_FailedCheckAmount is not touched, because OnRewardedFailed counts videos that could
        // not be shown.
        platform::Debug::LogError("Rewarded ad failed to load an ad", this);
        return;
    }
    m_RewardedVideo = std::move(ad);
    platform::Ref<CAdmob> self(this);
    m_RewardedVideo->OnAdFullScreenContentFailed = [self](const AdError& e) {
        if (CAdmob* admob = self.get()) admob->OnRewardedFailed(e);
    };
    m_RewardedVideo->OnAdFullScreenContentOpened = [self] {
        if (CAdmob* admob = self.get()) admob->OnRewardedOpened();
    };
    m_RewardedVideo->OnAdPaid = [self](const platform::AdValue&) {
        if (CAdmob* admob = self.get()) admob->OnRewardedPaid();
    };
    m_RewardedVideo->OnAdFullScreenContentClosed = [self] {
        if (CAdmob* admob = self.get()) admob->OnRewardedClosed();
    };
    // Runs for every video that arrives, so also for the one loaded after a close.
    RunList(m_RewardedVideoDetails.m_OnLoadedMessages);
}

void CAdmob::ShowRewaredVideo() {
    if (!m_RewardedVideoDetails.m_Enabled) return;
    if (HasVideoLoaded()) {
        // Cleared before the show so that an earlier video cannot count for this one. The reward
        // callback does nothing; the flag is raised by the paid and closed handlers.
        m_HaveVideoWatched = false;
        m_RewardedVideo->Show([](const platform::Reward&) {});
    } else {
        // This request only starts a load. The video is not shown when it arrives, so the game has
        // to ask again.
        RequestRewardedVideo();
    }
    // Applies whether or not a video was shown: interstitials are held for 3 s and the request
    // timer is set to 1 s.
    m_FullscreenShowTimer = 3;
    m_RequestRewardedVideoTimer = 1;
}

void CAdmob::OnRewardedOpened() {
    Util::Log(this, "[ HandleRewardBasedVideoOpened ]", this, Logging::Advertising);
    // Stops the request timers and the show timer. The 3 s set below therefore stay at 3 while the
    // video plays and begin to run when OnRewardedClosed restores the focus; until then
    // OnAppStateChanged ignores foreground events as well.
    m_InFocus = false;
    m_IsFullscreenAllowed = false;
    m_FullscreenShowTimer = 3;
}

void CAdmob::OnRewardedPaid() {
    Util::Log(this, "[ HandleRewardBasedVideoRewarded ]", this, Logging::Advertising);
    m_HaveVideoWatched = true;
    m_RequestRewardedVideoTimer = 5;
    m_RewardedVideoDetails.m_Enabled = true;
}

void CAdmob::OnRewardedClosed() {
    if (!m_RewardedVideoDetails.m_Enabled) return;
    Util::Log(this, "[ HandleRewardBasedVideoClosed ]", this, Logging::Advertising);
    m_RequestRewardedVideoTimer = 5;
    m_HaveVideoWatched = true;
    m_InFocus = true;
    m_IsFullscreenAllowed = false;
    m_FullscreenShowTimer = 3;
    m_RewardedVideoDetails.m_Enabled = true;
    // The next video is asked for at once, replacing the one just played.
    RequestRewardedVideo();
    // The message lists are left to the next ForcedFixedUpdate, so the game's reaction does not
    // run inside the SDK's closed event.
    m_SendMessageAfterWatchingVideo = true;
}

void CAdmob::OnRewardedFailed(const AdError& error) {
    Util::Log(this, "[ Rewarded Video Failed to Load ] " + error.message, this, Logging::Advertising);
    // Runs on each failure, including the last, where the total-failure list follows it.
    RunList(m_RewardedVideoDetails.m_OnFailedMessages);
    // Counts down over the whole run, as a video that plays well does not raise it again. Starting
    // from 3, the first two failures set a new request after 5 s, and the third switches rewarded
    // videos off.
    --m_RewardedVideoDetails.m_FailedCheckAmount;
    if (m_RewardedVideoDetails.m_FailedCheckAmount <= 0) {
        Util::Log(this, "[ Total Failure Loading Rewarded Ads, we need to try something else! ]", this,
                  Logging::Advertising);
        m_RewardedVideoDetails.m_Enabled = false;
        RunList(m_RewardedVideoDetails.m_OnTotalFailedMessages);
    } else {
        m_RequestRewardedVideoTimer = 5;
        m_RewardedVideoDetails.m_Enabled = true;
    }
}

// --- handlers bound to no event --------------------------------------------------------------------------------------

void CAdmob::HandleBannerOpened() {
    Util::Log(this, "[ HandleBannerOpened ]", this, Logging::Advertising);
}

// Like the others in this group it is listed in RegisterAdmobTypes, so it can still be called by
// name.
void CAdmob::HandleBannerClosed() {
    Util::Log(this, "[ HandleBannerClosed ]", this, Logging::Advertising);
}

// Runs the same list as OnRewardedLoaded but stores no video, so HasVideoLoaded() does not change.
void CAdmob::HandleRewardedVideoLoaded() {
    Util::Log(this, "[ (AdMob) Rewarded Video Loaded ]", this, Logging::Advertising);
    RunList(m_RewardedVideoDetails.m_OnLoadedMessages);
}

// Holds interstitials back as OnRewardedOpened does, but leaves m_InFocus alone, so the 3 s begin
// to run at once.
void CAdmob::HandleRewardBasedVideoStarted() {
    Util::Log(this, "[ HandleRewardBasedVideoStarted ]", this, Logging::Advertising);
    m_IsFullscreenAllowed = false;
    m_FullscreenShowTimer = 3;
    m_HaveVideoWatched = false;
}

void CAdmob::HandleRewardBasedVideoLeftApplication() {
    Util::Log(this, "[ Rewarded Video Left Application ]", this, Logging::Advertising);
}

// Writes a log line from the main thread and changes no state; OnInitialised does the real
// start-up work.
void CAdmob::HandleInitCompleteAction() {
    platform::Ref<CAdmob> self(this);
    RunOnMainThread([self] {
        if (CAdmob* admob = self.get())
            Util::Log(admob, "[ Admob Finished Initialising ]", admob, Logging::Advertising);
    });
}

} // namespace Advertising

// --- registration ----------------------------------------------------------------------------------------------------

void RegisterAdmobTypes(platform::TypeRegistry& reg) {
    using A = Advertising::CAdmob;
    using BA = A::CBannerArray;
    using BD = A::CBannerDetails;
    using FD = A::CFullscreenDetails;
    using RV = A::CRewardedVideo;
    using OS = A::COpenAtStart;
    // The nested records are registered ahead of the types that have fields of them: this one
    // before the banner record, and all of them before the driver.
    reg.record<BA>("Advertising.CAdmob.CBannerArray")
        .field("m_FailCount", &BA::m_FailCount)
        .field("m_BannerType", &BA::m_BannerType);
    reg.record<BD>("Advertising.CAdmob.CBannerDetails")
        .field("m_Enabled", &BD::m_Enabled)
        .field("m_ManualLoadBanner", &BD::m_ManualLoadBanner)
        .field("m_BannerTimer", &BD::m_BannerTimer)
        .field("m_AndroidAppID", &BD::m_AndroidAppID)
        .field("m_IOSAppID", &BD::m_IOSAppID)
        .field("m_BannerFailArray", &BD::m_BannerFailArray)
        .field("m_BannerFailCount", &BD::m_BannerFailCount)
        .field("m_InternalBannerTimer", &BD::m_InternalBannerTimer);
    reg.record<FD>("Advertising.CAdmob.CFullscreenDetails")
        .field("m_Enabled", &FD::m_Enabled)
        .field("m_ManualLoadFullscreen", &FD::m_ManualLoadFullscreen)
        .field("m_AndroidAppID", &FD::m_AndroidAppID)
        .field("m_IOSAppID", &FD::m_IOSAppID);
    reg.record<RV>("Advertising.CAdmob.CRewardedVideo")
        .field("m_Enabled", &RV::m_Enabled)
        .field("m_ManualLoadRewarded", &RV::m_ManualLoadRewarded)
        .field("m_AndroidAppID", &RV::m_AndroidAppID)
        .field("m_IOSAppID", &RV::m_IOSAppID)
        .field("m_FailedCheckAmount", &RV::m_FailedCheckAmount)
        .field("m_OnWatchedMessages", &RV::m_OnWatchedMessages)
        .field("m_OnLoadedMessages", &RV::m_OnLoadedMessages)
        .field("m_OnFailedMessages", &RV::m_OnFailedMessages)
        .field("m_OnClosedVideoMessages", &RV::m_OnClosedVideoMessages)
        .field("m_OnTotalFailedMessages", &RV::m_OnTotalFailedMessages);
    reg.record<OS>("Advertising.CAdmob.COpenAtStart")
        .field("m_AndroidAppID", &OS::m_AndroidAppID)
        .field("m_IOSAppID", &OS::m_IOSAppID)
        .field("m_OnClosedMessages", &OS::m_OnClosedMessages)
        .field("m_OnLoadedMessages", &OS::m_OnLoadedMessages);
    // Settings and running state are both registered, so timers and flags can be reached by name
    // as well; the banner view and the loaded adverts are not. Lookups must use the strings
    // exactly as written, "ShowRewaredVideo" included.
    reg.type<A>("Advertising.CAdmob")
        .base<Advertising::CBaseAdvert>()
        .field("m_AndroidRefocusedAds", &A::m_AndroidRefocusedAds)
        .field("m_IsChildFriendly", &A::m_IsChildFriendly)
        .field("m_AndroidAppID", &A::m_AndroidAppID)
        .field("m_IOSAppID", &A::m_IOSAppID)
        .field("m_AdMobBannerTestId", &A::m_AdMobBannerTestId)
        .field("m_AdMobFullscreenTestId", &A::m_AdMobFullscreenTestId)
        .field("m_AdMobRewardedTestId", &A::m_AdMobRewardedTestId)
        .field("m_AdMobOpenAtStartTestId", &A::m_AdMobOpenAtStartTestId)
        .field("m_AppLovinSdkKey", &A::m_AppLovinSdkKey)
        .field("m_MintegralAppKey", &A::m_MintegralAppKey)
        .field("m_OpenAtStartShowAfterLoad", &A::m_OpenAtStartShowAfterLoad)
        .field("m_BannerDetails", &A::m_BannerDetails)
        .field("m_FullscreenDetails", &A::m_FullscreenDetails)
        .field("m_RewardedVideoDetails", &A::m_RewardedVideoDetails)
        .field("m_OpenAtStartDetails", &A::m_OpenAtStartDetails)
        .field("m_InternalRewardedVideoAppID", &A::m_InternalRewardedVideoAppID)
        .field("m_RequestFullscreenTimer", &A::m_RequestFullscreenTimer)
        .field("m_RequestBannerAdTimer", &A::m_RequestBannerAdTimer)
        .field("m_RequestRewardedVideoTimer", &A::m_RequestRewardedVideoTimer)
        .field("m_CanLoadAndShowOpenAtStartAds", &A::m_CanLoadAndShowOpenAtStartAds)
        .field("m_IsFullscreenAllowed", &A::m_IsFullscreenAllowed)
        .field("m_SendMessageAfterWatchingVideo", &A::m_SendMessageAfterWatchingVideo)
        .field("m_ShowOpenAtStartTimer", &A::m_ShowOpenAtStartTimer)
        .field("m_InFocus", &A::m_InFocus)
        .field("m_FullscreenShowTimer", &A::m_FullscreenShowTimer)
        .field("m_FullscreenFailCounter", &A::m_FullscreenFailCounter)
        .field("m_ShowOnLoad", &A::m_ShowOnLoad)
        .field("m_ReadyToShowFullscreenAdvertAfterStart", &A::m_ReadyToShowFullscreenAdvertAfterStart)
        .field("m_InitialOpenAtStartClosed", &A::m_InitialOpenAtStartClosed)
        .field("m_HaveVideoWatched", &A::m_HaveVideoWatched)
        .method<&A::ShowBanner>("ShowBanner")
        .method<&A::HideBanner>("HideBanner")
        .method<&A::ShowFullscreen>("ShowFullscreen")
        .method<&A::ShowRewaredVideo>("ShowRewaredVideo")
        .method<&A::ForceLoadFullscreenAdvert>("ForceLoadFullscreenAdvert")
        .method<&A::HandleBannerOpened>("HandleBannerOpened")
        .method<&A::HandleBannerClosed>("HandleBannerClosed")
        .method<&A::HandleRewardedVideoLoaded>("HandleRewardedVideoLoaded")
        .method<&A::HandleRewardBasedVideoStarted>("HandleRewardBasedVideoStarted")
        .method<&A::HandleRewardBasedVideoLeftApplication>("HandleRewardBasedVideoLeftApplication")
        .method<&A::HandleInitCompleteAction>("HandleInitCompleteAction");
}
