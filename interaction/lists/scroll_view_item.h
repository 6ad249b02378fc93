#pragma once
// CScrollViewItem: one item of a scroll list (UI::CScrollViewer), or one of its templates. It names its parts
// (labels, sprites, plain objects) so that code can fill and find them by name, and it is the target of its own
// object's click, drag and rename messages.
//
// Part names are compared with the lower-cased name a caller gives, so parts are named in lower case.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace UI {
class CScrollViewer;
}

class CScrollViewItem : public platform::Behaviour {
public:
    /// What a named part is.
    enum class _Type { Graphic = 0, Font = 1, Data = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Graphic, Font, Data)

    /// One named part of an item.
    class CDataItem {
    public:
        _Type m_Type = _Type::Graphic;
        /// Lower case.
        std::string m_Name;
        platform::Ref<platform::GameObject> m_Object;
    };

    /// The template id on a template; the item id on an item.
    std::int32_t m_ID = -1;
    /// The step to the next item, world units: x for horizontal lists, y for vertical ones.
    platform::Vector3 m_Size{0, 0, 0};
    /// A collapsed item (false) hides every item after it.
    bool m_Expanded = true;
    bool m_Visible = true;
    /// The owning list.
    platform::Ref<UI::CScrollViewer> m_ScrollViewer;
    /// The named parts.
    std::vector<CDataItem> m_Items;
    /// The item's own copy.
    platform::Ref<platform::GameObject> m_ActualObject;

    // --- message targets --------------------------------------------------------------------------------------------
    /// Flips m_Expanded, makes this the list's last clicked item and lays the list out again. The text is not read.
    void Clicked(const std::string& text);
    /// Starts dragging this item in its list. The text is not read.
    void StartDrag(const std::string& text);
    /// Starts the player's renaming from this row through the game services, when they exist.
    void EditName();
    /// Shows `text` on every label part of that name.
    void ModifyItemText(const std::string& name, const std::string& text);
};

/// "CScrollViewItem" with its record "CScrollViewItem.CDataItem".
void RegisterScrollViewItemTypes(platform::TypeRegistry& registry);
