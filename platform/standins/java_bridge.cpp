/*
 * Lets C++ code call Java classes and objects by routing the calls to C++ functions. A call is
 * first recorded in the bridge state of the current world and then answered. Static methods look
 * for a scripted answer before they ask the class's service, while objects use their own handler.
 * BridgeState is the way in to that state and adds the built-in classes on first use. The
 * functions in JavaBridge register classes, script answers and expose the record of calls.
 */
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/standins/standins_internal.h"
#include "platform/world.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
/// The key of each world's bridge state.
const char g_bridgeKey = 0;

const std::string* TextAt(const std::vector<JavaValue>& arguments, size_t index) {
    return index < arguments.size() ? std::get_if<std::string>(&arguments[index]) : nullptr;
}

/// Whether `file` names an existing regular file inside `folder` (both made absolute, links resolved).
bool InsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path f = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    const std::filesystem::path d = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    // Compares whole path components, so "/data/app2/x" is not inside "/data/app", which a plain
    // text prefix test would accept. The folder contains the file when all of the folder's
    // components were matched.
    auto [fileEnd, folderEnd] = std::mismatch(f.begin(), f.end(), d.begin(), d.end());
    (void)fileEnd;
    return folderEnd == d.end() && f != d && std::filesystem::is_regular_file(f, ec);
}
} // namespace

JavaBridgeState& BridgeState(World& world) {
    JavaBridgeState& state = world.Static<JavaBridgeState>(&g_bridgeKey);
    // AddClass also comes through here, so the built-ins are in place before a caller's class is
    // stored and a caller can replace them.
    if (!state.builtInsAdded) {
        state.builtInsAdded = true;
        state.classes.emplace(std::string(kShareAdapterClass), ShareAdapterService);
        // The activity class has no static methods; its one field is read through GetStatic.
        state.classes.emplace(std::string(kHostActivityClass), JavaBridge::Service());
    }
    return state;
}

JavaValue ShareAdapterService(World& world, std::string_view method, const std::vector<JavaValue>& arguments) {
    if (method != "Share") return {};
    const std::string* image = TextAt(arguments, 3);
    // The image path is the fourth argument. A share without one has no file to check and is
    // answered with 1, the same answer as for an accepted image.
    if (!image || image->empty()) return 1;
    Engine* engine = world.engine();
    // Without an engine there is no data folder to compare with, so a share that names an image is
    // refused.
    if (engine && InsideFolder(*image, engine->persistentDataPath())) return 1;
    world.log().Write(LogLevel::Warning,
                      "Java bridge: the share adapter shares only files of the data folder, not " + *image);
    return 0;
}

JavaValue JavaClass::CallStatic(std::string_view method, std::vector<JavaValue> arguments) const {
    World& world = World::Current();
    JavaBridgeState& state = BridgeState(world);
    // Recorded before the lookup, so calls that nobody answers show up in Calls as well.
    state.calls.push_back({m_name, std::string(method), arguments, JavaCallKind::StaticMethod});
    auto scripted = state.scripted.find({m_name, std::string(method)});
    // A scripted answer is not used up: it is given on each call, and the service is then not run.
    if (scripted != state.scripted.end()) return scripted->second;
    auto service = state.classes.find(m_name);
    if (service == state.classes.end() || !service->second) return {};
    // Runs a copy, because the service may call AddClass for its own class and so replace the
    // function that is running.
    JavaBridge::Service answer = service->second;
    return answer(world, method, arguments);
}

// Field reads are recorded but do not consult the scripted answers, which apply to static methods.
JavaValue JavaClass::GetStatic(std::string_view field) const {
    World& world = World::Current();
    JavaBridgeState& state = BridgeState(world);
    state.calls.push_back({m_name, std::string(field), {}, JavaCallKind::StaticField});
    if (m_name == kHostActivityClass) return HostActivityField(world, field);
    return {};
}

JavaValue JavaObject::Call(std::string_view method, std::vector<JavaValue> arguments) {
    World& world = World::Current();
    // Recorded ahead of the disposed test, so calls on a disposed object are still listed.
    BridgeState(world).calls.push_back({m_className, std::string(method), arguments, JavaCallKind::Method});
    if (m_disposed) {
        world.log().Write(LogLevel::Warning,
                          "Java bridge: " + m_className + "." + std::string(method) + " on a disposed object");
        return {};
    }
    return m_handler ? m_handler(world, method, arguments) : JavaValue();
}

void JavaObject::Dispose() {
    // A repeated Dispose does nothing, which keeps a single "dispose" entry per object in the
    // record.
    if (m_disposed) return;
    m_disposed = true;
    BridgeState(World::Current()).calls.push_back({m_className, "dispose", {}, JavaCallKind::Dispose});
}

namespace JavaBridge {

std::shared_ptr<JavaClass> FindClass(std::string_view className) {
    JavaBridgeState& state = BridgeState(World::Current());
    // Only registered classes are found. ScriptAnswer does not register one, so a class known just
    // by its scripted answers still gives null here.
    if (state.classes.find(className) == state.classes.end()) return nullptr;
    return std::make_shared<JavaClass>(std::string(className));
}

// Replaces an earlier service of the same name. With an empty service the class can be found, but
// its unscripted static calls give an empty value.
void AddClass(std::string_view className, Service service) {
    BridgeState(World::Current()).classes[std::string(className)] = std::move(service);
}

// This is the live list, not a snapshot: it grows with later calls and is emptied by ClearCalls.
const std::vector<JavaCall>& Calls() {
    return BridgeState(World::Current()).calls;
}

void ClearCalls() {
    BridgeState(World::Current()).calls.clear();
}

void ScriptAnswer(std::string_view className, std::string_view method, JavaValue answer) {
    BridgeState(World::Current()).scripted[{std::string(className), std::string(method)}] = std::move(answer);
}

} // namespace JavaBridge

} // namespace platform
