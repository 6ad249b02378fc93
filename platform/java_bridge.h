#pragma once
// The Java bridge of an Android device, as this desktop platform stands in for it: classes are looked up by name and
// their static methods called by name with text and integer arguments. Every call is recorded; simulated services
// answer the classes this platform knows, and tests may script the answer of any method.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class World;

/// An argument or an answer of a bridge call: nothing, a text or an integer.
using JavaValue = std::variant<std::monostate, std::string, int>;

/// One call that reached the bridge.
struct JavaCall {
    std::string className;
    std::string method;
    std::vector<JavaValue> arguments;
};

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

private:
    std::string m_name;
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

} // namespace JavaBridge

} // namespace platform
