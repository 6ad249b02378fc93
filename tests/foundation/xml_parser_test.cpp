// XmlParser: the tree built from a text, the handlers it calls, and its bounds on depth and size.

#include "foundation/xml/xml_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// A node as text: an element as name[attr=value,...](children...), a text in quotes with NUL written as \0.
std::string Dump(const IXmlNode& node) {
    // Text nodes have no children and end the recursion here.
    if (node.Type() == XmlNodeType::Text) {
        std::string out = "\"";
        // NUL, which stands for an unknown entity, is written as two visible characters, so it can
        // be told apart in the expected strings and in failure output.
        for (char c : node.Value())
            out += c == '\0' ? std::string("\\0") : std::string(1, c);
        return out + "\"";
    }
    // A cast to a reference throws std::bad_cast on a mismatch, so a node whose Type() does not
    // fit its class fails the test at once.
    const auto& element = dynamic_cast<const XmlElement&>(node);
    std::string out = element.Value();
    if (!element.Attributes().empty()) {
        out += "[";
        for (std::size_t i = 0; i < element.Attributes().size(); ++i) {
            if (i > 0) out += ",";
            out += element.Attributes()[i].name + "=" + element.Attributes()[i].value;
        }
        out += "]";
    }
    if (!element.Children().empty()) {
        out += "(";
        for (std::size_t i = 0; i < element.Children().size(); ++i) {
            if (i > 0) out += ",";
            out += Dump(*element.Children()[i]);
        }
        out += ")";
    }
    return out;
}

// Also checks, for each input, that Parse returns the very element that XmlRootElement holds
// afterwards, including the case where both are null.
std::string ParseToText(const std::string& text) {
    XmlParser parser(text);
    std::shared_ptr<XmlElement> root = parser.Parse();
    EXPECT_EQ(root, parser.XmlRootElement());
    return root ? Dump(*root) : std::string("<none>");
}

TEST(XmlParserTest, TextToTree) {
    struct Case {
        const char* what;
        std::string input;
        std::string tree;
    };
    // The parser is lenient: malformed input yields a tree, or no root, instead of an exception,
    // and each row fixes one such result. In "<r><a></b>t</r>" the end tag closes a whatever its
    // name is, so t lands in r. In "<r><a/></r></r></x><b/>" the root stays the current element
    // through the surplus end tags, so b becomes its child. A changed row means changed trees for
    // the callers of the parser.
    const std::vector<Case> cases = {
        {"attributes and a self-closing end", R"(<a x="1" y = "two words"/>)", "a[x=1,y=two words]"},
        {"the self-closed element hands back to its parent", R"(<r><a x="1"/>t</r>)", R"(r(a[x=1],"t"))"},
        {"a self-closed element without attributes", "<r><a/><b /></r>", "r(a,b)"},
        {"the amp entity in text", "<r>one &amp; two</r>", R"(r("one & two"))"},
        {"the five entities", "<r>&lt;&gt;&quot;&apos;&amp;</r>", R"(r("<>"'&"))"},
        {"an unknown entity becomes NUL", "<r>a&nbsp;b</r>", R"(r("a\0b"))"},
        {"an entity in an attribute value", R"(<r a="x &lt; y"/>)", "r[a=x < y]"},
        {"whitespace between elements", "<r>\n  <a/>\n\t<b></b>\n</r>", "r(a,b)"},
        {"text split by a comment is joined", "<r>one <!-- note --> two</r>", R"(r("one  two"))"},
        {"text around a child stays in two nodes", "<r>a<b/>c</r>", R"(r("a",b,"c"))"},
        {"'>' in a quoted value ends the tag", R"(<r a="x>y">z</r>)", R"(r("z"))"},
        {"a mismatched end tag closes the current element", "<r><a></b>t</r>", R"(r(a,"t"))"},
        {"extra end tags at the root are ignored", "<r><a/></r></r></x><b/>", "r(a,b)"},
        {"a declaration only gives no root", R"(<?xml version="1.0" encoding="utf-8"?>)", "<none>"},
        {"a declaration before the root", "<?xml version=\"1.0\"?>\n<r>x</r>", R"(r("x"))"},
        {"a document type before the root", "<!DOCTYPE r>\n<r/>", "r"},
        {"a final '<' ends the parse with what was built", "<r><a>abc<", R"(r(a("abc")))"},
        {"a lone '<'", "<", "<none>"},
        {"an empty text", "", "<none>"},
        {"text after the last tag is not delivered", "<r/>tail", "r"},
        {"quotes in text are dropped", R"(<r>say "hi"</r>)", R"(r("say hi"))"},
        {"an entity cut off by '<' is lost with the text before it", "<r>ab&amp<c/></r>", "r(c)"},
        {"names are trimmed", "<r><a\n/><c d\t=\"v\" /></r>", "r(a,c[d=v])"},
        {"a second top-level element becomes a child of the root", "<r/><s/>", "r(s)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseToText(c.input), c.tree) << c.what << ": " << c.input;
}

TEST(XmlParserTest, TextNodesKnowTheirParentAndNodesTheirType) {
    XmlParser parser("<r><a>x</a></r>");
    std::shared_ptr<XmlElement> root = parser.Parse();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Type(), XmlNodeType::Element);
    EXPECT_EQ(root->Parent(), nullptr);
    // at(0) throws when the list is empty, so a child that was not built ends the test instead of
    // reading past the end.
    auto a = std::dynamic_pointer_cast<XmlElement>(root->Children().at(0));
    ASSERT_TRUE(a);
    // Compares identity: the parent is the element in the tree itself, not an equal copy.
    EXPECT_EQ(a->Parent(), root);
    auto text = std::dynamic_pointer_cast<XmlText>(a->Children().at(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Type(), XmlNodeType::Text);
    EXPECT_EQ(text->Parent(), a);
    EXPECT_EQ(text->ToString(), "x");
}

/// Records the handlers in the order the parser calls them.
class RecordingParser : public XmlParser {
public:
    using XmlParser::XmlParser;
    std::vector<std::string> calls;

protected:
    // This handler and EntityHandler only record. The other four pass the call on to the base
    // class, because the test also needs the root that Parse returns.
    void DeclarationHandler(const std::string& content) override {
        calls.push_back(std::string("declaration:") + content);
    }
    void EntityHandler(const std::string& content) override { calls.push_back(std::string("entity:") + content); }
    void StartElementHandler(const std::string& tagName) override {
        calls.push_back(std::string("start:") + tagName);
        // Recorded first and passed on second, so the list shows the order in which the parser
        // calls, whatever the base handler does.
        XmlParser::StartElementHandler(tagName);
    }
    void EndElementHandler(const std::string& tagName) override {
        calls.push_back(std::string("end:") + tagName);
        XmlParser::EndElementHandler(tagName);
    }
    void AttributeHandler(const std::string& name, const std::string& value) override {
        calls.push_back(std::string("attribute:") + name + "=" + value);
        XmlParser::AttributeHandler(name, value);
    }
    void TextHandler(const std::string& text) override {
        calls.push_back(std::string("text:") + text);
        XmlParser::TextHandler(text);
    }
};

TEST(XmlParserTest, HandlersAreCalledInDocumentOrder) {
    // An attribute is reported before the start of its own element, so a handler cannot take the
    // current element for its owner. The self-closed e gives both a start and an end. Empty texts
    // are delivered between adjacent tags, so an override must accept "". Comments arrive through
    // EntityHandler, and both they and the declaration have lost their blanks, the declaration its
    // quotes too.
    RecordingParser parser(R"(<?xml v="1"?><!-- c --><r k="v">t<e/></r>)");
    ASSERT_TRUE(parser.Parse());
    const std::vector<std::string> expected = {
        "declaration:xmlv=1?",
        "text:",
        "entity:--c--",
        "text:",
        "attribute:k=v",
        "start:r",
        "text:t",
        "start:e",
        "end:e",
        "text:",
        "end:r",
    };
    EXPECT_EQ(parser.calls, expected);
}

TEST(XmlParserTest, DeepStartTagsAreSkippedWithTheirEndTags) {
    // Goes 44 levels past the limit, so there are skipped start tags and an equal number of end
    // tags that must not close kept elements.
    const int levels = XmlParser::kMaxDepth + 44;
    std::string text;
    // The attribute i numbers the levels from 0, which lets the check below identify the deepest
    // element kept.
    for (int i = 0; i < levels; ++i)
        text += "<e i=\"" + std::to_string(i) + "\">";
    // The text and a self-closed element both stand below the limit. The text is kept and the
    // element is dropped, which is why exactly one child is expected further down.
    text += "deep<skipped a=\"1\"/>";
    for (int i = 0; i < levels; ++i)
        text += "</e>";
    text += "<after/>";
    XmlParser parser(text);
    std::shared_ptr<XmlElement> root = parser.Parse();
    ASSERT_TRUE(root);

    // Counts the root as level 1, matching the way kMaxDepth counts.
    int depth = 1;
    std::shared_ptr<XmlElement> element = root;
    // Follows the first element child on each level; the cast gives null for text nodes, which are
    // passed over. The root's later child "after" does not disturb the walk, since the nested
    // element comes before it.
    while (true) {
        std::shared_ptr<XmlElement> child;
        for (const auto& node : element->Children())
            if ((child = std::dynamic_pointer_cast<XmlElement>(node))) break;
        if (!child) break;
        element = child;
        ++depth;
    }
    EXPECT_EQ(depth, XmlParser::kMaxDepth);
    // The numbering starts at 0, so level kMaxDepth carries kMaxDepth - 1.
    EXPECT_EQ(element->Attributes().at(0).value, std::to_string(XmlParser::kMaxDepth - 1));
    ASSERT_EQ(element->Children().size(), 1u);
    EXPECT_EQ(element->Children()[0]->Value(), "deep") << "the text of skipped elements goes to the deepest kept";

    // The end tags of the skipped elements closed nothing kept: the tree above is whole and "after" lands under the
    // root, where a document's second top-level element goes.
    ASSERT_EQ(root->Children().size(), 2u);
    EXPECT_EQ(root->Children()[1]->Value(), "after");
}

TEST(XmlParserTest, RefusesATextLongerThanTheLimit) {
    // The limit itself is still allowed and one byte more is not. The check belongs to the
    // constructor, so an oversized text is refused before any parsing.
    EXPECT_NO_THROW(XmlParser(std::string(XmlParser::kMaxInputBytes, ' ')));
    const std::string tooLong(XmlParser::kMaxInputBytes + 1, ' ');
    // Written as try and catch because the message must also name the actual size of the text.
    try {
        XmlParser parser(tooLong);
        FAIL() << "a text over the limit was accepted";
    } catch (const std::length_error& error) {
        EXPECT_NE(std::string(error.what()).find(std::to_string(tooLong.size())), std::string::npos) << error.what();
    }
}

} // namespace
