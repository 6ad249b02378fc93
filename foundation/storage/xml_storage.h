#pragma once
// CXMLStorage: settings kept as XML files in the persistent-data folder, either one file whose root element holds one
// child element per group, or one file per group whose root element is the group's element. The store loads or
// creates its files when it is enabled, makes sure the root and group elements exist, marks itself loaded and runs
// its loaded messages; its operations find, add, update and remove data elements and attributes inside a group.
// Changes stay in memory until a save writes them.
//
// Files. Single-file mode: <persistent data>/<m_Filename>.xml, root element m_RootName, each group a child element
// named after the group with the attribute "id" (the group's m_ID). Split mode: <persistent data>/<group name>.xml
// per group, root element m_RootName. A file name and a group name must be an XML name without '/', '\' or "..";
// in split mode two groups may not share a name (ignoring case, as a device's file system may). A refused name is
// logged at error level and that file (or group) is left out. Files are written atomically, so a crash leaves the
// old file or the new one. A file larger than kMaxFileBytes, or one that is not well-formed XML, is a fault naming
// the file; the store and the file then stay as they were.
//
// Elements. The store hands out elements as Node handles, each keeping its document alive: when the store loads its
// files again, handles taken before stay valid but belong to the replaced document, no longer to the store.
//
// Group ids. The operations that take `int groupId` take an index into m_Groups; an index outside the list is a
// fault (std::out_of_range). An operation on a group that has no element (its name was refused) is a fault
// (std::logic_error).

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/world.h"
#include "platform/xml.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class XmlElement;

class CXMLStorage : public platform::Behaviour {
public:
    /// An element of one of the store's documents, with that document kept alive. Empty means "no element".
    struct Node {
        std::shared_ptr<platform::XmlDocument> m_Document;
        platform::XmlNode m_Element;

        explicit operator bool() const noexcept { return static_cast<bool>(m_Element); }
        const platform::XmlNode* operator->() const noexcept { return &m_Element; }
        friend bool operator==(const Node& a, const Node& b) { return a.m_Element == b.m_Element; }
    };

    /// One group of settings: a child element of the single file's root, or a file of its own in split mode.
    struct CGroup {
        /// Save the group (the single file in single-file mode) when the loaded store finds its file missing.
        bool m_AutoCreate = true;
        /// Written as the group element's "id" attribute in single-file mode.
        int m_ID = 0;
        /// The group element's name, and in split mode its file's name without ".xml".
        std::string m_Name;
        /// Split mode: the path of the group's file; "" in single-file mode and for a refused group.
        std::string m_ActualFilename;
        /// The group's element.
        Node m_Node;
        /// Split mode: the group's document.
        std::shared_ptr<platform::XmlDocument> m_XMLDocument;
        /// Index of the child element at which the next continued FindData starts: the previous match.
        int m_ContinueNodeId = 0;

        int ContinueNodeId() const noexcept { return m_ContinueNodeId; }
        void setContinueNodeId(int index) noexcept { m_ContinueNodeId = index; }
    };

    /// One attribute to give a new data element.
    struct CAttributeData {
        /// The attribute's name.
        std::string m_Label;
        std::string m_Value;
    };

    /// Bytes of the largest file the store reads.
    static constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;

    // --- fields, in the design's order -------------------------------------------------------------------------------
    /// One file per group instead of one file for all.
    bool m_SplitGroupsIntoFiles = false;
    /// Single-file mode: the file's name without ".xml".
    std::string m_Filename = "stashel";
    /// The root element's name in every file.
    std::string m_RootName = "settings";
    /// Designer-set; CreateGroupNode appends more.
    std::vector<CGroup> m_Groups;
    /// Run each time the store has loaded.
    std::vector<ComponentMessenger::MessageData> m_OnDataLoadedMessages;
    /// Single-file mode: the root element of the file.
    Node m_RootNode;
    /// Single-file mode: the file's document.
    std::shared_ptr<platform::XmlDocument> m_XmlDocument;
    /// The store of the world, set by the start handler of the most recently started one.
    static inline platform::WorldStatic<platform::Ref<CXMLStorage>> m_Instance;
    bool m_IsDataLoaded = false;

    /// The registered store, or nullptr.
    static CXMLStorage* Instance() { return m_Instance.get().get(); }
    bool IsDataLoaded() const noexcept { return m_IsDataLoaded; }

    // --- engine moments ----------------------------------------------------------------------------------------------
    /// Registers this store as m_Instance (a later one replaces it).
    void Start() override;
    /// CreateLoadXMLFile, then CheckAndCreateRoot: a fault in loading ends the handler before the store is marked
    /// loaded.
    void OnEnable() override;

    // --- loading -----------------------------------------------------------------------------------------------------
    /// Reads every file that exists and makes a document for every one that does not (a root element m_RootName),
    /// saving the new ones. Every file is read before any document of the store is replaced, so a file that does
    /// not load leaves the whole store as it was.
    void CreateLoadXMLFile();
    /// Takes the single file's root element, makes sure the root and the group elements exist, runs the loaded
    /// messages, marks the store loaded, then saves every group with m_AutoCreate whose file does not exist (the
    /// single file once, when any group asks for it). A single file whose root element has another name than
    /// m_RootName is a fault naming the file, before anything changes.
    void CheckAndCreateRoot();
    /// A single-file document without a root element gets one named m_RootName.
    void CheckAndCreateRootNode();
    /// Split mode: each group's element is its document's root element. Single-file mode: each group's element is
    /// the root's first child element whose name contains the group's name ignoring case, else a new child element
    /// named after the group with the attribute "id".
    void CheckAndCreateGroupNodes();

    // --- groups ------------------------------------------------------------------------------------------------------
    /// Appends a group and makes its element (split mode: reading its file when it exists, else a new document);
    /// with `save` the new group is written (the single file in single-file mode). Returns the new group's index, or
    /// -1 when the name is refused (logged; nothing is added).
    int CreateGroupNode(int id, const std::string& name, bool save);
    /// The last group; std::out_of_range when there is none. Valid until m_Groups changes.
    CGroup& LastCreatedGroup();
    Node GetRootNodeForGroup(int groupId) const;
    /// The number of child elements of the group's element.
    int ChildCount(int groupId) const;
    /// Whether the group's file exists (false in single-file mode, where groups have no file).
    bool DoesGroupFileExist(int groupId) const;

    // --- saving ------------------------------------------------------------------------------------------------------
    /// A group (index 0 or more) with a document of its own saves that document to its file; otherwise (a negative
    /// index, or single-file mode) the single file is saved when there is one. A write that fails is a fault naming
    /// the file.
    void SaveLoadData(int groupId);
    /// Saves the group's document to its file, when it has one.
    void SaveGroup(CGroup& group);

    // --- data --------------------------------------------------------------------------------------------------------
    /// The first child element named `name`, searching from index 0, or with `continueSearch` from the group's
    /// m_ContinueNodeId (0 when that lies outside the children) to the end and then from 0 round to just before it;
    /// the match's index is kept in m_ContinueNodeId. Without a match m_ContinueNodeId returns to 0 and the result is
    /// empty.
    Node FindData(int groupId, const std::string& name, bool continueSearch);
    /// The group's child element `name`, made with the attributes in order when there is none. Without any group,
    /// group 0 named `name` is made first. A name that is not an XML name is a fault (std::invalid_argument).
    Node AddNodeData(int groupId, const std::string& name, const std::vector<CAttributeData>& attributes);
    /// Sets the attribute, appending it when missing. An attribute name that is not an XML name is a fault.
    void CreateAttribute(int groupId, const Node& node, const std::string& attribute, const std::string& value);
    /// Sets the attribute, appending it when missing.
    void UpdateAttribute(int groupId, const Node& node, const std::string& attribute, const std::string& value);
    /// Sets the attribute of the group's first child element `name`, then with `save` saves the group. A missing
    /// element or attribute is a fault (std::out_of_range) and changes nothing.
    void UpdateAttribute(int groupId, const std::string& name, const std::string& attribute, const std::string& value,
                         bool save);
    /// Takes `node` out of the group's element; a node that is not a child of it is a fault.
    void RemoveNode(CGroup& group, const Node& node);
    /// Whether the node has the attribute (false for an empty node).
    bool AttributeExist(const Node& node, const std::string& name) const;
    /// The attribute's value, or "" (also for an empty node).
    std::string GetAttributeValue(const Node& node, const std::string& attribute) const;
    /// The attribute of the group's element found by the path `name` whose own name is `name` (so a direct child);
    /// "" when there is no such element or attribute.
    std::string GetAttributeValue(int groupId, const std::string& name, const std::string& attribute) const;
    /// Whether the parsed element has an attribute of exactly that name (false for none).
    bool DoesUserAttributeExist(const std::shared_ptr<XmlElement>& element, const std::string& name) const;

    /// Whether a text may name one of the store's files or groups: a non-empty XML name without '/', '\' or "..".
    static bool IsAcceptedName(const std::string& name);

private:
    const CGroup& GroupAt(int groupId) const;
    CGroup& GroupAt(int groupId);
    /// The group's element; std::logic_error when it has none.
    const Node& ElementOf(const CGroup& group) const;
    std::filesystem::path FileFor(const std::string& name) const;
    /// Split mode: whether group `index` may have a file (its name is accepted and no earlier group has it); logs a
    /// refusal.
    bool GroupFileAccepted(std::size_t index) const;
    /// Single-file mode: whether m_Filename is accepted; logs a refusal.
    bool FilenameAccepted() const;
    /// A new document with one root element named m_RootName.
    std::shared_ptr<platform::XmlDocument> NewDocument() const;
    /// Split mode: sets the group's file name and document (read from its file, or new, not saved), then its
    /// element.
    void PrepareGroupFile(std::size_t index);
    /// Single-file mode: the group's element is the root's first child element whose name contains the group's
    /// name ignoring case, else a new one; none for a refused name (logged).
    void AttachToRoot(CGroup& group);
    void LogRefusedGroup(const std::string& name, const std::string& why) const;
};

/// Registers "CXMLStorage" with its records "CXMLStorage.CGroup" and "CXMLStorage.CAttributeData".
void RegisterXMLStorageTypes(platform::TypeRegistry& registry);
