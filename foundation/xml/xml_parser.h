#pragma once
// XmlParser: a small, forgiving XML reader. It makes one pass over the characters with a state machine, calls
// overridable handlers for declarations, entities, element starts and ends, attributes and text, and builds a tree
// of elements, attributes and text nodes.
//
// It does not validate: end tags are not matched against start tags (any end tag closes the current element, one at
// the root is ignored), an unknown entity becomes a NUL character, quotes outside attribute values and spaces outside
// text and values are dropped, and text after the last tag is not delivered. Start tags nested deeper than
// kMaxDepth elements are skipped with their end tags (their text goes to the deepest element kept), and a text longer
// than kMaxInputBytes is refused when the parser is made.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

enum class XmlNodeType { Text = 0, Element = 1 };

class XmlElement;

/// A node of the tree: an element or a text.
class IXmlNode {
public:
    virtual ~IXmlNode() = default;
    /// An element's tag name, or a text node's text.
    virtual const std::string& Value() const = 0;
    virtual void setValue(std::string value) = 0;
    virtual XmlNodeType Type() const = 0;
};

/// A node that holds children.
class IXmlElement {
public:
    virtual ~IXmlElement() = default;
    /// Elements and text nodes in document order.
    virtual std::vector<std::shared_ptr<IXmlNode>>& Children() = 0;
};

/// One attribute of an element; its text form is its value.
struct XmlAttribute {
    std::string name;
    std::string value;

    const std::string& ToString() const noexcept { return value; }
};

/// A text node; its text form is its text.
class XmlText final : public IXmlNode {
public:
    /// Makes a text node and appends it to the parent's children (when there is a parent).
    static std::shared_ptr<XmlText> Create(std::string text, const std::shared_ptr<XmlElement>& parent);

    const std::string& Value() const override { return m_value; }
    void setValue(std::string value) override { m_value = std::move(value); }
    XmlNodeType Type() const override { return XmlNodeType::Text; }
    /// The element holding this text; null when there is none or it is gone.
    std::shared_ptr<XmlElement> Parent() const { return m_parent.lock(); }
    const std::string& ToString() const noexcept { return m_value; }

private:
    XmlText(std::string text, const std::shared_ptr<XmlElement>& parent);

    std::string m_value;
    std::weak_ptr<XmlElement> m_parent;
};

/// An element: a tag name, attributes in document order and children in document order.
class XmlElement final : public IXmlNode, public IXmlElement {
public:
    /// Makes an element and appends it to the parent's children when there is a parent.
    static std::shared_ptr<XmlElement> Create(std::string name, const std::shared_ptr<XmlElement>& parent);

    /// The tag name.
    const std::string& Value() const override { return valueString; }
    void setValue(std::string value) override { valueString = std::move(value); }
    XmlNodeType Type() const override { return XmlNodeType::Element; }
    /// The enclosing element; null for the root (or when it is gone).
    std::shared_ptr<XmlElement> Parent() const { return parentNode.lock(); }
    std::vector<std::shared_ptr<IXmlNode>>& Children() override { return childList; }
    const std::vector<std::shared_ptr<IXmlNode>>& Children() const { return childList; }
    std::vector<XmlAttribute>& Attributes() { return attributeList; }
    const std::vector<XmlAttribute>& Attributes() const { return attributeList; }

private:
    XmlElement(std::string name, const std::shared_ptr<XmlElement>& parent);

    std::string valueString;
    std::weak_ptr<XmlElement> parentNode;
    std::vector<std::shared_ptr<IXmlNode>> childList;
    std::vector<XmlAttribute> attributeList;
};

/// Reads one text into a tree of XmlElement and XmlText nodes. A parser is made for one input.
class XmlParser {
public:
    /// Bytes of the largest text accepted.
    static constexpr std::size_t kMaxInputBytes = 4 * 1024 * 1024;
    /// Levels of elements kept, the root being the first.
    static constexpr int kMaxDepth = 256;

    /// Throws std::length_error, naming the text's size, for a text longer than kMaxInputBytes.
    explicit XmlParser(std::string xmlString);
    virtual ~XmlParser() = default;
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    /// Reads the whole text and returns the root element; null when the text holds no element. A '<' as the last
    /// character ends the reading: what was built up to it is returned.
    std::shared_ptr<XmlElement> Parse();
    /// The root built by the last Parse; null before it or when the text holds no element.
    const std::shared_ptr<XmlElement>& XmlRootElement() const noexcept { return rootElement; }

    /// "lt" '<', "gt" '>', "quot" '"', "apos" '\'', "amp" '&'; any other name the NUL character.
    static char ParseEntityReference(const std::string& entity);

protected:
    /// The content of a "<?...>" declaration. Does nothing.
    virtual void DeclarationHandler(const std::string& content);
    /// The content of a "<!...>" comment or document type, or of an entity cut off by a '<'. Does nothing.
    virtual void EntityHandler(const std::string& content);
    /// Opens an element of the trimmed name (the root when there is none yet, else a child of the current element)
    /// holding the pending attributes, and makes it current.
    virtual void StartElementHandler(const std::string& tagName);
    /// Closes the current element whatever the name: its parent becomes current (nothing at the root).
    virtual void EndElementHandler(const std::string& tagName);
    /// Adds (trimmed name, value) to the attributes of the element being opened.
    virtual void AttributeHandler(const std::string& name, const std::string& value);
    /// Adds a text that is not blank to the current element, joined to its last child when that is a text.
    virtual void TextHandler(const std::string& text);

    std::shared_ptr<XmlElement> rootElement;
    std::shared_ptr<XmlElement> currentElement;
    /// Whether a root exists.
    bool rootflag = false;
    /// Attributes read for the element being opened.
    std::vector<XmlAttribute> attributeList;
    std::string xmlString;

private:
    /// Levels from the root to the current element (the root is 1).
    int m_depth = 0;
    /// Start tags skipped below the deepest kept element and not closed yet.
    int m_skippedDepth = 0;
};
