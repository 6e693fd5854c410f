#include "platform/anim/animator.h"

#include "platform/scene/component_schema.h"

namespace tv {

bool Animator::getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::describe(ComponentSchema<Animator>&) {}

TV_REGISTER_COMPONENT(Animator)

}  // namespace tv
