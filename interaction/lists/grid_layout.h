#pragma once
// CGridLayout: lays copies of an item template out in rows inside a render area, left to right until a row is full,
// then the next row below. Items outside the render area are hidden, the swiper's vertical limit grows so that the
// rows scroll, and items can go to a click list. CBaseGridItem, on each item, names its graphic and text parts so
// that code fills them by name.
//
// Part names are compared exactly; SetGraphic and SetText compare with the lower-cased name they are given, so parts
// are named in lower case. Selection is declared for designers but not carried out.
//
// Units: positions, pitches and sizes are world units.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlint {
class CBaseGraphic;
namespace UI {
class CSprite;
}
} // namespace marlint

namespace marlint::UI::Modifiers {
class CGenericClickList;
}

namespace marlint::UI::Widgets {

class CSwiper;
class CBaseGridItem;

class CGridLayout : public platform::Behaviour {
public:
    /// Declared for designers; not read.
    enum class _SelectionType { Single = 0, SingleClickToDeselect = 1, Multi = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_SelectionType, Single, SingleClickToDeselect, Multi)
    enum class _Type { Graphic = 0, Font = 1, Data = 2, Object = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Graphic, Font, Data, Object)

    /// One named part of an item.
    class CDataItem {
    public:
        std::int32_t m_Id = -1;
        _Type m_Type = _Type::Graphic;
        std::string m_Name;
        platform::Ref<marlint::CBaseGraphic> m_Object;
    };

    /// Run-time: where the next item goes.
    platform::Vector2 m_ItemOffset{0, 0};
    _SelectionType m_SelectionType = _SelectionType::Single;
    /// The item template; it carries a CBaseGridItem.
    platform::Ref<platform::GameObject> m_Prefab;
    /// The items' parent; the grid's own object when not set.
    platform::Ref<platform::GameObject> m_ItemParent;
    /// The visible area; its local position is the first item's place.
    platform::Ref<marlint::UI::CSprite> m_RenderArea;
    platform::Ref<CSwiper> m_Swiper;
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_ItemClickList;
    /// The pitch: x between columns, y between rows.
    platform::Vector2 m_Offsets{100, 100};
    /// Added to every item's position.
    platform::Vector2 m_IconOffset{0, 0};
    /// Run-time: the render area sprite's rendered size.
    platform::Vector2 m_ActualRenderSize{0, 0};
    /// The items, in the order added.
    std::vector<platform::Ref<CBaseGridItem>> m_ActualObjects;
    /// Nothing adds to it.
    std::vector<CDataItem> m_SelectedItems;
    /// Run-time: the render area in world units, taken when an item is added.
    platform::Rect m_InternalRenderAreaRect{0, 0, 0, 0};

    /// Removes every item and puts the cursor back at the render area.
    void ClearItems();
    /// Makes, places and registers the next item ("item_<count before it>"); returns it.
    platform::Ref<CBaseGridItem> AddItem();
    /// Lays every item out again from the render area's position.
    void UpdateGrid();
    void AddItemToClickList(platform::Ref<platform::GameObject> item);
    /// Shows the items whose world position lies in the render rectangle and hides the others.
    void CheckItemsOutsideBounds();
    /// The first selected entry whose object is `item`, or none.
    std::optional<CDataItem> Find(platform::Ref<CBaseGridItem> item) const;
    /// Does nothing: selection is not carried out.
    void ItemClicked(platform::Ref<CBaseGridItem> item);

    void LateUpdate() override;

private:
    platform::GameObject& ItemParent();
    /// The render area's local position, where every layout starts.
    platform::Vector2 RenderOrigin() const;
    /// Places `item` at the cursor, then moves the cursor on, starting a new row when this one is full.
    void PlaceAndStep(platform::GameObject& item);
};

class CBaseGridItem : public platform::Behaviour {
public:
    std::vector<CGridLayout::CDataItem> m_Items;
    /// The grid that made this item.
    platform::Ref<CGridLayout> m_GridLayoutComp;

    /// Shows the atlas image `resource` on every graphic part named the lower-cased `name`.
    void SetGraphic(const std::string& name, const std::string& resource);
    /// Shows `text` (not forced) on every label part named the lower-cased `name`.
    void SetText(const std::string& name, const std::string& text);
    /// The object of the first part named exactly `name`, or none.
    platform::Ref<platform::GameObject> Find(const std::string& name) const;
    /// Message target: selects the item. The text is not read.
    virtual void Clicked(const std::string& text);
    /// Does nothing in this class.
    virtual void Select();
};

} // namespace marlint::UI::Widgets

/// "marlint.UI.Widgets.CGridLayout" with its records, and "marlint.UI.Widgets.CBaseGridItem".
void RegisterGridLayoutTypes(platform::TypeRegistry& registry);
