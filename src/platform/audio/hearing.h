#pragma once
// Where the game is heard from, for everything that depends on it (3D panning, the ambient bed):
// the first live AudioListener, else the deepest enabled camera that draws to the screen. Made
// in every run, headless too, so what follows the listener behaves the same without a device.
#include "platform/audio/audio_listener.h"
#include "platform/base/math.h"
#include "platform/loop/engine.h"
#include "platform/render/camera.h"
#include "platform/scene/component_list.h"

namespace tv {

struct HearingPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    bool found = false;  ///< False while the scene has neither a listener nor a camera.
};

class Hearing : public EngineSystem {
public:
    explicit Hearing(Engine& engine);
    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    HearingPose pose() const;
    /// The scene's hearing, or null (a scene run without an engine, in tests).
    static const Hearing* of(const Scene& scene);

private:
    ComponentList<AudioListener> listeners_;
    ComponentList<Camera> cameras_;
};

}  // namespace tv
