/*
 * Projects world points to the viewport and screen and back, and finds the cameras that are live.
 * Each camera joins the current engine's list when made and leaves it when destroyed; FindMain and
 * allCameras walk that list. The projections lean on two lazy caches: the placement, renewed when
 * the transform's version moves, and the half-angle tangent, renewed when fieldOfView changes. The
 * screen methods only scale by the Screen size and leave the rest to the viewport ones.
 */
#include "platform/engine/media/Camera.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/Screen.h"

namespace engine {

namespace {
// Every camera of the current engine, in creation order; main() and allCameras() filter the live ones.
const std::vector<Camera*>& Cameras() {
    // Gives the function something lasting to refer to when no engine is current, so callers
    // simply loop over nothing.
    static const std::vector<Camera*> none;
    return Engine::HasCurrent() ? Engine::Current().Live<Camera>() : none;
}
}  // namespace

// Every marker on the HUD projects through the camera every frame; its angle seldom changes.
void Camera::RefreshTan() const {
    // At 0 degrees the tangent is 0 and the projection would divide by it; towards 180 it grows
    // without bound.
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    // Keeps the unclamped angle, since HalfFovTan compares against fieldOfView itself: storing 179
    // for a field of 200 would recompute on every call.
    tanOfFov_ = fieldOfView;
    halfFovTan_ = std::tan(glm::radians(fov) * 0.5f);
}

Camera::Camera() {
    NoteChange();
    if (Engine::HasCurrent()) Engine::Current().Live<Camera>().push_back(this);
}

Camera::~Camera() {
    NoteChange();
    if (Engine::HasCurrent()) std::erase(Engine::Current().Live<Camera>(), this);
}

void Camera::OnEnable() { NoteChange(); }
void Camera::OnDisable() { NoteChange(); }

// Its counts start at all ones while changes_ starts at 0, so the first main() searches.
Camera::MainMemo Camera::mainMemo_;

Camera* Camera::FindMain() {
    constexpr std::string_view kMainTag = "MainCamera";
    Camera* found = nullptr;
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled() && c->gameObject().tag == kMainTag) {
            found = c;
            break;
        }
    // A null result is remembered too, so a scene without a main camera is not searched again
    // until one of the three counts moves.
    mainMemo_ = {changes_.load(std::memory_order_relaxed), Tag::changes(), Engine::currentChanges(), found};
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth stay in creation order: depths 0, -1, 0 come out as
    // second, first, third.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// Widening scales the tangent, not the angle: 60 degrees widened by 1.2 gives 0.577 x 1.2 = 0.693,
// shown as about 69.4 degrees.
float Camera::shownFieldOfView() const { return glm::degrees(2 * std::atan(HalfFovTan())); }

void Camera::RefreshView() const {
    const Transform& t = transform();
    view_.position = t.position();
    view_.forward = t.forward();
    view_.inverse = glm::inverse(t.rotation());
    view_.version = t.version();
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Placement& view = View();
    const Vec3 local = view.inverse * (world - view.position);
    // A point in the camera's own plane would divide by zero: nudge it just in front.
    const float z = std::fabs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    const float th = HalfFovTan();
    // With a half-angle tangent of 1 and aspect 2, local (1, 1, 2) gives x 0.625 and y 0.75. The
    // depth returned is the true one, not the nudged z.
    return {0.5f + 0.5f * local.x / (z * th * effectiveAspect()), 0.5f + 0.5f * local.y / (z * th), local.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const float th = HalfFovTan();
    // Undoes WorldToViewportPoint: (0.625, 0.75, 2) with that tangent and aspect gives local (1,
    // 1, 2) again.
    const Vec3 local((viewport.x - 0.5f) * 2 * th * effectiveAspect() * viewport.z,
                     (viewport.y - 0.5f) * 2 * th * viewport.z, viewport.z);
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
    return {screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height()), screen.z};
}

CameraRay Camera::ViewportPointToRay(const Vec3& viewport) const {
    // The incoming z is ignored. The two points lie one unit apart in depth, so their difference
    // is never zero when normalized.
    const Vec3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    const Vec3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

CameraRay Camera::ScreenPointToRay(const Vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void RegisterCamera(Registry& r) {
    r.Add<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView, "vertical field of view, degrees")
        .Field("aspect", &Camera::aspect, "width / height of the picture; 0 or less follows the window")
        .Field("nearClipPlane", &Camera::nearClipPlane, "nothing nearer than this is drawn, units")
        .Field("farClipPlane", &Camera::farClipPlane, "nothing farther than this is drawn, units")
        .Field("depth", &Camera::depth, "cameras draw in ascending depth; the highest active one is drawn last, on top")
        .Field("backgroundColor", &Camera::backgroundColor,
               "colour the picture is cleared to before the world is drawn")
        .Field("skyTexture", &Camera::skyTexture, "a sky picture, zenith at the top and the horizon in the middle");
}

}  // namespace engine
