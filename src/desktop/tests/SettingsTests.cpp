// The desktop's settings file: what a player (or a damaged file) may write in it.
#include <gtest/gtest.h>

#include "desktop/Settings.h"
#include "support/TestSupport.h"

namespace {

using desktop::OnScreenControls;
using desktop::Settings;

// Two kinds of bad input take different paths here: a number outside its range is moved to the
// nearest limit without an error, while a value of the wrong type keeps the default and adds a
// line naming its key.
TEST(DesktopSettings, ValuesOutOfRangeAreBroughtInAndWrongKindsNamed) {
    std::vector<std::string> errors;
    const Settings s = Settings::Parse(R"({
        "mouseSensitivity": 80, "masterVolume": -1, "musicVolume": 0.5, "windowWidth": 10,
        "windowHeight": 99999999999, "invertY": "yes", "onScreenControls": "sometimes", "fullscreen": true,
        "somethingNewer": 1 })", &errors);
    EXPECT_FLOAT_EQ(s.mouseSensitivity, Settings::kMaxSensitivity);
    EXPECT_FLOAT_EQ(s.masterVolume, 0);
    EXPECT_FLOAT_EQ(s.musicVolume, 0.5f);
    EXPECT_EQ(s.windowWidth, Settings::kMinWidth);
    // 99999999999 does not fit a 32-bit int, so the limit has to be applied without first
    // squeezing the number into one.
    EXPECT_EQ(s.windowHeight, Settings::kMaxSide);
    EXPECT_FALSE(s.invertY);
    EXPECT_EQ(s.onScreenControls, OnScreenControls::Automatic);
    EXPECT_TRUE(s.fullscreen);
    // The four limited numbers and the unknown key "somethingNewer" add nothing, which leaves two
    // errors. ASSERT stops the test here if the count differs, since the lines below index into
    // the vector.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "invertY: expected true or false");
    EXPECT_EQ(errors[1], "onScreenControls: expected \"automatic\", \"always\" or \"never\"");
}

// The difficulty reads by name; anything else keeps normal and says what it takes.
TEST(DesktopSettings, TheDifficultyReadsByItsName) {
    struct Case {
        const char* json;
        int difficulty;
        bool error;
    };
    // Normal is 1, so the missing key, the unknown name and the bare number all end there. The
    // number 2 is refused even though hard is held as 2: the file takes names only.
    const Case cases[] = {{R"({"difficulty": "easy"})", 0, false}, {R"({"difficulty": "hard"})", 2, false},
                          {R"({})", 1, false}, {R"({"difficulty": "brutal"})", 1, true}, {R"({"difficulty": 2})", 1, true}};
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_EQ(Settings::Parse(c.json, &errors).difficulty, c.difficulty) << c.json;
        EXPECT_EQ(errors.size(), c.error ? 1u : 0u) << c.json;
        // EXPECT_EQ above does not end the test on a wrong count, so errors[0] is read only when
        // it exists.
        if (c.error && !errors.empty()) EXPECT_EQ(errors[0], "difficulty: expected \"easy\", \"normal\" or \"hard\"");
    }
}

TEST(DesktopSettings, AFileThatIsNotJsonGivesTheDefaultsAndOneLine) {
    std::vector<std::string> errors;
    EXPECT_EQ(Settings::Parse("{ not json", &errors), Settings{});
    EXPECT_EQ(errors.size(), 1u);
    errors.clear();
    // This text is valid JSON but an array rather than an object, and it must end the same way as
    // text that does not parse.
    EXPECT_EQ(Settings::Parse("[1, 2]", &errors), Settings{});
    EXPECT_EQ(errors.size(), 1u);
}

TEST(DesktopSettings, SavedSettingsReadBackTheSame) {
    testsupport::TempDir dir;
    // A setting lost between Save and Load is noticed only if its value here differs from the
    // default, so a newly added setting needs a non-default value in this list.
    Settings s;
    s.mouseSensitivity = 2.5f;
    s.invertY = true;
    s.effectsVolume = 0.3f;
    s.windowWidth = 2560;
    s.windowHeight = 1080;
    s.vsync = false;
    s.onScreenControls = OnScreenControls::Never;
    s.frameCounter = true;
    s.fieldOfView = 85;
    s.aimSensitivity = 0.4f;
    s.lookAcceleration = false;
    s.aimAssist = 0.75f;
    s.colourBlind = desktop::ColourBlind::Tritanopia;
    s.captions = true;
    s.textSize = 1.4f;
    s.hudScale = 0.8f;
    s.toggleCrouch = true;
    s.reducedFlashes = true;
    s.subtitles = true;
    s.difficulty = 2;
    s.touchLayout.standard["FireButton"] = {{0, 1}, {200, -220}, {180, 180}, 0.5f};
    s.touchLayout.secondFire = true;
    // The test creates neither "new" nor "folder", so Save must make the missing parent folders
    // itself.
    const auto file = dir.path() / "new" / "folder" / "settings.json";
    std::string error;
    ASSERT_TRUE(s.Save(file, &error)) << error;
    std::vector<std::string> errors;
    EXPECT_EQ(Settings::Load(file, &errors), s);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(DesktopSettings, TheFileLivesInTheUsersConfigFolder) {
    const char* keep = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because a later setenv may invalidate the pointer from getenv. The
    // pointer's null state is still used at the end, to tell a variable that was unset from one
    // that was empty.
    const std::string saved = keep ? keep : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(Settings::DefaultFile(), std::filesystem::path("/tmp/cfg/mission-shooter/settings.json"));
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative path is passed over for the .config folder. Going up twice from
    // .config/mission-shooter/settings.json leaves .config as the last name.
    EXPECT_EQ(Settings::DefaultFile().parent_path().parent_path().filename(), ".config");
    if (keep) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
