// Scene files and templates: every value kind, references, placements, copies and the load errors.

#include "platform/testing/test_world.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace platform;
using platform::testing::TestWorld;

namespace {

// The order matters: a scene may give a value by number, counted from 0, so 2 loads as Sleepy. The
// load error for an unknown name lists the values in this order too.
enum class Mood { Calm, Angry, Sleepy };
BOOST_DESCRIBE_ENUM(Mood, Calm, Angry, Sleepy)

struct Inner {
    // The default is not zero, so a test can tell a field left out of the file (still 1) from one
    // that was cleared.
    int m_Count = 1;
    std::string m_Label;
    Ref<GameObject> m_Object;
};

// Held through shared_ptr in the fields below, so a scene can also give null for it, and a copy
// must make its own record instead of sharing the pointer.
struct Shared {
    float m_Weight = 0.5f;
};

// Carries one field for each kind of value the loader reads. A new field must also be added to
// RegisterTestTypes, since a scene that names an unregistered one is refused with "unknown field".
class Probe : public Behaviour {
public:
    bool m_Bool = false;
    int m_Int = 0;
    float m_Float = 0;
    std::string m_Text;
    Mood m_Mood = Mood::Calm;
    Vector2 m_Vec2;
    Vector3 m_Vec3;
    Vector4 m_Vec4;
    Color m_Colour;
    Rect m_Rect;
    std::vector<int> m_Ints;
    std::vector<Inner> m_Inners;
    Inner m_Inner;
    std::shared_ptr<Shared> m_Shared;
    std::vector<std::shared_ptr<Shared>> m_SharedList;
    Ref<GameObject> m_Target;
    Ref<Probe> m_Peer;
    Ref<GameObject> m_Template;
    AnimationCurve m_Curve;
    std::shared_ptr<TextAsset> m_Text_Asset;
    // Not registered as a field, so a scene cannot set it and it counts nothing but the calls of
    // the handler.
    int loadedCalls = 0;
    void OnFieldsLoaded() override { ++loadedCalls; }
};

// Has no fields; it serves as the wrong component in tests of references and overrides that name
// another type.
class Other : public Behaviour {};

void RegisterTestTypes(TypeRegistry& reg) {
    // The registered name appears in errors about a nested field, as in "unknown field of
    // Test.Inner".
    reg.record<Inner>("Test.Inner")
        .field("m_Count", &Inner::m_Count)
        .field("m_Label", &Inner::m_Label)
        .field("m_Object", &Inner::m_Object);
    reg.record<Shared>("Test.Shared").field("m_Weight", &Shared::m_Weight);
    reg.type<Probe>("Test.Probe")
        .field("m_Bool", &Probe::m_Bool)
        .field("m_Int", &Probe::m_Int)
        .field("m_Float", &Probe::m_Float)
        .field("m_Text", &Probe::m_Text)
        .field("m_Mood", &Probe::m_Mood)
        .field("m_Vec2", &Probe::m_Vec2)
        .field("m_Vec3", &Probe::m_Vec3)
        .field("m_Vec4", &Probe::m_Vec4)
        .field("m_Colour", &Probe::m_Colour)
        .field("m_Rect", &Probe::m_Rect)
        .field("m_Ints", &Probe::m_Ints)
        .field("m_Inners", &Probe::m_Inners)
        .field("m_Inner", &Probe::m_Inner)
        .field("m_Shared", &Probe::m_Shared)
        .field("m_SharedList", &Probe::m_SharedList)
        .field("m_Target", &Probe::m_Target)
        .field("m_Peer", &Probe::m_Peer)
        .field("m_Template", &Probe::m_Template)
        .field("m_Curve", &Probe::m_Curve)
        .field("m_Text_Asset", &Probe::m_Text_Asset);
    reg.type<Other>("Test.Other");
}

// The references run in three ways: from the root down to Trail, from a record inside a list back
// to the root, and from Trail up to the root's component. A copy has to redirect all three to its
// own objects.
const char* kBallTemplate = R"({"objects": [
    {"name": "Ball", "active": true, "components": [
        {"type": "Test.Probe", "fields": {"m_Int": 1, "m_Target": {"ref": "Ball/Trail"},
                                          "m_Inners": [{"m_Object": {"ref": "Ball"}}]}}],
     "children": [
        {"name": "Trail", "components": [{"type": "Test.Probe", "fields": {"m_Peer": {"ref": "Ball",
                                                                         "component": "Test.Probe"}}}]}]}]})";

// Copies through bases: a record and a component each with a base that holds fields, and properties that refuse
// negative values when they are set (so a copy of a negative value fails).
struct BaseRecord {
    int m_Low = 0;
};
struct DerivedRecord : BaseRecord {
    int m_High = 0;
};

class PickyBase : public Behaviour {
public:
    int m_BaseValue = 0;
    int m_BaseChecked = 0;
};

class Picky : public PickyBase {
public:
    DerivedRecord m_Record;
    int m_Checked = 0;
};

// The exception's text becomes the end of the error line for the field, as in
// "Test.Picky.m_Checked: negative".
int Checked(int value) {
    if (value < 0) throw std::invalid_argument("negative");
    return value;
}

void RegisterPickyTypes(TypeRegistry& reg) {
    reg.record<BaseRecord>("Test.BaseRecord").field("m_Low", &BaseRecord::m_Low);
    // Naming the base brings m_Low into the derived record; without it a copy would have no way to
    // learn of that field and would leave it at 0.
    reg.record<DerivedRecord>("Test.DerivedRecord").base<BaseRecord>().field("m_High", &DerivedRecord::m_High);
    // The checked value is registered as a getter and a setter. A copy goes through the setter,
    // whereas a test that writes the member directly skips the check and can plant a negative
    // value.
    reg.type<PickyBase>("Test.PickyBase")
        .field("m_BaseValue", &PickyBase::m_BaseValue)
        .property<int>(
            "m_BaseChecked", [](const PickyBase& p) { return p.m_BaseChecked; },
            [](PickyBase& p, int v) { p.m_BaseChecked = Checked(v); });
    reg.type<Picky>("Test.Picky")
        .base<PickyBase>()
        .field("m_Record", &Picky::m_Record)
        .property<int>(
            "m_Checked", [](const Picky& p) { return p.m_Checked; }, [](Picky& p, int v) { p.m_Checked = Checked(v); });
}

// Gives the error lines of a refused scene, each ended by a line break, or an empty text when the
// scene loads. One case below relies on that final line break to show that a message ends where it
// should. An exception of another type passes through and fails the test.
std::string ErrorsOf(TestWorld& w, const std::string& json) {
    try {
        w.LoadScene(json);
    } catch (const SceneLoadError& e) {
        std::string all;
        for (const auto& line : e.errors()) all += line + "\n";
        return all;
    }
    return "";
}

} // namespace

TEST(SceneFile, EveryValueKindLoadsAndReadsBackUnchanged) {
    TestWorld w(RegisterTestTypes);
    // The template and the text resource must exist before the scene is loaded, because its fields
    // refer to both by name.
    w.WriteDataFile("templates/Ball.json", kBallTemplate);
    w.WriteDataFile("resources/text/hello.txt", "hello there");
    // Enum values are given both by name ("Angry") and by number (2), a list of shared records
    // holds both an empty record and null, and "index": 1 picks the second component of its type,
    // counting from 0. The infinite tangent is written as text because JSON has no number for it.
    const std::string scene = R"({"settings": {"fixedDeltaTime": 0.01, "gravity": [0, -5]},
      "objects": [
        {"name": "Root", "layer": 3, "tag": "Board", "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 2],
         "components": [{"type": "Test.Probe", "fields": {
            "m_Bool": true, "m_Int": -7, "m_Float": 2.5, "m_Text": "héllo \"quoted\"", "m_Mood": "Angry",
            "m_Vec2": [1, 2], "m_Vec3": [1, 2, 3], "m_Vec4": [1, 2, 3, 4], "m_Colour": [1, 0.5, 0.25, 0.75],
            "m_Rect": [0, 0, 10, 20], "m_Ints": [1, 2, 3],
            "m_Inners": [{"m_Count": 2, "m_Label": "a"}, {"m_Object": {"ref": "Root/Kid"}}],
            "m_Inner": {"m_Label": "solo"}, "m_Shared": {"m_Weight": 2}, "m_SharedList": [{}, null],
            "m_Target": {"ref": "Root/Kid"}, "m_Peer": {"ref": "Root/Kid", "component": "Test.Probe", "index": 1},
            "m_Template": {"template": "Ball"},
            "m_Curve": {"keys": [[0, 0, 0, 1], [1, 1, "Infinity", 0]], "preWrap": "Loop", "postWrap": "PingPong"},
            "m_Text_Asset": {"asset": "text/hello"}}}],
         "children": [{"name": "Kid", "active": false, "components": [
            {"type": "Test.Probe", "enabled": false}, {"type": "Test.Probe", "fields": {"m_Mood": 2}}]}]}]})";
    Scene& loaded = w.LoadScene(scene);
    auto* p = w.world().Find("Root")->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w.world().time().fixedDeltaTime, 0.01f);
    EXPECT_EQ(w.world().settings.gravity.y, -5);
    EXPECT_TRUE(p->m_Bool);
    EXPECT_EQ(p->m_Int, -7);
    EXPECT_EQ(p->m_Mood, Mood::Angry);
    EXPECT_EQ(p->m_Colour.b, 0.25f);
    ASSERT_EQ(p->m_Inners.size(), 2u);
    EXPECT_EQ(p->m_Inners[0].m_Count, 2);
    EXPECT_EQ(p->m_Inners[1].m_Count, 1); // a record's missing fields keep their defaults
    EXPECT_EQ(p->m_Inners[1].m_Object->name, "Kid");
    EXPECT_EQ(p->m_Shared->m_Weight, 2);
    EXPECT_EQ(p->m_SharedList.size(), 2u);
    // null stays in the list as an empty pointer and keeps its place, so the size is still 2.
    EXPECT_EQ(p->m_SharedList[1], nullptr);
    // Kid must have loaded inactive: an active one gives null here and the assertion below ends
    // the test before the pointer is used.
    GameObject* kid = w.world().Find("Root")->transform().GetChild(0)->gameObject().activeSelf()
                          ? nullptr
                          : &w.world().Find("Root")->transform().GetChild(0)->gameObject();
    ASSERT_NE(kid, nullptr);
    // The components from the file start at slot 1 of this list, so index 1 among the Probes is
    // slot 2.
    EXPECT_EQ(p->m_Peer.get(), kid->components()[2]); // the second Test.Probe
    EXPECT_EQ(p->m_Peer->m_Mood, Mood::Sleepy);
    EXPECT_TRUE(p->m_Template->isTemplate());
    EXPECT_TRUE(std::isinf(p->m_Curve.keys[1].inTangent));
    EXPECT_EQ(p->m_Text_Asset->text, "hello there");
    EXPECT_EQ(p->loadedCalls, 1);
    EXPECT_FALSE(static_cast<Behaviour*>(kid->components()[1])->enabled());
    EXPECT_EQ(w.world().Find("Root")->layer, 3);

    // Read back, load into a fresh world, read back again: the two texts are equal.
    Json first = SaveSceneJson(w.world(), loaded);
    // The saved text holds only the names of the template and the resource, not their contents, so
    // the fresh world needs the same two files.
    TestWorld again(RegisterTestTypes);
    again.WriteDataFile("templates/Ball.json", kBallTemplate);
    again.WriteDataFile("resources/text/hello.txt", "hello there");
    Scene& reloaded = again.LoadScene(first.dump());
    Json second = SaveSceneJson(again.world(), reloaded);
    EXPECT_EQ(first.dump(2), second.dump(2));
    EXPECT_EQ(first["objects"][0]["components"][0]["fields"]["m_Template"], Json({{"template", "Ball"}}));
}

TEST(SceneFile, LoadErrorsNameTheFileObjectComponentAndField) {
    struct Case {
        const char* what;
        const char* scene;
        // Only a part of the expected message, searched for anywhere in the errors, so a case may
        // leave out the file and object in front.
        const char* error;
    };
    // Most locations read as file, object path, then component and field, with list positions in
    // brackets, as in m_Inners[0].m_Lable. Malformed text has no object to name and gives line and
    // column instead: in "2:16" column 16 of the second line is the closing brace that follows the
    // stray comma.
    const Case cases[] = {
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "CNope"}]}]})",
         "test.json: A: unknown type \"CNope\""},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Nope": 1}}]}]})",
         "test.json: A: Test.Probe.m_Nope: unknown field"},
        {"wrong value kind", R"({"objects": [{"name": "T", "children": [{"name": "Pin_12", "components": [
            {"type": "Test.Probe", "fields": {"m_Int": "ten"}}]}]}]})",
         "test.json: T/Pin_12: Test.Probe.m_Int: expected a number, got \"ten\""},
        {"a fraction for a whole number", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Int": 1.5}}]}]})",
         "Test.Probe.m_Int: expected a whole number, got 1.5"},
        {"a list element", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Ints": [1, "x"]}}]}]})",
         "test.json: A: Test.Probe.m_Ints[1]: expected a number, got \"x\""},
        {"a nested record field", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Inners": [{"m_Lable": "x"}]}}]}]})",
         "test.json: A: Test.Probe.m_Inners[0].m_Lable: unknown field of Test.Inner"},
        {"an unknown value name", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Mood": "Happy"}}]}]})",
         "Test.Probe.m_Mood: unknown value \"Happy\" (expected one of Calm, Angry, Sleepy or a number)"},
        {"a vector of the wrong size", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Vec2": [1]}}]}]})",
         "Test.Probe.m_Vec2: expected a vector [x, y], got [1]"},
        {"a reference to no object", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Target": {"ref": "A/Nowhere"}}}]}]})",
         "test.json: A: Test.Probe.m_Target: no object at \"A/Nowhere\""},
        {"a reference to a missing component", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Peer": {"ref": "B"}}}]}, {"name": "B"}]})",
         "test.json: A: Test.Probe.m_Peer: the object \"B\" has no Test.Probe"},
        {"a component reference of another type", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Peer": {"ref": "B", "component": "Test.Other"}}}]}, {"name": "B", "components": [{"type": "Test.Other"}]}]})",
         "Test.Probe.m_Peer: expected Test.Probe, the reference names another kind"},
        {"a missing template", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Template": {"template": "Nope"}}}]}]})",
         "Test.Probe.m_Template: no template \"Nope\""},
        {"a missing asset", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Text_Asset": {"asset": "text/none"}}}]}]})",
         "Test.Probe.m_Text_Asset: no resource \"text/none\""},
        {"an asset path out of the data folder", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Text_Asset": {"asset": "../secret"}}}]}]})",
         "is refused"},
        {"an unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
         "test.json: A: unknown key \"colour\" in an object"},
        {"an object without a name", R"({"objects": [{"components": []}]})", "an object needs a \"name\" text"},
        {"an unknown setting", R"({"settings": {"gravty": [0, 1]}, "objects": []})",
         "test.json: settings: unknown setting \"gravty\""},
        {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "test.json:2:16: malformed JSON"},
    };
    for (const auto& c : cases) {
        TestWorld w(RegisterTestTypes);
        w.dataDir();
        std::string errors = ErrorsOf(w, c.scene);
        EXPECT_NE(errors.find(c.error), std::string::npos) << c.what << "\n  got: " << errors;
    }
}

/// A scene of `levels` objects, each the only child of the one before.
std::string NestedScene(int levels) {
    // Two levels give {"objects": [{"name": "A", "children": [{"name": "A", "children": []}]}]}:
    // the first loop opens an object and its list for each level, the second closes them, and the
    // last text closes the outer pair.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "A", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

TEST(SceneFile, TextTheParserRefusesAndTreesTooDeepEndInAnErrorNamingThePlace) {
    std::string path257;
    // The first name has no slash before it, so the path reads A/A/A and so on with 257 names.
    for (int i = 0; i < 257; ++i) path257 += i ? "/A" : "A";
    // With the six levels around the field this makes 906, under the parser's bound of 1000, so
    // the text parses and the field's own check is the one that refuses it.
    const std::string deepValue = std::string(900, '[') + std::string(900, ']');
    struct Case {
        const char* what;
        std::string scene;
        std::string error;
    };
    // Each bound has its own message. 1e400 does not even fit a double, so the parser stops at its
    // first character; 1e300 parses but is too large for a float, so the field refuses it. In the
    // run of open brackets, column 13 is level 2, so column 1012 is level 1001, the first past the
    // bound. An object level costs two parser levels: 257 objects need only 516 and meet the
    // tree's bound of 256, while 2,000 need 4,002 and meet the parser's.
    const Case cases[] = {
        {"a number too large for a double", R"({"objects": [], "x": 1e400})",
         "test.json:1:22: malformed JSON: number overflow parsing '1e400'"},
        {"a field number too large", "{\"objects\": [\n {\"name\": \"A\", \"position\": [1, -2e999]}]}",
         "test.json:2:32: malformed JSON: number overflow parsing '-2e999'"},
        {"a vector past a float's range", "{\"objects\": [{\"name\": \"A\", \"position\": [1, 1e300, 0]}]}",
         "position: expected a vector [x, y, z] within a float's range, got [1,1e+300,0]"},
        {"a field past a float's range",
         R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Float": -1e300}}]}]})",
         "Test.Probe.m_Float: expected a number within a float's range, got -1e+300"},
        {"nesting past the parser's bound", R"({"objects": [)" + std::string(2000, '['),
         "test.json:1:1012: malformed JSON: nested deeper than 1000 levels"},
        {"2,000 nested children", NestedScene(2000), "malformed JSON: nested deeper than 1000 levels"},
        {"257 levels of objects", NestedScene(257),
         "test.json: " + path257 + ": the object tree is deeper than 256 levels"},
        {"a deeply nested bad value",
         R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Int": )" + deepValue +
             "}}]}]}",
         "Test.Probe.m_Int: expected a number, got " + std::string(57, '[') + "...\n"},
        {"a bad handle", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Target": {"$handle": 5}}}]}]})",
         "Test.Probe.m_Target: \"$handle\": expected 3 whole numbers, got 5"},
        {"a bad copy index", R"({"objects": [{"name": "A", "components": [{"type": "Test.Probe", "fields": {"m_Target": {"$local": [0, -2]}}}]}]})",
         "Test.Probe.m_Target: \"$local\": expected 2 whole numbers, got [0,-2]"},
    };
    for (const auto& c : cases) {
        TestWorld w(RegisterTestTypes);
        std::string errors = ErrorsOf(w, c.scene);
        // The message is cut for display only, since a path of hundreds of names would swamp the
        // output; the search above uses the whole text.
        EXPECT_NE(errors.find(c.error), std::string::npos) << c.what << "\n  got: " << errors.substr(0, 2000);
    }
    TestWorld w(RegisterTestTypes);
    // The deepest tree still accepted, one level less than the refused case, so the pair fixes the
    // bound from both sides.
    std::string errors = ErrorsOf(w, NestedScene(256));
    EXPECT_EQ(errors, "");
}

TEST(SceneFile, TemplatesAndFoldersGiveTheFilesOwnError) {
    TestWorld w(RegisterTestTypes);
    // The number starts at column 40 of the template's own text. The error has to give that file
    // and place, not those of the scene that uses the template.
    w.WriteDataFile("templates/Big.json", R"({"objects": [{"name": "Big", "scale": [1e400, 1, 1]}]})");
    std::string errors = ErrorsOf(w, R"({"objects": [{"template": "Big"}]})");
    EXPECT_NE(errors.find("Big.json:1:40: malformed JSON: number overflow parsing '1e400'"), std::string::npos)
        << errors;
    const std::filesystem::path folder = w.dataDir() / "scenes";
    std::filesystem::create_directories(folder);
    try {
        LoadSceneFile(w.world(), folder);
        // Needed because a load that returned normally would skip the catch block and let the test
        // pass.
        ADD_FAILURE() << "a folder loaded";
    } catch (const SceneLoadError& e) {
        EXPECT_EQ(std::string(e.what()), folder.string() + ": is a folder, not a file");
    }
}

TEST(SceneFile, ADescriptionOfAValueStopsAtItsWidth) {
    Json deep = Json::array();
    Json* inner = &deep;
    // Each pass steps into the array just added, which builds 100,000 levels without the parser,
    // whose bound would refuse them. A description that walked the whole depth by recursion would
    // risk running out of stack.
    for (int i = 0; i < 100000; ++i) inner = &inner->emplace_back(Json::array());
    EXPECT_EQ(DescribeJson(deep), std::string(57, '[') + "...");
    Json wide = Json::array();
    for (int i = 0; i < 100000; ++i) wide.push_back(Json::object({{"k", i}}));
    // The bracket and seven entries of eight characters make 57, and the three dots bring the text
    // to 60, the same width as for the deep value.
    EXPECT_EQ(DescribeJson(wide), R"([{"k":0},{"k":1},{"k":2},{"k":3},{"k":4},{"k":5},{"k":6},...)");
    // Values shorter than the width come back as their full compact text, with no dots.
    for (const char* small : {R"({"a":[1,2.5,"x"],"b":null})", "[]", "{}", "\"text\"", "true"})
        EXPECT_EQ(DescribeJson(Json::parse(small)), small);
}

TEST(SceneFile, ASceneWithErrorsIsRefusedWholeAndTheRunningSceneStays) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(R"({"objects": [{"name": "Running"}]})");
    // The scene mixes a changed setting, a sound object and an object with two faults, so the
    // checks can show that neither the setting nor the sound object took effect and that the
    // second fault was still reported after the first.
    std::string errors = ErrorsOf(w, R"({"settings": {"fixedDeltaTime": 0.5}, "objects": [
        {"name": "Good", "components": [{"type": "Test.Probe"}]},
        {"name": "Bad", "components": [{"type": "Test.Probe", "fields": {"m_Int": true, "m_Float": "x"}}]}]})");
    EXPECT_NE(errors.find("Bad: Test.Probe.m_Int"), std::string::npos);
    EXPECT_NE(errors.find("Bad: Test.Probe.m_Float"), std::string::npos); // every error, not just the first
    std::vector<std::string> names;
    for (auto* go : w.world().AllObjects()) names.push_back(go->name);
    // "Good" has no fault of its own, yet it must be absent: one error refuses the whole scene.
    EXPECT_EQ(names, std::vector<std::string>{"Running"});
    EXPECT_EQ(w.world().time().fixedDeltaTime, 0.02f);
    EXPECT_EQ(w.log().captured.size(), 0u); // nothing of the refused scene ran
}

TEST(SceneFile, TemplatesCopyWithTheirInnerReferencesPointingIntoEachCopy) {
    TestWorld w(RegisterTestTypes);
    w.WriteDataFile("templates/Ball.json", kBallTemplate);
    GameObject& ball = LoadTemplate(w.world(), "Ball");
    EXPECT_TRUE(ball.isTemplate());
    EXPECT_TRUE(w.world().AllObjects().empty()); // templates are not listed

    GameObject* a = Instantiate(ball);
    // Two copies are made from one template so that a reference into the template, or into the
    // other copy, would show up in the comparisons below.
    GameObject* b = Instantiate(ball, Vector3(5, 0, 0), Quaternion::identity());
    EXPECT_EQ(a->name, "Ball(Clone)");
    auto* pa = a->GetComponent<Probe>();
    auto* pb = b->GetComponent<Probe>();
    EXPECT_EQ(pa->m_Target.get(), &a->transform().GetChild(0)->gameObject());
    EXPECT_EQ(pb->m_Target.get(), &b->transform().GetChild(0)->gameObject());
    // This reference sits in a record inside a list, so redirecting only a component's direct
    // fields would miss it.
    EXPECT_EQ(pb->m_Inners[0].m_Object.get(), b);
    EXPECT_EQ(b->transform().GetChild(0)->gameObject().GetComponent<Probe>()->m_Peer.get(), pb);
    EXPECT_EQ(b->transform().position().x, 5);
    EXPECT_TRUE(a->activeInHierarchy());

    // A copy of a live object keeps references to outside objects and remaps inner ones.
    GameObject* outside = w.Create("Outside");
    pa->m_Inner.m_Object = outside;
    // The template leaves m_Shared null, so a record is set here to give the copy something to
    // duplicate.
    pa->m_Shared = std::make_shared<Shared>();
    GameObject* c = Instantiate(*a);
    auto* pc = c->GetComponent<Probe>();
    EXPECT_EQ(pc->m_Inner.m_Object.get(), outside);
    EXPECT_EQ(pc->m_Target.get(), &c->transform().GetChild(0)->gameObject());
    ASSERT_NE(pc->m_Shared, nullptr);
    EXPECT_NE(pc->m_Shared, pa->m_Shared); // shared records are deep-copied
}

TEST(SceneFile, CopiesCarryTheFieldsOfEveryBaseAndNameEachFieldThatFails) {
    TestWorld w(RegisterPickyTypes);
    GameObject* holder = w.Create("Holder");
    GameObject* child = w.Create("Child");
    child->transform().SetParent(&holder->transform());
    auto* picky = child->AddComponent<Picky>();
    // Five different values, so a field copied into the wrong place shows as well as one left out.
    // They cover the base's and the component's own plain and checked fields and both levels of
    // the record.
    picky->m_BaseValue = 3;
    picky->m_BaseChecked = 4;
    picky->m_Record.m_Low = 5;
    picky->m_Record.m_High = 6;
    picky->m_Checked = 7;

    auto* copy = Instantiate(*holder)->transform().GetChild(0)->gameObject().GetComponent<Picky>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_BaseValue, 3);
    EXPECT_EQ(copy->m_BaseChecked, 4);
    EXPECT_EQ(copy->m_Record.m_Low, 5);
    EXPECT_EQ(copy->m_Record.m_High, 6);
    EXPECT_EQ(copy->m_Checked, 7);

    // Each field that fails is named, the base's first, with the copy, the object and the component.
    picky->m_BaseChecked = -1;
    // Both members are set directly, past their setters, so nothing fails until the copy calls the
    // setters. With two bad values the copy has to go on after the first failure in order to name
    // both.
    picky->m_Checked = -1;
    std::vector<std::string> errors;
    try {
        Instantiate(*holder);
    } catch (const SceneLoadError& e) {
        errors = e.errors();
    }
    // If the copy did not throw, the list is still empty and the test stops here, before the lines
    // below read from it.
    ASSERT_EQ(errors.size(), 2u);
    // The failing field belongs to the base, but the line names Test.Picky, the type of the
    // component on the object.
    EXPECT_EQ(errors[0], "copy of Holder: Holder/Child: Test.Picky.m_BaseChecked: negative");
    EXPECT_EQ(errors[1], "copy of Holder: Holder/Child: Test.Picky.m_Checked: negative");
}

TEST(SceneFile, PlacementsRenamePlaceAndOverrideATemplate) {
    TestWorld w(RegisterTestTypes);
    w.WriteDataFile("templates/Ball.json", kBallTemplate);
    // Ball_1 refers to Ball_2, which comes later in the file, so an override's reference cannot be
    // settled while the objects are being read in order. Overrides are keyed by component type and
    // apply to this one placement.
    w.LoadScene(R"({"objects": [
        {"name": "Table", "children": [
            {"template": "Ball", "name": "Ball_1", "position": [1, 2, 0],
             "overrides": {"Test.Probe": {"m_Int": 10, "m_Peer": {"ref": "Table/Ball_2", "component": "Test.Probe"}}}},
            {"template": "Ball", "name": "Ball_2"}]}]})");
    GameObject* b1 = w.world().Find("Table/Ball_1");
    GameObject* b2 = w.world().Find("Table/Ball_2");
    ASSERT_NE(b1, nullptr);
    ASSERT_NE(b2, nullptr);
    auto* p1 = b1->GetComponent<Probe>();
    EXPECT_EQ(p1->m_Int, 10);
    // The override on Ball_1 must not reach the template: the second placement still has the
    // template's own value.
    EXPECT_EQ(b2->GetComponent<Probe>()->m_Int, 1);
    EXPECT_EQ(p1->m_Target.get(), &b1->transform().GetChild(0)->gameObject()); // inner reference stays inside
    EXPECT_EQ(p1->m_Peer.get(), b2->GetComponent<Probe>());                    // override resolves in the scene
    EXPECT_EQ(b1->transform().localPosition().y, 2);

    TestWorld bad(RegisterTestTypes);
    bad.WriteDataFile("templates/Ball.json", kBallTemplate);
    // Test.Other is a registered type, so the refusal is about the template having no such
    // component, not about an unknown name.
    std::string errors = ErrorsOf(bad, R"({"objects": [{"template": "Ball", "name": "B", "overrides": {"Test.Other": {}}}]})");
    EXPECT_NE(errors.find("overrides: the template \"Ball\" has no component \"Test.Other\""), std::string::npos)
        << errors;
}

TEST(SceneFile, APlacedTemplatesReferenceThatFindsNothingInsideLooksInThePlacingFiles) {
    // Board refers into itself, out to its placer (Frame) and out to the scene; Frame is placed by the scene.
    const char* board = R"({"objects": [{"name": "Board", "components": [{"type": "Test.Probe", "fields": {
        "m_Target": {"ref": "Board/Slot"}, "m_Template": {"ref": "Frame/Mark"},
        "m_Peer": {"ref": "Scoreboard", "component": "Test.Probe"}}}], "children": [{"name": "Slot"}]}]})";
    const char* frame = R"({"objects": [{"name": "Frame", "children": [{"template": "Board"}, {"name": "Mark"}]}]})";
    TestWorld w(RegisterTestTypes);
    w.WriteDataFile("templates/Board.json", board);
    w.WriteDataFile("templates/Frame.json", frame);
    // The scene's own Board and Frame/Mark come first but the template's inside and its placer are looked in first.
    w.LoadScene(R"({"objects": [
        {"name": "Board", "children": [{"name": "Slot"}]},
        {"name": "Frame", "children": [{"name": "Mark"}]},
        {"name": "Scoreboard", "components": [{"type": "Test.Probe"}]},
        {"template": "Frame", "name": "Table"}]})");
    // The placed Frame is renamed to Table, and the Board it places is found beneath it.
    GameObject* placed = w.world().Find("Table/Board");
    ASSERT_NE(placed, nullptr);
    auto* probe = placed->GetComponent<Probe>();
    EXPECT_EQ(probe->m_Target.get(), w.world().Find("Table/Board/Slot"));
    // The reference says "Frame/Mark", yet it must find the Mark under Table. Names are matched as
    // Frame's own file writes them, despite the new name, and that file is searched before the
    // scene, which has a Frame/Mark of its own.
    EXPECT_EQ(probe->m_Template.get(), w.world().Find("Table/Mark"));
    // Neither Board nor Frame has a Scoreboard, so the search goes out through both files and ends
    // in the scene.
    EXPECT_EQ(probe->m_Peer.get(), w.world().Find("Scoreboard")->GetComponent<Probe>());

    // Built alone for copies at run time there is no placing file: the outside reference is the usual error.
    TestWorld alone(RegisterTestTypes);
    alone.WriteDataFile("templates/Board.json", board);
    std::string errors;
    // No failure call is needed for a load that succeeds: the text would stay empty and both
    // searches below would fail.
    try {
        LoadTemplate(alone.world(), "Board");
    } catch (const SceneLoadError& e) {
        for (const auto& line : e.errors()) errors += line + "\n";
    }
    EXPECT_NE(errors.find("Board.json: Board: Test.Probe.m_Template: no object at \"Frame/Mark\""), std::string::npos)
        << errors;
    // Both outside references are reported, so the first unresolved one does not hide the next.
    EXPECT_NE(errors.find("Board.json: Board: Test.Probe.m_Peer: no object at \"Scoreboard\""), std::string::npos)
        << errors;
}

#include "platform/keycode_value.h"

namespace {
class KeyUser : public Behaviour {
public:
    // Starts as None, which neither object in the test uses, so a key that was not loaded cannot
    // pass for a loaded one.
    KeyCode m_Key = KeyCode::None;
};
} // namespace

TEST(SceneFile, KeyCodesLoadByNameFromTheirHandTable) {
    TestWorld w([](TypeRegistry& reg) { reg.type<KeyUser>("Test.KeyUser").field("m_Key", &KeyUser::m_Key); });
    // One key is given by name and the other by number; 32 is the value of KeyCode::Space.
    w.LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Test.KeyUser", "fields": {"m_Key": "PageDown"}}]},
                                {"name": "B", "components": [{"type": "Test.KeyUser", "fields": {"m_Key": 32}}]}]})");
    EXPECT_EQ(w.world().Find("A")->GetComponent<KeyUser>()->m_Key, KeyCode::PageDown);
    EXPECT_EQ(w.world().Find("B")->GetComponent<KeyUser>()->m_Key, KeyCode::Space);
    Json back = SaveObjectJson(w.world(), *w.world().Find("B"));
    // The key was loaded as the number 32 but is saved by name, so saving does not keep the form
    // the file used.
    EXPECT_EQ(back["components"][0]["fields"]["m_Key"], "Space");
}
