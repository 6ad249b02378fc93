#pragma once
// The Java bridge of an Android device, as this desktop platform stands in for it: classes are looked up by name,
// their static methods called and static fields read by name; the objects they hand out answer method calls by name
// and are disposed after use. Every call is recorded; simulated services answer the classes and objects this
// platform knows, and tests may script the answer of any static method.
//
// The host activity (kHostActivityClass, static field "currentActivity") answers "getPackageName" (kPackageName),
// "getApplicationContext" (itself), "getSystemService"("vibrator") (the vibrator) and "getSharedPreferences"(name,
// mode) (a preferences object kept as <data folder>/shared_prefs/<name>.xml, written atomically on "commit" and
// "apply"). The vibrator records "vibrate" (none; milliseconds; a pattern and a repeat index), "cancel" and answers
// "hasVibrator" true. Preferences answer "getInt", "getLong", "getFloat", "getBoolean", "getString" (key, default),
// "contains" (key), "getAll" (the keys, one a line) and "edit" (an editor: "putInt", "putLong", "putFloat",
// "putBoolean", "putString", "remove", "clear", then "commit" (true) or "apply").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class World;

class JavaObject;

/// An argument or an answer of a bridge call: nothing, a text, an integer, a 64-bit integer (Java long), a float, a
/// boolean, a long array or a bridged object.
using JavaValue = std::variant<std::monostate, std::string, int, std::int64_t, float, bool, std::vector<std::int64_t>,
                               std::shared_ptr<JavaObject>>;

/// What a recorded call did.
enum class JavaCallKind { StaticMethod, StaticField, Method, Dispose };

/// One call that reached the bridge. For object calls `className` is the object's class.
struct JavaCall {
    std::string className;
    std::string method;
    std::vector<JavaValue> arguments;
    JavaCallKind kind = JavaCallKind::StaticMethod;
};

/// The host activity's class, whose static field "currentActivity" is the running activity.
inline constexpr std::string_view kHostActivityClass = "com.marlint.pegfall.HostActivity";
/// The activity's "getPackageName".
inline constexpr std::string_view kPackageName = "com.marlint.pegfall";
/// The classes of the objects the activity hands out.
inline constexpr std::string_view kActivityObjectClass = "android.app.Activity";
inline constexpr std::string_view kVibratorClass = "android.os.Vibrator";
inline constexpr std::string_view kSharedPreferencesClass = "android.content.SharedPreferences";
inline constexpr std::string_view kPreferencesEditorClass = "android.content.SharedPreferences$Editor";

/// The class of the native share plugin's adapter: "Share" (subject, message, link, image path) answers 1 when the
/// image path is empty or names an existing file inside the persistent-data folder, else 0; it writes no file.
inline constexpr std::string_view kShareAdapterClass = "com.marlint.nativeshare.ShareAdapter";

/// A Java class found through the bridge, by name. Calls go to the world current at the call.
class JavaClass {
public:
    explicit JavaClass(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const noexcept { return m_name; }
    /// Calls a static method by name: the call is recorded, then answered by the answer a test scripted for it, else
    /// by the class's simulated service; a method the service does not know answers nothing.
    JavaValue CallStatic(std::string_view method, std::vector<JavaValue> arguments = {}) const;
    /// Reads a static field by name (recorded as a StaticField call); a field the class does not have is nothing.
    JavaValue GetStatic(std::string_view field) const;

private:
    std::string m_name;
};

/// An object handed out through the bridge. Calls go to the world current at the call; after Dispose every call
/// answers nothing (and logs a warning), as a released reference would fail on a device.
class JavaObject {
public:
    /// How the object answers a method; the world is the one the call runs in.
    using Handler = std::function<JavaValue(World& world, std::string_view method, const std::vector<JavaValue>&)>;

    JavaObject(std::string className, Handler handler) : m_className(std::move(className)), m_handler(std::move(handler)) {}

    const std::string& className() const noexcept { return m_className; }
    bool disposed() const noexcept { return m_disposed; }
    /// Calls a method by name (recorded as a Method call).
    JavaValue Call(std::string_view method, std::vector<JavaValue> arguments = {});
    /// Releases the object (recorded); a second dispose does nothing.
    void Dispose();

private:
    std::string m_className;
    Handler m_handler;
    bool m_disposed = false;
};

namespace JavaBridge {

/// How a simulated class answers its calls; the world is the one the call runs in.
using Service =
    std::function<JavaValue(World& world, std::string_view method, const std::vector<JavaValue>& arguments)>;

/// The class of that name in the current world, or nullptr when the bridge knows no such class.
std::shared_ptr<JavaClass> FindClass(std::string_view className);
/// Makes a class known to the current world's bridge (replacing a service of that name).
void AddClass(std::string_view className, Service service);
/// Every call of the current world, oldest first.
const std::vector<JavaCall>& Calls();
void ClearCalls();
/// Every later call of `method` on `className` in the current world answers `answer` (tests).
void ScriptAnswer(std::string_view className, std::string_view method, JavaValue answer);
/// Whether the current world's host activity has a vibrator (true unless a test takes it away).
void SetHasVibrator(bool hasVibrator);

/// The shared preferences of that name in the current world, read by the simulated services and by other stand-ins
/// (the consent SDK writes its keys here). Values keep their kind; a missing key reads as nothing.
JavaValue GetPreference(std::string_view file, std::string_view key);
/// Writes one value (nothing removes the key) and saves the file at once.
void PutPreference(std::string_view file, std::string_view key, const JavaValue& value);
/// Removes every key of the file and its saved copy.
void ClearPreferences(std::string_view file);
/// The default preferences file of the application: kPackageName + "_preferences".
std::string DefaultPreferencesFile();

} // namespace JavaBridge

} // namespace platform
