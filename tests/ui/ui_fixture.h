/*
 * Holds what an engine needs to run without a window and adds a scene with one canvas. Tests hang
 * elements under that canvas and put touches straight into the input state; layout or pointer code
 * then has to be run by the test itself.
 */
#pragma once
// An engine with an empty scene and helpers to build canvases in code.
#include <memory>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/store/save_store.h"
#include "platform/ui/rect_transform.h"

namespace tvtest {

struct UiFixture {
    tv::Log log;
    tv::Random random{5};
    tv::Input input;
    std::unique_ptr<tv::SaveStore> store = tv::SaveStore::open({});
    // The engine is handed the log, random, store and input above, so it stays declared after
    // them: members are built in this order and destroyed in reverse.
    tv::Engine engine{tv::EngineDef{}, log, random, *store, input};
    tv::Scene* scene = nullptr;
    tv::GameObject* canvas = nullptr;

    UiFixture() {
        log.setEcho(false);
        scene = &engine.loadEmptyScene("ui");
        canvas = scene->createObject("Canvas");
        canvas->addComponent<tv::Canvas>();  // 1920 x 1080 reference
    }
    tv::GameObject* element(const char* name, tv::GameObject* parent, tv::Vec2 aMin, tv::Vec2 aMax, tv::Vec2 size,
                            tv::Vec2 pivot = {0.5f, 0.5f}, tv::Vec3 offset = {0, 0, 0}) {
        tv::GameObject* o = scene->createObject(name, parent ? parent : canvas);
        auto* rt = o->addComponent<tv::RectTransform>();
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        o->setLocalPosition(offset);
        return o;
    }
    void touch(tv::Touch::Phase phase, tv::Vec2 p, int id = 0) {
        auto& ts = input.touches();
        auto it = std::find_if(ts.begin(), ts.end(), [&](const tv::Touch& t) { return t.id == id; });
        tv::Touch t;
        t.id = id;
        t.position = p;
        t.phase = phase;
        // One entry per finger id: a known id is overwritten whole, so fields not set here return
        // to their defaults.
        if (it == ts.end()) ts.push_back(t);
        else *it = t;
    }
};

}  // namespace tvtest
