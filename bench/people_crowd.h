#pragma once
// A crowd of people on the shared rig for the animation and drawing benchmarks: rows of 20,
// 1.5 m apart, each busy with something (pedestrian controller) and switching now and then.
#include <iterator>
#include <vector>

#include "city_population.h"
#include "platform/anim/animator.h"
#include "platform/anim/bone_socket.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace tvbench {

// Switches one person between doings now and then, as the pedestrians' minds will.
class Restless : public tv::Component {
public:
    int kind = 0;
    float period = 2;
    void update() override {
        t_ += deltaTime();
        if (t_ < period) return;
        t_ = 0;
        kind = (kind + 1) % 4;
        auto* a = gameObject().getComponent<tv::Animator>();
        a->setBool("Walk", kind == 0);
        a->setBool("Talk", kind == 2);
        a->setBool("Drink", kind == 3);
    }

private:
    float t_ = 0;
};

inline const char* const kBodies[] = {"man", "woman", "ped_man_slim", "ped_man_heavy", "ped_man_tall", "ped_man_old",
                               "ped_woman_dress", "ped_woman_sport", "ped_woman_heavy", "ped_teen"};

// N people in rows of 20, 1.5 m apart, each busy with something; bodies when `drawn`.
inline std::vector<tv::Animator*> crowd(tv::Scene& scene, int n, bool drawn) {
    std::vector<tv::Animator*> animators;
    for (int i = 0; i < n; ++i) {
        GameObject* p = scene.createObject("Person");
        p->setPosition({static_cast<float>(i % 20) * 1.5f, 0, static_cast<float>(i / 20) * 1.5f});
        p->setRotation(tv::quatFromEuler({0, 180 + 40 * (hash01(i, 5) - 0.5f), 0}));
        if (drawn) p->addComponent<tv::SkinnedMeshRenderer>()->body = kBodies[i % std::size(kBodies)];
        auto* a = p->addComponent<tv::Animator>();
        a->controller = "pedestrian";
        a->setFloat("Forward", hash01(i, 3));
        auto* r = p->addComponent<Restless>();
        r->kind = i % 4;
        r->period = 1.5f + hash01(i, 7);
        a->setBool("Walk", r->kind == 0);
        a->setBool("Talk", r->kind == 2);
        a->setBool("Drink", r->kind == 3);
        if (i % 4 == 0) scene.createObject("Bottle", p)->addComponent<tv::BoneSocket>()->bone = "hand_r";
        animators.push_back(a);
    }
    return animators;
}

}  // namespace tvbench
