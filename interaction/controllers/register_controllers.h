#pragma once

#include "platform/reflection.h"

/// Registers the on-screen pads ("CTouchController", "CTouchControllerTracker", "Controllers.CTouchControllerManager")
/// and the pan control ("CPanPinchZoomController").
void RegisterInteractionControllerTypes(platform::TypeRegistry& registry);
