#pragma once
// Analytics.CAnalytics: the one entry point for analytics events. A message list calls LogCustomEvent with an event
// text and the facade hands it to every partner in its list. No partner sends anything anywhere: each event is kept
// as a count of the world (read by the runner's summary) and a log line of type Misc.

#include "foundation/core/singleton.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace Analytics {

/// The base of the analytics partners; its SendDesignEvent does nothing.
class CBaseAnalytics : public platform::Behaviour {
public:
    virtual void SendDesignEvent(const std::string& event);
};

class CAnalytics : public CSingleton<CAnalytics> {
public:
    /// The partners, in the order events reach them.
    std::vector<platform::Ref<CBaseAnalytics>> m_AnalyticsComps;

    /// Message target: SendDesignEvent(arguments) on every listed partner that exists, in list order.
    void LogCustomEvent(const std::string& arguments);

    /// Events LogCustomEvent has taken in the current world.
    static int EventsLogged();
};

} // namespace Analytics

/// "Analytics.CBaseAnalytics".
void RegisterBaseAnalyticsTypes(platform::TypeRegistry& registry);
/// "Analytics.CAnalytics".
void RegisterAnalyticsTypes(platform::TypeRegistry& registry);
