/*
 * Exercises an XML document type and its node handles by parsing, walking, selecting, editing and
 * writing small documents. Tests without a fixture work on strings through LoadXml and ToString,
 * while those on the fixture get a fresh temporary folder and go through Save and Load. Loading
 * and saving report failure by returning false with the reason in lastError, whereas forbidden
 * edits throw, so the two are checked in different ways. A handle keeps naming the same node after
 * that node is moved or detached, and an empty handle stands for "no such node".
 */
#include "platform/xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

using platform::XmlAttribute;
using platform::XmlDocument;
using platform::XmlNode;
using platform::XmlNodeType;

namespace {

// The raw string starts right after its opening parenthesis because an XML declaration has to be
// the first thing in the text. The attributes of sheets are out of alphabetical order so that a
// sorted list would be noticed, and note mixes text, an element, an entity and CDATA. Several
// tests share this text and depend on its exact contents.
constexpr const char* kAtlas = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- made by the atlas tool -->
<Settings>
  <sheets count="2" z="last" a="first">
    <sheet id="0" path="textures/a.png">
      <image name="x"/>
    </sheet>
    <!-- between the sheets -->
    <sheet id="1" path="textures/b.png"/>
  </sheets>
  <note>Hello <b>bold</b> &amp; <![CDATA[raw <text>]]></note>
</Settings>
)";

// Keeps the order of the nodes, so comparing the result checks order as well as membership.
std::vector<std::string> Names(const std::vector<XmlNode>& nodes) {
    std::vector<std::string> names;
    for (const XmlNode& n : nodes)
        names.push_back(n.Name());
    return names;
}

class XmlFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-xml-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A directory iterator gives no fixed order, so a caller expecting more than one name has to
    // sort the result before comparing.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        return names;
    }

    std::filesystem::path m_dir;
};

} // namespace

TEST(Xml, LoadAndWalk) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(kAtlas)) << doc.lastError();
    EXPECT_EQ(doc.lastError(), "");
    const XmlNode root = doc.DocumentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.Name(), "Settings");
    EXPECT_EQ(root.NodeType(), XmlNodeType::Element);
    // The declaration and the comments are kept but not listed.
    EXPECT_EQ(doc.FirstChild(), root);
    EXPECT_EQ(doc.ChildNodes().size(), 1u);
    EXPECT_EQ(doc.Node().NodeType(), XmlNodeType::Document);
    // Walking up ends at the document node: it is the parent of the root element and its own
    // parent is an empty handle.
    EXPECT_EQ(root.ParentNode(), doc.Node());
    EXPECT_FALSE(doc.Node().ParentNode());

    EXPECT_EQ(Names(root.Children()), (std::vector<std::string>{"sheets", "note"}));
    const XmlNode sheets = root.FirstChild();
    EXPECT_EQ(sheets.Attributes(),
              (std::vector<XmlAttribute>{{"count", "2"}, {"z", "last"}, {"a", "first"}})); // document order
    EXPECT_EQ(sheets.Attribute("z"), "last");
    // A missing attribute reads as an empty string, so only HasAttribute can tell it from an
    // attribute that is present but empty.
    EXPECT_EQ(sheets.Attribute("missing"), "");
    EXPECT_TRUE(sheets.HasAttribute("a"));
    EXPECT_FALSE(sheets.HasAttribute("missing"));

    const XmlNode first = sheets.FirstChild();
    const XmlNode second = first.NextSibling(); // the comment between them is skipped
    EXPECT_EQ(first.Attribute("id"), "0");
    EXPECT_EQ(second.Attribute("id"), "1");
    // Stepping past the last sibling gives an empty handle, which tests false and can end a loop.
    EXPECT_FALSE(second.NextSibling());
    EXPECT_EQ(second.ParentNode(), sheets);
    EXPECT_EQ(sheets.NextSibling().Name(), "note");

    const XmlNode note = root.Children()[1];
    // ChildNodes lists text and CDATA as well as elements. Here that makes four: "Hello ", the b
    // element, " & " and the CDATA section, while Children further down counts just the one
    // element.
    const std::vector<XmlNode> parts = note.ChildNodes();
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].NodeType(), XmlNodeType::Text);
    EXPECT_EQ(parts[0].Name(), "#text");
    EXPECT_EQ(parts[0].Value(), "Hello ");
    EXPECT_EQ(parts[1].Name(), "b");
    // An element has no value of its own; its text sits in child nodes and is read through
    // InnerText.
    EXPECT_EQ(parts[1].Value(), "");
    // The entity is decoded on loading, and the spaces on both sides of it belong to the text and
    // are kept.
    EXPECT_EQ(parts[2].Value(), " & ");
    EXPECT_EQ(parts[3].NodeType(), XmlNodeType::CData);
    EXPECT_EQ(parts[3].Name(), "#cdata-section");
    EXPECT_EQ(note.Children().size(), 1u);
    // InnerText joins the text and CDATA of all descendants in order: "Hello " + "bold" + " & " +
    // "raw <text>". The root gives the same string because sheets holds no text and the line
    // breaks and indentation between elements add nothing.
    EXPECT_EQ(note.InnerText(), "Hello bold & raw <text>");
    EXPECT_EQ(root.InnerText(), "Hello bold & raw <text>");
    EXPECT_EQ(parts[1].InnerXml(), "bold");
    // Mixed content has to be written without added line breaks or indentation, as these would
    // become part of the text. The ampersand is escaped again and the CDATA section stays one.
    EXPECT_EQ(note.OuterXml(), "<note>Hello <b>bold</b> &amp; <![CDATA[raw <text>]]></note>");
}

TEST(Xml, SelectPaths) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(kAtlas));
    const XmlNode sheet = doc.SelectSingleNode("Settings/sheets/sheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.Attribute("id"), "0");
    // The same path matches two sheets; SelectSingleNode above returned the first of them in
    // document order.
    EXPECT_EQ(doc.SelectNodes("Settings/sheets/sheet").size(), 2u);
    const XmlNode sheets = doc.SelectSingleNode("Settings/sheets");
    EXPECT_EQ(sheets.SelectSingleNode("sheet/image").Attribute("name"), "x");
    // A leading slash restarts at the document, whichever node the search is called on; without it
    // the path starts at the children of that node.
    EXPECT_EQ(sheet.SelectSingleNode("/Settings/note").Name(), "note");
    EXPECT_EQ(sheet.SelectSingleNode("/").NodeType(), XmlNodeType::Document);
    // Each path fails for its own reason: an unknown name, a name that is not a direct child of
    // the document, an empty step in the middle, an empty step at the end, no step at all, and a
    // difference in letter case. A double slash is therefore not a search through all descendants.
    for (const char* missing : {"Settings/nope", "sheets", "Settings//sheet", "Settings/sheets/", "", "settings"})
        EXPECT_FALSE(doc.SelectSingleNode(missing)) << '"' << missing << '"';

    // Matches across branches come in document order.
    ASSERT_TRUE(doc.LoadXml(R"(<r><a><x i="1"/><x i="2"/></a><b><x i="9"/></b><a><x i="3"/></a></r>)"));
    // The two a branches give 1, 2 and 3. The x numbered 9 sits under b, off the path, although it
    // comes before 3 in the text.
    std::vector<std::string> ids;
    for (const XmlNode& x : doc.SelectNodes("/r/a/x"))
        ids.push_back(x.Attribute("i"));
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(Xml, MalformedInputNamesLineAndColumn) {
    // The error is a fragment looked for anywhere in lastError. Columns count from 1 and point at
    // the tag name: in the first case the second line has two spaces, <b> in columns 3 to 5 and </
    // in 6 and 7, so the wrong name c is at column 8. The unterminated attribute fixes only the
    // line.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"<a>\n  <b></c></a>", "line 2, column 8: "},
        {"<root>\n<item name=\"x></root>", "line 2, column "},
        {"", "No document element"},
        {"just text", "No document element"},
        {"<a/>\n<b/>", "line 2, column 2: Multiple root elements"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        // A good document is loaded first so that the failed load has something to clear;
        // otherwise the last check would pass even if old content were kept.
        ASSERT_TRUE(doc.LoadXml("<old/>"));
        EXPECT_FALSE(doc.LoadXml(c.text)) << c.text;
        EXPECT_NE(doc.lastError().find(c.error), std::string::npos) << c.text << " -> " << doc.lastError();
        EXPECT_FALSE(doc.DocumentElement()) << "a failed load leaves the document empty";
    }
}

TEST(Xml, EditInPlace) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(R"(<settings><audio id="0" volume="1"/><video id="1">old<x/></video></settings>)"));
    XmlNode root = doc.DocumentElement();
    XmlNode audio = root.FirstChild();
    audio.SetAttribute("volume", "0.5"); // updates in place
    audio.SetAttribute("muted", "1");    // appends
    EXPECT_EQ(audio.Attributes(), (std::vector<XmlAttribute>{{"id", "0"}, {"volume", "0.5"}, {"muted", "1"}}));

    XmlNode video = audio.NextSibling();
    // Children skips the text "old", so index 0 is the x element. The handle is taken before the
    // content is replaced, to see what becomes of it.
    XmlNode oldX = video.Children()[0];
    // Replaces all children, here the text and x, with a single text node. The argument is plain
    // text, so its markup characters are stored as characters and not parsed.
    video.SetInnerText("new & <shiny>");
    EXPECT_EQ(video.InnerText(), "new & <shiny>");
    EXPECT_EQ(video.ChildNodes().size(), 1u);
    EXPECT_EQ(oldX.Name(), "x"); // a replaced child is detached, not destroyed
    EXPECT_FALSE(oldX.ParentNode());
    video.SetInnerText("again");
    EXPECT_EQ(video.OuterXml(), R"(<video id="1">again</video>)");
    // An empty string leaves no child at all instead of an empty text node.
    video.SetInnerText("");
    EXPECT_TRUE(video.ChildNodes().empty());

    // Removing and moving keep the handle.
    XmlNode removed = root.RemoveChild(audio);
    EXPECT_EQ(removed, audio);
    EXPECT_FALSE(audio.ParentNode());
    EXPECT_EQ(Names(root.Children()), (std::vector<std::string>{"video"}));
    EXPECT_EQ(doc.ToString().find("audio"), std::string::npos);
    video.AppendChild(audio);
    EXPECT_EQ(audio.ParentNode(), video);
    root.AppendChild(audio); // moves it out of video again
    EXPECT_EQ(Names(root.Children()), (std::vector<std::string>{"video", "audio"}));
    EXPECT_TRUE(video.Children().empty());
    // The append just before moved audio under root, so it is no longer a child of video and
    // cannot be removed through it.
    EXPECT_THROW(video.RemoveChild(audio), std::invalid_argument);
}

// A bad argument gives std::invalid_argument, and a node that cannot take the edit, such as the
// document node or an empty handle, gives std::logic_error. The first type derives from the
// second, so the logic_error checks would accept either.
TEST(Xml, ForbiddenEditsThrow) {
    XmlDocument doc;
    XmlDocument other;
    ASSERT_TRUE(doc.LoadXml("<a><b/></a>"));
    ASSERT_TRUE(other.LoadXml("<z/>"));
    XmlNode a = doc.DocumentElement();
    XmlNode b = a.FirstChild();
    // A node can only be appended within the document it belongs to.
    EXPECT_THROW(a.AppendChild(other.DocumentElement()), std::invalid_argument);
    EXPECT_THROW(b.AppendChild(a), std::invalid_argument); // an ancestor
    EXPECT_THROW(b.AppendChild(b), std::invalid_argument);
    // The document already has its root element a, and XML allows just one.
    EXPECT_THROW(doc.AppendChild(doc.CreateElement("second")), std::invalid_argument);
    EXPECT_THROW(a.AppendChild(XmlNode()), std::invalid_argument);
    EXPECT_THROW(doc.CreateElement("two words"), std::invalid_argument);
    EXPECT_THROW(doc.CreateElement(""), std::invalid_argument);
    EXPECT_THROW(doc.CreateElement("#detached"), std::invalid_argument);
    EXPECT_THROW(a.SetAttribute("bad name", "1"), std::invalid_argument);
    EXPECT_THROW(doc.Node().SetInnerText("x"), std::logic_error);
    EXPECT_THROW(doc.Node().SetAttribute("x", "1"), std::logic_error);

    // Reads on an empty handle give neutral values while writes throw. This lets calls be chained,
    // as in reading an attribute from a selection that found nothing, without a check at each
    // step.
    const XmlNode empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.NodeType(), XmlNodeType::None);
    EXPECT_EQ(empty.Name(), "");
    EXPECT_EQ(empty.Attribute("x"), "");
    EXPECT_TRUE(empty.ChildNodes().empty());
    EXPECT_FALSE(empty.SelectSingleNode("a"));
    EXPECT_THROW(XmlNode().SetAttribute("x", "1"), std::logic_error);
}

TEST_F(XmlFiles, BuildSaveAndReload) {
    XmlDocument doc;
    // AppendChild returns a handle to the appended node, so creating, appending and keeping the
    // handle fit in one statement.
    XmlNode root = doc.AppendChild(doc.CreateElement("settings"));
    // A created element belongs to the document but is not part of its tree until appended. It
    // must stay out of the output, and its handle must still be usable after the save.
    const XmlNode unused = doc.CreateElement("never-appended");
    for (int id = 0; id < 2; ++id) {
        XmlNode group = doc.CreateElement(id == 0 ? "audio" : "video");
        group.SetAttribute("id", std::to_string(id));
        root.AppendChild(group);
    }
    XmlNode text = doc.CreateElement("text");
    // The value holds the characters that need escaping inside a quoted attribute. They are given
    // and read back raw; escaping happens only in the written text.
    text.SetAttribute("quote", "a<b & \"c\"");
    text.SetInnerText("Hello <world> & ünïcödé");
    root.AppendChild(text);
    // The space at the end of "Hello " comes right before a child element, so it is lost if the
    // writer or the reader trims text. The reloaded paragraph must read "Hello you".
    XmlNode mixed = root.AppendChild(doc.CreateElement("p"));
    mixed.SetInnerText("Hello ");
    mixed.AppendChild(doc.CreateElement("b")).SetInnerText("you");

    const std::filesystem::path file = m_dir / "stashel.xml";
    ASSERT_TRUE(doc.Save(file)) << doc.lastError();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test. The document was built without a declaration, so ToString supplies it.
    EXPECT_EQ(doc.ToString().rfind("<?xml version=\"1.0\"?>\n", 0), 0u);
    EXPECT_EQ(doc.ToString().find("never-appended"), std::string::npos);
    EXPECT_TRUE(unused);

    XmlDocument back;
    ASSERT_TRUE(back.Load(file)) << back.lastError();
    EXPECT_EQ(back.DocumentElement().OuterXml(), doc.DocumentElement().OuterXml());
    EXPECT_EQ(Names(back.DocumentElement().Children()), (std::vector<std::string>{"audio", "video", "text", "p"}));
    EXPECT_EQ(back.SelectSingleNode("settings/video").Attribute("id"), "1");
    EXPECT_EQ(back.SelectSingleNode("settings/text").Attribute("quote"), "a<b & \"c\"");
    EXPECT_EQ(back.SelectSingleNode("settings/text").InnerText(), "Hello <world> & ünïcödé");
    EXPECT_EQ(back.SelectSingleNode("settings/p").InnerText(), "Hello you");

    // A loaded file's own declaration and comments survive a save.
    ASSERT_TRUE(back.LoadXml(kAtlas));
    ASSERT_TRUE(back.Save(file));
    // The file is read as plain bytes because the node lists leave out the declaration and the
    // comments.
    std::ifstream in(file);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << saved;
    EXPECT_NE(saved.find("<!-- between the sheets -->"), std::string::npos);
}

TEST_F(XmlFiles, SaveIsAtomicAndLeavesNoTemporaryFile) {
    const std::filesystem::path file = m_dir / "groups.xml";
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml("<settings><a/></settings>"));
    ASSERT_TRUE(doc.Save(file));
    // Owner-only access differs from what a new file gets under a common umask, so finding it
    // after the second save shows that the mode was carried over.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    doc.DocumentElement().FirstChild().SetAttribute("v", "2");
    ASSERT_TRUE(doc.Save(file));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"groups.xml"}));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the replaced file's permissions are kept";
    XmlDocument back;
    ASSERT_TRUE(back.Load(file));
    EXPECT_EQ(back.SelectSingleNode("settings/a").Attribute("v"), "2");

    // A target that cannot be replaced (a folder) fails, names the path, and leaves the folder as it was.
    std::filesystem::create_directory(m_dir / "taken");
    EXPECT_FALSE(doc.Save(m_dir / "taken"));
    EXPECT_NE(doc.lastError().find("taken"), std::string::npos) << doc.lastError();
    auto entries = Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"groups.xml", "taken"}));
    // A missing parent folder makes the save fail, and the message still names the requested file.
    EXPECT_FALSE(doc.Save(m_dir / "missing" / "x.xml"));
    EXPECT_NE(doc.lastError().find("x.xml"), std::string::npos) << doc.lastError();
}

TEST_F(XmlFiles, LoadErrorsNameTheFile) {
    XmlDocument doc;
    EXPECT_FALSE(doc.Load(m_dir / "absent.xml"));
    EXPECT_NE(doc.lastError().find("absent.xml"), std::string::npos) << doc.lastError();

    const std::filesystem::path bad = m_dir / "bad.xml";
    std::ofstream(bad) << "<settings>\n  <group id=\"0\">\n</settings>\n";
    EXPECT_FALSE(doc.Load(bad));
    EXPECT_NE(doc.lastError().find("bad.xml: line 3, column "), std::string::npos) << doc.lastError();
}

TEST(Xml, WritingIndentsByDepthOnlyUpToABound) {
    // Builds that many elements inside one another: nested(2) is "<e><e></e></e>".
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e>";
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    // A shallow document is indented by depth; a deep one gets a line per element and stays linear in its size.
    const struct {
        int depth;
        const char* secondLine;
        const char* thirdLine;
    } cases[] = {{3, "  <e>", "    <e />"}, {64, "  <e>", "    <e>"}, {65, "<e>", "<e>"}, {100000, "<e>", "<e>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        XmlDocument doc;
        const std::string source = nested(c.depth);
        ASSERT_TRUE(doc.LoadXml(source)) << doc.lastError();
        const std::string text = doc.ToString();
        std::vector<std::string> lines;
        // Cuts off the first four lines only, so the deepest case is not split in full. Without a
        // final newline the end of the text closes the last line.
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            if (lines.size() == 4) break;
        }
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[1], "<e>");
        EXPECT_EQ(lines[2], c.secondLine);
        EXPECT_EQ(lines[3], c.thirdLine);
        if (c.depth > 64) {
            // The source takes 7 characters per level, so the limit is 28. Flat output needs about
            // 9, an opening and a closing line, whereas indenting by depth would grow with the
            // square of the depth.
            EXPECT_LT(text.size(), 4 * source.size());
        }
    }
}

TEST(XmlDocumentTest, TheInnerTextOfADeepDocumentIsCollectedInDocumentOrder) {
    // Text at every level of a 100,000-deep document, read without running out of stack.
    constexpr int kDepth = 100000;
    std::string source;
    // Adds an x at levels 0, 25000, 50000 and 75000, which makes four.
    for (int i = 0; i < kDepth; ++i)
        source += i % 25000 == 0 ? "<e>x" : "<e>";
    source += "<![CDATA[core]]>";
    // The first closing tag ends the innermost element, so "tail" belongs to its parent and
    // follows "core" in document order.
    for (int i = 0; i < kDepth; ++i)
        source += i == 0 ? "</e>tail" : "</e>";
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml("<root>" + source + "</root>")) << doc.lastError();
    EXPECT_EQ(doc.DocumentElement().InnerText(), "xxxxcoretail");
}
