/*
 * Makes one HUD marker for its object, then each frame moves it to the object's projected screen
 * point and decides whether it shows. Start fills ArrowPointer and CanvasName; while either is
 * empty, Update does nothing. Failures go through Report, which logs each distinct message once
 * per component.
 */
#include "world/LetsMap.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/kit/NpcHealth.h"
#include "platform/scene/SceneLoader.h"

namespace game {

void LetsMap::Report(const std::string& what) {
    // Update can report the same problem every frame, so without this search the log would fill
    // up.
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    reported_.push_back(what);
    engine::Log::Error("LetsMap on " + gameObject().Path() + ": " + what);
}

void LetsMap::Start() {
    engine::GameObject* canvas = engine::Engine::Current().Find("MiniMapCanvas");
    if (!canvas) {
        Report("there is no MiniMapCanvas; the enemy has no marker");
        return;
    }
    // A failed instantiation is caught and reported, and the enemy carries on without a marker.
    try {
        engine::GameObject& marker = scene::Instantiate(MarkerPrefab, canvas);
        // Named after its enemy, so the HUD reads like the level.
        marker.SetName(gameObject().name() + "Marker");
        ArrowPointer = &marker;
        CanvasName = marker.GetComponent<engine::RectTransform>();
        if (!CanvasName) CanvasName = &marker.AddComponent<engine::RectTransform>();
    } catch (const std::exception& e) {
        Report(std::string("cannot make the marker: ") + e.what());
    }
}

void LetsMap::Update() {
    if (!ArrowPointer || !CanvasName) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        Hide();
        return;
    }
    const engine::Vec3 p = cam->WorldToScreenPoint(transform().position() + PositionOffset);
    CanvasName->SetScreenPosition(engine::Vec2(p.x, p.y));
    // The enemy's health is looked up again only once its object has changed (a component added
    // or taken away), not every frame.
    const std::uint64_t version = engine::Engine::Current().hierarchyVersion();
    // healthLookedAt_ starts at the largest 64-bit value, so the first frame does search; a search
    // that finds nothing waits for the next version.
    if (!health_ && version != healthLookedAt_) {
        health_ = gameObject().GetComponent<kit::NpcHealth>();
        healthLookedAt_ = version;
    }
    const kit::NpcHealth* health = health_.get();
    if (!health) Report("no NpcHealth on the same object; the marker shows whenever the spot is in view");
    const bool alive = !health || health->hitPoints != 0;
    // A point behind the camera can still project to x and y within the screen, so depth has to be
    // tested too.
    engine::SetShown(ArrowPointer, alive && p.z > 0);
}

void LetsMap::Hide() { engine::Hide(ArrowPointer); }

void LetsMap::OnDisable() {
    // A scene going away takes the marker with it.
    engine::GameObject* marker = ArrowPointer.get();
    // Disabling can also happen during teardown, so the marker is touched only while neither it
    // nor its scene is on the way out.
    if (marker && !marker->pendingDestroy() && marker->scene() && marker->scene()->live()) Hide();
}

void RegisterLetsMap(engine::Registry& r) {
    r.Add<LetsMap>("LetsMap")
        .Field("MarkerPrefab", &LetsMap::MarkerPrefab, "the prefab of the marker, made under MiniMapCanvas")
        .State("ArrowPointer", &LetsMap::ArrowPointer, "the marker made at start")
        .Field("PositionOffset", &LetsMap::PositionOffset, "from the enemy's placement to the marked point");
}

}  // namespace game
