#pragma once
// The desktop player's own settings, kept apart from the save (which holds only the game's keys):
// $XDG_CONFIG_HOME/mission-shooter/settings.json, else ~/.config/mission-shooter/settings.json.
// A missing file gives the defaults; a damaged one gives the defaults and an error line, and is only
// written over when the player changes a setting.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/touch/TouchLayout.h"

namespace desktop {

enum class OnScreenControls { Automatic, Always, Never };
// Colour-blind modes: the enemy markers, the hit marker and the health colours in colours the player
// tells apart, with outlines as well.
enum class ColourBlind { Off, Protanopia, Deuteranopia, Tritanopia };

struct Settings {
    float mouseSensitivity = 1.0f;  // times the key map's turn rate, 0.1 .. 5
    bool invertY = false;           // on top of the key map's own invertY
    float masterVolume = 1.0f, musicVolume = 0.8f, effectsVolume = 1.0f;  // 0 .. 1
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720;  // the windowed size, at least 640 x 480
    bool vsync = true;
    OnScreenControls onScreenControls = OnScreenControls::Automatic;
    bool frameCounter = false;
    // Aim. The field of view is the player's camera's; 60 degrees is the game's own view.
    float fieldOfView = kDefaultFieldOfView;  // 40 .. 100 degrees
    float aimSensitivity = 1.0f;  // times the key map's turn rate while aiming down the sights, 0.1 .. 5
    bool lookAcceleration = true;  // a controller stick turns faster the further it is pushed
    float aimAssist = 0.5f;        // 0 (off) .. 1; controllers and touch only, never the mouse
    // Accessibility.
    ColourBlind colourBlind = ColourBlind::Off;
    bool captions = false;       // short texts with a direction for the sounds that matter
    float textSize = 1.0f;       // the game's texts times this, 1 .. 1.6
    float hudScale = 1.0f;       // the level's HUD times this, 0.75 .. 1.5
    bool toggleAim = false, toggleCrouch = false, toggleSprint = false;  // a press switches instead of a hold
    bool reducedFlashes = false;  // the pain flash and the view's kick from hits kept small
    bool subtitles = false;      // the mission texts again at the foot of the screen, large
    // The player's places for the on-screen controls, per screen shape (the game's defaults for the rest).
    touch::TouchLayout touchLayout;
    int difficulty = 1;  // the enemies': 0 easy, 1 normal, 2 hard; "easy", "normal", "hard" in the file

    static constexpr float kMinSensitivity = 0.1f, kMaxSensitivity = 5.0f;
    static constexpr float kDefaultFieldOfView = 60, kMinFieldOfView = 40, kMaxFieldOfView = 100;
    static constexpr int kMinWidth = 640, kMinHeight = 480, kMaxSide = 16384;

    // Values out of range are brought into it; unknown keys are ignored (newer files).
    static Settings Parse(const std::string& json, std::vector<std::string>* errors);
    std::string ToJson() const;

    static std::filesystem::path DefaultFile();
    static Settings Load(const std::filesystem::path& file, std::vector<std::string>* errors);
    // Writes through a temporary file and a rename, so a crash never leaves half a file.
    bool Save(const std::filesystem::path& file, std::string* error) const;

    bool operator==(const Settings&) const = default;
};

const char* OnScreenControlsName(OnScreenControls mode);
const char* ColourBlindName(ColourBlind mode);  // "off", "protanopia", "deuteranopia", "tritanopia"

}  // namespace desktop
