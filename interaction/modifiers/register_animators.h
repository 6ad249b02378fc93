#pragma once

#include "platform/reflection.h"

/// Registers the transform animators ("marlint.UI.Modifiers.CTransformAnimate", "...CRotateTransformAnimate",
/// "...CScaleTransformAnimate", "...CScaleAnim", "...CBaseTransformAnimComp"), the blend curve, the placement
/// modifiers ("...CAnchorPosition", "...CPercentageTransform", "...CQuadOffsetTransform", "...CRadiusOffset",
/// "...CScaleToFit", "...CForceObjectRefresh", "...CHideOutsideBounds", "...CObjectTracker", "...CCameraLookAt",
/// "...FaceCamera"), the movers ("...CMoveToTargetAnimation", "...CMoveToPosition", "...CMoveToOverPath"), the
/// keyframe paths ("CLinearGraphComponent", "CLinearGraphComponentUpdate", "Graph.CLinear") and their records.
void RegisterAnimatorTypes(platform::TypeRegistry& registry);
