#pragma once
// The stand-ins room: simulated device services behind the public header java_bridge.h. Each world keeps its own
// bridge state, so that worlds and tests never share calls, scripted answers, objects or preferences.

#include "platform/java_bridge.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// One shared-preferences file: its values in memory, loaded from <data folder>/shared_prefs/<name>.xml on first use.
struct PreferencesFile {
    std::map<std::string, JavaValue, std::less<>> values;
};

struct JavaBridgeState {
    /// The classes the bridge knows, with their simulated services.
    std::map<std::string, JavaBridge::Service, std::less<>> classes;
    /// Answers scripted by tests, by class name and method name.
    std::map<std::pair<std::string, std::string>, JavaValue> scripted;
    std::vector<JavaCall> calls;
    bool builtInsAdded = false;
    bool hasVibrator = true;
    /// The preference files read so far, by name.
    std::map<std::string, PreferencesFile, std::less<>> preferences;
};

/// The bridge state of `world`, with the built-in classes added on first use.
JavaBridgeState& BridgeState(World& world);

/// The host activity's class service: its static field "currentActivity" (read through GetStatic).
JavaValue HostActivityField(World& world, std::string_view field);
/// The preferences file of that name in `world`, loaded on first use; nullptr for a name that is not a plain file
/// name (empty, with a separator or "..").
PreferencesFile* Preferences(World& world, std::string_view name);
/// Writes the file atomically under the world's data folder (nothing without an engine); false on failure, logged.
bool SavePreferences(World& world, std::string_view name, const PreferencesFile& file);

/// The simulated native share adapter (kShareAdapterClass).
JavaValue ShareAdapterService(World& world, std::string_view method, const std::vector<JavaValue>& arguments);

} // namespace platform
