#pragma once
// The player's accessibility settings on the desktop: colour-blind colours and outlines for the enemy
// markers, the hit marker and the health bar; larger texts and HUD; smaller flashes; captions for the
// sounds that matter, with the way they came from; and the mission texts as subtitles. All of it is in
// how the game is drawn and heard: the game itself runs the same.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "desktop/Renderer.h"
#include "desktop/Settings.h"
#include "platform/engine/Math.h"
#include "platform/engine/media/AudioSource.h"

namespace engine {
class GameObject;
class MeshRenderer;
}

namespace desktop {

bool IsEnemyMarker(const engine::GameObject& object);
// The markers floating over the enemies in the world: the shape a character with health carries over
// its head (its child "Arrow").
std::vector<const engine::MeshRenderer*> EnemyWorldMarkers();
// The colour a colour-blind mode draws those markers in, and their rim's; false with the mode off.
bool WorldMarkerStyle(const Settings& settings, engine::Color& colour, engine::Color& rim);
// How the settings draw one interface element; false when it is drawn as the scene says.
bool AccessibilityStyle(const engine::GameObject& object, const Settings& settings, Renderer::ElementStyle& out);

// Short texts for the sounds a player must not miss: enemy fire, footsteps near, the bomb's beep, low
// health, a grenade landing or going off near; each with the way it came from ("left", "behind"),
// read from the audio journal as the sounds are played.
class Captions {
public:
    // Only sounds played from now on are told.
    Captions() : seen_(engine::AudioJournal::lastSeq()) {}
    // After each game frame: the plays since the last one, heard from the main camera.
    void Update(double realSeconds, bool on);
    void Draw(Renderer& r, engine::Vec2 screen, float textSize) const;
    std::vector<std::string> shown() const;

    // The way a sound at `source` came from for a listener at `eye` looking along `forward`.
    static std::string Direction(const engine::Vec3& eye, const engine::Vec3& forward, const engine::Vec3& source);

private:
    void Say(const std::string& text);
    struct Line {
        std::string text;
        double left;
    };
    std::vector<Line> lines_;
    std::uint64_t seen_ = 0;
    std::map<std::uint64_t, engine::Vec3> beeping_;  // bomb voices still playing, by voice
    double beepAgain_ = 0;
};

// The mission text as a subtitle: at the foot of the screen, large, on a dark band.
void DrawSubtitle(Renderer& r, engine::Vec2 screen, const std::string& text, float textSize);

}  // namespace desktop
