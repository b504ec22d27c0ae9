#pragma once
// What a running application owns, owned by one test instead: a registry, a random generator, the
// application state and the touch input, bound to the static facades for the test's length. Each
// test starts from fresh ones and leaves nothing behind, so no test resets a facade by hand.
// (Tests that boot the whole game use app::Application itself.)
#include <cstdint>

#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/touch/TouchInput.h"

namespace testsupport {

struct BoundServices {
    engine::Registry registry;
    engine::RandomGenerator random;
    engine::AppState app;
    touch::TouchState touch;

    explicit BoundServices(uint64_t seed = 1) {
        engine::Registry::Use(&registry);
        engine::Random::Use(&random);
        engine::Application::Use(&app);
        touch::TouchInput::Use(&touch);
        engine::Random::Seed(seed);
    }
    ~BoundServices() {
        touch::TouchInput::Use(nullptr);
        engine::Application::Use(nullptr);
        engine::Random::Use(nullptr);
        engine::Registry::Use(nullptr);
    }
    BoundServices(const BoundServices&) = delete;
    BoundServices& operator=(const BoundServices&) = delete;
};

// What the media layer remembers of a run (the audio journal, clip lengths, shared materials), owned
// by one test and bound for its length.
struct BoundMedia {
    engine::AudioMemory audio;
    engine::MaterialTable materials;

    BoundMedia() {
        engine::AudioJournal::Use(&audio);
        engine::Materials::Use(&materials);
    }
    ~BoundMedia() {
        engine::Materials::Use(nullptr);
        engine::AudioJournal::Use(nullptr);
    }
    BoundMedia(const BoundMedia&) = delete;
    BoundMedia& operator=(const BoundMedia&) = delete;
};

}  // namespace testsupport
