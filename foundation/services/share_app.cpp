/*
 * Prepares the texts and links for sharing and can save a picture of the screen. OnEnable must run
 * before Share, because it sets the path the capture is written to. BuildAppStoreURL works
 * separately from both and fills the members from the game's product settings. Share starts a
 * coroutine and returns at once, so the capture is requested later than the call.
 */
#include "foundation/services/share_app.h"

#include "foundation/app/game.h"
#include "foundation/services/store_links.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/java_bridge.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"

#include <algorithm>
#include <cctype>

namespace NativeShare {

void CShareApp::OnEnable() {
    m_ScreenShotPath = platform::Application::persistentDataPath() + "/screenshot.png";
    m_SharingJavaClass = platform::JavaBridge::FindClass(platform::kShareAdapterClass);
}

// m_GameComp must be set before this is called, as it is used without a check.
void CShareApp::BuildAppStoreURL() {
    // Taken by reference, so replacing the store id below changes the game's own settings, not a
    // copy.
    Game::CProductSettings& product = m_GameComp->m_ProductSettings;
    m_DefaultSubject = product.m_ProductName;
    m_DefaultMessage = "Why not share '";
    m_DefaultMessage += product.m_ProductName;
    m_DefaultMessage += "' with your friends";
    m_DefaultLink = StoreLinks::kDefaultShareLink;
    if (StoreLinks::IncompleteAppleId(product.m_AppleAppStoreId)) {
        Util::Log(this, "Incomplete Apple App Store Id", this, Logging::Misc);
        // Replaced before the loop, so the iOS links are built with the substitute id.
        product.m_AppleAppStoreId = "00000000";
    }
    // Only existing records are filled; none is added, and a record for another device type keeps
    // its link.
    for (CDeviceShareData& record : m_LocaleShareData) {
        if (record.m_DeviceType == enums::_DeviceType::Android)
            record.link = StoreLinks::AndroidAppPage(product.m_PackageName);
        else if (record.m_DeviceType == enums::_DeviceType::iOS)
            record.link = StoreLinks::AppleAppPage(product.m_ProductName, product.m_AppleAppStoreId);
    }
}

void CShareApp::Share(const std::string& type) {
    std::string lower = type;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 0x7F can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "Image" and "IMAGE" both give true; other text still starts the routine, but without a
    // capture.
    StartCoroutine(ShareRoutine(lower == "image"));
}

// The flag is passed by value, so the routine depends on none of the caller's strings once it is
// suspended.
platform::Routine CShareApp::ShareRoutine(bool takeScreenshot) {
    co_await platform::EndOfFrame{};
    if (takeScreenshot) {
        platform::Engine* engine = world().engine();
        // A world without an engine also ends up with a null renderer, so the single check below
        // covers both cases.
        platform::RenderModule* renderer = engine ? engine->module<platform::RenderModule>() : nullptr;
        if (renderer) {
            // The frame ending now is written once it is complete.
            renderer->ScreenshotAt(platform::Time::timeAsDouble(), m_ScreenShotPath);
        } else {
            platform::LogOnce("CShareApp: no screen", "CShareApp: there is no screen to capture", this);
        }
    }
    co_await platform::WaitForSeconds{0.5f};
    // The Android records hold the links a share sheet would offer; this component opens none.
}

} // namespace NativeShare

void RegisterShareAppTypes(platform::TypeRegistry& reg) {
    using namespace NativeShare;
    reg.record<CDeviceShareData>("NativeShare.CDeviceShareData")
        .field("m_DeviceType", &CDeviceShareData::m_DeviceType)
        .field("link", &CDeviceShareData::link);
    // The adapter handle is the bridge's, looked up at enable: no scene can hold one.
    reg.type<CShareApp>("NativeShare.CShareApp")
        .field("m_GameComp", &CShareApp::m_GameComp)
        .field("m_DefaultSubject", &CShareApp::m_DefaultSubject)
        .field("m_DefaultMessage", &CShareApp::m_DefaultMessage)
        .field("m_DefaultLink", &CShareApp::m_DefaultLink)
        .field("m_LocaleShareData", &CShareApp::m_LocaleShareData)
        .field("m_ScreenShotPath", &CShareApp::m_ScreenShotPath)
        .method<&CShareApp::BuildAppStoreURL>("BuildAppStoreURL")
        .method<&CShareApp::Share>("Share");
}
