#pragma once
// CScaleViaAspect: scales an object's x and y on every fixed step by a designer curve over the screen's aspect
// (pixel height / pixel width), keeping the z scale it had when enabled.

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

class Game;

class CScaleViaAspect : public platform::Behaviour {
public:
    /// The shell whose screen record is read; the registered shell when not set.
    platform::Ref<Game> m_GameComp;
    platform::Ref<platform::GameObject> m_ObjectToScale;
    /// Not read.
    float m_OriginalScale = 1;
    /// Run time: the last aspect, pixel height / pixel width.
    float m_TempAspect = 0;
    /// The x and y scale over the aspect.
    platform::AnimationCurve m_AspectScaleModifier;
    /// Run time: the last curve value.
    float m_TempValue = 0;
    /// Run time: the object's local scale when enabled.
    platform::Vector3 m_TempScale{1, 1, 1};

    void OnEnable() override;
    /// With a shell and the object, and a screen record with a width: the curve's value becomes the object's
    /// x and y scale.
    void FixedUpdate() override;
};

/// "CScaleViaAspect".
void RegisterScaleViaAspectTypes(platform::TypeRegistry& registry);
