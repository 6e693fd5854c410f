/*
 * Turns road centre lines into a directed graph of nodes and lanes, then answers questions about
 * it and decides who may enter a node. rebuild fills nodes_ and lanes_ and sizes claims_ and
 * waiting_ to one list per node, so lane and node numbers hold only until the next rebuild. A
 * driver finds a lane from its position, picks a following lane, gets the curve between the two,
 * and brackets the crossing with claim and release. Distances are measured on the ground, with
 * height ignored.
 */
#include "platform/vehicles/road_network.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/log.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

namespace {
Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}
// Right of a direction on the ground: +Z ahead has +X to its right.
Vec3 rightOf(const Vec3& dir) { return Vec3(dir.z, 0, -dir.x); }
}  // namespace

// Returns the first node within junctionSnap of p, or appends a new one. The earliest position
// registered therefore wins, and later points close to it adopt it. Appending can move the
// vector's storage, so hold indices rather than references across a call.
int RoadNetwork::nodeAt(const Vec3& p) {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (glm::length(flat(nodes_[i].position - p)) <= junctionSnap) return int(i);
    }
    nodes_.push_back({p, {}, false});
    return int(nodes_.size()) - 1;
}

void RoadNetwork::rebuild() {
    lanes_.clear();
    nodes_.clear();
    // Junctions go in before any road end, so an end near a junction snaps to the junction's own
    // position. At this moment nodes_ holds nothing else, which is why the next loop can flag
    // every node.
    for (const Vec3& j : junctions) nodeAt(j);
    for (Node& n : nodes_) n.junction = true;
    if (roadStarts.size() != roadEnds.size())
        log().error("RoadNetwork on '" + gameObject().path() + "': roadStarts and roadEnds differ in length; the extra ends are left out");
    const size_t roads = std::min(roadStarts.size(), roadEnds.size());
    for (size_t r = 0; r < roads; ++r) {
        const Vec3 a = roadStarts[r], b = roadEnds[r];
        const float len = glm::length(flat(b - a));
        if (len < 1) continue;
        const Vec3 dir = flat(b - a) / len;
        // Cut the road at every junction on it, in order along it.
        std::vector<std::pair<float, int>> cuts{{0.0f, nodeAt(a)}, {len, nodeAt(b)}};
        // A junction cuts the road when its projection falls inside the piece and its sideways
        // distance is within the snap. For a road from z 0 to z 100 at x 0 and a junction at (0.5,
        // 0, 40), t is 40 and the sideways distance 0.5, so with a snap of 1 the road becomes two
        // pieces and four lanes. Junctions level with an end are skipped, as the ends already have
        // their nodes.
        for (size_t j = 0; j < junctions.size(); ++j) {
            const Vec3 rel = flat(junctions[j] - a);
            const float t = glm::dot(rel, dir);
            if (t <= junctionSnap || t >= len - junctionSnap) continue;
            if (glm::length(rel - dir * t) <= junctionSnap) cuts.push_back({t, nodeAt(junctions[j])});
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const int n0 = cuts[k].second, n1 = cuts[k + 1].second;
            // Neighbouring cuts can snap to one node; such a piece would have length 0 and the
            // division for lane.dir would fail.
            if (n0 == n1) continue;
            for (int way = 0; way < 2; ++way) {
                const int from = way ? n1 : n0, to = way ? n0 : n1;
                Lane lane;
                lane.from = from;
                lane.to = to;
                const Vec3 p0 = nodes_[size_t(from)].position, p1 = nodes_[size_t(to)].position;
                // Measured again between the nodes, because snapping may have moved them off the
                // road's given line.
                const float full = glm::length(flat(p1 - p0));
                lane.dir = flat(p1 - p0) / full;
                const Vec3 side = rightOf(lane.dir) * laneOffset;
                const float c0 = nodes_[size_t(from)].junction ? junctionClear : 0;
                const float c1 = nodes_[size_t(to)].junction ? junctionClear : 0;
                lane.start = p0 + side + lane.dir * c0;
                // With 100 m between nodes, a junction only at the far one and junctionClear 8,
                // the lane runs from 0 to 92. With 10 m between two junctions, start and end both
                // fall at 8 and the length is 0, never negative.
                lane.end = p0 + side + lane.dir * std::max(c0, full - c1);
                lane.length = std::max(0.0f, full - c0 - c1);
                lanes_.push_back(lane);
            }
            // The two directions were just pushed as a pair, so they are the last two entries and
            // point at each other.
            const int n = int(lanes_.size());
            lanes_[size_t(n - 2)].reverse = n - 1;
            lanes_[size_t(n - 1)].reverse = n - 2;
            nodes_[size_t(lanes_[size_t(n - 2)].from)].out.push_back(n - 2);
            nodes_[size_t(lanes_[size_t(n - 1)].from)].out.push_back(n - 1);
        }
    }
    claims_.assign(nodes_.size(), {});
    waiting_.assign(nodes_.size(), {});
}

// Samples a cubic Bezier curve whose control points depend on how the lanes meet. Both lane
// numbers must be valid, as they index lanes_ unchecked.
std::vector<Vec3> RoadNetwork::turnPath(int fromLane, int toLane) const {
    constexpr int kPoints = 6;
    const Lane& from = lanes_[size_t(fromLane)];
    const Lane& to = lanes_[size_t(toLane)];
    const Vec3 a = from.end, b = to.start;
    const float cross = from.dir.x * to.dir.z - from.dir.z * to.dir.x;
    Vec3 c0, c1;
    // For unit directions, cross is the sine of the angle between them up to sign, so this branch
    // needs about 11.5 degrees or more from parallel. Going from (3.5, 0, -8) along +Z to (8, 0,
    // -3.5) along +X, cross is -1 and t is 4.5, which puts both control points at the corner (3.5,
    // 0, -3.5).
    if (std::abs(cross) > 0.2f) {
        const Vec3 ab = b - a;
        const float t = (ab.x * to.dir.z - ab.z * to.dir.x) / cross;
        c0 = c1 = a + from.dir * t;
    } else if (glm::dot(from.dir, to.dir) > 0) {
        c0 = c1 = (a + b) * 0.5f;
    } else {
        // Both control points lie beyond the lane end. For lanes 7 m apart, reach is 9.6 and the
        // loop swings out 7.2 m at its middle.
        const float reach = glm::length(flat(b - a)) * 0.8f + 4;
        c0 = a + from.dir * reach;
        c1 = b - to.dir * reach;
    }
    std::vector<Vec3> path;
    for (int k = 0; k <= kPoints; ++k) {
        const float t = float(k) / float(kPoints);
        const float u = 1 - t;
        path.push_back(u * u * u * a + 3 * u * u * t * c0 + 3 * u * t * t * c1 + t * t * t * b);
    }
    return path;
}

namespace {
float segmentDistance(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
    // Sampled: ways through a junction are short and drawn with few points.
    float best = 1e9f;
    for (int i = 0; i <= 8; ++i) {
        const Vec3 p = p0 + (p1 - p0) * (float(i) / 8);
        const Vec3 d = q1 - q0;
        const float len2 = glm::dot(flat(d), flat(d));
        // The clamp keeps the nearest point within the segment; a segment of almost no length is
        // treated as the point q0.
        const float t = len2 > 1e-6f ? std::clamp(glm::dot(flat(p - q0), flat(d)) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(flat(p - (q0 + d * t))));
    }
    return best;
}

float pathDistance(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < a.size(); ++i)
        for (size_t j = 0; j + 1 < b.size(); ++j) best = std::min(best, segmentDistance(a[i], a[i + 1], b[j], b[j + 1]));
    return best;
}
}  // namespace

bool RoadNetwork::crosses(const Claim& c, int from, int to) const {
    // Cars from one lane follow each other; the car behind keeps its distance.
    if (c.from == from && c.to != to) return false;
    // Sharing the exit lane is a conflict even for two cars from the same lane, and testing it
    // first spares building both curves.
    return c.to == to || pathDistance(turnPath(from, to), turnPath(c.from, c.to)) < clearance;
}

// Clears out destroyed cars, records or refreshes the caller's request, then tests it against
// holders and earlier waiters. A refused car stays in the waiting list and has to call again; its
// first request time keeps its place.
bool RoadNetwork::claim(int node, const Component* by, int from, int to) {
    if (node < 0 || node >= int(nodes_.size())) return true;
    auto gone = [](const Claim& c) { return !c.by || c.by->isDestroyed(); };
    std::vector<Claim>& held = claims_[size_t(node)];
    std::vector<Claim>& waiting = waiting_[size_t(node)];
    held.erase(std::remove_if(held.begin(), held.end(), gone), held.end());
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), gone), waiting.end());
    for (const Claim& c : held)
        if (c.by.get() == by) return true;
    auto mine = std::find_if(waiting.begin(), waiting.end(), [&](const Claim& c) { return c.by.get() == by; });
    if (mine == waiting.end()) {
        waiting.push_back({by, from, to, time().time});
        // push_back may have moved the storage, so the iterator is taken afresh.
        mine = waiting.end() - 1;
    }
    mine->from = from;
    mine->to = to;
    const double since = mine->since;
    for (const Claim& c : held)
        if (crosses(c, from, to)) return false;
    // An earlier waiter blocks a crossing car even while nobody holds the node: one that asked at
    // 10 s goes before one that asked at 12 s. Equal times do not block each other, so the first
    // to call wins.
    for (const Claim& c : waiting)
        if (c.by.get() != by && c.since < since && crosses(c, from, to)) return false;
    waiting.erase(std::find_if(waiting.begin(), waiting.end(), [&](const Claim& c) { return c.by.get() == by; }));
    held.push_back({by, from, to, since});
    return true;
}

// Drops both a held claim and a pending request. An index such as -1, or a car with no entry,
// changes nothing.
void RoadNetwork::release(int node, const Component* by) {
    if (node < 0 || node >= int(nodes_.size())) return;
    for (std::vector<Claim>* list : {&claims_[size_t(node)], &waiting_[size_t(node)]})
        list->erase(std::remove_if(list->begin(), list->end(), [&](const Claim& c) { return c.by.get() == by; }), list->end());
}

int RoadNetwork::claimants(int node) const {
    if (node < 0 || node >= int(nodes_.size())) return 0;
    const std::vector<Claim>& held = claims_[size_t(node)];
    // Destroyed cars are filtered here too, since the lists are purged only when someone claims.
    return int(std::count_if(held.begin(), held.end(), [](const Claim& c) { return c.by && !c.by->isDestroyed(); }));
}

bool RoadNetwork::deadEnd(int lane) const {
    return nodes_[size_t(lanes_[size_t(lane)].to)].out.size() <= 1;
}

std::vector<int> RoadNetwork::choicesAfter(int lane) const {
    const Lane& l = lanes_[size_t(lane)];
    std::vector<int> ways, deadEnds;
    for (int next : nodes_[size_t(l.to)].out) {
        if (next == l.reverse) continue;
        (deadEnd(next) ? deadEnds : ways).push_back(next);
    }
    // Dead ends count only when no other way remains, and turning back comes last. As rebuild
    // gives each lane a reverse, its lanes always yield a choice.
    if (ways.empty()) ways = deadEnds;
    if (ways.empty() && l.reverse >= 0) ways.push_back(l.reverse);
    return ways;
}

Vec3 RoadNetwork::pointOn(int lane, float along) const {
    const Lane& l = lanes_[size_t(lane)];
    return l.start + l.dir * std::clamp(along, 0.0f, l.length);
}

float RoadNetwork::offsetFrom(int lane, const Vec3& position) const {
    const Lane& l = lanes_[size_t(lane)];
    return glm::dot(flat(position - l.start), rightOf(l.dir));
}

// Scores every lane by distance plus a penalty for facing the wrong way. With laneOffset 3.5, a
// car on the centre line scores 3.5 for the lane along its heading and 10.5 for the opposite one.
// Ties go to the lower index, and along is left untouched when there are no lanes.
int RoadNetwork::nearestLane(const Vec3& position, const Vec3& heading, float* along) const {
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    const Vec3 h = flat(heading);
    for (size_t i = 0; i < lanes_.size(); ++i) {
        const Lane& l = lanes_[i];
        const float t = std::clamp(glm::dot(flat(position - l.start), l.dir), 0.0f, l.length);
        const float d = glm::length(flat(position - (l.start + l.dir * t)));
        // A lane the wrong way counts as if it were a lane width further.
        const float score = d + (glm::dot(h, l.dir) < 0 ? 2 * laneOffset : 0);
        if (score < bestScore) {
            bestScore = score;
            best = int(i);
            if (along) *along = t;
        }
    }
    return best;
}

// A clearance of 0 is allowed: no distance is below it, so only a shared exit lane then makes two
// claims conflict.
void RoadNetwork::describe(ComponentSchema<RoadNetwork>& s) {
    s.field("roadStarts", &RoadNetwork::roadStarts)
        .field("roadEnds", &RoadNetwork::roadEnds)
        .field("junctions", &RoadNetwork::junctions)
        .field("laneOffset", &RoadNetwork::laneOffset).above(0)
        .field("junctionClear", &RoadNetwork::junctionClear).atLeast(0)
        .field("junctionSnap", &RoadNetwork::junctionSnap).above(0)
        .field("clearance", &RoadNetwork::clearance).atLeast(0);
}

TV_REGISTER_COMPONENT(RoadNetwork)

}  // namespace tv
