/*
 * Logs an error line for a component reference that holds nothing, opening it with the component's
 * type and object path. One route reads each registered field of a component through its registry
 * getter and counts the nulls. The other tests a single pointer when it is needed, and remembers
 * field names so that a repeated failure is not logged again.
 */
#include "platform/engine/SceneRefs.h"

#include <algorithm>
#include <typeinfo>

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace engine {

namespace {

// A type that is not registered falls back to the typeid name, whose spelling depends on the
// compiler. Only MissingRefs::Check can get that far, since ReportUnassigned returns 0 for such a
// type first.
std::string Owner(const Component& c) {
    const TypeInfo* type = Registry::Get().Of(c);
    return (type ? type->name : std::string(typeid(c).name())) + " on '" + c.gameObject().Path() + "': ";
}

}  // namespace

int ReportUnassigned(const Component& c) {
    const TypeInfo* type = Registry::Get().Of(c);
    if (!type) return 0;
    int missing = 0;
    const std::string owner = Owner(c);
    type->ForEachField([&](const FieldInfo& f) {
        const bool reference = f.kind == "object" || f.kind == "component" || f.kind == "object[]" ||
                               f.kind == "component[]";
        if (!reference) return;
        const Json value = f.get(c);
        if (value.is_null()) {
            Log::Error(owner + "'" + f.name + "' is not assigned");
            ++missing;
        } else if (value.is_array()) {
            // Each null element counts by itself: [x, null, null] logs indexes 1 and 2 and adds 2.
            // An empty array adds nothing.
            for (size_t i = 0; i < value.size(); ++i)
                if (value[i].is_null()) {
                    Log::Error(owner + "'" + f.name + "[" + std::to_string(i) + "]' is not assigned");
                    ++missing;
                }
        }
    });
    return missing;
}

bool MissingRefs::Check(const Component& owner, const void* ref, std::string_view field, std::string_view consequence) {
    if (ref) return true;
    // Only the log line is held back on later calls; the result is still false. The memory holds
    // field names without their owner, so two components sharing one MissingRefs would get one
    // line between them for the same field name.
    if (std::find(reported_.begin(), reported_.end(), field) == reported_.end()) {
        reported_.emplace_back(field);
        Log::Error(Owner(owner) + "'" + std::string(field) + "' is not assigned; " + std::string(consequence));
    }
    return false;
}

}  // namespace engine
