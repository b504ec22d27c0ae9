/*
 * Adds sound checks to the script commands by reading and clearing the engine's audio journal, and
 * wraps the expect command already registered so that other expectations pass through to it.
 */
#include "harness/SoundCommands.h"

#include <string>

#include "harness/Commands.h"
#include "platform/engine/media/AudioSource.h"

namespace harness {

void RegisterSoundCommands() {
    RegisterCommand("sound", [](CommandContext& c) {
        if (c.Arg(0) != "clear") throw ScriptError("sound: say clear");
        engine::AudioJournal::Clear();
    });
    // Copied before the name is registered again below; with no earlier command, previous stays
    // empty and is tested before it is called.
    const Command* core = FindCommand("expect");
    Command previous = core ? *core : Command{};
    RegisterCommand("expect", [previous](CommandContext& c) {
        if (c.Arg(0) != "sound") {
            if (!previous) throw ScriptError("unknown expectation '" + c.Arg(0) + "'");
            return previous(c);
        }
        const std::string& clip = c.Arg(1);
        const size_t got = engine::AudioJournal::PlaysOf(clip).size();
        if (c.Arg(2) == "any") {
            if (got == 0) throw ScriptFailure("expected sound " + clip + " played, got none");
            return;
        }
        const int want = c.Integer(2);
        // A negative N turns into a huge size_t here, so it fails instead of matching.
        if (got != static_cast<size_t>(want))
            throw ScriptFailure("expected sound " + clip + " " + std::to_string(want) + ", got " + std::to_string(got));
    });
}

}  // namespace harness
