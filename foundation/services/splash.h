#pragma once
// CSplash: waits a designer-set pause, then loads a scene additively over the next frames and runs its message list
// once the scene is in.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/routine.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class SceneLoad;
}

class CSplash : public platform::Behaviour {
public:
    /// Seconds of fixed steps before the load starts; counted down until then.
    float m_PauseBeforeLoad = 0;
    /// The scene loaded: data/scenes/<name>.json.
    std::string m_SceneName;
    /// Run once, after the scene has loaded.
    std::vector<ComponentMessenger::MessageData> m_OnSceneLoadedMessages;
    /// The load has started.
    bool m_SceneLoaded = false;

    /// Counts the pause down and starts the load once it has run out.
    void FixedUpdate() override;

    /// The load in progress or ended (empty before it starts).
    const std::shared_ptr<platform::SceneLoad>& sceneLoad() const noexcept { return m_Load; }

private:
    /// Starts the load, waits frame by frame until it has ended, then runs the loaded list when the scene is in.
    platform::Routine LoadScene();

    std::shared_ptr<platform::SceneLoad> m_Load;
};

/// Registers "CSplash".
void RegisterSplashTypes(platform::TypeRegistry& registry);
