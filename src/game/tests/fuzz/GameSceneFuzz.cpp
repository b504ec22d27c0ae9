// Feeds arbitrary bytes to the scene loader with every type of the game registered and the game's own
// prefabs and assets at hand, so the game's field conversions are fuzzed too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "types/TypeList.h"
#include "platform/engine/Registry.h"
#include "platform/scene/SceneLoader.h"

#ifndef MS_FUZZ_GAME_DATA_DIR
#error "MS_FUZZ_GAME_DATA_DIR names the game's data folder"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (game::RegisterAllTypes(engine::Registry::Get()), true);
    static engine::Engine engine;
    static const scene::SceneLoader loader(MS_FUZZ_GAME_DATA_DIR);
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Scene s("Fuzz", -1);
    try {
        loader.LoadText(s, text, "fuzz.json");
    } catch (const scene::LoadError&) {
    }
    return 0;
}
