/*
 * Lays template copies out row by row with a shared cursor, m_ItemOffset, and hides those whose
 * position leaves the render rectangle. ClearItems resets the cursor and reads the render size
 * that later placing relies on, so a fill starts with it. AddItem then places one copy, renews the
 * rectangle and may move the swiper's limit. UpdateGrid replays the same placing for the items
 * already there, and LateUpdate repeats the visibility test. On each item, a list of named parts
 * lets code set images and texts by name.
 */
#include "interaction/lists/grid_layout.h"

#include "interaction/lists/swiper.h"
#include "interaction/messages/click_list.h"
#include "platform/culture.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

#include <cmath>

namespace marlint::UI::Widgets {

using platform::GameObject;
using platform::Ref;
using platform::Vector2;
using platform::Vector3;

platform::GameObject& CGridLayout::ItemParent() {
    if (GameObject* parent = m_ItemParent.get()) return *parent;
    return gameObject();
}

Vector2 CGridLayout::RenderOrigin() const {
    if (!m_RenderArea) return Vector2(0, 0);
    const Vector3 p = m_RenderArea->transform().localPosition();
    return Vector2(p.x, p.y);
}

void CGridLayout::PlaceAndStep(GameObject& item) {
    const Vector3 grid = transform().localPosition();
    // The grid's own local position is taken off the cursor: with the grid at x = 50, a cursor at
    // 120 and no icon offset, the item gets local x 70. After the grid has moved, a new layout
    // therefore gives other local positions.
    item.transform().setLocalPosition(Vector3(m_ItemOffset.x + m_IconOffset.x - grid.x,
                                              m_ItemOffset.y + m_IconOffset.y - grid.y, -grid.z));
    // With a width of 300, a pitch of 100 and a row starting at 0, the first item moves the cursor
    // to 100 and the second to 200; 200 + 100 reaches 300, so the third item opens the next row at
    // x = 0, one pitch lower.
    m_ItemOffset.x += m_Offsets.x;
    // The row is full when one more pitch would reach the render width; later rows start at 0, not at the area.
    if (m_ActualRenderSize.x <= m_ItemOffset.x + m_Offsets.x) {
        m_ItemOffset.x = 0;
        m_ItemOffset.y -= m_Offsets.y;
    }
}

void CGridLayout::ClearItems() {
    m_ActualObjects.clear();
    // The children are held in a local list because destroying them changes the parent's own.
    // Everything under the parent goes, including objects that AddItem did not make.
    const std::vector<platform::Transform*> children = ItemParent().transform().children();
    for (platform::Transform* child : children) platform::Object::DestroyImmediate(&child->gameObject());
    m_ItemOffset = RenderOrigin();
    // Without a render area or its quad data the size keeps its earlier value. UpdateGrid does not
    // read it again, so a resized area takes effect on the row width only through here.
    if (m_RenderArea && m_RenderArea->m_InternalQuadData)
        m_ActualRenderSize = m_RenderArea->m_InternalQuadData->m_RenderedSize;
    if (m_ItemClickList) m_ItemClickList->Clear();
}

Ref<CBaseGridItem> CGridLayout::AddItem() {
    if (!m_Prefab) throw platform::MissingReference("CGridLayout.AddItem: no item template (m_Prefab)");
    const std::size_t before = m_ActualObjects.size();
    GameObject* copy = platform::Instantiate(*m_Prefab);
    CBaseGridItem* item = copy->GetComponent<CBaseGridItem>();
    if (!item) {
        // The copy already exists in the scene, so it is destroyed before the throw; the item list
        // and the cursor are still untouched at this point.
        platform::Object::DestroyImmediate(copy);
        throw platform::MissingReference("CGridLayout.AddItem: the item template " + m_Prefab->name +
                                         " has no CBaseGridItem");
    }
    // The number is the count before this item, so the first is item_0, and numbering starts over
    // after ClearItems.
    copy->name = "item_" + std::to_string(before);
    copy->transform().SetParent(&ItemParent().transform(), false);
    item->m_GridLayoutComp = Ref<CGridLayout>(this);
    copy->SetActive(true);
    m_ActualObjects.emplace_back(item);
    PlaceAndStep(*copy);

    if (m_RenderArea) {
        if (auto* renderer = m_RenderArea->gameObject().GetComponent<platform::Renderer>()) {
            const platform::Bounds b = renderer->bounds();
            // The rectangle starts at the area's bottom edge and reaches one row pitch above its
            // top, so an item just scrolled past the top stays shown until its position is a full
            // pitch beyond.
            m_InternalRenderAreaRect = platform::Rect(b.center.x - b.extents.x, b.center.y - b.extents.y,
                                                      2 * b.extents.x, 2 * b.extents.y + m_Offsets.y);
        }
    }
    if (CSwiper* swiper = m_Swiper.get()) {
        const float a = std::fabs(copy->transform().localPosition().y);
        const float renderHeight = m_ActualRenderSize.y;
        // Rows run downwards, hence the absolute value. With a render height of 300, a pitch of
        // 100 and no trim, an item at y = -400 gives a = 400, which meets the threshold, and the
        // limit becomes 400 + 100 - 300 = 200. Below the threshold the swiper's limit is left as
        // it was.
        if (a >= renderHeight + m_Offsets.y) {
            const platform::Vector4& trim = swiper->m_TrimScrollExtents;
            swiper->m_MaxPosition = Vector3(trim.x, a + m_Offsets.y - renderHeight + trim.y, 0);
        }
    }
    // The new item may lie below the area, in which case it is hidden before it is returned.
    CheckItemsOutsideBounds();
    return m_ActualObjects.back();
}

void CGridLayout::UpdateGrid() {
    m_ItemOffset = RenderOrigin();
    // An empty reference takes no cell, so the items after it close up; a hidden item still takes
    // its own.
    for (const Ref<CBaseGridItem>& item : m_ActualObjects)
        if (item) PlaceAndStep(item->gameObject());
}

void CGridLayout::AddItemToClickList(Ref<GameObject> item) {
    if (!m_ItemClickList) throw platform::MissingReference("CGridLayout.AddItemToClickList: no click list");
    m_ItemClickList->Add(item);
}

void CGridLayout::CheckItemsOutsideBounds() {
    for (const Ref<CBaseGridItem>& item : m_ActualObjects) {
        if (!item) continue;
        GameObject& object = item->gameObject();
        const Vector3 p = object.transform().position();
        const bool inside = m_InternalRenderAreaRect.Contains(Vector2(p.x, p.y));
        // Only the item's position counts, not its size. SetActive is called just on a change, as
        // this test runs over all items again and again.
        if (object.activeSelf() != inside) object.SetActive(inside);
    }
}

// The result is a copy, so changing it does not alter the selected entry. An empty item, or an
// entry without an object, matches nothing.
std::optional<CGridLayout::CDataItem> CGridLayout::Find(Ref<CBaseGridItem> item) const {
    // A part's object is a graphic and the item a grid item: they are the same when they share their scene object.
    for (const CDataItem& selected : m_SelectedItems)
        if (selected.m_Object && item && &selected.m_Object->gameObject() == &item->gameObject()) return selected;
    return std::nullopt;
}

void CGridLayout::ItemClicked(Ref<CBaseGridItem>) {}

void CGridLayout::LateUpdate() {
    CheckItemsOutsideBounds();
}

// --- items ----------------------------------------------------------------------------------------------------------

void CBaseGridItem::SetGraphic(const std::string& name, const std::string& resource) {
    const std::string lower = platform::ToLowerInvariant(name);
    for (const CGridLayout::CDataItem& part : m_Items) {
        if (part.m_Type != CGridLayout::_Type::Graphic || part.m_Name != lower || !part.m_Object) continue;
        if (auto* sprite = part.m_Object->gameObject().GetComponent<marlint::UI::CSprite>())
            sprite->UpdateResource(resource);
    }
}

void CBaseGridItem::SetText(const std::string& name, const std::string& text) {
    const std::string lower = platform::ToLowerInvariant(name);
    for (const CGridLayout::CDataItem& part : m_Items) {
        if (part.m_Type != CGridLayout::_Type::Font || part.m_Name != lower || !part.m_Object) continue;
        if (auto* label = part.m_Object->gameObject().GetComponent<marlint::UI::CBaseBitmapFont>())
            label->SetText(text, false);
    }
}

Ref<GameObject> CBaseGridItem::Find(const std::string& name) const {
    // Unlike SetGraphic and SetText, the name is not lower-cased here. The first match decides: if
    // its object is unset the result is empty, even when a later part has the same name.
    for (const CGridLayout::CDataItem& part : m_Items)
        if (part.m_Name == name) return part.m_Object ? Ref<GameObject>(&part.m_Object->gameObject()) : Ref<GameObject>();
    return Ref<GameObject>();
}

void CBaseGridItem::Clicked(const std::string&) {
    // Select is virtual, so a derived item can react to clicks by overriding it alone.
    Select();
}

void CBaseGridItem::Select() {}

} // namespace marlint::UI::Widgets

void RegisterGridLayoutTypes(platform::TypeRegistry& reg) {
    using G = marlint::UI::Widgets::CGridLayout;
    using I = marlint::UI::Widgets::CBaseGridItem;
    // The grid's m_SelectedItems and the item's m_Items both hold this record.
    reg.record<G::CDataItem>("marlint.UI.Widgets.CGridLayout.CDataItem")
        .field("m_Id", &G::CDataItem::m_Id)
        .field("m_Type", &G::CDataItem::m_Type)
        .field("m_Name", &G::CDataItem::m_Name)
        .field("m_Object", &G::CDataItem::m_Object);
    reg.type<G>("marlint.UI.Widgets.CGridLayout")
        .field("m_ItemOffset", &G::m_ItemOffset)
        .field("m_SelectionType", &G::m_SelectionType)
        .field("m_Prefab", &G::m_Prefab)
        .field("m_ItemParent", &G::m_ItemParent)
        .field("m_RenderArea", &G::m_RenderArea)
        .field("m_Swiper", &G::m_Swiper)
        .field("m_ItemClickList", &G::m_ItemClickList)
        .field("m_Offsets", &G::m_Offsets)
        .field("m_IconOffset", &G::m_IconOffset)
        .field("m_ActualRenderSize", &G::m_ActualRenderSize)
        .field("m_ActualObjects", &G::m_ActualObjects)
        .field("m_SelectedItems", &G::m_SelectedItems)
        .field("m_InternalRenderAreaRect", &G::m_InternalRenderAreaRect)
        .method<&G::ClearItems>("ClearItems")
        .method<&G::AddItem>("AddItem")
        .method<&G::UpdateGrid>("UpdateGrid")
        .method<&G::AddItemToClickList>("AddItemToClickList")
        .method<&G::CheckItemsOutsideBounds>("CheckItemsOutsideBounds");
    reg.type<I>("marlint.UI.Widgets.CBaseGridItem")
        .field("m_Items", &I::m_Items)
        .field("m_GridLayoutComp", &I::m_GridLayoutComp)
        .method<&I::Clicked>("Clicked");
}
