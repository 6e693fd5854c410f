#pragma once
// The streets traffic drives: straight two-way roads between junctions, one lane each way on
// the right-hand side. Scene data gives the roads' centre lines and the junctions; the network
// cuts every road at the junctions on it and links the lanes that meet there.
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class Random;

class RoadNetwork : public Component {
public:
    /// Road centre lines, start and end; element i of each makes road i.
    std::vector<Vec3> roadStarts, roadEnds;
    /// Where roads meet; a road passing within `junctionSnap` of one is cut there.
    std::vector<Vec3> junctions;
    float laneOffset = 3.5f;   ///< Metres from the centre line to the middle of a lane. [Limit: > 0]
    float junctionClear = 8;   ///< Metres from a junction's centre where its lanes begin. [Limit: >= 0]
    float junctionSnap = 1;    ///< Metres. [Limit: > 0]

    /// One way along a piece of road between two nodes.
    struct Lane {
        int from = 0, to = 0;   ///< Nodes.
        Vec3 start{0}, end{0};  ///< The lane's usable part, clear of the junctions.
        Vec3 dir{0, 0, 1};
        float length = 0;
        int reverse = -1;       ///< The lane the other way.
    };
    struct Node {
        Vec3 position{0};
        std::vector<int> out;   ///< Lanes leaving.
        bool junction = false;
    };

    const std::vector<Lane>& lanes() const { return lanes_; }
    const std::vector<Node>& nodes() const { return nodes_; }

    /// Lanes a car on `lane` may take at its end: every other lane leaving that node, without
    /// turning back and without going into a dead end while there is another way; the lane
    /// back only at a dead end.
    std::vector<int> choicesAfter(int lane) const;
    /// The lane nearest a position whose direction agrees best with `heading` (a unit
    /// vector), and how far along it the position lies; -1 when there is none.
    int nearestLane(const Vec3& position, const Vec3& heading, float* along = nullptr) const;
    /// A point on lane `lane`, `along` metres from its start.
    Vec3 pointOn(int lane, float along) const;
    /// Sideways distance from a lane's line (positive to its right).
    float offsetFrom(int lane, const Vec3& position) const;
    /// A lane whose far node is a dead end, where a car would have to turn back.
    bool deadEnd(int lane) const;

    /// The way through the junction from the end of lane `from` to the start of lane `to`:
    /// a curve bent where the two lanes' lines cross (a straight line when they run on), or a
    /// wide loop when a dead end makes a car turn back. Both ends included.
    std::vector<Vec3> turnPath(int from, int to) const;

    /// A car takes a junction before it drives in and lets it go once it is out on its next
    /// lane. Cars whose ways through it keep `clearance` apart (and lead to different lanes)
    /// may hold it together; of two whose ways cross, the one that asked first goes first.
    /// True when `by` holds it now.
    bool claim(int node, const Component* by, int from, int to);
    void release(int node, const Component* by);
    /// How many cars cross the node now.
    int claimants(int node) const;
    float clearance = 3;  ///< Metres between two ways through a junction taken at once. [Limit: >= 0]

    /// Rebuilds the lanes from the fields (done before the first use; tests call it after
    /// changing them).
    void rebuild();
    void awake() override { rebuild(); }
    static void describe(ComponentSchema<RoadNetwork>& s);

private:
    int nodeAt(const Vec3& p);
    std::vector<Lane> lanes_;
    std::vector<Node> nodes_;
    struct Claim {
        Ref<const Component> by;
        int from, to;
        double since;  // when it first asked
    };
    bool crosses(const Claim& a, int from, int to) const;
    std::vector<std::vector<Claim>> claims_, waiting_;
};

}  // namespace tv
