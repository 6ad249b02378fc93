/*
 * Pushes one stored set of values onto a list of objects. The lifecycle handlers each compare the
 * chosen moment with their own and, on a match, call Process, as do the continuous step and
 * SetMaxAlpha. Process walks the list in order, giving each object its alpha first and its
 * transform second, and may then switch the component off.
 */
#include "interaction/modifiers/set_transform.h"

#include "foundation/logging/logging.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

#include <exception>
#include <string>

namespace marlint::UI::Modifiers {

void CSetTransform::Awake() {
    if (m_MessageType == _ObjectFunction::Awake) Process();
}

void CSetTransform::OnEnable() {
    if (m_MessageType == _ObjectFunction::Enable) Process();
}

void CSetTransform::OnDisable() {
    if (m_MessageType == _ObjectFunction::Disable) Process();
}

void CSetTransform::FixedUpdate() {
    if (m_Continuous) Process();
}

// The two values stay stored, so later updates use them too. They reach the graphics only while
// m_SetAlpha is on.
void CSetTransform::SetMaxAlpha(float alpha, float maxAlpha) {
    m_Color.a = alpha;
    m_MaxAlpha = maxAlpha;
    Process();
}

void CSetTransform::Process() {
    for (std::size_t i = 0; i < m_Objects.size(); ++i) {
        if (m_SetAlpha) {
            // A graphic that cannot take the alpha is reported; its transform and the other objects still follow.
            try {
                platform::GameObject& object = *m_Objects[i];
                // A sprite takes precedence: a label on the same object is then left alone. An
                // object with neither is passed over without a log entry.
                if (CSprite* sprite = object.GetComponent<CSprite>())
                    sprite->ModifyColourAndAlpha(m_Color.a, m_MaxAlpha);
                else if (CBaseBitmapFont* label = object.GetComponent<CBaseBitmapFont>())
                    label->ModifyColourAndAlpha(m_Color.a, m_MaxAlpha);
            } catch (const std::exception&) {
                const platform::GameObject& object = *m_Objects[i];
                Util::Log(this,
                          "ERROR: Trying to fade object (  " + name() + " ) ( '" + object.name + "' " +
                              std::to_string(i) + " ) " + object.name + " (GameObject)",
                          nullptr, Logging::General);
            }
        }
        // Alpha is already done here, so turning transforms off leaves a pure fade.
        if (!m_UpdateTransforms) continue;
        platform::Transform& transform = m_Objects[i]->transform();
        if (m_SetPosition) transform.setPosition(m_Position);
        if (m_SetRotation) transform.setEulerAngles(m_Rotation);
        if (m_SetScale) transform.setLocalScale(m_Scale);
    }
    // Placed after the loop so that the whole list is handled first. It applies to updates asked
    // for through Process or SetMaxAlpha as well.
    if (m_DisableComponentAfterRun) setEnabled(false);
}

} // namespace marlint::UI::Modifiers

void RegisterSetTransformTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CSetTransform;
    reg.type<T>("marlint.UI.Modifiers.CSetTransform")
        .field("m_MessageType", &T::m_MessageType)
        .field("m_DisableComponentAfterRun", &T::m_DisableComponentAfterRun)
        .field("m_Continuous", &T::m_Continuous)
        .field("m_Objects", &T::m_Objects)
        .field("m_UpdateTransforms", &T::m_UpdateTransforms)
        .field("m_SetPosition", &T::m_SetPosition)
        .field("m_Position", &T::m_Position)
        .field("m_SetRotation", &T::m_SetRotation)
        .field("m_Rotation", &T::m_Rotation)
        .field("m_SetScale", &T::m_SetScale)
        .field("m_Scale", &T::m_Scale)
        .field("m_SetAlpha", &T::m_SetAlpha)
        .field("m_MaxAlpha", &T::m_MaxAlpha)
        .field("m_Color", &T::m_Color)
        .method<&T::Process>("Process");
}
