#include "harness/SaveCommands.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/KeyRanges.h"
#include "platform/store/Store.h"

namespace harness {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kGameName = "mission-shooter";

bool ReadFile(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// Written beside the target and renamed over it, so a failed export never leaves half a file.
bool WriteFile(const fs::path& file, const std::string& text, std::string& error) {
    const fs::path tmp = file.string() + ".partial";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !out.flush()) {
            error = "cannot write " + tmp.string();
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + " (" + ec.message() + ")";
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::unique_ptr<store::Store> OpenSave(const fs::path& saveDir, std::string& error) {
    const fs::path dir = saveDir.empty() ? store::Store::DefaultSaveDir() : saveDir;
    std::string why;
    auto s = store::Store::Open(dir, &why);
    if (!s) error = why.empty() ? "cannot open the save in " + dir.string() : why;
    return s;
}

int Show(store::Store& save, std::ostream& out, std::ostream& err) {
    SaveEntries entries;
    std::string error;
    if (!save.Entries(entries, &error)) {
        err << "save show: cannot read " << save.FilePath().string() << ": " << error << "\n";
        return 1;
    }
    out << "save " << save.FilePath().string() << ": " << entries.size() << (entries.size() == 1 ? " key" : " keys")
        << "\n";
    size_t width = 3;
    for (const auto& [k, v] : entries) width = std::max(width, k.size());
    out << "key" << std::string(width - 3 + 2, ' ') << "value\n";
    for (const auto& [k, v] : entries) out << k << std::string(width - k.size() + 2, ' ') << v << "\n";
    return 0;
}

}  // namespace

std::string SaveDocument(const SaveEntries& entries) {
    // In the order written: what the file is first, then the keys, sorted.
    SaveEntries sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    for (const auto& [k, v] : sorted) keys[k] = v;
    nlohmann::ordered_json doc;
    doc["game"] = kGameName;
    doc["version"] = kSaveFileVersion;
    doc["keys"] = std::move(keys);
    return doc.dump(2) + "\n";
}

bool ParseSaveDocument(const std::string& text, SaveEntries& out, std::string& error) {
    out.clear();
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error = "it is not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return false;
    }
    if (!doc.is_object()) {
        error = "it is not a save document (no object at the top)";
        return false;
    }
    for (const auto& [field, value] : doc.items())
        if (field != "game" && field != "version" && field != "keys") {
            error = "it has an unknown field '" + field + "'";
            return false;
        }
    if (!doc.contains("game") || doc["game"] != kGameName) {
        error = "it is not a save of this game (\"game\" must be \"" + std::string(kGameName) + "\")";
        return false;
    }
    const json& version = doc.contains("version") ? doc["version"] : json();
    if (!version.is_number_integer() || version.get<long long>() != kSaveFileVersion) {
        error = "its version is " + (version.is_null() ? std::string("missing") : version.dump()) +
                "; this game reads version " + std::to_string(kSaveFileVersion);
        return false;
    }
    if (!doc.contains("keys") || !doc["keys"].is_object()) {
        error = "it has no \"keys\" object";
        return false;
    }
    for (const auto& [key, value] : doc["keys"].items()) {
        const std::optional<keys::Range> range = keys::RangeOf(key);
        if (!range) {
            error = "'" + key + "' is not a key of the save";
            return false;
        }
        if (!value.is_number_integer()) {
            error = "'" + key + "' holds " + value.dump() + ", not a whole number";
            return false;
        }
        // Unsigned numbers beyond the signed range are out of every key's range.
        const bool huge = value.is_number_unsigned() &&
                          value.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max());
        const long long v = huge ? std::numeric_limits<long long>::max() : value.get<long long>();
        if (!range->Contains(v)) {
            error = "'" + key + "' = " + value.dump() + " is outside " + std::to_string(range->min) + ".." +
                    std::to_string(range->max);
            return false;
        }
        out.emplace_back(key, static_cast<int>(v));
    }
    return true;
}

int RunSaveCommand(const std::string& action, const std::string& file, const fs::path& saveDir, std::ostream& out,
                   std::ostream& err) {
    if (action != "export" && action != "import" && action != "show") {
        err << "save: unknown command '" << action << "'; use export FILE, import FILE or show\n";
        return 2;
    }
    if (action != "show" && file.empty()) {
        err << "save " << action << ": name the file\n";
        return 2;
    }

    // An import checks its file before it touches the save.
    SaveEntries incoming;
    if (action == "import") {
        std::string text, error;
        if (!ReadFile(file, text)) {
            err << "save import: cannot read " << file << "; the save is unchanged\n";
            return 1;
        }
        if (!ParseSaveDocument(text, incoming, error)) {
            err << "save import: refused " << file << ": " << error << "; the save is unchanged\n";
            return 1;
        }
    }

    std::string error;
    auto save = OpenSave(saveDir, error);
    if (!save) {
        err << "save " << action << ": " << error << "\n";
        return 1;
    }
    if (action == "show") return Show(*save, out, err);

    if (action == "export") {
        SaveEntries entries;
        if (!save->Entries(entries, &error)) {
            err << "save export: cannot read " << save->FilePath().string() << ": " << error << "\n";
            return 1;
        }
        if (!WriteFile(file, SaveDocument(entries), error)) {
            err << "save export: " << error << "\n";
            return 1;
        }
        out << "save export: " << entries.size() << " keys of " << save->FilePath().string() << " written to " << file
            << "\n";
        return 0;
    }

    if (!save->ReplaceAll(incoming, &error)) {
        err << "save import: cannot write " << save->FilePath().string() << ": " << error
            << "; the save is unchanged\n";
        return 1;
    }
    out << "save import: " << save->FilePath().string() << " now holds the " << incoming.size() << " keys of "
        << file << "\n";
    return 0;
}

}  // namespace harness
