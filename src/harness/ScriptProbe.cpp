/*
 * Puts the probe's messages in the engine log, and lists the probe in a registry under the names
 * by which its fields, its frame count and its two handlers are reached.
 */
#include "harness/ScriptProbe.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace harness {

void ScriptProbe::Say(const std::string& text) { engine::Log::Info(text); }

void RegisterScriptProbe(engine::Registry& r) {
    r.Add<ScriptProbe>("ScriptProbe")
        .Field("count", &ScriptProbe::count, "raised by the Add handler")
        .State("frames", &ScriptProbe::frames, "frames the probe has run")
        .Field("label", &ScriptProbe::label, "a text for scripts to set and read")
        .Handler("Add", &ScriptProbe::Add)
        .Handler("Say", &ScriptProbe::Say);
}

}  // namespace harness
