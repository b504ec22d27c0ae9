/*
 * Builds world-space boxes, spheres and capsules and answers ray, closest-point and overlap
 * queries on them. Point and ray queries on a box run in its own frame, where they reduce to
 * per-axis clamps and slabs, while spheres and capsules share one path based on the distance to a
 * core segment. Penetration rejects on the bounds first, then picks a routine by the two kinds and
 * returns a normal that pushes a out of b. The queries trust the bounds stored in a shape, so code
 * that changes a shape must refresh them, as Inflate does.
 */
#include "platform/engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::phys {

namespace {

constexpr float kEpsilon = 1e-6f;

// Expects a unit v. Crossing it with a nearly parallel axis would leave too little to normalise,
// so a mostly vertical v is crossed with x instead of y.
Vec3 AnyPerpendicular(const Vec3& v) {
    return std::fabs(v.y) < 0.9f ? glm::normalize(glm::cross(v, Vec3(0, 1, 0)))
                                 : glm::normalize(glm::cross(v, Vec3(1, 0, 0)));
}

// Nearest points of two segments (p1q1 and p2q2).
void ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1, Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kEpsilon && e <= kEpsilon) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // For parallel segments denom goes to zero and s has no single answer; s = 0 picks
            // one, and t still follows from it.
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the second point to an end of its segment, so the s found above no
            // longer matches and is solved again for that end.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vec3 ToBoxLocal(const WorldShape& b, const Vec3& p) {
    const Vec3 d = p - b.center;
    return {glm::dot(d, b.axis[0]), glm::dot(d, b.axis[1]), glm::dot(d, b.axis[2])};
}

Vec3 FromBoxLocal(const WorldShape& b, const Vec3& l) {
    return b.center + b.axis[0] * l.x + b.axis[1] * l.y + b.axis[2] * l.z;
}

Vec3 ClosestOnBox(const WorldShape& b, const Vec3& p) {
    Vec3 l = ToBoxLocal(b, p);
    l = glm::clamp(l, -b.half, b.half);
    return FromBoxLocal(b, l);
}

bool InsideBox(const WorldShape& b, const Vec3& p) {
    const Vec3 l = ToBoxLocal(b, p);
    return std::fabs(l.x) <= b.half.x && std::fabs(l.y) <= b.half.y && std::fabs(l.z) <= b.half.z;
}

// Solves t * t + 2 * b * t + cc = 0, which needs a unit d. From x = -3 along +x toward a unit
// sphere at the origin, b = -3, cc = 8, h = 1 and t = 3 - 1 = 2.
bool RaySphere(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t) {
    const Vec3 oc = o - c;
    const float b = glm::dot(oc, d);
    const float cc = glm::dot(oc, oc) - r * r;
    const float h = b * b - cc;
    if (h < 0) return false;
    // The smaller root is the entry point. It is negative when the origin is inside or the sphere
    // lies behind, and both count as a miss.
    t = -b - std::sqrt(h);
    return t >= 0;
}

bool RayCapsule(const WorldShape& s, const Vec3& o, const Vec3& d, float maxT, float& tOut, Vec3& normal) {
    const float r = s.radius;
    const Vec3 near = ClosestPointOnSegment(s.p0, s.p1, o);
    // Without this test a ray starting in the middle of a long capsule could report the near side
    // of an end sphere, which is buried inside the shape.
    if (glm::dot(o - near, o - near) < r * r) return false;  // starts inside
    float best = maxT;
    bool found = false;
    float t;
    if (RaySphere(s.p0, r, o, d, t) && t <= best) best = t, found = true;
    if (s.p1 != s.p0 && RaySphere(s.p1, r, o, d, t) && t <= best) best = t, found = true;
    const Vec3 ba = s.p1 - s.p0;
    const float baba = glm::dot(ba, ba);
    if (baba > kEpsilon) {
        const Vec3 oa = o - s.p0;
        const float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
        const float a = baba - bard * bard;
        if (a > kEpsilon) {
            const float b = baba * glm::dot(d, oa) - baoa * bard;
            const float c = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
            const float h = b * b - a * c;
            if (h >= 0) {
                t = (-b - std::sqrt(h)) / a;
                // y is the position along the axis times the segment length, so the cylinder spans
                // 0 to baba: halfway up a segment of length 2, y is 2 and baba is 4. Hits past
                // either end are left to the end spheres.
                const float y = baoa + t * bard;
                if (t >= 0 && y > 0 && y < baba && t <= best) best = t, found = true;
            }
        }
    }
    if (!found) return false;
    tOut = best;
    const Vec3 p = o + d * best;
    const Vec3 n = p - ClosestPointOnSegment(s.p0, s.p1, p);
    const float len = glm::length(n);
    normal = len > kEpsilon ? n / len : -d;
    return true;
}

bool RayBox(const WorldShape& b, const Vec3& o, const Vec3& d, float maxT, float& tOut, Vec3& normal) {
    const Vec3 lo = ToBoxLocal(b, o);
    const Vec3 ld{glm::dot(d, b.axis[0]), glm::dot(d, b.axis[1]), glm::dot(d, b.axis[2])};
    // t0 is the latest entry and t1 the earliest exit over the three slabs. From x = -5 along +x
    // against a half extent of 1, a = 4 and c = 6, so the hit is at 4 with the normal facing -x.
    float t0 = -kInfinity, t1 = kInfinity;
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ld[i]) < 1e-9f) {
            if (std::fabs(lo[i]) > b.half[i]) return false;
            continue;
        }
        float a = (-b.half[i] - lo[i]) / ld[i];
        float c = (b.half[i] - lo[i]) / ld[i];
        float s = -1;  // entering through the -half face
        if (a > c) {
            std::swap(a, c);
            s = 1;
        }
        if (a > t0) {
            t0 = a;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    if (axis < 0 || t0 < 0 || t0 > maxT) return false;  // inside, behind, or too far
    tOut = t0;
    normal = b.axis[axis] * sign;
    return true;
}

// Closest points between a segment and a box by alternating projection; converges for these convex
// sets in a handful of rounds.
void ClosestSegmentBox(const WorldShape& box, const Vec3& a, const Vec3& b, Vec3& onSeg, Vec3& onBox) {
    Vec3 q = ClosestPointOnSegment(a, b, box.center);
    Vec3 p = ClosestOnBox(box, q);
    for (int i = 0; i < 8; ++i) {
        const Vec3 q2 = ClosestPointOnSegment(a, b, p);
        const Vec3 p2 = ClosestOnBox(box, q2);
        // The limit is on a squared distance, so the loop ends once the segment point moves less
        // than 1e-6. The new pair is still stored first, so onBox stays the projection of onSeg.
        const bool settled = glm::dot(q2 - q, q2 - q) < 1e-12f;
        q = q2;
        p = p2;
        if (settled) break;
    }
    onSeg = q;
    onBox = p;
}

// A point inside the box: the face it is nearest to.
void DeepInBox(const WorldShape& box, const Vec3& q, Vec3& normal, float& faceDistance) {
    const Vec3 l = ToBoxLocal(box, q);
    int best = 0;
    float bestDist = kInfinity;
    for (int i = 0; i < 3; ++i) {
        const float dist = box.half[i] - std::fabs(l[i]);
        if (dist < bestDist) {
            bestDist = dist;
            best = i;
        }
    }
    normal = box.axis[best] * (l[best] >= 0 ? 1.0f : -1.0f);
    faceDistance = bestDist;
}

bool CapsuleCapsule(const WorldShape& a, const WorldShape& b, Vec3& n, float& depth, Vec3& point) {
    Vec3 ca, cb;
    ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, ca, cb);
    const Vec3 d = ca - cb;
    const float dist = glm::length(d);
    depth = a.radius + b.radius - dist;
    if (depth <= 0) return false;
    if (dist > kEpsilon) {
        n = d / dist;
    } else {
        // The cores cross and d gives no direction, so push square to b's segment, or straight up
        // when b is a sphere.
        const Vec3 axis = b.p1 - b.p0;
        n = glm::length(axis) > kEpsilon ? AnyPerpendicular(glm::normalize(axis)) : Vec3(0, 1, 0);
    }
    point = cb + n * b.radius;
    return true;
}

// n pushes the capsule a out of the box b.
bool CapsuleBox(const WorldShape& a, const WorldShape& b, Vec3& n, float& depth, Vec3& point) {
    Vec3 onSeg, onBox;
    ClosestSegmentBox(b, a.p0, a.p1, onSeg, onBox);
    const Vec3 d = onSeg - onBox;
    const float dist = glm::length(d);
    if (dist > 1e-5f) {
        depth = a.radius - dist;
        if (depth <= 0) return false;
        n = d / dist;
        point = onBox;
        return true;
    }
    // The core segment reaches into the box: leave through the nearest face.
    float face;
    DeepInBox(b, onSeg, n, face);
    // The core point has to reach the face and then go one radius further: 0.2 to the face with a
    // radius of 0.5 gives 0.7.
    depth = face + a.radius;
    point = onSeg + n * face;
    return true;
}

// Separating axis test over the three face axes of each box and the nine cross products of their
// edges. One axis without overlap proves the boxes apart; otherwise the axis with the least biased
// overlap becomes the normal.
bool BoxBox(const WorldShape& a, const WorldShape& b, Vec3& n, float& depth, Vec3& point) {
    const Vec3 t = a.center - b.center;
    float best = kInfinity;
    Vec3 bestAxis(0, 1, 0);
    auto test = [&](Vec3 axis, float bias) {
        const float len = glm::length(axis);
        // Parallel edges have a cross product near zero, which gives no direction to test, so it
        // must not count as separating.
        if (len < 1e-5f) return true;
        axis /= len;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(glm::dot(a.axis[i], axis));
            rb += b.half[i] * std::fabs(glm::dot(b.axis[i], axis));
        }
        const float dist = glm::dot(t, axis);
        const float overlap = ra + rb - std::fabs(dist);
        if (overlap <= 0) return false;
        // best holds the biased overlap but depth the true one. An edge overlap of 0.097 is
        // compared as about 0.102 and loses to a face overlap of 0.1.
        if (overlap * bias < best) {
            best = overlap * bias;
            bestAxis = dist >= 0 ? axis : -axis;
            depth = overlap;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(a.axis[i], 1.0f) || !test(b.axis[i], 1.0f)) return false;
    // Edge axes only win clearly, which keeps resting boxes on their faces.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(a.axis[i], b.axis[j]), 1.05f)) return false;
    n = bestAxis;
    point = ClosestOnBox(b, a.center - n * glm::dot(t, n) * 0.5f);
    return true;
}

// Each axis adds its absolute components times its half extent. A cube of half extent 1 turned 45
// degrees about y reaches 0.707 + 0.707 = 1.414 in x.
Bounds BoxBounds(const Vec3& c, const Vec3 axis[3], const Vec3& half) {
    Vec3 e(0);
    for (int i = 0; i < 3; ++i) e += glm::abs(axis[i]) * half[i];
    return {c, e};
}

}  // namespace

WorldShape MakeBox(const Vec3& center, const Quat& rotation, const Vec3& half) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.axis[0] = rotation * Vec3(1, 0, 0);
    s.axis[1] = rotation * Vec3(0, 1, 0);
    s.axis[2] = rotation * Vec3(0, 0, 1);
    s.half = glm::abs(half);
    s.p0 = s.p1 = center;
    s.aabb = BoxBounds(center, s.axis, s.half);
    return s;
}

WorldShape MakeCapsule(const Vec3& p0, const Vec3& p1, float radius) {
    WorldShape s;
    s.kind = p0 == p1 ? ShapeKind::Sphere : ShapeKind::Capsule;
    s.p0 = p0;
    s.p1 = p1;
    s.radius = std::fabs(radius);
    s.center = (p0 + p1) * 0.5f;
    const Vec3 mn = glm::min(p0, p1) - Vec3(s.radius), mx = glm::max(p0, p1) + Vec3(s.radius);
    s.aabb = {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    return s;
}

WorldShape Inflate(const WorldShape& s, float r) {
    if (s.isBox()) {
        WorldShape out = s;
        out.half += Vec3(r);
        // The box grows along its own axes, so simply adding r to the old world bounds would be
        // too little for a turned box.
        out.aabb = BoxBounds(out.center, out.axis, out.half);
        return out;
    }
    return MakeCapsule(s.p0, s.p1, s.radius + r);
}

Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // This lets spheres use the capsule code: a segment without length yields its start instead of
    // a division by zero.
    if (len2 <= kEpsilon) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

bool RayShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) {
    if (s.isBox()) return RayBox(s, origin, dir, maxT, t, normal);
    return RayCapsule(s, origin, dir, maxT, t, normal);
}

Vec3 ClosestPoint(const WorldShape& s, const Vec3& p) {
    if (s.isBox()) return ClosestOnBox(s, p);
    const Vec3 c = ClosestPointOnSegment(s.p0, s.p1, p);
    const Vec3 d = p - c;
    const float len = glm::length(d);
    // Also catches len = 0 for a radius of zero or more, which keeps the division below away from
    // zero.
    if (len <= s.radius) return p;
    return c + d * (s.radius / len);
}

bool Penetration(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth, Vec3& point) {
    if (!a.aabb.Intersects(b.aabb)) return false;
    if (!a.isBox() && !b.isBox()) return CapsuleCapsule(a, b, normal, depth, point);
    if (!a.isBox() && b.isBox()) return CapsuleBox(a, b, normal, depth, point);
    if (a.isBox() && !b.isBox()) {
        if (!CapsuleBox(b, a, normal, depth, point)) return false;
        // point lies on a's surface; move it onto b's.
        point -= normal * depth;
        // The shift above needs the normal while it still points from the box toward the capsule;
        // flipping it first would move the point the wrong way.
        normal = -normal;
        return true;
    }
    return BoxBox(a, b, normal, depth, point);
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    Vec3 n, p;
    float d;
    if (a.isBox() && !b.isBox()) {
        // A capsule whose core touches the box is inside enough; skip the normal.
        Vec3 onSeg, onBox;
        if (!a.aabb.Intersects(b.aabb)) return false;
        ClosestSegmentBox(a, b.p0, b.p1, onSeg, onBox);
        // With a zero radius the strict comparison fails even when the core is in the box, so
        // InsideBox decides that case.
        return glm::dot(onSeg - onBox, onSeg - onBox) < b.radius * b.radius || InsideBox(a, onSeg);
    }
    return Penetration(a, b, n, d, p);
}

bool OnWalkableFace(const WorldShape& s, const Vec3& point, float cosSlope) {
    if (!s.isBox()) return false;
    const Vec3 l = ToBoxLocal(s, point);
    for (int i = 0; i < 3; ++i)
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 faceNormal = s.axis[i] * sign;
            // The y of a unit normal is the cosine of its slope. Against a limit of 0.707, about
            // 45 degrees, a face tilted by 20 degrees passes with 0.94 and one tilted by 60 fails
            // with 0.5.
            if (faceNormal.y < cosSlope) continue;
            // Checks the distance to the face's plane but not its edges, so point should already
            // lie on the box.
            if (std::fabs(l[i] * sign - s.half[i]) < 1e-3f) return true;
        }
    return false;
}

}  // namespace engine::phys
