#pragma once
// CVibrate: vibration through the host activity's vibrator service, reached over the Java bridge. Single
// vibrations take a duration in milliseconds; named patterns alternate pause and vibration durations.

#include "platform/java_bridge.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CVibrate : public platform::Behaviour {
public:
    /// One named pattern.
    struct CPattern {
        std::string m_Name;
        /// Comma-separated durations in milliseconds: pause, vibration, pause, vibration, ...
        std::string m_Pattern;
        /// The index in the pattern at which it repeats; -1 plays it once.
        int m_Repeat = -1;
    };

    /// Vibration switch; Vibrate and VibratePattern do nothing while it is off.
    bool m_VibrateAllowed = true;
    std::vector<CPattern> m_Patterns;
    /// The host activity's Java class, the running activity and its vibrator service (none without a vibrator).
    static inline platform::WorldStatic<std::shared_ptr<platform::JavaClass>> m_VelsorPlayer;
    static inline platform::WorldStatic<std::shared_ptr<platform::JavaObject>> m_CurrentActivity;
    static inline platform::WorldStatic<std::shared_ptr<platform::JavaObject>> m_Vibrator;
    /// The vibrator has been looked up (on the first fixed step).
    bool m_Initialised = false;
    static inline platform::WorldStatic<platform::Ref<CVibrate>> m_Instance;
    static CVibrate* Instance() { return m_Instance.get().get(); }

    /// Registers the instance.
    void Start() override;
    /// On the first step, looks the vibrator up through the host activity.
    void FixedUpdate() override;

    /// Switches vibration on or off (Util::ParseBool).
    void EnableVibrate(const std::string& text);
    /// Empty: the device's default vibration; otherwise a whole number of milliseconds, 0 or more.
    void Vibrate(const std::string& text);
    /// Plays the first pattern whose name equals the text, ignoring case.
    void VibratePattern(const std::string& name);
    /// Stops any vibration, allowed or not.
    void Cancel();
    bool isAndroid() const { return true; }
    /// False once the lookup has found no vibrator.
    bool HasVibrator() const;

    /// The pattern's durations, when every entry is a whole number of milliseconds, 0 or more.
    static std::optional<std::vector<std::int64_t>> ParsePattern(const std::string& pattern);

private:
    /// Whether the registered instance allows vibration.
    static bool Allowed();
    /// The vibrator, or null (logged once per world).
    platform::JavaObject* VibratorOrLog();
    void Record(const std::string& call);
};

/// Registers "CVibrate" and its record "CVibrate.CPattern".
void RegisterVibrateTypes(platform::TypeRegistry& registry);
