// The bounding tree over the colliders' boxes: after boxes move, grow or shrink and only they are
// fitted again, every ray and box query finds exactly what a look at every box finds, whether a few
// or most of them changed, and for a tree over some of the boxes only.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/physics/Bvh.h"

using namespace engine;
using namespace engine::phys;

namespace {

Bounds RandomBox(std::mt19937& rng, float spread) {
    std::uniform_real_distribution<float> at(-spread, spread);
    std::uniform_real_distribution<float> half(0.05f, 1.5f);
    Bounds b;
    b.center = Vec3(at(rng), at(rng) * 0.2f, at(rng));
    b.extents = Vec3(half(rng), half(rng), half(rng));
    return b;
}

bool Touches(const Bounds& box, const Vec3& mn, const Vec3& mx) {
    const Vec3 a = box.min(), b = box.max();
    return !(b.x < mn.x || a.x > mx.x || b.y < mn.y || a.y > mx.y || b.z < mn.z || a.z > mx.z);
}

// The tree hands over whole leaves; the caller tests each item, as the physics world does.
std::set<int> TreeBox(const Bvh& tree, const std::vector<Bounds>& boxes, const Vec3& mn, const Vec3& mx) {
    std::set<int> found;
    tree.QueryBox(mn, mx, [&](int i) {
        if (Touches(boxes[i], mn, mx)) found.insert(i);
    });
    return found;
}

std::set<int> EveryBox(const std::vector<Bounds>& boxes, const std::vector<int>& held, const Vec3& mn,
                       const Vec3& mx) {
    std::set<int> found;
    for (int i : held)
        if (Touches(boxes[i], mn, mx)) found.insert(i);
    return found;
}

}  // namespace

struct RefitCase {
    const char* what;
    int changedPerRound;
    bool everyOtherBox;  // the tree holds the even boxes only; the odd ones change too
};

class BvhRefit : public ::testing::TestWithParam<RefitCase> {};

TEST_P(BvhRefit, QueriesAfterRefittingTheMovedItemsMatchALookAtEveryBox) {
    const RefitCase& param = GetParam();
    std::mt19937 rng(7);
    std::vector<Bounds> boxes;
    for (int i = 0; i < 600; ++i) boxes.push_back(RandomBox(rng, 30));
    // A floor under everything, as a level has.
    Bounds floor;
    floor.center = Vec3(0, -1, 0);
    floor.extents = Vec3(32, 0.5f, 32);
    boxes.push_back(floor);
    std::vector<int> held;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        if (!param.everyOtherBox || i % 2 == 0 || i + 1 == static_cast<int>(boxes.size())) held.push_back(i);
    Bvh tree;
    tree.Build(boxes, held);
    const std::set<int> heldSet(held.begin(), held.end());

    std::uniform_int_distribution<int> pick(0, static_cast<int>(boxes.size()) - 1);
    std::uniform_real_distribution<float> at(-34, 34);
    for (int round = 0; round < 40; ++round) {
        // Some move a little, some jump across the level, some shrink to a sliver; one item may be
        // listed twice.
        std::vector<int> changed;
        for (int k = 0; k < param.changedPerRound; ++k) {
            const int i = pick(rng);
            if (k % 3 == 0)
                boxes[i] = RandomBox(rng, 30);
            else if (k % 3 == 1)
                boxes[i].center += Vec3(0.1f, 0, -0.1f);
            else
                boxes[i].extents = Vec3(0.01f);
            changed.push_back(i);
        }
        changed.push_back(changed.front());
        tree.RefitItems(changed, boxes);

        for (int q = 0; q < 20; ++q) {
            const Vec3 c(at(rng), 0, at(rng));
            const Vec3 h(1 + q % 4, 1.5f, 1 + q % 3);
            ASSERT_EQ(TreeBox(tree, boxes, c - h, c + h), EveryBox(boxes, held, c - h, c + h)) << "round " << round;
        }
        // A ray finds every box it passes through when nothing prunes it.
        const Vec3 origin(at(rng), 0.2f, at(rng));
        const Vec3 dir = glm::normalize(Vec3(at(rng), 0.01f, at(rng)));
        std::set<int> byTree, byHand;
        tree.QueryRay(origin, dir, 100, [&](int i, float&) {
            float t;
            if (RayAabb(origin, Vec3(1 / dir.x, 1 / dir.y, 1 / dir.z), 100, boxes[i].min(), boxes[i].max(), t))
                byTree.insert(i);
        });
        for (int i : held) {
            float t;
            if (RayAabb(origin, Vec3(1 / dir.x, 1 / dir.y, 1 / dir.z), 100, boxes[i].min(), boxes[i].max(), t))
                byHand.insert(i);
        }
        ASSERT_EQ(byTree, byHand) << "round " << round;
        for (int i : byTree) ASSERT_TRUE(heldSet.count(i)) << "a box the tree does not hold";
        // With every hit pulling the ray's reach in to it, the nearest box is still the one found.
        const Vec3 inv(1 / dir.x, 1 / dir.y, 1 / dir.z);
        float nearestByTree = 100, nearestByHand = 100;
        tree.QueryRay(origin, dir, 100, [&](int i, float& maxT) {
            float t;
            if (RayAabb(origin, inv, maxT, boxes[i].min(), boxes[i].max(), t)) nearestByTree = maxT = t;
        });
        for (int i : held) {
            float t;
            if (RayAabb(origin, inv, 100, boxes[i].min(), boxes[i].max(), t)) nearestByHand = std::min(nearestByHand, t);
        }
        ASSERT_EQ(nearestByTree, nearestByHand) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(, BvhRefit,
                         ::testing::Values(RefitCase{"AFew", 25, false}, RefitCase{"MostOfThem", 500, false},
                                           RefitCase{"SomeBoxesOnly", 25, true},
                                           RefitCase{"MostOfSomeBoxesOnly", 500, true}),
                         [](const auto& info) { return std::string(info.param.what); });
