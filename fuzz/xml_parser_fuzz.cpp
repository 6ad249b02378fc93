// The system's own XML parser over arbitrary bytes. Every text within the size limit parses without a fault; the
// tree it returns is walked and must keep its bounds: no level deeper than the parser keeps, every child's parent
// link pointing back at its element.

#include "foundation/xml/xml_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > XmlParser::kMaxInputBytes) return 0;
    XmlParser parser(std::string(reinterpret_cast<const char*>(data), size));
    const std::shared_ptr<XmlElement> root = parser.Parse();
    if (root != parser.XmlRootElement()) std::abort();
    if (!root) return 0;
    if (root->Parent()) std::abort();

    std::vector<std::pair<std::shared_ptr<XmlElement>, int>> pending{{root, 1}};
    while (!pending.empty()) {
        auto [element, depth] = pending.back();
        pending.pop_back();
        if (depth > XmlParser::kMaxDepth) std::abort();
        for (const XmlAttribute& attribute : element->Attributes())
            (void)attribute.ToString();
        for (const std::shared_ptr<IXmlNode>& node : element->Children()) {
            if (auto child = std::dynamic_pointer_cast<XmlElement>(node)) {
                if (child->Parent() != element) std::abort();
                pending.emplace_back(child, depth + 1);
            } else if (auto text = std::dynamic_pointer_cast<XmlText>(node)) {
                if (text->Parent() != element || text->Value().empty()) std::abort();
            } else {
                std::abort();
            }
        }
    }
    return 0;
}
