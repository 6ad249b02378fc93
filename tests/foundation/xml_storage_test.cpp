// The XML settings store: the first run in each mode (files and trees), data that survives a restart, the
// wrap-round search, files that do not load, names that become file names, groups made at run time, and handles
// that outlive a reload.

#include "foundation/register.h"
#include "foundation/storage/xml_storage.h"
#include "foundation/xml/xml_parser.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;

namespace {

// The stores report through a NoteTaker, so the recorder types are needed next to the foundation
// ones.
void RegisterTypes(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

using Groups = std::vector<std::pair<int, std::string>>;

/// A store on an inactive object, enabled once its fields are set; its loaded messages note "loaded".
CXMLStorage& MakeStore(TestWorld& w, bool split, const Groups& groups, const std::string& filename = "stashel") {
    // Finds the object again if an earlier store in this world made it, so several stores share
    // one NoteTaker and LoadedNotes counts for all of them.
    GameObject* notesObject = w.world().Find("Notes");
    if (!notesObject) notesObject = w.Create("Notes");
    NoteTaker* notes = notesObject->GetComponent<NoteTaker>();
    if (!notes) notes = notesObject->AddComponent<NoteTaker>();
    GameObject* go = w.Create("Store");
    go->SetActive(false);
    auto* store = go->AddComponent<CXMLStorage>();
    store->m_SplitGroupsIntoFiles = split;
    store->m_Filename = filename;
    // The store's calls take a group's position in this list, not its m_ID: a group added second
    // is group 1 even when its ID is 3. Just the ID and the name are given here; m_ActualFilename
    // is filled in by the store.
    for (const auto& [id, name] : groups) {
        CXMLStorage::CGroup group;
        group.m_ID = id;
        group.m_Name = name;
        store->m_Groups.push_back(group);
    }
    store->m_OnDataLoadedMessages.push_back(NoteCall(notes, "loaded"));
    // Loading happens within this call, so the caller gets a store that has already loaded or
    // refused its files, and no frame has to run before the checks.
    go->SetActive(true);
    return *store;
}

// Relies on MakeStore having run in this world; without it there is no "Notes" object to read
// from.
int LoadedNotes(TestWorld& w) {
    return w.world().Find("Notes")->GetComponent<NoteTaker>()->Count("loaded");
}

// Binary mode keeps line ends as they are, so the result can be compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    // The tests write files before the store first runs, when the folder may not exist yet.
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // store opens the file.
    std::ofstream(file, std::ios::binary) << text;
}

/// The file's elements as "name(attr=value,...)" with children in brackets, e.g. "settings[scores(id=0)]".
std::string Shape(const XmlNode& node) {
    std::string out = node.Name();
    const auto attributes = node.Attributes();
    if (!attributes.empty()) {
        out += '(';
        for (std::size_t i = 0; i < attributes.size(); ++i)
            out += (i ? "," : "") + attributes[i].name + "=" + attributes[i].value;
        out += ')';
    }
    // Text between elements does not show up in the result: a file with the text "note" inside
    // settings is described by its elements alone.
    const auto children = node.Children();
    if (!children.empty()) {
        out += '[';
        for (std::size_t i = 0; i < children.size(); ++i)
            out += (i ? " " : "") + Shape(children[i]);
        out += ']';
    }
    return out;
}

std::string FileShape(const std::filesystem::path& file) {
    XmlDocument document;
    // A file that does not load becomes a readable string, so the comparison fails with the reason
    // in its output.
    if (!document.Load(file)) return "unreadable: " + document.lastError();
    return Shape(document.DocumentElement());
}

// --- first run and restart ------------------------------------------------------------------------------------------

TEST(XMLStorageTest, FirstRunInEachModeWritesTheFilesAndTrees) {
    {
        TestWorld w(RegisterTypes);
        CXMLStorage& store = MakeStore(w, false, {{0, "scores"}, {1, "options"}});
        EXPECT_TRUE(store.IsDataLoaded());
        EXPECT_EQ(LoadedNotes(w), 1);
        // Single-file mode: one element per group under a common root, each carrying the ID of its
        // group. The file exists straight after the first enable, without a call to save.
        EXPECT_EQ(FileShape(w.persistentDataPath() / "stashel.xml"), "settings[scores(id=0) options(id=1)]");
        EXPECT_EQ(store.GetRootNodeForGroup(1)->Name(), "options");
        EXPECT_FALSE(store.DoesGroupFileExist(0)) << "groups of the single file have no file of their own";
    }
    {
        TestWorld w(RegisterTypes);
        CXMLStorage& store = MakeStore(w, true, {{0, "scores"}, {1, "options"}});
        EXPECT_TRUE(store.IsDataLoaded());
        EXPECT_EQ(LoadedNotes(w), 1);
        EXPECT_FALSE(std::filesystem::exists(w.persistentDataPath() / "stashel.xml"));
        // Split mode: the file name stands for the group, so there is no element per group and the
        // root carries no ID.
        EXPECT_EQ(FileShape(w.persistentDataPath() / "scores.xml"), "settings");
        EXPECT_EQ(FileShape(w.persistentDataPath() / "options.xml"), "settings");
        EXPECT_EQ(store.m_Groups[1].m_ActualFilename, (w.persistentDataPath() / "options.xml").string());
        EXPECT_TRUE(store.DoesGroupFileExist(1));
        // In split mode the root of the file is itself the group's node, hence "settings" and not
        // the group's name as in single-file mode. Code that reads the name of this node has to
        // allow for both.
        EXPECT_EQ(store.GetRootNodeForGroup(0)->Name(), "settings");
    }
}

TEST(XMLStorageTest, SavedDataIsReadBackByTheNextStartInEachMode) {
    // The same calls and the same results for both modes; callers need not know how the groups are
    // stored.
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "single file");
        TestWorld first(RegisterTypes);
        {
            CXMLStorage& store = MakeStore(first, split, {{0, "scores"}, {1, "options"}});
            const CXMLStorage::Node best = store.AddNodeData(0, "best", {{"value", "120"}, {"name", "Ann"}});
            EXPECT_EQ(store.GetAttributeValue(best, "name"), "Ann");
            EXPECT_EQ(store.AddNodeData(0, "best", {{"value", "999"}}), best) << "an existing element is returned";
            store.AddNodeData(1, "sound", {{"on", "1"}});
            // The final true saves the change. In split mode the SaveLoadData(1) below writes the
            // file of group 1 alone, so without it the new value of group 0 would be lost at the
            // restart.
            store.UpdateAttribute(0, "best", "value", "150", true);
            store.SaveLoadData(1);
        }
        // The inner block has ended, so no reference into the first world is left when it shuts
        // down. The second world is given the first one in order to start from its stored files.
        first.engine().Shutdown();
        TestWorld second(RegisterTypes, first);
        CXMLStorage& store = MakeStore(second, split, {{0, "scores"}, {1, "options"}});
        EXPECT_EQ(store.GetAttributeValue(0, "best", "value"), "150");
        EXPECT_EQ(store.GetAttributeValue(0, "best", "name"), "Ann");
        EXPECT_EQ(store.GetAttributeValue(1, "sound", "on"), "1");
        EXPECT_EQ(store.GetAttributeValue(1, "best", "value"), "") << "each group keeps its own data";
        // AddNodeData was called twice with the name "best" and made one element.
        EXPECT_EQ(store.ChildCount(0), 1);
    }
}

TEST(XMLStorageTest, AGroupReusesTheFirstElementWhoseNameContainsItsName) {
    TestWorld w(RegisterTypes);
    // The text "note" and the existing id 7 are both deliberate inputs: the first is a node that
    // is not an element, the second differs from the ID of the group that will match.
    WriteFile(w.persistentDataPath() / "stashel.xml",
              R"(<settings>note<playerScores id="7"><best value="3"/></playerScores></settings>)");
    CXMLStorage& store = MakeStore(w, false, {{0, "SCORES"}, {1, "text"}});
    // "SCORES" is contained in "playerScores" when case is ignored, so the element is reused with
    // its data.
    EXPECT_EQ(store.GetRootNodeForGroup(0)->Name(), "playerScores");
    EXPECT_EQ(store.GetAttributeValue(0, "best", "value"), "3");
    // In the DOM a text node is named "#text", which contains the name of this group, so a lookup
    // by name alone would pick the text.
    EXPECT_EQ(store.GetRootNodeForGroup(1)->Name(), "text") << "a text node is no group's element";
    // The reused element keeps its id 7 rather than taking the group's 0. The element made for the
    // second group was written by the enable itself.
    EXPECT_EQ(FileShape(w.persistentDataPath() / "stashel.xml"),
              "settings[playerScores(id=7)[best(value=3)] text(id=1)]");
}

// --- finding ---------------------------------------------------------------------------------------------------------

TEST(XMLStorageTest, FindDataContinuesFromThePreviousMatchAndWrapsRound) {
    TestWorld w(RegisterTypes);
    CXMLStorage& store = MakeStore(w, false, {{0, "items"}});
    for (const char* name : {"a", "b", "c", "d"})
        store.AddNodeData(0, name, {});
    // Two more "a" elements: AddNodeData returns the existing one, so these are appended directly.
    XmlNode items = store.GetRootNodeForGroup(0).m_Element;
    // Elements are created through the store's own document, as a DOM tree takes nodes of the
    // document it belongs to. The tag attribute tells elements of the same name apart.
    const auto append = [&](const char* name, const char* tag) {
        XmlNode element = store.m_XmlDocument->CreateElement(name);
        element.SetAttribute("tag", tag);
        items.AppendChild(element);
    };
    append("a", "4"); // index 4
    append("b", "5"); // index 5
    // A reference into the vector, valid here because no group is added before the end of the
    // test.
    CXMLStorage::CGroup& group = store.m_Groups[0];

    // The children are now a b c d a b. With false the search starts at the first child and stores
    // the index of its match in the group.
    EXPECT_EQ(store.FindData(0, "a", false).m_Element, items.Children()[0]);
    EXPECT_EQ(group.ContinueNodeId(), 0);
    // The search begins at the stored index, not after it. To get the next match a caller must
    // first move the index on, as the following lines do: from 1 it passes b, c and d and finds
    // the a at 4.
    EXPECT_EQ(store.FindData(0, "a", true).m_Element, items.Children()[0]) << "the previous match is found again";
    group.setContinueNodeId(1);
    EXPECT_EQ(store.GetAttributeValue(store.FindData(0, "a", true), "tag"), "4");
    EXPECT_EQ(group.ContinueNodeId(), 4);
    // Index 5 is the last child, a b; the search then goes on at 0 and finds the first a.
    group.setContinueNodeId(5);
    EXPECT_EQ(store.FindData(0, "a", true).m_Element, items.Children()[0]) << "wraps round to the start";
    // Starts behind the b at 1, so the match is the one at 5.
    group.setContinueNodeId(2);
    EXPECT_EQ(store.FindData(0, "b", true).m_Element, items.Children()[5]);
    EXPECT_FALSE(store.FindData(0, "z", true));
    // A search without a match resets the index to 0, so the next one starts from the beginning.
    EXPECT_EQ(group.ContinueNodeId(), 0);

    // The continue index past the children after removals starts at the first child.
    group.setContinueNodeId(5);
    // Removes index 5 before index 4, because taking out the lower one first would shift the
    // other. Four children remain, 0 to 3, and the stored 5 points past them.
    store.RemoveNode(group, CXMLStorage::Node{store.m_XmlDocument, items.Children()[5]});
    store.RemoveNode(group, CXMLStorage::Node{store.m_XmlDocument, items.Children()[4]});
    EXPECT_EQ(store.ChildCount(0), 4);
    EXPECT_EQ(store.FindData(0, "d", true).m_Element, items.Children()[3]);
    EXPECT_EQ(group.ContinueNodeId(), 3);
}

TEST(XMLStorageTest, FaultsReachTheCallerAndChangeNothing) {
    TestWorld w(RegisterTypes);
    CXMLStorage& store = MakeStore(w, false, {{0, "items"}});
    store.AddNodeData(0, "best", {{"value", "1"}});
    // The list holds one group, so 1 is the first index past its end; -1 is refused in the same
    // way.
    EXPECT_THROW(store.FindData(1, "best", false), std::out_of_range);
    EXPECT_THROW(store.FindData(-1, "best", false), std::out_of_range);
    // UpdateAttribute changes what exists and creates nothing: an unknown attribute and an unknown
    // element both throw.
    EXPECT_THROW(store.UpdateAttribute(0, "best", "missing", "2", true), std::out_of_range);
    EXPECT_THROW(store.UpdateAttribute(0, "nothing", "value", "2", true), std::out_of_range);
    // An XML name may not begin with a digit or contain a blank.
    EXPECT_THROW(store.AddNodeData(0, "1bad", {}), std::invalid_argument);
    // The valid pair comes first, so an element built step by step would already exist when the
    // bad name is met. The child count below shows that nothing of it remains.
    EXPECT_THROW(store.AddNodeData(0, "fresh", {{"ok", "1"}, {"bad name", "2"}}), std::invalid_argument);
    // Changing calls throw on an empty node, whereas the reading calls at the end of this test
    // answer false or an empty string.
    EXPECT_THROW(store.RemoveNode(store.m_Groups[0], CXMLStorage::Node{}), std::invalid_argument);
    EXPECT_EQ(store.ChildCount(0), 1) << "a refused attribute adds no element";
    EXPECT_FALSE(store.AttributeExist(store.FindData(0, "best", false), "missing"));
    EXPECT_FALSE(store.AttributeExist(CXMLStorage::Node{}, "value"));
    EXPECT_EQ(store.GetAttributeValue(CXMLStorage::Node{}, "value"), "");
}

// --- files that do not load -----------------------------------------------------------------------------------------

TEST(XMLStorageTest, AMalformedFileFaultsAndStaysAsItWas) {
    // The scores element is not closed before the end tag of settings, so the text is not
    // well-formed.
    const std::string broken = R"(<settings><scores id="0"><best value="1"/></settings>)";
    {
        TestWorld w(RegisterTypes);
        // Set before MakeStore, because the fault is logged while the store is being enabled.
        w.log().capture = true;
        WriteFile(w.persistentDataPath() / "stashel.xml", broken);
        CXMLStorage& store = MakeStore(w, false, {{0, "scores"}});
        EXPECT_FALSE(store.IsDataLoaded());
        EXPECT_EQ(LoadedNotes(w), 0);
        EXPECT_TRUE(w.log().Contains("stashel.xml")) << "the fault names the file";
        // The store does not replace a file it cannot read with a fresh one, so the content stays
        // available to whoever repairs it.
        EXPECT_EQ(ReadFile(w.persistentDataPath() / "stashel.xml"), broken);
    }
    {
        // A loaded split store whose second file breaks keeps every group's document on the next enable.
        TestWorld w(RegisterTypes);
        w.log().capture = true;
        CXMLStorage& store = MakeStore(w, true, {{0, "scores"}, {1, "options"}});
        // Not saved, so this value exists in memory alone and would vanish if the document were
        // read again.
        store.AddNodeData(0, "best", {{"value", "9"}});
        const auto scoresDocument = store.m_Groups[0].m_XMLDocument;
        WriteFile(w.persistentDataPath() / "options.xml", broken);
        // Enabling loads every group again. scores.xml is intact and could be read, but the fault
        // in options.xml keeps its old document in place too: the store changes over to all new
        // documents or to none.
        store.gameObject().SetActive(false);
        store.gameObject().SetActive(true);
        EXPECT_TRUE(w.log().Contains("options.xml"));
        EXPECT_EQ(store.m_Groups[0].m_XMLDocument, scoresDocument);
        EXPECT_EQ(store.GetAttributeValue(0, "best", "value"), "9");
        // The one note comes from the first load; a failed load does not run the loaded messages.
        EXPECT_EQ(LoadedNotes(w), 1);
        EXPECT_EQ(ReadFile(w.persistentDataPath() / "options.xml"), broken);
    }
    {
        TestWorld w(RegisterTypes);
        w.log().capture = true;
        // Well-formed, with a suitable scores element inside, so the name of the root is the one
        // reason to refuse it.
        WriteFile(w.persistentDataPath() / "stashel.xml", R"(<other><scores id="0"/></other>)");
        CXMLStorage& store = MakeStore(w, false, {{0, "scores"}});
        EXPECT_FALSE(store.IsDataLoaded());
        EXPECT_TRUE(w.log().Contains("the root element is <other>"));
        EXPECT_EQ(ReadFile(w.persistentDataPath() / "stashel.xml"), R"(<other><scores id="0"/></other>)");
    }
    {
        TestWorld w(RegisterTypes);
        w.log().capture = true;
        // The blanks alone reach the limit and the two tags add 21 bytes. The text is well-formed,
        // so its size is what gets it refused.
        WriteFile(w.persistentDataPath() / "stashel.xml",
                  "<settings>" + std::string(CXMLStorage::kMaxFileBytes, ' ') + "</settings>");
        CXMLStorage& store = MakeStore(w, false, {{0, "scores"}});
        EXPECT_FALSE(store.IsDataLoaded());
        EXPECT_TRUE(w.log().Contains("a settings file may hold"));
    }
}

// --- names
// ------------------------------------------------------------------------------------------------------------

TEST(XMLStorageTest, NamesBecomeFilesOrAreRefused) {
    struct Case {
        std::string name;
        bool accepted;
    };
    // Separators of either kind, two dots in a row, an empty name and a leading digit are refused;
    // a hyphen and a single dot inside a name are accepted. The same names serve as group names in
    // split mode and as m_Filename in single-file mode.
    const std::vector<Case> cases = {{"a", true},   {"a/b", false},  {"..", false},   {"", false},
                                     {"1x", false}, {"a..b", false}, {"b\\c", false}, {"x-1.y", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"");
        {
            TestWorld w(RegisterTypes);
            w.log().capture = true;
            // The valid group "base" comes first to show that a refused group does not stop the
            // others: the store still counts as loaded.
            CXMLStorage& store = MakeStore(w, true, {{0, "base"}, {1, c.name}});
            EXPECT_TRUE(store.IsDataLoaded());
            EXPECT_EQ(store.DoesGroupFileExist(1), c.accepted);
            EXPECT_EQ(static_cast<bool>(store.GetRootNodeForGroup(1)), c.accepted);
            EXPECT_EQ(w.log().Contains("is refused"), !c.accepted);
            // Adding "2" does not turn a refused name into an accepted one; even the empty name
            // becomes "2", which starts with a digit. A refused group gives a negative index.
            EXPECT_EQ(store.CreateGroupNode(2, c.name + "2", true) >= 0, c.accepted);
            // Nothing is written outside the persistent-data folder, nor beside it under a refused name.
            std::size_t files = 0;
            // Searches subfolders too, since a name like "a/b" would put its file there.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(w.persistentDataPath()))
                if (entry.path().extension() == ".xml") ++files;
            // Accepted names give three files: base, the name itself and the name with "2".
            // Refused ones leave base alone.
            EXPECT_EQ(files, c.accepted ? 3u : 1u);
        }
        {
            TestWorld w(RegisterTypes);
            w.log().capture = true;
            CXMLStorage& store = MakeStore(w, false, {{0, "base"}}, c.name);
            // In single-file mode the name concerns all groups, so refusing it leaves the store
            // unloaded, unlike a refused group in split mode.
            EXPECT_EQ(store.IsDataLoaded(), c.accepted) << "a refused file name loads nothing";
            EXPECT_EQ(std::filesystem::exists(w.persistentDataPath() / (c.name + ".xml")), c.accepted);
        }
    }
}

TEST(XMLStorageTest, ASplitModeRepeatIsRefused) {
    TestWorld w(RegisterTypes);
    w.log().capture = true;
    // The names differ in case only, and on a file system that ignores case both would be the same
    // file. The earlier group keeps it and the later one gets no document.
    CXMLStorage& store = MakeStore(w, true, {{0, "scores"}, {1, "Scores"}});
    EXPECT_TRUE(store.DoesGroupFileExist(0));
    EXPECT_FALSE(store.GetRootNodeForGroup(1));
    EXPECT_TRUE(w.log().Contains("an earlier group has the same file"));
    // The comparison covers groups made at run time as well. A refusal returns -1 and adds nothing
    // to the list, so the indexes of existing groups stay valid.
    EXPECT_EQ(store.CreateGroupNode(5, "SCORES", true), -1);
    EXPECT_EQ(store.m_Groups.size(), 2u);
}

// --- groups made at run time -----------------------------------------------------------------------------------------

TEST(XMLStorageTest, CreateGroupNodeSavesTheNewGroupWithoutLosingChanges) {
    {
        TestWorld w(RegisterTypes);
        CXMLStorage& store = MakeStore(w, false, {{0, "scores"}});
        store.AddNodeData(0, "best", {{"value", "5"}});
        // Returns the position in m_Groups, here 1, and not the ID 3. That position is what the
        // later calls expect.
        EXPECT_EQ(store.CreateGroupNode(3, "extra", true), 1);
        EXPECT_EQ(store.LastCreatedGroup().m_Name, "extra");
        EXPECT_EQ(store.GetAttributeValue(0, "best", "value"), "5") << "the unsaved change is kept in memory";
        // All groups share one document, so saving the new group also writes the change to scores
        // that had not been saved before.
        EXPECT_EQ(FileShape(w.persistentDataPath() / "stashel.xml"),
                  "settings[scores(id=0)[best(value=5)] extra(id=3)]");
        store.AddNodeData(1, "flag", {{"on", "1"}});
        EXPECT_EQ(store.GetAttributeValue(1, "flag", "on"), "1");
    }
    {
        TestWorld w(RegisterTypes);
        CXMLStorage& store = MakeStore(w, true, {{0, "scores"}});
        store.AddNodeData(0, "best", {{"value", "5"}});
        // Without saving, the group is usable at once but exists in memory only until SaveLoadData
        // is called with its index.
        EXPECT_EQ(store.CreateGroupNode(3, "extra", false), 1);
        EXPECT_FALSE(store.DoesGroupFileExist(1)) << "not written without save";
        store.AddNodeData(1, "flag", {{"on", "1"}});
        store.SaveLoadData(1);
        EXPECT_EQ(FileShape(w.persistentDataPath() / "extra.xml"), "settings[flag(on=1)]");
        // scores.xml still has the bare root from the first enable, while the value 5 remains in
        // memory. Each group of a split store has to be saved by itself.
        EXPECT_EQ(FileShape(w.persistentDataPath() / "scores.xml"), "settings") << "the other group is not saved";
        EXPECT_EQ(store.GetAttributeValue(0, "best", "value"), "5");
    }
}

TEST(XMLStorageTest, AddNodeDataWithoutGroupsMakesGroupZero) {
    TestWorld w(RegisterTypes);
    CXMLStorage& store = MakeStore(w, false, {});
    // With an empty list the call first makes a group, named after the element, and then adds the
    // element to it. Index 0 is therefore valid here although no group was set up.
    store.AddNodeData(0, "profile", {{"name", "Ann"}});
    ASSERT_EQ(store.m_Groups.size(), 1u);
    EXPECT_EQ(store.m_Groups[0].m_Name, "profile");
    EXPECT_EQ(store.GetAttributeValue(0, "profile", "name"), "Ann");
}

TEST(XMLStorageTest, HandlesTakenBeforeAReloadStayReadable) {
    TestWorld w(RegisterTypes);
    CXMLStorage& store = MakeStore(w, false, {{0, "scores"}});
    store.AddNodeData(0, "best", {{"value", "5"}});
    // Puts the value 5 on disk. The 6 set below goes through the overload that takes a node and is
    // not saved, so file and memory differ when the reload comes.
    store.SaveLoadData(0);
    const CXMLStorage::Node before = store.FindData(0, "best", false);
    store.UpdateAttribute(0, before, "value", "6");
    // Switching the object off and on reads the file into a new document, which discards the
    // unsaved 6 for the store.
    store.gameObject().SetActive(false);
    store.gameObject().SetActive(true);
    EXPECT_EQ(LoadedNotes(w), 2) << "each enable loads again and runs the loaded messages";
    const CXMLStorage::Node after = store.FindData(0, "best", false);
    // The two handles name the same element by content, but they belong to different documents and
    // so compare unequal.
    EXPECT_NE(after, before);
    EXPECT_EQ(store.GetAttributeValue(after, "value"), "5") << "the reload reads the file";
    // A Node holds its document along with the element, which keeps the replaced document alive
    // for as long as the handle exists. Changes made through such a handle no longer reach the
    // store.
    EXPECT_EQ(store.GetAttributeValue(before, "value"), "6") << "the old handle still reads its own document";
    EXPECT_EQ(before->ParentNode().Name(), "scores");
}

TEST(XMLStorageTest, DoesUserAttributeExistReadsAParsedElement) {
    TestWorld w(RegisterTypes);
    // The store needs no groups here, because the call looks at the element passed in and not at
    // stored data.
    CXMLStorage& store = MakeStore(w, false, {});
    XmlParser parser(R"(<item Name="x" size="2"/>)");
    const auto root = parser.Parse();
    EXPECT_TRUE(store.DoesUserAttributeExist(root, "size"));
    EXPECT_FALSE(store.DoesUserAttributeExist(root, "name")) << "exact names";
    // A null element answers false, so the result of a parse without a root can be passed on
    // unchecked.
    EXPECT_FALSE(store.DoesUserAttributeExist(nullptr, "size"));
}

} // namespace
