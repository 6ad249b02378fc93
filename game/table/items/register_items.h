#pragma once

#include "platform/reflection.h"

/// Registers the board items: CBaseItem and its record CBaseItem.CVFXData, the scoring items (CPin, CCircleBumper,
/// COnHitMessageItem, CCircleMessageObject, CLight, CLightGroup, CHole, CTeleport), the physics items
/// (CPhysicsCircle, CPhysicsCapsule, CPhysicsPolyLine, CPhysicsSolidPolygon, CPhysicsFlipper, CInitialStartPosition)
/// and CPhysicsObjectRotation.
void RegisterBoardItemTypes(platform::TypeRegistry& registry);
