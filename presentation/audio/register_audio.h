#pragma once

#include "platform/reflection.h"

/// Registers the audio library with its records, the sound component and the application's audio switch.
void RegisterPresentationAudioTypes(platform::TypeRegistry& registry);
