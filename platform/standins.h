#pragma once
// The stand-in script: how the simulated device services of this platform (remote configuration, consent SDK, ads
// SDK) answer in the current world. It is a JSON object with one section per service:
//
//   { "reachability": [[0, "wifi"], [5, "none"]],
//     "views": { "consentForm": "Consent/ConsentForm", "privacyForm": "Consent/PrivacyForm" },
//     "remoteConfig": { "fetch": [{"answer": "ok", "after": 1}], "config": { "AdvertTypesDisabled": "" } },
//     "consent": { "region": "EEA", "choice": "consent", "update": [{"answer": "error", "error": "offline"}] } }
//
// An operation's answers are a sequence, one entry per call, the last repeating: "ok", "error" (with "error" as the
// text), "throw" (the call itself fails) or "never" (no answer comes), each "after" game seconds (0 by default).
// The script is the file given to the runner (--standins FILE), else data/standins.json of the data folder, else
// empty; tests set it in code.
//
// Views: a section "views" names scene objects (paths from a root object, as scene references write them) that a
// stand-in shows in place of a device's own screens. The stand-in activates the object; a button inside it sends
// "Choose" with "consent", "refuse" or "close" to the object's platform.CStandInView, which hides the object and
// hands the choice back. Without a view (none named or none found) the stand-in takes its scripted choice.

#include "platform/device.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/value.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

/// A stand-in script that cannot be read: the message names the file.
class StandInScriptError : public std::runtime_error {
public:
    explicit StandInScriptError(const std::string& what) : std::runtime_error(what) {}
};

/// A stand-in operation whose scripted answer is "throw".
class StandInFailure : public std::runtime_error {
public:
    explicit StandInFailure(const std::string& what) : std::runtime_error(what) {}
};

/// One scripted answer of an operation.
struct StandInAnswer {
    enum class Kind { Ok, Error, Throw, Never };
    Kind kind = Kind::Ok;
    /// Game seconds before the answer comes; never negative.
    float after = 0;
    /// The error text of Error and Throw answers.
    std::string error;
};

namespace StandIns {

/// Script files larger than this are refused.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;
/// JSON nested deeper than this is refused.
inline constexpr int kMaxScriptDepth = 32;

/// Parses a script text; `label` names its file in every error. Throws StandInScriptError for text that is no JSON
/// object, is larger than kMaxScriptBytes, nests deeper than kMaxScriptDepth, or holds a malformed answer list.
Json ParseScript(std::string_view text, const std::string& label);
/// Reads and parses a script file (errors as ParseScript's, and for a file that cannot be read).
Json ReadScriptFile(const std::filesystem::path& file);

/// Sets the script of the current world (tests, and the runner's --standins); answer counters start again.
void SetScript(Json script);
/// The script of the current world: the one set, else data/standins.json of the data folder (an unreadable default
/// file is logged at error level and reads as empty), else an empty object.
const Json& Script();
/// A section of the current script, or an empty object when it is missing or no object.
const Json& Section(std::string_view name);

/// The next answer of `operation` in `section`: the sequence's entries in turn, the last one repeating; Ok at once
/// when the script gives none.
StandInAnswer NextAnswer(std::string_view section, std::string_view operation);

/// Posts `work` onto the current world's main-thread queue once `gameSeconds` of game time (unscaled) have passed;
/// at once (the next frame) for 0 or less.
void After(float gameSeconds, std::function<void()> work);

/// The network reachability the script gives at `seconds` of unscaled game time: the last entry of "reachability"
/// whose time is at or before it ("none", "carrier" or "wifi"); nothing set when the script has no such list.
bool ScriptedReachability(double seconds, NetworkReachability& reachability);

/// Shows the view the script names under `view` and calls `chosen` with the choice its button sends; returns false
/// (and calls nothing) when no view is named or its object is not found.
bool ShowView(std::string_view view, std::function<void(const std::string& choice)> chosen);

} // namespace StandIns

/// The component on a view's root object: a button sends it "Choose" with the choice.
class CStandInView : public Behaviour {
public:
    /// The view name of the script's "views" section that this object stands for.
    std::string view;

    /// Hides the object and hands the choice ("consent", "refuse" or "close") to the stand-in that showed it; a view
    /// that nobody is waiting for only hides.
    void Choose(const std::string& choice);
};

/// Registers "platform.CStandInView".
void RegisterStandInTypes(TypeRegistry& registry);

} // namespace platform
