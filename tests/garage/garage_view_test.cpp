// The shipped garage as the camera sees it: on the main screen the display car, and on every
// tuning tab the part being tuned, lie whole in the window and clear of the interface; the window tint
// stands outside the cabin; the room is closed around every place the camera can take.
#include <gtest/gtest.h>

#include "garage/garage_city.h"
#include "garage/garage_view.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_resources.h"
#include "platform/render/render_view.h"
#include "platform/render/mesh_library.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_layout.h"
#include "support/ui_boxes.h"

using namespace tv;

namespace {

// Measures the display car and the room as the garage camera sees them, using the scene's meshes,
// the camera's matrix and the interface layout instead of drawn pictures. The framing test gathers
// mesh corners in world space, projects them for several window sizes and asks the layout what
// covers each point. Clicks change the tab and camera first, so points and layout must be taken
// after the click they belong to. The other tests check that tuning buttons stay apart, that the
// glass stands clear of the body and faces the camera, and that no camera stand leaves the room.
const std::string kCar = "GarageRoom/garage_car/";
// This part is relative to kCar, which meshCorners puts in front of each path it is given.
const std::string kModel = "garage_car_body/garage_car_model/";

// The eight corners of a renderer's mesh bounds placed by the object's transform.
std::vector<Vec3> corners(const GameObject& o, const MeshData& mesh) {
    // Two choices on each of three axes give the eight corners. They are placed one by one, so a
    // turned object yields a turned box and not a larger upright one.
    std::vector<Vec3> out;
    for (float x : {mesh.boundsMin.x, mesh.boundsMax.x})
        for (float y : {mesh.boundsMin.y, mesh.boundsMax.y})
            for (float z : {mesh.boundsMin.z, mesh.boundsMax.z}) out.push_back(o.transformPoint({x, y, z}));
    return out;
}

// Walks depth first and includes the object itself, so a path may name a single mesh or a whole
// group. Active state is not looked at, so hidden parts such as spoilers not fitted are measured
// too.
void renderersBelow(GameObject* o, std::vector<GameObject*>& out) {
    if (o->getComponent<MeshRenderer>()) out.push_back(o);
    for (GameObject* c : o->children()) renderersBelow(c, out);
}

struct GarageViews : tvtest::GarageCity {
    Camera* lens = nullptr;

    void SetUp() override {
        GarageCity::SetUp();
        startInGarage();
        // A fatal failure inside startInGarage returns only from that function, so SetUp has to
        // stop here itself before it uses the scene.
        if (HasFatalFailure()) return;
        GameObject* l = scene->findPath("GarageRoom/garage_camera/garage_camera_lens");
        ASSERT_NE(l, nullptr);
        lens = l->getComponent<Camera>();
        ASSERT_NE(lens, nullptr);
    }
    void click(const std::string& path) { clickAndSettle(path); }
    std::vector<Vec3> meshCorners(const std::vector<std::string>& paths) {
        std::vector<Vec3> all;
        const MeshLibrary* library = meshLibrary(*scene);
        // EXPECT is used with a manual return because gtest's ASSERT macros need a void function,
        // and this one returns the points. A missing object or mesh is reported and the remaining
        // paths are still collected.
        EXPECT_NE(library, nullptr);
        if (!library) return all;
        for (const std::string& p : paths) {
            GameObject* o = scene->findPath(kCar + p);
            EXPECT_NE(o, nullptr) << p;
            if (!o) continue;
            std::vector<GameObject*> meshes;
            renderersBelow(o, meshes);
            for (GameObject* m : meshes) {
                const auto mesh = library->find(m->getComponent<MeshRenderer>()->mesh);
                EXPECT_TRUE(mesh) << m->path();
                if (mesh)
                    for (const Vec3& v : corners(*m, *mesh)) all.push_back(v);
            }
        }
        return all;
    }

    // Every point is in front of the camera, inside the window and under no opaque part of the
    // garage interface (panels, strip, tabs, buttons, header).
    void expectInViewAndClear(const std::vector<Vec3>& points, const std::string& what) {
        // An empty list would pass every check below without testing anything.
        ASSERT_FALSE(points.empty()) << what;
        for (const Vec2 size : {Vec2(1280, 720), Vec2(2340, 1080), Vec2(2048, 1536)}) {
            const std::string where = what + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
            // The view is rebuilt for each size because the aspect ratio changes how much the
            // camera sees sideways: 1.78 at 1280x720 but 1.33 at 2048x1536.
            const RenderView view = makeRenderView(*lens, size.x / size.y);
            UiLayout layout;
            layout.build(*scene, size.x, size.y);
            int outside = 0;
            std::string under;
            for (const Vec3& p : points) {
                // When all eight corners of a box are in front of the camera and inside the
                // window, the mesh within the box is too, so its vertices need no projecting.
                const glm::vec4 clip = view.viewProj * glm::vec4(p, 1);
                // This has to come before the division below: with w at zero or less, a point
                // behind the camera could land inside the window and look visible.
                ASSERT_GT(clip.w, 0) << where << " is behind the camera";
                // Dividing by w gives -1 to 1, which is moved to 0 to 1 and scaled to pixels. At a
                // width of 1280, 0 lands on 640 and 0.5 on 960. The y axis is not flipped, so it
                // runs the same way as in the layout.
                const Vec2 screen((clip.x / clip.w + 1) * 0.5f * size.x, (clip.y / clip.w + 1) * 0.5f * size.y);
                if (screen.x < 0 || screen.y < 0 || screen.x > size.x || screen.y > size.y) ++outside;
                // The filter decides what counts as cover: an element of the garage canvas with an
                // image of alpha 0.3 or more. Fainter images and elements without one are ignored.
                const UiElement* over = layout.hit(screen, [](const UiElement& e) {
                    const Image* image = e.object->getComponent<Image>();
                    return e.object->path().rfind("GarageCanvas/", 0) == 0 && image && image->color.a >= 0.3f;
                });
                // Only the first covering element is kept, which is enough to name the culprit
                // without a message for every corner.
                if (over && under.empty()) under = over->object->path();
            }
            EXPECT_EQ(outside, 0) << where << ": corners out of the window";
            EXPECT_EQ(under, "") << where << ": a corner lies under the interface";
        }
    }
};

const std::vector<std::string> kWheels = {"garage_group_wheels1"};
// The lists below are built from this and from kModel, and constants of one file are initialised
// from top to bottom, so it must stay above them.
const std::string kBodyPaint = kModel + "Body/body_paint";
const std::vector<std::string> kBody = {kBodyPaint, kModel + "Body/body_cabin"};
// Five panes: one belonging to the body and one for each of the four doors.
const std::vector<std::string> kGlass = {kModel + "Body/glass", kModel + "car_FL_door/door_glass", kModel + "car_FR_door/door_glass",
                                         kModel + "car_BL_door/door_glass", kModel + "car_BR_door/door_glass"};
const std::vector<std::string> kSpoilers = {kModel + "car_baggage/garage_car_spoiler1", kModel + "car_baggage/garage_car_spoiler2",
                                            kModel + "car_baggage/garage_car_spoiler3"};

// The first list is taken by value and extended, so the shared constants stay unchanged and calls
// can be nested.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(GarageViews, TheMainScreenAndEachTuningTabFrameTheCarClearOfTheInterface) {
    expectInViewAndClear(meshCorners(join(join(kBody, kWheels), kGlass)), "main screen");
    click("GarageCanvas/ui_mainpanel/button_menuupgrades");
    click("GarageCanvas/ui_upgradepanel/button_menutuning");
    struct Tab {
        const char* button;
        std::vector<std::string> parts;
    };
    // Each tab lists what its camera has to show whole. The tint tab asks only for the glass, so
    // the rest of the car may run out of the window there.
    const Tab tabs[] = {
        {"changewheels", join(kWheels, {kBodyPaint})},
        {"changecolors", join(kBody, kWheels)},
        {"changetinted", kGlass},
        {"changesuspens", join(kWheels, {kBodyPaint})},
        {"changespoiler", join(kSpoilers, {kBodyPaint})},
    };
    for (const Tab& t : tabs) {
        click(std::string("GarageCanvas/ui_tuningpanel/button_tab_") + t.button);
        // Turning one side into a std::string compares the text; two plain char pointers would
        // compare addresses.
        if (t.button == std::string("changesuspens")) {
            // Lowered and raised, the car and its wheels stay in the frame.
            for (int stance : {1, 2, 3}) {
                // The stance is set directly rather than bought, and AssignSuspension then applies
                // it. The corners are gathered anew for each stance, since the car has moved.
                ut->my_suspension = stance;
                ut->AssignSuspension();
                expectInViewAndClear(meshCorners(t.parts), std::string(t.button) + " stance " + std::to_string(stance));
            }
            continue;
        }
        expectInViewAndClear(meshCorners(t.parts), t.button);
    }
    // Back on the main screen the whole car is shown again, clear of its panels.
    click("GarageCanvas/ui_tuningpanel/button_back_to_menuupgrades");
    // Both back buttons are needed, as tuning returns to upgrades and only upgrades returns to the
    // main screen.
    click("GarageCanvas/ui_upgradepanel/button_back_to_maingarage");
    expectInViewAndClear(meshCorners(join(join(kBody, kWheels), kGlass)), "main screen after tuning");
}

TEST_F(GarageViews, NoTwoButtonsOfAnyTuningTabOverlap) {
    click("GarageCanvas/ui_mainpanel/button_menuupgrades");
    click("GarageCanvas/ui_upgradepanel/button_menutuning");
    for (const char* tab : {"changewheels", "changecolors", "changetinted", "changesuspens", "changespoiler"}) {
        click(std::string("GarageCanvas/ui_tuningpanel/button_tab_") + tab);
        // Every choice shown, whether bought, locked or picked, with the tabs and the back button.
        std::vector<GameObject*> buttons;
        for (Button* b : scene->findComponents<Button>()) {
            GameObject& o = b->gameObject();
            if (o.path().rfind("GarageCanvas/ui_tuningpanel/", 0) != 0) continue;
            // A button is skipped only if its parent is hidden as well. One that is switched off
            // inside a visible slot is kept, because another state of the game could show it.
            if (!o.activeInHierarchy() && !o.parent()->activeInHierarchy()) continue;
            // This has to happen before the layouts are built below, so that buttons hidden until
            // now get a place in them.
            o.setActive(true);
            buttons.push_back(&o);
        }
        for (const Vec2 size : {Vec2(1280, 720), Vec2(2340, 1080), Vec2(2048, 1536), Vec2(1280, 1024)}) {
            UiLayout layout;
            layout.build(*scene, size.x, size.y);
            for (const std::string& fault : tvtest::overlaps(layout, buttons, size))
                ADD_FAILURE() << tab << " " << size.x << "x" << size.y << ": " << fault;
        }
    }
}

TEST_F(GarageViews, TheWindowsFaceTheTintCameraAboveThePaintedBody) {
    click("GarageCanvas/ui_mainpanel/button_menuupgrades");
    click("GarageCanvas/ui_upgradepanel/button_menutuning");
    click("GarageCanvas/ui_tuningpanel/button_tab_changetinted");
    const MeshLibrary* library = meshLibrary(*scene);
    ASSERT_NE(library, nullptr);
    const GameObject* body = scene->findPath(kCar + kBodyPaint);
    ASSERT_NE(body, nullptr);
    const auto bodyMesh = library->find(body->getComponent<MeshRenderer>()->mesh);
    ASSERT_TRUE(bodyMesh);
    // The eye is read after the tint tab has been opened, because the tab decides where the camera
    // stands.
    const Vec3 eye = lens->gameObject().position();
    int seen = 0;
    for (const std::string& name : kGlass) {
        const GameObject* pane = scene->findPath(kCar + name);
        ASSERT_NE(pane, nullptr) << name;
        const auto mesh = library->find(pane->getComponent<MeshRenderer>()->mesh);
        ASSERT_TRUE(mesh) << name;
        // The glass stands above the painted body's top, so the body hides none of it...
        const Vec3 centre = pane->transformPoint((mesh->boundsMin + mesh->boundsMax) * 0.5f);
        // The centre is brought into the body's own space, where its mesh bounds are given, so the
        // comparison holds however the car is placed or turned.
        EXPECT_GT(body->inverseTransformPoint(centre).y, bodyMesh->boundsMax.y) << name << " is sunk in the body";
        // ...and the camera looks at a face of it rather than along it.
        for (size_t i = 0; i < mesh->normals.size(); i += 3) {
            const Vec3 normal = glm::normalize(pane->rotation() * mesh->normals[i]);
            // A dot product above 0.3 means that the face is turned less than about 73 degrees
            // from the line to the camera. At 90 degrees it would be seen edge on.
            if (glm::dot(normal, glm::normalize(eye - centre)) > 0.3f) {
                ++seen;
                // One facing normal is enough, and stopping here counts each pane once at most.
                break;
            }
        }
    }
    EXPECT_GE(seen, 2) << "the side and an end window face the camera";
}

TEST_F(GarageViews, TheRoomIsClosedAroundEveryPlaceTheCameraTakes) {
    // The room's inside: the box the walls, floor and ceiling face.
    const GameObject* room = scene->findPath("GarageRoom");
    ASSERT_NE(room, nullptr);
    // The box starts practically endless, and each of the six faces below replaces exactly one of
    // its limits.
    Vec3 lo(-1e9f), hi(1e9f);
    struct Face {
        const char* name;
        int axis;
        bool low;  // the face bounds the inside from below along its axis
    };
    const Face faces[] = {{"garage_floor", 1, true},      {"garage_ceiling", 1, false}, {"garage_wall_left", 0, true},
                          {"garage_wall_right", 0, false}, {"garage_wall_front", 2, true}, {"garage_wall_back", 2, false}};
    for (const Face& f : faces) {
        const GameObject* o = room->findChild(f.name);
        ASSERT_NE(o, nullptr) << f.name << " is missing: the room is open on that side";
        // Half the scale is used as half the size, which holds for a box mesh one unit wide that
        // is not rotated within the room.
        const Vec3 c = o->localPosition(), h = o->localScale() * 0.5f;
        // The inner surface is the limit, not the centre. A floor centred at -0.1 with a thickness
        // of 0.2 puts the lower limit at 0.
        if (f.low) lo[f.axis] = c[f.axis] + h[f.axis];
        else hi[f.axis] = c[f.axis] - h[f.axis];
    }
    // Each surface spans the whole side it closes.
    for (const Face& f : faces) {
        // A second pass is needed because a face is compared with limits set by other faces, which
        // are complete only after the first loop.
        const GameObject* o = room->findChild(f.name);
        const Vec3 c = o->localPosition(), h = o->localScale() * 0.5f;
        for (int a = 0; a < 3; ++a) {
            // Along its own axis a face is only as thick as its slab, so it is measured just on
            // the two axes it has to span.
            if (a == f.axis) continue;
            EXPECT_LE(c[a] - h[a], lo[a]) << f.name;
            EXPECT_GE(c[a] + h[a], hi[a]) << f.name;
        }
    }
    // Every screen's stand, turned all the way round by a drag, stays inside with room to spare.
    GameObject* pivot = scene->findPath("GarageRoom/garage_camera");
    ASSERT_NE(pivot, nullptr);
    // Surfaces nearer than the near plane are cut away, which would let the view through a wall.
    // Twice that distance keeps the camera well clear: a near plane of 0.1 asks for 0.2.
    const float margin = lens->nearClipPlane * 2;
    for (GarageView v : {GarageView::showroom, GarageView::wheels, GarageView::paint, GarageView::tint,
                         GarageView::suspension, GarageView::spoiler}) {
        frameGarageView(pivot, v);
        // Steps of 15 degrees give 24 directions for each of the six views.
        for (int degrees = 0; degrees < 360; degrees += 15) {
            pivot->setLocalEulerAngles({0, static_cast<float>(degrees), 0});
            // The limits come from the local positions of the room's children, so the camera has
            // to be expressed in the room's space before comparing.
            const Vec3 p = room->inverseTransformPoint(lens->gameObject().position());
            for (int a = 0; a < 3; ++a) {
                EXPECT_GT(p[a], lo[a] + margin) << "view " << int(v) << " at " << degrees;
                EXPECT_LT(p[a], hi[a] - margin) << "view " << int(v) << " at " << degrees;
            }
        }
    }
}
