#include "game/table/items/register_items.h"

#include "game/table/items/base_item.h"
#include "game/table/items/circle_message_object.h"
#include "game/table/items/hit_items.h"
#include "game/table/items/hole.h"
#include "game/table/items/light.h"
#include "game/table/items/physics_items.h"
#include "presentation/graphics/sprite.h"
#include "presentation/graphics/vector_shapes.h"
#include "presentation/text/bitmap_font.h"

namespace {

void RegisterBase(platform::TypeRegistry& reg) {
    using V = CBaseItem::CVFXData;
    reg.record<V>("CBaseItem.CVFXData")
        .field("m_PositionType", &V::m_PositionType)
        .field("m_Scale", &V::m_Scale)
        .field("m_Rotation", &V::m_Rotation)
        .field("m_OffsetPosition", &V::m_OffsetPosition)
        .field("m_OffsetObject", &V::m_OffsetObject)
        .field("m_PoolResourceName", &V::m_PoolResourceName)
        .field("m_DynamicScale", &V::m_DynamicScale);
    reg.type<CBaseItem>("CBaseItem")
        .field("m_Rescale", &CBaseItem::m_Rescale)
        .field("m_Collider2D", &CBaseItem::m_Collider2D)
        .field("m_ValueLabel", &CBaseItem::m_ValueLabel)
        .field("m_MessageObjectComp", &CBaseItem::m_MessageObjectComp)
        .field("m_Type", &CBaseItem::m_Type)
        .field("m_CustomName", &CBaseItem::m_CustomName)
        .field("m_SoundResource", &CBaseItem::m_SoundResource)
        .field("m_Score", &CBaseItem::m_Score)
        .field("m_AddScoreToLastDroppedUI", &CBaseItem::m_AddScoreToLastDroppedUI)
        .field("m_VFXData", &CBaseItem::m_VFXData);
}

void RegisterScoringItems(platform::TypeRegistry& reg) {
    reg.type<CPin>("CPin")
        .base<CBaseItem>()
        .field("m_Active", &CPin::m_Active)
        .field("m_Radius", &CPin::m_Radius)
        .field("m_OnHitMessages", &CPin::m_OnHitMessages);
    reg.type<CCircleBumper>("CCircleBumper")
        .base<CBaseItem>()
        .field("m_Radius", &CCircleBumper::m_Radius)
        .field("m_Colour", &CCircleBumper::m_Colour)
        .field("m_VectorShapeComp", &CCircleBumper::m_VectorShapeComp)
        .field("m_Overlay", &CCircleBumper::m_Overlay)
        .field("m_OnHitMessages", &CCircleBumper::m_OnHitMessages);
    reg.type<COnHitMessageItem>("COnHitMessageItem")
        .base<CBaseItem>()
        .field("m_OnTriggerMessages", &COnHitMessageItem::m_OnTriggerMessages);
    reg.type<CCircleMessageObject>("CCircleMessageObject")
        .base<CBaseItem>()
        .field("m_ParentBaseItem", &CCircleMessageObject::m_ParentBaseItem)
        .field("m_Colour", &CCircleMessageObject::m_Colour)
        .field("m_Radius", &CCircleMessageObject::m_Radius)
        .field("m_OnTriggerMessages", &CCircleMessageObject::m_OnTriggerMessages);
    reg.type<CLight>("CLight")
        .base<CBaseItem>()
        .field("m_LightState", &CLight::m_LightState)
        .field("m_LightType", &CLight::m_LightType)
        .field("m_IsTogglable", &CLight::m_IsTogglable)
        .field("m_ResetTimer", &CLight::m_ResetTimer)
        .field("m_Multiplier", &CLight::m_Multiplier)
        .field("m_LightOffObject", &CLight::m_LightOffObject)
        .field("m_LightOnObject", &CLight::m_LightOnObject)
        .field("m_LightOffResourceFile", &CLight::m_LightOffResourceFile)
        .field("m_LightOnResourceFile", &CLight::m_LightOnResourceFile)
        .field("m_OnHitMessages", &CLight::m_OnHitMessages)
        .field("m_InternalResetTimer", &CLight::m_InternalResetTimer)
        .method("ToggleLight", &CLight::ToggleLight)
        .method("SetLightState", static_cast<void (CLight::*)(bool)>(&CLight::SetLightState))
        .method("SetLightState", static_cast<void (CLight::*)(const std::string&)>(&CLight::SetLightState));
    reg.type<CLightGroup>("CLightGroup")
        .base<CBaseItem>()
        .field("m_IsActive", &CLightGroup::m_IsActive)
        .field("m_ResetLightsTimer", &CLightGroup::m_ResetLightsTimer)
        .field("m_IncrementMultiplier", &CLightGroup::m_IncrementMultiplier)
        .field("m_Lights", &CLightGroup::m_Lights)
        .field("m_OnAllLightsActiveMessages", &CLightGroup::m_OnAllLightsActiveMessages)
        .field("m_AllLightsActive", &CLightGroup::m_AllLightsActive)
        .field("m_ProcessedMessages", &CLightGroup::m_ProcessedMessages)
        .field("m_LightCount", &CLightGroup::m_LightCount)
        .field("m_InternalResetLightsTimer", &CLightGroup::m_InternalResetLightsTimer)
        .field("m_IntialiseTimer", &CLightGroup::m_IntialiseTimer);
    reg.type<CHole>("CHole")
        .base<CBaseItem>()
        .field("m_MinBallVelocity", &CHole::m_MinBallVelocity)
        .field("m_OnTriggerMessages", &CHole::m_OnTriggerMessages);
    reg.type<CTeleport>("CTeleport").base<CBaseItem>();
}

void RegisterPhysicsItems(platform::TypeRegistry& reg) {
    reg.type<CPhysicsCircle>("CPhysicsCircle")
        .base<CBaseItem>()
        .field("m_Radius", &CPhysicsCircle::m_Radius)
        .field("m_Colour", &CPhysicsCircle::m_Colour)
        .field("m_VectorShapeComp", &CPhysicsCircle::m_VectorShapeComp);
    reg.type<CPhysicsCapsule>("CPhysicsCapsule")
        .base<CBaseItem>()
        .field("m_Radius", &CPhysicsCapsule::m_Radius)
        .field("m_Height", &CPhysicsCapsule::m_Height);
    reg.type<CPhysicsPolyLine>("CPhysicsPolyLine")
        .base<CBaseItem>()
        .field("m_Color", &CPhysicsPolyLine::m_Color)
        .field("m_Width", &CPhysicsPolyLine::m_Width)
        .field("m_Points", &CPhysicsPolyLine::m_Points)
        .field("m_CalculatedPoints", &CPhysicsPolyLine::m_CalculatedPoints);
    reg.type<CPhysicsSolidPolygon>("CPhysicsSolidPolygon")
        .base<CBaseItem>()
        .field("m_Color", &CPhysicsSolidPolygon::m_Color)
        .field("m_Width", &CPhysicsSolidPolygon::m_Width)
        .field("m_Points", &CPhysicsSolidPolygon::m_Points)
        .field("m_CalculatedPoints", &CPhysicsSolidPolygon::m_CalculatedPoints);
    reg.type<CPhysicsFlipper>("CPhysicsFlipper")
        .base<CBaseItem>()
        .field("m_State", &CPhysicsFlipper::m_State)
        .field("m_HingeMotor", &CPhysicsFlipper::m_HingeMotor)
        .method("StartButtonPress", &CPhysicsFlipper::StartButtonPress);
    reg.type<CInitialStartPosition>("CInitialStartPosition").base<CBaseItem>();
    reg.type<CPhysicsObjectRotation>("CPhysicsObjectRotation")
        .field("m_Speed", &CPhysicsObjectRotation::m_Speed)
        .field("m_InverseRotation", &CPhysicsObjectRotation::m_InverseRotation)
        .field("m_AnimCurve", &CPhysicsObjectRotation::m_AnimCurve)
        .field("m_InternalTimer", &CPhysicsObjectRotation::m_InternalTimer)
        .field("m_InternalValue", &CPhysicsObjectRotation::m_InternalValue);
}

} // namespace

void RegisterBoardItemTypes(platform::TypeRegistry& registry) {
    RegisterBase(registry);
    RegisterScoringItems(registry);
    RegisterPhysicsItems(registry);
}
