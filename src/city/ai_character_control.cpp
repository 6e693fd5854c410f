/*
 * Runs a pedestrian as a per-frame update plus routines that sleep, draw random numbers and halt
 * the agent. Routines that halt it for an action do not restart the walk: they set action_timer,
 * and update counts it down, resumes the agent and clears the action's state. While no path is
 * pending, update also has a resting agent pick a new destination and feeds its wanted velocity to
 * the character. Hits from objects tagged Vehicle start the knock-down routine or end in die,
 * which stops the routines and hands the body to the ragdoll.
 */
#include "city/ai_character_control.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/base/random.h"
#include "platform/character/ragdoll_pose.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/destroy_after.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

namespace {

// Where the bottle and the phone sit in the right hand.
const Vec3 kBottleOffset{-0.124f, 0.056f, 0.205f};
const Vec3 kBottleAngles{144.65f, -5.481f, -14.55f};
const Vec3 kPhoneOffset{-0.155f, -0.07f, -0.02f};
const Vec3 kPhoneAngles{106.64f, -39.765f, 70.457f};

// What a pedestrian says when it greets, gestures or gets angry at a car.
const char* voiceOf(int reaction) {
    // Has to stay in step with kReactions in Check_near_objects: 3 and 4, the two angry
    // animations, share the default.
    switch (reaction) {
    case 1: return "voice_greet";
    case 2: return "voice_gesture";
    default: return "voice_angry";
    }
}

// Every object of the tree under (and with) the root.
template <class F>
void forEachUnder(GameObject* root, F&& f) {
    // The root must not be null. An object is handed to f before its children are read, and
    // siblings come out last to first.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        f(*o);
        for (GameObject* c : o->children()) stack.push_back(c);
    }
}

}  // namespace

void AICharacterControl::setBool(const char* name, bool value) {
    if (m_Animator) m_Animator->setBool(name, value);
}

void AICharacterControl::stopAgent() {
    if (agent) agent->Stop();
}

void AICharacterControl::resumeAgent() {
    if (agent) agent->Resume();
}

void AICharacterControl::start() {
    GameObject& me = gameObject();
    agent = me.getComponentInChildren<NavMeshAgent>(true);
    character = me.getComponent<ThirdPersonCharacter>();
    m_Animator = me.getComponent<Animator>();
    if (!m_Animator) m_Animator = me.getComponentInChildren<Animator>(true);
    if (agent) {
        // The agent moves the object but does not turn it, so it cannot undo the facing that
        // update sets towards a car.
        agent->updateRotation = false;
        agent->updatePosition = true;
    }
    near_car = false;
    startRoutine("Check_near_objects", Check_near_objects());
    startRoutine("Random_agent_action", Random_agent_action());
    startRoutine("Random_agent_action_podbor", Random_agent_action_podbor());
    action_timer = 0;
    weakness = false;
    // Read once, so talk_mode has to be set before start runs for the talk animation to play. The
    // agent then waits for talk_timer in update to release it.
    if (talk_mode) {
        stopAgent();
        startRoutine("Talk_mode_active", Talk_mode_active());
    }
    human_action = false;
}

void AICharacterControl::update() {
    const float dt = deltaTime();
    if (action_timer > 0) {
        action_timer -= dt;
        if (near_car && near_auto) {
            // Faces the car about the vertical only: the character stays upright.
            const Vec3 d = near_auto->position() - gameObject().position();
            // A car 3 units along +x gives atan2(3, 0), a quarter turn; one along +z gives 0. A
            // car straight above or below has no horizontal direction, so the old facing is kept.
            if (d.x * d.x + d.z * d.z > 1e-6f) gameObject().setRotation(glm::angleAxis(std::atan2(d.x, d.z), Vec3(0, 1, 0)));
        }
        // An action ends at 0.1, not 0: a timer of 5 resumes the walk after about 4.9 seconds. The
        // phone is put away here because the routine that took it out does not wait for the end.
        if (action_timer <= 0.1f) {
            resumeAgent();
            setBool("phone_look", false);
            if (this_my_phone) destroy(this_my_phone.get());
            this_my_phone = nullptr;
            near_car = false;
            human_action = false;
            action_timer = 0;
        }
    }
    if (talk_timer > 0) {
        talk_timer -= dt;
        // talk_stop is raised at 0.2 and dropped at 0.1 together with talk_mode, which lets idle
        // actions and car checks start again. A timer that was never set skips this block, so
        // talk_mode then stays on.
        if (talk_timer <= 0.2f) {
            resumeAgent();
            setBool("talk_stop", true);
            if (talk_timer <= 0.1f) {
                setBool("talk_stop", false);
                talk_mode = false;
                talk_timer = 0;
            }
        }
    }
    if (reaction_pause_timer > 0) reaction_pause_timer -= dt;
    // An agent still waiting for its path may have no velocity yet; MuckAbout would take that for
    // rest and replace the destination.
    if (!agent || !agent->isActiveAndEnabled() || agent->pathPending()) return;
    MuckAbout();
    if (!character) return;
    // The character gets half the agent's wanted velocity, so the speed of 5 set after a
    // knock-down becomes about 2.5. On arrival a zero move is still sent, so the last velocity is
    // not left standing.
    if (agent->remainingDistance() > agent->stoppingDistance) character->move(agent->desiredVelocity() * 0.5f, false, false);
    else character->move(Vec3(0), false, false);
}

void AICharacterControl::MuckAbout() {
    if (!agent || glm::length(agent->desiredVelocity()) >= 0.1f) return;
    // A miss leaves the agent at rest, so the next frame draws again.
    if (const std::optional<Vec3> p = GetRandomTargetPoint()) agent->SetDestination(*p);
}

std::optional<Vec3> AICharacterControl::GetRandomTargetPoint() {
    NavSystem* nav = scene().services().get<NavSystem>();
    const NavMesh* mesh = nav ? nav->mesh() : nullptr;
    if (!mesh) return std::nullopt;
    // The box is computed once and then kept; after a change of mesh boundsSize would have to go
    // below 0 again. Starting from the infinities lets the first vertex set both corners.
    if (boundsSize < 0) {
        const float inf = std::numeric_limits<float>::infinity();
        minBoundsPoint = Vec3(inf);
        maxBoundsPoint = Vec3(-inf);
        for (const Vec3& v : mesh->triangulationVertices()) {
            minBoundsPoint = glm::min(minBoundsPoint, v);
            maxBoundsPoint = glm::max(maxBoundsPoint, v);
        }
        boundsSize = glm::distance(minBoundsPoint, maxBoundsPoint);
    }
    Random& r = random();
    const Vec3 p(r.range(minBoundsPoint.x, maxBoundsPoint.x), r.range(minBoundsPoint.y, maxBoundsPoint.y),
                 r.range(minBoundsPoint.z, maxBoundsPoint.z));
    // The drawn point may lie off the mesh, so the nearest spot within a hundredth of the box's
    // diagonal is accepted: a diagonal of 500 gives a reach of 5.
    return mesh->samplePosition(p, boundsSize / 100, 1);
}

// On equal distances the first object found wins. near_auto is set however far away the object is,
// so callers test the distance themselves.
GameObject* AICharacterControl::findNearObject(const std::string& tagName) {
    GameObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    const Vec3 me = gameObject().position();
    for (GameObject* o : scene().findAllWithTag(tagName)) {
        if (o->isDestroyed()) continue;
        const float d = glm::distance(o->position(), me);
        if (d < bestDist) {
            bestDist = d;
            best = o;
        }
    }
    if (best) near_auto = best;
    return best;
}

void AICharacterControl::DisableRagdoll(bool active) {
    if (!playerRoot) return;
    // The bones start limp from the pose the animation last showed.
    if (active) {
        if (auto* pose = gameObject().getComponent<RagdollPose>()) pose->snapToAnimation();
    }
    forEachUnder(playerRoot.get(), [&](GameObject& o) {
        // A kinematic body is not moved by forces, hence the reversed flag: limp bones need it
        // off.
        for (Rigidbody* rb : o.getComponents<Rigidbody>()) rb->setKinematic(!active);
        for (Collider* c : o.getComponents<Collider>()) c->setEnabled(active);
        if (active) {
            for (CharacterJoint* j : o.getComponents<CharacterJoint>()) j->watch();
        }
    });
}

Routine AICharacterControl::Check_near_objects() {
    for (;;) {
        // Fear is sampled before the wait, so a pedestrian knocked down during the 2.5 seconds
        // still finishes this pass as a calm one.
        const bool scared = fear;
        co_await wait(scared ? 1.0 : 2.5);
        if (scared) {
            GameObject* car = findNearObject("Vehicle");
            if (car && glm::distance(car->position(), gameObject().position()) < 2) {
                stopAgent();
                // With the 0.1 cut-off in update this is a halt of about 0.2 seconds, renewed by a
                // later pass if the car is still near.
                action_timer = 0.3f;
            }
            continue;
        }
        if (talk_mode || human_action) continue;
        GameObject* car = findNearObject("Vehicle");
        if (!car || glm::distance(car->position(), gameObject().position()) >= 4) continue;
        stopAgent();
        near_car = true;
        const int roll = random().range(0, 99);
        // Rolls of 81 to 99 pass, 19 in 100. Fear is read afresh here because a hit during the
        // wait may have set it.
        if (roll > 80 && reaction_pause_timer <= 0 && !fear) {
            static const char* const kReactions[] = {"hello_anim01", "talk_no_anim", "angry1_anim", "angry2_anim"};
            const int k = random().range(1, 4);
            if (auto* voice = gameObject().getComponent<AudioSource>()) {
                voice->clip = voiceOf(k);
                voice->play();
            }
            setBool(kReactions[k - 1], true);
            // The flag is only pulsed: up long enough for the animator to notice, then down so
            // that the reaction does not start over.
            co_await wait(0.1);
            setBool(kReactions[k - 1], false);
            action_timer = random().range(3.5f, 5.0f);
            reaction_pause_timer = 10;
        } else {
            action_timer = random().range(0.2f, 0.5f);
        }
    }
}

// Returns null without a valid template or a hand; the caller's animation then plays empty-handed.
// The offset and angles are relative to the hand, so they are set after the parent.
GameObject* AICharacterControl::holdInHand(const Template& t, const Vec3& offset, const Vec3& angles) {
    if (!t.valid() || !my_right_hand) return nullptr;
    GameObject* o = scene().instantiate(t, my_right_hand->position(), my_right_hand->rotation());
    if (!o) return nullptr;
    o->setParent(my_right_hand.get(), false);
    o->setLocalPosition(offset);
    o->setLocalEulerAngles(angles);
    return o;
}

Routine AICharacterControl::Random_agent_action() {
    for (;;) {
        co_await wait(6.5);
        const int roll = random().range(0, 99);
        // Rolls of 0 to 29 pass. human_action then keeps this routine and the car check from
        // starting anything until update clears it.
        if (!(roll < 30 && !fear && !talk_mode && !human_action)) continue;
        human_action = true;
        if (random().range(1, 2) == 2) {
            stopAgent();
            action_timer = 5;
            setBool("drink", true);
            co_await wait(0.1);
            setBool("drink", false);
            this_my_bootle = holdInHand(bootle_pref, kBottleOffset, kBottleAngles);
            // The bottle goes after 0.1 + 4.5 = 4.6 seconds, shortly before update ends the action
            // at about 4.9.
            co_await wait(4.5);
            if (this_my_bootle) destroy(this_my_bootle.get());
            this_my_bootle = nullptr;
        } else {
            stopAgent();
            action_timer = static_cast<float>(random().range(4, 19));
            setBool("phone_look", true);
            this_my_phone = holdInHand(phone_pref, kPhoneOffset, kPhoneAngles);
        }
    }
}

Routine AICharacterControl::Random_agent_action_podbor() {
    for (;;) {
        co_await wait(11.0);
        const int roll = random().range(0, 99);
        // Rolls of 0 to 6 pass, 7 in 100. The shortest timer, 1.7, outlasts the 0.2 second pulse
        // below.
        if (roll < 7 && !fear && !talk_mode) {
            stopAgent();
            action_timer = random().range(1.7f, 4.0f);
            setBool("podbor", true);
            co_await wait(0.2);
            setBool("podbor", false);
        }
    }
}

Routine AICharacterControl::Talk_mode_active() {
    co_await wait(0.1);
    // Builds talk_anim01 to talk_anim08; the leading zero is fixed text, so the number must stay a
    // single digit.
    const std::string name = "talk_anim0" + std::to_string(random().range(1, 8));
    setBool(name.c_str(), true);
    co_await wait(0.3);
    setBool(name.c_str(), false);
}

// Nothing in this class clears fear again, so the idle actions and greetings end here for good.
// The timer of 3 keeps the agent halted for about 2.9 seconds.
Routine AICharacterControl::agent_padenie_car() {
    stopAgent();
    if (agent) agent->setSpeed(5);
    fear = true;
    action_timer = 3;
    startRoutine("padenie_weakness", padenie_weakness());
    setBool("phone_look", false);
    setBool("padenie", true);
    // Runs from now on: the controller's scared run instead of the walk.
    setBool("Scared", true);
    co_await wait(0.2);
    setBool("padenie", false);
}

Routine AICharacterControl::padenie_weakness() {
    // Weakness lasts from 0.4 to 2.7 seconds after the hit. The delay keeps the contact that
    // knocked the pedestrian down from counting at once as the second, deadly one.
    co_await wait(0.4);
    weakness = true;
    co_await wait(2.3);
    weakness = false;
}

void AICharacterControl::onCollisionEnter(const Collision& collision) {
    if (isDestroyed() || collision.tag != "Vehicle") return;
    const float speed = collision.otherSpeed;
    // The death test reads weakness as it was before this hit.
    const bool weak = weakness;
    // At speed 5 a healthy pedestrian falls and a weak one dies; at 1.8 only a weak one is harmed.
    // Above 10 both lines run, and die stops the routine just started.
    if (speed > 2) startRoutine("agent_padenie_car", agent_padenie_car());
    if ((weak && speed > 1.5f) || speed > 10) die();
}

// A car that goes on pressing into a pedestrian it has just knocked down touches it again as
// surely as one that hits it twice: the body is held against the car, so no new contact begins.
void AICharacterControl::onCollisionStay(const Collision& collision) {
    if (isDestroyed() || collision.tag != "Vehicle") return;
    if (weakness && collision.otherSpeed > 1.5f) die();
}

void AICharacterControl::die() {
    GameObject& me = gameObject();
    Rigidbody* body = me.getComponent<Rigidbody>();
    // The body flies on as the capsule did after the hit.
    const Vec3 velocity = body ? body->velocity() : Vec3(0);
    // Marks the component first, so that further collision callbacks return early. The rest of the
    // method still uses its members and relies on the removal being deferred.
    destroy(this);
    stopAllRoutines();
    // The capsule must stop colliding before the ragdoll wakes inside it, or the two would push
    // each other apart.
    if (body) body->setKinematic(true);
    for (Collider* c : me.getComponents<Collider>()) {
        c->isTrigger = true;
        c->refresh();
    }
    // A running animator would go on writing the bones that physics is about to move.
    if (m_Animator) m_Animator->setEnabled(false);
    if (agent) destroy(agent.get());
    if (character) character->setEnabled(false);
    // Has to come before the velocities are set: the bones are kinematic until then and would not
    // fly on.
    DisableRagdoll(true);
    if (playerRoot) {
        forEachUnder(playerRoot.get(), [&](GameObject& o) {
            for (Rigidbody* rb : o.getComponents<Rigidbody>()) rb->setVelocity(velocity);
        });
    }
    if (auto* voice = me.getComponent<AudioSource>(); voice && !deathSoundClips.empty()) {
        voice->clip = deathSoundClips[random().range(0, static_cast<int>(deathSoundClips.size()) - 1)];
        voice->play();
    }
    // The countdown sits in a component of its own because this one is already on its way out.
    auto removal = std::make_unique<DestroyAfter>();
    removal->seconds = 10;
    me.addComponent(std::move(removal));
}

// The strings are the keys under which a state dump lists the fields, so renaming one changes what
// its readers find.
void AICharacterControl::describe(ComponentSchema<AICharacterControl>& s) {
    s.field("agent", &AICharacterControl::agent)
        .field("character", &AICharacterControl::character)
        .field("playerRoot", &AICharacterControl::playerRoot)
        .field("deathSoundClips", &AICharacterControl::deathSoundClips)
        .field("minBoundsPoint", &AICharacterControl::minBoundsPoint)
        .field("maxBoundsPoint", &AICharacterControl::maxBoundsPoint)
        .field("boundsSize", &AICharacterControl::boundsSize)
        .field("m_Animator", &AICharacterControl::m_Animator)
        .field("near_car", &AICharacterControl::near_car)
        .field("near_auto", &AICharacterControl::near_auto)
        .field("action_timer", &AICharacterControl::action_timer)
        .field("reaction_pause_timer", &AICharacterControl::reaction_pause_timer)
        .field("fear", &AICharacterControl::fear)
        .field("weakness", &AICharacterControl::weakness)
        .field("human_action", &AICharacterControl::human_action)
        .field("talk_mode", &AICharacterControl::talk_mode)
        .field("talk_timer", &AICharacterControl::talk_timer).atLeast(0)
        .field("my_right_hand", &AICharacterControl::my_right_hand)
        .field("bootle_pref", &AICharacterControl::bootle_pref)
        .field("phone_pref", &AICharacterControl::phone_pref)
        .field("this_my_bootle", &AICharacterControl::this_my_bootle)
        .field("this_my_phone", &AICharacterControl::this_my_phone)
        .op("MuckAbout", &AICharacterControl::MuckAbout);
}

TV_REGISTER_COMPONENT(AICharacterControl)

}  // namespace tv
