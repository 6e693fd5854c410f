/*
 * Waits for a collision with an allowed kind of body, then turns the prop into a physics object.
 * onCollisionEnter picks the breaker from the tag and the two switches; breakFor adds the body,
 * schedules the removal and builds the sound. The added Rigidbody doubles as the broken mark that
 * later collisions test.
 */
#include "city/rigidbody_for_objects_and_destroy.h"

#include "platform/audio/audio_source.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void Rigidbody_forObjects_and_destroy::onCollisionEnter(const Collision& collision) {
    // Already broken: it has its body.
    if (gameObject().getComponent<Rigidbody>()) return;
    // Any other tag, or one whose switch is off, leaves the prop unbroken and still able to break
    // later.
    if (vehicle_s && collision.tag == "Vehicle") breakFor(Breaker::Vehicle);
    else if (humans_s && (collision.tag == "Player" || collision.tag == "Human")) breakFor(Breaker::Person);
}

void Rigidbody_forObjects_and_destroy::breakFor(Breaker by) {
    GameObject& self = gameObject();
    auto* body = self.addComponent<Rigidbody>();
    body->setMass(mass_object);
    // The countdown starts at the break, so a prop nobody hits is not removed by this component.
    invoke("Destroystart", destroytime);

    GameObject* sound = scene().createObject("DestroySound1");
    sound->setPosition(self.position());
    sound->setRotation(self.rotation());
    // Parented after being placed, so the sound starts where the prop broke and travels with it as
    // it flies off.
    sound->setParent(&self, true);
    auto* audio = sound->addComponent<AudioSource>();
    DestroyAudio = sound;
    if (by == Breaker::Vehicle) {
        // Heard in full 3D, fading out by 70 m.
        audio->spatialBlend = 1;
        audio->rolloff = static_cast<int>(RolloffMode::Linear);
        audio->maxDistance = 70;
    } else {
        audio->minDistance = 5;
    }
    audio->clip = DestroySound;
    audio->loop = false;
    audio->play();

    if (template_instantiate) {
        scene().instantiate(template_, self.position(), self.rotation());
        template_instantiate = false;
    }
}

void Rigidbody_forObjects_and_destroy::Destroystart() { destroy(&gameObject()); }

void Rigidbody_forObjects_and_destroy::describe(ComponentSchema<Rigidbody_forObjects_and_destroy>& s) {
    // Mass must be above 0 because breakFor hands it straight to the new body.
    s.field("vehicle_s", &Rigidbody_forObjects_and_destroy::vehicle_s)
        .field("humans_s", &Rigidbody_forObjects_and_destroy::humans_s)
        .field("destroytime", &Rigidbody_forObjects_and_destroy::destroytime).atLeast(0)
        .field("mass_object", &Rigidbody_forObjects_and_destroy::mass_object).above(0)
        .field("DestroySound", &Rigidbody_forObjects_and_destroy::DestroySound)
        .field("DestroyAudio", &Rigidbody_forObjects_and_destroy::DestroyAudio)
        .field("template_instantiate", &Rigidbody_forObjects_and_destroy::template_instantiate)
        .field("template_", &Rigidbody_forObjects_and_destroy::template_)
        .op("Destroystart", &Rigidbody_forObjects_and_destroy::Destroystart);
}

TV_REGISTER_COMPONENT(Rigidbody_forObjects_and_destroy)

}  // namespace tv
