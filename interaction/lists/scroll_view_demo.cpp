/*
 * Fills a scroll list on a fixed step when both flags are set: it starts the adding, adds and
 * labels one item per entry, then asks for a single layout at the end. Setting m_AddContent again
 * runs another pass.
 */
#include "interaction/lists/scroll_view_demo.h"

#include "interaction/lists/scroll_viewer.h"

void CScrollViewDemo::FixedUpdate() {
    if (!m_Enable || !m_AddContent) return;
    UI::CScrollViewer& list = *m_ScrollViewer;
    list.StartToAddContent();
    for (std::size_t i = 0; i < m_DemoContent.size(); ++i) {
        const platform::Ref<CScrollViewItem> item = list.AddContentItem(0);
        // An entry for which the list returns no item is passed over, and the remaining entries
        // are still added.
        if (item) list.ModifyScrollViewText(item, m_DemoContent[i].m_ContentName, m_DemoContent[i].m_Text);
    }
    list.UpdateScrollViewItems();
    m_AddContent = false;
}

void RegisterScrollViewDemoTypes(platform::TypeRegistry& reg) {
    reg.record<CScrollViewDemoContent>("CScrollViewDemoContent")
        .field("m_ContentName", &CScrollViewDemoContent::m_ContentName)
        .field("m_Text", &CScrollViewDemoContent::m_Text);
    using D = CScrollViewDemo;
    reg.type<D>("CScrollViewDemo")
        .field("m_Enable", &D::m_Enable)
        .field("m_ScrollViewer", &D::m_ScrollViewer)
        .field("m_DemoContent", &D::m_DemoContent)
        .field("m_AddContent", &D::m_AddContent);
}
