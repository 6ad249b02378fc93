#pragma once
// The XML document reader and writer: a DOM of elements, text and attributes, loaded from text or a file and saved
// back. Texts are UTF-8.
//
// Handles. An XmlNode is a light handle (one pointer) to a node that belongs to its XmlDocument, the way a parser's
// node does: copying a handle never copies the node, and the document must outlive every handle taken from it.
// LoadXml and Load replace the whole tree, so they end every handle into the old one; nothing else does. A node
// taken out with RemoveChild, the children replaced by SetInnerText and an element made by CreateElement but not yet
// appended stay alive, detached, until the document is reloaded or destroyed, so their handles stay usable (and a
// removed node can be appended again). Moving an XmlDocument keeps its handles valid.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// None is the type of an empty handle.
enum class XmlNodeType { Element, Text, CData, Comment, Declaration, Document, None };

struct XmlAttribute {
    std::string name;
    std::string value;
    friend bool operator==(const XmlAttribute&, const XmlAttribute&) = default;
};

class XmlNode {
public:
    XmlNode() = default;

    /// False for an empty handle ("no such node").
    explicit operator bool() const { return m_node != nullptr; }
    XmlNodeType NodeType() const;

    /// The element's tag name; "#text", "#cdata-section", "#comment", "xml" (a declaration) or "#document" for the
    /// other kinds; "" for an empty handle.
    std::string Name() const;
    /// The text of a text, CDATA or comment node, the pseudo-attributes of a declaration (version="1.0" ...); ""
    /// for elements and documents.
    std::string Value() const;
    /// The text and CDATA of all descendants, in document order (a text node: its own text).
    std::string InnerText() const;
    /// Replaces an element's children by one text node (none for ""), or sets a text, CDATA or comment node's text.
    /// Throws std::logic_error on a document, a declaration or an empty handle.
    void SetInnerText(std::string_view text);
    /// The markup of the children, and of the node with its children, without indentation.
    std::string InnerXml() const;
    std::string OuterXml() const;

    /// Element, text and CDATA children in document order (comments and declarations are left out).
    std::vector<XmlNode> ChildNodes() const;
    /// Element children only, in document order.
    std::vector<XmlNode> Children() const;
    /// The first of ChildNodes(): for a document, its root element.
    XmlNode FirstChild() const;
    /// The next node of the parent's ChildNodes().
    XmlNode NextSibling() const;
    /// Empty for a document and for a detached node.
    XmlNode ParentNode() const;

    /// Attributes in document order.
    std::vector<XmlAttribute> Attributes() const;
    /// The value, or "" when the attribute is missing.
    std::string Attribute(std::string_view name) const;
    bool HasAttribute(std::string_view name) const;
    /// Sets the value, appending the attribute when missing. Throws std::logic_error unless this is an element.
    void SetAttribute(std::string_view name, std::string_view value);

    /// Moves child (a node of the same document, detached or from anywhere in the tree) to the end of this node's
    /// children and returns it. Throws std::invalid_argument for an empty handle, a node of another document, this
    /// node or one of its ancestors, or a child this kind of node cannot hold (only elements and documents hold
    /// children; a document holds one element).
    XmlNode AppendChild(XmlNode child);
    /// Detaches a direct child and returns it. Throws std::invalid_argument when child is not a child of this node.
    XmlNode RemoveChild(XmlNode child);

    /// Elements reached by a slash path of element names ("localization/strings"), each step one level of child
    /// elements, relative to this node; a leading '/' starts from the document. Names match exactly. An empty step
    /// ("a//b") matches nothing; "/" alone is the document.
    XmlNode SelectSingleNode(std::string_view path) const;
    std::vector<XmlNode> SelectNodes(std::string_view path) const;

    /// The same node.
    friend bool operator==(XmlNode a, XmlNode b) { return a.m_node == b.m_node; }

private:
    friend class XmlDocument;
    /// The parser's node, known only to the text room.
    struct Native;
    explicit XmlNode(Native* node) : m_node(node) {}

    Native* m_node = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    /// Replaces the tree by the parsed text. On failure the document is left empty and lastError() says what and
    /// where ("line 3, column 7: Start-end tags mismatch"). Comments and the declaration are kept, whitespace-only
    /// text between elements is not. A text without an element, or with two top-level elements, fails.
    bool LoadXml(std::string_view text);
    /// As LoadXml, with the text of a file; errors start with the path.
    bool Load(const std::filesystem::path& path);
    /// Writes ToString() atomically: into a temporary file in the same folder, flushed to disk, then renamed over
    /// the target, so a crash leaves the old file or the new one, never half of one. On failure no temporary file
    /// is left and lastError() says why.
    bool Save(const std::filesystem::path& path);
    /// What the last Load, LoadXml or Save found wrong; "" after a success.
    const std::string& lastError() const { return m_lastError; }

    /// The whole document, indented by two spaces, with an XML declaration ("<?xml version="1.0"?>" when the
    /// document has none of its own).
    std::string ToString() const;

    /// The document node itself (type Document), on which every XmlNode operation works.
    XmlNode Node() const;
    /// The top-level element, or an empty handle.
    XmlNode DocumentElement() const;
    /// A new detached element of this document; append it where it belongs. Throws std::invalid_argument for a
    /// name that is not an XML name.
    XmlNode CreateElement(std::string_view name);

    XmlNode AppendChild(XmlNode child) { return Node().AppendChild(child); }
    std::vector<XmlNode> ChildNodes() const { return Node().ChildNodes(); }
    XmlNode FirstChild() const { return Node().FirstChild(); }
    XmlNode SelectSingleNode(std::string_view path) const { return Node().SelectSingleNode(path); }
    std::vector<XmlNode> SelectNodes(std::string_view path) const { return Node().SelectNodes(path); }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_lastError;
};

} // namespace platform
