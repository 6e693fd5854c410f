/*
 * Builds a working garage in code, for tests that need the controllers without the city's scene
 * file. build() creates the car and the holder object, has wireWidgets() give the components'
 * references blank widgets, then sets prices, icons and the car and runs one frame. restart()
 * drops the old engine first, then resets the shared fields and builds again over the same store.
 * Pointers such as gc, sound and wheels therefore have to be read afresh from the fixture after a
 * restart.
 */
#include "garage/garage_fixture.h"

#include "core/nitro.h"
#include "platform/audio/audio_listener.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/render_settings.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/field_codec.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tvtest {

using namespace tv;

namespace {
class PathResolver final : public RefResolver {
public:
    explicit PathResolver(Scene& scene) : scene_(scene) {}
    GameObject* object(const std::string& path) override { return scene_.findPath(path); }
    // Matches the exact run-time type, so a component of a derived class is not found through its
    // base and the result is null.
    Component* component(const std::string& path, std::type_index type) override {
        GameObject* o = scene_.findPath(path);
        if (!o) return nullptr;
        for (const auto& c : o->components()) {
            if (std::type_index(typeid(*c)) == type) return c.get();
        }
        return nullptr;
    }
    Template templ(const std::string&) override { return {}; }

private:
    Scene& scene_;
};

void addWidgetComponent(GameObject& o, std::type_index type) {
    if (type == typeid(Text)) o.addComponent<Text>();
    else if (type == typeid(Image)) o.addComponent<Image>();
    else if (type == typeid(Slider)) o.addComponent<Slider>();
    else if (type == typeid(WheelCollider)) o.addComponent<WheelCollider>();
    else FAIL() << "no widget for a reference of this type";
}
}  // namespace

// Walks the component's listed fields, creates one object named after each single object or
// component reference, and assigns it by path through the field codec. Arrays and other kinds of
// field keep the value they had.
void wireWidgets(Scene& scene, Component& c, GameObject& root) {
    PathResolver resolver(scene);
    for (const FieldInfo& f : c.componentClass()->fields) {
        const FieldKind kind = f.type.kind;
        if (f.type.array || (kind != FieldKind::Object && kind != FieldKind::ComponentRef)) continue;
        if (f.type.componentType == typeid(WheelCollider)) continue;  // found under the car at run time
        GameObject* w = scene.createObject(f.name, &root);
        if (kind == FieldKind::ComponentRef) addWidgetComponent(*w, f.type.componentType);
        assignField(f, c, nlohmann::json(w->path()), resolver);
    }
}

void GarageFixture::SetUp() {
    log.setEcho(false);
    // Static fields outlive a test, so they are reset before and after each one to keep one test's
    // wallet or requests out of the next.
    ComponentRegistry::instance().resetAllShared();
    RenderSettings::reset();
}

void GarageFixture::TearDown() {
    ComponentRegistry::instance().resetAllShared();
    RenderSettings::reset();
}

void GarageFixture::build() {
    engine = std::make_unique<Engine>(EngineDef{}, log, random, store, input);
    engine->provide(&materials);
    engine->provide(&device);
    engine->provide(&settings);
    engine->provide<UrlOpener>(&opener);
    scene = &engine->loadEmptyScene("city");
    scene->beginBatch();
    car = scene->createObject("Car");
    car->setTag("Vehicle");
    car->addComponent<VehicleController>();
    // A restart calls build() again, and the old pointers belong to a scene that no longer exists.
    wheels.clear();
    for (const char* name : {"wheel_FRWheelCollider", "wheel_FLWheelCollider", "wheel_BRWheelCollider",
                             "wheel_BLWheelCollider"}) {
        wheels.push_back(scene->createObject(name, car)->addComponent<WheelCollider>());
    }
    GameObject* holder = scene->createObject("Garage_controller");
    sound = holder->addComponent<AudioSource>();
    gc = holder->addComponent<Garage_controller>();
    ut = holder->addComponent<Upgrade_tuning>();
    wireWidgets(*scene, *gc, *scene->createObject("garage_widgets"));
    wireWidgets(*scene, *ut, *scene->createObject("tuning_widgets"));
    // Assigned after the wiring, which hands out blank widgets for object references and could
    // otherwise replace the car.
    gc->main_car = car;
    ut->main_game_car = car;
    ut->cost_wheel2 = kWheel2, ut->cost_wheel3 = kWheel3, ut->cost_wheel4 = kWheel4;
    ut->cost_wheel5 = kWheel5, ut->cost_wheel6 = kWheel6;
    ut->cost_spoiler1 = kSpoiler1, ut->cost_spoiler2 = kSpoiler2, ut->cost_spoiler3 = kSpoiler3;
    ut->cost_all_colors = kColor, ut->cost_all_tinted = kTint, ut->cost_all_suspens = kSuspension;
    ut->car_color_1 = {1, 0, 0, 1};
    ut->car_color_2 = {0, 1, 0, 1};
    ut->car_color_3 = {0, 0, 1, 1};
    ut->car_color_4 = {1, 1, 0, 1};
    gc->maingarage_icon = "icon_garage";
    gc->upgrademenu_icon = "icon_upgrades";
    gc->tuningmenu_icon = "icon_tuning";
    gc->wheel03sprite = "wheel03", gc->wheel04sprite = "wheel04", gc->wheel05sprite = "wheel05";
    gc->wheel06sprite = "wheel06", gc->spoiler02sprite = "spoiler02", gc->spoiler03sprite = "spoiler03";
    // As the scene starts them: the city shown, the garage and its overlays hidden.
    for (GameObject* o : {gc->ui_garage, gc->ui_shoppanel, gc->ui_settingpanel}) o->setActive(false);
    scene->endBatch();
    frames(1);
}

void GarageFixture::restart() {
    engine.reset();
    ComponentRegistry::instance().resetAllShared();
    // Assigned in place, so the address that build() hands to the engine stays the same while the
    // materials of the last run are gone.
    materials = MaterialLibrary{};
    build();
}

void GarageFixture::frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0f / 60);
}

// Rounds to the nearest whole frame: 0.78 s is 46.8 frames and runs 47, while 0.07 s is 4.2 and
// runs 4.
void GarageFixture::run(float seconds) { frames(static_cast<int>(seconds * 60 + 0.5f)); }

}  // namespace tvtest
