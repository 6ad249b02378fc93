#include "presentation/graphics/base_graphic.h"

#include "foundation/app/game.h"
#include "platform/camera.h"
#include "platform/culture.h"
#include "platform/world.h"

#include <vector>

using platform::Vector3;

namespace marlint {

CBaseGraphic::CBaseGraphic() : m_InternalQuadData(std::make_shared<UIQuadObject>()) {}

UIQuadObject* CBaseGraphic::InternalQuadData() {
    if (!m_InternalQuadData) return nullptr;
    if (!m_InternalQuadData->m_BaseGraphic) m_InternalQuadData->m_BaseGraphic = this;
    return m_InternalQuadData.get();
}

void CBaseGraphic::setInternalQuadData(std::shared_ptr<UIQuadObject> quadData) {
    m_InternalQuadData = std::move(quadData);
}

void CBaseGraphic::Generate(bool /*forceUpdate*/, bool /*updateUV*/, bool /*stripColourData*/) {}

void CBaseGraphic::UpdateObjectFromInspector(bool /*checkForResource*/) {}

// --- colour ---------------------------------------------------------------------------------------------------------

void CBaseGraphic::ModifyColourAndAlpha(float alpha, float maxAlpha) {
    UIQuadObject* quad = InternalQuadData();
    if (!quad) return;
    m_ColourAndMaterial.m_MaxAlpha = maxAlpha;
    m_ColourAndMaterial.m_Colour.a = alpha;
    quad->ModifyColourAndAlpha(maxAlpha);
}

void CBaseGraphic::SetColour(const platform::Color& colour, float alpha) {
    m_ColourAndMaterial.m_Colour = colour;
    UIQuadObject* quad = InternalQuadData();
    if (!quad) return;
    if (alpha != -1.0f) m_ColourAndMaterial.m_Colour.a = alpha;
    quad->SetColour(m_ColourAndMaterial.m_Colour);
}

void CBaseGraphic::SetAlpha(float alpha) {
    m_ColourAndMaterial.m_Colour.a = alpha;
    if (UIQuadObject* quad = InternalQuadData()) quad->setDirty(true);
}

void CBaseGraphic::SetAlpha(const std::string& arguments) {
    SetAlpha(platform::ParseFloat(arguments));
}

void CBaseGraphic::SetMaxAlpha(float alpha) {
    m_ColourAndMaterial.m_MaxAlpha = alpha;
}

void CBaseGraphic::SetMaterial(std::shared_ptr<platform::Material> material) {
    m_Components.m_Renderer->setMaterial(std::move(material));
}

// --- the object -----------------------------------------------------------------------------------------------------

void CBaseGraphic::Show(const std::string& arguments) {
    if (arguments == "show")
        gameObject().SetActive(true);
    else if (arguments == "hide")
        gameObject().SetActive(false);
}

void CBaseGraphic::DeleteObject() {
    UIQuadObject* quad = InternalQuadData();
    if (!quad || !quad->m_GameObject) return;
    quad->ClearQuads();
    quad->Destroy();
}

void CBaseGraphic::RegenerateAll() {
    std::vector<platform::Ref<platform::GameObject>> objects;
    for (platform::GameObject* object : world().AllObjects(true))
        objects.emplace_back(object);
    // A regeneration may create or destroy objects: each one is looked up again before it is used.
    for (const auto& ref : objects) {
        platform::GameObject* object = ref.get();
        if (!object) continue;
        platform::Ref<CBaseGraphic> graphic(object->GetComponent<CBaseGraphic>());
        if (!graphic) continue;
        graphic->Generate(false, true, true);
        if (graphic) graphic->UpdateObjectFromInspector(true);
    }
}

// --- placement ------------------------------------------------------------------------------------------------------

void CBaseGraphic::CalculateAnchorPosition() {
    UIQuadObject* quad = InternalQuadData();
    if (!quad) return;
    const float w = quad->m_RenderedSize.x;
    const float h = quad->m_RenderedSize.y;
    float x = 0, y = 0;
    using O = enums::_ORIGIN;
    switch (m_Origin) {
    case O::TopLeft:
        x = w / 2;
        y = -h / 2;
        break;
    case O::TopRight:
        x = -w / 2;
        y = -h / 2;
        break;
    case O::BottomLeft:
        x = w / 2;
        y = h / 2;
        break;
    case O::BottomRight:
        x = -w / 2;
        y = h / 2;
        break;
    case O::BottomCenter:
        y = h / 2;
        break;
    case O::TopCenter:
        y = -h / 2;
        break;
    case O::RightCenter:
        x = -w / 2;
        break;
    case O::LeftCenter:
        x = w / 2;
        break;
    default:
        break;
    }
    m_OriginOffset = Vector3(x, y, 0);
    for (auto& q : quad->m_Quads)
        q.m_Offset = m_OriginOffset;
}

void CBaseGraphic::UpdatePositionViaAnchor() {
    UIQuadObject* quad = InternalQuadData();
    if (!quad)
        throw platform::MissingReference("CBaseGraphic.UpdatePositionViaAnchor: the graphic has no mesh builder");
    Game& shell = *Game::m_Instance.get();
    const CUIData& ui = shell.m_UIData;
    const Vector3 C = shell.m_2DCameraArray.at(0).m_Camera->transform().position();
    const Vector3 o = m_Offset;
    const Vector3 O = m_OriginOffset;
    Vector3 P(0, 0, 0);
    platform::Transform& t = transform();

    // Parent and world space: moved by the offsets from where the object stands.
    auto placeFromObject = [&] {
        P = t.position();
        if (!m_IgnoreZOrder) P.z = m_GraphicDepth;
        t.setPosition(P + o + O);
    };

    using A = enums::_ORIGIN;
    switch (m_Anchor) {
    case A::Parent:
        placeFromObject();
        return;
    case A::WorldSpace:
        quad->CalcAnchorPosition(P, o, C);
        placeFromObject();
        return;
    case A::Inherited:
        quad->CalcAnchorPosition(P, o, C);
        break;
    default: {
        Vector3 scaled = o;
        if (m_PositionAsPercentage) {
            scaled.x *= ui.m_CalcPixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
            scaled.y *= ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
        }
        quad->CalcAnchorPosition(P, scaled, C);
        if (m_Anchor != A::_3DSpace) {
            t.setPosition(P + o + O);
            return;
        }
        if (!m_PositionAsPercentage) P.z = o.z;
        break;
    }
    }

    // Local placement (inherited and 3D space).
    if (m_PositionAsPercentage) {
        P.x *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
        P.y *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
    }
    t.setLocalPosition(P + o + O);
}

} // namespace marlint
