#pragma once
// CBaseGraphic: the base of every drawable component (sprites, bitmap-font labels, vector shapes). It holds what they
// share — anchor and origin, flip, draw type, offset, scale, rotation, depth, placement switches, the colour record
// and the quad modifiers — and owns the mesh builder. Fades, colour modifiers and the game change any kind of graphic
// through it (ModifyColourAndAlpha, SetColour, SetAlpha), which rewrite the vertex colours alone.

#include "foundation/messages/message_data.h"
#include "foundation/util/enums.h"
#include "platform/math.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "presentation/graphics/base_component.h"
#include "presentation/graphics/quad_modifiers.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/mesh/sparse_fields.h"

#include <memory>
#include <string>
#include <vector>

namespace marlint::UI {

/// A graphic's colour record.
class CSpriteColourAndMaterial {
public:
    /// Vertex colour and alpha of the graphic.
    platform::Color m_Colour{1, 1, 1, 1};
    std::shared_ptr<platform::Material> m_MaterialOverride;
    /// The alpha a rebuild never lets the colour exceed.
    float m_MaxAlpha = 1;
};

} // namespace marlint::UI

namespace marlint {

class CBaseGraphic : public Sorvane::Components::CBaseComponent {
public:
    /// The mesh components on the graphic's object, filled by the mesh builder.
    class CComponents {
    public:
        /// The mesh holder.
        platform::Ref<platform::MeshFilter> m_Filter;
        platform::Ref<platform::MeshRenderer> m_Renderer;
    };

    /// Creates the mesh builder.
    CBaseGraphic();

    // --- fields, in declaration order (designer-set unless said) ---------------------------------------------------
    /// Where the graphic is placed: a screen edge or corner, a screen position, world space, inherited (local) or
    /// 3D space.
    enums::_ORIGIN m_Anchor = enums::_ORIGIN::WorldSpace;
    /// Which point of the graphic sits at its position.
    enums::_ORIGIN m_Origin = enums::_ORIGIN::Center;
    /// Mirror of the drawn image (applied by the sprite).
    enums::_Flip m_Flip = enums::_Flip::None;
    enums::_DrawType m_DrawType = enums::_DrawType::Quads;
    /// Offset from the anchor.
    platform::Vector3 m_Offset{0, 0, 0};
    float m_Scale = 1;
    /// Degrees; positive turns clockwise.
    float m_Rotation = 0;
    /// The z given to anchored graphics.
    float m_GraphicDepth = 0;
    /// Keep the mesh arrays when the mesh components are fetched again (laid out with the other switches, registered
    /// after the draw type).
    bool m_LockedVertexArray = false;
    bool m_UseLocalPosition = false;
    bool m_PositionAsPercentage = false;
    bool m_ScaleAsPercentage = false;
    bool m_UseCalculatedPosition = false;
    bool m_UseCalculatedScale = false;
    bool m_IgnoreScale = false;
    bool m_IgnoreRotation = false;
    bool m_IgnoreZOrder = false;
    bool m_IgnoreUIScaling = false;
    /// Take UVs from the atlas image.
    bool m_UseAtlasUV = true;
    /// Mark the mesh as often changed.
    bool m_UseDynamicFlag = false;
    CComponents m_Components;
    marlint::UI::CSpriteColourAndMaterial m_ColourAndMaterial;
    /// The mesh builder; reach it through InternalQuadData(), which makes this graphic its owner.
    std::shared_ptr<UIQuadObject> m_InternalQuadData;
    /// Quad modifiers; the first one feeds the mesh builder.
    CSparseList<platform::Ref<CQuadModifiers>> m_Modifiers;
    /// Run by the sprite when it regenerates.
    CSparseList<ComponentMessenger::MessageData> m_OnUpdateMessages;
    /// Offset that puts the origin point at the position, local units.
    platform::Vector3 m_OriginOffset{0, 0, 0};

    /// The mesh builder with this graphic as its owner, or nullptr when the graphic has none.
    UIQuadObject* InternalQuadData();
    void setInternalQuadData(std::shared_ptr<UIQuadObject> quadData);

    // --- virtual slots ---------------------------------------------------------------------------------------------
    /// Rebuilds the graphic's mesh. Nothing in the base.
    virtual void Generate(bool forceUpdate, bool updateUV, bool stripColourData);
    /// Re-applies the designer settings (position by anchor, scale, flip), optionally re-reading the atlas image.
    /// Nothing in the base.
    virtual void UpdateObjectFromInspector(bool checkForResource);

    // --- colour ----------------------------------------------------------------------------------------------------
    /// With a mesh builder: stores maxAlpha and alpha, then clamps the alpha to 0..maxAlpha and rewrites the vertex
    /// colours.
    void ModifyColourAndAlpha(float alpha, float maxAlpha);
    /// Stores the colour; with a mesh builder the alpha becomes `alpha` (the colour's own alpha when -1) and every
    /// vertex colour is refilled from the record.
    void SetColour(const platform::Color& colour, float alpha);
    /// Colour alpha; the builder is marked dirty (nothing is uploaded).
    void SetAlpha(float alpha);
    /// Message target: the text read as a number of the fixed culture.
    void SetAlpha(const std::string& arguments);
    void SetMaxAlpha(float alpha);
    /// The renderer's material. Throws platform::MissingReference before the mesh components exist.
    void SetMaterial(std::shared_ptr<platform::Material> material);

    // --- the object ------------------------------------------------------------------------------------------------
    /// Message target: "show" activates the graphic's object, "hide" deactivates it (exact texts).
    void Show(const std::string& arguments);
    /// When the builder's object exists: empties its quad list and drops its mesh arrays.
    void DeleteObject();
    /// Generate(false, true, true) then UpdateObjectFromInspector(true) on the graphic of every scene object.
    void RegenerateAll();

    // --- placement -------------------------------------------------------------------------------------------------
    /// The origin offset from the origin and the builder's rendered size, written to every quad's offset.
    void CalculateAnchorPosition();
    /// Places the object by its anchor (used by the vector shapes). Needs the application shell and its first 2D
    /// camera; throws platform::MissingReference or std::out_of_range without them.
    void UpdatePositionViaAnchor();
};

} // namespace marlint

/// Registers "marlint.CBaseGraphic" with its records "marlint.CBaseGraphic.CComponents" and
/// "marlint.UI.CSpriteColourAndMaterial".
void RegisterBaseGraphicTypes(platform::TypeRegistry& registry);
