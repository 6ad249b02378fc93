/*
 * Holds three independent helpers driven by engine callbacks. The facing helper recomputes a
 * rotation after each frame's movement. The fog helper swaps a global switch around one camera's
 * draw, which relies on OnPreRender and OnPostRender coming in pairs. The blur helper counts fixed
 * steps, waits for a measured screen, then builds its target once and hands it to a camera and a
 * material.
 */
#include "presentation/camera/camera_effects.h"

#include "foundation/app/game.h"
#include "platform/camera.h"
#include "platform/log.h"

#include <cmath>

namespace {

/// A side of the blur target: whole pixels within 1 … kMaxPixels (NaN gives 1).
int TargetPixels(double value) {
    // Comparisons with NaN are false, so the negated test catches it here, before the cast to int.
    if (!(value >= 1)) return 1;
    if (value >= CBlurTextureSettings::kMaxPixels) return CBlurTextureSettings::kMaxPixels;
    return static_cast<int>(value);
}

} // namespace

void CFaceCamera::LateUpdate() {
    if (!Game::Instance()) return;
    const platform::Camera* camera = m_3DCamera.get();
    if (!camera) return;
    const platform::Transform& eye = camera->transform();
    platform::Transform& self = transform();
    // Looking at its own position minus the camera's back direction: the way the camera looks.
    const platform::Vector3 target = self.position() - eye.rotation() * platform::Vector3::back();
    // Subtracting the object's own position again leaves just the camera's viewing direction, so
    // the distance between the two has no influence.
    self.setRotation(platform::Quaternion::LookRotation(target - self.position(), eye.up()));
}

void CFogPerCamera::OnPreRender() {
    // The read must precede the write, or OnPostRender would restore this camera's own setting.
    m_PreviousState = platform::RenderSettings::fog();
    platform::RenderSettings::setFog(m_EnableFog);
}

void CFogPerCamera::OnPostRender() {
    platform::RenderSettings::setFog(m_PreviousState);
}

void CBlurTextureSettings::FixedUpdate() {
    if (m_Initialsied) return;
    // The count stops at kCreateStep however long the screen stays unmeasured. With 13, the first
    // 12 calls return below and the 13th goes on.
    if (m_FrameCount < kCreateStep) ++m_FrameCount;
    if (m_FrameCount < kCreateStep) return;
    const Game* shell = Game::Instance();
    // The width follows the screen's aspect: nothing is made until the screen record has been measured.
    if (!shell || !(shell->m_UIData.m_PixelHeight > 0) || !(shell->m_UIData.m_PixelWidth > 0)) {
        // The instance id in the key keeps two waiting components from sharing one message.
        platform::LogOnce(std::string("CBlurTextureSettings: unmeasured screen.") + std::to_string(GetInstanceID()),
                          "CBlurTextureSettings: the screen record has no pixel size yet; the blur target waits", this);
        return;
    }
    // For a 1920 by 1080 screen and m_Size 256 the aspect is about 1.778, which makes the target
    // 455 by 256 pixels.
    const double aspect = static_cast<double>(shell->m_UIData.m_PixelWidth) / shell->m_UIData.m_PixelHeight;
    const int width = TargetPixels(std::trunc(static_cast<double>(m_Size) * aspect));
    const int height = TargetPixels(std::trunc(static_cast<double>(m_Size)));
    auto texture = std::make_shared<platform::RenderTexture>(width, height, 24, platform::RenderTextureFormat::ARGB32);
    texture->antiAliasing = 2;
    texture->filterMode = platform::FilterMode::Bilinear;
    texture->name = "TempTexture";
    m_TestTexture = texture;
    if (platform::Camera* camera = m_Camera.get()) platform::RenderModule::SetTargetTexture(*camera, texture);
    if (m_BlurMaterial) m_BlurMaterial->SetTexture("_MainTex", texture);
    // Set last, so a step that returned early tries again. A camera or material absent at this
    // point is not revisited afterwards.
    m_Initialsied = true;
}

void RegisterFaceCameraComponentTypes(platform::TypeRegistry& reg) {
    reg.type<CFaceCamera>("CFaceCamera").field("m_3DCamera", &CFaceCamera::m_3DCamera);
}

void RegisterFogPerCameraTypes(platform::TypeRegistry& reg) {
    reg.type<CFogPerCamera>("CFogPerCamera")
        .field("m_EnableFog", &CFogPerCamera::m_EnableFog)
        .field("m_PreviousState", &CFogPerCamera::m_PreviousState);
}

void RegisterBlurTextureSettingsTypes(platform::TypeRegistry& reg) {
    using T = CBlurTextureSettings;
    // Each string is separate from the C++ member name, so renaming a member does not rename its
    // registered field.
    reg.type<T>("CBlurTextureSettings")
        .field("m_Size", &T::m_Size)
        .field("m_Camera", &T::m_Camera)
        .field("m_TestTexture", &T::m_TestTexture)
        .field("m_BlurMaterial", &T::m_BlurMaterial)
        .field("m_Initialsied", &T::m_Initialsied)
        .field("m_FrameCount", &T::m_FrameCount);
}
