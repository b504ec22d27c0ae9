#pragma once
// Portable saves: the player's whole progress as a small versioned JSON document, to move it to
// another machine or keep a copy.
//
//   mission-shooter save export FILE   every key of the save, written to FILE
//   mission-shooter save import FILE   checks FILE fully, then replaces the save with it in one
//                                      transaction; a file that fails any check changes nothing
//   mission-shooter save show          the keys and values as a table
//
// They work on a save no game has open: a running game holds its save locked, and the command then
// refuses with one line.
//
// The document:
//   { "game": "mission-shooter", "version": 1, "keys": { "Gem": 8, "Level": 3, ... } }
// Keys in sorted order, so the same save always gives the same file.
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace harness {

using SaveEntries = std::vector<std::pair<std::string, int>>;

inline constexpr int kSaveFileVersion = 1;

// The document for these entries (ending in a newline).
std::string SaveDocument(const SaveEntries& entries);
// Reads a document and checks all of it: its game and version, each key's name against the key
// schema and each value against the key's range. False with one sentence in error on the first fault.
bool ParseSaveDocument(const std::string& text, SaveEntries& out, std::string& error);

// Runs one save command on the save folder; messages go to out, the one refusal line to err.
// Exit code: 0 done, 1 refused (the save is unchanged), 2 a bad command.
int RunSaveCommand(const std::string& action, const std::string& file, const std::filesystem::path& saveDir,
                   std::ostream& out, std::ostream& err);

}  // namespace harness
