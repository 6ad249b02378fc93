#pragma once
// CScrollViewDemo: fills a scroll list once from designer-set texts: one item of template 0 per entry, its label
// part named by the entry showing the entry's text.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace UI {
class CScrollViewer;
}

/// One entry of the demo: the label part to fill and its text.
class CScrollViewDemoContent {
public:
    std::string m_ContentName;
    std::string m_Text;
};

class CScrollViewDemo : public platform::Behaviour {
public:
    bool m_Enable = true;
    platform::Ref<UI::CScrollViewer> m_ScrollViewer;
    std::vector<CScrollViewDemoContent> m_DemoContent;
    /// Fill the list at the next fixed step; cleared once it is filled.
    bool m_AddContent = true;

    void FixedUpdate() override;
};

/// "CScrollViewDemo" with its record "CScrollViewDemoContent".
void RegisterScrollViewDemoTypes(platform::TypeRegistry& registry);
