/*
 * Registers the analytics partner types and gives behaviour to one of them, CDorvinAnalytics. That
 * one may set the frame rate when it awakes, clears a flag in its first fixed step and has message
 * targets that split their text and drop the result. None of these classes overrides
 * SendDesignEvent, so events handed over by the facade end in the empty base method.
 */
#include "adverts/analytics/partners.h"

#include "platform/device.h"
#include "scores/game_services.h"

#include <vector>

namespace Analytics::Dorvin {

namespace {

/// Frames per second on an iPhone.
constexpr int kIPhoneFrameRate = 60;

/// The fields of a progression text.
std::vector<std::string> SplitAtBars(const std::string& data) {
    // Starting with one empty field gives one field more than there are bars: "a||b" becomes "a",
    // "" and "b", and an empty text becomes a single empty field.
    std::vector<std::string> fields(1);
    for (const char c : data) {
        if (c == '|')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

} // namespace

void CDorvinAnalytics::Awake() {
    if (m_InitFacebook && platform::Application::platform() == platform::RuntimePlatform::IPhonePlayer)
        platform::Application::setTargetFrameRate(kIPhoneFrameRate);
}

void CDorvinAnalytics::FixedUpdate() {
    // The private flag makes the clearing happen once, so a later change of m_InitGameAnalytics is
    // left alone.
    if (m_FirstStepDone) return;
    m_FirstStepDone = true;
    m_InitGameAnalytics = false;
}

void CDorvinAnalytics::OnApplicationPause(bool /*paused*/) {}

void CDorvinAnalytics::SendProgressionStartEvent(const std::string& data) {
    (void)SplitAtBars(data);
}

void CDorvinAnalytics::SendProgressionCompleteEvent(const std::string& data) {
    (void)SplitAtBars(data);
}

void CDorvinAnalytics::FBInitCallback() {}

} // namespace Analytics::Dorvin

void RegisterTenjinAnalyticsTypes(platform::TypeRegistry& reg) {
    reg.type<Analytics::Tenjin::CTenjinAnalytics>("Analytics.Tenjin.CTenjinAnalytics")
        .base<Analytics::CBaseAnalytics>();
}

void RegisterTreskelAnalyticsTypes(platform::TypeRegistry& reg) {
    reg.type<Analytics::Treskel::CTreskelAnalytics>("Analytics.Treskel.CTreskelAnalytics")
        .base<Analytics::CBaseAnalytics>();
}

void RegisterFirebaseAnalyticsTypes(platform::TypeRegistry& reg) {
    using F = Analytics::FIREBASE::CFirebaseAnalytics;
    reg.type<F>("Analytics.FIREBASE.CFirebaseAnalytics")
        .base<Analytics::CBaseAnalytics>()
        .field("m_GameServicesComp", &F::m_GameServicesComp);
}

void RegisterDorvinAnalyticsTypes(platform::TypeRegistry& reg) {
    using D = Analytics::Dorvin::CDorvinAnalytics;
    reg.type<D>("Analytics.Dorvin.CDorvinAnalytics")
        .base<Analytics::CBaseAnalytics>()
        .field("m_InitFacebook", &D::m_InitFacebook)
        .field("m_InitGameAnalytics", &D::m_InitGameAnalytics)
        .method<&D::SendProgressionStartEvent>("SendProgressionStartEvent")
        .method<&D::SendProgressionCompleteEvent>("SendProgressionCompleteEvent")
        .method<&D::FBInitCallback>("FBInitCallback");
}
