#pragma once
// ScreenShotManager: the designer settings of a screenshot tool; no run-time code reads them.
//
// Declared so far as the type the application shell and its screen record refer to; its settings complete it.

#include "platform/object.h"
#include "platform/reflection.h"

class ScreenShotManager : public platform::Behaviour {};

/// "ScreenShotManager".
void RegisterScreenShotManagerTypes(platform::TypeRegistry& registry);
