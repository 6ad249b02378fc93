#pragma once
// Cameras: what part of the world each one shows, where on the screen, and the conversions between world, viewport
// and screen points.
//
// A camera looks along its transform's +z with +y up. Screen points are pixels from the bottom left of the screen,
// y up; viewport points are 0..1 across the camera's own rectangle on the screen. The z of a screen or viewport
// point is the distance in world units in front of the camera, along its forward axis.

#include "platform/math.h"
#include "platform/object.h"

#include <boost/describe/enum.hpp>

#include <vector>

namespace platform {

class TypeRegistry;

/// What a camera clears before drawing. This platform has no sky boxes: `Skybox` clears like `SolidColor`.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
BOOST_DESCRIBE_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

/// A half-line in world space.
struct Ray {
    Vector3 origin;
    /// Of unit length.
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    Camera() = default;

    bool orthographic = true;
    /// Half the height of the view in world units (orthographic).
    float orthographicSize = 5;
    /// The vertical field of view in degrees (perspective).
    float fieldOfView = 60;
    /// World units in front of the camera.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Cameras draw from the lowest depth up.
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0, 0, 0, 1};
    /// Layers drawn: bit n draws layer n.
    int cullingMask = -1;
    /// The camera's part of the screen, in fractions of the screen from the bottom left (clipped to the screen).
    Rect rect{0, 0, 1, 1};

    /// The camera's part of the screen in pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of pixelRect (1 when it has no height).
    float aspect() const;

    /// World to view space: view space looks down -z (the camera's +z forward flipped), as the projections expect.
    /// The camera's scale takes no part.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    /// View space to clip space (OpenGL depth range).
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    /// The ray from the near plane through the screen point: along the camera's forward when orthographic, away
    /// from the camera's position when perspective.
    Ray ScreenPointToRay(const Vector3& screen) const;

    /// The first enabled camera tagged "MainCamera", else the first enabled camera, else nullptr. Cameras count in
    /// the order they were enabled.
    static Camera* main();
    /// Every enabled camera (on an active object), in the order they were enabled.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Half the view's width and height at one world unit of distance (perspective) or anywhere (orthographic).
    Vector2 halfExtent() const;
};

/// Registers "Camera" and its fields.
void RegisterCameraType(TypeRegistry& registry);

} // namespace platform
