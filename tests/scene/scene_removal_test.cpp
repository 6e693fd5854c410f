// Removal leaves holes in the scene's lists (objects, roots, components) that are closed later;
// whatever the state of the holes, every list, search and frame step sees the live entries in
// creation order, and references to what was removed read as null.
#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "support/engine_services.h"

using namespace tv;

namespace {

struct OrderProbe : Component {
    static inline std::vector<std::string>* updates = nullptr;
    void update() override { updates->push_back(gameObject().name()); }
};

// Asks for a delayed call of its own while it is being removed.
struct LateInvoker : Component {
    static inline int calls = 0;
    void onDestroy() override {
        invoke([] { ++calls; }, 0.0);
    }
};

struct SceneRemoval : ::testing::Test, tvtest::EngineServices {
    std::unique_ptr<Engine> engine = makeEngine();
    Scene* scene = &engine->loadEmptyScene("removal");
    std::vector<std::string> updates;
    SceneRemoval() { OrderProbe::updates = &updates; }
    ~SceneRemoval() override { OrderProbe::updates = nullptr; }

    GameObject* make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = scene->createObject(name, parent);
        o->addComponent<OrderProbe>();
        return o;
    }
    std::vector<std::string> names(const auto& list) {
        std::vector<std::string> out;
        for (GameObject* o : list) out.push_back(o->name());
        return out;
    }
    std::vector<std::string> frameUpdates() {
        updates.clear();
        engine->frame(0.02f);
        return updates;
    }
};

}  // namespace

TEST_F(SceneRemoval, ListsSearchesAndFrameStepsKeepCreationOrderAcrossRemovals) {
    // Enough removals in one frame to close the holes, then a few that leave holes in place.
    std::vector<GameObject*> made;
    for (int i = 0; i < 12; ++i) made.push_back(make("o" + std::to_string(i)));
    GameObject* twin = make("twin");
    make("child", made[3]);
    make("twin");
    Ref<GameObject> removedRoot = made[3];
    Ref<OrderProbe> removedChild = scene->findAny("child")->getComponent<OrderProbe>();
    frameUpdates();
    for (int i : {0, 3, 4, 6, 7, 8}) scene->destroy(made[i]);
    scene->destroy(twin);
    frameUpdates();
    EXPECT_FALSE(removedRoot);
    EXPECT_FALSE(removedChild);
    const std::vector<std::string> live = {"o1", "o2", "o5", "o9", "o10", "o11", "twin"};
    EXPECT_EQ(names(scene->objects()), live);
    EXPECT_EQ(names(scene->roots()), live);
    EXPECT_EQ(scene->components().size(), live.size());
    EXPECT_EQ(frameUpdates(), live);

    // One removal more (a hole that stays for now), an object moved to the root list's end
    // before new objects come after it.
    scene->destroy(made[2]);
    made[1]->setParent(made[5]);
    made[1]->setParent(nullptr);
    make("o12");
    make("twin");
    frameUpdates();
    const std::vector<std::string> after = {"o1", "o5", "o9", "o10", "o11", "twin", "o12", "twin"};
    EXPECT_EQ(names(scene->objects()), after);
    EXPECT_EQ(names(scene->roots()), (std::vector<std::string>{"o5", "o9", "o10", "o11", "twin", "o1", "o12", "twin"}));
    EXPECT_EQ(frameUpdates(), after);
    EXPECT_EQ(scene->findComponents<OrderProbe>().size(), after.size());
    EXPECT_EQ(scene->findAllWithTag("Untagged").size(), after.size());
    EXPECT_EQ(scene->find("twin"), *std::next(scene->objects().begin(), 5)) << "the first twin alive";
    EXPECT_EQ(scene->findPath("o1"), made[1]);
    const std::vector<GameObject*> copy = scene->objects();
    EXPECT_EQ(copy.size(), after.size());

    // A component removed alone leaves its object in every list.
    scene->destroy(made[9]->getComponent<OrderProbe>());
    std::vector<std::string> withoutO9 = after;
    withoutO9.erase(withoutO9.begin() + 2);
    EXPECT_EQ(frameUpdates(), withoutO9);
    EXPECT_EQ(frameUpdates(), withoutO9);
    EXPECT_EQ(scene->components().size(), withoutO9.size());
    EXPECT_EQ(scene->findAny("o9"), made[9]);
}

TEST_F(SceneRemoval, ADelayedCallAskedForDuringTheOwnersRemovalNeverRuns) {
    LateInvoker::calls = 0;
    GameObject* o = scene->createObject("late");
    o->addComponent<LateInvoker>();
    o->addComponent<LateInvoker>();
    scene->destroy(o->getComponent<LateInvoker>());  // the component alone
    frameUpdates();
    scene->destroy(o);  // and the object with the other one
    for (int i = 0; i < 3; ++i) frameUpdates();
    EXPECT_EQ(LateInvoker::calls, 0) << "the call outlived its owner";
}
