/*
 * Works out where a scene is heard from: two trackers, attached on scene load and detached on
 * unload, give pose() its candidates, a listener first and otherwise a camera.
 */
#include "platform/audio/hearing.h"

#include "platform/scene/game_object.h"

namespace tv {

Hearing::Hearing(Engine& engine) { engine.provide(this); }

void Hearing::sceneLoaded(Scene& scene) {
    listeners_.attach(scene);
    cameras_.attach(scene);
}

void Hearing::sceneUnloading(Scene&) {
    listeners_.detach();
    cameras_.detach();
}

HearingPose Hearing::pose() const {
    HearingPose p;
    const AudioListener* listener = nullptr;
    for (const AudioListener* l : listeners_.items()) {
        if (!l->isDestroyed()) {
            listener = l;
            break;
        }
    }
    const GameObject* from = nullptr;
    // The search above stops at the first listener not destroyed, even a disabled one; a later
    // enabled listener is then passed over and the cameras decide.
    if (listener && listener->isActiveAndEnabled()) {
        from = &listener->gameObject();
    } else {
        const Camera* best = nullptr;
        for (const Camera* c : cameras_.items()) {
            if (c->isDestroyed() || !c->isActiveAndEnabled() || c->renderToTexture) continue;
            // Strictly greater, so the earlier camera wins a tie: depths 0, 2, 2 pick the second.
            if (!best || c->depth > best->depth) best = c;
        }
        if (best) from = &best->gameObject();
    }
    // With neither, the pose keeps its defaults and found is not set here.
    if (from) {
        p.position = from->position();
        p.rotation = from->rotation();
        p.found = true;
    }
    return p;
}

const Hearing* Hearing::of(const Scene& scene) { return scene.services().get<Hearing>(); }

TV_REGISTER_SYSTEM(Hearing, false)

}  // namespace tv
