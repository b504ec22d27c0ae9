// The engine's recorded plays become voices: stops end them, muted and silent stand-in loops are not
// heard, and a sound far from the camera is quieter than one beside it.
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/Assets.h"
#include "desktop/Sound.h"
#include "platform/engine/media/AudioSource.h"
#include "support/Services.h"

namespace {

using engine::AudioJournal;
using engine::AudioPlay;

AudioPlay Play(const char* clip, uint64_t voice = 0) {
    AudioPlay p;
    p.kind = voice ? AudioPlay::Kind::Play : AudioPlay::Kind::OneShot;
    p.clip = clip;
    p.voice = voice;
    return p;
}

// The loudest sample of the next stretch of sound.
float Peak(desktop::Mixer& m) {
    std::vector<float> buf(2 * 2000);
    m.Mix(buf.data(), 2000);
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    return peak;
}

class JournalTest : public ::testing::Test {
protected:
    testsupport::BoundServices services;  // a journal of the test's own
    desktop::AssetStore assets{nullptr, {}, 44100};
    desktop::SoundOutput out{assets, /*openDevice=*/false};
};

TEST_F(JournalTest, PlaysStartVoicesAndStopsEndThem) {
    AudioJournal::Record(Play("clip:kit_shot"));
    AudioJournal::Record(Play("clip:kit_reload", 5));
    AudioPlay muted = Play("clip:kit_empty");
    muted.muted = true;
    AudioJournal::Record(muted);
    AudioPlay engine = Play("clip:engine_hum", 6);
    engine.loop = true;  // nothing behind it but a stand-in tone: a looping beep would only annoy
    AudioJournal::Record(engine);
    AudioPlay music = Play("clip:menu_music", 9);
    music.loop = true;  // the game's own music loop plays
    AudioJournal::Record(music);
    out.Update();
    EXPECT_EQ(out.mixer().voiceCount(), 3u);
    AudioPlay stop;
    stop.kind = AudioPlay::Kind::Stop;
    stop.voice = 5;
    AudioJournal::Record(stop);
    out.Update();
    EXPECT_EQ(out.mixer().voiceCount(), 2u);
    out.Update();  // nothing new: nothing plays twice
    EXPECT_EQ(out.mixer().voiceCount(), 2u);
    // The engine learns how long the clip really is.
    EXPECT_NEAR(engine::AudioClips::Length({"clip:kit_shot"}), assets.Sound("clip:kit_shot")->seconds(), 1e-4);
}

TEST_F(JournalTest, PositionalSoundsFadeWithDistanceAndVolumeScales) {
    auto peakOf = [&](float distance, float blend, float volume) {
        out.mixer().StopAll();
        AudioPlay p = Play("tone:440:0.05");
        p.position = {0, 0, distance};
        p.spatialBlend = blend;
        p.volume = volume;
        AudioJournal::Record(p);
        out.Update();
        return Peak(out.mixer());
    };
    const float near = peakOf(1, 1, 1), far = peakOf(40, 1, 1), flatFar = peakOf(40, 0, 1), half = peakOf(1, 1, 0.5f);
    EXPECT_GT(near, 0.2f);
    EXPECT_LT(far, near * 0.3f);
    EXPECT_NEAR(flatFar, near, 1e-3) << "a flat sound ignores distance";
    EXPECT_NEAR(half, near * 0.5f, 1e-3);
}

// Where a positional sound is heard from: full level inside its near distance, quieter further out,
// silent past its far distance, and more in the ear on its side.
TEST(SoundPlacement, DistanceAndSide) {
    AudioPlay p = Play("clip:kit_npc_shot");
    p.spatialBlend = 1;
    p.minDistance = 2;
    p.maxDistance = 100;
    const engine::Vec3 listener{0, 0, 0}, right{1, 0, 0};
    auto at = [&](engine::Vec3 where) {
        p.position = where;
        return desktop::SoundOutput::Place(p, listener, right);
    };
    EXPECT_FLOAT_EQ(at({0, 0, 1.5f}).volume, 1.0f);
    const float ten = at({0, 0, 10}).volume, fifty = at({0, 0, 50}).volume;
    EXPECT_LT(ten, 1.0f);
    EXPECT_LT(fifty, ten);
    EXPECT_GT(fifty, 0.0f);
    EXPECT_EQ(at({0, 0, 100}).volume, 0.0f);
    EXPECT_EQ(at({0, 0, 300}).volume, 0.0f);
    EXPECT_GT(at({10, 0, 0}).pan, 0.5f) << "to the right";
    EXPECT_LT(at({-10, 0, 0}).pan, -0.5f) << "to the left";
    EXPECT_NEAR(at({0, 0, 10}).pan, 0.0f, 1e-5) << "straight ahead";
    p.spatialBlend = 0;
    EXPECT_FLOAT_EQ(at({0, 0, 300}).volume, 1.0f) << "a flat sound ignores distance";
    EXPECT_FLOAT_EQ(at({10, 0, 0}).pan, 0.0f);
}

}  // namespace
