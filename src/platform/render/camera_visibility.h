#pragma once
// Whether any camera of the scene sees a renderer: inside the view of an active camera, on a
// layer it draws, and nearer than that layer's drawing distance. Worked out from the cameras'
// views when asked, so a headless run answers as the window would.
#include "platform/base/math.h"

namespace tv {

class Camera;
class Component;
class Scene;

/// A MeshRenderer or SkinnedMeshRenderer; false for a null, disabled or inactive one and for
/// any other component.
bool seenByAnyCamera(const Component* renderer);

/// Whether any camera of the scene would see a world-space box drawn on `layer` (a place
/// before anything stands there).
bool anyCameraSees(const Scene& scene, const Vec3& boxMin, const Vec3& boxMax, int layer);

/// Whether a camera sees a world-space box drawn on `layer`.
bool cameraSees(const Camera& camera, const Vec3& boxMin, const Vec3& boxMax, int layer);

}  // namespace tv
