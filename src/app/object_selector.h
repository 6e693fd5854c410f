#pragma once
// How scripts name an object: "tag:TAG" (first object with the tag), "type:COMPONENT" (first
// object carrying that registered component), a path from the scene root ("Garage/Canvas"), or
// a name. Where several objects match, an active one wins over an inactive one, then creation
// order decides.
#include <string>
#include <string_view>

namespace tv {

class GameObject;
class Scene;

/// nullptr when nothing in the scene matches.
GameObject* selectObject(const Scene& scene, std::string_view selector);

/// What is wrong with the selector itself, before any scene exists (an empty tag, a component
/// class nobody registered); empty when it is well formed.
std::string checkSelector(std::string_view selector);

}  // namespace tv
