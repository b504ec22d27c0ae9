// Any bytes as a model of the art cache: read as the window reads soldier.glb. A crash, a sanitizer
// report (an over-read, a conversion that does not fit, a wrapped count) or a hang is a finding; a
// refusal is the expected answer to nearly every input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "art/ModelReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    art::Model model;
    std::string error;
    if (art::ReadModel(std::string(reinterpret_cast<const char*>(data), size), "fuzz.glb", model, &error)) {
        // What the renderer walks: every part's vertices, eight floats each.
        for (const auto& node : model.nodes)
            for (const auto& part : node.parts)
                if (part.vertices.size() % 8 != 0) __builtin_trap();
    }
    return 0;
}
