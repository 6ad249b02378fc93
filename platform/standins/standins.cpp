/*
 * Decides from a JSON script how simulated services answer, and when. The script is set with
 * SetScript or read once from "standins.json" in the data folder, and text passed to ParseScript
 * is checked before use. NextAnswer steps through an operation's list of answers, and After holds
 * the follow-up work until the engine module finds it due. Choices made by a user take another
 * path: ShowView stores a callback under the view's name, and CStandInView::Choose takes it out
 * and calls it. The state behind this is kept per world.
 */
#include "platform/standins.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/thread.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

namespace platform {

namespace {

const char g_standInsKey = 0;

struct TimedWork {
    double due = 0;
    std::function<void()> work;
};

struct StandInsState {
    // Set by SetScript or by the first call of Script, whichever comes first. The file is
    // therefore tried at most once and cannot replace a script that was set.
    bool scriptChosen = false;
    Json script = Json::object();
    /// Calls so far per "section/operation".
    std::map<std::string, std::size_t, std::less<>> counters;
    std::vector<TimedWork> timed;
    /// Per view name: the stand-in waiting for the view's choice.
    std::map<std::string, std::function<void(const std::string&)>, std::less<>> waiting;
    bool moduleInstalled = false;
};

StandInsState& State(World& world) {
    return world.Static<StandInsState>(&g_standInsKey);
}

/// Posts the work whose time has come at the end of each frame, so that it runs at the start of the next.
class StandInsModule : public EngineModule {
public:
    void EndFrame(Engine& engine) override {
        World& world = engine.world();
        StandInsState& state = State(world);
        const double now = world.time().unscaledTime;
        std::vector<TimedWork> due;
        // Work not yet due moves to the front and due work follows from `it`. The stable form
        // keeps the queueing order, so two items that fall due in the same frame run in the order
        // they were added, even if the second had the earlier time. The small margin keeps
        // rounding from delaying work by a frame.
        auto it = std::stable_partition(state.timed.begin(), state.timed.end(),
                                        [now](const TimedWork& w) { return w.due > now + 1e-9; });
        // Due work leaves the shared list before it is posted, so nothing that changes the list
        // can disturb the loop below.
        std::move(it, state.timed.end(), std::back_inserter(due));
        state.timed.erase(it, state.timed.end());
        for (TimedWork& w : due)
            PostToMainThread(world, std::move(w.work));
    }
};

const char* KindName(const Json& value) {
    return value.is_object() ? "an object" : value.is_array() ? "a list" : value.is_string() ? "a text" : "a value";
}

/// Checks one answer list of a section; throws with the path of the bad entry.
void CheckAnswers(const Json& list, const std::string& label, const std::string& path) {
    // Values other than lists are let through, because a section also holds plain settings such as
    // "signedIn" and "config".
    if (!list.is_array()) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        // Builds the place named in the message, for example "standins.json:
        // remoteConfig.fetch[0]", to which the checks below add ".after" and the like.
        const std::string where = label + ": " + path + "[" + std::to_string(i) + "]";
        if (!entry.is_object()) throw StandInScriptError(where + ": expected an answer object, got " + KindName(entry));
        if (auto a = entry.find("answer"); a != entry.end() && !a->is_string())
            throw StandInScriptError(where + ".answer: expected a text");
        if (auto a = entry.find("after"); a != entry.end()) {
            // The type test comes first because get<double> throws on a value that is not a
            // number.
            if (!a->is_number() || !std::isfinite(a->get<double>()) || a->get<double>() < 0)
                throw StandInScriptError(where + ".after: expected a number of seconds, 0 or more");
        }
        if (auto a = entry.find("error"); a != entry.end() && !a->is_string())
            throw StandInScriptError(where + ".error: expected a text");
    }
}

void CheckScript(const Json& script, const std::string& label) {
    if (!script.is_object()) throw StandInScriptError(label + ": expected a JSON object, got " + KindName(script));
    for (const auto& [name, section] : script.items()) {
        // This entry is a list of time and state pairs rather than a section with operations, so
        // it needs its own check.
        if (name == "reachability") {
            if (!section.is_array()) throw StandInScriptError(label + ": reachability: expected a list");
            for (std::size_t i = 0; i < section.size(); ++i) {
                const Json& e = section[i];
                // The size is tested before the elements are indexed. The text itself is not
                // compared with the three words; ScriptedReachability takes an unknown one as no
                // connection.
                if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_string())
                    throw StandInScriptError(label + ": reachability[" + std::to_string(i) +
                                             "]: expected [seconds, \"none\" | \"carrier\" | \"wifi\"]");
            }
            continue;
        }
        if (!section.is_object()) continue;
        for (const auto& [operation, value] : section.items())
            CheckAnswers(value, label, name + "." + operation);
    }
}

// Splits the path into a root name and the rest: "/Canvas/Dialog/Box" looks for a parentless
// object "Canvas" and then for "Dialog/Box" below it. If several roots share the name, the search
// goes on until one of them has the rest. A path without a slash gives the root itself.
GameObject* FindView(World& world, std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* go : world.AllObjects(true)) {
        if (go->transform().parent() || go->name != rootName) continue;
        Transform* t = rest.empty() ? &go->transform() : go->transform().Find(rest);
        if (t) return &t->gameObject();
    }
    return nullptr;
}

} // namespace

namespace StandIns {

Json ParseScript(std::string_view text, const std::string& label) {
    if (text.size() > kMaxScriptBytes)
        throw StandInScriptError(label + ": larger than " + std::to_string(kMaxScriptBytes) + " bytes");
    Json script;
    try {
        // Runs during parsing, so a script nested too deeply is stopped on the way and not after
        // the whole tree has been built.
        Json::parser_callback_t limit = [&label](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxScriptDepth)
                throw StandInScriptError(label + ": nested deeper than " + std::to_string(kMaxScriptDepth));
            return true;
        };
        script = Json::parse(text.begin(), text.end(), limit);
    } catch (const StandInScriptError&) {
        // Errors of this type already carry the label; passing them to the next handler would put
        // it in front a second time.
        throw;
    } catch (const std::exception& e) {
        throw StandInScriptError(label + ": " + e.what());
    }
    CheckScript(script, label);
    return script;
}

Json ReadScriptFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw StandInScriptError(file.string() + ": cannot read the file");
    // Tested before reading, so an oversized file is not loaded into memory. ParseScript tests the
    // size again on the text that was actually read.
    if (size > kMaxScriptBytes)
        throw StandInScriptError(file.string() + ": larger than " + std::to_string(kMaxScriptBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw StandInScriptError(file.string() + ": cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), file.string());
}

// The counters start over, so the new script is played from its first answers. Work already
// waiting in After is kept. Anything but an object becomes an empty script.
void SetScript(Json script) {
    StandInsState& state = State(World::Current());
    state.script = script.is_object() ? std::move(script) : Json::object();
    state.scriptChosen = true;
    state.counters.clear();
}

const Json& Script() {
    World& world = World::Current();
    StandInsState& state = State(world);
    if (!state.scriptChosen) {
        // Set before the file is read, so a bad file is logged once and leaves an empty script
        // instead of being read again on each call.
        state.scriptChosen = true;
        const std::filesystem::path file = world.dataPath() / "standins.json";
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            try {
                state.script = ReadScriptFile(file);
            } catch (const StandInScriptError& e) {
                world.log().Write(LogLevel::Error, e.what());
                state.script = Json::object();
            }
        }
    }
    return state.script;
}

const Json& Section(std::string_view name) {
    // Callers get a reference, so a missing section needs an object that outlives the call.
    // References into the script itself last until SetScript replaces it.
    static const Json empty = Json::object();
    const Json& script = Script();
    auto it = script.find(name);
    if (it == script.end() || !it->is_object()) return empty;
    return *it;
}

StandInAnswer NextAnswer(std::string_view section, std::string_view operation) {
    StandInAnswer answer;
    const Json& s = Section(section);
    auto list = s.find(operation);
    // An operation without a list gets the default answer, and its counter stays where it is.
    if (list == s.end() || !list->is_array() || list->empty()) return answer;
    StandInsState& state = State(World::Current());
    std::string key = std::string(section) + "/" + std::string(operation);
    std::size_t& count = state.counters[key];
    // The last entry repeats once the list is used up. With two entries the counts 0, 1 and 2 pick
    // entries 0, 1 and 1.
    const Json& entry = (*list)[std::min(count, list->size() - 1)];
    ++count;
    if (!entry.is_object()) return answer;
    // A missing "answer" counts as "ok", and so does a word that none of the comparisons below
    // know.
    const std::string kind = entry.value("answer", std::string("ok"));
    if (kind == "error")
        answer.kind = StandInAnswer::Kind::Error;
    else if (kind == "throw")
        answer.kind = StandInAnswer::Kind::Throw;
    else if (kind == "never")
        answer.kind = StandInAnswer::Kind::Never;
    if (auto after = entry.find("after"); after != entry.end() && after->is_number()) {
        const double seconds = after->get<double>();
        answer.after = std::isfinite(seconds) && seconds > 0 ? static_cast<float>(seconds) : 0.0f;
    }
    answer.error = entry.value("error", std::string());
    if (answer.error.empty() && answer.kind != StandInAnswer::Kind::Ok) answer.error = "stand-in " + kind;
    return answer;
}

void After(float gameSeconds, std::function<void()> work) {
    World& world = World::Current();
    StandInsState& state = State(world);
    // The module that watches the delays is added with the first use of After, once per world.
    if (!state.moduleInstalled) {
        state.moduleInstalled = true;
        if (Engine* engine = world.engine()) engine->AddModule(std::make_unique<StandInsModule>());
    }
    // Written as a negation so that NaN takes this branch too. Such work is posted directly and
    // does not wait for EndFrame.
    if (!(gameSeconds > 0)) {
        PostToMainThread(world, std::move(work));
        return;
    }
    // Uses the same clock that EndFrame compares with: at time 10 a delay of 1.5 is due at 11.5,
    // whatever the time scale.
    state.timed.push_back({world.time().unscaledTime + gameSeconds, std::move(work)});
}

// False means that the script says nothing about reachability, and the argument is left untouched.
// True means that the argument has been set.
bool ScriptedReachability(double seconds, NetworkReachability& reachability) {
    const Json& script = Script();
    auto list = script.find("reachability");
    if (list == script.end() || !list->is_array() || list->empty()) return false;
    bool found = false;
    for (const Json& entry : *list) {
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number() || !entry[1].is_string()) continue;
        // Later matches overwrite earlier ones, so the list is expected in ascending time. With
        // [0, "wifi"] and [5, "none"], second 3 gives wifi and second 6 gives no connection.
        if (entry[0].get<double>() > seconds + 1e-9) continue;
        const std::string& kind = entry[1].get_ref<const std::string&>();
        reachability = kind == "wifi"      ? NetworkReachability::ReachableViaLocalAreaNetwork
                       : kind == "carrier" ? NetworkReachability::ReachableViaCarrierDataNetwork
                                           : NetworkReachability::NotReachable;
        found = true;
    }
    // Before the first listed time the script still decides, and the answer is no connection.
    if (!found) reachability = NetworkReachability::NotReachable;
    return true;
}

// False means that no view was shown and `chosen` will not be called, so the caller has to settle
// the matter another way.
bool ShowView(std::string_view view, std::function<void(const std::string& choice)> chosen) {
    const Json& views = Section("views");
    auto path = views.find(view);
    if (path == views.end() || !path->is_string()) return false;
    World& world = World::Current();
    GameObject* object = FindView(world, path->get_ref<const std::string&>());
    if (!object) {
        LogOnce("StandIns: view " + std::string(view),
                "Stand-ins: the view " + std::string(view) +
                    " names no scene object: " + path->get_ref<const std::string&>());
        return false;
    }
    // Stored before the object is activated, so a choice made during activation already finds its
    // callback. Showing a view again while it waits replaces the earlier callback, which is then
    // not called.
    State(world).waiting[std::string(view)] = std::move(chosen);
    object->SetActive(true);
    return true;
}

} // namespace StandIns

void CStandInView::Choose(const std::string& choice) {
    // Hidden before the callback runs; otherwise a callback that shows the same view again would
    // see it hidden right afterwards.
    gameObject().SetActive(false);
    StandInsState& state = State(World::Current());
    auto it = state.waiting.find(view);
    if (it == state.waiting.end()) return;
    // The callback is taken out and its entry erased before the call, so it may call ShowView for
    // the same view and keep the new entry. A second choice finds nothing waiting and only hides
    // the view.
    auto chosen = std::move(it->second);
    state.waiting.erase(it);
    if (chosen) chosen(choice);
}

// Makes the component's view name and its Choose method available by name through the type
// registry. The value of "view" has to equal the name given to ShowView, or the choice finds no
// callback.
void RegisterStandInTypes(TypeRegistry& registry) {
    registry.type<CStandInView>("platform.CStandInView")
        .field("view", &CStandInView::view)
        .method<&CStandInView::Choose>("Choose");
}

} // namespace platform
