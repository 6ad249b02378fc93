#pragma once
// CGiftsComp: the gifts panel of the game-services screens. It holds no data and does nothing of its own;
// scenes place it to mark the panel.

#include "platform/object.h"
#include "platform/reflection.h"

class CGiftsComp : public platform::Behaviour {};

/// "CGiftsComp".
void RegisterGiftsCompTypes(platform::TypeRegistry& registry);
