#pragma once
// The screen's shape classes, measured from width / height + 0.01:
//   above 1.9 long (1), above 1.51 and below 1.89 normal (2), below 1.5 tablet (3).
// The two thin gaps between them belong to no class. A shape in a gap keeps the class it had;
// at the first measurement, with none yet, it takes the nearer class (the gap's nearer edge),
// so every shape gets a layout made for it and nothing is left off screen.
//
// The window can be any shape and be resized while it runs: the components that adapt to the
// shape measure again whenever the drawable size changes.
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace tv {

template <class T>
class ComponentSchema;
class GameObject;

namespace screen_shape {
/// 1 long, 2 normal, 3 tablet, 0 in a gap.
int classify(float ratio);
/// The class a shape in a gap takes when nothing was classified before.
int nearest(float ratio);
/// "Long_display", "Normal_display", "Pad_display".
const char* logName(int ratioType);
/// The interface always shows at least this much of its reference layout, so no panel leaves a
/// window of an extreme shape (a tall one, a very wide one). [reference pixels]
inline constexpr float kShownWidth = 1350, kShownHeight = 960;
/// Holds the canvas `panel` sits on to kShownWidth x kShownHeight.
void keepOnScreen(GameObject* panel);
/// After the panels were scaled for a shape: each one's canvas shows at least kShownWidth x
/// kShownHeight of the layout as scaled, so a canvas whose panels grew (a tablet's) shows that
/// much more of the reference layout and the grown panels keep the room between them that they
/// have unscaled. A canvas none of whose panels grew keeps the plain minimum.
void makeRoom(const std::vector<GameObject*>& scaledPanels);
/// Scales a panel; along an axis where it fills its parent it never grows past it, so its
/// edges stay on the window.
void scalePanel(GameObject& panel, const Vec3& scale);
}  // namespace screen_shape

/// What both adapters share: the measurement and its fields.
class ScreenShapeAdapter : public Component {
public:
    float display_ratio = 0;
    float screen_height = 0, screen_width = 0;
    int ratio_type = 0;  ///< 1 long, 2 normal, 3 tablet; 0 not classified.

    void start() override;
    void update() override;

protected:
    /// Sets the panels for `ratio_type`.
    virtual void apply() = 0;
    template <class T>
    static void describeShape(ComponentSchema<T>& s);

private:
    void measure();
};

}  // namespace tv
