// Object pools: handing out copies until the pool is exhausted, the reuse delay, how copies are built and grouped,
// the copies' enable lists during a build, the gradual build, and hiding and showing by pool name.

#include "foundation/app/game.h"
#include "foundation/core/base_quorin.h"
#include "foundation/pools/pool_manager.h"
#include "foundation/register.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"

#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;
using PoolManager::CPoolGroup;
using PoolManager::CPoolItem;
using PoolManager::CPoolManager;

namespace {

// Handed to the constructor of every TestWorld here, so that the JSON scenes below can name
// components of both the foundation and the test recorders.
void RegisterTestTypes(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

/// A scene with a shell that logs category General, a journal, the given objects (JSON members of the object list)
/// and the object "Pools" with a CPoolManager of these fields.
std::string PoolScene(const std::string& objects, const std::string& managerFields) {
    // The pieces are pasted in as raw text. The objects must hold at least one member and no
    // trailing comma, because a comma follows them directly; the manager's fields are the inside
    // of a braces pair, so m_Prefabs may be left out.
    return R"json({ "objects": [
      { "name": "Shell", "components": [ { "type": "Game", "fields": {
          "m_LogSettings": { "m_OnScreen": false, "m_LogTypes": 1 } } } ] },
      { "name": "Journal", "components": [ { "type": "Test.NoteTaker" } ] },
      )json" +
           objects +
           R"json(,
      { "name": "Pools", "position": [10, 0, 0],
        "components": [ { "type": "PoolManager.CPoolManager", "fields": { )json" +
           managerFields + R"json( } } ] } ] })json";
}

// Looks the manager up in the given world, which keeps a test with two worlds unambiguous. It
// throws rather than returning null, so a mistake in a scene ends the test with a message instead
// of a null dereference.
CPoolManager& Manager(TestWorld& w) {
    GameObject* go = w.world().Find("Pools");
    CPoolManager* manager = go ? go->GetComponent<CPoolManager>() : nullptr;
    if (!manager) throw std::logic_error("the scene has no pool manager");
    return *manager;
}

/// The names of a group's copies in order.
std::vector<std::string> CopyNames(const CPoolGroup& group) {
    std::vector<std::string> names;
    for (const auto& item : group.m_PoolPrefabArray)
        names.push_back(item->m_Object->name);
    return names;
}

// Counts the copies' own active flags and not m_Enabled, so a copy that is handed out but not yet
// shown does not count.
int ActiveCopies(const CPoolGroup& group) {
    int count = 0;
    for (const auto& item : group.m_PoolPrefabArray)
        count += item->m_Object->activeSelf() ? 1 : 0;
    return count;
}

const char* const kInactiveSpark = R"json({ "name": "Spark", "active": false })json";
// Refers to the template by object name, so a scene using this pool must also contain
// kInactiveSpark.
const char* const kSparkPool =
    R"json("m_Prefabs": [ { "m_Name": "Spark", "m_Amount": 3, "m_Object": { "ref": "Spark" } } ])json";

} // namespace

// --- handing out ----------------------------------------------------------------------------------------------------

TEST(PoolHandOut, ThreeCopiesThenNoneAndReuseOnlyAfterTheDelayOfInactivity) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(PoolScene(kInactiveSpark, kSparkPool));
    w.RunFrames(1);
    CPoolManager& pools = Manager(w);
    ASSERT_EQ(CPoolManager::Instance(), &pools);

    std::vector<std::shared_ptr<CPoolItem>> handed;
    for (int i = 0; i < 3; ++i)
        handed.push_back(pools.GetNextAvaibleItemFromGroup("Spark"));
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup("Spark"), nullptr) << "the fourth request finds the pool exhausted";
    // Three non-null results could still be the same copy three times; a set of the object
    // pointers reaches size 3 only if all of them differ.
    std::set<GameObject*> distinct;
    for (const auto& item : handed) {
        ASSERT_NE(item, nullptr);
        // Handing out only reserves a copy: the flag is set and the timer loaded with 0.15 s,
        // while showing the object is left to the caller.
        EXPECT_FALSE(item->m_Object->activeSelf()) << "handed out still inactive";
        EXPECT_TRUE(item->m_Enabled);
        EXPECT_FLOAT_EQ(item->m_UsageTimer, 0.15f);
        distinct.insert(item->m_Object.get());
    }
    EXPECT_EQ(distinct.size(), 3u);

    // Shown for a while: an active copy keeps its timer however long it is shown.
    for (const auto& item : handed)
        item->m_Object->SetActive(true);
    // Half a second is more than three times the reuse delay, so a timer that ran while a copy is
    // shown would have freed all three by now.
    w.RunSeconds(0.5);
    handed[1]->m_Object->SetActive(false);
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup("Spark"), nullptr);
    // The hidden copy needs 0.15 s of inactivity. After this step it has 0.1 s and is still held;
    // the next step brings it to 0.2 s and frees it.
    w.RunSeconds(0.1);
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup("Spark"), nullptr) << "0.1 s of inactivity is not enough";
    w.RunSeconds(0.1);
    // Comparing the item pointers shows that the old copy comes back and no new one was built. The
    // request after it fails because the other two copies are still active.
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup("Spark"), handed[1]);
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup("Spark"), nullptr);

    // A copy handed out but never shown counts down at once; the template form finds the same pool.
    handed[0]->m_Object->SetActive(false);
    // Two copies pass the delay here: copy 0, just hidden, and copy 1, taken again above and left
    // inactive. The request below gets copy 0, the earlier one in the group.
    w.RunSeconds(0.2);
    // The template form matches on the object a pool was built from, so the journal object, which
    // no pool uses, yields null.
    GameObject* spark = pools.m_Prefabs.at(0)->m_Object.get();
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup(Ref<GameObject>(spark)), handed[0]);
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup(Ref<GameObject>(w.world().Find("Journal"))), nullptr);
}

TEST(PoolHandOut, PoolNamesAreExactButTemplateNamesIgnoreCase) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(PoolScene(kInactiveSpark, kSparkPool));
    w.RunFrames(1);
    CPoolManager& pools = Manager(w);
    // The two kinds of lookup differ: requests for copies and groups compare the name exactly,
    // whereas GetPrefabByName returns the template entry in m_Prefabs whatever the case.
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup("spark"), nullptr);
    EXPECT_EQ(pools.FindGroup("SPARK"), nullptr);
    EXPECT_EQ(pools.GetPrefabByName("SPARK"), pools.m_Prefabs.at(0));
    EXPECT_EQ(pools.GetPrefabByName("Smoke"), nullptr);
}

// --- building -------------------------------------------------------------------------------------------------------

TEST(PoolBuild, CopiesAreNamedPlacedAndGroupedByPool) {
    TestWorld w(RegisterTestTypes);
    // The template file has to exist before the scene is loaded, since the pool is already built
    // from it during the load.
    w.WriteDataFile("templates/Spark.json", R"json({ "objects": [
        { "name": "Spark", "active": false, "position": [1, 2, 0] } ] })json");
    // Of these four templates only Spark and Ring are built at the load. Later opts out through
    // m_GenerateAtStart and Empty asks for no copies, and neither leaves an empty group behind.
    w.LoadScene(PoolScene(R"json(
      { "name": "Holder", "active": false, "position": [5, 5, 0],
        "children": [ { "name": "Ring", "position": [0, 3, 0] } ] },
      { "name": "RingParent", "position": [-4, 0, 0] })json",
                          R"json("m_Prefabs": [
        { "m_Name": "Spark", "m_Amount": 2, "m_Object": { "template": "Spark" } },
        { "m_Name": "Ring", "m_Amount": 3, "m_Object": { "ref": "Holder/Ring" }, "m_Parent": { "ref": "RingParent" } },
        { "m_Name": "Later", "m_Amount": 2, "m_Object": { "ref": "Holder/Ring" }, "m_GenerateAtStart": false },
        { "m_Name": "Empty", "m_Amount": 0, "m_Object": { "ref": "Holder/Ring" } } ])json"));
    CPoolManager& pools = Manager(w);
    GameObject& self = pools.gameObject();

    // Built by the enable handler, during the load.
    EXPECT_TRUE(pools.finishedProcessing());
    ASSERT_EQ(pools.m_CompletePrefabArray.size(), 2u);
    EXPECT_EQ(pools.m_GroupCount, 2);

    const auto spark = pools.FindGroup("Spark");
    ASSERT_NE(spark, nullptr);
    GameObject& sparkParent = *spark->m_ParentObject;
    EXPECT_EQ(sparkParent.name, "Spark") << "a new object named after the pool";
    EXPECT_EQ(sparkParent.transform().parent(), &self.transform()) << "placed under the manager";
    // A copy's name is its template's name, an underscore and its number within the build, counted
    // from 0.
    EXPECT_EQ(CopyNames(*spark), (std::vector<std::string>{"Spark_0", "Spark_1"}));
    EXPECT_EQ(spark->m_ItemCount, 2);
    for (const auto& item : spark->m_PoolPrefabArray) {
        EXPECT_FALSE(item->m_Object->activeSelf());
        // A fresh copy has neither the flag nor a running timer, so it can be handed out without
        // waiting.
        EXPECT_FALSE(item->m_Enabled);
        EXPECT_EQ(item->m_UsageTimer, 0);
        EXPECT_EQ(item->m_Object->transform().parent(), &sparkParent.transform());
        EXPECT_EQ(item->m_Object->transform().localPosition(), Vector3(1, 2, 0));
        EXPECT_FALSE(item->m_Object->isTemplate());
    }

    const auto ring = pools.FindGroup("Ring");
    ASSERT_NE(ring, nullptr);
    GameObject* ringParent = w.world().Find("RingParent");
    EXPECT_EQ(ring->m_ParentObject.get(), ringParent);
    EXPECT_EQ(ringParent->transform().parent(), nullptr) << "a designer-set parent stays where it is";
    EXPECT_EQ(CopyNames(*ring), (std::vector<std::string>{"Ring_0", "Ring_1", "Ring_2"}));
    // Ring sits at local (0, 3, 0) under Holder at (5, 5, 0), so at (5, 8, 0) in the world. Its
    // copies keep the local value and drop Holder's offset: under RingParent at (-4, 0, 0) they
    // stand at (-4, 3, 0).
    EXPECT_EQ(ring->m_PoolPrefabArray.at(0)->m_Object->transform().localPosition(), Vector3(0, 3, 0))
        << "the template's local position, under the pool's parent";
    EXPECT_EQ(pools.FindGroup("Later"), nullptr);
    EXPECT_EQ(pools.FindGroup("Empty"), nullptr);

    // Each enable builds again into the existing groups.
    self.SetActive(false);
    self.SetActive(true);
    EXPECT_EQ(pools.m_CompletePrefabArray.size(), 2u);
    EXPECT_EQ(CopyNames(*spark), (std::vector<std::string>{"Spark_0", "Spark_1", "Spark_0", "Spark_1"}));
    EXPECT_EQ(spark->m_ItemCount, 4);

    // Built on request: the exact template name only.
    pools.GeneratePoolItems("later", 4);
    EXPECT_EQ(pools.FindGroup("Later"), nullptr);
    pools.GeneratePoolItems("Later", 1);
    ASSERT_NE(pools.FindGroup("Later"), nullptr);
    EXPECT_EQ(pools.FindGroup("Later")->m_ItemCount, 1);
    // The requested amount replaces the one stored in the template, here 2 by 1.
    EXPECT_EQ(pools.m_Prefabs.at(2)->m_Amount, 1);
    EXPECT_EQ(pools.m_GroupCount, 3);

    // Adding a template and building it are separate steps: the list grows from four to five
    // entries, but a group appears only after GeneratePoolItems.
    pools.CreatePrefabItem("Extra", 2, Ref<GameObject>(w.world().Find("RingParent")), nullptr);
    ASSERT_EQ(pools.m_Prefabs.size(), 5u);
    EXPECT_FALSE(pools.m_Prefabs.back()->m_GenerateAtStart);
    EXPECT_EQ(pools.FindGroup("Extra"), nullptr) << "appended, not built";
    pools.GeneratePoolItems("Extra", 2);
    EXPECT_EQ(pools.FindGroup("Extra")->m_ItemCount, 2);

    // Without a pool name the copies go into a new group "default" hung on the manager's own object.
    pools.CreatePoolItems(2, "", pools.m_Prefabs.at(1));
    const auto fallback = pools.FindGroup("default");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->m_ParentObject.get(), &self);
    EXPECT_EQ(fallback->m_PoolPrefabArray.at(1)->m_Object->transform().parent(), &self.transform());
    EXPECT_EQ(CopyNames(*fallback), (std::vector<std::string>{"Ring_0", "Ring_1"}));
    // The five groups are Spark, Ring, Later, Extra and default; a null template must add neither
    // a group nor a copy.
    pools.CreatePoolItems(1, "", nullptr);
    EXPECT_EQ(pools.m_CompletePrefabArray.size(), 5u) << "no template, nothing built";
}

TEST(PoolBuild, CopiesOfAnActiveTemplateRunTheirEnableListsDuringTheBuild) {
    struct Case {
        const char* name;
        bool templateActive;
        std::vector<std::string> duringBuild;
    };
    // The order matters: on, off, on, off for two copies means that each is switched off before
    // the next one comes up. Building both first would give on, on, off, off.
    const std::vector<Case> cases = {
        {"active template: each copy is enabled, then disabled", true, {"on", "off", "on", "off"}},
        {"inactive template: nothing runs", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w(RegisterTestTypes);
        // This fragment stops inside the opening quote of m_Arguments, so that the scene text can
        // finish it with either on or off.
        const std::string note = R"json({ "m_Script": { "ref": "Journal", "component": "Test.NoteTaker" },
                                          "m_Methods": ["Note"], "m_Arguments": ")json";
        // Burst hangs under an inactive parent, so even the active variant runs no list of its own
        // in the scene. The notes therefore come from the copies alone, which are built under the
        // active manager.
        w.LoadScene(PoolScene(R"json(
          { "name": "Templates", "active": false, "children": [
            { "name": "Burst", "active": )json" +
                                  std::string(c.templateActive ? "true" : "false") +
                                  R"json(, "components": [ { "type": "CBaseQuorin", "fields": {
                "m_OnEnableMessages": [ )json" +
                                  note + R"json(on" } ],
                "m_OnDisableMessages": [ )json" +
                                  note + R"json(off" } ] } } ] } ] })json",
                              R"json("m_Prefabs": [
                { "m_Name": "Burst", "m_Amount": 2, "m_Object": { "ref": "Templates/Burst" } } ])json"));
        NoteTaker& journal = *w.world().Find("Journal")->GetComponent<NoteTaker>();
        EXPECT_EQ(journal.m_Notes, c.duringBuild);

        // The notes of the build are dropped so that only the show is measured. The copy was left
        // inactive by the build, hence exactly one more enable.
        journal.m_Notes.clear();
        Manager(w).GetNextFromGroupAndShow("Burst", Vector3(0, 1, 0));
        EXPECT_EQ(journal.m_Notes, std::vector<std::string>{"on"}) << "showing a copy runs its enable list once";
    }
}

TEST(PoolBuild, OverFramesBuildsOneTemplateEveryQuarterSecond) {
    TestWorld w(RegisterTestTypes);
    // One template is due every 0.25 s: A at 0.25, B at 0.5, C at 0.75 and D at 1.0 s. B and C
    // build nothing, but each still uses up its turn and logs its index.
    w.LoadScene(PoolScene(kInactiveSpark, R"json("m_BuildType": "BuildOverFrames", "m_Prefabs": [
        { "m_Name": "A", "m_Amount": 1, "m_Object": { "ref": "Spark" } },
        { "m_Name": "B", "m_Amount": 0, "m_Object": { "ref": "Spark" } },
        { "m_Name": "C", "m_Amount": 1, "m_Object": { "ref": "Spark" }, "m_GenerateAtStart": false },
        { "m_Name": "D", "m_Amount": 2, "m_Object": { "ref": "Spark" } } ])json"));
    CPoolManager& pools = Manager(w);
    EXPECT_TRUE(pools.m_CompletePrefabArray.empty()) << "nothing is built on enable";

    w.RunSeconds(0.2);
    EXPECT_TRUE(pools.m_CompletePrefabArray.empty());
    w.RunSeconds(0.1);
    ASSERT_NE(pools.FindGroup("A"), nullptr);
    EXPECT_EQ(w.log().Count("Pool Item: 0"), 1);

    // Handed out during the build: the reuse delay is not counted until the build has finished.
    const auto early = pools.GetNextAvaibleItemFromGroup("A");
    ASSERT_NE(early, nullptr);
    // This brings the time to 0.9 s, after the turns of A, B and C. One group exists, but
    // m_GroupCount stays 0 because it is set only when the build finishes.
    w.RunSeconds(0.6);
    EXPECT_EQ(w.log().Count("Pool Item: "), 3) << "the skipped templates take their turn too";
    EXPECT_EQ(pools.m_CompletePrefabArray.size(), 1u);
    EXPECT_FALSE(pools.finishedProcessing());
    EXPECT_EQ(pools.m_GroupCount, 0);
    // The copy has been inactive for 0.6 s, four times the delay, and its timer is still full.
    EXPECT_FLOAT_EQ(early->m_UsageTimer, 0.15f);

    w.RunSeconds(0.2); // 1.1 s after the enable
    EXPECT_TRUE(pools.finishedProcessing());
    EXPECT_EQ(w.log().Count("Pool Item: 3"), 1);
    ASSERT_NE(pools.FindGroup("D"), nullptr);
    EXPECT_EQ(pools.FindGroup("D")->m_ItemCount, 2);
    EXPECT_EQ(pools.m_GroupCount, 2);
    // The countdown has started with the end of the build, and 0.2 s covers the 0.15 s delay, so
    // the only copy of A is free again.
    w.RunSeconds(0.2);
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup("A"), early);
    // A build that started over would log several more turns within this second.
    w.RunSeconds(1);
    EXPECT_EQ(w.log().Count("Pool Item: "), 4) << "the build runs once";

    // With no templates the build finishes at its first fixed step.
    TestWorld empty(RegisterTestTypes);
    empty.LoadScene(PoolScene(kInactiveSpark, R"json("m_BuildType": "BuildOverFrames")json"));
    empty.RunFrames(2);
    EXPECT_TRUE(Manager(empty).finishedProcessing());
}

// --- showing, hiding and queries ------------------------------------------------------------------------------------

TEST(PoolShow, ShowingByNameAndHideAllFreesEveryCopyAtOnce) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(PoolScene(kInactiveSpark, R"json("m_Prefabs": [
        { "m_Name": "Spark", "m_Amount": 3, "m_Object": { "ref": "Spark" } },
        { "m_Name": "Ring", "m_Amount": 2, "m_Object": { "ref": "Spark" } } ])json"));
    w.RunFrames(1);
    CPoolManager& pools = Manager(w);
    const auto spark = pools.FindGroup("Spark");
    const auto ring = pools.FindGroup("Ring");

    // The shows use x = 0, 1 and 2 for copies 0, 1 and 2. The fourth, at x = 3, finds no free copy
    // and must leave the others where they are.
    for (int i = 0; i < 4; ++i)
        pools.GetNextFromGroupAndShow("Spark", Vector3(float(i), 7, 0));
    EXPECT_EQ(ActiveCopies(*spark), 3) << "the fourth show finds the pool exhausted";
    // The position given is a world position: the manager stands at x = 10, yet the copy ends up
    // at x = 2.
    EXPECT_EQ(spark->m_PoolPrefabArray.at(2)->m_Object->transform().position(), Vector3(2, 7, 0));
    EXPECT_FLOAT_EQ(spark->m_PoolPrefabArray.at(0)->m_UsageTimer, 0.15f);
    EXPECT_TRUE(pools.AnyItemsVisible("Spark"));
    EXPECT_EQ(pools.GetFirstVisiblePoolItem("Spark"), spark->m_PoolPrefabArray.at(0));
    EXPECT_FALSE(pools.AnyItemsVisible("Ring"));
    EXPECT_EQ(pools.GetFirstVisiblePoolItem("Ring"), nullptr);
    // This query looks at the pool's template object, while AnyItemsVisible looks at the copies.
    // An unknown pool name simply counts as not visible.
    EXPECT_FALSE(pools.AnyPrefabsVisible("Spark")) << "the template itself is inactive";
    EXPECT_FALSE(pools.AnyItemsVisible("Smoke"));

    std::shared_ptr<CPoolItem> shown;
    // This overload also returns the copy it showed through its last argument.
    pools.GetNextFromGroupAndShow("Ring", Vector3(0, -3, 0), shown);
    ASSERT_EQ(shown, ring->m_PoolPrefabArray.at(0));
    EXPECT_TRUE(shown->m_Object->activeSelf());
    EXPECT_EQ(shown->m_Object->transform().position(), Vector3(0, -3, 0));

    // HideAll reached by a message list: every copy of that pool is free at once, other pools keep theirs.
    pools.gameObject().SendMessage("HideAll", Arg("Spark"));
    EXPECT_EQ(ActiveCopies(*spark), 0);
    // No time has run since the copies were shown, so waiting out their 0.15 s timers cannot
    // explain the success: HideAll must drop the reservation and the delay together.
    EXPECT_EQ(pools.GetNextAvaibleItemFromGroup("Spark"), spark->m_PoolPrefabArray.at(0)) << "no reuse delay";
    EXPECT_TRUE(shown->m_Object->activeSelf());

    // Unlike HideAll, this hides one copy and clears its flag but leaves the timer loaded, so the
    // copy still has to wait before it is handed out again.
    pools.FindAndDisableItem("Ring", shown->m_Object);
    EXPECT_FALSE(shown->m_Object->activeSelf());
    EXPECT_FALSE(shown->m_Enabled);
    EXPECT_FLOAT_EQ(shown->m_UsageTimer, 0.15f) << "disabling keeps the reuse delay";
    EXPECT_EQ(pools.GetAvailableItemUsingArrayId("Ring", 0), shown) << "copy by number, free or not";
    // The pool has copies 0 and 1, so 2 is the first number past the end and gives null.
    EXPECT_EQ(pools.GetAvailableItemUsingArrayId("Ring", 2), nullptr);
    // Both templates use the same Spark object, so asking with the second one's object still finds
    // the first entry.
    EXPECT_EQ(pools.FindPoolItemViaGameObject(Ref<GameObject>(pools.m_Prefabs.at(1)->m_Object)), pools.m_Prefabs.at(0))
        << "the first template of that object";
}

TEST(PoolShow, ShowingByGroupIndexLogsOnlyAMissingGroup) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(PoolScene(kInactiveSpark, kSparkPool));
    w.RunFrames(1);
    CPoolManager& pools = Manager(w);
    // Puts an empty entry at index 1, behind the Spark group at index 0, to tell a missing group
    // inside the list from an index outside it.
    pools.m_CompletePrefabArray.push_back(nullptr);

    // Starts out non-null, so that null after the call proves the call cleared it and did not just
    // leave it alone.
    std::shared_ptr<CPoolItem> item = std::make_shared<CPoolItem>();
    pools.GetNextFromGroupAndShow(5, Vector3(0, 0, 0), item);
    EXPECT_EQ(item, nullptr);
    pools.GetNextFromGroupAndShow(-1, Vector3(0, 0, 0), item);
    EXPECT_EQ(w.log().Count("Missing Pool Group"), 0) << "an index outside the list is not logged";

    pools.GetNextFromGroupAndShow(1, Vector3(0, 0, 0), item);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(w.log().Count("[ Missing Pool Group ]"), 1);

    // The copies stay active after each round, so every round takes another one and the three of
    // them are used up.
    for (int i = 0; i < 3; ++i) {
        pools.GetNextFromGroupAndShow(0, Vector3(3, 4, 0), item);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->m_Object->activeSelf());
        EXPECT_EQ(item->m_Object->transform().position(), Vector3(3, 4, 0));
    }
    // The item still holds the third copy from the loop; an exhausted pool must overwrite it with
    // null, or the caller would take the old copy for a new one.
    pools.GetNextFromGroupAndShow(0, Vector3(3, 4, 0), item);
    EXPECT_EQ(item, nullptr) << "exhausted";
}
