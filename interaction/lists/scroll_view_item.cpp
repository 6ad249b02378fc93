/*
 * Passes an item's click, drag and rename messages on to its owning list or to the game services,
 * and fills the item's labels by name. The item changes only its own expanded state; layout and
 * dragging are left to the list.
 */
#include "interaction/lists/scroll_view_item.h"

#include "interaction/lists/scroll_viewer.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "presentation/text/bitmap_font.h"
#include "scores/game_services.h"

void CScrollViewItem::Clicked(const std::string&) {
    // The flag is flipped before the list is laid out, so that the layout works with the new
    // state.
    m_Expanded = !m_Expanded;
    UI::CScrollViewer& list = *m_ScrollViewer;
    list.SetLastClickItem(platform::Ref<CScrollViewItem>(this));
    list.UpdateScrollViewItems();
}

void CScrollViewItem::StartDrag(const std::string&) {
    m_ScrollViewer->StartItemDrag(platform::Ref<CScrollViewItem>(this));
}

void CScrollViewItem::EditName() {
    if (GameServices::CGameServices* services = GameServices::CGameServices::Instance.get().get())
        services->UpdateUserName(platform::Ref<CScrollViewItem>(this));
}

void CScrollViewItem::ModifyItemText(const std::string& name, const std::string& text) {
    // A caller's "Title" becomes "title" and matches a part named "title", but not one named
    // "Title".
    const std::string lower = platform::ToLowerInvariant(name);
    // Read the list again at each turn: a label's messages may change it.
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        // This reference is not used after SetText, so a change to m_Items made during that call
        // cannot leave it read while stale.
        const CDataItem& part = m_Items[i];
        if (part.m_Type != _Type::Font || part.m_Name != lower || !part.m_Object) continue;
        if (auto* label = part.m_Object->GetComponent<marlint::UI::CBaseBitmapFont>()) label->SetText(text, false);
    }
}

void RegisterScrollViewItemTypes(platform::TypeRegistry& reg) {
    using I = CScrollViewItem;
    reg.record<I::CDataItem>("CScrollViewItem.CDataItem")
        .field("m_Type", &I::CDataItem::m_Type)
        .field("m_Name", &I::CDataItem::m_Name)
        .field("m_Object", &I::CDataItem::m_Object);
    reg.type<I>("CScrollViewItem")
        .field("m_ID", &I::m_ID)
        .field("m_Size", &I::m_Size)
        .field("m_Expanded", &I::m_Expanded)
        .field("m_Visible", &I::m_Visible)
        .field("m_ScrollViewer", &I::m_ScrollViewer)
        .field("m_Items", &I::m_Items)
        .field("m_ActualObject", &I::m_ActualObject)
        .method<&I::Clicked>("Clicked")
        .method<&I::StartDrag>("StartDrag")
        .method<&I::EditName>("EditName");
}
