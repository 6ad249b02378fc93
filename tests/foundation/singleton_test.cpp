// Once-per-scene components and the enable/disable message lists of the component base.

#include "foundation/core/base_quorin.h"
#include "foundation/core/entity_system_manager.h"
#include "foundation/register.h"
#include "platform/testing/test_world.h"

#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;
using Manager = ecs::CEntitySystemManager;

namespace {

// ExactLines compares the whole text with ==, so brackets and wording must match the logged line
// character for character. The Count calls below look for a part of the same sentence and have to
// change together with it.
const char* const kDuplicate = "[ We have already have a singleton of this type ecs.CEntitySystemManager ]";

// Text and level must both match, so the same sentence logged as a warning would not be counted.
int ExactLines(const DebugLog& log, const std::string& text, LogLevel level) {
    return static_cast<int>(std::count_if(log.captured.begin(), log.captured.end(),
                                          [&](const LogEntry& e) { return e.text == text && e.level == level; }));
}

// Adds the recorder types on top of the foundation ones. The test with a NoteTaker needs both; the
// singleton tests use foundation types alone and pass RegisterFoundationTypes directly.
void RegisterTestTypes(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

} // namespace

TEST(Singleton, FirstStartedStaysRegisteredAndTheDuplicateReportsOnce) {
    TestWorld w(RegisterFoundationTypes);
    auto* first = w.Create("First")->AddComponent<Manager>();
    auto* second = w.Create("Second")->AddComponent<Manager>();
    EXPECT_FALSE(Manager::Instance) << "empty until a start handler has run";

    // Three frames rather than one, so that a duplicate that reported itself on each frame would
    // push the counts below above 1.
    w.RunFrames(3);
    EXPECT_EQ(Manager::Instance.get().get(), first);
    EXPECT_EQ(ExactLines(w.log(), kDuplicate, LogLevel::Error), 1);
    // Matching part of the sentence also catches a report at another level or with another type
    // name, which the exact check above would pass over.
    EXPECT_EQ(w.log().Count("We have already have a singleton"), 1);
    // The duplicate stays in the scene and keeps working.
    EXPECT_FALSE(second->isDead());
    EXPECT_TRUE(second->isActiveAndEnabled());
}

TEST(Singleton, ANewOneRegistersSilentlyOnceTheRegisteredOneIsDestroyed) {
    TestWorld w(RegisterFoundationTypes);
    GameObject* firstObject = w.Create("First");
    firstObject->AddComponent<Manager>();
    w.RunFrames(1);
    ASSERT_TRUE(Manager::Instance);

    // A frame runs between the destruction and the check, so the test does not say what Instance
    // holds directly after Destroy.
    Object::Destroy(firstObject);
    w.RunFrames(1);
    EXPECT_FALSE(Manager::Instance) << "a destroyed component counts as absent";

    auto* next = w.Create("Next")->AddComponent<Manager>();
    w.RunFrames(1);
    EXPECT_EQ(Manager::Instance.get().get(), next);
    // Covers the whole run: the component that took over was not reported as a duplicate of the
    // destroyed one.
    EXPECT_EQ(w.log().Count("We have already have a singleton"), 0);
}

TEST(Singleton, RegistrationDeclaresTheSingletonBase) {
    TestWorld w(RegisterFoundationTypes);
    const TypeInfo* type = w.types().Find("ecs.CEntitySystemManager");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->base(), nullptr);
    // Compares pointers, so the base reached from the component and the one found by C++ type must
    // be the same TypeInfo record.
    EXPECT_EQ(type->base(), w.types().Find(typeid(CSingleton<Manager>)));
    EXPECT_FALSE(type->base()->canCreate()) << "the generic base is not placed in scenes";
}

TEST(BaseQuorin, EachActivationAndDeactivationRunsItsListInOrder) {
    TestWorld w(RegisterTestTypes);
    auto* journal = w.Create("Journal")->AddComponent<NoteTaker>();
    GameObject* object = w.Create("Quorin");
    // The object is switched off before the component is added, so both lists are filled before
    // the first activation. The journal sits on an object of its own and stays active throughout.
    object->SetActive(false);
    auto* quorin = object->AddComponent<CBaseQuorin>();
    quorin->m_OnEnableMessages = {NoteCall(journal, "enable 1"), NoteCall(journal, "enable 2")};
    quorin->m_OnDisableMessages = {NoteCall(journal, "disable 1"), NoteCall(journal, "disable 2")};

    // The second round shows that running a list does not use it up: 2 rounds of 2 enable and 2
    // disable notes give the 8 entries expected.
    for (int i = 0; i < 2; ++i) {
        object->SetActive(true);
        object->SetActive(false);
    }
    const std::vector<std::string> expected = {"enable 1", "enable 2", "disable 1", "disable 2",
                                               "enable 1", "enable 2", "disable 1", "disable 2"};
    EXPECT_EQ(journal->m_Notes, expected);

    // Switching the component itself runs the lists as well.
    journal->m_Notes.clear();
    // The loop left the object inactive, so this call gives the enable notes and setEnabled(false)
    // the disable notes, with the object still active.
    object->SetActive(true);
    quorin->setEnabled(false);
    EXPECT_EQ(journal->m_Notes, (std::vector<std::string>{"enable 1", "enable 2", "disable 1", "disable 2"}));
}
