/*
 * Turns the player's settings into JSON and back, checking values on the way in. Load reads the
 * bytes and passes them to Parse, which starts from the defaults and replaces a field when its key
 * holds a usable value, so one bad entry does not spoil the others. Save passes ToJson's text to
 * ReplaceFileWith. Parse and ToJson must agree on key names and words, or a setting is lost
 * between two runs.
 */
#include "desktop/Settings.h"

#include "desktop/ReplaceFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/FileRead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/FileRead.h"

namespace desktop {

// Parse compares the file's text with these words written out a second time, so a word changed
// here must be changed there too. Automatic leaves the switch and shares the last return with
// values outside the enum.
const char* OnScreenControlsName(OnScreenControls mode) {
    switch (mode) {
        case OnScreenControls::Always: return "always";
        case OnScreenControls::Never: return "never";
        case OnScreenControls::Automatic: break;
    }
    return "automatic";
}

// Parse finds a mode by comparing the file's word with this result, so a new mode needs a case
// here and a place in Parse's list.
const char* ColourBlindName(ColourBlind mode) {
    switch (mode) {
        case ColourBlind::Protanopia: return "protanopia";
        case ColourBlind::Deuteranopia: return "deuteranopia";
        case ColourBlind::Tritanopia: return "tritanopia";
        case ColourBlind::Off: break;
    }
    return "off";
}

namespace {

// Leaves `out` alone when the key is absent or of the wrong type, so the caller's default stands.
// A number out of range is no error: a mouseSensitivity of 9 becomes 5 without a message.
void Number(const nlohmann::json& doc, const char* key, float lo, float hi, float& out, std::vector<std::string>* errors) {
    if (!doc.contains(key)) return;
    const auto& v = doc[key];
    // The finite test has to come before the clamp: a NaN compares false with both bounds and
    // would pass through it.
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        if (errors) errors->push_back(std::string(key) + ": expected a number");
        return;
    }
    // Clamped as a double: a huge value does not fit a float.
    out = static_cast<float>(std::clamp(v.get<double>(), static_cast<double>(lo), static_cast<double>(hi)));
}

// Takes JSON integers alone, so 1280.0 is refused although its value is whole. Refusal keeps the
// default, while a windowWidth of 100 is raised to 640 and one of 20000 lowered to 16384.
void Whole(const nlohmann::json& doc, const char* key, int lo, int hi, int& out, std::vector<std::string>* errors) {
    if (!doc.contains(key)) return;
    const auto& v = doc[key];
    if (!v.is_number_integer()) {
        if (errors) errors->push_back(std::string(key) + ": expected a whole number");
        return;
    }
    // A number past the signed range is read as the largest there is, not wrapped round.
    const long long n = v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi)
                            ? hi
                            : v.get<long long>();
    out = static_cast<int>(std::clamp<long long>(n, lo, hi));
}

// Strict about the type: 1 or "true" in the file adds an error and leaves the default in place.
void Flag(const nlohmann::json& doc, const char* key, bool& out, std::vector<std::string>* errors) {
    if (!doc.contains(key)) return;
    if (!doc[key].is_boolean()) {
        if (errors) errors->push_back(std::string(key) + ": expected true or false");
        return;
    }
    out = doc[key].get<bool>();
}

}  // namespace

// Text that does not parse, or is not an object, gives plain defaults. Past that point a fault
// costs its own key and reading goes on. `errors` may be null, which drops the messages but
// changes no value.
Settings Settings::Parse(const std::string& json, std::vector<std::string>* errors) {
    Settings s;
    nlohmann::json doc;
    try {
        // The third argument asks for exceptions on bad syntax, which the catch relies on.
        // Comments in a file edited by hand are accepted, but ToJson does not write them back.
        doc = nlohmann::json::parse(json, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        if (errors) errors->push_back(std::string("not readable (") + e.what() + "); using the defaults");
        return s;
    }
    if (!doc.is_object()) {
        if (errors) errors->push_back("expected an object; using the defaults");
        return s;
    }
    Number(doc, "mouseSensitivity", kMinSensitivity, kMaxSensitivity, s.mouseSensitivity, errors);
    Flag(doc, "invertY", s.invertY, errors);
    Number(doc, "masterVolume", 0, 1, s.masterVolume, errors);
    Number(doc, "musicVolume", 0, 1, s.musicVolume, errors);
    Number(doc, "effectsVolume", 0, 1, s.effectsVolume, errors);
    Flag(doc, "fullscreen", s.fullscreen, errors);
    Whole(doc, "windowWidth", kMinWidth, kMaxSide, s.windowWidth, errors);
    Whole(doc, "windowHeight", kMinHeight, kMaxSide, s.windowHeight, errors);
    Flag(doc, "vsync", s.vsync, errors);
    Flag(doc, "frameCounter", s.frameCounter, errors);
    Number(doc, "fieldOfView", kMinFieldOfView, kMaxFieldOfView, s.fieldOfView, errors);
    Number(doc, "aimSensitivity", kMinSensitivity, kMaxSensitivity, s.aimSensitivity, errors);
    Flag(doc, "lookAcceleration", s.lookAcceleration, errors);
    Number(doc, "aimAssist", 0, 1, s.aimAssist, errors);
    if (doc.contains("colourBlind")) {
        const auto& v = doc["colourBlind"];
        const std::string t = v.is_string() ? v.get<std::string>() : "";
        // Needed because Off is also the default: the field alone cannot tell a matched "off" from
        // a word that matched nothing.
        bool known = false;
        for (ColourBlind m : {ColourBlind::Off, ColourBlind::Protanopia, ColourBlind::Deuteranopia, ColourBlind::Tritanopia})
            if (t == ColourBlindName(m)) {
                s.colourBlind = m;
                known = true;
            }
        if (!known && errors) errors->push_back("colourBlind: expected \"off\", \"protanopia\", \"deuteranopia\" or \"tritanopia\"");
    }
    Flag(doc, "captions", s.captions, errors);
    Number(doc, "textSize", 1, 1.6f, s.textSize, errors);
    Number(doc, "hudScale", 0.75f, 1.5f, s.hudScale, errors);
    Flag(doc, "toggleAim", s.toggleAim, errors);
    Flag(doc, "toggleCrouch", s.toggleCrouch, errors);
    Flag(doc, "toggleSprint", s.toggleSprint, errors);
    Flag(doc, "reducedFlashes", s.reducedFlashes, errors);
    Flag(doc, "subtitles", s.subtitles, errors);
    if (doc.contains("touchLayout")) {
        // Collected apart so that the messages can be given the key's name before they join the
        // caller's list.
        std::vector<std::string> local;
        s.touchLayout = touch::TouchLayout::FromJson(doc["touchLayout"], &local);
        if (errors)
            for (auto& e : local) errors->push_back("touchLayout." + e);
    }
    if (doc.contains("onScreenControls")) {
        const auto& v = doc["onScreenControls"];
        const std::string t = v.is_string() ? v.get<std::string>() : "";
        if (t == "automatic") s.onScreenControls = OnScreenControls::Automatic;
        else if (t == "always") s.onScreenControls = OnScreenControls::Always;
        else if (t == "never") s.onScreenControls = OnScreenControls::Never;
        else if (errors) errors->push_back("onScreenControls: expected \"automatic\", \"always\" or \"never\"");
    }
    if (doc.contains("difficulty")) {
        const auto& v = doc["difficulty"];
        // A negative level means the word was not recognised; the default of 1 then stays.
        const int level = engine::Application::DifficultyOfKey(v.is_string() ? v.get<std::string>() : "");
        if (level >= 0) s.difficulty = level;
        else if (errors) errors->push_back("difficulty: expected \"easy\", \"normal\" or \"hard\"");
    }
    return s;
}

// Rounding is done in double, so 0.8f, which widens to about 0.80000001, is written as 0.8. A
// finer value is not kept: 0.333 is saved as 0.33 and reads back as that.
std::string Settings::ToJson() const {
    // Two decimals are all a slider gives; the file stays readable.
    auto two = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
    // The ordered type keeps the keys in the order of these assignments, so moving a line moves it
    // in the file.
    nlohmann::ordered_json doc;
    doc["mouseSensitivity"] = two(mouseSensitivity);
    doc["invertY"] = invertY;
    doc["masterVolume"] = two(masterVolume);
    doc["musicVolume"] = two(musicVolume);
    doc["effectsVolume"] = two(effectsVolume);
    doc["fullscreen"] = fullscreen;
    doc["windowWidth"] = windowWidth;
    doc["windowHeight"] = windowHeight;
    doc["vsync"] = vsync;
    doc["onScreenControls"] = OnScreenControlsName(onScreenControls);
    doc["frameCounter"] = frameCounter;
    // Whole degrees are stored: 72.4 is saved as 72.
    doc["fieldOfView"] = std::round(static_cast<double>(fieldOfView));
    doc["aimSensitivity"] = two(aimSensitivity);
    doc["lookAcceleration"] = lookAcceleration;
    doc["aimAssist"] = two(aimAssist);
    doc["colourBlind"] = ColourBlindName(colourBlind);
    doc["captions"] = captions;
    doc["textSize"] = two(textSize);
    doc["hudScale"] = two(hudScale);
    doc["toggleAim"] = toggleAim;
    doc["toggleCrouch"] = toggleCrouch;
    doc["toggleSprint"] = toggleSprint;
    doc["reducedFlashes"] = reducedFlashes;
    doc["subtitles"] = subtitles;
    // Goes through text to become a value of the ordered type that the rest of the document uses.
    doc["touchLayout"] = nlohmann::ordered_json::parse(touchLayout.ToJson().dump());
    const auto& difficulties = engine::Application::difficultyKeys();
    // The clamp keeps the index inside the table: with three keys, a difficulty of 7 writes the
    // last one.
    doc["difficulty"] = difficulties[static_cast<size_t>(std::clamp(difficulty, 0, static_cast<int>(difficulties.size()) - 1))];
    return doc.dump(2) + "\n";
}

// With XDG_CONFIG_HOME set to /cfg the result is /cfg/mission-shooter/settings.json. When neither
// variable gives a base the path is empty, which Load answers with defaults and Save with an
// error.
std::filesystem::path Settings::DefaultFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // The base directory specification asks for absolute paths and ignores relative ones.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".config";
    else return {};
    return base / "mission-shooter" / "settings.json";
}

// A read with the status Refused adds a message; other failed reads, and an empty path, give the
// defaults silently.
Settings Settings::Load(const std::filesystem::path& file, std::vector<std::string>* errors) {
    if (file.empty()) return {};
    // A settings file is a few hundred bytes; one of 64 KiB is not the game's.
    const engine::FileBytes text = engine::ReadWholeFile(file, size_t{64} << 10);
    if (text.status == engine::FileBytes::Refused && errors)
        errors->push_back(file.string() + ": " + text.reason + "; playing with the default settings");
    if (!text) return {};
    // Parse's messages name the key alone; they are held here so that the file's path can be put
    // in front.
    std::vector<std::string> local;
    Settings s = Parse(text.bytes, &local);
    if (errors)
        for (auto& e : local) errors->push_back(file.string() + ": " + e);
    return s;
}

bool Settings::Save(const std::filesystem::path& file, std::string* error) const {
    return ReplaceFileWith(file, ToJson(), "the settings", error);
}

}  // namespace desktop
