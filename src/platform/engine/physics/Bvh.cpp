#include "platform/engine/physics/Bvh.h"

#include <algorithm>

namespace engine::phys {

namespace {
constexpr int kLeafSize = 4;
constexpr int kMaxDepth = 40;  // well inside the query stacks
}  // namespace

void Bvh::Build(const std::vector<Bounds>& boxes) {
    std::vector<int> all(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) all[i] = static_cast<int>(i);
    Build(boxes, all);
}

void Bvh::Build(const std::vector<Bounds>& boxes, const std::vector<int>& items) {
    built_ = true;
    nodes_.clear();
    items_ = items;
    parentOf_.clear();
    leafOf_.assign(boxes.size(), -1);
    if (items_.empty()) return;
    nodes_.reserve(items_.size() * 2);
    nodes_.emplace_back();
    BuildRange(boxes, 0, 0, static_cast<int>(items_.size()), 0);
    parentOf_.assign(nodes_.size(), -1);
    for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
        const Node& n = nodes_[i];
        if (n.count > 0) {
            for (int k = 0; k < n.count; ++k) leafOf_[items_[n.first + k]] = i;
        } else {
            parentOf_[n.first] = i;
            parentOf_[n.first + 1] = i;
        }
    }
}

// Fills node `self` with the items [begin, end); inner nodes get their two children appended.
void Bvh::BuildRange(const std::vector<Bounds>& boxes, int self, int begin, int end, int depth) {
    // mn and mx bound the whole boxes, cmn and cmx just the centres, whose longest axis decides
    // the split.
    Vec3 mn(kInfinity), mx(-kInfinity), cmn(kInfinity), cmx(-kInfinity);
    for (int i = begin; i < end; ++i) {
        const Bounds& b = boxes[items_[i]];
        mn = glm::min(mn, b.min());
        mx = glm::max(mx, b.max());
        cmn = glm::min(cmn, b.center);
        cmx = glm::max(cmx, b.center);
    }
    nodes_[self].mn = mn;
    nodes_[self].mx = mx;
    if (end - begin <= kLeafSize || depth >= kMaxDepth) {
        nodes_[self].first = begin;
        nodes_[self].count = end - begin;
        return;
    }
    const Vec3 extent = cmx - cmn;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    // Halving by count works even when all centres coincide: 10 items become 5 and 5, then each 5
    // becomes 2 and 3.
    const int mid = (begin + end) / 2;
    std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                     [&](int a, int b) { return boxes[a].center[axis] < boxes[b].center[axis]; });
    const int left = static_cast<int>(nodes_.size());
    nodes_[self].first = left;
    nodes_[self].count = 0;
    // Both children are appended before either is filled, since filling the left one may append
    // more nodes and the right must sit at left + 1.
    nodes_.emplace_back();
    nodes_.emplace_back();
    BuildRange(boxes, left, begin, mid, depth + 1);
    BuildRange(boxes, left + 1, mid, end, depth + 1);
}

void Bvh::Refit(const std::vector<Bounds>& boxes) {
    if (!built_ || leafOf_.size() != boxes.size()) {
        Build(boxes);
        return;
    }
    if (!nodes_.empty()) RefitNode(0, boxes);
}

void Bvh::FitLeaf(Node& n, const std::vector<Bounds>& boxes) const {
    Vec3 mn(kInfinity), mx(-kInfinity);
    for (int i = 0; i < n.count; ++i) {
        const Bounds& b = boxes[items_[n.first + i]];
        mn = glm::min(mn, b.min());
        mx = glm::max(mx, b.max());
    }
    n.mn = mn;
    n.mx = mx;
}

void Bvh::RefitItems(const std::vector<int>& changed, const std::vector<Bounds>& boxes) {
    if (!built_ || leafOf_.size() != boxes.size()) {
        Build(boxes);
        return;
    }
    if (nodes_.empty()) return;
    // Carrying many changes up one by one walks the upper nodes again and again: past a few per
    // leaf, one pass over the whole tree costs less.
    if (changed.size() * kLeafSize > nodes_.size()) {
        RefitNode(0, boxes);
        return;
    }
    // Each changed item's leaf is fitted again and the change carried up toward the root; it stops
    // at the first node whose box comes out as it was, since nothing above can change through it.
    for (int item : changed) {
        if (item < 0 || item >= static_cast<int>(leafOf_.size())) continue;
        int node = leafOf_[item];
        if (node < 0) continue;
        FitLeaf(nodes_[node], boxes);
        for (node = parentOf_[node]; node >= 0; node = parentOf_[node]) {
            Node& n = nodes_[node];
            const Vec3 mn = glm::min(nodes_[n.first].mn, nodes_[n.first + 1].mn);
            const Vec3 mx = glm::max(nodes_[n.first].mx, nodes_[n.first + 1].mx);
            if (mn == n.mn && mx == n.mx) break;
            n.mn = mn;
            n.mx = mx;
        }
    }
}

void Bvh::RefitNode(int index, const std::vector<Bounds>& boxes) {
    Node& n = nodes_[index];
    if (n.count > 0) {
        FitLeaf(n, boxes);
        return;
    }
    RefitNode(n.first, boxes);
    RefitNode(n.first + 1, boxes);
    Node& m = nodes_[index];
    m.mn = glm::min(nodes_[m.first].mn, nodes_[m.first + 1].mn);
    m.mx = glm::max(nodes_[m.first].mx, nodes_[m.first + 1].mx);
}

}  // namespace engine::phys
