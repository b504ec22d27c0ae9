/*
 * Prints one registered type as text: a heading with its base types, an aligned table of fields,
 * then the handlers. Rows are gathered before any is printed, because the column widths depend on
 * all of them. An unknown name writes the list of known types to `err` and returns false with
 * nothing written to `out`.
 */
#include "main/Describe.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <vector>

namespace entry {

namespace {

// A default as scene data would write it; long arrays and texts are cut to keep one line a field.
std::string ShowDefault(const engine::Json& j) {
    std::string s = j.dump();
    // Up to 40 bytes stay whole; 41 or more become the first 37 plus three dots, so 40 again.
    if (s.size() > 40) {
        s.resize(37);
        s.append("...");
    }
    return s;
}

}  // namespace

bool DescribeType(const engine::Registry& registry, const std::string& type, std::ostream& out, std::ostream& err) {
    const engine::TypeInfo* t = registry.Find(type);
    if (!t) {
        err << "no registered type '" << type << "'; the types are:";
        for (const engine::TypeInfo* each : registry.All()) err << " " << each->name;
        err << "\n";
        return false;
    }
    // A fresh component, outside any scene, holds the defaults.
    const std::unique_ptr<engine::Component> sample = t->create ? t->create() : nullptr;

    out << t->name;
    if (t->name != type) out << " (scenes naming " << type << " get it)";
    for (const engine::TypeInfo* b = t->base; b; b = b->base) out << (b == t->base ? " : " : ", ") << b->name;
    out << "\n";

    struct Row {
        std::string name, kind, value, help;
    };
    std::vector<Row> rows;
    // The starting widths are the lengths of "field", "kind" and "default", so short values can't
    // make a column narrower than its heading.
    size_t nameWidth = 5, kindWidth = 4, valueWidth = 7;
    // Base fields first, as scene data reaches them.
    std::vector<const engine::TypeInfo*> chain;
    // Inserting at the front reverses the walk from derived to base, leaving `t` itself last.
    for (const engine::TypeInfo* c = t; c; c = c->base) chain.insert(chain.begin(), c);
    for (const engine::TypeInfo* owner : chain) {
        for (const engine::FieldInfo& f : owner->fields) {
            // A type without a create function has no sample to read, so its defaults show as "-".
            Row r{f.name, f.kind, sample ? ShowDefault(f.get(*sample)) : "-", {}};
            if (f.runtime) r.help.append(f.help.empty() ? "runtime state" : "runtime state: ");
            r.help.append(f.help);
            // An inherited runtime field with no help text of its own reads "runtime state (from
            // Base)" when its owner is named Base.
            if (owner != t) r.help.append(r.help.empty() ? "(from " : " (from ").append(owner->name).append(")");
            nameWidth = std::max(nameWidth, r.name.size());
            kindWidth = std::max(kindWidth, r.kind.size());
            valueWidth = std::max(valueWidth, r.value.size());
            rows.push_back(std::move(r));
        }
    }
    if (rows.empty()) out << "  no fields\n";
    else {
        // setw holds for one output only, so it is repeated for each column, while left stays in
        // force.
        out << "  " << std::left << std::setw(static_cast<int>(nameWidth)) << "field" << "  "
            << std::setw(static_cast<int>(kindWidth)) << "kind" << "  " << std::setw(static_cast<int>(valueWidth))
            << "default" << "  help\n";
        for (const Row& r : rows)
            out << "  " << std::left << std::setw(static_cast<int>(nameWidth)) << r.name << "  "
                << std::setw(static_cast<int>(kindWidth)) << r.kind << "  " << std::setw(static_cast<int>(valueWidth))
                << r.value << "  " << r.help << "\n";
    }
    std::vector<std::string> handlers;
    for (const engine::TypeInfo* owner : chain)
        for (const engine::HandlerInfo& h : owner->handlers)
            handlers.push_back(h.name + (h.argKind.empty() ? "" : "(" + h.argKind + ")"));
    if (!handlers.empty()) {
        out << "  handlers:";
        for (const auto& h : handlers) out << " " << h;
        out << "\n";
    }
    return true;
}

}  // namespace entry
