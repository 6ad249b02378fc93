/*
 * Registers three singleton components through RegisterSingleton; CPellamor alone has a field,
 * which is chained onto the result of its call.
 */
#include "scores/social_stubs.h"

void RegisterPellamorTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<CPellamor>(reg, "CPellamor").field("m_Enable", &CPellamor::m_Enable);
}

void RegisterGlobalGameServicesTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<CGameServices>(reg, "CGameServices");
}

void RegisterTurnBasedMultiplayerTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<CTurnBasedMultiplayer>(reg, "CTurnBasedMultiplayer");
}
