// The mixer that plays the journal's sounds: volume, pitch, stopping a voice, loops.
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/Audio.h"

namespace {

using desktop::Clip;
using desktop::Mixer;

std::shared_ptr<const Clip> Constant(int samples, float value) {
    auto c = std::make_shared<Clip>();
    c->rate = 1000;
    c->samples.assign(static_cast<size_t>(samples), Clip::Pcm(value));
    return c;
}

// Frames mixed until the mixer falls silent (at most `limit`).
int FramesUntilSilent(Mixer& m, int limit = 10000) {
    std::vector<float> buf(2);
    for (int i = 0; i < limit; ++i) {
        m.Mix(buf.data(), 1);
        if (buf[0] == 0 && m.voiceCount() == 0) return i;
    }
    return limit;
}

TEST(Mixer, VolumeScalesAndPitchShortens) {
    struct Case {
        float volume, pitch;
        float level;
        int frames;
    } cases[] = {{1, 1, 0.5f, 100}, {0.5f, 1, 0.25f, 100}, {1, 2, 0.5f, 50}, {2, 0.5f, 0.5f, 200}};
    for (const auto& c : cases) {
        Mixer m(1000);
        m.Play(Constant(100, 0.5f), c.volume, c.pitch);
        std::vector<float> buf(2);
        m.Mix(buf.data(), 1);
        EXPECT_FLOAT_EQ(buf[0], c.level) << c.volume << " " << c.pitch;
        EXPECT_FLOAT_EQ(buf[1], c.level);
        EXPECT_NEAR(FramesUntilSilent(m) + 1, c.frames, 2) << "pitch " << c.pitch;
    }
}

TEST(Mixer, SilentPlaysAndRateConversion) {
    Mixer m(2000);
    m.Play(Constant(100, 0.5f), 1, 0);  // a game slowed to a stop: nothing
    m.Play(Constant(100, 0.5f), 1, std::nanf(""));
    m.Play(nullptr, 1, 1);
    EXPECT_EQ(m.voiceCount(), 0u);
    m.Play(Constant(100, 0.5f), 1, 1);  // a 1000 Hz clip on a 2000 Hz device lasts twice the frames
    EXPECT_NEAR(FramesUntilSilent(m) + 1, 200, 2);
}

TEST(Mixer, AVoiceStopsByItsIdAndALoopGoesOn) {
    Mixer m(1000);
    m.Play(Constant(10, 0.25f), 1, 1, /*loop=*/true, /*voice=*/7);
    m.Play(Constant(10, 0.25f), 1, 1, true, 8);
    std::vector<float> buf(2 * 100);
    m.Mix(buf.data(), 100);
    EXPECT_FLOAT_EQ(buf[2 * 99], 0.5f) << "both loops still play after ten rounds";
    m.Stop(7);
    m.Mix(buf.data(), 1);
    EXPECT_FLOAT_EQ(buf[0], 0.25f);
    m.Play(Constant(10, 0.5f), 1, 1, false, 8);  // a new play on voice 8 replaces its loop
    m.Mix(buf.data(), 1);
    EXPECT_FLOAT_EQ(buf[0], 0.5f);
    EXPECT_EQ(m.voiceCount(), 1u);
}

// The player's three volume settings: every sound at master x its kind's volume, changed at once for
// what already plays; nonsense values are heard as silence rather than as a blast.
TEST(Mixer, MasterMusicAndEffectsVolumes) {
    auto music = std::make_shared<Clip>(*Constant(1000, 0.5f));
    music->music = true;
    struct Case {
        float master, musicVol, effects;
        float heard;  // an effect and a music voice at 0.5 each
    } cases[] = {{1, 1, 1, 1.0f}, {0.5f, 1, 1, 0.5f}, {1, 0, 1, 0.5f}, {1, 1, 0.2f, 0.6f},
                 {2, 1, 1, 1.0f}, {-1, 1, 1, 0.0f}, {std::nanf(""), 1, 1, 0.0f}};
    for (const auto& c : cases) {
        Mixer m(1000);
        m.Play(Constant(1000, 0.5f), 1, 1);
        m.Play(music, 1, 1);
        std::vector<float> buf(2);
        m.Mix(buf.data(), 1);
        m.SetVolumes(c.master, c.musicVol, c.effects);
        m.Mix(buf.data(), 1);
        EXPECT_NEAR(buf[0], c.heard, 1e-5) << c.master << " " << c.musicVol << " " << c.effects;
    }
    Mixer m(1000);
    m.SetMusicVolume(0.25f);
    m.SetEffectsVolume(0.75f);
    m.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(m.musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(m.effectsVolume(), 0.75f);
    EXPECT_FLOAT_EQ(m.masterVolume(), 0.5f);
}

TEST(Mixer, PanLeavesTheNearEarAtFullLevel) {
    Mixer m(1000);
    m.Play(Constant(100, 0.5f), 1, 1, false, 0, 1.0f);
    m.Play(Constant(100, 0.5f), 1, 1, false, 0, -0.5f);
    std::vector<float> buf(2);
    m.Mix(buf.data(), 1);
    EXPECT_FLOAT_EQ(buf[0], 0.5f * 0 + 0.5f);        // left: the right-hand voice is gone, the other full
    EXPECT_FLOAT_EQ(buf[1], 0.5f + 0.5f * 0.5f);     // right: full, and half of the left-hand voice
}

// A long burst of gunfire takes the oldest shots' voices, never the music playing under it.
TEST(Mixer, ABurstGivesWayToItselfNotToTheMusic) {
    Mixer m(1000);
    m.Play(Constant(100, 0.01f), 1, 1, /*loop=*/true, /*voice=*/1);
    for (int i = 0; i < 100; ++i) m.Play(Constant(100, 0.01f), 1, 1);
    EXPECT_EQ(m.voiceCount(), Mixer::kMaxVoices);
    m.Stop(1);
    EXPECT_EQ(m.voiceCount(), Mixer::kMaxVoices - 1) << "the music was still there to stop";
}

TEST(Tones, EachNameHasItsOwnToneAndASpecGivesAnExactOne) {
    const Clip a = desktop::GenerateTone("clip:kit_shot", 8000), b = desktop::GenerateTone("clip:kit_reload", 8000);
    EXPECT_TRUE(a.generated);
    EXPECT_GT(a.samples.size(), 0u);
    EXPECT_NE(a.samples, b.samples);
    const Clip t = desktop::GenerateTone("tone:100:0.5", 8000);
    EXPECT_EQ(t.samples.size(), 4000u);
    // 100 Hz at 8000 samples a second: the wave repeats every 80 samples.
    EXPECT_NEAR(t.at(1000 + 20), -t.at(1000 + 60), 0.02f);
    EXPECT_GT(std::fabs(t.at(1000 + 20)), 0.1f) << "the tone is heard";
}

}  // namespace
