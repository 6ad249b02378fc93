/*
 * Drives and searches a test world for scene tests. Lookups walk the world's objects and return
 * the first match or throw, so callers get a reference and need no null check.
 */
#include "tests/support/scene_helpers.h"

#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "platform/testing/test_world.h"

#include <cstdint>

namespace pegfall::testing {

Game* MakeLoggingShell(platform::testing::TestWorld& w) {
    Game* shell = w.Create("Shell")->AddComponent<Game>();
    Game::m_Instance = platform::Ref<Game>(shell);
    shell->m_LogSettings.m_OnScreen = false;
    // (1 << 18) - 1 is 262143, the lowest 18 bits all set.
    shell->m_LogSettings.m_LogTypes = static_cast<Logging::_LogType>((1 << 18) - 1);
    return shell;
}

void RunFixedSteps(platform::testing::TestWorld& w, int steps) {
    // The goal is an absolute count, so frames in which no fixed step runs just keep the loop
    // going.
    const std::uint64_t target = w.world().time().fixedStepCount + static_cast<std::uint64_t>(steps);
    while (w.world().time().fixedStepCount < target)
        w.RunFrames(1);
}

platform::GameObject& ObjectNamed(platform::testing::TestWorld& w, const std::string& name) {
    for (platform::GameObject* object : w.world().AllObjects(true))
        if (object->name == name) return *object;
    throw std::logic_error("no object " + name);
}

platform::GameObject& ObjectAt(platform::testing::TestWorld& w, const std::string& path) {
    for (platform::GameObject* object : w.world().AllObjects(true))
        if (object->path() == path) return *object;
    throw std::logic_error("no object at " + path);
}

} // namespace pegfall::testing
