/*
 * Reaches the mediation SDK's shared preferences through a chain of Java objects: host activity,
 * application context, preferences and, for a deletion, an editor. A local BridgeObjects holds the
 * chain and disposes it when the try block is left, by return or by exception. Failures are
 * counted and not passed on, so a caller of DeleteKey is not told of them.
 */
#include "adverts/consent/android_preferences.h"

#include "adverts/consent/bridge_objects.h"
#include "platform/device.h"
#include "platform/log.h"

#include <exception>
#include <string>

namespace AndroidPreferences {

namespace {
/// The mediation preferences object, kept in `objects`.
platform::JavaObject& MediationPreferences(consent_detail::BridgeObjects& objects) {
    platform::JavaObject& activity = objects.Activity();
    platform::JavaObject& context = objects.Keep(activity.Call("getApplicationContext"), "application context");
    return objects.Keep(context.Call("getSharedPreferences", {std::string(kMediationPreferencesFile), 0}),
                        "mediation preferences");
}
} // namespace

bool HasKey(std::string_view key) {
    if (platform::Application::platform() != platform::RuntimePlatform::Android) return false;
    try {
        consent_detail::BridgeObjects objects;
        const platform::JavaValue answer = MediationPreferences(objects).Call("contains", {std::string(key)});
        const bool* found = std::get_if<bool>(&answer);
        return found && *found;
    } catch (const std::exception& e) {
        platform::CountDroppedFault(e);
        return false;
    }
}

void DeleteKey(std::string_view key) {
    if (platform::Application::platform() != platform::RuntimePlatform::Android) return;
    try {
        consent_detail::BridgeObjects objects;
        platform::JavaObject& editor = objects.Keep(MediationPreferences(objects).Call("edit"), "editor");
        editor.Call("remove", {std::string(key)});
        // An editor holds its changes back until they are committed; without this call the removal
        // would have no effect.
        editor.Call("commit");
    } catch (const std::exception& e) {
        platform::CountDroppedFault(e);
    }
}

} // namespace AndroidPreferences
