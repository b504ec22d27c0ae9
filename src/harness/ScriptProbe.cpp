#include "harness/ScriptProbe.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace harness {

void ScriptProbe::Say(const std::string& text) { engine::Log::Info(text); }

void RegisterScriptProbe(engine::Registry& r) {
    r.Add<ScriptProbe>("ScriptProbe")
        .Field("count", &ScriptProbe::count)
        .Field("frames", &ScriptProbe::frames)
        .Field("label", &ScriptProbe::label)
        .Handler("Add", &ScriptProbe::Add)
        .Handler("Say", &ScriptProbe::Say);
}

}  // namespace harness
