#pragma once
// Vector maths shared by every layer: GLM types under short names, plus the few helpers the
// game's scripts keep asking for (Euler angles in degrees, colours with alpha).
#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// Counts that scene data, a script or the save may set to anything: a sum past the 32-bit range stops at
// its limit instead of overflowing.
inline constexpr int AddSaturated(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > 2147483647LL ? 2147483647 : sum < -2147483648LL ? static_cast<int>(-2147483647 - 1) : static_cast<int>(sum);
}

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last), as scene files write them.
inline Quat EulerDegrees(const Vec3& e) {
    const Vec3 r = glm::radians(e);
    return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
           glm::angleAxis(r.z, Vec3(0, 0, 1));
}

// Inverse of EulerDegrees; angles come back in [0, 360).
Vec3 ToEulerDegrees(const Quat& q);

inline Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0)) {
    if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
    // Our forward is +Z, GLM's quatLookAt looks down -Z.
    return glm::quatLookAtLH(glm::normalize(forward), up);
}

}  // namespace engine
