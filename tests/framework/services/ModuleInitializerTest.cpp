/*
 * Checks how game modules are brought up from one initializer object, and how the static state
 * around it is torn down. Modules are registered first and created by Initialise, with the save
 * store moved to the front so that any later module can read its records while it is being
 * created. A small recording module notes the order and what it read. The second test covers the
 * static side: the loading screen notice and the list of reset callbacks.
 */
#include "framework/services/ModuleInitializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "framework/services/HapticsService.h"
#include "framework/services/ServicesFixture.h"

using namespace pinfall;

namespace {

struct Counter {
    // The -1 marks a value that was never stored, which keeps it apart from the 41 the test saves
    // and from the 0 that its seen variable starts with.
    int value = -1;
};
void to_json(nlohmann::json& j, const Counter& c) {
    j = {{"value", c.value}};
}
void from_json(const nlohmann::json& j, Counter& c) {
    c.value = j.value("value", -1);
}

// A game module that reads its record while it is created (as the lives module does).
struct RecordingModule : InitModule {
    // Both pointers refer to variables of the test and are not owned, so these must outlive the
    // module. A null seen skips reading the save store.
    RecordingModule(std::string n, std::vector<std::string>* order, int* seen = nullptr)
        : name(std::move(n)), order_(order), seen_(seen) {}
    std::string ModuleName() const override { return name; }
    void CreateComponent(ModuleInitializer&) override {
        order_->push_back(name);
        if (seen_) *seen_ = SaveStore::GetSaveObject<Counter>("counter").value;
    }
    std::string name;
    std::vector<std::string>* order_;
    int* seen_;
};

struct ModuleInitializerTest : ServicesFixture {
    // Unlike BootStore, this puts no save store on the object: it has to come from a module.
    ModuleInitializer* MakeInitializer() {
        initializer = GameObject::Create("Initializer");
        return initializer->AddComponent<ModuleInitializer>();
    }
};

TEST_F(ModuleInitializerTest, ModulesAreCreatedInOrderWithTheSaveStoreFirst) {
    {  // an earlier run left a record
        SaveStore* s = BootStore(/*onDisk=*/true);
        s->Get<Counter>("counter").value = 41;
        ASSERT_TRUE(s->Save());
        Shutdown();
    }
    std::vector<std::string> order;
    int seen = 0;
    ModuleInitializer* init = MakeInitializer();
    init->EmplaceModule<RecordingModule>("Lives System", &order, &seen);
    init->EmplaceModule<AudioInitModule>();
    // Uses the path that BootStore saved to above, so the 41 can be read back. Although registered
    // third, it must be created before "Lives System".
    init->EmplaceModule<SaveStoreInitModule>(SaveStoreSettings{SavePath(), 30});  // misconfigured: late
    init->EmplaceModule<RecordingModule>("Analytics", &order);
    init->EmplaceModule<HapticsInitModule>();
    LogCapture log;
    init->Initialise();
    // The second call must create nothing; otherwise the order list would hold four names and not
    // two.
    init->Initialise();

    EXPECT_TRUE(log.Contains("must come first", LogLevel::Warning));
    // Apart from the save store, the modules keep the order in which they were registered.
    EXPECT_EQ(init->createdModules(),
              (std::vector<std::string>{"Save Store", "Lives System", "Audio", "Analytics", "Haptics"}));
    EXPECT_EQ(order, (std::vector<std::string>{"Lives System", "Analytics"})) << "each module once";
    EXPECT_EQ(seen, 41) << "the lives module found the records already loaded";
    EXPECT_NE(SaveStore::Instance(), nullptr);
    EXPECT_NE(AudioService::Instance(), nullptr);
    EXPECT_NE(HapticsService::Instance(), nullptr);
    EXPECT_EQ(SaveStore::Instance()->gameObject(), initializer);

    // Wiping the data destroys the initializer: every static it set up goes with it.
    GameObject::Destroy(initializer);
    // Destroy takes effect in the course of this frame, so the instance checks have to follow it.
    engine.Frame(0.016f);
    // The object is gone, and a Shutdown with the old pointer would destroy it a second time.
    initializer = nullptr;
    EXPECT_EQ(ModuleInitializer::Instance(), nullptr);
    EXPECT_EQ(SaveStore::Instance(), nullptr);
    EXPECT_EQ(AudioService::Instance(), nullptr);
    EXPECT_EQ(HapticsService::Instance(), nullptr);
}

TEST_F(ModuleInitializerTest, TheLoadingScreenHearsOnceThatItMayHideAndStaticResetsAreCounted) {
    MakeInitializer();
    int hidden = 0;
    ModuleInitializer::MarkLoadingScreenReadyToHide();  // the game was quicker than the screen
    // The handler arrives between two marks, yet it must run once in total.
    ModuleInitializer::SetLoadingScreenHandler([&] { ++hidden; });
    ModuleInitializer::MarkLoadingScreenReadyToHide();
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(ModuleInitializer::IsLoadingScreenReadyToHide());

    int resets = 0;
    ModuleInitializer::RegisterStaticReset([&] { ++resets; });
    // The 100 makes a mistake easy to read: if the unregistered reset still ran, resets would be
    // 102 and not 2.
    int gone = ModuleInitializer::RegisterStaticReset([&] { resets += 100; });
    ModuleInitializer::RegisterStaticReset([&] { ++resets; });
    ModuleInitializer::UnregisterStaticReset(gone);
    EXPECT_EQ(ModuleInitializer::ResetStaticState(), 2);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(ModuleInitializer::ResetStaticState(), 0) << "a reset runs once";
}

}  // namespace
