#pragma once
// What a running application owns, owned by one test instead and bound the same way (the one
// platform::ServiceBinding): a registry, a random generator, the application state, the touch input,
// the screen, the media layer's memory, an advert network and, where the test asks, a save and a
// scene loader. Each test starts from fresh ones and leaves nothing behind, class-wide values
// included, so no test resets a facade by hand. (Tests that boot the whole game use app::Game.)
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Services.h"

namespace testsupport {

class BoundServices {
public:
    // saveDir: a save is opened there; dataDir: a scene loader reads that data folder.
    explicit BoundServices(uint64_t seed = 1, const std::filesystem::path& saveDir = {},
                           const std::filesystem::path& dataDir = {})
        : binding_(Prepare(services_, saveDir, dataDir)) {
        engine::Random::Seed(seed);
    }
    BoundServices(const BoundServices&) = delete;
    BoundServices& operator=(const BoundServices&) = delete;

    platform::Services& services() { return services_; }
    engine::Registry& registry() { return services_.registry; }
    store::Store& save() { return *services_.store; }
    const scene::SceneLoader& loader() const { return *services_.loader; }

private:
    static platform::Services& Prepare(platform::Services& s, const std::filesystem::path& saveDir,
                                       const std::filesystem::path& dataDir) {
        if (!saveDir.empty()) {
            std::string error;
            s.store = store::Store::Open(saveDir, &error);
            if (!s.store) throw std::runtime_error(error);
        }
        if (!dataDir.empty()) s.loader = std::make_unique<scene::SceneLoader>(dataDir);
        return s;
    }

    platform::Services services_;
    platform::ServiceBinding binding_;
};

}  // namespace testsupport
