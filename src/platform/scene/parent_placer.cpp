/*
 * Hangs scene-file roots that name a parent into the tree, in repeated passes because a parent may
 * itself still be waiting. Each entry is checked for depth and for a clash of sibling names before
 * it is moved. When a pass places nothing, the entries left over are examined to tell a cycle from
 * a missing parent. Every fault goes through fail() into the shared load result and ends the work.
 */
#include "platform/scene/parent_placer.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/load_fault.h"

namespace tv {

namespace {

// Paths may start with '/' as Scene::findPath allows.
std::string_view fromRoot(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

std::string_view firstPart(std::string_view path) { return path.substr(0, path.find('/')); }

std::string joinPath(const std::string& prefix, const std::string& name) {
    return prefix.empty() ? name : prefix + "/" + name;
}

}  // namespace

bool ParentPlacer::fail(std::string objectPath, std::string field, std::string message) {
    return refuse(result_, std::move(objectPath), std::move(field), std::move(message));
}

// Entries are moved out of pending one by one, so after a failure both lists may be partly
// changed.
bool ParentPlacer::place(std::vector<Parented>& pending, std::vector<ObjectDesc>& roots) {
    if (pending.empty()) return true;
    // Roots stay where they are while others go below them.
    std::unordered_map<std::string_view, ObjectDesc*> byName;
    // Keys and pointers refer into roots, which must not be resized meanwhile. Among roots of the
    // same name the first one wins.
    for (ObjectDesc& r : roots) byName.emplace(r.name, &r);
    std::unordered_map<std::string, std::unordered_set<std::string>> childNames;
    std::vector<bool> placed(pending.size(), false);
    // A root may go under one that is itself placed later in the file: repeat until nothing moves.
    for (bool moved = true; moved;) {
        // With A under "Road/B" listed before B under "Road", the first pass places B, the second
        // A, and a third finds nothing to move.
        moved = false;
        for (size_t i = 0; i < pending.size(); ++i) {
            if (placed[i]) continue;
            Parented& p = pending[i];
            const std::string_view path = fromRoot(p.parentPath);
            const auto root = byName.find(firstPart(path));
            if (root == byName.end()) continue;
            const size_t slash = path.find('/');
            ObjectDesc* parent =
                slash == std::string_view::npos ? root->second : root->second->descendant(path.substr(slash + 1));
            if (!parent) continue;
            const std::string at = joinPath(p.parentPath, p.desc.name);
            // The parent's depth with a root as 1: "Road/B" has one slash and gives 2, which
            // leaves a height of up to 62 for the entry.
            const auto depth = static_cast<uint32_t>(std::count(path.begin(), path.end(), '/') + 1);
            if (depth + p.desc.height > kMaxObjectDepth)
                return fail(at, "parent", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            auto& names = childNames[std::string(path)];
            // Filled from the parent's children on first use; each later placement under the same
            // path adds its own name.
            if (names.empty()) {
                for (const ObjectDesc& c : parent->children) names.insert(c.name);
            }
            if (!names.insert(p.desc.name).second)
                return fail(at, "name", "two children of '" + std::string(path) + "' are named '" + p.desc.name +
                                            "'; paths must name one object");
            parent->children.push_back(std::move(p.desc));
            placed[i] = true;
            moved = true;
        }
    }
    return reportUnplaced(pending, placed);
}

bool ParentPlacer::reportUnplaced(const std::vector<Parented>& pending, const std::vector<bool>& placed) {
    size_t first = 0;
    while (first < pending.size() && placed[first]) ++first;
    if (first == pending.size()) return true;
    // Follow "goes under" through the other unplaced roots by the first part of their parent
    // paths: coming back to one already seen is a cycle, which no placing order can untie.
    std::vector<size_t> chain{first};
    for (;;) {
        const std::string_view under = firstPart(fromRoot(pending[chain.back()].parentPath));
        size_t next = pending.size();
        for (size_t j = 0; j < pending.size(); ++j) {
            // Placed entries must be skipped, as their descriptions have been moved away.
            if (!placed[j] && pending[j].desc.name == under) {
                next = j;
                break;
            }
        }
        if (next == pending.size()) break;
        const auto seen = std::find(chain.begin(), chain.end(), next);
        // The chain may enter a loop from outside: C under A, A under B, B under A reports only "A
        // -> B -> A". Each round adds a new entry or leaves, so the search ends.
        if (seen != chain.end()) {
            std::string loop;
            for (auto it = seen; it != chain.end(); ++it) loop += pending[*it].desc.name + " -> ";
            loop += pending[next].desc.name;
            const Parented& p = pending[next];
            return fail(joinPath(p.parentPath, p.desc.name), "parent", "parents form a cycle: " + loop);
        }
        chain.push_back(next);
    }
    // The chain ended without a loop, so the first unplaced entry in file order is reported.
    const Parented& p = pending[first];
    return fail(joinPath(p.parentPath, p.desc.name), "parent",
                "parent '" + p.parentPath + "' not found (a path from the scene root)");
}

}  // namespace tv
