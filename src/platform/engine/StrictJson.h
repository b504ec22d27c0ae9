#pragma once
// JSON from outside the game read so that nothing in it can throw past the reader or hide a value:
// a fault is one sentence, a number too large for a double is refused rather than aborting, and a
// key given twice in one object is refused with its name (the library keeps the last one silently,
// so an edited file could look like one thing and mean another).
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// False with one sentence in error ("it is not valid JSON (at byte 12)", "it has the key 'Gem'
// twice") when text is not one JSON document without repeated keys. Comments are not allowed.
bool ParseStrictJson(const std::string& text, nlohmann::json& out, std::string& error);

}  // namespace engine
