/*
 * Shows, exports and imports the save from the command line, without running the game.
 * RunSaveCommand checks its arguments, opens the store and returns an exit code, writing results
 * to one stream and errors to another. An export turns the store's entries into a JSON document
 * with SaveDocument and writes it through a temporary file; an import goes the other way through
 * ParseSaveDocument. The two document functions must agree on the field names, the game name and
 * the version, or exported files could not be read back.
 */
#include "harness/SaveCommands.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/KeyRanges.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/StrictJson.h"
#include "platform/store/Store.h"

namespace harness {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Written into each export and required by the import, so changing it makes files exported earlier
// unreadable.
constexpr const char* kGameName = "mission-shooter";

// A save document holds some fifty keys, a few kilobytes; a megabyte is far beyond any real one.
constexpr size_t kDocumentLimit = size_t{1} << 20;

// Written beside the target and renamed over it, so a failed export never leaves half a file.
bool WriteFile(const fs::path& file, const std::string& text, std::string& error) {
    // The suffix is added to the full name, so save.json becomes save.json.partial in the same
    // folder, and the rename does not have to cross file systems.
    const fs::path tmp = file.string() + ".partial";
    {
        // The inner block closes the stream before the rename, which some platforms refuse for an
        // open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // The flush pushes buffered text out now, so a full disk is noticed here and not after the
        // rename.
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

// Returns null with `error` filled in, falling back to a message naming the folder when the store
// gives no reason.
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
    // Starts at 3, the length of the heading "key". If the longest key has 8 letters, the heading
    // is followed by 8 - 3 + 2 = 7 spaces, and the values line up two columns after the longest
    // key.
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
    // Sorting makes the document independent of the order in which the store lists its keys, so
    // equal saves give equal text.
    std::sort(sorted.begin(), sorted.end());
    // ordered_json keeps insertion order, where plain json would sort the fields and put "keys"
    // before "version".
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    for (const auto& [k, v] : sorted) keys[k] = v;
    nlohmann::ordered_json doc;
    doc["game"] = kGameName;
    doc["version"] = kSaveFileVersion;
    doc["keys"] = std::move(keys);
    return doc.dump(2) + "\n";
}

// Accepts a document only if all its parts check out. Entries are appended while the keys are
// read, so after a false return `out` may hold some of them and must not be used.
bool ParseSaveDocument(const std::string& text, SaveEntries& out, std::string& error) {
    out.clear();
    json doc;
    if (!engine::ParseStrictJson(text, doc, error)) return false;
    if (!doc.is_object()) {
        error = "it is not a save document (no object at the top)";
        return false;
    }
    // An unknown field refuses the document instead of being dropped silently.
    for (const auto& [field, value] : doc.items())
        if (field != "game" && field != "version" && field != "keys") {
            error = "it has an unknown field '" + field + "'";
            return false;
        }
    if (!doc.contains("game") || doc["game"] != kGameName) {
        error = "it is not a save of this game (\"game\" must be \"" + std::string(kGameName) + "\")";
        return false;
    }
    // A missing version becomes a null value, so the test below handles it with the wrong ones.
    // The type is tested before the value is read, so a version written as text or as a fraction
    // is refused too.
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
        int v = 0;
        // An empty message means that the entry is accepted and `v` holds its value.
        error = keys::CheckEntry(key, value, &v);
        if (!error.empty()) return false;
        out.emplace_back(key, v);
    }
    return true;
}

// Returns 0 on success, 1 when a file or the save cannot be read, accepted or written, and 2 when
// the command line is wrong.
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
        std::string error;
        const engine::FileBytes text = engine::ReadWholeFile(file, kDocumentLimit);
        // A missing file has its own message; other read problems, such as a file over the size
        // limit, come with a reason.
        if (text.status == engine::FileBytes::Missing) {
            err << "save import: cannot read " << file << "; the save is unchanged\n";
            return 1;
        }
        if (!text) {
            err << "save import: refused " << file << ": it " << text.reason << "; the save is unchanged\n";
            return 1;
        }
        if (!ParseSaveDocument(text.bytes, incoming, error)) {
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

    // Reached only by an import, since show and export have returned by now. `incoming` has passed
    // all the document checks at this point.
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
