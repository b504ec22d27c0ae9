// Any bytes as a recording given to --replay: read and checked as the replay does before it plays a
// frame. A crash, a sanitizer report, an exception past the reader or a hang is a finding; what it
// accepts must be playable: frames in order within the bound, the end at or after the last frame.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::Recording rec;
    std::string error;
    if (app::ParseRecording(std::string(reinterpret_cast<const char*>(data), size), rec, error)) {
        long long last = 0;
        for (const auto& [f, line] : rec.frames) {
            if (f <= last || f > app::kMaxRecordingFrames) __builtin_trap();
            last = f;
        }
        if (rec.end < last || rec.end > app::kMaxRecordingFrames) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // every refusal says why
    }
    return 0;
}
