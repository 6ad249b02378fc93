// The XML reader over arbitrary bytes. A document that loads is walked, written out, and its text must load again;
// a refused one must leave the document empty with an error said.

#include "platform/xml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// Touches every node the way the game's readers do; without recursion, so that a deep tree tests the reader and
/// not this walk.
void Walk(const platform::XmlNode& root) {
    std::vector<platform::XmlNode> pending{root};
    while (!pending.empty()) {
        const platform::XmlNode node = pending.back();
        pending.pop_back();
        (void)node.Name();
        (void)node.Value();
        for (const platform::XmlAttribute& attribute : node.Attributes())
            (void)node.Attribute(attribute.name);
        for (const platform::XmlNode& child : node.ChildNodes())
            pending.push_back(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::XmlDocument document;
    if (!document.LoadXml(text)) {
        if (document.lastError().empty() || document.DocumentElement()) std::abort();
        return 0;
    }
    if (!document.DocumentElement()) std::abort();
    Walk(document.Node());
    (void)document.Node().InnerText();
    (void)document.DocumentElement().OuterXml();
    (void)document.SelectNodes("/" + document.DocumentElement().Name() + "/*");

    platform::XmlDocument again;
    if (!again.LoadXml(document.ToString())) std::abort();
    return 0;
}
