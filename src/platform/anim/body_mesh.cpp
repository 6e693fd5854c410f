/*
 * Builds a person's skinned mesh from a rig and a body description, and reads that description
 * from JSON. One Builder appends tubes and ellipsoids for trunk, head, legs and arms to shared
 * vertex and index arrays; the parts overlap instead of being stitched together. Everything is
 * placed from the rig's joints at rest, so lengths come from the rig and the description changes
 * only thickness, hair and clothes. The limits loadBody enforces also keep the radii above zero,
 * which matters because the normals divide by them.
 */
#include "platform/anim/body_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_data.h"

namespace tv {

using nlohmann::json;

namespace {

constexpr float kTau = 6.2831853f;

// A vertex follows at most two bones, and since b0 takes 1 - w1 the shares add up to 1.
struct Weights {
    int b0 = 0;
    int b1 = 0;
    float w1 = 0;  ///< Share of b1; b0 has the rest.
};

// One cross-section of a tube. Both half widths must be above zero, as ringVerts divides by them.
struct Ring {
    Vec3 centre;
    float rx, rz;  ///< Half widths across (side to side) and through (front to back).
    Weights w;
};

// Appends shapes to a mesh it does not own; rig and mesh are held by reference and must outlive
// it. In low mode it thins out tubes and ellipsoids itself, while the part functions ask low() to
// leave small parts out altogether.
class Builder {
public:
    Builder(const Rig& rig, SkinnedMeshData& m, bool low) : rig_(rig), m_(m), low_(low) {}
    bool low() const { return low_; }

    // A bone the rig lacks becomes bone 0, so the unsigned index stored in the vertex stays valid;
    // joint() gives the origin in that case.
    int bone(const char* name) const { return std::max(0, rig_.find(name)); }
    Vec3 joint(const char* name) const {
        const int b = rig_.find(name);
        return b < 0 ? Vec3(0) : rig_.bones[b].head;
    }

    // The normal may have any length but zero. The slot is stored per vertex, so a vertex can
    // carry one colour only. Returns the index to pass to triangle.
    uint32_t vertex(const Vec3& p, const Vec3& n, int slot, const Weights& w) {
        SkinnedVertex v;
        v.position = p;
        v.normal = glm::normalize(n);
        v.slot = static_cast<float>(slot);
        v.joints = {static_cast<uint8_t>(w.b0), static_cast<uint8_t>(w.b1), 0, 0};
        v.weights = {1 - w.w1, w.w1, 0, 0};
        m_.vertices.push_back(v);
        return static_cast<uint32_t>(m_.vertices.size() - 1);
    }

    // Wound so that (b-a)x(c-a) points out of the surface, as every mesh of the renderer is.
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        // The corner normals decide which side is out, so callers may pass corners in either
        // order, but the normals must be set before this is called.
        const auto& V = m_.vertices;
        const Vec3 cr = glm::cross(V[b].position - V[a].position, V[c].position - V[a].position);
        const Vec3 out = V[a].normal + V[b].normal + V[c].normal;
        if (glm::dot(cr, out) < 0) std::swap(b, c);
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }

    // Rings along a limb or the trunk; each stretch between two rings has its own colour, so
    // sleeves and trouser legs end sharply. Ends are closed when asked.
    void tube(const std::vector<Ring>& allRings, const std::vector<int>& allSlots, bool capStart, bool capEnd, int sides = 8) {
        std::vector<Ring> rings;
        std::vector<int> slots;
        // A slot list shorter than the number of stretches repeats its last entry, which lets the
        // skirt pass a single slot. The list must hold at least one.
        const auto slotOf = [&](size_t seg) { return allSlots[std::min(seg, allSlots.size() - 1)]; };
        for (size_t i = 0; i < allRings.size(); ++i) {
            // Far away every other ring goes, but never one where a colour changes.
            const bool edge = i == 0 || i + 1 == allRings.size() || slotOf(i - 1) != slotOf(i);
            // For a T-shirt arm (five rings, colour change at ring 1) this keeps rings 0, 1, 2 and
            // 4: ring 1 is odd but marks the sleeve's end, ring 3 is odd and plain.
            if (low_ && !edge && i % 2 == 1) continue;
            rings.push_back(allRings[i]);
            // Each kept ring brings the colour of the stretch after it. A dropped ring has the
            // same colour on both sides, so the longer stretch is still right.
            if (i + 1 < allRings.size()) slots.push_back(slotOf(i));
        }
        // 8 sides become 5, and the skirt's 12 become 7.
        if (low_) sides = std::max(5, sides * 5 / 8);
        uint32_t shared = 0;
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            const int slot = slots[std::min(r, slots.size() - 1)];
            uint32_t first[2];
            // A ring between two stretches of one colour serves both.
            first[0] = r > 0 && slots[r - 1] == slot ? shared : ringVerts(rings, r, slot, sides);
            first[1] = ringVerts(rings, r + 1, slot, sides);
            // The next stretch reuses this ring if its colour is the same. At a colour change the
            // ring is built again with the new slot, giving two sets of vertices at one place and
            // a sharp edge.
            shared = first[1];
            for (int s = 0; s < sides; ++s) {
                const uint32_t s1 = static_cast<uint32_t>((s + 1) % sides);
                const uint32_t a = first[0] + static_cast<uint32_t>(s), b = first[0] + s1;
                const uint32_t c = first[1] + s1, d = first[1] + static_cast<uint32_t>(s);
                triangle(a, b, c);
                triangle(a, c, d);
            }
            if (r == 0 && capStart) cap(rings, 0, 1, first[0], slot, sides);
            // r + 2 equals the ring count only on the last stretch, where r + 1 is the end ring.
            if (r + 2 == rings.size() && capEnd) cap(rings, r + 1, r, first[1], slot, sides);
        }
    }

    void ellipsoid(const Vec3& c, const Vec3& radii, int slot, const Weights& w, int lat = 6, int lon = 10) {
        if (low_) {
            // Small parts may go to a double cone; a head or hair must stay round on top.
            const bool big = std::max(radii.x, radii.y) > 0.06f;
            // Size is judged by x and y alone: the head goes from 8 by 12 to 3 by 6, while a shoe,
            // long only in z, goes from 6 by 10 to 2 by 5.
            lat = std::max(big ? 3 : 2, (lat + 1) / 3);
            lon = std::max(big ? 6 : 5, lon / 2);
        }
        const auto base = static_cast<uint32_t>(m_.vertices.size());
        // Rows run from the top pole to the bottom one. Each pole is a full row of vertices at a
        // single point, so every row has the same length and at() can index them evenly.
        for (int i = 0; i <= lat; ++i) {
            const float phi = static_cast<float>(i) / static_cast<float>(lat) * 3.1415927f;
            for (int k = 0; k < lon; ++k) {
                const float th = static_cast<float>(k) / static_cast<float>(lon) * kTau;
                const Vec3 unit(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
                // Dividing by the radii gives the true normal of a stretched sphere; the plain
                // unit vector would shade flat shapes as if they were round.
                vertex(c + unit * radii, unit / radii, slot, w);
            }
        }
        for (int i = 0; i < lat; ++i) {
            for (int k = 0; k < lon; ++k) {
                const auto at = [&](int ii, int kk) { return base + static_cast<uint32_t>(ii * lon + (kk % lon)); };
                // In the first and last rows one triangle of each quad would have two corners on
                // the pole and no area, so it is left out.
                if (i > 0) triangle(at(i, k), at(i, k + 1), at(i + 1, k + 1));
                if (i + 1 < lat) triangle(at(i, k), at(i + 1, k + 1), at(i + 1, k));
            }
        }
    }

private:
    // Gives the two directions a ring lies in. The axis runs between the neighbouring rings, so a
    // ring at a bend sits midway between both stretches; an end ring has just one neighbour to go
    // by.
    static void frame(const std::vector<Ring>& rings, size_t r, Vec3& u, Vec3& v) {
        const size_t a = r == 0 ? 0 : r - 1, b = r + 1 < rings.size() ? r + 1 : r;
        Vec3 axis = rings[b].centre - rings[a].centre;
        axis = glm::length(axis) < 1e-6f ? Vec3(0, 1, 0) : glm::normalize(axis);
        Vec3 ref(1, 0, 0);
        // A reference nearly parallel to the axis would leave almost nothing after the projection
        // below, and normalising that is unstable.
        if (std::abs(glm::dot(ref, axis)) > 0.9f) ref = Vec3(0, 0, 1);
        u = glm::normalize(ref - axis * glm::dot(ref, axis));
        v = glm::cross(axis, u);
        // The flip also reverses the order of the points round the ring; triangle() settles the
        // winding afterwards, so the surface still faces out.
        if (v.z < 0 && std::abs(v.z) > std::abs(v.x)) v = -v;  // "through" always means front to back
    }

    uint32_t ringVerts(const std::vector<Ring>& rings, size_t r, int slot, int sides) {
        Vec3 u, v;
        frame(rings, r, u, v);
        const Ring& ring = rings[r];
        const auto first = static_cast<uint32_t>(m_.vertices.size());
        // No vertex is repeated where the ring closes; tube and cap wrap the index back to 0
        // instead.
        for (int s = 0; s < sides; ++s) {
            const float a = static_cast<float>(s) / static_cast<float>(sides) * kTau;
            const float c = std::cos(a), sn = std::sin(a);
            vertex(ring.centre + u * (ring.rx * c) + v * (ring.rz * sn), u * (c / ring.rx) + v * (sn / ring.rz), slot, ring.w);
        }
        return first;
    }

    void cap(const std::vector<Ring>& rings, size_t r, size_t inner, uint32_t first, int slot, int sides) {
        const Vec3 outward = glm::normalize(rings[r].centre - rings[inner].centre);
        // The centre is pushed out by half the smaller half width, which makes the end a low cone
        // and not a flat disc.
        const uint32_t c = vertex(rings[r].centre + outward * std::min(rings[r].rx, rings[r].rz) * 0.5f, outward, slot, rings[r].w);
        for (int s = 0; s < sides; ++s) {
            const uint32_t a = first + static_cast<uint32_t>(s), b = first + static_cast<uint32_t>((s + 1) % sides);
            // Each rim vertex comes up twice, once as a and once as b, so its normal, at first
            // square to the axis, ends about 22 degrees from outward. The rim is shared with the
            // tube's wall, which softens the shading over the edge.
            m_.vertices[a].normal = glm::normalize(m_.vertices[a].normal + outward);
            m_.vertices[b].normal = glm::normalize(m_.vertices[b].normal + outward);
            triangle(c, a, b);
        }
    }

    const Rig& rig_;
    SkinnedMeshData& m_;
    bool low_;
};

Weights only(int b) { return {b, b, 0}; }
// w is the share of the second bone, b.
Weights mixOf(int a, int b, float w) { return {a, b, w}; }

// Rings run from just above the hip down to the ankle. Those at hip, knee and ankle are split half
// and half between the bones they join, so the skin bends there; the ones between follow a single
// bone.
void buildLeg(Builder& B, const BodyDescription& d, bool left) {
    const char* thigh = left ? "thigh_l" : "thigh_r";
    const char* shin = left ? "shin_l" : "shin_r";
    const char* foot = left ? "foot_l" : "foot_r";
    const char* toe = left ? "toe_l" : "toe_r";
    const int hips = B.bone("hips"), t = B.bone(thigh), s = B.bone(shin), f = B.bone(foot), to = B.bone(toe);
    const Vec3 hip = B.joint(thigh), knee = B.joint(shin), ankle = B.joint(foot), ball = B.joint(toe);
    const float g = d.limbs;
    const float side = left ? 1.0f : -1.0f;
    // Points towards the body's middle on either side, since the left leg lies at +X.
    const Vec3 in(-side * 0.01f, 0, 0);
    const std::vector<Ring> rings = {
        {hip + Vec3(0, 0.04f, 0), 0.085f * g * d.hips, 0.085f * g, mixOf(hips, t, 0.5f)},
        {glm::mix(hip, knee, 0.3f) + in, 0.085f * g, 0.085f * g, only(t)},
        {glm::mix(hip, knee, 0.75f), 0.064f * g, 0.066f * g, only(t)},
        {knee, 0.05f * g, 0.053f * g, mixOf(t, s, 0.5f)},
        {glm::mix(knee, ankle, 0.3f) + Vec3(0, 0, -0.01f), 0.056f * g, 0.064f * g, only(s)},
        {glm::mix(knee, ankle, 0.85f), 0.035f * g, 0.038f * g, only(s)},
        {ankle, 0.034f * g, 0.038f * g, mixOf(s, f, 0.5f)},
    };
    const int legSlot = d.bottom == "trousers" ? kSlotBottom : kSlotSkin;
    // The first three stretches end at the knee ring, so shorts stop there and trousers go on to
    // the ankle. With a skirt the whole leg is skin, because buildTrunk makes the skirt as a shape
    // of its own.
    const int upper = d.bottom == "skirt" ? kSlotSkin : kSlotBottom;
    B.tube(rings, {upper, upper, upper, legSlot, legSlot, legSlot}, false, true);
    // The shoe: heel at the ankle, toes at the ball of the foot.
    const Vec3 mid = glm::mix(ankle, ball, 0.45f);
    // The height is fixed and not taken from the ankle: 0.045 less the half height of 0.05 puts
    // the sole at the ground, y = 0, to within 5 mm. The limbs factor does not change the shoe.
    B.ellipsoid(Vec3(mid.x, 0.045f, mid.z), {0.048f, 0.05f, 0.13f}, kSlotShoes, mixOf(f, to, 0.3f));
}

void buildArm(Builder& B, const BodyDescription& d, bool left) {
    const char* clav = left ? "clavicle_l" : "clavicle_r";
    const char* upper = left ? "upperarm_l" : "upperarm_r";
    const char* fore = left ? "forearm_l" : "forearm_r";
    const char* hand = left ? "hand_l" : "hand_r";
    const int c = B.bone(clav), u = B.bone(upper), f = B.bone(fore), h = B.bone(hand);
    const Vec3 shoulder = B.joint(upper), elbow = B.joint(fore), wrist = B.joint(hand);
    const float g = d.limbs;
    const std::vector<Ring> rings = {
        {shoulder + Vec3(0, 0.02f, 0), 0.05f * g, 0.055f * g, mixOf(c, u, 0.6f)},
        {glm::mix(shoulder, elbow, 0.45f), 0.048f * g, 0.05f * g, only(u)},
        {elbow, 0.038f * g, 0.04f * g, mixOf(u, f, 0.5f)},
        {glm::mix(elbow, wrist, 0.4f), 0.037f * g, 0.035f * g, only(f)},
        {wrist, 0.027f * g, 0.022f * g, mixOf(f, h, 0.3f)},
    };
    // The number of stretches, counted from the shoulder, that wear the top's colour: all four for
    // long sleeves, one for a T-shirt (to 0.45 of the upper arm), none for a dress.
    const int sleeveEnd = d.top == "longsleeve" ? 4 : (d.top == "tshirt" ? 1 : 0);
    std::vector<int> slots;
    for (int i = 0; i < 4; ++i) slots.push_back(i < sleeveEnd ? kSlotTop : kSlotSkin);
    B.tube(rings, slots, false, false);
    // Rounds off the open end of the arm tube, shifted slightly towards the body. It is bare skin
    // with a dress, and is left out of the low mesh.
    if (!B.low())
        B.ellipsoid(shoulder + Vec3(-0.02f * (left ? 1.0f : -1.0f), -0.005f, 0), Vec3(0.048f, 0.045f, 0.05f) * g,
                    d.top == "dress" ? kSlotSkin : kSlotTop, mixOf(c, u, 0.5f), 5, 8);
    const Vec3 dir = glm::normalize(wrist - elbow);
    // The hand carries on in the forearm's direction. Its centre is 0.075 past the wrist and its
    // half height is also 0.075, so on an arm hanging straight down it starts right at the wrist.
    B.ellipsoid(wrist + dir * 0.075f, {0.028f, 0.075f, 0.045f}, kSlotSkin, only(h), 5, 8);
}

// Rings go from below the hips up to the neck. The belly moves its rings forward as well as
// widening them: at 0.1 the waist ring's front comes out by 0.17 while its back moves forward by
// 0.03.
void buildTrunk(Builder& B, const BodyDescription& d) {
    const int hips = B.bone("hips"), spine = B.bone("spine"), chest = B.bone("chest"), neck = B.bone("neck");
    const Vec3 h = B.joint("hips"), sp = B.joint("spine"), ch = B.joint("chest"), nk = B.joint("neck");
    const float s = d.shoulders, hp = d.hips;
    const std::vector<Ring> rings = {
        {h + Vec3(0, -0.08f, 0), 0.12f * hp, 0.085f, only(hips)},
        {h + Vec3(0, 0.01f, 0), 0.165f * hp, 0.105f, only(hips)},
        {glm::mix(h, sp, 0.8f) + Vec3(0, 0, d.belly * 0.6f), 0.145f * (hp + s) * 0.5f, 0.1f + d.belly * 0.5f, mixOf(hips, spine, 0.6f)},
        {glm::mix(sp, ch, 0.5f) + Vec3(0, 0, d.belly), 0.14f * s + d.belly * 0.3f, 0.1f + d.belly * 0.7f, mixOf(spine, chest, 0.4f)},
        {ch + Vec3(0, 0.05f, 0.01f), 0.16f * s, 0.11f, only(chest)},
        {glm::mix(ch, nk, 0.72f), 0.175f * s, 0.095f, only(chest)},
        {nk + Vec3(0, -0.015f, 0), 0.11f * s, 0.075f, mixOf(chest, neck, 0.3f)},
        {nk + Vec3(0, 0.01f, 0), 0.055f, 0.055f, mixOf(chest, neck, 0.7f)},
    };
    const int low = d.top == "dress" ? kSlotTop : kSlotBottom;
    // Closed below the hips and open at the neck, where the neck tube from buildHead starts 0.01
    // lower and is narrower (0.05 against 0.055), so it rises out of the collar.
    B.tube(rings, {low, low, kSlotTop, kSlotTop, kSlotTop, kSlotTop, kSlotSkin}, true, false);
    if (d.bust > 0 && !B.low()) {
        // One rounded shape across the chest reads better than two at this size.
        B.ellipsoid(ch + Vec3(0, 0.02f, 0.045f + d.bust * 0.3f), Vec3(0.125f * s, 0.062f, 0.04f + d.bust * 0.5f), kSlotTop,
                    only(chest), 5, 10);
    }
    // A dress brings its own skirt whatever the bottom is, in the top's colour. All its rings
    // follow the hips alone, so it stays stiff when the legs move, and it widens downwards to
    // leave them room. The hem is 0.06 above the knee.
    if (d.bottom == "skirt" || d.top == "dress") {
        const int slot = d.top == "dress" ? kSlotTop : kSlotBottom;
        const Vec3 knee = B.joint("shin_l");
        const float hem = knee.y + 0.06f;
        B.tube({{h + Vec3(0, 0.02f, 0), 0.17f * hp, 0.11f, only(hips)},
                {Vec3(h.x, glm::mix(h.y, hem, 0.5f), h.z + 0.015f), 0.2f * hp, 0.155f, only(hips)},
                {Vec3(h.x, hem, h.z + 0.035f), 0.23f * hp, 0.195f, only(hips)}},
               {slot}, false, false, 12);
    }
}

// Eyes, brows, ears, nose and lips: too small to see from afar.
void buildFace(Builder& B, const Vec3& c, const Weights& w) {
    // Offsets are from the head's centre. The head is 0.1 deep from there, so parts placed at
    // about that depth sit half sunk in the skin.
    B.ellipsoid(c + Vec3(0, -0.005f, 0.1f), {0.014f, 0.022f, 0.02f}, kSlotSkin, w, 4, 6);  // nose
    for (float side : {-1.0f, 1.0f}) {
        B.ellipsoid(c + Vec3(0.034f * side, 0.022f, 0.086f), {0.014f, 0.011f, 0.01f}, kSlotDark, w, 4, 6);   // eye
        B.ellipsoid(c + Vec3(0.036f * side, 0.046f, 0.088f), {0.02f, 0.006f, 0.008f}, kSlotHair, w, 3, 6);  // brow
        B.ellipsoid(c + Vec3(0.086f * side, 0.0f, 0.0f), {0.014f, 0.025f, 0.018f}, kSlotSkin, w, 4, 6);      // ear
    }
    B.ellipsoid(c + Vec3(0, -0.05f, 0.088f), {0.026f, 0.008f, 0.01f}, kSlotLips, w, 3, 6);
}

void buildHead(Builder& B, const BodyDescription& d) {
    const int neck = B.bone("neck"), head = B.bone("head");
    const Vec3 nk = B.joint("neck"), hd = B.joint("head");
    B.tube({{nk, 0.05f, 0.052f, mixOf(neck, head, 0.2f)}, {hd + Vec3(0, 0.03f, 0), 0.048f, 0.05f, only(head)}}, {kSlotSkin},
           false, false);
    const Vec3 c = hd + Vec3(0, 0.1f, 0.01f);
    B.ellipsoid(c, {0.085f, 0.112f, 0.1f}, kSlotSkin, only(head), 8, 12);
    const Weights w = only(head);
    if (!B.low()) buildFace(B, c, w);
    // Short hair is the cap alone; long hair and the ponytail add to it. The cap's front reaches z
    // = -0.018 + 0.104 = 0.086, behind the face at 0.1.
    if (d.hair == "bald") return;
    // The cap sits high and back, so the face stays clear.
    B.ellipsoid(c + Vec3(0, 0.035f, -0.018f), {0.094f, 0.092f, 0.104f}, kSlotHair, w, 7, 12);
    if (d.hair == "long") {
        B.ellipsoid(c + Vec3(0, -0.08f, -0.055f), {0.1f, 0.17f, 0.07f}, kSlotHair, w, 7, 10);
        for (float side : {-1.0f, 1.0f})
            B.ellipsoid(c + Vec3(0.075f * side, -0.06f, 0.0f), {0.03f, 0.12f, 0.06f}, kSlotHair, w, 5, 8);
    } else if (d.hair == "ponytail") {
        B.ellipsoid(c + Vec3(0, 0.02f, -0.12f), {0.045f, 0.045f, 0.045f}, kSlotHair, w, 5, 8);
        B.ellipsoid(c + Vec3(0, -0.08f, -0.14f), {0.032f, 0.1f, 0.03f}, kSlotHair, w, 5, 8);
    }
}

bool readColor(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        const double v = j[i].get<double>();
        // Written as a negated range so that a NaN fails too. Components are stored as they are
        // read, so a failure can leave out partly changed.
        if (!(v >= 0 && v <= 1)) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

}  // namespace

std::string BodyDescription::shapeKey() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.3f/%.3f/%.3f/%.3f/%.3f/", shoulders, hips, belly, limbs, bust);
    return buf + hair + "/" + top + "/" + bottom;
}

// Starts from the defaults, so optional keys that are absent keep them. It stops at the first
// problem, and out may then be partly filled.
std::string loadBody(const json& j, BodyDescription& out) {
    out = {};
    if (!j.is_object()) return "must be an object";
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) return "needs a \"name\"";
    out.name = j["name"].get<std::string>();
    // The pointers aim into out, so one loop can check and store every number. The lower limit on
    // shoulders, hips and limbs keeps ring widths above zero.
    struct Range {
        const char* key;
        float* value;
        float lo, hi;
    };
    for (const Range& r : {Range{"height", &out.height, 1.2f, 2.2f}, Range{"shoulders", &out.shoulders, 0.6f, 1.6f},
                           Range{"hips", &out.hips, 0.6f, 1.6f}, Range{"belly", &out.belly, 0, 0.2f},
                           Range{"limbs", &out.limbs, 0.6f, 1.6f}, Range{"bust", &out.bust, 0, 0.1f}}) {
        if (!j.contains(r.key)) continue;
        const json& v = j[r.key];
        if (!v.is_number() || !(v.get<double>() >= r.lo && v.get<double>() <= r.hi))
            return std::string("\"") + r.key + "\" must be a number from " + std::to_string(r.lo) + " to " + std::to_string(r.hi);
        *r.value = v.get<float>();
    }
    struct Choice {
        const char* key;
        std::string* value;
        std::vector<const char*> allowed;
    };
    // The builders compare these same texts and treat an unknown one as a plain case (an unknown
    // hair would give just the cap), so a misspelling has to be caught here.
    for (const Choice& c : {Choice{"hair", &out.hair, {"short", "long", "ponytail", "bald"}},
                            Choice{"top", &out.top, {"tshirt", "longsleeve", "dress"}},
                            Choice{"bottom", &out.bottom, {"trousers", "shorts", "skirt"}}}) {
        if (!j.contains(c.key)) continue;
        const json& v = j[c.key];
        bool ok = v.is_string();
        if (ok) ok = std::any_of(c.allowed.begin(), c.allowed.end(), [&](const char* a) { return v.get<std::string>() == a; });
        if (!ok) {
            std::string list;
            for (const char* a : c.allowed) list += std::string(list.empty() ? "" : ", ") + a;
            return std::string("\"") + c.key + "\" must be one of " + list;
        }
        *c.value = v.get<std::string>();
    }
    // The position in this list is the index into out.colors, so the order matters. Unlike the
    // shape, every colour is required.
    static const char* const kSlotNames[kBodySlots] = {"skin", "hair", "top", "bottom", "shoes", "eyes", "lips"};
    if (!j.contains("colors") || !j["colors"].is_object()) return "needs \"colors\" for skin, hair, top, bottom, shoes, eyes, lips";
    for (int i = 0; i < kBodySlots; ++i) {
        const json& cs = j["colors"];
        if (!cs.contains(kSlotNames[i]) || !readColor(cs[kSlotNames[i]], out.colors[i]))
            return std::string("colour \"") + kSlotNames[i] + "\" must be [r, g, b] from 0 to 1";
    }
    return {};
}

float rigHeight(const Rig& rig) {
    const int head = rig.find("head");
    // The skull's centre is 0.1 above the head joint and its half height is 0.112, so the crown is
    // about 0.21 above the joint. Hair is not counted.
    return head < 0 ? 1.75f : rig.bones[head].head.y + 0.21f;
}

// The mesh comes out at the rig's own size, as the body's height is not used here. Both detail
// levels go through the same part functions.
SkinnedMeshData buildBodyMesh(const Rig& rig, const BodyDescription& body, bool low) {
    SkinnedMeshData m;
    Builder B(rig, m, low);
    buildTrunk(B, body);
    buildHead(B, body);
    for (bool left : {true, false}) {
        buildLeg(B, body, left);
        buildArm(B, body, left);
    }
    if (!m.vertices.empty()) {
        // Starting from a real vertex keeps the origin from stretching the box. The bounds cover
        // the rest pose, so a raised arm can reach outside them.
        m.boundsMin = m.boundsMax = m.vertices[0].position;
        for (const SkinnedVertex& v : m.vertices) {
            m.boundsMin = glm::min(m.boundsMin, v.position);
            m.boundsMax = glm::max(m.boundsMax, v.position);
        }
    }
    return m;
}

}  // namespace tv
