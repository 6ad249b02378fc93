/*
 * Turns a text into a tree of elements and text nodes in one forward pass. Parse gathers
 * characters in an accumulator and, when a delimiter ends a piece, passes that piece to a handler.
 * The handlers grow the tree through rootElement, currentElement and attributeList. Attributes are
 * handled before the start of their own element, so they wait in attributeList until
 * StartElementHandler takes them. Parents own their children, while children refer back weakly, so
 * a caller must hold the root to keep the tree alive.
 */
#include "foundation/xml/xml_parser.h"

#include <stdexcept>
#include <string_view>

namespace {

bool IsSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A text made only of white space gives an empty string, which TextHandler relies on to spot blank
// text.
std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

/// The reader's states.
enum State {
    kStart = 0,
    kDeclaration = 1,
    kComment = 2,
    kTagName = 3,
    kEndTag = 4,
    kAttributes = 5,
    kText = 6,
    kEntity = 7,
};

/// Where the attribute reader stands.
enum AttributeState {
    kExpectingName = 0,
    kAfterEquals = 1,
    kInValue = 2,
};

} // namespace

// --- nodes
// ------------------------------------------------------------------------------------------------------------

XmlText::XmlText(std::string text, const std::shared_ptr<XmlElement>& parent)
    : m_value(std::move(text)), m_parent(parent) {}

std::shared_ptr<XmlText> XmlText::Create(std::string text, const std::shared_ptr<XmlElement>& parent) {
    std::shared_ptr<XmlText> node(new XmlText(std::move(text), parent));
    // This entry in the parent's list owns the node. Without a parent, the returned pointer is the
    // sole owner.
    if (parent) parent->Children().push_back(node);
    return node;
}

XmlElement::XmlElement(std::string name, const std::shared_ptr<XmlElement>& parent)
    : valueString(std::move(name)), parentNode(parent) {}

std::shared_ptr<XmlElement> XmlElement::Create(std::string name, const std::shared_ptr<XmlElement>& parent) {
    std::shared_ptr<XmlElement> node(new XmlElement(std::move(name), parent));
    if (parent) parent->Children().push_back(node);
    return node;
}

// --- parser
// -----------------------------------------------------------------------------------------------------------

XmlParser::XmlParser(std::string text) : xmlString(std::move(text)) {
    if (xmlString.size() > kMaxInputBytes)
        throw std::length_error(std::string("XmlParser: a text of ") + std::to_string(xmlString.size()) +
                                " bytes is longer than the " + std::to_string(kMaxInputBytes) + " bytes accepted");
}

char XmlParser::ParseEntityReference(const std::string& entity) {
    if (entity == "lt") return '<';
    if (entity == "gt") return '>';
    if (entity == "quot") return '"';
    if (entity == "apos") return '\'';
    if (entity == "amp") return '&';
    return '\0';
}

std::shared_ptr<XmlElement> XmlParser::Parse() {
    // xmlString is only read, so clearing the results here lets a second call build a fresh tree
    // rather than add to the old one.
    rootflag = false;
    attributeList.clear();
    rootElement.reset();
    currentElement.reset();
    m_depth = 0;
    m_skippedDepth = 0;

    int s = kStart;
    int q = kExpectingName;
    std::string accumulator;
    std::string savedAccumulator;
    int savedState = kStart;
    std::string attributeName;
    std::string tagName;

    const std::string& text = xmlString;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Tells "<a/>" from "<a>" when the '>' arrives.
        const bool slashBefore = i > 0 && text[i - 1] == '/';
        switch (c) {
        case ' ':
            if (s == kText) {
                accumulator += c;
            } else if (s == kAttributes) {
                if (q == kInValue) accumulator += c;
            } else if (s == kTagName) {
                // The name is set aside because the accumulator is needed for the attributes, and
                // the element is not opened until the '>'.
                tagName = accumulator;
                accumulator.clear();
                q = kExpectingName;
                s = kAttributes;
            }
            break;
        case '"':
            if (s == kAttributes) {
                if (q == kAfterEquals) {
                    q = kInValue;
                } else if (q == kInValue) {
                    AttributeHandler(attributeName, accumulator);
                    accumulator.clear();
                    q = kExpectingName;
                }
            }
            break;
        case '&':
            // An entity interrupts whatever was being read, so both the partial text and the state
            // are kept for the ';'. With "a&lt;b" in a text, "a" is saved, "lt" is gathered alone,
            // and the ';' restores the text as "a<".
            savedAccumulator = accumulator;
            savedState = s;
            accumulator.clear();
            s = kEntity;
            break;
        case ';':
            if (s == kEntity) {
                accumulator = savedAccumulator + ParseEntityReference(accumulator);
                s = savedState;
            } else {
                accumulator += c;
            }
            break;
        case '=':
            if (s == kAttributes) {
                if (q == kInValue) {
                    accumulator += c;
                } else if (q == kExpectingName) {
                    // Spaces between attributes were already dropped, but tabs and line breaks
                    // reach the accumulator, so the name is trimmed.
                    attributeName = Trim(accumulator);
                    accumulator.clear();
                    q = kAfterEquals;
                }
            } else {
                accumulator += c;
            }
            break;
        case '<': {
            if (s == kText)
                TextHandler(accumulator);
            else if (s == kEntity)
                EntityHandler(accumulator);
            // A '<' as the last character has nothing after it to read: the reading ends with what was built.
            if (i + 1 >= text.size()) return rootElement;
            const char next = text[i + 1];
            if (next == '!') {
                // Stepping over the marker keeps it out of the accumulated content; the same holds
                // for '/' and '?' below.
                s = kComment;
                ++i;
            } else if (next == '/') {
                s = kEndTag;
                ++i;
            } else if (next == '?') {
                s = kDeclaration;
                ++i;
            } else if (s != kDeclaration && s != kComment) {
                s = kTagName;
            }
            accumulator.clear();
            break;
        }
        case '>':
            if (s == kDeclaration) {
                DeclarationHandler(accumulator);
            } else if (s == kComment) {
                EntityHandler(accumulator);
            } else if (s == kTagName) {
                if (slashBefore) {
                    // The '/' was gathered as part of the name: "<br/>" arrives here as "br/" and
                    // is opened and closed as "br".
                    if (!accumulator.empty()) accumulator.pop_back();
                    StartElementHandler(accumulator);
                    EndElementHandler(accumulator);
                } else {
                    StartElementHandler(accumulator);
                }
            } else if (s == kEndTag) {
                EndElementHandler(accumulator);
            } else if (s == kAttributes) {
                StartElementHandler(tagName);
                // A closing '/' after the last value sits in the accumulator as if it began
                // another attribute name, and the clear below discards it.
                if (slashBefore) EndElementHandler(tagName);
            }
            accumulator.clear();
            s = kText;
            break;
        default:
            accumulator += c;
            break;
        }
    }
    return rootElement;
}

void XmlParser::DeclarationHandler(const std::string&) {}

void XmlParser::EntityHandler(const std::string&) {}

void XmlParser::StartElementHandler(const std::string& name) {
    // The first element is kept whatever the counters say. Beyond the limit only a count is held:
    // with the current element at level 256, "<x><y></y></x>" takes m_skippedDepth through 1, 2,
    // 1, 0 and leaves currentElement alone.
    if (rootflag && (m_skippedDepth > 0 || m_depth >= kMaxDepth)) {
        ++m_skippedDepth;
        // Without this, a skipped element's attributes would end up on the next element kept.
        attributeList.clear();
        return;
    }
    std::shared_ptr<XmlElement> element;
    if (!rootflag) {
        element = XmlElement::Create(Trim(name), nullptr);
        rootElement = element;
        rootflag = true;
        m_depth = 1;
    } else {
        element = XmlElement::Create(Trim(name), currentElement);
        ++m_depth;
    }
    element->Attributes() = std::move(attributeList);
    // A moved-from vector has an unspecified content, so it is set to empty before the next tag
    // adds to it.
    attributeList = {};
    currentElement = element;
}

void XmlParser::EndElementHandler(const std::string&) {
    // Skipped levels are the innermost ones, so they must be closed before any kept element is.
    if (m_skippedDepth > 0) {
        --m_skippedDepth;
        return;
    }
    // The root stays current after its own end tag, so currentElement is not null once a root
    // exists. In "<a/><b/>", b therefore becomes a child of a.
    if (rootflag && currentElement && currentElement != rootElement) {
        currentElement = currentElement->Parent();
        --m_depth;
    }
}

void XmlParser::AttributeHandler(const std::string& name, const std::string& value) {
    // The value keeps its surrounding spaces; only the name is trimmed.
    attributeList.push_back(XmlAttribute{Trim(name), value});
}

void XmlParser::TextHandler(const std::string& value) {
    // Trimming serves only the blank test; the text is stored with its outer spaces.
    if (!rootflag || !currentElement || Trim(value).empty()) return;
    std::vector<std::shared_ptr<IXmlNode>>& children = currentElement->Children();
    // Text can arrive in pieces when a comment or a skipped element splits it: "one<!--x-->two"
    // inside an element gives the single node "onetwo".
    if (!children.empty() && children.back()->Type() == XmlNodeType::Text) {
        IXmlNode& last = *children.back();
        last.setValue(last.Value() + value);
    } else {
        XmlText::Create(value, currentElement);
    }
}
