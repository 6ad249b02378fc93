#pragma once
// Device facts and the application's own calls: the platform, frame rate, folders, focus, network reachability, the
// system language, the device's model and identifier, and the calendar clock.
//
// On the desktop the platform reports Android, so the system's Android branch runs against our stand-ins.

#include "platform/datetime.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <string_view>

namespace platform {

enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};
BOOST_DESCRIBE_ENUM(RuntimePlatform, OSXEditor, OSXPlayer, WindowsPlayer, WindowsEditor, IPhonePlayer, Android,
                    LinuxPlayer, LinuxEditor, WebGLPlayer)

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};
BOOST_DESCRIBE_ENUM(NetworkReachability, NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork)

/// The device's language; the value names are the language names the localisation table uses.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};
BOOST_DESCRIBE_ENUM(SystemLanguage, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish,
                    Dutch, English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
                    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian,
                    Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
                    ChineseSimplified, ChineseTraditional, Hindi, Unknown)
static_assert(static_cast<int>(SystemLanguage::Unknown) == 43);

/// The language of a POSIX locale name ("de_DE.UTF-8", "pt_BR", "zh_TW", "C"); Unknown for an empty or unknown one.
SystemLanguage LanguageFromLocale(std::string_view locale);

/// What an engine reports of its device. The desktop values come from DesktopDeviceSettings; tests set their own.
struct DeviceSettings {
    RuntimePlatform platform = RuntimePlatform::Android;
    /// The game's version text.
    std::string version = "1.0";
    std::string deviceModel = "PC";
    std::string operatingSystem;
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    SystemLanguage systemLanguage = SystemLanguage::Unknown;
};

/// This computer's values: the system language from the environment (LC_ALL, LC_MESSAGES, then LANG) and the
/// operating system's name and release.
DeviceSettings DesktopDeviceSettings();

/// The persistent-data folder of this user: $XDG_DATA_HOME/pegfall, else ~/.local/share/pegfall.
std::string DefaultPersistentDataPath();

/// The application's own calls, over the current engine.
struct Application {
    /// Asks the engine to stop after this frame.
    static void Quit();
    static bool isPlaying() { return true; }
    static RuntimePlatform platform();
    /// Frames per second the loop aims at; -1 (the default) or 0 for no cap. Headless runs and tests step
    /// 1/targetFrameRate seconds per frame, 1/60 s without a cap.
    static int targetFrameRate();
    static void setTargetFrameRate(int framesPerSecond);
    /// Keep running while the window has no focus.
    static bool runInBackground();
    static void setRunInBackground(bool value);
    /// The game's version text.
    static std::string version();
    /// The folder for files the game writes (preferences, the device id, saved files).
    static std::string persistentDataPath();
    /// The shipped data folder (read-only).
    static std::string dataPath();
    /// The shipped data's streaming folder, data/streaming (read-only).
    static std::string streamingAssetsPath();
    static bool isFocused();
    static NetworkReachability internetReachability();
    static SystemLanguage systemLanguage();
};

/// Facts of the device, over the current engine.
struct SystemInfo {
    static std::string deviceModel();
    /// A random id of 32 lower-case hexadecimal digits made on the first call of an install and kept in the
    /// persistent-data folder; never derived from the machine.
    static std::string deviceUniqueIdentifier();
    static std::string operatingSystem();
};

/// The calendar clock of the current engine: the start instant plus the unscaled time the game has run (headless
/// runs and tests), or the computer's clock (a window run). The local time zone is UTC here.
struct Clock {
    /// Kind Local.
    static DateTime Now();
    /// Kind Utc.
    static DateTime UtcNow();
    /// Midnight of Now().
    static DateTime Today();
};

} // namespace platform
