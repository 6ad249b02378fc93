#pragma once
// CAnchorManager: re-applies the anchor positions, device margins and device transforms of a scene after it is
// shown.
//
// Declared so far as the type the application shell holds; its lists and refreshes complete it.

#include "platform/object.h"
#include "platform/reflection.h"

class CAnchorManager : public platform::Behaviour {};

/// "CAnchorManager".
void RegisterAnchorManagerTypes(platform::TypeRegistry& registry);
