#pragma once
// Bridged objects of one Java-bridge call chain, disposed together when the chain ends (also when it fails).

#include "platform/java_bridge.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace consent_detail {

class BridgeObjects {
public:
    BridgeObjects() = default;
    BridgeObjects(const BridgeObjects&) = delete;
    BridgeObjects& operator=(const BridgeObjects&) = delete;
    ~BridgeObjects() {
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
            (*it)->Dispose();
    }

    /// The value as a bridged object, kept for disposal; throws std::runtime_error when it is none.
    platform::JavaObject& Keep(const platform::JavaValue& value, const char* what) {
        const auto* object = std::get_if<std::shared_ptr<platform::JavaObject>>(&value);
        if (!object || !*object) throw std::runtime_error(std::string("Java bridge: no ") + what);
        m_objects.push_back(*object);
        return **object;
    }

    /// The host activity (static field "currentActivity" of the host activity's class).
    platform::JavaObject& Activity() {
        auto activityClass = platform::JavaBridge::FindClass(platform::kHostActivityClass);
        if (!activityClass) throw std::runtime_error("Java bridge: no host activity class");
        return Keep(activityClass->GetStatic("currentActivity"), "current activity");
    }

private:
    std::vector<std::shared_ptr<platform::JavaObject>> m_objects;
};

} // namespace consent_detail
