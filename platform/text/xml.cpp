/*
 * Parses XML text with pugixml, lets callers walk and edit the tree through light handles, and
 * writes it back as text. An XmlDocument owns the pugixml tree and an XmlNode holds just a pointer
 * into it, so handles dangle once their document is reloaded or destroyed. Nodes that are newly
 * created, removed or replaced are parked under a hidden element of the same document, which keeps
 * their handles usable and lets AppendChild move them into the visible tree. Walking, selecting
 * and printing filter that element out. Load and save failures return false and set m_lastError,
 * while edits that break the tree's rules throw.
 */
#include "platform/xml.h"

#include "platform/assets.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Detached nodes live under this element, the first child of the document node. Its name is not an XML name, so
// neither the parser nor CreateElement can make another one, and every walk over the document's children skips it.
constexpr const char* kDetachedName = "#detached";

// Declarations and comments are kept so that they survive a load and a save. Processing
// instructions, a DOCTYPE and whitespace-only text between tags are not asked for, so pugixml
// drops them.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;

// Tests the place as well as the name: the holder is an element directly under the document node.
bool IsDetachedHolder(pugi::xml_node n) {
    return n.type() == pugi::node_element && n.parent().type() == pugi::node_document &&
           std::strcmp(n.name(), kDetachedName) == 0;
}

// Finds the holder of the document that anyNode belongs to, or makes it on first use. Looking at
// the first child alone is enough because the holder is prepended and AppendChild adds at the end;
// a node put in front of it would hide it and cause a second holder to be made.
pugi::xml_node DetachedHolder(pugi::xml_node anyNode) {
    pugi::xml_node root = anyNode.root();
    pugi::xml_node first = root.first_child();
    if (first && IsDetachedHolder(first)) return first;
    return root.prepend_child(kDetachedName);
}

// The kinds that ChildNodes() lists.
bool IsListed(pugi::xml_node n) {
    switch (n.type()) {
    case pugi::node_element:
        return !IsDetachedHolder(n);
    case pugi::node_pcdata:
    case pugi::node_cdata:
        return true;
    // Comments and declarations end here: they stay in the tree and in the printed text, but
    // ChildNodes, FirstChild and NextSibling pass over them.
    default:
        return false;
    }
}

// Child lists, path steps and the single-root check in AppendChild use this test, so the holder
// does not count as content.
bool IsRealElement(pugi::xml_node n) {
    return n.type() == pugi::node_element && !IsDetachedHolder(n);
}

// Looks at single bytes of UTF-8. Bytes from 0x80 up belong to multi-byte characters and are all
// accepted, so non-ASCII names pass without being decoded.
bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Accepts "a-2" but rejects "", "2a" and "#detached"; the last is what keeps callers from creating
// a second holder.
bool IsXmlName(std::string_view name) {
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!IsNameChar(static_cast<unsigned char>(c))) return false;
    return true;
}

// Lets pugixml print into a string. Output may arrive in several pieces, so write appends; the
// target is held by reference and must outlive the writer.
struct StringWriter : pugi::xml_writer {
    std::string& out;
    explicit StringWriter(std::string& target) : out(target) {}
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Prints the listed and unlisted children of a node (comments too), leaving out the detached holder.
void PrintChildren(pugi::xml_node n, std::string& out, const char* indent, unsigned flags) {
    StringWriter writer(out);
    for (pugi::xml_node child : n.children())
        if (!IsDetachedHolder(child)) child.print(writer, indent, flags, pugi::encoding_utf8, 0);
}

// The depth of the deepest node below `n` (its children are at 1), walked without recursion.
size_t TreeDepth(pugi::xml_node n) {
    size_t depth = 0;
    size_t deepest = 0;
    pugi::xml_node at = n.first_child();
    if (at) depth = 1;
    while (at) {
        deepest = std::max(deepest, depth);
        if (pugi::xml_node child = at.first_child()) {
            at = child;
            ++depth;
            continue;
        }
        // Climbs out of a finished branch until a node has a next sibling, taking one off depth
        // per level. For <r><a><b/></a><c/></r> walked from the document, r is at 1, a at 2 and b
        // at 3; climbing from b to a restores 2 before c is visited, and the result is 3.
        while (at && at != n && !at.next_sibling()) {
            at = at.parent();
            --depth;
        }
        if (!at || at == n) break;
        at = at.next_sibling();
    }
    return deepest;
}

// The text of every text and CDATA node below `n`, in document order. It walks the tree without recursion, so a
// document nested as deep as the parser allows never runs out of stack.
void AppendInnerText(pugi::xml_node n, std::string& out) {
    pugi::xml_node at = n.first_child();
    while (at) {
        if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata) {
            out += at.value();
        } else if (IsRealElement(at) && at.first_child()) {
            // The continue skips the sibling step below, so this first child is looked at next.
            // Childless elements, comments and the detached holder do take that step and add no
            // text.
            at = at.first_child();
            continue;
        }
        // Next in document order: the next sibling, else the next sibling of the nearest ancestor below `n`.
        while (at != n && !at.next_sibling()) at = at.parent();
        if (at == n) break;
        at = at.next_sibling();
    }
}

// Line and column (1-based, counting characters rather than bytes) of a byte offset into the text.
std::string Position(std::string_view text, ptrdiff_t offset) {
    // A negative offset counts as 0 and one past the end as the end, so the loop stays inside the
    // text.
    const size_t end = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text.size());
    size_t line = 1;
    size_t column = 1;
    // A UTF-8 byte order mark is not counted, so the first character after it is at column 1.
    size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    for (size_t i = start; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Keeps empty steps, so "a/b" gives "a" and "b" while "a/" gives "a" and "", which Select then
// refuses. The views point into path and are valid only as long as its text is.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> steps;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        steps.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return steps;
        start = slash + 1;
    }
}

// Follows a path of plain element names one level per step: current holds the matches so far, and
// their matching children become the next set. A leading slash starts at the document node, so
// "/r/a" names the root element first, while "a/b" starts with the children of `from`.
std::vector<pugi::xml_node> Select(pugi::xml_node from, std::string_view path, bool firstOnly) {
    std::vector<pugi::xml_node> current;
    if (!from || path.empty()) return current;
    if (path.front() == '/') {
        from = from.root();
        path.remove_prefix(1);
        if (path.empty()) return {from};
    }
    current.push_back(from);
    const std::vector<std::string_view> steps = SplitPath(path);
    for (size_t s = 0; s < steps.size(); ++s) {
        const std::string_view step = steps[s];
        // An empty step comes from a doubled slash or one at the end; such a path selects nothing.
        if (step.empty()) return {};
        const bool last = s + 1 == steps.size();
        std::vector<pugi::xml_node> next;
        for (pugi::xml_node n : current) {
            for (pugi::xml_node child : n.children()) {
                if (IsRealElement(child) && step == child.name()) {
                    next.push_back(child);
                    // Only the last step may stop early. Earlier steps must keep all their
                    // matches: in <r><a/><a><b/></a></r>, "a/b" from r finds b under the second a.
                    if (last && firstOnly) return next;
                }
            }
        }
        current = std::move(next);
        if (current.empty()) break;
    }
    return current;
}

} // namespace

// ---- XmlNode ---------------------------------------------------------------------------------------------------

// A handle's pointer is pugixml's node seen as a type of our own. Native is never an object, only the type of that
// pointer: an empty struct, so its alignment asks nothing of the pointer and the casts round-trip exactly.
struct XmlNode::Native {
    // A null pointer gives pugixml's null node, which has no type, children, attributes or parent,
    // so the reading methods work on an empty handle and return empty results.
    static pugi::xml_node Node(Native* n) { return pugi::xml_node(reinterpret_cast<pugi::xml_node_struct*>(n)); }
    // Used by the editing methods, where an empty handle must fail loudly instead of the edit
    // being silently lost.
    static pugi::xml_node Require(Native* n) {
        if (!n) throw std::logic_error("XmlNode: empty handle");
        return Node(n);
    }
    static XmlNode Handle(pugi::xml_node n) { return XmlNode(reinterpret_cast<Native*>(n.internal_object())); }
};

XmlNodeType XmlNode::NodeType() const {
    switch (Native::Node(m_node).type()) {
    case pugi::node_element:
        return XmlNodeType::Element;
    case pugi::node_pcdata:
        return XmlNodeType::Text;
    case pugi::node_cdata:
        return XmlNodeType::CData;
    case pugi::node_comment:
        return XmlNodeType::Comment;
    case pugi::node_declaration:
    case pugi::node_pi:
    case pugi::node_doctype:
        return XmlNodeType::Declaration;
    case pugi::node_document:
        return XmlNodeType::Document;
    default:
        return XmlNodeType::None;
    }
}

std::string XmlNode::Name() const {
    switch (NodeType()) {
    case XmlNodeType::Element:
        return Native::Node(m_node).name();
    case XmlNodeType::Text:
        return "#text";
    case XmlNodeType::CData:
        return "#cdata-section";
    case XmlNodeType::Comment:
        return "#comment";
    case XmlNodeType::Declaration:
        return "xml";
    case XmlNodeType::Document:
        return "#document";
    default:
        return {};
    }
}

std::string XmlNode::Value() const {
    const pugi::xml_node n = Native::Node(m_node);
    switch (NodeType()) {
    case XmlNodeType::Text:
    case XmlNodeType::CData:
    case XmlNodeType::Comment:
        return n.value();
    // A declaration's value is rebuilt from its attributes, for example version="1.0"
    // encoding="utf-8", with one space between pairs.
    case XmlNodeType::Declaration: {
        std::string out;
        for (pugi::xml_attribute a : n.attributes()) {
            if (!out.empty()) out += ' ';
            out += a.name();
            out += "=\"";
            out += a.value();
            out += '"';
        }
        return out;
    }
    default:
        return {};
    }
}

std::string XmlNode::InnerText() const {
    const pugi::xml_node n = Native::Node(m_node);
    switch (NodeType()) {
    case XmlNodeType::Element:
    case XmlNodeType::Document: {
        std::string out;
        AppendInnerText(n, out);
        return out;
    }
    case XmlNodeType::Text:
    case XmlNodeType::CData:
    case XmlNodeType::Comment:
        return n.value();
    default:
        return {};
    }
}

// Replaces the whole content of an element, child elements included, or the value of a text, CDATA
// or comment node. Other kinds throw.
void XmlNode::SetInnerText(std::string_view text) {
    pugi::xml_node n = Native::Require(m_node);
    // pugixml reads a null-terminated string here, which a string_view does not promise, hence the
    // copy.
    const std::string value(text);
    switch (n.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
        n.set_value(value.c_str());
        return;
    case pugi::node_element:
        break;
    default:
        throw std::logic_error("XmlNode: SetInnerText on a node that holds no text");
    }
    pugi::xml_node first = n.first_child();
    // A lone text child is updated in place, so a handle to it stays in the tree and repeated
    // calls do not park a new node each time.
    if (first && first.type() == pugi::node_pcdata && !first.next_sibling() && !value.empty()) {
        first.set_value(value.c_str());
        return;
    }
    // Detach rather than destroy the old children, so that handles to them stay valid.
    pugi::xml_node holder = DetachedHolder(n);
    while (pugi::xml_node child = n.first_child())
        holder.append_move(child);
    // Empty text leaves the element with no children at all.
    if (!value.empty()) n.append_child(pugi::node_pcdata).set_value(value.c_str());
}

std::string XmlNode::InnerXml() const {
    std::string out;
    const pugi::xml_node n = Native::Node(m_node);
    if (n.type() == pugi::node_element || n.type() == pugi::node_document) PrintChildren(n, out, "", pugi::format_raw);
    return out;
}

std::string XmlNode::OuterXml() const {
    const pugi::xml_node n = Native::Node(m_node);
    if (!n) return {};
    // Printing the document node directly would also write the detached holder; InnerXml leaves it
    // out.
    if (n.type() == pugi::node_document) return InnerXml();
    std::string out;
    StringWriter writer(out);
    n.print(writer, "", pugi::format_raw, pugi::encoding_utf8, 0);
    return out;
}

// The list is a snapshot of handles, so the caller may move or remove nodes while going through
// it.
std::vector<XmlNode> XmlNode::ChildNodes() const {
    std::vector<XmlNode> nodes;
    for (pugi::xml_node child : Native::Node(m_node).children())
        if (IsListed(child)) nodes.push_back(Native::Handle(child));
    return nodes;
}

std::vector<XmlNode> XmlNode::Children() const {
    std::vector<XmlNode> nodes;
    for (pugi::xml_node child : Native::Node(m_node).children())
        if (IsRealElement(child)) nodes.push_back(Native::Handle(child));
    return nodes;
}

XmlNode XmlNode::FirstChild() const {
    for (pugi::xml_node child : Native::Node(m_node).children())
        if (IsListed(child)) return Native::Handle(child);
    return {};
}

XmlNode XmlNode::NextSibling() const {
    const pugi::xml_node n = Native::Node(m_node);
    // Parked nodes lie side by side under the holder only by chance, so they are not reported as
    // siblings of each other.
    if (!n || IsDetachedHolder(n.parent())) return {};
    for (pugi::xml_node s = n.next_sibling(); s; s = s.next_sibling())
        if (IsListed(s)) return Native::Handle(s);
    return {};
}

XmlNode XmlNode::ParentNode() const {
    const pugi::xml_node parent = Native::Node(m_node).parent();
    // A parked node reports no parent, which hides the holder from callers. The root element's
    // parent is the document node.
    if (!parent || IsDetachedHolder(parent)) return {};
    return Native::Handle(parent);
}

std::vector<XmlAttribute> XmlNode::Attributes() const {
    std::vector<XmlAttribute> list;
    for (pugi::xml_attribute a : Native::Node(m_node).attributes())
        list.push_back({a.name(), a.value()});
    return list;
}

// An absent attribute and an empty one both give an empty string; HasAttribute tells them apart.
std::string XmlNode::Attribute(std::string_view name) const {
    for (pugi::xml_attribute a : Native::Node(m_node).attributes())
        if (name == a.name()) return a.value();
    return {};
}

bool XmlNode::HasAttribute(std::string_view name) const {
    for (pugi::xml_attribute a : Native::Node(m_node).attributes())
        if (name == a.name()) return true;
    return false;
}

void XmlNode::SetAttribute(std::string_view name, std::string_view value) {
    pugi::xml_node n = Native::Require(m_node);
    if (n.type() != pugi::node_element) throw std::logic_error("XmlNode: attributes belong to elements");
    if (!IsXmlName(name))
        throw std::invalid_argument("XmlNode: \"" + std::string(name) + "\" is not an attribute name");
    const std::string key(name);
    const std::string text(value);
    // An existing attribute keeps its place and gets the new value; a new one goes last.
    pugi::xml_attribute a = n.attribute(key.c_str());
    if (!a) a = n.append_attribute(key.c_str());
    a.set_value(text.c_str());
}

// Moves a node, from the holder or from elsewhere in the same document, to the end of this node's
// children. The checks come before the move, so a refused call leaves the tree as it was.
XmlNode XmlNode::AppendChild(XmlNode child) {
    pugi::xml_node parent = Native::Require(m_node);
    pugi::xml_node moved = Native::Node(child.m_node);
    if (!moved) throw std::invalid_argument("XmlNode: AppendChild of an empty handle");
    if (moved.root() != parent.root())
        throw std::invalid_argument("XmlNode: AppendChild of a node of another document");
    if (parent.type() == pugi::node_document && moved.type() == pugi::node_element) {
        // The document may hold one root element. Leaving out `moved` itself lets the present root
        // be appended again, which just moves it to the end.
        for (pugi::xml_node c : parent.children())
            if (IsRealElement(c) && c != moved)
                throw std::invalid_argument("XmlNode: the document already has a root element");
    }
    if (parent.type() == pugi::node_document && (moved.type() == pugi::node_pcdata || moved.type() == pugi::node_cdata))
        throw std::invalid_argument("XmlNode: text cannot stand outside the root element");
    if (!parent.append_move(moved)) // refuses ancestors, itself, and children for nodes that hold none
        throw std::invalid_argument("XmlNode: this node cannot hold that child");
    // The move relinks the same node, so the handle passed in is still good.
    return child;
}

XmlNode XmlNode::RemoveChild(XmlNode child) {
    pugi::xml_node parent = Native::Require(m_node);
    pugi::xml_node removed = Native::Node(child.m_node);
    if (!removed || removed.parent() != parent || IsDetachedHolder(removed))
        throw std::invalid_argument("XmlNode: RemoveChild of a node that is not a child");
    // Parks the node instead of destroying it, so the returned handle can be given to AppendChild
    // later. Its memory is held until the document is reloaded or destroyed.
    DetachedHolder(parent).append_move(removed);
    return child;
}

XmlNode XmlNode::SelectSingleNode(std::string_view path) const {
    const auto found = Select(Native::Node(m_node), path, true);
    return found.empty() ? XmlNode() : Native::Handle(found.front());
}

std::vector<XmlNode> XmlNode::SelectNodes(std::string_view path) const {
    std::vector<XmlNode> handles;
    for (pugi::xml_node n : Select(Native::Node(m_node), path, false))
        handles.push_back(Native::Handle(n));
    return handles;
}

// ---- XmlDocument -----------------------------------------------------------------------------------------------

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() : m_impl(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
// A move hands over the Impl pointer and the pugixml document stays where it is, so handles follow
// the new owner. The source is left without an Impl, which is why the methods below check m_impl
// or make a new one.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

// Replaces the content with the parsed text. On failure the document is left empty and m_lastError
// holds the position and the reason.
bool XmlDocument::LoadXml(std::string_view text) {
    if (!m_impl) m_impl = std::make_unique<Impl>();
    pugi::xml_document& doc = m_impl->doc;
    m_lastError.clear();
    // Loading discards the old tree, parked nodes included, so handles taken before this call must
    // not be used again.
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_auto);
    if (!result) {
        m_lastError = Position(text, result.offset) + ": " + result.description();
        // pugixml can keep the part it parsed before the error; the reset drops it.
        doc.reset();
        return false;
    }
    int roots = 0;
    for (pugi::xml_node child : doc.children()) {
        // pugixml accepts several top-level elements, so they are counted here. The holder cannot
        // be among them, as the load has just cleared the tree.
        if (child.type() == pugi::node_element && ++roots == 2) {
            m_lastError = Position(text, child.offset_debug()) + ": Multiple root elements";
            doc.reset();
            return false;
        }
    }
    return true;
}

bool XmlDocument::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // Streaming a buffer that yields no characters sets failbit, so an empty file takes this
    // branch too. The old content is dropped, as it is when parsing fails.
    if (!in || !(content << in.rdbuf())) {
        if (!m_impl) m_impl = std::make_unique<Impl>();
        m_impl->doc.reset();
        m_lastError = path.string() + ": cannot read the file";
        return false;
    }
    if (LoadXml(content.str())) return true;
    m_lastError = path.string() + ": " + m_lastError;
    return false;
}

bool XmlDocument::Save(const std::filesystem::path& path) {
    m_lastError.clear();
    // A document is saved into a folder that exists; it never makes folders of its own.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // With the error code overload, a folder that cannot be examined counts as missing instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        m_lastError = path.string() + ": cannot write the file: no folder " + folder.string();
        return false;
    }
    return WriteFileAtomically(path, ToString(), m_lastError);
}

std::string XmlDocument::ToString() const {
    std::string out;
    if (!m_impl) return "<?xml version=\"1.0\"?>\n";
    const pugi::xml_node root = m_impl->doc;
    bool declared = false;
    for (pugi::xml_node child : root.children())
        declared = declared || child.type() == pugi::node_declaration;
    // Added only when the tree has no declaration of its own, so a loaded one is not written
    // twice.
    if (!declared) out += "<?xml version=\"1.0\"?>\n";
    // Every line is indented by its depth, so a deep document would be written in space quadratic in its depth;
    // past this depth each node still gets a line of its own, none indented.
    constexpr size_t kMaxIndentedDepth = 64;
    PrintChildren(root, out, TreeDepth(root) <= kMaxIndentedDepth ? "  " : "", pugi::format_indent);
    return out;
}

// The handle of the document node, from which the root can be reached or a new root appended;
// empty after the document has been moved from.
XmlNode XmlDocument::Node() const {
    return m_impl ? XmlNode::Native::Handle(m_impl->doc) : XmlNode();
}

XmlNode XmlDocument::DocumentElement() const {
    for (XmlNode child : Node().Children())
        return child;
    return {};
}

// The new element belongs to this document but starts out parked, so it is not printed or found by
// a path from the root until AppendChild places it.
XmlNode XmlDocument::CreateElement(std::string_view name) {
    if (!IsXmlName(name))
        throw std::invalid_argument("XmlDocument: \"" + std::string(name) + "\" is not an element name");
    if (!m_impl) m_impl = std::make_unique<Impl>();
    const std::string tag(name);
    pugi::xml_node element = DetachedHolder(m_impl->doc).append_child(tag.c_str());
    return XmlNode::Native::Handle(element);
}

} // namespace platform
