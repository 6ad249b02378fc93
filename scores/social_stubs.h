#pragma once
// Once-per-scene components of the social services that only register themselves: scenes place them, nothing
// calls them.

#include "foundation/core/singleton.h"
#include "platform/reflection.h"

class CPellamor : public CSingleton<CPellamor> {
public:
    /// Read by no operation.
    bool m_Enable = true;
};

/// The social game-services marker (the game-services component itself is GameServices::CGameServices).
class CGameServices : public CSingleton<CGameServices> {};

class CTurnBasedMultiplayer : public CSingleton<CTurnBasedMultiplayer> {};

/// "CPellamor".
void RegisterPellamorTypes(platform::TypeRegistry& registry);
/// "CGameServices".
void RegisterGlobalGameServicesTypes(platform::TypeRegistry& registry);
/// "CTurnBasedMultiplayer".
void RegisterTurnBasedMultiplayerTypes(platform::TypeRegistry& registry);
