#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "app/object_selector.h"
#include "app/probes.h"

using namespace tv;
using tvtest::ScriptProbe;

namespace {
struct Selectors : tvtest::EngineTest {};
}  // namespace

TEST_F(Selectors, FindByPathNameTagAndType) {
    GameObject* garage = scene->createObject("Garage");
    GameObject* canvas = scene->createObject("Canvas", garage);
    GameObject* hiddenButton = scene->createObject("Button", canvas);
    hiddenButton->setActive(false);
    GameObject* button = scene->createObject("Button");
    GameObject* player = scene->createObject("Hero");
    player->setTag("Player");
    GameObject* hiddenProbe = scene->createObject("HiddenProbe");
    hiddenProbe->addComponent<ScriptProbe>();
    hiddenProbe->setActive(false);
    GameObject* probe = scene->createObject("Probe", garage);
    probe->addComponent<ScriptProbe>();

    struct Case {
        const char* selector;
        GameObject* found;
    };
    const Case cases[] = {
        {"Garage/Canvas/Button", hiddenButton},  // a path reaches inactive objects
        {"Garage/Canvas", canvas},
        {"Button", button},                 // by name an active object wins over an earlier inactive one
        {"Canvas", canvas},                 // a name anywhere in the tree
        {"tag:Player", player},
        {"type:ScriptProbe", probe},        // the active carrier first
        {"HiddenProbe", hiddenProbe},       // inactive objects are found when nothing active matches
        {"Nobody", nullptr},
        {"Garage/Nobody", nullptr},
        {"tag:Vehicle", nullptr},
        {"type:GameControl", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(selectObject(*scene, c.selector), c.found) << c.selector;

    // A removed object is no longer there once the frame that removed it ends.
    scene->destroy(probe);
    frames(1);
    EXPECT_EQ(selectObject(*scene, "type:ScriptProbe"), hiddenProbe);
}

TEST(SelectorCheck, FormIsCheckedBeforeAnySceneExists) {
    EXPECT_EQ(checkSelector("Garage/Canvas"), "");
    EXPECT_EQ(checkSelector("tag:Player"), "");
    EXPECT_EQ(checkSelector("type:ScriptProbe"), "");
    EXPECT_NE(checkSelector(""), "");
    EXPECT_NE(checkSelector("tag:"), "");
    EXPECT_NE(checkSelector("type:"), "");
    EXPECT_NE(checkSelector("type:Nope").find("'Nope'"), std::string::npos);
}
