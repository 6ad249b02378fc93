/*
 * Counts a pause down in fixed steps, then hands over to a coroutine that polls an asynchronous
 * additive load once a frame and runs the message list only if the load succeeded.
 */
#include "foundation/services/splash.h"

#include "platform/scene.h"
#include "platform/time.h"

void CSplash::FixedUpdate() {
    if (m_SceneLoaded) return;
    m_PauseBeforeLoad -= platform::Time::deltaTime();
    if (m_PauseBeforeLoad > 0) return;
    // Set before the coroutine starts, so later fixed steps return at once and a refused load is
    // not tried again.
    m_SceneLoaded = true;
    StartCoroutine(LoadScene());
}

platform::Routine CSplash::LoadScene() {
    m_Load = platform::LoadSceneAsync(world(), m_SceneName, platform::LoadSceneMode::Additive);
    while (!m_Load->isDone())
        co_await platform::NextFrame{};
    // A refused scene has been reported with its errors; nothing of it is there to announce.
    if (m_Load->succeeded()) Util::ProcessMessages(m_OnSceneLoadedMessages, nullptr);
}

void RegisterSplashTypes(platform::TypeRegistry& reg) {
    reg.type<CSplash>("CSplash")
        .field("m_PauseBeforeLoad", &CSplash::m_PauseBeforeLoad)
        .field("m_SceneName", &CSplash::m_SceneName)
        .field("m_OnSceneLoadedMessages", &CSplash::m_OnSceneLoadedMessages)
        .field("m_SceneLoaded", &CSplash::m_SceneLoaded);
}
