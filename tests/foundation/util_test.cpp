// Util: text parsing, enumeration names, XML child lookup, random numbers, shuffling, scene searches and geometry.

#include "foundation/register.h"
#include "foundation/util/enums.h"
#include "foundation/util/util.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"
#include "platform/xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using platform::testing::TestWorld;

namespace {

// --- parsing ------------------------------------------------------------------------------------------------------

TEST(UtilParseTest, ParseBool) {
    // The first comma-separated field decides: "1,0.25" is true and "0,true" is false. That field
    // counts as true when it is exactly "1", hence "10" is false, or when it contains "true" in
    // any case, hence "isTrue" passes and "yes" does not.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1", true},  {"1,0.25", true}, {"True", true}, {"isTrue", true},  {"TRUE,0", true},
        {"0", false}, {"", false},      {"yes", false}, {"0,true", false}, {"10", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Util::ParseBool(text), expected) << '"' << text << '"';
}

TEST(UtilParseTest, ParseVectors) {
    EXPECT_EQ(Util::Parse2("1.5,-2"), platform::Vector2(1.5f, -2));
    EXPECT_EQ(Util::Parse2("1,2,3"), platform::Vector2(1, 2)) << "further fields are ignored";
    // Spaces around a field are accepted, and so is an exponent: "2e1" is 20.
    EXPECT_EQ(Util::Parse3(" 0.25 , 2e1,-3"), platform::Vector3(0.25f, 20, -3));
    // The fifth field is not a number, yet nothing is thrown, so surplus fields are not even
    // parsed.
    EXPECT_EQ(Util::Parse4("0.1,0.2,0.3,0.4,x"), platform::Vector4(0.1f, 0.2f, 0.3f, 0.4f));

    // The three parsers return different types. The lambdas below drop the result, which lets one
    // table hold a text together with the parser it goes to.
    struct Fault {
        const char* text;
        std::function<void(const char*)> parse;
    };
    const auto p2 = [](const char* t) { Util::Parse2(t); };
    const auto p3 = [](const char* t) { Util::Parse3(t); };
    const auto p4 = [](const char* t) { Util::Parse4(t); };
    // Each field present is a valid number; there are just too few of them, and that is reported
    // as out_of_range.
    const std::vector<Fault> missing = {{"1,2", p3}, {"1", p2}, {"1,2,3", p4}};
    for (const Fault& f : missing)
        EXPECT_THROW(f.parse(f.text), std::out_of_range) << f.text;
    // A semicolon does not separate fields: "0,5;1,2" splits into "0", "5;1" and "2", and the
    // middle one is no number. "1;2" is a single field and so is also too short for Parse2, which
    // is why this loop accepts any exception type.
    const std::vector<Fault> notNumbers = {{"", p2}, {"1,x", p2}, {"1,,3", p3}, {"1;2", p2}, {"0,5;1,2", p3}};
    for (const Fault& f : notNumbers)
        EXPECT_ANY_THROW(f.parse(f.text)) << f.text;
    EXPECT_THROW(Util::Parse2("1,x"), std::invalid_argument);
}

TEST(UtilParseTest, CheckAndReturnEnum) {
    using O = enums::_ORIGIN;
    // Numbers are accepted as well as names, with surrounding blanks trimmed: " 5 " gives TopLeft
    // and "99" gives None. "42" has no check against the declared members and is cast as it
    // stands, so a caller can receive a value that it must handle in a default branch.
    const std::vector<std::pair<const char*, O>> cases = {
        {"TopLeft", O::TopLeft}, {"  Center\t", O::Center}, {"_3DSpace", O::_3DSpace},  {"None", O::None},
        {"99", O::None},         {" 5 ", O::TopLeft},       {"42", static_cast<O>(42)},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Util::CheckAndReturnEnum<O>(text), expected) << '"' << text << '"';
    EXPECT_EQ(Util::CheckAndReturnEnum<enums::_LockAxis>("X"), enums::_LockAxis::X);
    EXPECT_EQ(static_cast<int>(Util::CheckAndReturnEnum<enums::_LockAxis>("X")), 8);
    EXPECT_EQ(Util::CheckAndReturnEnum<Logging::_LogType>("Warning"), Logging::Warning);

    // Names must match in case and in full, and a list such as "Top,Left" is not combined into one
    // value. Blank text is refused rather than read as a default.
    for (const char* unknown : {"topleft", "TOPLEFT", "", "   ", "Nowhere", "Top,Left"})
        EXPECT_THROW(Util::CheckAndReturnEnum<O>(unknown), std::invalid_argument) << '"' << unknown << '"';
    // The text is a number but exceeds the 32-bit maximum of 2147483647, so it fails as out of
    // range and not as an unknown name.
    EXPECT_THROW(Util::CheckAndReturnEnum<Logging::_LogType>("99999999999"), std::out_of_range);

    // Written as try and catch because the message is checked too. "1" would be a readable number
    // for an enumeration, so the type argument is the sole cause of the refusal.
    try {
        Util::CheckAndReturnEnum<int>("1");
        ADD_FAILURE() << "a non-enumeration must be refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "T must be an enumerated type");
    }
}

TEST(UtilParseTest, GetNode) {
    platform::XmlDocument doc;
    // GroupBeta stands before beta, so a search for "BETA" has to prefer document order over the
    // closer match further on. Only GroupBeta carries an id, which tells the two apart.
    ASSERT_TRUE(doc.LoadXml("<root><alpha/><GroupBeta id=\"1\"/><beta/></root>"));
    const platform::XmlNode root = doc.DocumentElement();
    EXPECT_EQ(Util::GetNode(root, "BETA").Attribute("id"), "1") << "the first child whose name contains it";
    EXPECT_EQ(Util::GetNode(root, "alpha").Name(), "alpha");
    EXPECT_FALSE(Util::GetNode(root, "gamma"));
    // An empty parent gives an empty node instead of an exception, so lookups can be chained and
    // tested once at the end.
    EXPECT_FALSE(Util::GetNode(platform::XmlNode{}, "alpha"));
}

// --- random numbers -----------------------------------------------------------------------------------------------

TEST(UtilRandomTest, RandomRangeWithASeedRepeats) {
    TestWorld w(RegisterFoundationTypes);
    const int first = Util::RandomRange(0, 1000000, 42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Util::RandomRange(0, 1000000, 42), first);
    // Equal bounds are a valid range holding one value; a minimum above the maximum throws.
    EXPECT_EQ(Util::RandomRange(7, 7, 42), 7);
    EXPECT_THROW(Util::RandomRange(5, 4, 42), std::out_of_range);

    // The generator of the last call is kept and goes on from its first draw.
    Util::RandomRange(0, 10, 9);
    // The reference starts from the same seed and skips one draw, the one RandomRange made, so
    // both generators stand before their second number. This holds as long as RandomRange takes
    // exactly one number per call.
    platform::SeededRandom reference(9);
    reference.Next();
    ASSERT_TRUE(Util::m_Random.get().has_value());
    EXPECT_EQ(Util::m_Random.get()->Next(), reference.Next());
}

/// Eight RandomRange draws with seed -1 in `w` after its engine generator is seeded with `seed`.
std::vector<int> UnseededDraws(TestWorld& w, int seed) {
    // Util's functions are static and the calling test keeps three worlds alive, so the scope
    // binds the calls below to `w`.
    platform::World::Scope scope(w.world());
    w.engine().random().InitState(seed);
    std::vector<int> out;
    // No frame runs between the draws, so seeds taken from the frame or its time would be equal
    // and the numbers would repeat.
    for (int i = 0; i < 8; ++i)
        out.push_back(Util::RandomRange(0, INT_MAX, -1));
    return out;
}

TEST(UtilRandomTest, UnseededGeneratorsDifferWithinARunAndRepeatAcrossRuns) {
    TestWorld first(RegisterFoundationTypes);
    TestWorld second(RegisterFoundationTypes);
    TestWorld other(RegisterFoundationTypes);
    const std::vector<int> a = UnseededDraws(first, 7);
    // A set drops repeated values, so equal sizes mean that the eight draws are all different.
    EXPECT_EQ(std::set<int>(a.begin(), a.end()).size(), a.size()) << "calls within one frame must not repeat";
    EXPECT_EQ(UnseededDraws(second, 7), a) << "one world seed, one sequence";
    // Shows that the engine's seed really reaches the draws; a fixed internal seed would pass the
    // two checks above.
    EXPECT_NE(UnseededDraws(other, 8), a);
}

TEST(UtilRandomTest, SavedStateReplaysItsSequence) {
    TestWorld w(RegisterFoundationTypes);
    auto draws = [] {
        std::vector<int> out;
        for (int i = 0; i < 10; ++i)
            out.push_back(Util::GetNextRandom(0, 1000));
        return out;
    };
    // The state must be saved before the first ten draws. Restoring it rewinds the generator to
    // this point, and the same ten numbers follow.
    Util::StoreRandomState();
    const std::vector<int> first = draws();
    Util::UseOriginalRandomState();
    EXPECT_EQ(draws(), first);

    // Setting a seed restarts the sequence as well: the second call with 5 discards the position
    // reached by the ten draws in between.
    Util::SetRandomSeed(5);
    const std::vector<int> seeded = draws();
    Util::SetRandomSeed(5);
    EXPECT_EQ(draws(), seeded);
}

TEST(UtilRandomTest, RestoringWithNothingSavedLeavesTheGenerator) {
    TestWorld w(RegisterFoundationTypes);
    const platform::RandomState before = platform::Random::state();
    Util::UseOriginalRandomState();
    // Compares the whole state instead of a drawn number, since drawing would itself move the
    // generator on.
    EXPECT_EQ(platform::Random::state(), before);
}

TEST(UtilRandomTest, BuildRandomSeedTakesTheWorldSeed) {
    TestWorld w(RegisterFoundationTypes);
    w.engine().random().InitState(3);
    Util::BuildRandomSeed();
    // The saved state equals that of a fresh generator with seed 3, so BuildRandomSeed stores it
    // before anything is drawn. The restore below can therefore reproduce the very first number.
    EXPECT_EQ(Util::m_OriginalRandomState.get(), platform::RandomGenerator(3).state());
    const int first = Util::GetNextRandom(0, 1000000);
    Util::UseOriginalRandomState();
    EXPECT_EQ(Util::GetNextRandom(0, 1000000), first);
}

TEST(UtilRandomTest, ShuffleList) {
    TestWorld w(RegisterFoundationTypes);
    std::vector<int> pair = {1, 2};
    // Compares addresses: the list is shuffled in place and the same list is returned, not a copy.
    EXPECT_EQ(&Util::ShuffleList(pair, 3, 11), &pair);
    // The list goes {2, 1}, {1, 2}, {2, 1}. An odd number of swaps ends reversed only if each swap
    // takes two different positions.
    EXPECT_EQ(pair, (std::vector<int>{2, 1})) << "three swaps of the only pair";
    std::vector<int> one = {1};
    // A single element has no second position to swap with, so the call has to return the list
    // unchanged and not go on looking for one.
    EXPECT_EQ(Util::ShuffleList(one, 5, 11), std::vector<int>{1});
    std::vector<int> none;
    EXPECT_TRUE(Util::ShuffleList(none, 5, -1).empty());

    const std::vector<int> original = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The values are distinct, so one swap displaces exactly two of them and no swap displaces
    // none. Any other count would mean that an amount of 0 or below had been taken as a larger
    // number.
    for (int amount : {0, -4}) {
        std::vector<int> list = original;
        Util::ShuffleList(list, amount, 11);
        int moved = 0;
        for (size_t i = 0; i < list.size(); ++i)
            moved += list[i] != original[i];
        EXPECT_TRUE(moved == 0 || moved == 2) << "amount " << amount << ": at most one swap";
    }

    std::vector<int> a = original;
    std::vector<int> b = original;
    Util::ShuffleList(a, 20, 11);
    Util::ShuffleList(b, 20, 11);
    EXPECT_EQ(a, b) << "equal seeds shuffle alike";
    EXPECT_NE(a, original);
    // Sorting comes last because it destroys the order compared above. Getting the original back
    // proves that the shuffle neither lost nor doubled a value.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, original);
}

TEST(UtilRandomTest, UnseededShuffleRepeatsAcrossRuns) {
    // Same scheme as UnseededDraws: bind the world, seed its engine generator, then shuffle
    // without a seed.
    auto shuffled = [](TestWorld& w, int seed) {
        platform::World::Scope scope(w.world());
        w.engine().random().InitState(seed);
        std::vector<std::vector<int>> out;
        for (int i = 0; i < 3; ++i) {
            // Each round starts from the same order, so a difference between two results can come
            // only from the random numbers.
            std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7};
            out.push_back(Util::ShuffleList(list, 6, -1));
        }
        return out;
    };
    TestWorld first(RegisterFoundationTypes);
    TestWorld second(RegisterFoundationTypes);
    const auto a = shuffled(first, 4);
    EXPECT_NE(a[0], a[1]) << "shuffles within one frame differ";
    EXPECT_EQ(shuffled(second, 4), a);
}

// --- scene and geometry -------------------------------------------------------------------------------------------

class CMarker : public platform::Behaviour {};

// Builds small object trees. Add takes a null parent for a top-level object, and `marked` decides
// whether the object carries the component that GetAllChildren looks for.
class UtilSceneTest : public ::testing::Test {
protected:
    platform::GameObject* Add(const char* name, platform::GameObject* parent, bool marked) {
        platform::GameObject* go = w.Create(name);
        if (parent) go->transform().SetParent(&parent->transform());
        if (marked) go->AddComponent<CMarker>();
        return go;
    }
    // Turns the results into names, so a failed comparison prints the objects found and their
    // order.
    static std::vector<std::string> Names(const std::vector<platform::GameObject*>& objects) {
        std::vector<std::string> out;
        for (const auto* go : objects)
            out.push_back(go->name);
        return out;
    }
    TestWorld w{RegisterFoundationTypes};
};

TEST_F(UtilSceneTest, GetAllChildrenStopsAtChildrenWithoutTheComponent) {
    // Root
    //   A (T)        A1 (T), A2 { A2a (T) }
    //   B            B1 (T)
    //   C (T)
    auto* root = Add("Root", nullptr, true);
    auto* a = Add("A", root, true);
    Add("A1", a, true);
    auto* a2 = Add("A2", a, false);
    Add("A2a", a2, true);
    auto* b = Add("B", root, false);
    Add("B1", b, true);
    auto* c = Add("C", root, true);
    // C is switched off yet expected in the result, so the search does not pass over inactive
    // objects.
    c->SetActive(false);

    // A2 has no marker, so the search does not go below it and A2a stays out although it is
    // marked; B hides B1 in the same way. The starting object is not part of its own result.
    EXPECT_EQ(Names(Util::GetAllChildren<CMarker>(*root)), (std::vector<std::string>{"A", "A1", "C"}));
    // B itself has no marker, which does not matter: the condition applies to the children, not to
    // the object the search starts from.
    EXPECT_EQ(Names(Util::GetAllChildren<CMarker>(*b)), std::vector<std::string>{"B1"});

    // With true, just objects without a parent are listed. With false it is the whole tree: Root,
    // A, A1, A2, A2a, B, B1 and C make 8.
    EXPECT_EQ(Names(Util::GetAllObjectsInScene(true)), std::vector<std::string>{"Root"});
    EXPECT_EQ(Util::GetAllObjectsInScene(false).size(), 8u) << "inactive objects are listed too";
}

TEST_F(UtilSceneTest, SearchChildrenIsDepthFirstAndIgnoresCase) {
    // The root's own name contains the search text, which makes its absence from the result
    // meaningful.
    auto* root = Add("ClickDropArea_Root", nullptr, false);
    auto* panel = Add("Panel", root, false);
    Add("ClickDropArea_1", panel, false);
    auto* inner = Add("Inner", panel, false);
    Add("clickdroparea_2", inner, false);
    Add("Other", inner, false);
    // A direct child of the root, added last. It must come after the match nested in Inner, which
    // a search level by level would list later.
    Add("CLICKDROPAREA_3", root, false);

    std::vector<platform::Transform*> found;
    Util::SearchChildren(root->transform(), "ClickDropArea", found);
    std::vector<std::string> names;
    for (auto* t : found)
        names.push_back(t->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"ClickDropArea_1", "clickdroparea_2", "CLICKDROPAREA_3"}))
        << "descendants only, a node before its children";
}

TEST(UtilGeometryTest, GetMaxTimeAndAngleSigned) {
    platform::AnimationCurve curve({{-1, 0, 0, 0}, {1, 0, 0, 0}, {2.5f, 1, 0, 0}});
    EXPECT_FLOAT_EQ(Util::GetMaxTime(curve), 2.5f);
    // The largest key time here is -1, but the result is 0: the maximum starts from 0, so a curve
    // that ends before 0, or has no keys, reports 0.
    EXPECT_FLOAT_EQ(Util::GetMaxTime(platform::AnimationCurve({{-3, 0, 0, 0}, {-1, 0, 0, 0}})), 0);
    EXPECT_FLOAT_EQ(Util::GetMaxTime(platform::AnimationCurve()), 0);

    const platform::Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // The third vector is the axis that gives the sign. Turning from x to y is +90 about z, and
    // reversing the axis reverses the sign. Opposite vectors give +180, not -180.
    EXPECT_NEAR(Util::AngleSigned(x, y, z), 90, 1e-4);
    EXPECT_NEAR(Util::AngleSigned(x, y, -z), -90, 1e-4);
    EXPECT_NEAR(Util::AngleSigned(x, -x, y), 180, 1e-4);
}

} // namespace

TEST(UtilDeviceFacts, MacAndNotchAnswers) {
    platform::testing::TestWorld w(RegisterFoundationTypes);
    auto& device = w.engine().device();
    struct MacCase {
        platform::RuntimePlatform kind;
        const char* model;
        bool onMac;
    };
    // The model name alone does not decide: the Android row contains "Mac" and is still false. The
    // iPhonePlayer platform does not decide either, since the two rows that have it differ in the
    // model and give different answers.
    const MacCase macs[] = {
        {platform::RuntimePlatform::IPhonePlayer, "iPad Pro on MacBook", true},
        {platform::RuntimePlatform::OSXEditor, "MacBookPro18,1", true},
        {platform::RuntimePlatform::IPhonePlayer, "iPhone14,2", false},
        {platform::RuntimePlatform::Android, "Mac-like tablet", false},
    };
    for (const auto& c : macs) {
        device.platform = c.kind;
        device.deviceModel = c.model;
        EXPECT_EQ(Util::IsOnMac(), c.onMac) << c.model;
    }

    // The safe areas below are judged against this size, so the two belong together: changing 1080
    // x 1920 means recomputing the rectangles.
    w.engine().SetScreenSize(1080, 1920);
    auto& screen = w.engine().screen();
    struct NotchCase {
        std::optional<platform::Rect> safe;
        bool notch;
    };
    // Each of the last three rows breaks one condition alone. In the third, 80 + 1840 = 1920, so
    // the area still reaches the top and only its start is off; the fourth starts at 0 and ends
    // 120 short; the fifth leaves 40 on either side. An absent safe area counts as no notch.
    const NotchCase notches[] = {
        {std::nullopt, false},
        {platform::Rect(0, 0, 1080, 1920), false},
        {platform::Rect(0, 80, 1080, 1840), true}, // starts above the bottom edge
        {platform::Rect(0, 0, 1080, 1800), true},  // lower than the screen
        {platform::Rect(40, 0, 1000, 1920), true}, // inset at the side
    };
    for (const auto& c : notches) {
        screen.safeArea = c.safe;
        EXPECT_EQ(Util::HasNotchOrCutout(), c.notch);
    }
}
