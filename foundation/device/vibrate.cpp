/*
 * Turns text commands into calls on the Java vibrator object and logs each call made. Start
 * registers the instance whose switch is consulted, and the first fixed step fills the world-wide
 * handles, so a vibration needs both to have happened. The two vibrate methods check the switch
 * first, then validate their input, and reach Java only with a non-null vibrator. Bad input ends
 * in a warning and no call.
 */
#include "foundation/device/vibrate.h"

#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/log.h"

#include <variant>

void CVibrate::Start() {
    m_Instance = this;
}

void CVibrate::FixedUpdate() {
    if (m_Initialised) return;
    // Set before the lookup, so a lookup that fails at any stage is not repeated on every later
    // step.
    m_Initialised = true;
    m_VelsorPlayer = platform::JavaBridge::FindClass(platform::kHostActivityClass);
    m_CurrentActivity = nullptr;
    m_Vibrator = nullptr;
    if (!m_VelsorPlayer.get()) return;
    platform::JavaValue activity = m_VelsorPlayer.get()->GetStatic("currentActivity");
    // get_if gives null when the bridge returned another kind of value, which leaves the handle
    // null and ends the lookup below.
    if (auto* object = std::get_if<std::shared_ptr<platform::JavaObject>>(&activity)) m_CurrentActivity = *object;
    if (!m_CurrentActivity.get()) return;
    platform::JavaValue vibrator = m_CurrentActivity.get()->Call("getSystemService", {std::string("vibrator")});
    if (auto* object = std::get_if<std::shared_ptr<platform::JavaObject>>(&vibrator)) m_Vibrator = *object;
}

// The switch is read from the registered instance, not from the component being called; with no
// instance registered, nothing may vibrate.
bool CVibrate::Allowed() {
    const CVibrate* instance = Instance();
    return instance && instance->m_VibrateAllowed;
}

bool CVibrate::HasVibrator() const {
    // Until the lookup has run the answer is an optimistic true, as absence is not yet known.
    return !m_Initialised || m_Vibrator.get() != nullptr;
}

platform::JavaObject* CVibrate::VibratorOrLog() {
    platform::JavaObject* vibrator = m_Vibrator.get().get();
    if (!vibrator)
        platform::LogWarningOnce("CVibrate: no vibrator", "[ CVibrate: the device has no vibrator; nothing vibrates ]",
                                 this);
    return vibrator;
}

void CVibrate::Record(const std::string& call) {
    platform::Debug::Log(std::string("[ CVibrate: ") + call + " ]", this);
}

void CVibrate::EnableVibrate(const std::string& text) {
    m_VibrateAllowed = Util::ParseBool(text);
}

void CVibrate::Vibrate(const std::string& text) {
    if (!Allowed()) return;
    platform::JavaObject* vibrator = VibratorOrLog();
    if (!vibrator) return;
    if (text.empty()) {
        vibrator->Call("vibrate");
        Record("vibrate");
        return;
    }
    std::int64_t milliseconds = 0;
    // Zero passes; a negative number or text that does not parse is refused before it reaches
    // Java.
    if (!platform::TryParseInt64(text, milliseconds) || milliseconds < 0) {
        platform::Debug::LogWarning(
            std::string("[ CVibrate: \"") + text + "\" is no whole number of milliseconds; nothing vibrates ]", this);
        return;
    }
    vibrator->Call("vibrate", {milliseconds});
    Record(std::string("vibrate ") + std::to_string(milliseconds) + " ms");
}

// Splits at commas and gives up at the first bad entry, so a caller never gets part of a pattern.
// For "0,200,100" the entries start at 0, 2 and 6 and give {0, 200, 100}. Text without a comma is
// one entry, so a returned list is never empty.
std::optional<std::vector<std::int64_t>> CVibrate::ParsePattern(const std::string& pattern) {
    std::vector<std::int64_t> durations;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = pattern.find(',', start);
        const std::string_view entry =
            std::string_view(pattern).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::int64_t milliseconds = 0;
        if (!platform::TryParseInt64(entry, milliseconds) || milliseconds < 0) return std::nullopt;
        durations.push_back(milliseconds);
        // The check comes after the push, so the last entry, which has no comma behind it, is
        // kept.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return durations;
}

void CVibrate::VibratePattern(const std::string& name) {
    if (!Allowed()) return;
    const CPattern* found = nullptr;
    // Where names are duplicated, ignoring case, the earliest in the list wins.
    for (const CPattern& pattern : m_Patterns)
        if (platform::EqualsIgnoreCase(pattern.m_Name, name)) {
            found = &pattern;
            break;
        }
    if (!found) {
        platform::Debug::LogWarning(std::string("[ CVibrate: no pattern named \"") + name + "\" ]", this);
        return;
    }
    const std::optional<std::vector<std::int64_t>> durations = ParsePattern(found->m_Pattern);
    if (!durations) {
        platform::Debug::LogWarning(std::string("[ CVibrate: the pattern \"") + found->m_Name + "\" (\"" +
                                        found->m_Pattern + "\") holds a duration that is no whole number ]",
                                    this);
        return;
    }
    // The signed count keeps the comparison with a negative m_Repeat correct. With three
    // durations, -1, 0, 1 and 2 are accepted and 3 is refused.
    const int count = static_cast<int>(durations->size());
    if (found->m_Repeat < -1 || found->m_Repeat >= count) {
        platform::Debug::LogWarning(std::string("[ CVibrate: the pattern \"") + found->m_Name + "\" repeats at " +
                                        std::to_string(found->m_Repeat) + ", outside -1 to " +
                                        std::to_string(count - 1) + " ]",
                                    this);
        return;
    }
    // Fetched last, so faulty pattern data is reported even on a device without a vibrator.
    platform::JavaObject* vibrator = VibratorOrLog();
    if (!vibrator) return;
    vibrator->Call("vibrate", {*durations, found->m_Repeat});
    Record(std::string("vibrate pattern \"") + found->m_Name + "\" (" + found->m_Pattern + "), repeat " +
           std::to_string(found->m_Repeat));
}

// Does not consult the switch: EnableVibrate only changes the flag, so a pattern already repeating
// must still be stoppable after vibration is turned off.
void CVibrate::Cancel() {
    platform::JavaObject* vibrator = VibratorOrLog();
    if (!vibrator) return;
    vibrator->Call("cancel");
    Record("cancel");
}

void RegisterVibrateTypes(platform::TypeRegistry& reg) {
    reg.record<CVibrate::CPattern>("CVibrate.CPattern")
        .field("m_Name", &CVibrate::CPattern::m_Name)
        .field("m_Pattern", &CVibrate::CPattern::m_Pattern)
        .field("m_Repeat", &CVibrate::CPattern::m_Repeat);
    reg.type<CVibrate>("CVibrate")
        .field("m_VibrateAllowed", &CVibrate::m_VibrateAllowed)
        .field("m_Patterns", &CVibrate::m_Patterns)
        .field("m_Initialised", &CVibrate::m_Initialised)
        .method<&CVibrate::EnableVibrate>("EnableVibrate")
        .method<&CVibrate::Vibrate>("Vibrate")
        .method<&CVibrate::VibratePattern>("VibratePattern")
        .method<&CVibrate::Cancel>("Cancel");
}
