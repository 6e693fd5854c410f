#pragma once
// Per-layer drawing distances for a camera: objects on layer i are not drawn beyond
// distances[i]; 0 keeps the camera's far limit. Applied before the first frame and every frame.
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class Camera;

class Layer_Distance : public Component {
public:
    std::vector<float> distances = std::vector<float>(32, 0.0f);  ///< Metres per layer 0..31. [Limit: >= 0]

    void start() override { apply(); }
    void update() override { apply(); }
    static void describe(ComponentSchema<Layer_Distance>& s);

private:
    void apply();
};

}  // namespace tv
