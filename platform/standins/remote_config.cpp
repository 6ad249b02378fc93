#include "platform/remote_config.h"

#include "platform/standins.h"
#include "platform/world.h"

#include <map>

namespace platform {

namespace {

const char g_remoteConfigKey = 0;
constexpr const char* kSection = "remoteConfig";

struct RemoteConfigState {
    bool signedIn = false;
    bool hasConfig = false;
    Json config = Json::object();
    int nextHandler = 0;
    std::map<int, RemoteConfig::FetchHandler> handlers;
};

RemoteConfigState& State() {
    return World::Current().Static<RemoteConfigState>(&g_remoteConfigKey);
}

/// Answers an operation with a completion: throws, drops, or calls `done` after the scripted delay.
void Answer(const char* operation, RemoteConfig::Completion done, std::function<void()> onSuccess = {}) {
    // Taking the answer moves the script on by one, even when the outcome is a throw or silence.
    const StandInAnswer answer = StandIns::NextAnswer(kSection, operation);
    switch (answer.kind) {
    case StandInAnswer::Kind::Throw:
        throw StandInFailure(answer.error);
    case StandInAnswer::Kind::Never:
        return;
    case StandInAnswer::Kind::Error:
        StandIns::After(answer.after, [done = std::move(done), error = answer.error] {
            if (done) done(error);
        });
        return;
    case StandInAnswer::Kind::Ok:
        StandIns::After(answer.after, [done = std::move(done), onSuccess = std::move(onSuccess)] {
            // The state changes before the completion runs, so a sign-in completion already sees
            // IsSignedIn return true.
            if (onSuccess) onSuccess();
            if (done) done(std::nullopt);
        });
        return;
    }
}

void RaiseFetchCompleted(const RemoteConfigResponse& response) {
    // A copy: handlers may add or remove handlers.
    const auto handlers = State().handlers;
    // Because of the copy, a handler removed during this round is still called in it, and one
    // added has to wait for the next.
    for (const auto& [id, handler] : handlers)
        if (handler) handler(response);
}

} // namespace

namespace RemoteConfig {

void InitializeServices(Completion done) {
    Answer("initialize", std::move(done));
}

// True after a successful sign-in or when the script sets "signedIn" to true. The script's value
// is read each time and is not stored in the state.
bool IsSignedIn() {
    RemoteConfigState& state = State();
    if (state.signedIn) return true;
    const Json& section = StandIns::Section(kSection);
    auto it = section.find("signedIn");
    return it != section.end() && it->is_boolean() && it->get<bool>();
}

void SignInAnonymously(Completion done) {
    Answer("signIn", std::move(done), [] { State().signedIn = true; });
}

int AddFetchCompleted(FetchHandler handler) {
    RemoteConfigState& state = State();
    // Ids count up from 0 and are not reused after a removal, so an old id cannot remove a newer
    // handler.
    const int id = state.nextHandler++;
    state.handlers.emplace(id, std::move(handler));
    return id;
}

void RemoveFetchCompleted(int id) {
    State().handlers.erase(id);
}

void Fetch(const Json&, const Json&) {
    const StandInAnswer answer = StandIns::NextAnswer(kSection, "fetch");
    switch (answer.kind) {
    case StandInAnswer::Kind::Throw:
        throw StandInFailure(answer.error);
    case StandInAnswer::Kind::Never:
        return;
    case StandInAnswer::Kind::Error:
        // A failed fetch leaves the earlier configuration and HasConfig as they were.
        StandIns::After(answer.after, [error = answer.error] {
            RaiseFetchCompleted({RemoteConfigResponse::Status::Failed, error});
        });
        return;
    case StandInAnswer::Kind::Ok:
        StandIns::After(answer.after, [] {
            RemoteConfigState& state = State();
            // The section is read when the delay ends, so a script set in the meantime supplies
            // the configuration. A missing or non-object "config" still counts as a success, with
            // an empty object.
            const Json& section = StandIns::Section(kSection);
            auto config = section.find("config");
            state.config = config != section.end() && config->is_object() ? *config : Json::object();
            state.hasConfig = true;
            // Raised last, so that handlers can read the new Config.
            RaiseFetchCompleted({});
        });
        return;
    }
}

bool HasConfig() {
    return State().hasConfig;
}

const Json& Config() {
    return State().config;
}

} // namespace RemoteConfig

} // namespace platform
