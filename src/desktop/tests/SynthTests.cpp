// The game's generated sounds: the same seed makes the same bytes, every clip the game names is made,
// and each sound sits at a sensible level and length; loops join without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "desktop/Audio.h"
#include "desktop/Synth.h"
#include "support/TestSupport.h"

namespace {

using desktop::SynthNames;
using desktop::Synthesize;

uint64_t SetHash(uint32_t seed) {
    uint64_t h = 1469598103934665603ull;
    for (const std::string& name : SynthNames()) h = desktop::HashPcm(Synthesize(name, seed).pcm, h);
    return h;
}

TEST(Synth, TheSameSeedMakesTheSameBytesAndAnotherSeedOthers) {
    const uint64_t a = SetHash(desktop::kSoundSeed);
    EXPECT_EQ(a, SetHash(desktop::kSoundSeed));
    EXPECT_NE(a, SetHash(desktop::kSoundSeed + 1));
    // Two sounds of one recipe family still differ from each other.
    EXPECT_NE(Synthesize("rifle_shot").pcm, Synthesize("carbine_shot").pcm);
    EXPECT_TRUE(Synthesize("no_such_sound").pcm.empty());
}

// Every clip the asset list hands to the generator is one it knows, and the sounds the game plays
// for its events are all there.
TEST(Synth, EveryGeneratedClipOfTheAssetListIsMade) {
    std::ifstream in(testsupport::DataDir() / "assets.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::regex entry("\"clip:([a-z_0-9]+)\"\\s*:\\s*\\{\\s*\"builtin\"\\s*:\\s*\"synth\"");
    std::set<std::string> listed;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), entry); it != std::sregex_iterator(); ++it)
        listed.insert((*it)[1]);
    for (const std::string& name : listed) EXPECT_TRUE(desktop::CanSynthesize(name)) << name;
    for (const char* needed : {"kit_shot", "sniper_shot", "kit_reload", "shotgun_reload", "kit_empty", "step_sand",
                               "step_metal", "pain_big", "player_die", "enemy_pain", "enemy_death", "headshot",
                               "hit_marker", "kit_throw", "grenade_land", "kit_explosion", "ui_click", "health_warning", "bomb_beep",
                               "bomb_explosion", "menu_music", "gameplay_music"})
        EXPECT_TRUE(listed.count(needed)) << needed << " is not in the asset list";
}

TEST(Synth, EachSoundHasALevelALengthAndLoopsJoin) {
    for (const std::string& name : SynthNames()) {
        const desktop::SynthSound s = Synthesize(name);
        ASSERT_FALSE(s.pcm.empty()) << name;
        int peak = 0;
        double energy = 0;
        for (int16_t v : s.pcm) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            energy += static_cast<double>(v) * v;
        }
        const double rms = std::sqrt(energy / static_cast<double>(s.pcm.size())) / 32767.0;
        EXPECT_GT(peak, 32767 * 0.2) << name << " is too quiet";
        EXPECT_LT(peak, 32767) << name << " clips";
        EXPECT_GT(rms, 0.005) << name << " is mostly silence";
        EXPECT_GE(s.seconds(), 0.05f) << name;
        EXPECT_LE(s.seconds(), s.music ? 30.0f : 3.5f) << name;
        if (s.loops) {
            // Where the loop comes round, the wave carries on: no jump bigger than the sound's own steps.
            int largest = 0;
            for (size_t i = 1; i < s.pcm.size(); ++i) largest = std::max(largest, std::abs(s.pcm[i] - s.pcm[i - 1]));
            EXPECT_LE(std::abs(s.pcm.front() - s.pcm.back()), largest) << name;
        } else {
            EXPECT_LT(std::abs(s.pcm.back()), 200) << name << " ends on a click";
        }
    }
    EXPECT_TRUE(Synthesize("menu_music").music);
    EXPECT_FALSE(Synthesize("rifle_shot").music);
    EXPECT_GE(Synthesize("gameplay_music").seconds(), 8.0f);
}

TEST(Synth, AWavFileOfTheSound) {
    const desktop::SynthSound s = Synthesize("ui_click");
    const std::string wav = desktop::EncodeWav(s);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.size(), 44 + s.pcm.size() * 2);
}

}  // namespace
