/*
 * Keeps groups of settings as XML documents in memory and moves them to and from files in the
 * persistent-data folder. Enabling the store first reads or makes the documents, then ties Node
 * handles to the root and the groups; lookups and edits work through those handles and stay in
 * memory until SaveLoadData passes a document to WriteDocument. Whether a group has its own
 * m_XMLDocument decides which file a save writes. A refused name is logged and skipped, while a
 * file that cannot be read, parsed or written throws with its path in the message.
 */
#include "foundation/storage/xml_storage.h"

#include "foundation/xml/xml_parser.h"
#include "platform/assets.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/log.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

using Node = CXMLStorage::Node;

bool IsXmlName(std::string_view name) {
    // The platform's element factory is the judge of what an XML name is.
    try {
        platform::XmlDocument scratch;
        (void)scratch.CreateElement(name);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

/// Reads and parses one file of the store, bounded by kMaxFileBytes. Every failure is a std::runtime_error that
/// names the file; nothing of the store changes.
std::shared_ptr<platform::XmlDocument> ReadDocument(const std::filesystem::path& file) {
    std::error_code error;
    // The size is taken before the content, so an oversized file is not read into memory at all.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) throw std::runtime_error(file.string() + ": cannot read the file: " + error.message());
    // Exactly kMaxFileBytes, 4 * 1024 * 1024 = 4194304 bytes, still passes; 4194305 is refused.
    if (size > CXMLStorage::kMaxFileBytes)
        throw std::runtime_error(file.string() + ": " + std::to_string(size) + " bytes, more than the " +
                                 std::to_string(CXMLStorage::kMaxFileBytes) + " a settings file may hold");
    auto document = std::make_shared<platform::XmlDocument>();
    try {
        const std::string text = platform::ReadFileText(file);
        if (!document->LoadXml(text)) throw std::runtime_error("not well-formed XML: " + document->lastError());
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    return document;
}

void WriteDocument(platform::XmlDocument& document, const std::filesystem::path& file) {
    // The persistent-data folder is made by its first writer.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (!document.Save(file))
        throw std::runtime_error(file.string() + ": cannot write the file: " + document.lastError());
}

// False for an empty path, which is what refused groups and groups of the single file carry, and
// also when the query itself fails.
bool Exists(const std::string& file) {
    std::error_code error;
    return !file.empty() && std::filesystem::exists(file, error);
}

/// The element children of a node, empty for an empty node.
std::vector<platform::XmlNode> ElementChildren(const Node& node) {
    return node ? node.m_Element.Children() : std::vector<platform::XmlNode>{};
}

} // namespace

// --- names and paths ------------------------------------------------------------------------------------------------

bool CXMLStorage::IsAcceptedName(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // XML names may contain dots, so "a..b" would pass IsXmlName; this test is what refuses it,
    // while "a.b" goes through.
    if (name.find("..") != std::string::npos) return false;
    return IsXmlName(name);
}

// Checks nothing itself, so a name must have passed IsAcceptedName before the path is used for
// reading or writing. The suffix is appended as text: "a.b" becomes "a.b.xml".
std::filesystem::path CXMLStorage::FileFor(const std::string& name) const {
    return std::filesystem::path(platform::Application::persistentDataPath()) / (name + ".xml");
}

bool CXMLStorage::FilenameAccepted() const {
    if (IsAcceptedName(m_Filename)) return true;
    platform::Debug::LogError(std::string("[ ERROR ] [ CXMLStorage ] the file name \"") + m_Filename +
                                  "\" is refused: a file name is an XML name without '/', '\\' or \"..\"",
                              this);
    return false;
}

void CXMLStorage::LogRefusedGroup(const std::string& name, const std::string& why) const {
    platform::Debug::LogError(
        std::string("[ ERROR ] [ CXMLStorage ] the group name \"") + name + "\" is refused: " + why, this);
}

// A group is compared only with those before it, so the first of several equal names keeps the
// file. With "Audio" at index 0 and "audio" at index 2, index 0 is accepted and index 2 is
// refused.
bool CXMLStorage::GroupFileAccepted(std::size_t index) const {
    const std::string& name = m_Groups[index].m_Name;
    if (!IsAcceptedName(name)) {
        LogRefusedGroup(name, "a group name is an XML name without '/', '\\' or \"..\"");
        return false;
    }
    for (std::size_t i = 0; i < index; ++i)
        if (platform::EqualsIgnoreCase(m_Groups[i].m_Name, name)) {
            LogRefusedGroup(name, "an earlier group has the same file");
            return false;
        }
    return true;
}

std::shared_ptr<platform::XmlDocument> CXMLStorage::NewDocument() const {
    auto document = std::make_shared<platform::XmlDocument>();
    document->AppendChild(document->CreateElement(m_RootName));
    return document;
}

// --- groups by index ------------------------------------------------------------------------------------------------

const CXMLStorage::CGroup& CXMLStorage::GroupAt(int groupId) const {
    if (groupId < 0 || static_cast<std::size_t>(groupId) >= m_Groups.size())
        throw std::out_of_range("CXMLStorage: no group " + std::to_string(groupId) + " of " +
                                std::to_string(m_Groups.size()));
    return m_Groups[static_cast<std::size_t>(groupId)];
}

CXMLStorage::CGroup& CXMLStorage::GroupAt(int groupId) {
    return const_cast<CGroup&>(std::as_const(*this).GroupAt(groupId));
}

const Node& CXMLStorage::ElementOf(const CGroup& group) const {
    if (!group.m_Node) throw std::logic_error("CXMLStorage: the group \"" + group.m_Name + "\" has no element");
    return group.m_Node;
}

// --- engine moments -------------------------------------------------------------------------------------------------

void CXMLStorage::Start() {
    m_Instance = this;
}

void CXMLStorage::OnEnable() {
    CreateLoadXMLFile();
    // A refused file name leaves the single-file store without a document: it does not load.
    if (!m_SplitGroupsIntoFiles && !m_XmlDocument) return;
    CheckAndCreateRoot();
}

// --- loading --------------------------------------------------------------------------------------------------------

void CXMLStorage::CreateLoadXMLFile() {
    if (!m_SplitGroupsIntoFiles) {
        if (!FilenameAccepted()) {
            // Without a document and a root, the later root, group and save steps find nothing to
            // work on, so nothing is written under the refused name.
            m_XmlDocument.reset();
            m_RootNode = Node{};
            return;
        }
        const std::filesystem::path file = FileFor(m_Filename);
        if (Exists(file.string())) {
            // Held in a local until its root name has been checked, so a throw here or below
            // leaves m_XmlDocument untouched.
            std::shared_ptr<platform::XmlDocument> document = ReadDocument(file);
            const std::string top = document->DocumentElement().Name();
            if (top != m_RootName)
                throw std::runtime_error(file.string() + ": the root element is <" + top + ">, not <" + m_RootName +
                                         ">");
            // m_RootNode is not updated here; CheckAndCreateRoot must follow to take the new root
            // and attach the groups to it.
            m_XmlDocument = std::move(document);
        } else {
            m_XmlDocument = NewDocument();
            m_RootNode = Node{m_XmlDocument, m_XmlDocument->DocumentElement()};
            WriteDocument(*m_XmlDocument, file);
        }
        return;
    }

    // Every file is read before any group takes its new document.
    struct Loaded {
        std::string file;
        std::shared_ptr<platform::XmlDocument> document;
        bool created = false;
    };
    // One entry per group, at the same index. A refused group keeps its default entry, an empty
    // path and a null document, and the next pass copies that into the group, so it loses any
    // document it held before.
    std::vector<Loaded> loaded(m_Groups.size());
    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        if (!GroupFileAccepted(i)) continue;
        Loaded& entry = loaded[i];
        entry.file = FileFor(m_Groups[i].m_Name).string();
        if (Exists(entry.file)) {
            entry.document = ReadDocument(entry.file);
        } else {
            entry.document = NewDocument();
            entry.created = true;
        }
    }
    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        CGroup& group = m_Groups[i];
        group.m_ActualFilename = loaded[i].file;
        group.m_XMLDocument = loaded[i].document;
        group.m_Node = group.m_XMLDocument ? Node{group.m_XMLDocument, group.m_XMLDocument->DocumentElement()} : Node{};
    }
    // Writing waits until the groups hold their documents. If a write throws, the documents stay
    // in place and the remaining new files are not written.
    for (std::size_t i = 0; i < m_Groups.size(); ++i)
        if (loaded[i].created) WriteDocument(*m_Groups[i].m_XMLDocument, loaded[i].file);
}

void CXMLStorage::CheckAndCreateRoot() {
    if (m_XmlDocument) {
        const platform::XmlNode top = m_XmlDocument->DocumentElement();
        if (top && top.Name() != m_RootName)
            throw std::runtime_error(FileFor(m_Filename).string() + ": the root element is <" + top.Name() +
                                     ">, not <" + m_RootName + ">");
        m_RootNode = top ? Node{m_XmlDocument, top} : Node{};
    }
    CheckAndCreateRootNode();
    CheckAndCreateGroupNodes();
    // Set before the messages run, so a receiver that asks IsDataLoaded gets true.
    m_IsDataLoaded = true;
    Util::ProcessMessages(m_OnDataLoadedMessages, nullptr);

    bool saveSingleFile = false;
    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        const CGroup& group = m_Groups[i];
        // A group without a path counts as missing. In single-file mode one group with
        // m_AutoCreate is therefore enough to have the file written on each load, together with
        // group elements just made.
        if (!group.m_AutoCreate || Exists(group.m_ActualFilename)) continue;
        if (group.m_XMLDocument)
            SaveLoadData(static_cast<int>(i));
        else
            saveSingleFile = true;
    }
    // Done once after the loop, as one file holds all such groups. Nothing is written when there
    // is no single document, as with a refused group in split mode.
    if (saveSingleFile) SaveLoadData(-1);
}

void CXMLStorage::CheckAndCreateRootNode() {
    if (!m_XmlDocument || m_XmlDocument->DocumentElement()) return;
    m_RootNode = Node{m_XmlDocument, m_XmlDocument->AppendChild(m_XmlDocument->CreateElement(m_RootName))};
}

void CXMLStorage::CheckAndCreateGroupNodes() {
    if (m_SplitGroupsIntoFiles) {
        for (CGroup& group : m_Groups)
            if (group.m_XMLDocument) group.m_Node = Node{group.m_XMLDocument, group.m_XMLDocument->DocumentElement()};
        return;
    }
    if (!m_RootNode) return;
    for (CGroup& group : m_Groups)
        AttachToRoot(group);
}

// The search stops at the first child whose name contains the group's name, so a group "audio"
// takes <MainAudio> if that stands before <audio>. Group names that are part of one another can
// lead two groups to the same element.
void CXMLStorage::AttachToRoot(CGroup& group) {
    // Cleared first, so that a refused name leaves the group without an element rather than with
    // one from an earlier document.
    group.m_Node = Node{};
    if (!IsAcceptedName(group.m_Name)) {
        LogRefusedGroup(group.m_Name, "a group name is an XML name without '/', '\\' or \"..\"");
        return;
    }
    // Element children only: a text node's name ("#text") is no group's element.
    for (const platform::XmlNode& child : m_RootNode.m_Element.Children())
        if (platform::ContainsIgnoreCase(child.Name(), group.m_Name)) {
            group.m_Node = Node{m_XmlDocument, child};
            return;
        }
    platform::XmlNode element = m_XmlDocument->CreateElement(group.m_Name);
    // Written only for a new element; one that is found keeps the id its file gives it, even when
    // m_ID differs.
    element.SetAttribute("id", std::to_string(group.m_ID));
    group.m_Node = Node{m_XmlDocument, m_RootNode.m_Element.AppendChild(element)};
}

// --- groups ---------------------------------------------------------------------------------------------------------

void CXMLStorage::PrepareGroupFile(std::size_t index) {
    CGroup& group = m_Groups[index];
    const std::string file = FileFor(group.m_Name).string();
    // Reading may throw, so it happens before the first change to the group.
    std::shared_ptr<platform::XmlDocument> document = Exists(file) ? ReadDocument(file) : NewDocument();
    group.m_ActualFilename = file;
    group.m_XMLDocument = std::move(document);
    group.m_Node = Node{group.m_XMLDocument, group.m_XMLDocument->DocumentElement()};
}

int CXMLStorage::CreateGroupNode(int id, const std::string& name, bool save) {
    CGroup group;
    group.m_ID = id;
    group.m_Name = name;
    if (!IsAcceptedName(name)) {
        LogRefusedGroup(name, "a group name is an XML name without '/', '\\' or \"..\"");
        return -1;
    }
    // Added before its file is checked, because GroupFileAccepted and PrepareGroupFile work on an
    // index into m_Groups; a refusal or a failed load takes it out again. Growing the vector can
    // invalidate references to groups held elsewhere.
    m_Groups.push_back(std::move(group));
    const std::size_t index = m_Groups.size() - 1;
    if (m_SplitGroupsIntoFiles) {
        if (!GroupFileAccepted(index)) {
            m_Groups.pop_back();
            return -1;
        }
        try {
            PrepareGroupFile(index);
        } catch (const std::exception&) {
            // A file of that name that does not load adds no group.
            m_Groups.pop_back();
            throw;
        }
    } else if (m_RootNode) {
        // Before the store has loaded there is no root and this step is passed over; the group is
        // then only listed and gets its element in CheckAndCreateGroupNodes.
        AttachToRoot(m_Groups[index]);
    }
    if (save) SaveLoadData(static_cast<int>(index));
    return static_cast<int>(index);
}

CXMLStorage::CGroup& CXMLStorage::LastCreatedGroup() {
    if (m_Groups.empty()) throw std::out_of_range("CXMLStorage: there is no group");
    return m_Groups.back();
}

Node CXMLStorage::GetRootNodeForGroup(int groupId) const {
    return GroupAt(groupId).m_Node;
}

int CXMLStorage::ChildCount(int groupId) const {
    return static_cast<int>(ElementChildren(GroupAt(groupId).m_Node).size());
}

bool CXMLStorage::DoesGroupFileExist(int groupId) const {
    return Exists(GroupAt(groupId).m_ActualFilename);
}

// --- saving ---------------------------------------------------------------------------------------------------------

void CXMLStorage::SaveLoadData(int groupId) {
    if (groupId >= 0) {
        CGroup& group = GroupAt(groupId);
        if (group.m_XMLDocument) {
            SaveGroup(group);
            return;
        }
    }
    // The document is tested first, so a store without one logs no refusal for a file name it does
    // not use. The path comes from the current m_Filename, so a name changed after loading sends
    // the data to the new file.
    if (m_XmlDocument && FilenameAccepted()) WriteDocument(*m_XmlDocument, FileFor(m_Filename));
}

void CXMLStorage::SaveGroup(CGroup& group) {
    if (!group.m_XMLDocument || group.m_ActualFilename.empty()) return;
    // A document that has lost its root gets the group's element back before it is written,
    // provided the element belongs to this same document.
    if (!group.m_XMLDocument->DocumentElement() && group.m_Node && group.m_Node.m_Document == group.m_XMLDocument)
        group.m_XMLDocument->AppendChild(group.m_Node.m_Element);
    WriteDocument(*group.m_XMLDocument, group.m_ActualFilename);
}

// --- data -----------------------------------------------------------------------------------------------------------

Node CXMLStorage::FindData(int groupId, const std::string& name, bool continueSearch) {
    CGroup& group = GroupAt(groupId);
    const std::vector<platform::XmlNode> children = ElementChildren(group.m_Node);
    const int count = static_cast<int>(children.size());
    // A continued search begins at the previous match itself, not after it, so repeating it for
    // the same name gives the same element unless setContinueNodeId moves the index.
    int start = continueSearch ? group.m_ContinueNodeId : 0;
    // A start past the children (some were removed) begins at the first one.
    if (start < 0 || start >= count) start = 0;
    for (int step = 0; step < count; ++step) {
        // Wraps round the end: with 4 children and start 2, the indexes are 2, 3, 0, 1. Without
        // children the loop body does not run, so there is no division by zero.
        const int index = (start + step) % count;
        if (children[static_cast<std::size_t>(index)].Name() == name) {
            group.m_ContinueNodeId = index;
            return Node{group.m_Node.m_Document, children[static_cast<std::size_t>(index)]};
        }
    }
    group.m_ContinueNodeId = 0;
    return {};
}

Node CXMLStorage::AddNodeData(int groupId, const std::string& name, const std::vector<CAttributeData>& attributes) {
    // The new group is named after the data element, so "volume" gives a group "volume" that is
    // then to hold a <volume>. It gets index 0, so a higher groupId still throws in GroupAt.
    if (m_Groups.empty()) CreateGroupNode(0, name, false);
    // Taken only after CreateGroupNode, whose push_back may move the groups.
    const CGroup& group = GroupAt(groupId);
    const Node& element = ElementOf(group);
    // An element already there is returned as it stands; the given attributes are not applied to
    // it.
    for (const platform::XmlNode& child : element.m_Element.Children())
        if (child.Name() == name) return Node{element.m_Document, child};
    // Every attribute name is checked before the element is made, so a refused one adds nothing.
    for (const CAttributeData& attribute : attributes)
        if (!IsXmlName(attribute.m_Label))
            throw std::invalid_argument("CXMLStorage: \"" + attribute.m_Label + "\" is not an attribute name");
    Node node{element.m_Document, element.m_Document->CreateElement(name)};
    // A label given twice ends with its last value, because CreateAttribute updates an attribute
    // it finds: {"v", "1"} then {"v", "2"} leaves v="2".
    for (const CAttributeData& attribute : attributes)
        CreateAttribute(groupId, node, attribute.m_Label, attribute.m_Value);
    platform::XmlNode parent = element.m_Element;
    // Attached last, so a throw while the element is being made leaves the group's element
    // unchanged.
    parent.AppendChild(node.m_Element);
    return node;
}

void CXMLStorage::CreateAttribute(int groupId, const Node& node, const std::string& attribute,
                                  const std::string& value) {
    if (!node) throw std::invalid_argument("CXMLStorage: CreateAttribute on no element");
    if (node.m_Element.HasAttribute(attribute)) {
        UpdateAttribute(groupId, node, attribute, value);
        return;
    }
    // XmlNode acts as a handle, so this non-const copy changes the same element that the const
    // Node refers to.
    platform::XmlNode target = node.m_Element;
    target.SetAttribute(attribute, value);
}

void CXMLStorage::UpdateAttribute(int /*groupId*/, const Node& node, const std::string& attribute,
                                  const std::string& value) {
    if (!node) throw std::invalid_argument("CXMLStorage: UpdateAttribute of no element");
    platform::XmlNode target = node.m_Element;
    target.SetAttribute(attribute, value);
}

void CXMLStorage::UpdateAttribute(int groupId, const std::string& name, const std::string& attribute,
                                  const std::string& value, bool save) {
    const Node& element = ElementOf(GroupAt(groupId));
    for (platform::XmlNode child : element.m_Element.Children()) {
        if (child.Name() != name) continue;
        // Stricter than the overload that takes a Node: a missing attribute throws instead of
        // being added. Only the first child of that name is looked at.
        if (!child.HasAttribute(attribute))
            throw std::out_of_range("CXMLStorage: <" + name + "> has no attribute \"" + attribute + "\"");
        child.SetAttribute(attribute, value);
        if (save) SaveLoadData(groupId);
        return;
    }
    throw std::out_of_range("CXMLStorage: the group \"" + GroupAt(groupId).m_Name + "\" has no <" + name + ">");
}

// Leaves m_ContinueNodeId alone; FindData brings an index past the children back to 0. The change
// reaches the file with the next save.
void CXMLStorage::RemoveNode(CGroup& group, const Node& node) {
    platform::XmlNode parent = ElementOf(group).m_Element;
    parent.RemoveChild(node.m_Element);
}

bool CXMLStorage::AttributeExist(const Node& node, const std::string& name) const {
    return node && node.m_Element.HasAttribute(name);
}

std::string CXMLStorage::GetAttributeValue(const Node& node, const std::string& attribute) const {
    return node ? node.m_Element.Attribute(attribute) : std::string();
}

std::string CXMLStorage::GetAttributeValue(int groupId, const std::string& name, const std::string& attribute) const {
    const Node& group = GroupAt(groupId).m_Node;
    if (!group) return "";
    const platform::XmlNode found = group.m_Element.SelectSingleNode(name);
    // SelectSingleNode reads the text as a path, so "a/b" could find a nested <b>. Its own name is
    // "b", not "a/b", so the result is "".
    if (!found || found.Name() != name) return "";
    return found.Attribute(attribute);
}

bool CXMLStorage::DoesUserAttributeExist(const std::shared_ptr<XmlElement>& element, const std::string& name) const {
    if (!element) return false;
    const auto& attributes = element->Attributes();
    return std::any_of(attributes.begin(), attributes.end(),
                       [&](const XmlAttribute& attribute) { return attribute.name == name; });
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterXMLStorageTypes(platform::TypeRegistry& reg) {
    using Self = CXMLStorage;
    reg.record<Self::CGroup>("CXMLStorage.CGroup")
        .field("m_AutoCreate", &Self::CGroup::m_AutoCreate)
        .field("m_ID", &Self::CGroup::m_ID)
        .field("m_Name", &Self::CGroup::m_Name)
        .field("m_ActualFilename", &Self::CGroup::m_ActualFilename)
        .field("m_ContinueNodeId", &Self::CGroup::m_ContinueNodeId);
    reg.record<Self::CAttributeData>("CXMLStorage.CAttributeData")
        .field("m_Label", &Self::CAttributeData::m_Label)
        .field("m_Value", &Self::CAttributeData::m_Value);
    // The strings repeat the member names by hand, so renaming a member does not rename its entry.
    // m_RootNode and m_XmlDocument are not registered; loading fills them in.
    reg.type<Self>("CXMLStorage")
        .field("m_SplitGroupsIntoFiles", &Self::m_SplitGroupsIntoFiles)
        .field("m_Filename", &Self::m_Filename)
        .field("m_RootName", &Self::m_RootName)
        .field("m_Groups", &Self::m_Groups)
        .field("m_OnDataLoadedMessages", &Self::m_OnDataLoadedMessages)
        .field("m_IsDataLoaded", &Self::m_IsDataLoaded)
        .method<&Self::CreateLoadXMLFile>("CreateLoadXMLFile")
        .method<&Self::CheckAndCreateRoot>("CheckAndCreateRoot")
        .method<&Self::CheckAndCreateRootNode>("CheckAndCreateRootNode")
        .method<&Self::CheckAndCreateGroupNodes>("CheckAndCreateGroupNodes")
        .method<&Self::SaveLoadData>("SaveLoadData")
        .method<&Self::ChildCount>("ChildCount")
        .method<&Self::DoesGroupFileExist>("DoesGroupFileExist");
}
