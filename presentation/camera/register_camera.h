#pragma once

#include "platform/reflection.h"

/// Registers the camera and scene utility components ("CCameraModifier", "CFaceCamera", "CFogPerCamera",
/// "CBlurTextureSettings", "CDontDestroyOnLoad", "CAutoDestroyParticleSystem", "CParticleSystemSortingLayer",
/// "CCameraTracker", "CEnableDisableObjects", "CNetworkSendMessage") and their records.
void RegisterCameraUtilityTypes(platform::TypeRegistry& registry);
