#pragma once
// A pedestrian: wanders the navigation mesh from one random point to the next, stops now and
// then to drink, look at a phone or pick something up, turns to a car that comes close and
// sometimes greets it, gestures or gets angry. A car that hits it fast enough knocks it down
// (it gets up scared and runs from then on); a harder hit, or a second one while it is still
// weak, kills it: the body goes limp as a ragdoll, cries out and is removed ten seconds later.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/character/third_person_character.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/component_decl.h"

namespace tv {

class AICharacterControl : public Component {
public:
    Ref<NavMeshAgent> agent;
    Ref<ThirdPersonCharacter> character;
    Ref<GameObject> playerRoot;
    std::vector<std::string> deathSoundClips;
    Vec3 minBoundsPoint{0};
    Vec3 maxBoundsPoint{0};
    /// Below 0 until the box is computed: the lowest float, as far below as a saved value can go.
    float boundsSize = std::numeric_limits<float>::lowest();
    Ref<Animator> m_Animator;
    bool near_car = false;
    Ref<GameObject> near_auto;
    float action_timer = 0;
    float reaction_pause_timer = 0;
    bool fear = false;
    bool weakness = false;
    bool human_action = false;
    bool talk_mode = false;
    float talk_timer = 0;
    Ref<GameObject> my_right_hand;
    Template bootle_pref;
    Template phone_pref;
    Ref<GameObject> this_my_bootle;
    Ref<GameObject> this_my_phone;

    /// Picks a new destination once the pedestrian has come to rest.
    virtual void MuckAbout();
    /// A random point of the mesh's pavements; nothing when the sample missed (try again later).
    std::optional<Vec3> GetRandomTargetPoint();
    /// The nearest object with the tag, kept in near_auto; null (near_auto kept) when none.
    GameObject* findNearObject(const std::string& tagName);
    /// true: the ragdoll takes over (bodies dynamic, colliders on); false: it follows the animation.
    void DisableRagdoll(bool active);

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionStay(const Collision& collision) override;
    static void describe(ComponentSchema<AICharacterControl>& s);

private:
    Routine Check_near_objects();
    Routine Random_agent_action();
    Routine Random_agent_action_podbor();
    Routine agent_padenie_car();
    Routine padenie_weakness();
    Routine Talk_mode_active();
    Routine pulse(std::string parameter, double seconds);
    void die();
    void setBool(const char* name, bool value);
    void stopAgent();
    void resumeAgent();
    GameObject* holdInHand(const Template& t, const Vec3& offset, const Vec3& angles);
};

}  // namespace tv
