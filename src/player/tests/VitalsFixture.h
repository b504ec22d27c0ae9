/*
 * Builds a booted player scene from two JSON fragments, one filling the player's fields and the
 * other adding objects those fields name by path, so a renamed object must change in both. A test
 * calls BootVitals first, since the accessors look objects up by name at each call and dereference
 * the result unchecked.
 */
#pragma once
// The player's rig with what its vitals and damage reach beyond the HUD: the level controller with
// its low-health warning image, the fail panel, the health text, pain and death sounds and block
// particles.
#include <string>

#include "level/GameController.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/Readouts.h"
#include "player/PlayerVitals.h"
#include "player/tests/PlayerFixture.h"

namespace vitals = game::vitals;

namespace playertest {

// A bare member list with no outer braces and no trailing comma, because BootVitals may append ",
// " and more fields.
inline const char* kVitalsPlayerFields = R"(
    "LevelFailPanel": "/LevelFailPanel", "healthtext": "/healthtext#Text",
    "painLittle": "clip:pain_little", "painBig": "clip:pain_big", "painDrown": "clip:pain_drown",
    "die": "clip:player_die", "dieDrown": "clip:player_die_drown", "blockParticles": "/BlockParticles")";

// HealthImage and LevelFailPanel start inactive, so a test that finds one active knows it was
// switched on after boot. Sparks and Dust have different rates, 12.5 and 3.5, which tells them
// apart.
inline const char* kVitalsObjects = R"(
    { "name": "GameController", "components": [ { "type": "GameController", "HealthImage": "/HealthImage" } ] },
    { "name": "HealthImage", "active": false, "components": [ { "type": "Image" },
        { "type": "AudioSource", "clip": "clip:health_warning", "loop": true } ] },
    { "name": "LevelFailPanel", "active": false },
    { "name": "healthtext", "components": [ { "type": "Text", "text": "HEALTH" } ] },
    { "name": "BlockParticles", "children": [
        { "name": "Sparks", "components": [ { "type": "ParticleSystem", "rateOverTime": 12.5, "playOnAwake": false } ] },
        { "name": "Dust", "components": [ { "type": "ParticleSystem", "rateOverTime": 3.5, "playOnAwake": false } ] } ] },
    { "name": "Ahead", "position": [0.5, 1, 4] },
    { "name": "Behind", "position": [0, 1, -4] })";

class VitalsTest : public PlayerTest {
protected:
    // The separator goes in only when there are extra fields; an empty moreFields would otherwise
    // leave a dangling comma in the JSON.
    void BootVitals(const std::string& moreFields = "") {
        Boot(std::string(kVitalsPlayerFields) + (moreFields.empty() ? "" : ", " + moreFields), kVitalsObjects);
    }
    engine::Text& HealthText() { return *Object("healthUiObj").GetComponent<engine::Text>(); }
    float HealthShown() { return Object("healthUiObj").GetComponent<kit::HealthReadout>()->healthGui; }
    size_t Plays(const std::string& clip) { return engine::AudioJournal::PlaysOf(clip).size(); }
    // Sums the three pain clips, so a test can count hits without knowing which clip was picked;
    // the two death clips are not counted.
    size_t PainSounds() { return Plays("clip:pain_big") + Plays("clip:pain_little") + Plays("clip:pain_drown"); }
    engine::AudioSource& WarningSound() { return *Object("HealthImage").GetComponent<engine::AudioSource>(); }
    engine::Transform& Camera() { return player->mainCamTransform->transform(); }
    // Rounds to the nearest frame at 60 a second: 0.26 gives 15.6, and adding 0.5 before the cut
    // makes it 16, not 15.
    void RunFor(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
};

// Alpha counts as well as the three colour channels.
inline bool SameColour(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f &&
           std::abs(a.a - b.a) < 1e-6f;
}

}  // namespace playertest
