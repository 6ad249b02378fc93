/*
 * Holds what graphics have in common: colour, visibility, deletion and placement, with the drawing
 * itself left to a UIQuadObject. Setters store values in the graphic and, where needed, pass them
 * on or mark the builder dirty. Placement takes two steps: CalculateAnchorPosition turns the
 * rendered size and origin into m_OriginOffset, and UpdatePositionViaAnchor adds that to the
 * anchor's position and m_Offset. Generate and UpdateObjectFromInspector do nothing at this level.
 */
#include "presentation/graphics/base_graphic.h"

#include "foundation/app/game.h"
#include "platform/camera.h"
#include "platform/culture.h"
#include "platform/world.h"

#include <vector>

using platform::Vector3;

namespace marlint {

CBaseGraphic::CBaseGraphic() : m_InternalQuadData(std::make_shared<UIQuadObject>()) {}

// The builder's link back to its graphic is filled in on first use, and a builder that already
// names a graphic keeps that one. Callers must handle null, since setInternalQuadData accepts an
// empty pointer.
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
    // Checked first, so without a builder neither alpha value is stored.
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
    // An alpha of exactly -1 means the colour's own alpha stays: a colour with alpha 0.5 keeps it
    // for -1 and gets 0.2 for 0.2.
    if (alpha != -1.0f) m_ColourAndMaterial.m_Colour.a = alpha;
    quad->SetColour(m_ColourAndMaterial.m_Colour);
}

void CBaseGraphic::SetAlpha(float alpha) {
    m_ColourAndMaterial.m_Colour.a = alpha;
    // The colour is not pushed from here; the builder is only marked as out of date.
    if (UIQuadObject* quad = InternalQuadData()) quad->setDirty(true);
}

// Text form for callers that pass their arguments as a string; this is the overload registered as
// "SetAlpha".
void CBaseGraphic::SetAlpha(const std::string& arguments) {
    SetAlpha(platform::ParseFloat(arguments));
}

void CBaseGraphic::SetMaxAlpha(float alpha) {
    // Only stored: unlike ModifyColourAndAlpha, this does not notify the builder.
    m_ColourAndMaterial.m_MaxAlpha = alpha;
}

void CBaseGraphic::SetMaterial(std::shared_ptr<platform::Material> material) {
    // Needs m_Components.m_Renderer to be set beforehand.
    m_Components.m_Renderer->setMaterial(std::move(material));
}

// --- the object -----------------------------------------------------------------------------------------------------

void CBaseGraphic::Show(const std::string& arguments) {
    // The match is exact and case-sensitive; any other text leaves the object as it is.
    if (arguments == "show")
        gameObject().SetActive(true);
    else if (arguments == "hide")
        gameObject().SetActive(false);
}

void CBaseGraphic::DeleteObject() {
    UIQuadObject* quad = InternalQuadData();
    // A builder without an object has nothing to delete. The quads are cleared while that object
    // still exists.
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
        // Tested again because Generate may have destroyed the very graphic it was called on.
        if (graphic) graphic->UpdateObjectFromInspector(true);
    }
}

// --- placement ------------------------------------------------------------------------------------------------------

void CBaseGraphic::CalculateAnchorPosition() {
    // Finds the shift from the quad's centre that brings the chosen origin point onto the
    // graphic's position. A 100 x 40 quad with a top left origin gets (50, -20): its centre moves
    // right and down by half its size. Run this again after the size or origin changes, as
    // UpdatePositionViaAnchor uses the stored result.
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
    // Other origins keep the quad centred on its position.
    default:
        break;
    }
    m_OriginOffset = Vector3(x, y, 0);
    for (auto& q : quad->m_Quads)
        q.m_Offset = m_OriginOffset;
}

void CBaseGraphic::UpdatePositionViaAnchor() {
    // Moves the transform to the place given by m_Anchor. The shell and its first 2D camera are
    // read before the anchor is looked at, so they must exist even for a parent anchor, which uses
    // neither.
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
        // Starts from the current position, so each call adds the offsets again: x = 10 with an
        // offset of 5 becomes 15, then 20. A caller that repeats it has to reset the position
        // first, as CAlignment::Modify does. Depth restarts from m_GraphicDepth unless
        // m_IgnoreZOrder is set.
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
        // Scales the offset from the designed screen to the calculated one: 100 on a 1920 wide
        // design becomes 50 when the calculated width is 960.
        if (m_PositionAsPercentage) {
            scaled.x *= ui.m_CalcPixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
            scaled.y *= ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
        }
        quad->CalcAnchorPosition(P, scaled, C);
        // The remaining anchors are finished here in world space; only 3D space goes on to the
        // local placement below.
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
        // Only the anchor's position is scaled here; the two offsets are added afterwards as they
        // are. With 960 pixels on a 1920 wide design, P.x = 200 becomes 100.
        P.x *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
        P.y *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
    }
    // Set relative to the parent transform, so the graphic follows when its parent moves.
    t.setLocalPosition(P + o + O);
}

} // namespace marlint

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterBaseGraphicTypes(platform::TypeRegistry& reg) {
    using marlint::CBaseGraphic;
    using marlint::UI::CSpriteColourAndMaterial;
    reg.record<CSpriteColourAndMaterial>("marlint.UI.CSpriteColourAndMaterial")
        .field("m_Colour", &CSpriteColourAndMaterial::m_Colour)
        .field("m_MaterialOverride", &CSpriteColourAndMaterial::m_MaterialOverride)
        .field("m_MaxAlpha", &CSpriteColourAndMaterial::m_MaxAlpha);
    reg.record<CBaseGraphic::CComponents>("marlint.CBaseGraphic.CComponents")
        .field("m_Filter", &CBaseGraphic::CComponents::m_Filter)
        .field("m_Renderer", &CBaseGraphic::CComponents::m_Renderer);
    // SetAlpha is overloaded, so the cast at the end of this list is needed to select the string
    // version.
    reg.type<CBaseGraphic>("marlint.CBaseGraphic")
        .base<Sorvane::Components::CBaseComponent>()
        .field("m_Anchor", &CBaseGraphic::m_Anchor)
        .field("m_Origin", &CBaseGraphic::m_Origin)
        .field("m_Flip", &CBaseGraphic::m_Flip)
        .field("m_DrawType", &CBaseGraphic::m_DrawType)
        .field("m_LockedVertexArray", &CBaseGraphic::m_LockedVertexArray)
        .field("m_Offset", &CBaseGraphic::m_Offset)
        .field("m_Scale", &CBaseGraphic::m_Scale)
        .field("m_Rotation", &CBaseGraphic::m_Rotation)
        .field("m_GraphicDepth", &CBaseGraphic::m_GraphicDepth)
        .field("m_UseLocalPosition", &CBaseGraphic::m_UseLocalPosition)
        .field("m_PositionAsPercentage", &CBaseGraphic::m_PositionAsPercentage)
        .field("m_ScaleAsPercentage", &CBaseGraphic::m_ScaleAsPercentage)
        .field("m_UseCalculatedPosition", &CBaseGraphic::m_UseCalculatedPosition)
        .field("m_UseCalculatedScale", &CBaseGraphic::m_UseCalculatedScale)
        .field("m_IgnoreScale", &CBaseGraphic::m_IgnoreScale)
        .field("m_IgnoreRotation", &CBaseGraphic::m_IgnoreRotation)
        .field("m_IgnoreZOrder", &CBaseGraphic::m_IgnoreZOrder)
        .field("m_IgnoreUIScaling", &CBaseGraphic::m_IgnoreUIScaling)
        .field("m_UseAtlasUV", &CBaseGraphic::m_UseAtlasUV)
        .field("m_UseDynamicFlag", &CBaseGraphic::m_UseDynamicFlag)
        .field("m_Components", &CBaseGraphic::m_Components)
        .field("m_ColourAndMaterial", &CBaseGraphic::m_ColourAndMaterial)
        .field("m_InternalQuadData", &CBaseGraphic::m_InternalQuadData)
        .field("m_Modifiers", &CBaseGraphic::m_Modifiers)
        .field("m_OnUpdateMessages", &CBaseGraphic::m_OnUpdateMessages)
        .field("m_OriginOffset", &CBaseGraphic::m_OriginOffset)
        .method<static_cast<void (CBaseGraphic::*)(const std::string&)>(&CBaseGraphic::SetAlpha)>("SetAlpha")
        .method<&CBaseGraphic::Show>("Show");
}
