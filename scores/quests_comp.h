#pragma once
// CQuestsComp: the quests panel of the game-services screens. It holds no data and does nothing of its own;
// scenes place it to mark the panel.

#include "platform/object.h"
#include "platform/reflection.h"

class CQuestsComp : public platform::Behaviour {};

/// "CQuestsComp".
void RegisterQuestsCompTypes(platform::TypeRegistry& registry);
