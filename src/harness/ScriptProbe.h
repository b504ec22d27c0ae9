#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace harness {

// A small component the runner's own fixture scenes use to see clicks, calls and frames.
// Registered only by the headless runner.
class ScriptProbe : public engine::Component {
public:
    int count = 0;
    int frames = 0;
    std::string label;

    void Update() override { ++frames; }
    void Add(int amount) { count += amount; }
    void Say(const std::string& text);
};

void RegisterScriptProbe(engine::Registry& r);

}  // namespace harness
