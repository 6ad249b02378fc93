#pragma once
// CInviteComp: the invite panel of the game-services screens. It holds no data and does nothing of its own;
// scenes place it to mark the panel.

#include "platform/object.h"
#include "platform/reflection.h"

class CInviteComp : public platform::Behaviour {};

/// "CInviteComp".
void RegisterInviteCompTypes(platform::TypeRegistry& registry);
