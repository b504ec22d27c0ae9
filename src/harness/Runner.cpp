/*
 * Runs scenario scripts line by line against a real application object. RunText splits a line into
 * words, looks the first one up in a process-wide command table and calls its handler with a
 * CommandContext holding the Runner and the remaining words. Handlers reach the application
 * through Runner::game(), which builds it on first use, and they report trouble by throwing, which
 * RunText turns into a message and an exit code. The core commands at the end share the helpers
 * for object paths, indexed fields and script values, and time moves on through Runner::Advance in
 * steps of fixed length.
 */
#include "harness/Runner.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "harness/Commands.h"
#include "harness/ScriptProbe.h"
#include "platform/engine/FileRead.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/store/Prefs.h"
#include "platform/touch/TouchInput.h"

namespace harness {

// ---- command table ------------------------------------------------------------------------------

namespace {
// A static inside the function is built on first use, so registration works however early it
// happens.
std::map<std::string, Command>& Table() {
    static std::map<std::string, Command> table;
    return table;
}
}  // namespace

// Registering a word again replaces its earlier handler without a message.
void RegisterCommand(const std::string& word, Command command) { Table()[word] = std::move(command); }

// The pointer refers to the entry inside the map and stays valid while other words are added,
// since std::map does not move its elements.
const Command* FindCommand(const std::string& word) {
    auto it = Table().find(word);
    return it == Table().end() ? nullptr : &it->second;
}

// ---- line splitting -----------------------------------------------------------------------------

std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    // `any` records that a word has begun even while `cur` is still empty. That is how a pair of
    // quotes with nothing between them yields an empty word instead of vanishing.
    bool inQuotes = false, any = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            // Inside quotes a backslash escapes just a quote or another backslash. Before another
            // character it stays as written, so "a\b" keeps its backslash.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (c == '"') {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            // A quote may open in the middle of a word, so /Menu/"Play Button" becomes the single
            // word /Menu/Play Button.
            inQuotes = true;
            any = true;
        } else if (c == '#' && cur.empty() && !any) {
            break;  // a comment, unless inside a word such as a path "/A#Text"
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // Runs of blanks add no empty words. The carriage return counts as a blank, so scripts
            // with Windows line endings split the same way.
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (inQuotes) throw ScriptError("unterminated quote");
    // The last word has no blank after it to push it, so it is added here.
    if (any) words.push_back(cur);
    return words;
}

// ---- paths --------------------------------------------------------------------------------------

namespace {

engine::GameObject* FindByName(const engine::Engine& e, const std::string& name) { return e.Find(name, true); }

engine::Component* FirstOfType(const engine::Engine& e, const std::string& type) {
    engine::Component* found = nullptr;
    e.ForEachObject([&](engine::GameObject& g) {
        // The walk goes on after a hit, so this guard is what keeps the first match.
        if (!found) found = g.GetComponentByTypeName(type);
    });
    return found;
}

// Splits "path#Type" into its parts.
std::pair<std::string, std::string> SplitType(const std::string& path) {
    // Splits at the first '#', which means an object whose name contains one cannot be addressed
    // by a path.
    const auto hash = path.find('#');
    if (hash == std::string::npos) return {path, ""};
    return {path.substr(0, hash), path.substr(hash + 1)};
}

// Accepts three forms: /A/B from the root, //Name with an optional path below it, and //#Type for
// the first object that carries such a component. In the first two a #Type suffix is dropped here
// and left to the caller. Returns null when nothing matches or the text is not a path.
engine::GameObject* ResolvePath(const engine::Engine& e, const std::string& fullPath) {
    auto [path, type] = SplitType(fullPath);
    // Has to come before the general // case, which would otherwise search for an object with an
    // empty name.
    if (path == "//" && !type.empty()) {
        engine::Component* c = FirstOfType(e, type);
        return c ? &c->gameObject() : nullptr;
    }
    if (path.rfind("//", 0) == 0) {
        const std::string rest = path.substr(2);
        const auto slash = rest.find('/');
        // For //Enemy/Head the slash is at 5, so "Enemy" is searched by name and "Head" is then
        // looked up below it. Without a slash, npos makes substr take the whole rest.
        engine::GameObject* g = FindByName(e, rest.substr(0, slash));
        if (g && slash != std::string::npos) g = g->Find(rest.substr(slash + 1));
        return g;
    }
    if (!path.empty() && path.front() == '/') return e.Find(path, true);
    return nullptr;
}

// Field names may carry an index: "WeaponPrice[2]".
std::pair<std::string, long> SplitIndex(const std::string& field) {
    const auto open = field.find('[');
    // An index of -1 tells the caller that the whole field is meant.
    if (open == std::string::npos || field.back() != ']') return {field, -1};
    // For WeaponPrice[2], `open` is 11 and the size 14, so one character is taken from position
    // 12: "2".
    const std::string inner = field.substr(open + 1, field.size() - open - 2);
    char* end = nullptr;
    const long index = std::strtol(inner.c_str(), &end, 10);
    // The parse has to consume the entire text between the brackets, so "[2x]", "[]" and "[-1]"
    // are refused.
    if (inner.empty() || *end != '\0' || index < 0) throw ScriptError("bad index in '" + field + "'");
    return {field.substr(0, open), index};
}

// A script value: true/false/null, a number, JSON text, or else a plain text.
engine::Json ParseValue(const std::string& s) {
    // The order of the tests decides the type. SplitLine has already removed the quotes, so "5" in
    // quotes and a bare 5 both become a number here.
    if (s == "true") return true;
    if (s == "false") return false;
    if (s == "null") return nullptr;
    if (!s.empty() && (s.front() == '[' || s.front() == '{')) {
        // Parsing with exceptions off marks bad JSON as discarded, and text that merely begins
        // with a bracket falls through and stays text.
        auto j = engine::Json::parse(s, nullptr, false);
        if (!j.is_discarded()) return j;
    }
    if (!s.empty()) {
        char* end = nullptr;
        // Integers are tried first so that they remain integers for SameValue. For "1.5" strtoll
        // stops at the point, the end test fails, and strtod then yields 1.5; "inf" and "nan"
        // parse there but are not finite, so they stay text.
        const long long i = std::strtoll(s.c_str(), &end, 10);
        if (*end == '\0') return i;
        const double d = std::strtod(s.c_str(), &end);
        if (*end == '\0' && std::isfinite(d)) return d;
    }
    return s;
}

// Compares a value written in a script with one read from a field, more loosely than JSON
// equality. 1 matches true and 0 matches false, while 2 matches neither.
bool SameValue(const engine::Json& expected, const engine::Json& actual) {
    if (expected.is_number() && actual.is_boolean()) return expected.get<double>() == (actual.get<bool>() ? 1 : 0);
    if (expected.is_boolean() && actual.is_number()) return actual.get<double>() == (expected.get<bool>() ? 1 : 0);
    if (expected.is_number() && actual.is_number()) {
        // Two integers are compared exactly, since going through double would blur large values.
        // The tolerance below is for fractions: a float field holding 0.1 is not exactly the
        // double 0.1.
        if (expected.is_number_integer() && actual.is_number_integer())
            return expected.get<long long>() == actual.get<long long>();
        return std::abs(expected.get<double>() - actual.get<double>()) <= 1e-4;
    }
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) return false;
        // Elements are compared with the same loose rules, in order. Objects fall through to plain
        // JSON equality at the end, so numbers inside them get no tolerance.
        for (size_t i = 0; i < expected.size(); ++i)
            if (!SameValue(expected[i], actual[i])) return false;
        return true;
    }
    // ParseValue already turns a bare null into JSON null, so the text "null" reaches this point
    // from inside an array, as in ["null"].
    if (expected.is_string() && actual.is_null()) return expected.get<std::string>() == "null";
    return expected == actual;
}

// Text is shown in quotes so that a failure message tells the text "5" from the number 5.
std::string Show(const engine::Json& j) { return j.is_string() ? "\"" + j.get<std::string>() + "\"" : j.dump(); }

// Resolves references written in `set` values against the running scenes.
class ScriptResolver final : public engine::RefResolver {
public:
    // Keeps references only, so a resolver must not outlive the application. `set` builds a new
    // one for each call.
    ScriptResolver(const engine::Engine& e, const scene::SceneLoader& loader) : e_(e), loader_(loader) {}
    engine::GameObject* ResolveObject(const std::string& path) override {
        // Errors are thrown as FieldError, which `set` catches and turns into a ScriptError that
        // names the field.
        engine::GameObject* g = ResolvePath(e_, path);
        if (!g) throw engine::FieldError("no object at '" + path + "'");
        return g;
    }
    void CheckAsset(const std::string& name) override {
        if (!loader_.HasAsset(name)) throw engine::FieldError("unknown asset '" + name + "'");
    }

private:
    const engine::Engine& e_;
    const scene::SceneLoader& loader_;
};

}  // namespace

// ---- context ------------------------------------------------------------------------------------

engine::GameObject& CommandContext::Object(const std::string& path) const {
    if (path.empty() || path.front() != '/') throw ScriptError("'" + path + "' is not a path (/A/B, //Name, //#Type)");
    // The whole path goes in, with its #Type, because the //#Type form needs it. In the other
    // forms the type is not checked here; that is ComponentAt's part.
    engine::GameObject* g = ResolvePath(runner.game().engine(), path);
    if (!g) throw ScriptError("no object at '" + path + "'");
    return *g;
}

engine::Component& CommandContext::ComponentAt(const std::string& pathWithType) const {
    auto [path, type] = SplitType(pathWithType);
    if (type.empty()) throw ScriptError("'" + pathWithType + "' names no component type (PATH#Type)");
    // Object gets the full text rather than the split path: for //#Type the path part alone is
    // just "//" and would find nothing.
    engine::Component* c = Object(pathWithType).GetComponentByTypeName(type);
    if (!c) throw ScriptError("no " + type + " component at '" + path + "'");
    return *c;
}

const std::string& CommandContext::Arg(size_t index) const {
    // The message counts from 1, so a missing Arg(0) is reported as argument 1.
    if (index >= args.size()) throw ScriptError("missing argument " + std::to_string(index + 1));
    return args[index];
}

float CommandContext::Number(size_t index) const {
    const std::string& s = Arg(index);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // The number has to fill the whole word. Values too large for a float come back from strtof as
    // infinity and are refused with "inf" and "nan".
    if (s.empty() || *end != '\0' || !std::isfinite(v)) throw ScriptError("'" + s + "' is not a number");
    return v;
}

int CommandContext::Integer(size_t index) const {
    const std::string& s = Arg(index);
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // Parsing into 64 bits makes the range test possible. A number too long even for that is
    // clamped by strtoll to a limit that still lies outside 32 bits, so it is refused as well.
    if (s.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        throw ScriptError("'" + s + "' is not a 32-bit integer");
    return static_cast<int>(v);
}

void CommandContext::Advance(int frames) const { runner.Advance(frames); }

// ---- runner -------------------------------------------------------------------------------------

Runner::Runner(RunnerOptions options) : options_(std::move(options)) { RegisterAllCommands(); }

// The application goes first, since its save lives in the folder removed next. The error code
// overload is used because an exception must not leave a destructor.
Runner::~Runner() {
    DropGame();
    if (ownsSaveDir_) {
        std::error_code ec;
        std::filesystem::remove_all(saveDir_, ec);
    }
}

// Chooses the folder once per Runner. Later calls return at once, which is how a restarted
// application finds the save of the one before it.
void Runner::PrepareSaveDir() {
    if (!saveDir_.empty()) return;
    if (!options_.game.saveDir.empty()) {
        saveDir_ = options_.game.saveDir;
        return;
    }
    std::string templ = (std::filesystem::temp_directory_path() / "mission-shooter-script-XXXXXX").string();
    // mkdtemp writes the real name over the XXXXXX in place, so it needs a writable string, and
    // `templ` holds the final path afterwards.
    if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary save folder");
    saveDir_ = templ;
    // Set only for the folder made here, so the destructor leaves a folder named in the options
    // alone.
    ownsSaveDir_ = true;
}

// Builds the application if there is none but does not start it, so a script can prepare the save,
// advert settings or input before the boot.
app::Game& Runner::game() {
    if (!game_) {
        PrepareSaveDir();
        app::Options opts = options_.game;
        opts.saveDir = saveDir_;
        opts.deterministicAds = true;
        game_ = std::make_unique<app::Game>(opts);
        RegisterScriptProbe(game_->registry());
        // Scripts record web addresses instead of starting a browser.
        engine::Application::SetUrlOpener([](const std::string&) { return true; });
    }
    return *game_;
}

// Leaves the Runner without an application, so the next game() builds a new one. A temporary save
// folder still belongs to the Runner and is removed with it, even if the caller keeps the
// application longer.
std::unique_ptr<app::Game> Runner::TakeGame() { return std::move(game_); }

void Runner::DropGame() { game_.reset(); }

void Runner::Restart() {
    // An application that has not booted yet only holds what the script prepared (the save, advert
    // and consent settings, input): it boots as it is.
    if (game_ && !game_->engine().activeScene()) {
        game_->Start();
        return;
    }
    // A running one is replaced; the advert network's settings outlive the restart, as a device's
    // network does.
    const bool had = game_ != nullptr;
    // The settings are read before the old application goes and applied once the new one exists
    // but before Start, so the boot already runs under them.
    const adsdk::Settings ads = had ? adsdk::CurrentSettings() : adsdk::Settings{};
    DropGame();
    app::Game& g = game();
    if (had) adsdk::ApplySettings(ads);
    g.Start();
}

// Each frame gets the same step whatever the real time taken, so 60 frames are one second of game
// time. A count of zero or less runs nothing.
void Runner::Advance(int frames) {
    app::Game& g = game();
    for (int i = 0; i < frames; ++i) g.Frame(kFrameSeconds);
}

int Runner::RunFile(const std::filesystem::path& file) {
    // A script is a few hundred lines; a megabyte is already far beyond any.
    const engine::FileBytes text = engine::ReadWholeFile(file, size_t{1} << 20);
    if (!text) {
        std::cerr << file.string() << ": "
                  << (text.status == engine::FileBytes::Missing ? "cannot read the script" : "the script " + text.reason)
                  << "\n";
        return 2;
    }
    return RunText(text.bytes, file.string());
}

// Executes the lines in order and stops at the first that throws. Returns 0 when all lines pass, 1
// for an unmet expectation and 2 for other errors.
int Runner::RunText(const std::string& text, const std::string& label) {
    // Drops lines captured before this script, so `expect log` and the tail printed on a failure
    // do not see an earlier script's output.
    engine::Log::ClearCapture();
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    auto tail = [] {
        const auto captured = engine::Log::Captured();
        // Starts at most 15 lines from the end: with 40 captured lines it starts at 25, with 10 it
        // starts at 0 and prints them all.
        const size_t from = captured.size() > 15 ? captured.size() - 15 : 0;
        if (from < captured.size()) std::cerr << "  last log lines:\n";
        for (size_t i = from; i < captured.size(); ++i) std::cerr << "    " << captured[i].text << "\n";
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        const std::string where = label + ":" + std::to_string(lineNo) + ": ";
        try {
            const std::vector<std::string> words = SplitLine(line);
            // Blank lines and comment lines have no words. They are skipped but still counted, so
            // reported line numbers match the script.
            if (words.empty()) continue;
            const Command* cmd = FindCommand(words[0]);
            if (!cmd) throw ScriptError("unknown command '" + words[0] + "'");
            const std::vector<std::string> args(words.begin() + 1, words.end());
            game();  // every command works on the script's application and its services
            CommandContext ctx{*this, args};
            (*cmd)(ctx);
        } catch (const ScriptFailure& f) {
            std::cerr << where << f.what() << "\n";
            tail();
            // After an error the application is dropped even when keepGame is set; the option
            // applies only to a script that passes.
            DropGame();
            return 1;
        } catch (const ScriptError& e) {
            std::cerr << where << e.what() << "\n";
            DropGame();
            return 2;
        } catch (const scene::LoadError& e) {
            std::cerr << e.what() << "\n";
            DropGame();
            return 2;
        } catch (const std::exception& e) {
            // This handler has to stay last, because handlers are tried in order and
            // std::exception would catch more specific types derived from it. It also takes what
            // library calls throw, such as a number out of range.
            std::cerr << where << "error: " << e.what() << "\n";
            DropGame();
            return 2;
        }
    }
    if (!options_.keepGame) DropGame();
    return 0;
}

// ---- core commands ------------------------------------------------------------------------------

namespace {

// Throws ScriptFailure when the game's state differs from the expected one and ScriptError when
// the line itself cannot be carried out. RunText turns the first into exit code 1 and the second
// into 2.
void Expect(CommandContext& c) {
    const std::string& what = c.Arg(0);
    app::Game& g = c.runner.game();
    if (what == "scene") {
        const std::string want = c.Arg(1);
        engine::Scene* s = g.engine().activeScene();
        // Before a scene is active the name reads as empty, so asking for a named scene fails with
        // a message instead of following a null pointer.
        const std::string got = s ? s->name() : "";
        if (got != want) throw ScriptFailure("expected scene \"" + want + "\", got \"" + got + "\"");
    } else if (what == "active" || what == "inactive") {
        engine::GameObject& o = c.Object(c.Arg(1));
        const bool want = what == "active";
        // Tests the object's own switch, not its parents': an object switched on under an inactive
        // parent still counts as active.
        if (o.activeSelf() != want)
            throw ScriptFailure("expected " + c.Arg(1) + " " + what + ", got " + (o.activeSelf() ? "active" : "inactive"));
    } else if (what == "text") {
        auto* t = c.Object(c.Arg(1)).GetComponent<engine::Text>();
        if (!t) throw ScriptError("no Text component at '" + c.Arg(1) + "'");
        if (t->text != c.Arg(2)) throw ScriptFailure("expected text \"" + c.Arg(2) + "\", got \"" + t->text + "\"");
    } else if (what == "field") {
        engine::Component& comp = c.ComponentAt(c.Arg(1));
        auto [name, index] = SplitIndex(c.Arg(2));
        const engine::TypeInfo* t = engine::Registry::Get().Of(comp);
        const engine::FieldInfo* f = t ? t->FindField(name) : nullptr;
        if (!f) throw ScriptError("no field '" + name + "' on " + (t ? t->name : std::string("?")));
        engine::Json got = f->get(comp);
        if (index >= 0) {
            // An element past the end is a failed expectation here, while `set` treats it as a
            // script error. With three elements, [2] is the last that exists.
            if (!got.is_array() || static_cast<size_t>(index) >= got.size())
                throw ScriptFailure("expected " + c.Arg(2) + " to exist, got " + std::to_string(got.size()) + " elements");
            // The element lives inside the array that this assignment replaces, so it is copied
            // out first.
            got = engine::Json(got[static_cast<size_t>(index)]);
        }
        const engine::Json want = ParseValue(c.Arg(3));
        if (!SameValue(want, got))
            throw ScriptFailure("expected " + c.Arg(2) + " " + Show(want) + ", got " + Show(got));
    } else if (what == "enabled" || what == "disabled") {
        // A component's own switch: a disabled animator, collider or story character.
        const engine::Component& comp = c.ComponentAt(c.Arg(1));
        const bool want = what == "enabled";
        if (comp.enabled() != want)
            throw ScriptFailure("expected " + c.Arg(1) + " " + what + ", got " + (want ? "disabled" : "enabled"));
    } else if (what == "store") {
        const int want = c.Integer(2);
        const int got = store::Prefs::GetInt(c.Arg(1));
        if (got != want)
            throw ScriptFailure("expected store " + c.Arg(1) + " " + std::to_string(want) + ", got " + std::to_string(got));
    } else if (what == "timescale") {
        const float want = c.Number(1);
        const float got = engine::Time::timeScale();
        // The tolerance absorbs float rounding, so a scale such as 0.3 need not match to the last
        // bit.
        if (std::abs(want - got) > 1e-4f)
            throw ScriptFailure("expected timescale " + c.Arg(1) + ", got " + std::to_string(got));
    } else if (what == "material") {
        // expect material NAME texture TEXTURE | expect material NAME offset X Y
        const engine::MaterialState& m = engine::Materials::Get(c.Arg(1));
        if (c.Arg(2) == "texture") {
            if (m.mainTexture.name != c.Arg(3))
                throw ScriptFailure("expected " + c.Arg(1) + " texture \"" + c.Arg(3) + "\", got \"" + m.mainTexture.name + "\"");
        } else if (c.Arg(2) == "offset") {
            const float x = c.Number(3), y = c.Number(4);
            if (std::abs(m.mainTextureOffset.x - x) > 1e-4f || std::abs(m.mainTextureOffset.y - y) > 1e-4f)
                throw ScriptFailure("expected " + c.Arg(1) + " offset " + c.Arg(3) + " " + c.Arg(4) + ", got " +
                                    std::to_string(m.mainTextureOffset.x) + " " + std::to_string(m.mainTextureOffset.y));
        } else {
            throw ScriptError("expect material: say texture or offset");
        }
    } else if (what == "log" && c.args.size() > 2) {
        // expect log "TEXT" N: exactly N captured lines read TEXT (an advert shown once, not twice)
        const int want = c.Integer(2);
        int got = 0;
        // Only lines equal to the whole text are counted, not those that merely contain it.
        for (const engine::LogLine& line : engine::Log::Captured()) got += line.text == c.Arg(1) ? 1 : 0;
        if (got != want)
            throw ScriptFailure("expected log \"" + c.Arg(1) + "\" " + std::to_string(want) + " times, got " +
                                std::to_string(got));
    } else if (what == "log" || what == "nolog") {
        const bool found = engine::Log::Contains(c.Arg(1));
        if (what == "log" && !found) throw ScriptFailure("expected log \"" + c.Arg(1) + "\", got no such line");
        if (what == "nolog" && found) throw ScriptFailure("expected no log \"" + c.Arg(1) + "\", got that line");
    } else {
        throw ScriptError("unknown expectation '" + what + "'");
    }
}

}  // namespace

void RegisterCoreCommands() {
    RegisterCommand("start", [](CommandContext& c) { c.runner.Restart(); });
    RegisterCommand("load", [](CommandContext& c) {
        app::Game& g = c.runner.game();
        const std::string& which = c.Arg(0);
        std::string name = which;
        // A word made up of digits is taken as a build index, so "2" loads the third scene in the
        // build list. Other words are taken as scene names.
        if (!which.empty() && std::all_of(which.begin(), which.end(), ::isdigit)) {
            const size_t index = std::stoul(which);
            if (index >= g.engine().buildList().size()) throw ScriptError("no scene with build index " + which);
            name = g.engine().buildList()[index];
        }
        // The name is checked before loading, so a typo is reported as a bad line.
        if (g.engine().BuildIndexOf(name) < 0) throw ScriptError("no scene named '" + name + "' in the build list");
        g.engine().LoadSceneNow(name);
    });
    RegisterCommand("wait", [](CommandContext& c) {
        const float s = c.Number(0);
        // The upper limit is one day, 5184000 frames, which also keeps the count well inside an
        // int.
        if (s < 0 || s > 86400) throw ScriptError("wait needs a time of 0 to 86400 seconds");
        // Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.005 s gives
        // none.
        c.Advance(static_cast<int>(std::lround(s / Runner::kFrameSeconds)));
    });
    RegisterCommand("frames", [](CommandContext& c) {
        const int n = c.Integer(0);
        if (n < 0) throw ScriptError("frames needs a count of 0 or more");
        c.Advance(n);
    });
    RegisterCommand("click", [](CommandContext& c) {
        engine::GameObject& o = c.Object(c.Arg(0));
        auto* b = o.GetComponent<engine::Button>();
        if (!b) throw ScriptError("no Button at '" + c.Arg(0) + "'");
        // Picks the first obstacle so the message can name it. Click runs only if none was found,
        // and a refusal by Click itself also fails the line.
        const char* why = !o.activeInHierarchy() ? "an inactive button"
                          : !b->enabled()        ? "a disabled button"
                          : !b->interactable     ? "a non-interactable button"
                                                 : nullptr;
        if (why || !b->Click()) throw ScriptFailure("expected " + c.Arg(0) + " to be clickable, got " + (why ? why : "no click"));
    });
    RegisterCommand("place", [](CommandContext& c) {
        engine::GameObject& o = c.Object(c.Arg(0));
        o.transform().SetPosition({c.Number(1), c.Number(2), c.Number(3)});
    });
    RegisterCommand("store", [](CommandContext& c) {
        c.runner.game();  // the store opens with the application
        if (c.Arg(0) == "set") {
            // A refused write fails the script at this line instead of showing up later as a wrong
            // value.
            if (!store::Prefs::SetInt(c.Arg(1), c.Integer(2)))
                throw ScriptFailure("expected store set " + c.Arg(1) + " to reach the save, got a refused write (see the log)");
        } else if (c.Arg(0) == "get") {
            std::cout << c.Arg(1) << " = " << store::Prefs::GetInt(c.Arg(1)) << "\n";
        } else {
            throw ScriptError("store set KEY VALUE | store get KEY");
        }
    });
    RegisterCommand("set", [](CommandContext& c) {
        engine::Component& comp = c.ComponentAt(c.Arg(0));
        auto [name, index] = SplitIndex(c.Arg(1));
        const engine::TypeInfo* t = engine::Registry::Get().Of(comp);
        const engine::FieldInfo* f = t ? t->FindField(name) : nullptr;
        if (!f) throw ScriptError("no field '" + name + "' on " + (t ? t->name : std::string("?")));
        // Lets a value that names an object or an asset be checked against the running scenes and
        // the loader while the field is being set.
        ScriptResolver resolver(c.runner.game().engine(), c.runner.game().loader());
        const engine::Json value = ParseValue(c.Arg(2));
        try {
            // No index sets the whole field. With one, a field without setElement is not an array,
            // and a false result means the index is past the end.
            if (index < 0) {
                f->set(comp, value, resolver);
            } else if (!f->setElement) {
                throw ScriptError("'" + name + "' is not an array");
            } else if (!f->setElement(comp, static_cast<size_t>(index), value, resolver)) {
                throw ScriptError("index " + std::to_string(index) + " is past the end of '" + name + "'");
            }
        } catch (const engine::FieldError& e) {
            throw ScriptError(name + ": " + e.what());
        }
    });
    RegisterCommand("call", [](CommandContext& c) {
        engine::Component& comp = c.ComponentAt(c.Arg(0));
        const engine::TypeInfo* t = engine::Registry::Get().Of(comp);
        // The handler is looked up before the call so that a misspelt name becomes a script error.
        // Without a third word the handler gets a default Value.
        if (!t || !t->FindHandler(c.Arg(1))) throw ScriptError("no handler '" + c.Arg(1) + "' on " + c.Arg(0));
        engine::Value arg;
        if (c.args.size() > 2) arg = engine::ValueFromJson(ParseValue(c.Arg(2)));
        engine::Registry::Get().Call(comp, c.Arg(1), arg);
    });
    RegisterCommand("log", [](CommandContext& c) {
        if (c.Arg(0) != "clear") throw ScriptError("log clear");
        engine::Log::ClearCapture();
    });
    RegisterCommand("expect", Expect);
    // These four pass the action name on unchecked. RegisterPlayerCommands uses the same words
    // with checks, and whichever registration runs later takes effect.
    RegisterCommand("hold", [](CommandContext& c) { touch::TouchInput::SetButton(c.Arg(0), true); });
    RegisterCommand("release", [](CommandContext& c) { touch::TouchInput::SetButton(c.Arg(0), false); });
    RegisterCommand("press", [](CommandContext& c) { touch::TouchInput::Press(c.Arg(0)); });
    RegisterCommand("axis", [](CommandContext& c) { touch::TouchInput::SetAxis(c.Arg(0), c.Number(1)); });
}

}  // namespace harness
