#pragma once
// Components placed on cameras and on what they show: CFaceCamera turns its object the way a 3D camera looks,
// CFogPerCamera switches the global fog for the one camera it sits on, CBlurTextureSettings gives a camera a render
// target shaped like the screen for a blur material to read.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/render.h"

#include <memory>

namespace platform {
class Camera;
}

class CFaceCamera : public platform::Behaviour {
public:
    platform::Ref<platform::Camera> m_3DCamera;

    /// With the shell present and the camera set: the object faces where the camera faces, with the camera's up as
    /// up. Runs after every frame's movers, before the cameras draw.
    void LateUpdate() override;
};

class CFogPerCamera : public platform::Behaviour {
public:
    /// The fog switch while this object's camera draws.
    bool m_EnableFog = true;
    /// Run time: the switch before the camera drew.
    bool m_PreviousState = false;

    /// Remembers the global fog switch and sets it to m_EnableFog.
    void OnPreRender() override;
    /// Restores the remembered switch.
    void OnPostRender() override;
};

class CBlurTextureSettings : public platform::Behaviour {
public:
    /// The fixed step, counted from creation, on which the target is made.
    static constexpr int kCreateStep = 13;
    /// The target's sides are kept within 1 … kMaxPixels pixels.
    static constexpr int kMaxPixels = 4096;

    /// Height of the target, pixels; its width follows the screen's aspect.
    float m_Size = 256;
    platform::Ref<platform::Camera> m_Camera;
    /// Run time: the target made.
    std::shared_ptr<platform::RenderTexture> m_TestTexture;
    /// Reads the target as "_MainTex".
    std::shared_ptr<platform::Material> m_BlurMaterial;
    /// Run time.
    bool m_Initialsied = false;
    int m_FrameCount = 0;

    /// From the kCreateStep-th step on, once the shell's screen record has a pixel size: makes the target (24-bit
    /// depth, ARGB32, 2× anti-aliasing, bilinear, "TempTexture"), the camera's target and the material's "_MainTex".
    void FixedUpdate() override;
};

/// Registers "CFaceCamera".
void RegisterFaceCameraComponentTypes(platform::TypeRegistry& registry);
/// Registers "CFogPerCamera".
void RegisterFogPerCameraTypes(platform::TypeRegistry& registry);
/// Registers "CBlurTextureSettings".
void RegisterBlurTextureSettingsTypes(platform::TypeRegistry& registry);
