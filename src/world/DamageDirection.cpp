/*
 * Pairs each arc image by index with a Shown record and turns live records into a place, a
 * rotation and an opacity on the canvas. Hit picks a record and restarts its age at 0; Update ages
 * the records, frees those past hold plus fade, and hands the rest to Place. An age below 0 marks
 * a free record.
 */
#include "world/DamageDirection.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace game {

float DamageDirection::Bearing(const engine::Transform& player, engine::Vec3 point) {
    const engine::Vec3 q = player.InverseTransformDirection(point - player.position());
    // A point at the player, or straight above or below, has no horizontal direction and reads as
    // 0, ahead.
    if (std::fabs(q.x) + std::fabs(q.z) < 1e-6f) return 0;
    return glm::degrees(std::atan2(q.x, q.z));
}

void DamageDirection::Start() {
    shown_.assign(arcs.size(), Shown{});
    for (auto& arc : arcs) engine::SetShown(arc, false);
}

void DamageDirection::Hit(engine::Transform& attacker) {
    // Covers a hit that comes before Start or after arcs changed size; every record is then reset
    // to free.
    if (shown_.size() != arcs.size()) shown_.assign(arcs.size(), Shown{});
    if (shown_.empty()) return;
    engine::GameObject* shooter = &attacker.gameObject();
    // The shooter's own arc, else a free one, else the one shown longest.
    size_t slot = shown_.size();
    for (size_t i = 0; i < shown_.size() && slot == shown_.size(); ++i)
        if (shown_[i].age >= 0 && shown_[i].shooter.get() == shooter) slot = i;
    for (size_t i = 0; i < shown_.size() && slot == shown_.size(); ++i)
        if (shown_[i].age < 0) slot = i;
    // Reached only when no record is free, so the largest age belongs to the arc hit longest ago.
    if (slot == shown_.size())
        slot = static_cast<size_t>(std::max_element(shown_.begin(), shown_.end(), [](const Shown& a, const Shown& b) {
                                       return a.age < b.age;
                                   }) - shown_.begin());
    shown_[slot] = {engine::Ref<engine::GameObject>(shooter), attacker.position(), 0};
    Place(slot);
}

void DamageDirection::Update() {
    const float dt = static_cast<float>(engine::Time::deltaTime());
    for (size_t i = 0; i < shown_.size(); ++i) {
        if (shown_[i].age < 0) continue;
        shown_[i].age += dt;
        if (shown_[i].age > holdSeconds + fadeSeconds) {
            shown_[i] = {};
            engine::SetShown(arcs[i], false);
            continue;
        }
        Place(i);
    }
}

void DamageDirection::Place(size_t slot) {
    engine::Image* arc = arcs[slot].get();
    if (!arc) return;
    Shown& s = shown_[slot];
    // Refreshed while the shooter exists, so the last known position still steers the arc once it
    // is gone.
    if (engine::GameObject* shooter = s.shooter.get(); shooter && !shooter->pendingDestroy())
        s.from = shooter->transform().position();
    const float bearing = Player ? Bearing(Player->transform(), s.from) : 0.0f;
    // With the default radius, a bearing of 90 puts the arc at (520, 0), turned 90 degrees
    // clockwise.
    const float a = glm::radians(bearing);
    engine::GameObject& g = arc->gameObject();
    if (auto* rect = g.GetComponent<engine::RectTransform>())
        rect->anchoredPosition = {std::sin(a) * radius.x, std::cos(a) * radius.y};
    // The arc's top faces out from the centre, toward the shooter.
    g.transform().SetLocalRotation(glm::angleAxis(-a, engine::Vec3(0, 0, 1)));
    // By default an age of 1.2 gives 1 - 0.6 / 1.2 = 0.5; the lower bound avoids dividing by a
    // zero fadeSeconds.
    const float fade = s.age <= holdSeconds ? 1.0f : 1.0f - (s.age - holdSeconds) / std::max(fadeSeconds, 1e-3f);
    arc->color.a = std::clamp(fade, 0.0f, 1.0f);
    g.SetActive(true);
}

void RegisterDamageDirection(engine::Registry& r) {
    r.Add<DamageDirection>("DamageDirection")
        .Field("arcs", &DamageDirection::arcs, "the arc images, one per shooter shown at once")
        .Field("Player", &DamageDirection::Player, "the player whose view gives the directions")
        .Field("radius", &DamageDirection::radius, "half axes of the ellipse the arcs sit on, canvas units")
        .Field("holdSeconds", &DamageDirection::holdSeconds, "seconds an arc stays at full strength")
        .Field("fadeSeconds", &DamageDirection::fadeSeconds, "seconds it then takes to fade out");
}

}  // namespace game
