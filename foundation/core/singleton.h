#pragma once
// CSingleton<T>: a component type that exists once per scene and is reachable from anywhere through Instance.

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <string>

/// Base of once-per-scene components; T is the deriving component type itself.
///
/// The start handler registers the component as `Instance`. A second T that starts while the first still lives
/// reports itself at error level and stays unreachable through `Instance` (it keeps working otherwise). A destroyed
/// component counts as absent, so the next T to start after it (for example after a scene reload) registers
/// silently. Nothing in the base ever clears `Instance`.
///
/// A subclass with start work of its own overrides Start() and calls CSingleton<T>::Start() from it.
template <class T> class CSingleton : public platform::Behaviour {
public:
    /// The registered T, or an empty reference before the first T has started (or once it is destroyed).
    static inline platform::WorldStatic<platform::Ref<T>> Instance;

    void Start() override {
        if (Instance) {
            // Reported whatever the category switches say: a duplicate is a scene error.
            platform::Debug::LogError("[ We have already have a singleton of this type " + type().name() + " ]", this);
            return;
        }
        Instance = static_cast<T*>(this);
    }

protected:
    CSingleton() = default;
};

/// Registers the once-per-scene type T under its full name with CSingleton<T> declared as its base, and returns the
/// builder so that its fields and methods can follow:
///
///   RegisterSingleton<CGameManager>(reg, "CGameManager").field("m_State", &CGameManager::m_State);
template <class T> platform::TypeBuilder<T> RegisterSingleton(platform::TypeRegistry& registry, std::string fullName) {
    static_assert(std::is_base_of_v<CSingleton<T>, T>, "T must derive from CSingleton<T>");
    return registry.type<T>(std::move(fullName)).template base<CSingleton<T>>();
}
