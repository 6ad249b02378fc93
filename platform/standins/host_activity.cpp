// The host activity of the Java-bridge stand-in and the objects it hands out: the vibrator and shared preferences,
// these kept as Android keeps them, one XML file per name under the data folder's shared_prefs/.

#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/standins/standins_internal.h"
#include "platform/world.h"
#include "platform/xml.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

/// Preference files larger than this are not read (a device's are a few kilobytes).
constexpr std::uintmax_t kMaxPreferencesBytes = 1 << 20;

// Gives null both for a missing argument and for one of another type, so callers need a single
// test. The pointer refers into `arguments` and is good only while that vector is left alone.
const std::string* TextArg(const std::vector<JavaValue>& arguments, size_t index) {
    return index < arguments.size() ? std::get_if<std::string>(&arguments[index]) : nullptr;
}

// The name becomes one path component in PreferencesPath, so separators, NUL and the two dot
// folders are refused. "a/b" fails, while "..a" passes because only the exact names "." and ".."
// are special.
bool PlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// An empty path means that there is no data folder. LoadPreferences then reads nothing and
// SavePreferences reports success, which leaves the preferences in memory only. The name is not
// checked here; it must have passed PlainFileName.
std::filesystem::path PreferencesPath(World& world, std::string_view name) {
    Engine* engine = world.engine();
    if (!engine || engine->persistentDataPath().empty()) return {};
    return engine->persistentDataPath() / "shared_prefs" / (std::string(name) + ".xml");
}

// Reads each child of the root element as one preference, the element name being its kind. A
// missing file is the normal first run and leaves `file` empty without a warning.
void LoadPreferences(World& world, const std::filesystem::path& path, PreferencesFile& file) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;
    // When the size cannot be read, file_size returns the largest uintmax_t and sets `ec`, so that
    // case stops here too instead of throwing.
    if (std::filesystem::file_size(path, ec) > kMaxPreferencesBytes || ec) {
        world.log().Write(LogLevel::Warning, "Java bridge: " + path.string() + " is too large to read; it starts empty");
        return;
    }
    XmlDocument document;
    if (!document.Load(path)) {
        world.log().Write(LogLevel::Warning, "Java bridge: " + document.lastError() + "; the preferences start empty");
        return;
    }
    // Entries are judged one at a time, so a bad one costs only itself. An "int" whose value is
    // "x" fails TryParseInt, matches none of the later kinds and ends in the warning. If a key
    // occurs twice, the later entry wins.
    for (const XmlNode& item : document.DocumentElement().Children()) {
        const std::string key = item.Attribute("name");
        const std::string kind = item.Name();
        const std::string value = item.Attribute("value");
        if (kind == "string") {
            // Strings keep their text as element content, while the other kinds keep it in the
            // "value" attribute. SavePreferences writes the same layout, so the two must change
            // together.
            file.values[key] = item.InnerText();
        } else if (int i = 0; kind == "int" && TryParseInt(value, i)) {
            file.values[key] = i;
        } else if (std::int64_t l = 0; kind == "long" && TryParseInt64(value, l)) {
            file.values[key] = l;
        } else if (float f = 0; kind == "float" && TryParseFloat(value, f)) {
            file.values[key] = f;
        } else if (kind == "boolean" && (value == "true" || value == "false")) {
            file.values[key] = value == "true";
        } else {
            world.log().Write(LogLevel::Warning,
                              "Java bridge: " + path.string() + ": skipped the " + kind + " entry \"" + key + "\"");
        }
    }
}

/// The value as the getter of `method` reads it: the stored one when its kind matches, else the default.
JavaValue ReadAs(std::string_view method, const JavaValue* stored, const JavaValue& fallback) {
    if (!stored) return fallback;
    if (method == "getString" && std::holds_alternative<std::string>(*stored)) return *stored;
    if (method == "getInt" && std::holds_alternative<int>(*stored)) return *stored;
    if (method == "getLong" && std::holds_alternative<std::int64_t>(*stored)) return *stored;
    // The one conversion made: a stored int 5 is read by getLong as a 64-bit 5. The reverse is not
    // done, so a stored long read by getInt gives the fallback.
    if (method == "getLong" && std::holds_alternative<int>(*stored)) return std::int64_t(std::get<int>(*stored));
    if (method == "getFloat" && std::holds_alternative<float>(*stored)) return *stored;
    if (method == "getBoolean" && std::holds_alternative<bool>(*stored)) return *stored;
    return fallback;
}

// The editor keeps the file's name rather than a pointer to its entries and looks them up at
// commit. Until then the edits are invisible to readers of the preferences.
std::shared_ptr<JavaObject> MakeEditor(std::string name) {
    // Edits are collected and applied together on "commit" or "apply", as on a device.
    struct Pending {
        std::vector<std::pair<std::string, JavaValue>> puts;
        bool clear = false;
    };
    // Shared ownership lets the handler, whose captures are const, change the edits, and lets
    // copies of the handler work on the same list.
    auto pending = std::make_shared<Pending>();
    return std::make_shared<JavaObject>(
        std::string(kPreferencesEditorClass),
        [name = std::move(name), pending](World& world, std::string_view method,
                                          const std::vector<JavaValue>& arguments) -> JavaValue {
            const std::string* key = TextArg(arguments, 0);
            if (method.starts_with("put") && key && arguments.size() >= 2) {
                // The value is queued with the type it arrived in; the method's suffix is not
                // compared with it. An empty value queued here acts as a removal at commit.
                pending->puts.emplace_back(*key, arguments[1]);
                return {};
            }
            if (method == "remove" && key) {
                // An empty value marks a removal. Keeping removals in the same list as the puts
                // preserves their order, so a put followed by a remove of the same key leaves the
                // key absent.
                pending->puts.emplace_back(*key, JavaValue());
                return {};
            }
            if (method == "clear") {
                pending->clear = true;
                // Edits queued before the clear are dropped and later ones survive: put a, clear,
                // put b leaves only b after the commit.
                pending->puts.clear();
                return {};
            }
            if (method == "commit" || method == "apply") {
                PreferencesFile* file = Preferences(world, name);
                if (!file) return false;
                // Clearing has to come before the queued edits, or it would wipe them as well. The
                // edits then run in order, so the last one for a key decides.
                if (pending->clear) file->values.clear();
                for (auto& [k, v] : pending->puts) {
                    if (std::holds_alternative<std::monostate>(v))
                        file->values.erase(k);
                    else
                        file->values[k] = v;
                }
                // The editor can be used again after this; without the reset a second commit would
                // repeat the old edits over newer values.
                pending->puts.clear();
                pending->clear = false;
                const bool saved = SavePreferences(world, name, *file);
                // Both methods save before they return. They differ in the answer: commit tells
                // whether the save worked, apply gives an empty value.
                return method == "commit" ? JavaValue(saved) : JavaValue();
            }
            return {};
        });
}

std::shared_ptr<JavaObject> MakePreferences(std::string name) {
    return std::make_shared<JavaObject>(
        std::string(kSharedPreferencesClass),
        [name = std::move(name)](World& world, std::string_view method,
                                 const std::vector<JavaValue>& arguments) -> JavaValue {
            // The entries are looked up by name on each call, so two objects made for the same
            // name see each other's committed changes.
            PreferencesFile* file = Preferences(world, name);
            if (!file) return {};
            if (method == "edit") return MakeEditor(name);
            // Has to be handled before the key test below, since getAll takes no key and would get
            // an empty value there. The answer is the keys alone, each followed by a newline: "a"
            // and "b" give "a\nb\n".
            if (method == "getAll") {
                std::string keys;
                for (const auto& [key, value] : file->values) keys += key + "\n";
                return keys;
            }
            const std::string* key = TextArg(arguments, 0);
            if (!key) return {};
            auto found = file->values.find(*key);
            const JavaValue* stored = found == file->values.end() ? nullptr : &found->second;
            if (method == "contains") return stored != nullptr;
            // Without a second argument the fallback is an empty value, which is then the answer
            // for an absent key or a kind that does not match.
            if (method.starts_with("get")) return ReadAs(method, stored, arguments.size() > 1 ? arguments[1] : JavaValue());
            return {};
        });
}

std::shared_ptr<JavaObject> MakeVibrator() {
    // Every call is recorded by the bridge; the vibrator itself has nothing to keep.
    return std::make_shared<JavaObject>(std::string(kVibratorClass),
                                        [](World&, std::string_view method, const std::vector<JavaValue>&) -> JavaValue {
                                            if (method == "hasVibrator") return true;
                                            return {};
                                        });
}

// Activity objects hold no state, so a new one can be made for each request. The application
// context is simply another such object and answers the same methods.
std::shared_ptr<JavaObject> MakeActivity() {
    return std::make_shared<JavaObject>(
        std::string(kActivityObjectClass),
        [](World& world, std::string_view method, const std::vector<JavaValue>& arguments) -> JavaValue {
            if (method == "getPackageName") return std::string(kPackageName);
            if (method == "getApplicationContext") return MakeActivity();
            const std::string* text = TextArg(arguments, 0);
            if (method == "getSystemService" && text && *text == "vibrator") {
                // The flag is tested when the service is requested. A vibrator object handed out
                // earlier goes on answering true to "hasVibrator".
                if (!BridgeState(world).hasVibrator) return {};
                return MakeVibrator();
            }
            if (method == "getSharedPreferences" && text) {
                // Called for its check and for loading the file early; the pointer is not kept,
                // because MakePreferences looks the name up again.
                if (!Preferences(world, *text)) {
                    world.log().Write(LogLevel::Warning, "Java bridge: no preferences file may be named \"" + *text + "\"");
                    return {};
                }
                return MakePreferences(*text);
            }
            return {};
        });
}

} // namespace

JavaValue HostActivityField(World&, std::string_view field) {
    if (field == "currentActivity") return MakeActivity();
    return {};
}

// The file is read on the first request for a name, and later requests get the entries held in the
// bridge state. Changes made to the file on disk after that are not picked up. Null means that the
// name is not a plain file name.
PreferencesFile* Preferences(World& world, std::string_view name) {
    if (!PlainFileName(name)) return nullptr;
    JavaBridgeState& state = BridgeState(world);
    auto found = state.preferences.find(name);
    if (found != state.preferences.end()) return &found->second;
    // The entry is created before loading, so a file that is missing or unreadable counts as empty
    // from then on and is not tried again.
    PreferencesFile& file = state.preferences[std::string(name)];
    LoadPreferences(world, PreferencesPath(world, name), file);
    return &file;
}

// Rewrites the whole file from `file`. True means saved, or that there is no data folder to save
// to; false means that the write failed and was logged.
bool SavePreferences(World& world, std::string_view name, const PreferencesFile& file) {
    const std::filesystem::path path = PreferencesPath(world, name);
    if (path.empty()) return true;
    std::error_code ec;
    // The error code keeps a failure from throwing. Whether the file could be written is decided
    // by Save below.
    std::filesystem::create_directories(path.parent_path(), ec);
    XmlDocument document;
    XmlNode map = document.AppendChild(document.CreateElement("map"));
    for (const auto& [key, value] : file.values) {
        XmlNode item;
        if (const auto* s = std::get_if<std::string>(&value)) {
            item = document.CreateElement("string");
            item.SetInnerText(*s);
        } else if (const auto* i = std::get_if<int>(&value)) {
            item = document.CreateElement("int");
            item.SetAttribute("value", FormatNumber(*i, ""));
        } else if (const auto* l = std::get_if<std::int64_t>(&value)) {
            item = document.CreateElement("long");
            item.SetAttribute("value", FormatNumber(*l, ""));
        } else if (const auto* f = std::get_if<float>(&value)) {
            item = document.CreateElement("float");
            item.SetAttribute("value", FormatFloat(*f));
        } else if (const auto* b = std::get_if<bool>(&value)) {
            item = document.CreateElement("boolean");
            item.SetAttribute("value", *b ? "true" : "false");
        } else {
            // Such an entry stays in memory but is absent from the file, so it does not survive a
            // reload.
            continue; // arrays and objects are not preference values
        }
        item.SetAttribute("name", key);
        map.AppendChild(item);
    }
    if (document.Save(path)) return true;
    world.log().Write(LogLevel::Warning, "Java bridge: " + document.lastError());
    return false;
}

namespace JavaBridge {

void SetHasVibrator(bool hasVibrator) {
    BridgeState(World::Current()).hasVibrator = hasVibrator;
}

JavaValue GetPreference(std::string_view file, std::string_view key) {
    PreferencesFile* prefs = Preferences(World::Current(), file);
    if (!prefs) return {};
    auto found = prefs->values.find(key);
    return found == prefs->values.end() ? JavaValue() : found->second;
}

void PutPreference(std::string_view file, std::string_view key, const JavaValue& value) {
    World& world = World::Current();
    PreferencesFile* prefs = Preferences(world, file);
    if (!prefs) return;
    // An empty value removes the key, as in the editor's commit.
    if (std::holds_alternative<std::monostate>(value))
        prefs->values.erase(std::string(key));
    else
        prefs->values[std::string(key)] = value;
    // Each put writes the file at once. The result is dropped here, as SavePreferences logs a
    // failed write itself.
    SavePreferences(world, file, *prefs);
}

void ClearPreferences(std::string_view file) {
    World& world = World::Current();
    PreferencesFile* prefs = Preferences(world, file);
    if (!prefs) return;
    // The file is not deleted: the save that follows leaves it with an empty "map" root.
    prefs->values.clear();
    SavePreferences(world, file, *prefs);
}

// Follows Android's own rule for the default preferences file: the package name plus
// "_preferences".
std::string DefaultPreferencesFile() {
    return std::string(kPackageName) + "_preferences";
}

} // namespace JavaBridge

} // namespace platform
