// Feeds arbitrary bytes to the scene loader as a scene file. Anything but a clean LoadError (a crash,
// a sanitizer report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/tests/TestTypes.h"

#ifndef MS_FUZZ_DATA_DIR
#error "MS_FUZZ_DATA_DIR names the data folder with the prefabs the inputs may use"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (scenetest::RegisterTestTypes(), true);
    static engine::Engine engine;
    static const scene::SceneLoader loader(MS_FUZZ_DATA_DIR);
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Scene s("Fuzz", -1);
    try {
        loader.LoadText(s, text, "fuzz.json");
    } catch (const scene::LoadError&) {
    }
    return 0;
}
