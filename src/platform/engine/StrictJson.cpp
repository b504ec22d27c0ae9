/*
 * Runs the JSON library's parser with a callback that watches the keys go by, and turns the
 * library's exceptions and repeated keys into a false result with one sentence. Repeats are judged
 * after the parse has finished, so a syntax fault is reported ahead of them. By then out already
 * holds the document, while a parse that throws leaves out as it was.
 */
#include "platform/engine/StrictJson.h"

#include <set>
#include <vector>

#include "platform/engine/Log.h"

namespace engine {

bool ParseStrictJson(const std::string& text, nlohmann::json& out, std::string& error) {
    using nlohmann::json;
    // A stack with the innermost object last, so equal keys clash only within one object:
    // {"a":{"a":1}} passes, {"a":1,"a":2} is refused.
    std::vector<std::set<std::string>> open;  // the keys met so far in each object being read
    std::string repeated;
    const json::parser_callback_t noteKeys = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                open.emplace_back();
                break;
            case json::parse_event_t::key:
                if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second && repeated.empty())
                    repeated = parsed.get<std::string>();
                break;
            case json::parse_event_t::object_end:
                if (!open.empty()) open.pop_back();
                break;
            default:
                break;
        }
        // True keeps the value in the result; false would make the library discard it.
        return true;
    };
    try {
        out = json::parse(text, noteKeys);
    } catch (const json::parse_error& e) {
        error = "it is not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return false;
    } catch (const json::out_of_range&) {
        // A number such as 1e999 ends here. The json::exception handler must stay last, as it is
        // the base of the other two.
        error = "it holds a number too large to read";
        return false;
    } catch (const json::exception&) {
        error = "it is not valid JSON";
        return false;
    }
    if (!repeated.empty()) {
        error = "it has the key '" + Log::Printable(repeated) + "' twice";
        return false;
    }
    return true;
}

}  // namespace engine
