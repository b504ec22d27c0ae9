/*
 * Finds empty references in a component by walking its registered fields, so a newly registered
 * field is covered with no change here.
 */
#include "menu/SceneRefs.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace menu {

int ReportUnassigned(const engine::Component& c) {
    const engine::TypeInfo* type = engine::Registry::Get().Of(c);
    // An unregistered type has no field list to walk, so it counts as missing nothing.
    if (!type) return 0;
    int missing = 0;
    const std::string owner = type->name + " on '" + c.gameObject().Path() + "': ";
    type->ForEachField([&](const engine::FieldInfo& f) {
        const bool reference = f.kind == "object" || f.kind == "component" || f.kind == "object[]" ||
                               f.kind == "component[]";
        if (!reference) return;
        const engine::Json value = f.get(c);
        if (value.is_null()) {
            engine::Log::Error(owner + "'" + f.name + "' is not assigned");
            ++missing;
        } else if (value.is_array()) {
            // Empty elements count one by one and an empty array adds nothing: two null buttons
            // and a null loading make 3.
            for (size_t i = 0; i < value.size(); ++i)
                if (value[i].is_null()) {
                    engine::Log::Error(owner + "'" + f.name + "[" + std::to_string(i) + "]' is not assigned");
                    ++missing;
                }
        }
    });
    return missing;
}

}  // namespace menu
