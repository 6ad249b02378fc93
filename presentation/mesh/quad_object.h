#pragma once
// UIQuadObject: the mesh builder every drawable component owns. It keeps a list of quads (or, for vector shapes,
// triangles), turns them into one mesh on the graphic's object (vertices, UVs, vertex colours, triangles), rewrites
// the vertex colours alone for fades and colour changes, places graphics by their screen anchor and hit-tests the
// drawn bounds.
//
// Units: corner positions are the graphic object's local units, one unit per atlas pixel; y points up, x right; a
// positive graphic rotation (degrees) turns the quad clockwise. Anchored positions are the object's own position in
// its parent's or world units.
//
// Corner and UV elements of a quad: a plain quad stores its corners as 0 top-right, 1 top-left, 2 bottom-left,
// 3 bottom-right; a nine-slice section as 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left. UVs come from a
// rectangle (x, y, z, w) as 0 = (x, w), 1 = (z, w), 2 = (z, y), 3 = (x, y). Enabled quad e fills vertex slots 4e to
// 4e+3; slot 4e+k takes corner (1, 0, 3, 2)[k] and UV k; its triangles are (4e, 4e+1, 4e+3) and (4e+1, 4e+2, 4e+3).

#include "foundation/util/enums.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/mesh/corner_list.h"
#include "presentation/mesh/sparse_fields.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace marlint {
class CBaseGraphic;
}
namespace ostrik {
class CImageData;
}

/// One quad (four corners and UVs) or triangle (three) of a mesh builder.
class CSingleQuadData {
public:
    /// A quad.
    CSingleQuadData() : CSingleQuadData(enums::_DrawType::Quads) {}
    /// Four zeroed corners and UVs for Quads, three for Tris; none for any other value.
    explicit CSingleQuadData(enums::_DrawType drawType);

    /// A disabled quad is left out of the mesh.
    bool m_Enabled = true;
    /// Multiplies the generated corner positions.
    float m_QuadScale = 1;
    /// Degrees; not read by the builder.
    float m_Rotation = 0;
    /// Added to every vertex of the quad (letter placement, origin offset); local units.
    platform::Vector3 m_Offset{0, 0, 0};
    /// Local units.
    CCornerList<platform::Vector3> m_SingleVerts;
    CCornerList<platform::Vector2> m_SingleUVs;
};

/// What only some builders use: the zero and working vectors of a build, the per-quad colours, the nine-slice tables
/// and the working quad. A plain quad that keeps its colour never needs it.
class CQuadScratch {
public:
    platform::Vector3 m_BlankVector{0, 0, 0};
    platform::Vector3 m_QuadPos{0, 0, 0};
    platform::Vector3 m_TempPos{0, 0, 0};
    platform::Vector3 m_ScrOffset{0, 0, 0};
    std::vector<platform::Color> m_ColourOverrideArray;
    std::vector<platform::Vector3> m_SlicedPositions;
    std::vector<platform::Vector4> m_UVSlices;
    CSingleQuadData m_TempQuad;
};

/// One array of the builder's last built mesh: absent, its own list, or the very list of the mesh it built when
/// they hold the same elements (the mesh then lives as long as this reads it). Writing through it first gives it a
/// list of its own unless it is that list's only holder.
template <class E> class CMeshList {
public:
    bool has_value() const noexcept { return m_List != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    const std::vector<E>& operator*() const noexcept { return *m_List; }
    const std::vector<E>* operator->() const noexcept { return m_List.get(); }
    std::vector<E>& operator*() { return Writable(); }
    std::vector<E>* operator->() { return &Writable(); }

    /// A list of its own made from the arguments (as std::vector's constructors take them).
    template <class... A> std::vector<E>& emplace(A&&... args) {
        auto list = std::make_shared<std::vector<E>>(std::forward<A>(args)...);
        std::vector<E>& out = *list;
        m_List = std::move(list);
        return out;
    }
    void reset() noexcept { m_List.reset(); }
    std::vector<E> value_or(std::vector<E> fallback) const { return m_List ? *m_List : std::move(fallback); }

    /// The list for writing (an empty one when absent).
    std::vector<E>& Writable() {
        if (!m_List)
            emplace();
        else if (m_List.use_count() != 1)
            emplace(*m_List);
        return const_cast<std::vector<E>&>(*m_List);
    }
    /// Reads `meshList`, a list of `mesh`, instead of its own when they hold the same bytes.
    template <class M> void ShareWith(const std::shared_ptr<M>& mesh, const std::vector<E>& meshList) {
        if (!m_List || m_List.get() == &meshList || m_List->size() != meshList.size()) return;
        if (!m_List->empty() && std::memcmp(m_List->data(), meshList.data(), meshList.size() * sizeof(E)) != 0) return;
        m_List = std::shared_ptr<const std::vector<E>>(mesh, &meshList);
    }
    /// Reads `meshList`, a list of `mesh` that holds the same elements.
    template <class M> void Read(const std::shared_ptr<M>& mesh, const std::vector<E>& meshList) {
        m_List = std::shared_ptr<const std::vector<E>>(mesh, &meshList);
    }
    /// Whether it reads a list of `mesh`.
    template <class M> bool Reads(const std::shared_ptr<M>& mesh) const noexcept {
        return m_List && !m_List.owner_before(mesh) && !mesh.owner_before(m_List);
    }

private:
    std::shared_ptr<const std::vector<E>> m_List;
};

class UIQuadObject {
public:
    UIQuadObject() = default;

    // --- fields (registered in the designers' order, laid out here so that they pack) ---------------------------
    /// The object that carries the mesh.
    platform::Ref<platform::GameObject> m_GameObject;
    /// The owning graphic: its draw type, rotation, flags, colour record, modifiers and mesh components are read.
    platform::Ref<marlint::CBaseGraphic> m_BaseGraphic;
    /// The last built mesh; absent until the first build and after Destroy, Clear and (unless the graphic locks
    /// them) GetComponents.
    CMeshList<platform::Vector3> m_Vertices;
    CMeshList<platform::Vector2> m_UV;
    CMeshList<platform::Color> m_Colours;
    CMeshList<int> m_Indices;
    /// Cached sine and cosine of the last rotation used.
    float m_Sin = 0;
    float m_Cos = 0;
    float m_GlobalScale = 1;
    /// Degrees, added to the graphic's rotation.
    float m_RotationOffset = 0;
    /// Corner size of the nine-slice, atlas pixels; 0 = plain quad. Negative values are not supported.
    float m_SliceCornerSize = 0;
    /// Working vector of the corner calculation; its z is the z of plain corners.
    platform::Vector3 m_Position{0, 0, 0};
    /// Width and height of a plain quad, local units (atlas pixels).
    platform::Vector2 m_RenderedSize{32, 32};
    /// Insets cut from the UVs when the mesh is assembled: x from the left u, y from the bottom v, z from the right
    /// u, w from the top v. The quads keep their UVs unpadded.
    platform::Vector4 m_UVPadding{0, 0, 0, 0};
    /// Per-quad colours on.
    bool m_ColourOverride = false;
    /// A build runs only while set, and clears it.
    bool m_Dirty = true;
    /// Cleared by the sprite while a UV override is in force; not read here.
    bool m_UpdateUV = true;
    bool m_AllowScreenPositionCalculation = true;
    /// Scales the nine-slice corner size by screen pixels per design pixel.
    bool m_ScaleAsPercetage = false;
    bool m_UseActualScreenSize = false;
    /// The atlas image shown: its UV rectangle, trimmed size and sheet are read. Shared with every graphic that
    /// shows the same image.
    std::shared_ptr<ostrik::CImageData> m_AtlasData;
    /// The quads or triangles.
    std::vector<CSingleQuadData> m_Quads;
    /// The fields that only some builders use ("m_BlankVector", "m_QuadPos", "m_TempPos", "m_ScrOffset",
    /// "m_ColourOverrideArray", "m_SlicedPositions", "m_UVSlices", "m_TempQuad"), made on the first write of one.
    CHeapRecord<CQuadScratch> m_Scratch;

    /// One colour per enabled quad; empty when the override is off.
    const std::vector<platform::Color>& ColourOverrideArray() const;
    /// The 36 corner positions of the nine sections (filled on first use).
    const std::vector<platform::Vector3>& SlicedPositions() const;
    /// The 9 UV rectangles of the nine sections.
    const std::vector<platform::Vector4>& UVSlices() const;

    /// The nine sections, in this order everywhere (positions, UV rectangles, quads 0 to 8).
    enum Section { TopLeft, TopRight, BottomLeft, BottomRight, TopEdge, BottomEdge, LeftEdge, RightEdge, Centre };

    // --- the quad list ---------------------------------------------------------------------------------------------
    /// When the quad count differs from `count`, the list becomes `count` fresh quads; otherwise it is kept.
    void AddQuads(int count);
    /// As AddQuads, with triangles.
    void AddTris(int count);
    /// Appends `count` fresh triangles.
    void AppendTris(int count);
    /// Makes the list hold exactly one quad (a list of one is kept).
    void AddQuadData();
    void ClearQuads();
    /// Sets quad `id`'s offset; an id at or past the end does nothing.
    void SetQuadPosition(int id, const platform::Vector3& offset);
    /// Corners (x, y) of quad `id`: (2w, -h), (0, -h), (0, h), (2w, h). Used by the text layout.
    void SetQuadSize(int id, float width, float height);
    /// Corners (x, y) of quad `id`: (w, 0), (0, 0), (0, 2h), (w, 2h). Used by the text layout.
    void SetQuadSizeLetter(int id, float width, float height);
    /// The UV rectangle (left, top, right, bottom) read as (x, y, z, w): written into the atlas image's record when
    /// the builder has one, and into quad `id`'s UVs (a bad id is ignored). Marks dirty.
    void SetUV(int id, double left, double top, double right, double bottom);

    // --- building --------------------------------------------------------------------------------------------------
    /// Sets the dirty flag to `dirty`, then CalcQuadArrays(updateUV, m_SliceCornerSize). With dirty false the
    /// corners and UVs are recalculated but nothing is uploaded.
    void RebuildMesh(bool updateUV, bool dirty);
    /// Recalculates the corners (plain or nine-slice) and, with `updateUV`, the UVs from the atlas image or the
    /// slices, then Rebuild(false). Nothing unless the graphic draws quads.
    void CalcQuadArrays(bool updateUV, float sliceCornerSize);
    /// Assembles and uploads the mesh while dirty (and the graphic draws quads). Without the application shell the
    /// build is skipped and stays pending. `overrideAlpha` gives per-quad colours the graphic's alpha.
    void Rebuild(bool overrideAlpha);
    /// Builds the triangle mesh of `graphic` (stored as the owner) from the triangle list, whatever the dirty flag.
    /// An empty list uploads an empty mesh.
    void RebuildUsingTris(marlint::CBaseGraphic* graphic);
    /// Triangle `quadId`'s three corners.
    void SetTriData(int quadId, const platform::Vector3& p0, const platform::Vector3& p1, const platform::Vector3& p2);
    /// Zeroes the three corners of every entry.
    void ResetTriData();
    /// UVs of every triangle from its corners: corners spanning -maxBounds/2 to +maxBounds/2 cover the atlas image;
    /// along an axis of zero bounds every corner takes the image's centre. Nothing without an atlas image.
    void CalculateTriUVs(const platform::Vector2& maxBounds);

    // --- colours ---------------------------------------------------------------------------------------------------
    /// Per-quad colours on (`amount` transparent-black entries) or off.
    void EnableColourOverride(bool value, int amount);
    /// Sets override colour `id`; throws std::out_of_range outside the override list.
    void UpdateQuadColour(int id, const platform::Color& colour);
    /// The graphic's colour alpha; marks dirty (nothing is uploaded).
    void SetAlpha(float alpha);
    /// Rewrites every vertex colour from the graphic's colour record after taking the colour's red, green and blue
    /// into it. Nothing before the first build.
    void SetColour(const platform::Color& colour);
    /// Clamps the graphic's colour alpha to 0..maxAlpha and rewrites the colours of the enabled quads.
    void ModifyColourAndAlpha(float maxAlpha);

    // --- write-only properties -------------------------------------------------------------------------------------
    void setDirty(bool value) noexcept { m_Dirty = value; }
    /// Stores the scale and sets the rendered size to the atlas image's trimmed size times it; marks dirty. Throws
    /// platform::MissingReference without an atlas image.
    void setGlobalScale(float value);
    void setAllowScreenPositionCalculation(bool value) noexcept { m_AllowScreenPositionCalculation = value; }

    // --- the object ------------------------------------------------------------------------------------------------
    /// Activates / deactivates the object when it exists and is not already so.
    void Show();
    void Hide();
    /// Whether the world point, its z taken from the bounds' centre, lies inside the drawn bounds of the object's
    /// renderer (the half-extents grown by `boundsPadding`, world units). Throws platform::MissingReference when
    /// the object or its renderer is missing.
    bool IsClickWithinArea(const platform::Vector3& worldPoint) const;
    bool IsClickWithinArea(const platform::Vector3& worldPoint, const platform::Vector2& boundsPadding) const;
    /// Writes the position of a graphic placed by its anchor (x, y from the screen size in world units, the offset
    /// and the object position; z from the graphic's depth or the object's world z). Nothing without a graphic;
    /// throws platform::MissingReference without the application shell.
    void CalcAnchorPosition(platform::Vector3& position, const platform::Vector3& offset,
                            const platform::Vector3& objectPosition) const;

    // --- lifecycle -------------------------------------------------------------------------------------------------
    /// Finds or adds the object's mesh renderer and mesh holder (recorded in the graphic's components), replaces the
    /// holder's mesh with a new empty one (the old one is let go) and drops the arrays unless the graphic locks them.
    void GetComponents();
    /// Detaches the mesh, forgets the holder and renderer, and destroys both at once.
    void RemoveComponents();
    /// Drop the four arrays.
    void Destroy();
    void Clear();

private:
    marlint::CBaseGraphic& graphic() const;
    void CalcSlicedPositions(float cornerSize);
    void CalcUVSlices(float cornerSize);
    void DropArrays();
    /// After a write of the mesh: the arrays that hold what the mesh holds read the mesh's lists.
    void ShareArraysWithMesh();
    /// The arrays that read the filter's mesh take copies of their own, so that the mesh can go.
    void ArraysOwnTheirLists();
    /// How many of the arrays read the filter's mesh.
    int ArraysReadingMesh() const;
};

/// Registers the mesh builder: the records "UIQuadObject" and "CSingleQuadData".
void RegisterQuadObjectTypes(platform::TypeRegistry& registry);
