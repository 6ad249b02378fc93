#pragma once
// What tests of scenes share: the application shell most of them start with, running a number of fixed steps, and
// finding the objects and components of a loaded scene, active or not, with a fault that names what is missing.

#include "platform/object.h"

#include <stdexcept>
#include <string>

namespace platform::testing {
class TestWorld;
}

class Game;

namespace pegfall::testing {

/// Creates "Shell", the registered Game instance, with the on-screen log off and every log category on.
Game* MakeLoggingShell(platform::testing::TestWorld& w);

/// Runs whole frames until at least `steps` more fixed steps have run (a 60 Hz frame holds at most one 0.02 s step, so
/// with the default step exactly that many).
void RunFixedSteps(platform::testing::TestWorld& w, int steps);

/// The first object of that name in hierarchy order, active or not; throws std::logic_error without one.
platform::GameObject& ObjectNamed(platform::testing::TestWorld& w, const std::string& name);

/// The object at a "Root/Child" path, active or not; throws std::logic_error without one.
platform::GameObject& ObjectAt(platform::testing::TestWorld& w, const std::string& path);

/// The component T of ObjectNamed(w, name); throws std::logic_error without one.
template <class T> T& ComponentNamed(platform::testing::TestWorld& w, const std::string& name) {
    T* component = ObjectNamed(w, name).template GetComponent<T>();
    if (!component) throw std::logic_error("no such component on " + name);
    return *component;
}

/// The component T of ObjectAt(w, path); throws std::logic_error without one.
template <class T> T& ComponentAt(platform::testing::TestWorld& w, const std::string& path) {
    T* component = ObjectAt(w, path).template GetComponent<T>();
    if (!component) throw std::logic_error("no such component at " + path);
    return *component;
}

} // namespace pegfall::testing
