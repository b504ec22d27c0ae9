#pragma once
// A perspective camera looking along its object's forward (+z), up along its up (+y).
//
// Viewport space: x and y in 0..1 from the bottom-left of the view to its top-right, z the depth of
// the point along the view direction in world units (positive in front, negative behind). Points
// behind the camera still get x and y (mirrored through the centre), so callers must test z. A point
// exactly in the camera's plane is treated as a hair in front of it.
// Screen space: viewport x, y times the current Screen size in pixels (bottom-left origin), same z.
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/Screen.h"

namespace engine {

class Registry;

struct CameraRay {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    float fieldOfView = 60;   // vertical, degrees
    float aspect = 0;         // width / height; 0 or less follows the current Screen
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;          // cameras draw in ascending depth
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    Asset skyTexture;  // drawn round the camera behind everything; none: the background colour

    // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
    // Asked for by every soldier and marker every frame: the last answer holds until a camera comes,
    // goes, is enabled or disabled, a tag changes or another engine becomes the current one.
    static Camera* main() {
        const MainMemo& m = mainMemo_;
        if (m.cameras == changes_.load(std::memory_order_relaxed) && m.tags == Tag::changes() &&
            m.engines == Engine::currentChanges())
            return m.camera;
        return FindMain();
    }
    // Every enabled camera on an active object, in ascending depth.
    static std::vector<Camera*> allCameras();

    float effectiveAspect() const {
        if (aspect > 0) return aspect;
        return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    }
    // The vertical angle the picture shows: fieldOfView widened by the player's view setting.
    float shownFieldOfView() const;
    // Its object's world position and forward, the same as its transform's, kept until the object
    // moves (every soldier and marker asks for them every frame).
    const Vec3& viewPosition() const { return View().position; }
    const Vec3& viewForward() const { return View().forward; }
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;  // z: distance in front
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    CameraRay ViewportPointToRay(const Vec3& viewport) const;
    CameraRay ScreenPointToRay(const Vec3& screen) const;

private:
    static Camera* FindMain();
    // main()'s last answer, and the counts of camera changes, tag changes and engine changes it was
    // found at. A camera going always counts, so a kept answer never points at one that has gone.
    struct MainMemo {
        std::uint64_t cameras = ~std::uint64_t{0};
        std::uint64_t tags = ~std::uint64_t{0};
        std::uint64_t engines = ~std::uint64_t{0};
        Camera* camera = nullptr;
    };
    static MainMemo mainMemo_;
    // Counts each camera made or gone, enabled or disabled (its object's SetActive included).
    static inline std::atomic<std::uint64_t> changes_{0};
    static void NoteChange() { changes_.fetch_add(1, std::memory_order_relaxed); }

    struct Placement {
        std::uint64_t version = 0;  // the transform's, when these were worked out
        Vec3 position{0, 0, 0};
        Vec3 forward{0, 0, 1};
        Quat inverse{1, 0, 0, 0};  // the inverse of its world rotation
    };
    // Kept in step with the transform here, worked out again by RefreshView once it has moved (the
    // markers and the soldiers' poses read it hundreds of times a frame).
    const Placement& View() const {
        if (transform().version() != view_.version) RefreshView();
        return view_;
    }
    void RefreshView() const;
    mutable Placement view_;

    // The tangent of half the vertical angle, widened by the player's view setting; the tangent of
    // fieldOfView is kept for the angle it was worked out for.
    float HalfFovTan() const {
        if (!(fieldOfView == tanOfFov_)) RefreshTan();
        return halfFovTan_ * Screen::viewWidening();
    }
    void RefreshTan() const;
    mutable float tanOfFov_ = std::numeric_limits<float>::quiet_NaN();
    mutable float halfFovTan_ = 0;
};

void RegisterCamera(Registry& r);

}  // namespace engine
