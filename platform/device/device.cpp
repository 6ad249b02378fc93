/*
 * Reports facts about the device and the running application. The Application, SystemInfo and
 * Clock calls keep no state of their own and ask Engine::Current() each time, while
 * DesktopDeviceSettings and DefaultPersistentDataPath read the process environment and the
 * operating system without using an engine. DateTime's clock functions are defined here too and go
 * through Clock, so both routes give the same time and kind.
 */
#include "platform/device.h"

#include "platform/engine.h"
#include "platform/standins.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace platform {

namespace {

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A variable that is set but empty counts as unset, which lets callers move on to their next
// choice. The pointer refers to the environment itself, so copy the text before anything changes
// the environment.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

// "pt_BR.UTF-8" is cut to "pt_BR", then split into "pt" and "br". The country matters only for
// Chinese, so "pt_PT" gives Portuguese as well.
SystemLanguage LanguageFromLocale(std::string_view locale) {
    // "ll_CC.codeset@modifier": the language, then the country.
    const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    if (base.empty()) return SystemLanguage::Unknown;
    // Compared before lower-casing, so only these exact spellings mean English.
    if (base == "C" || base == "POSIX") return SystemLanguage::English;
    const size_t cut = base.find_first_of("_-");
    const std::string language = LowerAscii(base.substr(0, cut));
    // The npos test is needed: npos + 1 wraps to 0, which would make the whole base the country.
    const std::string country = cut == std::string_view::npos ? "" : LowerAscii(base.substr(cut + 1));

    if (language == "zh") {
        if (country == "tw" || country == "hk" || country == "mo" || country == "hant")
            return SystemLanguage::ChineseTraditional;
        // Chinese without one of the countries or scripts above, a bare "zh" included, counts as
        // simplified.
        return SystemLanguage::ChineseSimplified;
    }
    // Several codes may share a language, such as "he" and "iw". Whole codes are compared, so
    // "fil" does not match "fi" and ends as Unknown. Chinese is absent because it has already
    // returned.
    static const std::pair<const char*, SystemLanguage> kLanguages[] = {
        {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
        {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
        {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
        {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
        {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
        {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
        {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
        {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
        {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
        {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
        {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
        {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
        {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
        {"hi", SystemLanguage::Hindi},
    };
    for (const auto& [code, value] : kLanguages)
        if (language == code) return value;
    return SystemLanguage::Unknown;
}

DeviceSettings DesktopDeviceSettings() {
    DeviceSettings settings;
    // The first non-empty variable decides alone, even if its language is not recognised: LC_ALL=C
    // with LANG=de_DE gives English, not German.
    const char* locale = NonEmptyEnv("LC_ALL");
    if (!locale) locale = NonEmptyEnv("LC_MESSAGES");
    if (!locale) locale = NonEmptyEnv("LANG");
    settings.systemLanguage = locale ? LanguageFromLocale(locale) : SystemLanguage::Unknown;
    utsname name{};
    // uname fills the name and release only on success; a failure leaves the plain system name.
    settings.operatingSystem = ::uname(&name) == 0 ? std::string(name.sysname) + " " + name.release : "Linux";
    return settings;
}

// Only builds the path text; no folder is created or checked here. The choices are an absolute
// XDG_DATA_HOME, then HOME, then the home folder in the user database, and last a folder relative
// to the working directory.
std::string DefaultPersistentDataPath() {
    // A relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/pegfall";
    const char* home = NonEmptyEnv("HOME");
    // getpwuid returns storage that a later call may overwrite, so home must be copied into the
    // returned string before another lookup.
    if (!home)
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) home = user->pw_dir;
    if (!home) return "pegfall-data";
    return std::string(home) + "/.local/share/pegfall";
}

void Application::Quit() {
    Engine::Current().RequestQuit();
}
RuntimePlatform Application::platform() {
    return Engine::Current().device().platform;
}
int Application::targetFrameRate() {
    return Engine::Current().targetFrameRate();
}
void Application::setTargetFrameRate(int framesPerSecond) {
    Engine::Current().setTargetFrameRate(framesPerSecond);
}
bool Application::runInBackground() {
    return Engine::Current().runInBackground();
}
void Application::setRunInBackground(bool value) {
    Engine::Current().setRunInBackground(value);
}
std::string Application::version() {
    return Engine::Current().device().version;
}
std::string Application::persistentDataPath() {
    return Engine::Current().persistentDataPath().string();
}
std::string Application::dataPath() {
    return Engine::Current().world().dataPath().string();
}
std::string Application::streamingAssetsPath() {
    return (Engine::Current().world().dataPath() / "streaming").string();
}
bool Application::isFocused() {
    return Engine::Current().hasFocus();
}
NetworkReachability Application::internetReachability() {
    Engine& engine = Engine::Current();
    // Headless runs and tests follow the stand-in script's reachability over time, when it gives one.
    NetworkReachability scripted{};
    // The order of the tests matters: a run that is not deterministic never consults the script.
    // When the script has no answer for this moment, the engine's device setting applies.
    if (engine.world().deterministic() && StandIns::ScriptedReachability(engine.world().time().unscaledTime, scripted))
        return scripted;
    return engine.device().internetReachability;
}
SystemLanguage Application::systemLanguage() {
    return Engine::Current().device().systemLanguage;
}

std::string SystemInfo::deviceModel() {
    return Engine::Current().device().deviceModel;
}
std::string SystemInfo::deviceUniqueIdentifier() {
    return Engine::Current().deviceUniqueIdentifier();
}
std::string SystemInfo::operatingSystem() {
    return Engine::Current().device().operatingSystem;
}

// Only the kind changes; the ticks stay as the engine gave them. For the same instant, Now and
// UtcNow therefore compare equal, since DateTime comparisons ignore the kind.
DateTime Clock::Now() {
    return DateTime::SpecifyKind(Engine::Current().Now(), DateTimeKind::Local);
}
DateTime Clock::UtcNow() {
    return Engine::Current().Now();
}
// Date drops the time of day and keeps the kind, so the result is Local like Now.
DateTime Clock::Today() {
    return Now().Date();
}

DateTime DateTime::Now() { return Clock::Now(); }
DateTime DateTime::UtcNow() { return Clock::UtcNow(); }
DateTime DateTime::Today() { return Clock::Today(); }

} // namespace platform
