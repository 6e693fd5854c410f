#pragma once
// Components that exist only for the scene loader's tests, covering every kind of field.
#include <string>
#include <vector>

#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"

namespace tvtest {

/// Creation steps in the order they ran: "<object path>:<class>".
std::vector<std::string>& loaderAwakes();

class LoaderTestMover : public tv::Component {
public:
    float speed = 1;
    int lane = 0;
    bool loop = false;
    std::string label;
    tv::Vec3 offset{0};
    tv::Color tint;
    tv::ScenePoint home;
    std::vector<tv::ScenePoint> route;
    tv::Ref<tv::GameObject> target;
    std::vector<tv::Ref<tv::GameObject>> waypoints;
    static int sharedCount;

    // What the creation step saw: fields must already be set by then.
    float speedAtAwake = -1;
    tv::Ref<tv::GameObject> targetAtAwake;

    void Stop() { speed = 0; }
    void SetSpeed(float v) { speed = v; }
    void SetLane(int v) { lane = v; }
    void SetLabel(const std::string& v) { label = v; }
    void SetLoop(bool v) { loop = v; }

    void awake() override;
    static void describe(tv::ComponentSchema<LoaderTestMover>& s);
};

class LoaderTestBase : public tv::Component {
public:
    int value = 0;
    void awake() override;
    static void describe(tv::ComponentSchema<LoaderTestBase>& s);
};

class LoaderTestDerived : public LoaderTestBase {
public:
    int extra = 0;
    static void describe(tv::ComponentSchema<LoaderTestDerived>& s);
};

class LoaderTestLink : public tv::Component {
public:
    tv::Ref<LoaderTestMover> mover;
    tv::Ref<LoaderTestBase> base;
    std::vector<tv::Ref<LoaderTestMover>> movers;
    tv::Ref<tv::GameObject> self;
    tv::Template spawn;
    tv::Binding onPress;

    tv::Ref<LoaderTestMover> moverAtAwake;

    void awake() override;
    static void describe(tv::ComponentSchema<LoaderTestLink>& s);
};

}  // namespace tvtest
