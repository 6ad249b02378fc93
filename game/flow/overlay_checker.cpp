/*
 * Fills two start-up labels at the moment their components are enabled, one with the application's
 * version and one with the date and time. Neither text is refreshed afterwards, so each shows the
 * state at the last enabling.
 */
#include "game/flow/overlay_checker.h"

#include "foundation/logging/logging.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "presentation/text/bitmap_font.h"

#include <string>

void CInitialOverlayChecker::OnEnable() {
    // GCC 12 at -O3 reports a false overlap inside std::string's copy here (-Wrestrict).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    // Version "1.2" is shown as "v1.2.0".
    m_AppVersionLabel->SetText("v" + platform::Application::version() + ".0");
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

void CInitialOverlayChecker::OnDisable() {
    Util::Log(this, "[ Disable Initial Overlay ]", this, Logging::General);
}

void CWorkInProgress::OnEnable() {
    // One reading serves both halves of the text, so the date and the time cannot fall on
    // different sides of midnight.
    const platform::DateTime now = platform::DateTime::Now();
    m_DateLabel->SetText(now.ToString("d") + " [ " + now.ToString("HH:mm") + " ]");
}

void RegisterOverlayCheckerTypes(platform::TypeRegistry& reg) {
    using O = CInitialOverlayChecker;
    reg.type<O>("CInitialOverlayChecker")
        .field("m_AppVersionLabel", &O::m_AppVersionLabel)
        .field("m_FadeOffObject", &O::m_FadeOffObject)
        .field("m_FadeOutTimer", &O::m_FadeOutTimer);
    reg.type<CWorkInProgress>("CWorkInProgress").field("m_DateLabel", &CWorkInProgress::m_DateLabel);
}
