#pragma once
// World-space collision shapes and the geometry the physics world runs on them: ray tests, closest
// points and penetration between pairs. Spheres are capsules whose segment has no length.
#include "platform/engine/Math.h"
#include "platform/engine/physics/Physics.h"

namespace engine::phys {

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    // Box: centre, axes (unit, world) and half extents.
    Vec3 center{0, 0, 0};
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 half{0, 0, 0};
    // Sphere and capsule: the core segment and the radius around it.
    Vec3 p0{0, 0, 0};
    Vec3 p1{0, 0, 0};
    float radius = 0;
    Bounds aabb;

    bool isBox() const { return kind == ShapeKind::Box; }
};

WorldShape MakeBox(const Vec3& center, const Quat& rotation, const Vec3& half);
WorldShape MakeCapsule(const Vec3& p0, const Vec3& p1, float radius);  // p0 == p1: a sphere

// The shape grown by r on every side (a box keeps square corners, a little more than the true sum).
WorldShape Inflate(const WorldShape& s, float r);

// Ray from origin along unit dir. A ray starting inside the shape does not hit it. t in [0, maxT].
bool RayShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal);

// Entry and exit of a ray through an axis-aligned box; invDir = 1 / dir per axis.
inline bool RayAabb(const Vec3& origin, const Vec3& invDir, float maxT, const Vec3& mn, const Vec3& mx,
                    float& tEnter) {
    float t0 = 0, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        float a = (mn[i] - origin[i]) * invDir[i];
        float b = (mx[i] - origin[i]) * invDir[i];
        if (a > b) std::swap(a, b);
        // NaN (0 * inf on a slab face) must not widen the interval.
        if (a > t0) t0 = a;
        if (b < t1) t1 = b;
        if (t0 > t1) return false;
    }
    tEnter = t0;
    return true;
}

Vec3 ClosestPoint(const WorldShape& s, const Vec3& p);
Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);

// How far and in which direction a must move to leave b. normal points from b toward a; point is a
// contact point on b's surface. False when they do not touch.
bool Penetration(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth, Vec3& point);
bool Overlaps(const WorldShape& a, const WorldShape& b);

// True when point lies on a box face that faces up at least as steeply as cosSlope (the top of a
// kerb or a crate rather than a ramp).
bool OnWalkableFace(const WorldShape& s, const Vec3& point, float cosSlope);

}  // namespace engine::phys
