#pragma once
// The remote-configuration service of the device, as this platform stands in for it: a services core that is
// initialised, an anonymous sign-in and a fetch whose completion is raised as an event on the main thread. The
// fetched configuration is a JSON object whose top-level properties are the configuration keys.
//
// The stand-in answers each operation from the "remoteConfig" section of the stand-in script (platform/standins.h):
// "initialize", "signIn" and "fetch" are answer lists; "signedIn" (bool, false) says whether a player is signed in
// before any sign-in; "config" is the configuration a successful fetch delivers (an empty object by default).

#include "platform/value.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

/// What the fetch-completed event carries.
struct RemoteConfigResponse {
    enum class Status { Success, Failed };
    Status status = Status::Success;
    /// The failure's text; empty on success.
    std::string error;
};

namespace RemoteConfig {

/// Called with nothing on success, else the error text.
using Completion = std::function<void(const std::optional<std::string>& error)>;
using FetchHandler = std::function<void(const RemoteConfigResponse&)>;

/// Initialises the services core; `done` runs on the main thread. Throws StandInFailure when scripted to.
void InitializeServices(Completion done);
/// Whether a player is signed in.
bool IsSignedIn();
/// Signs in anonymously; `done` runs on the main thread. Throws StandInFailure when scripted to.
void SignInAnonymously(Completion done);

/// Adds a fetch-completed handler; returns its id.
int AddFetchCompleted(FetchHandler handler);
void RemoveFetchCompleted(int id);
/// Requests the configuration with the user's and the application's attribute records; every fetch-completed
/// handler runs on the main thread when it completes. Throws StandInFailure when scripted to.
void Fetch(const Json& userAttributes, const Json& appAttributes);

/// Whether a fetch has delivered a configuration.
bool HasConfig();
/// The fetched configuration, or an empty object.
const Json& Config();

} // namespace RemoteConfig

} // namespace platform
