#pragma once
// The boot splash: shows the loading text while the logo plays; the logo's animation events
// load the next scene and remove the splash.
#include "platform/scene/component_decl.h"

namespace tv {

class LogotipLoad : public Component {
public:
    Ref<GameObject> text_load;

    void start() override;
    /// Shows the loading text and loads the scene of that index at the end of the frame.
    void LoadScene_event(int scene_nomber);
    void DeleteObject_event();
    static void describe(ComponentSchema<LogotipLoad>& s);
};

}  // namespace tv
