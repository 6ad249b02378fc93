#pragma once
// The stand-ins room: simulated device services behind the public headers java_bridge.h. Each world keeps its own
// bridge state, so that worlds and tests never share calls or scripted answers.

#include "platform/java_bridge.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct JavaBridgeState {
    /// The classes the bridge knows, with their simulated services.
    std::map<std::string, JavaBridge::Service, std::less<>> classes;
    /// Answers scripted by tests, by class name and method name.
    std::map<std::pair<std::string, std::string>, JavaValue> scripted;
    std::vector<JavaCall> calls;
    bool builtInsAdded = false;
};

/// The bridge state of `world`, with the built-in classes added on first use.
JavaBridgeState& BridgeState(World& world);

/// The simulated native share adapter (kShareAdapterClass).
JavaValue ShareAdapterService(World& world, std::string_view method, const std::vector<JavaValue>& arguments);

} // namespace platform
