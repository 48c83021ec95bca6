// Module owners: the three initialisation stages in order, modules on switched-off children,
// typed look-ups, late registration and modules added before the owner's first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/modules.h"
#include "engine/core/harness.h"
#include "engine/core/scene_object.h"

using namespace brindle;

namespace {

// Declared ahead because JournalModule names Rig as its template argument, while Rig itself is
// defined further down.
class Rig;

// Modules are made by AddComponent without constructor arguments, so they reach the running test's
// journal through this pointer. It is null between tests, and Note then drops the entry.
std::vector<std::string>* g_journal = nullptr;

class JournalModule : public ModuleBehaviour<Rig> {
  public:
    std::string tag;
    void LateInit() override { Note("late"); }
    void DelayedInit() override { Note("delayed"); }

  protected:
    // The owner is part of the entry, so every journal comparison that expects "init:" also proves
    // that Owner() was already set when Init ran.
    void Init() override { Note(Owner() ? "init" : "init without owner"); }

  private:
    void Note(const std::string& what) {
        if (g_journal) g_journal->push_back(what + ":" + tag);
    }
};
class Wheel : public JournalModule {};
class Sensor : public JournalModule {};
// While initialised it asks for every module, which refills the owner's shared list.
class CuriousSensor : public Sensor {
  protected:
    void Init() override;
};

class Rig : public ModulesOwnerBehaviour<Rig> {};

// Defined after Rig because calling Modules() on the owner needs the complete type. The result of
// Get is thrown away: what matters is that the query runs while the owner is still walking its
// modules.
void CuriousSensor::Init() {
    JournalModule::Init();
    Owner()->Modules().Get<Wheel>();
}

class ModulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_journal = &journal;
        harness.runtime().CreateScene("level");
    }
    // Cleared before the harness member is destroyed, so nothing is noted while the scene is torn
    // down.
    void TearDown() override { g_journal = nullptr; }

    template <class M>
    M* AddModule(engine::SceneObject* o, const char* tag) {
        M* m = o->AddComponent<M>();
        // The tag is set once AddComponent has returned, so an Init that ran inside that call
        // would be noted with an empty tag. The expected "init:a" entries therefore also show that
        // Init waits for the first frame.
        m->tag = tag;
        return m;
    }

    std::vector<std::string> journal;
    engine::Harness harness;
};

TEST_F(ModulesTest, ModulesBelowTheOwnerPassThreeStagesInOrderSwitchedOffOnesIncluded) {
    engine::SceneObject* root = engine::SceneObject::Create("Rig");
    Rig* rig = root->AddComponent<Rig>();
    AddModule<Wheel>(root, "a");
    engine::SceneObject* child = engine::SceneObject::CreateChild("Hidden", root);
    child->SetActive(false);
    AddModule<Sensor>(child, "b");

    harness.Step();  // first frame: Init and LateInit
    // The stages run across all modules, not module by module: both Init calls come before the
    // first LateInit.
    EXPECT_EQ(journal, (std::vector<std::string>{"init:a", "init:b", "late:a", "late:b"}));
    harness.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"init:a", "init:b", "late:a", "late:b",
                                                 "delayed:a", "delayed:b"}));
    // Two modules times three stages gives 6 entries, and three more frames must not add a
    // seventh.
    harness.Step(3);
    EXPECT_EQ(journal.size(), 6u);

    Wheel* wheel = nullptr;
    EXPECT_TRUE(rig->Modules().TryGet(wheel));
    EXPECT_NE(rig->Modules().Get<Sensor>(), nullptr);
    // Look-ups match derived types: Wheel and Sensor both count as JournalModule. The reverse does
    // not hold, so the plain Sensor is no answer to a request for CuriousSensor.
    EXPECT_EQ(rig->Modules().GetAll<JournalModule>().size(), 2u);
    EXPECT_EQ(rig->Modules().Get<CuriousSensor>(), nullptr);
    CuriousSensor* none = nullptr;
    EXPECT_FALSE(rig->Modules().TryGet(none));
}

TEST_F(ModulesTest, LateAndEarlyModulesAreInitialisedOncePerRegistration) {
    engine::SceneObject* root = engine::SceneObject::Create("Rig");
    Rig* rig = root->AddComponent<Rig>();
    // Added before the owner's first frame: registered now, not again on the first frame.
    rig->AddNewModule<Wheel>()->tag = "early";
    journal.clear();  // its Init ran before the tag was set
    harness.Step();
    // A second registration on the first frame would put "init:early" and "late:early" in front of
    // this entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"delayed:early"}));

    journal.clear();
    auto* late = AddModule<Sensor>(root, "late");
    // The owner has had its first frame, so RegisterModule runs Init and LateInit inside the call.
    // Only DelayedInit waits for the next Step.
    rig->RegisterModule(late);
    EXPECT_EQ(journal, (std::vector<std::string>{"init:late", "late:late"}));
    harness.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"init:late", "late:late", "delayed:late"}));
}

TEST_F(ModulesTest, GetAllIsASnapshotThatQueriesInsideTheLoopLeaveAlone) {
    engine::SceneObject* root = engine::SceneObject::Create("Rig");
    Rig* rig = root->AddComponent<Rig>();
    AddModule<Wheel>(root, "w");
    AddModule<CuriousSensor>(root, "c1");
    AddModule<CuriousSensor>(root, "c2");
    harness.Step(2);
    int seen = 0;
    // Each pass queries the owner again, which would disturb the loop if GetAll handed out the
    // shared list. Two CuriousSensors match Sensor and the Wheel does not, so the count must be 2.
    for (Sensor* s : rig->Modules().GetAll<Sensor>()) {
        ++seen;
        EXPECT_NE(rig->Modules().Get<Wheel>(), nullptr);
        EXPECT_NE(s, nullptr);
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"init:w", "init:c1", "init:c2", "late:w", "late:c1",
                                        "late:c2", "delayed:w", "delayed:c1", "delayed:c2"}));
}

TEST_F(ModulesTest, TheDelayedStageIsDroppedWhenTheOwnerGoesFirst) {
    engine::SceneObject* root = engine::SceneObject::Create("Rig");
    root->AddComponent<Rig>();
    AddModule<Wheel>(root, "a");
    harness.Step();
    // Switched off between the first frame, which ran Init and LateInit, and the second, which
    // would have run DelayedInit.
    root->SetActive(false);
    harness.Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"init:a", "late:a"}));
}

}  // namespace
