#include "app/Replay.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "app/Game.h"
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

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
    return h;
}
template <class T>
uint64_t FnvValue(uint64_t h, const T& v) {
    return Fnv(h, &v, sizeof v);
}

std::string Hex(uint64_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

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
        if (it == before.axes.end() || std::bit_cast<uint32_t>(it->second) != std::bit_cast<uint32_t>(v))
            axes[name] = v;
    }
    json j = json::object();
    if (!buttons.empty()) j["buttons"] = buttons;
    if (!axes.empty()) j["axes"] = axes;
    return j;
}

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
    if (answer.rfind("answer ", 0) == 0)
        return adsdk::AnswerConsentForm(static_cast<adsdk::ConsentStatus>(std::atoi(answer.c_str() + 7)),
                                        answer.find("declined") == std::string::npos);
    return false;
}

bool ClickPath(engine::Engine& e, const std::string& path) {
    engine::GameObject* g = e.Find(path);
    engine::Button* b = g ? g->GetComponent<engine::Button>() : nullptr;
    return b && b->Click();
}

// One recorded input: ["click", PATH] or ["ads", ANSWER]. False when it found nothing to act on.
bool Give(engine::Engine& e, const json& input) {
    const std::string kind = input.at(0).get<std::string>(), what = input.at(1).get<std::string>();
    return kind == "click" ? ClickPath(e, what) : GiveAnswer(what);
}

}  // namespace

uint64_t DataHash(const fs::path& dataDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dataDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), dataDir, ec));
    std::sort(files.begin(), files.end());
    uint64_t h = kFnvOffset;
    for (const fs::path& f : files) {
        const std::string name = f.generic_string();
        h = Fnv(h, name.data(), name.size() + 1);
        std::ifstream in(dataDir / f, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string b = bytes.str();
        h = FnvValue(h, b.size());
        h = Fnv(h, b.data(), b.size());
    }
    return h;
}

uint64_t SessionStateHash(const engine::Engine& engine) {
    uint64_t h = FnvValue(kFnvOffset, scene::StateHash(engine));
    h = FnvValue(h, engine::Random::Fingerprint());
    const engine::TimeState& t = const_cast<engine::Engine&>(engine).time();
    h = FnvValue(h, std::bit_cast<uint64_t>(t.time));
    h = FnvValue(h, std::bit_cast<uint64_t>(t.unscaledTime));
    h = FnvValue(h, std::bit_cast<uint32_t>(t.timeScale));
    h = FnvValue(h, t.frameCount);
    return h;
}

// ---- recording --------------------------------------------------------------------------------

Recorder::Recorder(Game& app, const fs::path& file) : app_(app), out_(file, std::ios::trunc) {
    if (!out_) throw std::runtime_error("--record: cannot write " + file.string());
    std::vector<store::Store::Entry> entries;
    std::string error;
    if (!app.save().Entries(entries, &error)) throw std::runtime_error("--record: cannot read the save: " + error);
    json save = json::object();
    for (const auto& [k, v] : entries) save[k] = v;
    const Options& o = app.options();
    json header = {{"recording", kRecordingVersion},  {"seed", o.seed},
                   {"data", Hex(DataHash(o.dataDir))}, {"ads", o.adsSettings},
                   {"save", save}, {"difficulty", engine::Application::difficulty()}};
    // The consent answer remembered beside the save is part of where the session started.
    if (const std::optional<bool> consent = adsdk::RememberedConsent()) header["consent"] = *consent;
    out_ << header.dump() << "\n";
    lastWrites_ = touch::TouchInput::CurrentWrites();
    engine::Button::ObserveClicks([this](engine::Button& b) { Note("click", b.gameObject().Path()); });
    adsdk::ObserveAnswers([this](const std::string& answer) { Note("ads", answer); });
}

Recorder::~Recorder() {
    engine::Button::ObserveClicks(nullptr);
    adsdk::ObserveAnswers(nullptr);
    out_ << json{{"end", frame_}}.dump() << "\n";
}

void Recorder::Note(const char* kind, const std::string& what) {
    (inFrame_ ? queued_ : pre_).push_back({kind, what});
}

void Recorder::BeforeFrame(double realSeconds) {
    ++frame_;
    inFrame_ = true;
    json line = json::object();
    if (realSeconds != lastDt_) line["dt"] = realSeconds;
    lastDt_ = realSeconds;
    const touch::TouchInput::Written now = touch::TouchInput::CurrentWrites();
    if (!(now == lastWrites_)) line["in"] = WritesChange(lastWrites_, now);
    if (!pre_.empty()) line["pre"] = std::move(pre_);
    pre_ = json::array();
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
    if (line.empty()) return;
    line["f"] = frame_;
    out_ << line.dump() << "\n";
}

// ---- playing back -----------------------------------------------------------------------------

int Replay(const fs::path& file, const Options& base, std::ostream& out, std::ostream& err) {
    std::ifstream in(file);
    if (!in) {
        err << "replay: cannot read " << file.string() << "\n";
        return 2;
    }
    json header;
    std::map<long long, json> frames;
    long long end = -1;
    try {
        std::string text;
        if (!std::getline(in, text)) throw std::runtime_error("it is empty");
        header = json::parse(text);
        if (header.value("recording", 0) != kRecordingVersion)
            throw std::runtime_error("it is not a recording of version " + std::to_string(kRecordingVersion));
        while (std::getline(in, text)) {
            if (text.empty()) continue;
            json line = json::parse(text);
            if (line.contains("end")) {
                end = line["end"].get<long long>();
                break;
            }
            const long long f = line.at("f").get<long long>();
            frames[f] = std::move(line);
        }
        if (end < 0) throw std::runtime_error("it has no end line (the recording was cut short)");
    } catch (const std::exception& e) {
        err << "replay: " << file.string() << " is not a usable recording: " << e.what() << "\n";
        return 2;
    }
    const std::string data = Hex(DataHash(base.dataDir));
    if (header.value("data", std::string()) != data) {
        err << "replay: " << file.string() << " was recorded on other game data (" << header.value("data", std::string())
            << ", this data is " << data << ")\n";
        return 2;
    }

    // A fresh copy of the save the recording started from.
    std::string pattern = (fs::temp_directory_path() / "mission-shooter-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        err << "replay: cannot make a save folder\n";
        return 2;
    }
    const fs::path saveDir = pattern;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{saveDir};
    {
        std::vector<store::Store::Entry> entries;
        const json save = header.value("save", json::object());
        for (const auto& [k, v] : save.items()) entries.emplace_back(k, v.get<int>());
        std::string error;
        auto s = store::Store::Open(saveDir, &error);
        if (!s || !s->ReplaceAll(entries, &error)) {
            err << "replay: cannot set up the save: " << error << "\n";
            return 2;
        }
        if (header.contains("consent")) {
            std::ofstream consent(saveDir / "consent.txt");
            consent << (header["consent"].get<bool>() ? "agreed" : "declined") << "\n";
        }
    }

    Options options = base;
    options.saveDir = saveDir;
    options.seed = header.value("seed", uint64_t{1});
    options.adsSettings = header.value("ads", std::string());
    options.difficulty = header.value("difficulty", 1);
    options.deterministicAds = true;
    options.recordFile.clear();
    Game game(options);
    game.Start();
    touch::TouchInput::Written writes = touch::TouchInput::CurrentWrites();
    double dt = 1.0 / 60.0;
    int checkpoints = 0;
    for (long long f = 1; f <= end; ++f) {
        auto it = frames.find(f);
        const json* line = it == frames.end() ? nullptr : &it->second;
        if (line) {
            if (line->contains("dt")) dt = (*line)["dt"].get<double>();
            if (line->contains("in")) ApplyChange(writes, (*line)["in"]);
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
    out << "replay: " << end << " frames, " << checkpoints << " checkpoints, every state hash as recorded\n";
    return 0;
}

}  // namespace app
