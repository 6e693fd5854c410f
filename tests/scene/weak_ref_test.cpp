// References to removed objects and components read as null wherever they are kept: fields,
// arrays, shared fields, routine locals across a wait, and the state dump. Run under the
// sanitizers, a dangling read here is a reported error, not a lucky value.
#include <gtest/gtest.h>

#include "app/state_dump.h"
#include "platform/scene/scene.h"
#include "support/engine_services.h"

using namespace tv;
using nlohmann::json;

namespace {

// The target component of these tests; its value of 7 gives a live reference something definite to
// read.
struct RefTargetMark : Component {
    int value = 7;
    static void describe(ComponentSchema<RefTargetMark>& s) { s.field("value", &RefTargetMark::value); }
};
TV_REGISTER_COMPONENT(RefTargetMark)

struct RefHolder : Component {
    Ref<GameObject> object;
    Ref<RefTargetMark> mark;
    std::vector<Ref<GameObject>> list;
    // Being static, these outlive every holder and scene, so they can still be read after the
    // holder itself is gone.
    static inline Ref<GameObject> sharedObject;
    static inline Ref<RefTargetMark> sharedMark;

    // What the routine's local read after its wait.
    bool resumed = false;
    // Null both before the routine resumes and when the target is gone, so a null here means
    // something only once resumed is true.
    GameObject* localAfterWait = nullptr;

    Routine holdAcrossWait(GameObject* o) {
        // The local lives in the coroutine's frame across the wait. The raw parameter must not be
        // used after it, since the object may have been removed by then.
        Ref<GameObject> local = o;
        co_await wait(0.1);
        localAfterWait = local;
        resumed = true;
    }
    void hold(GameObject* o) { startRoutine("hold", holdAcrossWait(o)); }

    static void resetShared() {
        sharedObject = nullptr;
        sharedMark = nullptr;
    }
    static void describe(ComponentSchema<RefHolder>& s) {
        s.field("object", &RefHolder::object)
            .field("mark", &RefHolder::mark)
            .field("list", &RefHolder::list)
            .shared("sharedObject", &RefHolder::sharedObject)
            .shared("sharedMark", &RefHolder::sharedMark);
    }
};
TV_REGISTER_COMPONENT(RefHolder)

const json& holderFields(const json& dump) {
    // Returns a reference into the dump, so the result is valid only as long as the argument.
    // Callers that pass a temporary copy the result within the same expression.
    for (const auto& o : dump["objects"]) {
        for (const auto& c : o["components"]) {
            if (c["class"] == "RefHolder") return c["fields"];
        }
    }
    // Static, so that the reference returned when no holder is found outlives the call.
    static const json none;
    return none;
}

// Members are initialised in the order declared: the scene needs the engine, and the holder and
// Keep need the scene.
struct WeakRefs : ::testing::Test, tvtest::EngineServices {
    std::unique_ptr<Engine> engine = makeEngine();
    Scene* scene = &engine->loadEmptyScene("refs");
    RefHolder* holder = scene->createObject("Holder")->addComponent<RefHolder>();
    GameObject* keep = scene->createObject("Keep");

    void frames(int n) {
        // Each frame is 0.02 s, so the routine's 0.1 s wait takes about five of them.
        for (int i = 0; i < n; ++i) engine->frame(0.02f);
    }
    // Every kind of reference the holder keeps, all to `target` (and its mark).
    void referEverywhere(GameObject* target) {
        RefTargetMark* m = target->getComponent<RefTargetMark>();
        holder->object = target;
        holder->mark = m;
        // A live entry beside two equal ones shows that each dead entry is nulled by itself and
        // the live one is left alone.
        holder->list = {keep, target, target};
        RefHolder::sharedObject = target;
        RefHolder::sharedMark = m;
        holder->hold(target);
    }
    void expectAllNull() {
        EXPECT_EQ(holder->object, nullptr);
        EXPECT_FALSE(holder->object);
        EXPECT_EQ(holder->mark, nullptr);
        // Dead entries keep their slots, so the size is unchanged; asserting it first keeps the
        // indexing below in range.
        ASSERT_EQ(holder->list.size(), 3u);
        EXPECT_EQ(holder->list[0], keep);
        EXPECT_EQ(holder->list[1], nullptr);
        EXPECT_EQ(holder->list[2], nullptr);
        EXPECT_EQ(RefHolder::sharedObject, nullptr);
        EXPECT_EQ(RefHolder::sharedMark, nullptr);
    }
};

}  // namespace

TEST_F(WeakRefs, RemovalOfTheObjectOrAnAncestorNullsEveryKindOfReference) {
    // Destroying Middle or Root must reach Target through the hierarchy, one or two levels down.
    enum class Way { Object, Ancestor, AncestorOfAncestor };
    for (Way way : {Way::Object, Way::Ancestor, Way::AncestorOfAncestor}) {
        SCOPED_TRACE(static_cast<int>(way));
        GameObject* root = scene->createObject("Root");
        GameObject* middle = scene->createObject("Middle", root);
        GameObject* target = scene->createObject("Target", middle);
        target->addComponent<RefTargetMark>();
        referEverywhere(target);
        frames(1);
        // The same holder serves all three passes, and the previous one left this true. The single
        // frame before it, 0.02 s, is too short for the new wait to have ended.
        holder->resumed = false;

        scene->destroy(way == Way::Object ? target : way == Way::Ancestor ? middle : root);
        // The removal takes effect at the end of the frame; until then the target is still there.
        EXPECT_EQ(holder->object, target);
        EXPECT_EQ(holder->mark->value, 7);
        frames(1);
        expectAllNull();

        // The freed memory is never touched again, also by the routine after its wait and the dump.
        frames(10);
        // By now 1 + 1 + 10 frames have passed, 0.24 s against a wait of 0.1 s. This check makes
        // the null below it meaningful.
        EXPECT_TRUE(holder->resumed);
        EXPECT_EQ(holder->localAfterWait, nullptr);
        const json fields = holderFields(stateDump(*engine));
        EXPECT_TRUE(fields["object"].is_null()) << fields;
        EXPECT_TRUE(fields["mark"].is_null()) << fields;
        // The dump writes a live reference as the object's name and a dead one as null, keeping
        // its place in the list.
        EXPECT_EQ(fields["list"], json::array({"Keep", nullptr, nullptr})) << fields;
        EXPECT_TRUE(fields["sharedObject"].is_null()) << fields;
        EXPECT_TRUE(fields["sharedMark"].is_null()) << fields;
    }
}

TEST_F(WeakRefs, RemovingOnlyTheComponentLeavesTheObjectReferenced) {
    GameObject* target = scene->createObject("Target");
    RefTargetMark* m = target->addComponent<RefTargetMark>();
    referEverywhere(target);
    scene->destroy(m);
    // Ten frames are 0.2 s, enough for both the removal and the routine's wait to finish.
    frames(10);
    EXPECT_EQ(holder->mark, nullptr);
    EXPECT_EQ(RefHolder::sharedMark, nullptr);
    EXPECT_EQ(holder->object, target);
    EXPECT_EQ(holder->list[1], target);
    EXPECT_EQ(RefHolder::sharedObject, target);
    // Non-null only if the routine resumed, so no separate check of resumed is needed here.
    EXPECT_EQ(holder->localAfterWait, target);
    const json fields = holderFields(stateDump(*engine));
    EXPECT_TRUE(fields["mark"].is_null()) << fields;
    EXPECT_EQ(fields["object"], "Target") << fields;
}

TEST_F(WeakRefs, CopiesAndBaseClassReferencesFollowTheTarget) {
    GameObject* target = scene->createObject("Target");
    RefTargetMark* m = target->addComponent<RefTargetMark>();
    Ref<RefTargetMark> original = m;
    Ref<RefTargetMark> copy = original;
    // Converted from the copy before the next line moves from it, so base has to track the target
    // on its own.
    Ref<Component> base = copy;
    Ref<RefTargetMark> moved = std::move(copy);
    Ref<GameObject> late;
    scene->destroy(target);
    // The raw pointer is still usable here because no frame has run since destroy; after the next
    // frame it would dangle.
    late = target;  // taken while the removal is pending
    frames(1);
    EXPECT_EQ(original, nullptr);
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(moved, nullptr);
    EXPECT_EQ(late, nullptr);
    // A reference set again to a live target reads it.
    original = keep->addComponent<RefTargetMark>();
    EXPECT_EQ(original->value, 7);
}

TEST_F(WeakRefs, SharedFieldsReadNullOnceTheirSceneIsGone) {
    GameObject* target = scene->createObject("Target");
    RefHolder::sharedObject = target;
    RefHolder::sharedMark = target->addComponent<RefTargetMark>();
    // Once the scene is replaced the raw holder pointer can no longer be followed, so the holder's
    // own end is observed through a reference.
    Ref<RefHolder> holderRef = holder;
    // Loading replaces the old scene, so holder, keep and target must not be dereferenced from
    // here on; the checks below read only references.
    scene = &engine->loadEmptyScene("next");
    frames(2);
    EXPECT_EQ(RefHolder::sharedObject, nullptr);
    EXPECT_EQ(RefHolder::sharedMark, nullptr);
    EXPECT_EQ(holderRef, nullptr);
}
