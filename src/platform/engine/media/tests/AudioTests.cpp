/*
 * Plays sounds on a small level and reads back what AudioJournal recorded and what each source
 * says about itself. A fresh engine is built from kLevel for each test, with journal and clip
 * lengths bound by the test's own services. A Play, a one-shot and a play at a point each leave an
 * entry, and the voice number in an entry ties it to the source that is playing, or to none. Time
 * moves only through engine.Frame, so how long a clip runs is counted in frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/EngineTypes.h"
#include "platform/engine/ui/tests/MiniScene.h"
#include "support/Services.h"

using namespace engine;

namespace {

// A player with two sound sources and a warning image carrying its own, as a level holds them.
constexpr const char* kLevel = R"({ "objects": [
  { "name": "Player", "position": [1, 2, 3], "components": [
      { "type": "AudioSource", "playOnAwake": false, "volume": 0.8 },
      { "type": "AudioSource", "playOnAwake": false, "pitch": 1.2 } ] },
  { "name": "HealthImage", "active": false, "components": [
      { "type": "AudioSource", "clip": "clip:heartbeat", "loop": true } ] } ] })";

// services is declared before engine, so it is built first and destroyed last. The pointers in
// player belong to the level's objects: player[0] is the source with volume 0.8, player[1] the one
// with pitch 1.2.
struct AudioFixture : ::testing::Test {
    testsupport::BoundServices services;  // a journal and clip lengths of the test's own
    Engine engine;
    std::vector<AudioSource*> player;
    void SetUp() override {
        platform::RegisterEngineTypes(engine::Registry::Get());
        minis::Build(engine, kLevel);
        engine.Find("/Player")->GetComponents(player);
    }
};

}  // namespace

TEST_F(AudioFixture, PlaysAreJournalledWithClipVolumePitchAndSource) {
    player[0]->clip = {"clip:pain_big"};
    player[0]->Play();
    player[1]->PlayOneShot({"clip:hitmarker"}, 0.5f);
    AudioSource::PlayClipAtPoint({"clip:headshot"}, {5, 0, 5}, 0.6f);

    const auto all = AudioJournal::All();
    // An assert rather than an expect: the lines below index three entries and would read past the
    // end of a shorter list.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, AudioPlay::Kind::Play);
    EXPECT_EQ(all[0].clip, "clip:pain_big");
    EXPECT_FLOAT_EQ(all[0].volume, 0.8f);
    EXPECT_EQ(all[0].sourcePath, "/Player");
    EXPECT_EQ(all[0].position, Vec3(1, 2, 3));
    EXPECT_EQ(all[1].kind, AudioPlay::Kind::OneShot);
    EXPECT_FLOAT_EQ(all[1].volume, 0.5f);  // the source's 1 x the one-shot scale
    EXPECT_FLOAT_EQ(all[1].pitch, 1.2f);
    EXPECT_EQ(all[2].kind, AudioPlay::Kind::AtPoint);
    EXPECT_FLOAT_EQ(all[2].volume, 0.6f);
    EXPECT_EQ(all[2].sourcePath, "");
    EXPECT_LT(all[0].seq, all[1].seq);
    // Since leaves out the entry whose number it is given: of three entries, only the third comes
    // after the second.
    EXPECT_EQ(AudioJournal::Since(all[1].seq).size(), 1u);
    EXPECT_TRUE(player[0]->isPlaying());
    EXPECT_EQ(AudioSource::PlayingVoice(all[0].voice), player[0]);
    EXPECT_FALSE(player[1]->isPlaying());  // a one-shot leaves the source's own voice alone
    EXPECT_EQ(AudioSource::PlayingVoice(all[1].voice), nullptr);
}

TEST_F(AudioFixture, SilentSourcesPlayNothing) {
    struct Case {
        const char* what;
        bool objectActive, enabled;
    };
    const Case cases[] = {{"disabled source", true, false}, {"inactive object", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioJournal::Clear();
        // Both switches are set on each pass, so the source disabled by the first case is enabled
        // again for the second and only the inactive object keeps it silent.
        engine.Find("/Player")->SetActive(c.objectActive);
        player[0]->SetEnabled(c.enabled);
        player[0]->clip = {"clip:pain_big"};
        player[0]->Play();
        player[0]->PlayOneShot({"clip:die"});
        EXPECT_TRUE(AudioJournal::All().empty());
        EXPECT_FALSE(player[0]->isPlaying());
    }
}

TEST_F(AudioFixture, WarningSoundPlaysWhenShownAndStopsWhenItsSourceIsDisabled) {
    GameObject& image = *engine.Find("/HealthImage");
    auto* warning = image.GetComponent<AudioSource>();
    EXPECT_TRUE(AudioJournal::PlaysOf("clip:heartbeat").empty());
    image.SetActive(true);  // plays on awake
    ASSERT_EQ(AudioJournal::PlaysOf("clip:heartbeat").size(), 1u);
    EXPECT_TRUE(AudioJournal::PlaysOf("clip:heartbeat")[0].loop);
    // 300 frames of 1/60 s make 5 s.
    for (int i = 0; i < 300; ++i) engine.Frame(1.0 / 60);
    EXPECT_TRUE(warning->isPlaying());  // a loop runs on

    warning->SetEnabled(false);
    EXPECT_FALSE(warning->isPlaying());
    const auto last = AudioJournal::All().back();
    EXPECT_EQ(last.kind, AudioPlay::Kind::Stop);
    // The Stop entry carries the voice number of the play it ends, which is how the two are
    // matched.
    EXPECT_EQ(last.voice, AudioJournal::PlaysOf("clip:heartbeat")[0].voice);
    warning->SetEnabled(true);  // re-armed for the next warning
    EXPECT_EQ(AudioJournal::PlaysOf("clip:heartbeat").size(), 2u);
}

TEST_F(AudioFixture, ClipRunsOutByItsLengthTimesPitch) {
    // One second of clip at pitch 0.5 lasts 1 / 0.5 = 2 s. 110 frames reach 1.83 s, and 15 more
    // make 125 frames, or 2.08 s.
    AudioClips::SetLength("clip:bullet_time", 1.0f);
    player[0]->clip = {"clip:bullet_time"};
    player[0]->pitch = 0.5f;  // the game slowed down: the clip lasts twice as long
    player[0]->Play();
    for (int i = 0; i < 110; ++i) engine.Frame(1.0 / 60);  // 1.83 s
    EXPECT_TRUE(player[0]->isPlaying());
    for (int i = 0; i < 15; ++i) engine.Frame(1.0 / 60);  // past 2 s
    EXPECT_FALSE(player[0]->isPlaying());
}
