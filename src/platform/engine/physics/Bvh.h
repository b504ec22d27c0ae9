#pragma once
// A bounding-volume tree over the colliders' world boxes (all of them, or the ones a caller picks):
// rebuilt when colliders come or go, refitted when they move. Queries visit the items whose boxes
// the ray or box touches.
#include <vector>

#include "platform/engine/physics/Shapes.h"

namespace engine::phys {

class Bvh {
public:
    void Build(const std::vector<Bounds>& boxes);
    // A tree over some of the boxes only: `items` are indices into boxes.
    void Build(const std::vector<Bounds>& boxes, const std::vector<int>& items);
    // Same items, new boxes: the tree keeps its shape and its node boxes follow.
    void Refit(const std::vector<Bounds>& boxes);
    // The same for a few items whose boxes changed: only their leaves and the nodes above them are
    // fitted again (when many changed, the whole tree is, which is then cheaper). Repeated items are
    // fine; items the tree does not hold are skipped.
    void RefitItems(const std::vector<int>& changed, const std::vector<Bounds>& boxes);
    bool empty() const { return nodes_.empty(); }
    size_t size() const { return items_.size(); }

    // visit(item, maxT) may lower maxT (the nearest hit so far) to prune farther nodes. A sphere of
    // radius `grow` swept along the ray meets what the ray meets with every box grown by it.
    template <class Visit>
    void QueryRay(const Vec3& origin, const Vec3& dir, float maxT, Visit&& visit, float grow = 0) const {
        if (nodes_.empty()) return;
        const Vec3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
        const Vec3 g(grow);
        // Each node is tested against the ray once, when its parent is opened; it waits on the stack
        // with the distance the ray enters its box. By the time it is taken, hits found meanwhile may
        // have brought maxT nearer: the ray still meets the box within maxT exactly when it enters
        // the box no further than maxT, so that is all there is left to ask.
        struct Waiting {
            int node;
            float enter;
        };
        Waiting stack[64];
        int top = 0;
        float rootEnter;
        if (!RayAabb(origin, inv, maxT, nodes_[0].mn - g, nodes_[0].mx + g, rootEnter)) return;
        stack[top++] = {0, rootEnter};
        while (top > 0) {
            const Waiting w = stack[--top];
            if (w.enter > maxT) continue;
            const Node& n = nodes_[w.node];
            if (n.count > 0) {
                for (int i = 0; i < n.count; ++i) visit(items_[n.first + i], maxT);
                continue;
            }
            // Visit the nearer child first so its hits prune the other.
            const Node& l = nodes_[n.first];
            const Node& r = nodes_[n.first + 1];
            float tl = 0, tr = 0;
            const bool hl = RayAabb(origin, inv, maxT, l.mn - g, l.mx + g, tl);
            const bool hr = RayAabb(origin, inv, maxT, r.mn - g, r.mx + g, tr);
            if (hl && hr) {
                if (tl <= tr) {
                    stack[top++] = {n.first + 1, tr};
                    stack[top++] = {n.first, tl};
                } else {
                    stack[top++] = {n.first, tl};
                    stack[top++] = {n.first + 1, tr};
                }
            } else if (hl) {
                stack[top++] = {n.first, tl};
            } else if (hr) {
                stack[top++] = {n.first + 1, tr};
            }
        }
    }

    template <class Visit>
    void QueryBox(const Vec3& mn, const Vec3& mx, Visit&& visit) const {
        if (nodes_.empty()) return;
        int stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = nodes_[stack[--top]];
            if (n.mx.x < mn.x || n.mn.x > mx.x || n.mx.y < mn.y || n.mn.y > mx.y || n.mx.z < mn.z ||
                n.mn.z > mx.z)
                continue;
            if (n.count > 0) {
                for (int i = 0; i < n.count; ++i) visit(items_[n.first + i]);
            } else {
                stack[top++] = n.first;
                stack[top++] = n.first + 1;
            }
        }
    }

private:
    struct Node {
        Vec3 mn{0}, mx{0};
        int first = 0;  // leaf: first item; inner: left child (right child follows)
        int count = 0;  // items in a leaf; 0 for an inner node
    };
    void BuildRange(const std::vector<Bounds>& boxes, int self, int begin, int end, int depth);
    void RefitNode(int index, const std::vector<Bounds>& boxes);
    void FitLeaf(Node& n, const std::vector<Bounds>& boxes) const;

    std::vector<Node> nodes_;
    std::vector<int> items_;
    std::vector<int> parentOf_;  // per node; -1 for the root
    std::vector<int> leafOf_;    // per box; -1 for a box the tree does not hold
    bool built_ = false;
};

}  // namespace engine::phys
