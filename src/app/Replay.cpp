/*
 * Writes a play session to a text file of JSON lines and plays such a file back, comparing state
 * hashes on the way. While recording, the game calls the recorder before and after each frame, and
 * observers hand it button clicks and advert answers; only what changed becomes a line. Playing
 * back checks the whole file first, then rebuilds the starting save in a temporary folder, runs a
 * game on it and gives it the same inputs frame by frame. Both sides share the hash functions and
 * the rule that a field left out means "as before", so a change to one side needs the same change
 * to the other.
 */
#include "app/Replay.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "app/Game.h"
#include "game/KeyRanges.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/StrictJson.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/ui/Button.h"
#include "platform/scene/StateHash.h"
#include "platform/store/Store.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Mixes n bytes into h and returns the new hash, so calls chain by passing the last result back
// in. The unsigned product wraps at 64 bits by design. Each byte is mixed in before the
// multiplication, so the order of bytes and of calls counts.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
    return h;
}
// Hashes the bytes of v as they lie in memory. Give it plain numbers only: padding inside a struct
// has no fixed value and would make equal objects hash differently.
template <class T>
uint64_t FnvValue(uint64_t h, const T& v) {
    return Fnv(h, &v, sizeof v);
}

// Lower case without leading zeros, so 255 gives "ff". Hashes are compared as these texts, so both
// sides have to be written by this function.
std::string Hex(uint64_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

// Each button becomes a pair of flags, such as [true,false], and each axis a number. Both maps
// start as objects, so an empty one is written as {} and not as null, which CheckWrites would
// refuse.
json WritesJson(const touch::TouchInput::Written& w) {
    json j;
    json buttons = json::object();
    for (const auto& [name, flags] : w.buttons) buttons[name] = {flags.first, flags.second};
    json axes = json::object();
    for (const auto& [name, v] : w.axes) axes[name] = v;
    j["buttons"] = buttons;
    j["axes"] = axes;
    return j;
}

// What changed since the last frame; the whole state when something was dropped (an input reset).
json WritesChange(const touch::TouchInput::Written& before, const touch::TouchInput::Written& now) {
    // A change can add or overwrite a name but has no way to say that one is gone. If Fire and
    // Jump were there before and only Fire is now, the line has to carry everything with "full"
    // set, so that ApplyChange empties its state first.
    bool dropped = false;
    for (const auto& [name, f] : before.buttons) dropped |= !now.buttons.count(name);
    for (const auto& [name, v] : before.axes) dropped |= !now.axes.count(name);
    if (dropped) {
        json j = WritesJson(now);
        j["full"] = true;
        return j;
    }
    json buttons = json::object(), axes = json::object();
    for (const auto& [name, flags] : now.buttons) {
        auto it = before.buttons.find(name);
        if (it == before.buttons.end() || it->second != flags) buttons[name] = {flags.first, flags.second};
    }
    for (const auto& [name, v] : now.axes) {
        auto it = before.axes.find(name);
        // Comparing bits instead of values tells 0.0 from -0.0 and counts an unchanged NaN as
        // unchanged.
        if (it == before.axes.end() || std::bit_cast<uint32_t>(it->second) != std::bit_cast<uint32_t>(v))
            axes[name] = v;
    }
    json j = json::object();
    if (!buttons.empty()) j["buttons"] = buttons;
    if (!axes.empty()) j["axes"] = axes;
    return j;
}

// The reverse of WritesChange: names in the change overwrite, the others keep their value. The
// at() and get() calls would throw on a wrong shape, so a change must have passed CheckWrites
// first.
void ApplyChange(touch::TouchInput::Written& w, const json& change) {
    if (change.value("full", false)) w = {};
    if (change.contains("buttons"))
        for (const auto& [name, flags] : change["buttons"].items())
            w.buttons[name] = {flags.at(0).get<bool>(), flags.at(1).get<bool>()};
    if (change.contains("axes"))
        for (const auto& [name, v] : change["axes"].items()) w.axes[name] = v.get<float>();
}

bool GiveAnswer(const std::string& answer) {
    if (answer == "close") return adsdk::CloseShown();
    if (answer == "earn") return adsdk::EarnReward();
    if (answer == "click") return adsdk::ClickShown();
    if (answer == "dismiss") return adsdk::DismissConsentForm();
    // For "answer 2 declined" the number starts at index 7 and atoi stops at the space, giving 2.
    // Whatever lacks the word "declined" counts as agreed, which is enough because IsAnswer lets
    // only the two words through.
    if (answer.rfind("answer ", 0) == 0)
        return adsdk::AnswerConsentForm(static_cast<adsdk::ConsentStatus>(std::atoi(answer.c_str() + 7)),
                                        answer.find("declined") == std::string::npos);
    return false;
}

// False when the path finds no object, when the object has no button, or when the button does not
// take the click.
bool ClickPath(engine::Engine& e, const std::string& path) {
    engine::GameObject* g = e.Find(path);
    engine::Button* b = g ? g->GetComponent<engine::Button>() : nullptr;
    return b && b->Click();
}

// One recorded input: ["click", PATH] or ["ads", ANSWER]. False when it found nothing to act on.
bool Give(engine::Engine& e, const json& input) {
    const std::string kind = input.at(0).get<std::string>(), what = input.at(1).get<std::string>();
    // Every kind but "click" is taken as an advert answer; CheckInputs has refused other kinds by
    // then.
    return kind == "click" ? ClickPath(e, what) : GiveAnswer(what);
}

}  // namespace

// One number for the names and contents of all regular files below the folder. It goes into a
// recording's header, and Replay refuses a recording whose number differs from that of its own
// data. A folder that does not exist gives the hash of no files rather than an error.
uint64_t DataHash(const fs::path& dataDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dataDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), dataDir, ec));
    // A folder is walked in no fixed order, so without the sort the same data could hash
    // differently on two machines.
    std::sort(files.begin(), files.end());
    uint64_t h = kFnvOffset;
    for (const fs::path& f : files) {
        const std::string name = f.generic_string();
        // The extra byte is the string's closing zero. Together with the size hashed before the
        // contents it marks where each part ends, so moving bytes from a name into a file's
        // contents changes what is hashed.
        h = Fnv(h, name.data(), name.size() + 1);
        std::ifstream in(dataDir / f, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string b = bytes.str();
        h = FnvValue(h, static_cast<uint64_t>(b.size()));  // the same on 32-bit WebAssembly
        h = Fnv(h, b.data(), b.size());
    }
    return h;
}

// The fingerprint of a running session: the scenes, the random generator and the clock. The times
// go in bit by bit, so a difference in the last digit of a sum of frame lengths already shows.
// Adding, dropping or reordering a value makes the hashes in existing recordings fail.
uint64_t SessionStateHash(const engine::Engine& engine) {
    uint64_t h = FnvValue(kFnvOffset, scene::StateHash(engine));
    h = FnvValue(h, engine::Random::Fingerprint());
    // The cast only serves to reach time(); nothing is written through the reference.
    const engine::TimeState& t = const_cast<engine::Engine&>(engine).time();
    h = FnvValue(h, std::bit_cast<uint64_t>(t.time));
    h = FnvValue(h, std::bit_cast<uint64_t>(t.unscaledTime));
    h = FnvValue(h, std::bit_cast<uint32_t>(t.timeScale));
    h = FnvValue(h, t.frameCount);
    return h;
}

// ---- recording --------------------------------------------------------------------------------

Recorder::Recorder(Game& app, const fs::path& file) : app_(app), file_(file), out_(file, std::ios::trunc) {
    // Opening has already emptied an older file of that name, so a failure further down does not
    // bring it back.
    if (!out_) throw std::runtime_error("--record: cannot write " + file.string());
    std::vector<store::Store::Entry> entries;
    std::string error;
    if (!app.save().Entries(entries, &error)) throw std::runtime_error("--record: cannot read the save: " + error);
    json save = json::object();
    for (const auto& [k, v] : entries) save[k] = v;
    const Options& o = app.options();
    // Everything a replay needs to begin from the same point. The difficulty is asked of the
    // running application and not taken from the options.
    json header = {{"recording", kRecordingVersion},  {"seed", o.seed},
                   {"data", Hex(DataHash(o.dataDir))}, {"ads", o.adsSettings},
                   {"save", save}, {"difficulty", engine::Application::difficulty()}};
    // The consent answer remembered beside the save is part of where the session started.
    if (const std::optional<bool> consent = adsdk::RememberedConsent()) header["consent"] = *consent;
    out_ << header.dump() << "\n";
    // The header goes to the disk at once: a file that takes nothing is told before the run, not after.
    out_.flush();
    CheckWritten();
    // The first frame's input is told as a change against this state.
    lastWrites_ = touch::TouchInput::CurrentWrites();
    // Both observers hold this recorder's address, so the destructor has to take them away before
    // the object is gone.
    engine::Button::ObserveClicks([this](engine::Button& b) { Note("click", b.gameObject().Path()); });
    adsdk::ObserveAnswers([this](const std::string& answer) { Note("ads", answer); });
}

Recorder::~Recorder() {
    // This clears whatever observers are set, not just this recorder's own. Game::Start therefore
    // ends the old recorder before making a new one; the other way round, the new one would lose
    // its observers here.
    engine::Button::ObserveClicks(nullptr);
    adsdk::ObserveAnswers(nullptr);
    // The frame count closes the recording. It also covers quiet frames after the last written
    // line, and ParseRecording refuses a file without it as cut short.
    out_ << json{{"end", frame_}}.dump() << "\n";
    // Closing pushes out what is still buffered, so a last failed write only shows in the check
    // after it.
    out_.close();
    CheckWritten();
}

// A full disk or a file that takes no bytes: said once, and the run ends with a failure (main reads
// the run's recordingFailed), so nobody keeps a recording that is not all there.
void Recorder::CheckWritten() {
    if (out_.good() && !failed_) return;
    if (!failed_) {
        failed_ = true;
        // Said once for the run, however many times a script restarts the game.
        const auto& runFailed = app_.options().recordingFailed;
        // exchange returns the former value: the first game to fail gets false and prints, a later
        // one gets true and stays silent. Without a shared flag each game prints for itself.
        if (runFailed && runFailed->exchange(true)) return;
        engine::Log::ErrorToConsole("--record: cannot write " + file_.string() + " (" + std::strerror(errno) +
                                    "); the recording is not complete");
    }
}

// Sorts an input by when it came. Between BeforeFrame and AfterFrame it belongs inside the running
// frame, and the replay hands it to the engine's input queue; otherwise it came ahead of the next
// frame, and the replay gives it before that frame starts.
void Recorder::Note(const char* kind, const std::string& what) {
    (inFrame_ ? queued_ : pre_).push_back({kind, what});
}

// Runs before the touch input begins its frame, so it sees what the front end wrote for this
// frame. Frames count from 1.
void Recorder::BeforeFrame(double realSeconds) {
    ++frame_;
    inFrame_ = true;
    json line = json::object();
    // A frame length is written only when it differs from the last one, and the replay keeps using
    // the last it read. A steady run of equal frames thus costs one "dt".
    if (realSeconds != lastDt_) line["dt"] = realSeconds;
    lastDt_ = realSeconds;
    const touch::TouchInput::Written now = touch::TouchInput::CurrentWrites();
    if (!(now == lastWrites_)) line["in"] = WritesChange(lastWrites_, now);
    if (!pre_.empty()) line["pre"] = std::move(pre_);
    pre_ = json::array();
    // The line waits here because inputs given inside the frame and the state hash are known only
    // after it.
    pendingLine_ = std::move(line);
}

void Recorder::AfterFrame() {
    inFrame_ = false;
    // The frame turns taps into releases; what the front end writes next is told against this.
    lastWrites_ = touch::TouchInput::CurrentWrites();
    json line = std::move(pendingLine_);
    pendingLine_ = json::object();
    if (!queued_.empty()) line["queued"] = std::move(queued_);
    queued_ = json::array();
    if (frame_ % kCheckpointFrames == 0) line["hash"] = Hex(SessionStateHash(app_.engine()));
    // A frame that brought nothing new leaves no line, and the replay takes a missing number as
    // "same as before". The test has to come before "f" is added, or no line would ever be empty.
    if (line.empty()) return;
    line["f"] = frame_;
    // After a failed write the bookkeeping goes on but nothing more is written.
    if (failed_) return;
    out_ << line.dump() << "\n";
    if (!out_) CheckWritten();
}

// ---- playing back -----------------------------------------------------------------------------

namespace {

// One check of a recording's line: false with the sentence that says what is wrong.
struct LineCheck {
    // A reference, so the copies passed by value to the checks all write into the caller's one
    // sentence.
    std::string& error;
    bool Fail(std::string what) {
        error = std::move(what);
        return false;
    }
};

bool IsPair(const json& v, bool (*item)(const json&)) { return v.is_array() && v.size() == 2 && item(v[0]) && item(v[1]); }
bool IsBool(const json& v) { return v.is_boolean(); }
bool IsText(const json& v) { return v.is_string(); }

// An axis is a float the front end wrote: finite and within a float's range.
bool IsAxis(const json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // A number such as 1e39 is finite as a double but too large for the float that ApplyChange
    // turns it into.
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

bool IsAnswer(const std::string& a) {
    // The size test comes first because indexes 7 and 8 are read next. In "answer 2 declined"
    // index 7 is '2', index 8 the space, and the rest from 9 on is "declined"; with exactly 9
    // characters the rest is empty and refused.
    if (a == "close" || a == "earn" || a == "click" || a == "dismiss") return true;
    // "answer N agreed|declined", N a consent status.
    if (a.size() < 9 || a.rfind("answer ", 0) != 0 || a[7] < '0' || a[7] > '3' || a[8] != ' ') return false;
    const std::string tail = a.substr(9);
    return tail == "agreed" || tail == "declined";
}

// Checks a "pre" or "queued" list. A click's path may be any text here; whether it names a button
// is known only once the game runs.
bool CheckInputs(const json& list, const char* field, LineCheck c) {
    if (!list.is_array()) return c.Fail(std::string("'") + field + "' is not a list");
    for (const json& input : list) {
        if (!IsPair(input, IsText)) return c.Fail(std::string("an entry of '") + field + "' is not [KIND, TEXT]");
        const std::string kind = input[0].get<std::string>();
        if (kind != "click" && kind != "ads") return c.Fail("an input of the unknown kind '" + kind + "'");
        if (kind == "ads" && !IsAnswer(input[1].get<std::string>()))
            return c.Fail("an advert answer '" + engine::Log::Printable(input[1].get<std::string>(), 40) +
                          "' the game never gives");
    }
    return true;
}

bool CheckWrites(const json& in, LineCheck c) {
    if (!in.is_object()) return c.Fail("'in' is not an object");
    for (const auto& [field, value] : in.items()) {
        if (field == "full") {
            if (!value.is_boolean()) return c.Fail("'in.full' is not true or false");
        } else if (field == "buttons") {
            if (!value.is_object()) return c.Fail("'in.buttons' is not an object");
            for (const auto& [name, flags] : value.items())
                if (!IsPair(flags, IsBool)) return c.Fail("the button '" + name + "' is not [HELD, PRESSED]");
        } else if (field == "axes") {
            if (!value.is_object()) return c.Fail("'in.axes' is not an object");
            for (const auto& [name, v] : value.items())
                if (!IsAxis(v)) return c.Fail("the axis '" + name + "' is not a finite number");
        } else {
            return c.Fail("'in' has an unknown field '" + field + "'");
        }
    }
    return true;
}

bool CheckHeader(const json& h, Recording& out, LineCheck c) {
    if (!h.is_object()) return c.Fail("its first line is not a recording's header");
    for (const auto& [field, value] : h.items())
        if (field != "recording" && field != "seed" && field != "data" && field != "ads" && field != "save" &&
            field != "consent" && field != "difficulty")
            return c.Fail("its header has an unknown field '" + field + "'");
    // The order matters: contains guards the lookup, since [] on a constant object needs the key
    // to exist, and the type test guards get.
    if (!h.contains("recording") || !h["recording"].is_number_integer() ||
        h["recording"].get<long long>() != kRecordingVersion)
        return c.Fail("it is not a recording of version " + std::to_string(kRecordingVersion));
    if (h.contains("seed") && !h["seed"].is_number_unsigned()) return c.Fail("its seed is not a whole number 0 or more");
    if (!h.contains("data") || !h["data"].is_string()) return c.Fail("its header does not name the game data");
    if (h.contains("ads") && !h["ads"].is_string()) return c.Fail("its advert settings are not a text");
    if (h.contains("consent") && !h["consent"].is_boolean()) return c.Fail("its consent answer is not true or false");
    if (h.contains("difficulty") && (!h["difficulty"].is_number_integer() || h["difficulty"].get<long long>() < 0 ||
                                     h["difficulty"].get<long long>() > 2))
        return c.Fail("its difficulty is not 0, 1 or 2");
    // Optional fields fall back to 1 for difficulty and seed, the same defaults as in Options.
    // Their types were checked above, so value() does not throw.
    out.difficulty = static_cast<int>(h.value("difficulty", 1LL));
    out.seed = h.value("seed", uint64_t{1});
    out.data = h["data"].get<std::string>();
    out.ads = h.value("ads", std::string());
    if (h.contains("consent")) out.consent = h["consent"].get<bool>();
    // The save it starts from is checked as an imported save is: every key of the schema, every
    // value in its key's range.
    const json save = h.value("save", json::object());
    if (!save.is_object()) return c.Fail("its save is not an object");
    for (const auto& [key, value] : save.items()) {
        int v = 0;
        std::string why = keys::CheckEntry(key, value, &v);
        if (!why.empty()) return c.Fail("its save: " + why);
        out.save.emplace_back(key, v);
    }
    return true;
}

bool CheckFrame(const json& line, long long last, LineCheck c) {
    for (const auto& [field, value] : line.items())
        if (field != "f" && field != "dt" && field != "in" && field != "pre" && field != "queued" && field != "hash")
            return c.Fail("an unknown field '" + field + "'");
    if (!line.contains("f") || !line["f"].is_number_integer()) return c.Fail("no frame number 'f'");
    const long long f = line["f"].get<long long>();
    // Numbers must rise strictly. As last starts at 0, the first frame is at least 1, and a
    // repeated or earlier number is refused, which keeps one line per frame.
    if (f <= last || f > kMaxRecordingFrames)
        return c.Fail("frame " + line["f"].dump() + " is not after frame " + std::to_string(last) + " and within " +
                      std::to_string(kMaxRecordingFrames));
    if (line.contains("dt")) {
        const json& dt = line["dt"];
        // Written as "not at least 0" so that a NaN would fail too.
        if (!dt.is_number() || !(dt.get<double>() >= 0) || dt.get<double>() > kMaxFrameSeconds)
            return c.Fail("'dt' is not a frame's length in seconds (0 to " + std::to_string(int(kMaxFrameSeconds)) + ")");
    }
    if (line.contains("in") && !CheckWrites(line["in"], c)) return false;
    if (line.contains("pre") && !CheckInputs(line["pre"], "pre", c)) return false;
    if (line.contains("queued") && !CheckInputs(line["queued"], "queued", c)) return false;
    if (line.contains("hash") && !line["hash"].is_string()) return c.Fail("'hash' is not a text");
    return true;
}

}  // namespace

// Reads the header, then frame lines up to the end line. On failure it returns false with the
// reason in error, and out may be partly filled, so use it only after true.
bool ParseRecording(const std::string& text, Recording& out, std::string& error) {
    out = {};
    size_t at = 0;
    long long lineNo = 0;
    long long last = 0;
    bool sawHeader = false;
    while (at < text.size()) {
        // Without a closing newline find gives npos, and min turns that into the text's end; at
        // then lies past the end and the loop stops.
        const size_t stop = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, stop - at);
        at = stop + 1;
        ++lineNo;
        if (line.empty() && sawHeader) continue;
        json doc;
        std::string why;
        if (!engine::ParseStrictJson(line, doc, why)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        LineCheck c{why};
        if (!sawHeader) {
            sawHeader = true;
            if (!CheckHeader(doc, out, c)) {
                error = why;
                return false;
            }
            continue;
        }
        if (!doc.is_object()) {
            error = "line " + std::to_string(lineNo) + " is not an object";
            return false;
        }
        if (doc.contains("end")) {
            const json& end = doc["end"];
            // The end line must stand alone and may not lie before the last frame told. After a
            // line for frame 120, an end of 119 is refused, while 120 or 300 is accepted. Nothing
            // behind this line is read.
            if (doc.size() != 1 || !end.is_number_integer() || end.get<long long>() < last ||
                end.get<long long>() > kMaxRecordingFrames) {
                error = "line " + std::to_string(lineNo) + ": the end line's frame count " + end.dump(-1, ' ', true) +
                        " is not from " + std::to_string(last) + " to " + std::to_string(kMaxRecordingFrames);
                return false;
            }
            out.end = end.get<long long>();
            return true;
        }
        if (!CheckFrame(doc, last, c)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        // The number is taken out before the line is moved into the map.
        last = doc["f"].get<long long>();
        out.frames.emplace(last, std::move(doc));
    }
    error = sawHeader ? "it has no end line (the recording was cut short)" : "it is empty";
    return false;
}

// Returns 0 when the session ran as recorded, 1 when it went a different way, and 2 when it could
// not be started, because of the file, the game data or the temporary save.
int Replay(const fs::path& file, const Options& base, std::ostream& out, std::ostream& err) {
    const engine::FileBytes bytes = engine::ReadWholeFile(file, kRecordingLimit);
    if (bytes.status == engine::FileBytes::Missing) {
        err << "replay: cannot read " << file.string() << "\n";
        return 2;
    }
    Recording rec;
    std::string why = bytes ? std::string() : "it " + bytes.reason;
    // A failed read keeps its own reason, as the parser is then not called.
    if (!bytes || !ParseRecording(bytes.bytes, rec, why)) {
        err << "replay: " << file.string() << " is not a usable recording: " << why << "\n";
        return 2;
    }
    const std::map<long long, json>& frames = rec.frames;
    const long long end = rec.end;
    const std::string data = Hex(DataHash(base.dataDir));
    if (rec.data != data) {
        err << "replay: " << file.string() << " was recorded on other game data (" << engine::Log::Printable(rec.data, 40)
            << ", this data is " << data << ")\n";
        return 2;
    }

    // A fresh copy of the save the recording started from.
    std::string pattern = (fs::temp_directory_path() / "mission-shooter-replay-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so afterwards pattern holds the new
    // folder's name.
    if (!::mkdtemp(pattern.data())) {
        err << "replay: cannot make a save folder\n";
        return 2;
    }
    const fs::path saveDir = pattern;
    // Declared ahead of the game, so it is destroyed after it: the game can still write its save
    // while closing, and then the folder goes, on every return from here on. The error code keeps
    // a failed removal from throwing out of a destructor.
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{saveDir};
    {
        std::string error;
        // The store lives only in this block, so it is closed before the game opens the same
        // folder.
        auto s = store::Store::Open(saveDir, &error);
        if (!s || !s->ReplaceAll(rec.save, &error)) {
            err << "replay: cannot set up the save: " << error << "\n";
            return 2;
        }
        // With no answer recorded no file is written, and the game starts without a remembered
        // consent.
        if (rec.consent) {
            std::ofstream consent(saveDir / "consent.txt");
            consent << (*rec.consent ? "agreed" : "declined") << "\n";
        }
    }

    Options options = base;
    options.saveDir = saveDir;
    options.seed = rec.seed;
    options.adsSettings = rec.ads;
    options.difficulty = rec.difficulty;
    options.deterministicAds = true;
    // Otherwise the replay would itself record, perhaps over the very file it was asked to play.
    options.recordFile.clear();
    Game game(options);
    game.Start();
    // Changes are applied to this running copy of the input state, from what the game holds once
    // its first scene is loaded.
    touch::TouchInput::Written writes = touch::TouchInput::CurrentWrites();
    double dt = 1.0 / 60.0;
    int checkpoints = 0;
    for (long long f = 1; f <= end; ++f) {
        auto it = frames.find(f);
        const json* line = it == frames.end() ? nullptr : &it->second;
        if (line) {
            if (line->contains("dt")) dt = (*line)["dt"].get<double>();
            if (line->contains("in")) ApplyChange(writes, (*line)["in"]);
            // The input state goes in before the recorded clicks and answers, and all of it before
            // the frame.
            touch::TouchInput::Write(writes);
            const json pre = line->value("pre", json::array()), queued = line->value("queued", json::array());
            for (const json& input : pre)
                if (!Give(game.engine(), input)) {
                    err << "replay: frame " << f << " differs from the recording: its " << input.dump()
                        << " found nothing to act on\n";
                    return 1;
                }
            for (const json& input : queued)
                game.engine().QueueInput([&game, input] { Give(game.engine(), input); });
        } else {
            touch::TouchInput::Write(writes);
        }
        game.Frame(dt);
        // The frame changes the input state itself, and the recorder told its next change against
        // the state after the frame, so the copy is read back here.
        writes = touch::TouchInput::CurrentWrites();
        if (line && line->contains("hash")) {
            ++checkpoints;
            const std::string got = Hex(SessionStateHash(game.engine()));
            if (got != (*line)["hash"].get<std::string>()) {
                err << "replay: frame " << f << " differs from the recording (state hash " << got << ", recorded "
                    << (*line)["hash"].get<std::string>() << ")\n";
                return 1;
            }
        }
    }
    // Reached only when no hash differed; the number of checkpoints tells how many were compared.
    out << "replay: " << end << " frames, " << checkpoints << " checkpoints, every state hash as recorded\n";
    return 0;
}

}  // namespace app
