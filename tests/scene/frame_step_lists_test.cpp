// The scene keeps its frame steps and tag searches in lists of their own: a step reaches the
// components whose class has it, a search the objects with that tag, each in creation order,
// however objects are made, retagged, switched off and removed.
#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "support/engine_services.h"

using namespace tv;

namespace {

std::vector<std::string>* calls = nullptr;

struct Note : Component {
    void note(const char* step) { calls->push_back(gameObject().name() + "." + step); }
};
struct Updates : Note {
    void update() override { note("update"); }
};
struct UpdatesAndLate : Updates {
    void lateUpdate() override { note("late"); }
};
struct Fixed : Note {
    void fixedUpdate() override { note("fixed"); }
};
struct StartsOnly : Note {
    void start() override { note("start"); }
};

static_assert(Component::frameStepsOf<StartsOnly>() == 0);
static_assert(Component::frameStepsOf<Updates>() == kUpdateStep);
static_assert(Component::frameStepsOf<UpdatesAndLate>() == (kUpdateStep | kLateUpdateStep));
static_assert(Component::frameStepsOf<Fixed>() == kFixedUpdateStep);

struct SceneLists : ::testing::Test, tvtest::EngineServices {
    std::unique_ptr<Engine> engine = makeEngine();
    Scene* scene = &engine->loadEmptyScene("lists");
    std::vector<std::string> log;
    SceneLists() { calls = &log; }
    ~SceneLists() override { calls = nullptr; }
    std::vector<std::string> frame() {
        log.clear();
        engine->frame(0.02f);  // one fixed step a frame
        return log;
    }
    static std::vector<std::string> names(const std::vector<GameObject*>& list) {
        std::vector<std::string> out;
        for (GameObject* o : list) out.push_back(o->name());
        return out;
    }
};

}  // namespace

TEST_F(SceneLists, EachStepReachesTheComponentsThatHaveItInCreationOrder) {
    scene->createObject("a")->addComponent<UpdatesAndLate>();
    scene->createObject("b")->addComponent<StartsOnly>();
    GameObject* off = scene->createObject("c");
    off->setActive(false);
    off->addComponent<Updates>();
    off->addComponent<StartsOnly>();
    scene->createObject("d")->addComponent<Fixed>();
    // Made without its class known to the scene: it keeps every step, so nothing is lost.
    scene->createObject("e")->addComponent(std::unique_ptr<Component>(new Updates));
    using Calls = std::vector<std::string>;
    EXPECT_EQ(frame(), (Calls{"b.start", "d.fixed", "a.update", "e.update", "a.late"}));
    // Switched on later, it starts then and updates in its place among the others.
    off->setActive(true);
    EXPECT_EQ(frame(), (Calls{"c.start", "d.fixed", "a.update", "c.update", "e.update", "a.late"}));
    scene->destroy(scene->findAny("a"));
    frame();
    scene->createObject("f")->addComponent<UpdatesAndLate>();
    EXPECT_EQ(frame(), (Calls{"d.fixed", "c.update", "e.update", "f.update", "f.late"}));
}

TEST_F(SceneLists, TagSearchesFollowRetaggingSwitchingOffAndRemoval) {
    std::vector<GameObject*> o;
    for (const char* n : {"a", "b", "c", "d"}) o.push_back(scene->createObject(n));
    o[3]->setTag("Vehicle");
    o[0]->setTag("Vehicle");  // an older object tagged later still comes first
    o[1]->setTag("Player");
    EXPECT_EQ(names(scene->findAllWithTag("Vehicle")), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(scene->findWithTag("Vehicle"), o[0]);
    o[0]->setActive(false);
    EXPECT_EQ(scene->findWithTag("Vehicle"), o[3]);
    o[1]->setTag("Vehicle");
    EXPECT_EQ(names(scene->findAllWithTag("Vehicle")), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(scene->findWithTag("Player"), nullptr);
    GameObject* child = scene->createObject("e", o[2]);
    child->setTag("Vehicle");
    scene->destroy(o[2]);  // takes its tagged child along
    frame();
    EXPECT_EQ(names(scene->findAllWithTag("Vehicle")), (std::vector<std::string>{"b", "d"}));
    o[0]->setActive(true);
    o[3]->setTag("Untagged");
    EXPECT_EQ(names(scene->findAllWithTag("Vehicle")), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names(scene->findAllWithTag("Untagged")), (std::vector<std::string>{"d"}));
}
