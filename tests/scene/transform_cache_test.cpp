// World transforms are kept between reads and recomputed only after this object or an ancestor
// moved, was scaled, or changed parent. Each case reads everything first (so every cache is
// filled), changes one thing, and compares every object's world values with those computed
// from the local values up the hierarchy.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/scene.h"
#include "support/engine_services.h"

using namespace tv;

namespace {

Mat4 expectedLocalToWorld(const GameObject* o) {
    const Mat4 local = glm::translate(Mat4(1), o->localPosition()) * glm::mat4_cast(o->localRotation()) *
                       glm::scale(Mat4(1), o->localScale());
    return o->parent() ? expectedLocalToWorld(o->parent()) * local : local;
}

Quat expectedRotation(const GameObject* o) {
    return o->parent() ? glm::normalize(expectedRotation(o->parent()) * o->localRotation()) : o->localRotation();
}

void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what << " (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                                  << b.x << ", " << b.y << ", " << b.z << ")";
}

struct TransformCache : ::testing::Test, tvtest::EngineServices {
    std::unique_ptr<Engine> engine = makeEngine();
    Scene* scene = &engine->loadEmptyScene("transforms");
    // car -> body -> seat -> driver, and a separate stand -> post.
    GameObject* car = scene->createObject("car");
    GameObject* body = scene->createObject("body", car);
    GameObject* seat = scene->createObject("seat", body);
    GameObject* driver = scene->createObject("driver", seat);
    GameObject* stand = scene->createObject("stand");
    GameObject* post = scene->createObject("post", stand);

    void SetUp() override {
        car->setLocalPosition(Vec3(10, 0, 5));
        car->setLocalEulerAngles(Vec3(0, 30, 0));
        body->setLocalPosition(Vec3(0, 0.5f, 0));
        body->setLocalScale(Vec3(2, 1, 1));
        seat->setLocalPosition(Vec3(0.4f, 0.2f, -0.3f));
        seat->setLocalEulerAngles(Vec3(10, 0, 0));
        driver->setLocalPosition(Vec3(0, 0.6f, 0));
        stand->setLocalPosition(Vec3(-4, 1, 2));
        stand->setLocalEulerAngles(Vec3(0, -90, 20));
        post->setLocalPosition(Vec3(0, 3, 0));
    }
    void readAll() {
        for (GameObject* o : scene->objects()) {
            (void)o->position();
            (void)o->rotation();
            (void)o->lossyScale();
            (void)o->inverseTransformPoint(Vec3(1, 2, 3));
        }
    }
    void expectFresh() {
        for (GameObject* o : scene->objects()) {
            SCOPED_TRACE(o->path());
            const Mat4 m = expectedLocalToWorld(o);
            expectNear(o->position(), Vec3(m[3]), "position");
            const Quat q = expectedRotation(o);
            EXPECT_NEAR(std::abs(glm::dot(o->rotation(), q)), 1.0f, 1e-5f) << "rotation";
            expectNear(o->lossyScale(), (o->parent() ? o->parent()->lossyScale() : Vec3(1)) * o->localScale(),
                       "scale");
            expectNear(o->transformPoint(Vec3(1, -2, 0.5f)), Vec3(m * Vec4(1, -2, 0.5f, 1)), "transformPoint");
            expectNear(o->inverseTransformPoint(Vec3(3, 1, -1)), Vec3(glm::inverse(m) * Vec4(3, 1, -1, 1)),
                       "inverseTransformPoint");
        }
    }
};

}  // namespace

TEST_F(TransformCache, EveryWayOfMovingAnAncestorReachesTheWholeSubtree) {
    struct Case {
        const char* name;
        std::function<void(TransformCache&)> change;
    };
    const std::vector<Case> cases = {
        {"local position of the root", [](TransformCache& t) { t.car->setLocalPosition(Vec3(1, 2, 3)); }},
        {"local rotation of the root",
         [](TransformCache& t) { t.car->setLocalRotation(quatFromEuler(Vec3(5, 60, 0))); }},
        {"local euler angles in the middle", [](TransformCache& t) { t.body->setLocalEulerAngles(Vec3(0, 0, 45)); }},
        {"local scale in the middle", [](TransformCache& t) { t.body->setLocalScale(Vec3(1, 3, 0.5f)); }},
        {"world position in the middle", [](TransformCache& t) { t.seat->setPosition(Vec3(7, 7, 7)); }},
        {"world rotation in the middle", [](TransformCache& t) { t.seat->setRotation(quatFromEuler(Vec3(0, 90, 0))); }},
        {"world euler angles of the root", [](TransformCache& t) { t.car->setEulerAngles(Vec3(0, -45, 0)); }},
        // A stale object's descendants are stale too; reading only the root in between must not
        // hide the second move from them.
        {"root read alone between two moves",
         [](TransformCache& t) {
             t.car->setLocalPosition(Vec3(2, 0, 0));
             (void)t.car->position();
             t.car->setLocalPosition(Vec3(4, 0, 0));
         }},
        {"middle read alone between moves of root and middle",
         [](TransformCache& t) {
             t.car->setLocalEulerAngles(Vec3(0, 10, 0));
             (void)t.seat->position();
             t.body->setLocalPosition(Vec3(0, 2, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readAll();
        c.change(*this);
        expectFresh();
    }
}

TEST_F(TransformCache, ReparentingKeepsOrReplacesTheWorldPoseAndLaterMovesFollowTheNewParent) {
    readAll();
    const Vec3 before = driver->position();
    const Quat beforeRot = driver->rotation();
    // Keeping the world pose, as a character climbing out of a seat does.
    driver->setParent(post);
    expectNear(driver->position(), before, "kept position");
    EXPECT_NEAR(std::abs(glm::dot(driver->rotation(), beforeRot)), 1.0f, 1e-5f);
    expectFresh();
    stand->setLocalPosition(Vec3(0, 0, 0));
    expectFresh();
    car->setLocalPosition(Vec3(50, 0, 0));  // the old parent no longer moves it
    expectFresh();

    // Taking the local values under the new parent.
    readAll();
    driver->setParent(seat, false);
    expectFresh();
    // Up to the root and back down under a parent whose cache was filled meanwhile.
    readAll();
    driver->setParent(nullptr);
    expectNear(driver->position(), Vec3(expectedLocalToWorld(driver)[3]), "root");
    car->setLocalPosition(Vec3(-5, 0, 0));
    readAll();
    seat->setParent(stand, false);
    expectFresh();
}

TEST_F(TransformCache, MovesWhileInactiveAreSeenAfterReactivationAndByNewChildren) {
    readAll();
    body->setActive(false);
    car->setLocalPosition(Vec3(0, 10, 0));
    seat->setLocalEulerAngles(Vec3(0, 0, 90));
    expectFresh();  // inactive objects still have a place in the world
    readAll();
    car->setActive(false);
    car->setLocalEulerAngles(Vec3(0, 180, 0));
    body->setActive(true);
    car->setActive(true);
    expectFresh();

    readAll();
    GameObject* mirror = scene->createObject("mirror", seat);
    mirror->setLocalPosition(Vec3(0, 1, 0));
    expectFresh();
    readAll();
    car->setLocalPosition(Vec3(3, 3, 3));
    expectFresh();
}

TEST_F(TransformCache, AChildOfARemovedParentIsRemovedAndOthersKeepTheirPose) {
    readAll();
    scene->destroy(body);
    stand->setLocalPosition(Vec3(1, 1, 1));
    engine->frame(0.02f);
    EXPECT_EQ(scene->findAny("driver"), nullptr);
    expectFresh();
}
