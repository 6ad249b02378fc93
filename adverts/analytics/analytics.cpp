/*
 * Counts each event text and fans it out to a list of partners. LogCustomEvent raises the counter
 * and logs before it walks the list, so an event counts even when the list is empty or its entries
 * no longer resolve. The counter belongs to the world and not to a component, which is why
 * EventsLogged can be static.
 */
#include "adverts/analytics/analytics.h"

#include "foundation/logging/logging.h"
#include "platform/world.h"

namespace Analytics {

namespace {

platform::WorldStatic<int> s_EventsLogged;

} // namespace

void CBaseAnalytics::SendDesignEvent(const std::string& /*event*/) {}

void CAnalytics::LogCustomEvent(const std::string& arguments) {
    s_EventsLogged = s_EventsLogged.get() + 1;
    Util::Log(this, "[ Analytics : " + arguments + " ]", this, Logging::Misc);
    // Read the list afresh at each turn: a partner may change it.
    for (std::size_t i = 0; i < m_AnalyticsComps.size(); ++i)
        if (CBaseAnalytics* partner = m_AnalyticsComps[i].get()) partner->SendDesignEvent(arguments);
}

int CAnalytics::EventsLogged() {
    return s_EventsLogged.get();
}

} // namespace Analytics

void RegisterBaseAnalyticsTypes(platform::TypeRegistry& reg) {
    reg.type<Analytics::CBaseAnalytics>("Analytics.CBaseAnalytics");
}

void RegisterAnalyticsTypes(platform::TypeRegistry& reg) {
    using A = Analytics::CAnalytics;
    RegisterSingleton<A>(reg, "Analytics.CAnalytics")
        .field("m_AnalyticsComps", &A::m_AnalyticsComps)
        .method<&A::LogCustomEvent>("LogCustomEvent");
}
