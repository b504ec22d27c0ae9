#include "platform/engine/Registry.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/engine/Log.h"

namespace engine {

// ---- values -------------------------------------------------------------------------------------

int ValueAsInt(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) {
        // A float past the int range (or NaN) has no integer value: saturate rather than overflow.
        if (!(*f == *f)) return 0;
        // As a float this constant rounds up to 2147483648, so the test catches just the values
        // the cast could not hold.
        if (*f >= 2147483647.0f) return INT32_MAX;
        if (*f <= -2147483648.0f) return INT32_MIN;
        // The cast drops the fraction toward zero: -2.7 becomes -2.
        return static_cast<int>(*f);
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        int out = 0;
        // Parsing stops at the first character that is no digit, so "12ab" gives 12. With no
        // leading number, or one too big for an int, out keeps its 0.
        std::from_chars(s->data(), s->data() + s->size(), out);
        return out;
    }
    return 0;
}

float ValueAsFloat(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* s = std::get_if<std::string>(&v)) {
        try {
            // stof throws when the text starts with no number or the number is out of range; both
            // cases end as 0.
            return std::stof(*s);
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

std::string ValueAsText(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return std::to_string(*f);
    // A null object pointer reads as an empty text.
    if (auto* g = std::get_if<GameObject*>(&v)) return *g ? (*g)->name() : "";
    return "";
}

GameObject* ValueAsObject(const Value& v) {
    if (auto* g = std::get_if<GameObject*>(&v)) return *g;
    return nullptr;
}

Value ValueFromJson(const Json& j) {
    if (j.is_number_integer()) {
        // Large unsigned numbers are capped before the signed read: 18446744073709551615 would
        // otherwise turn into -1 and pass the clamp below as a small negative number.
        const long long v = j.is_number_unsigned() && j.get<unsigned long long>() > INT32_MAX ? INT32_MAX : j.get<long long>();
        return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    }
    if (j.is_number()) {
        const double d = j.get<double>();
        // The limits are the largest finite float, since converting a double beyond them is
        // undefined.
        return static_cast<float>(std::clamp(d, -3.4028234663852886e38, 3.4028234663852886e38));
    }
    if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
    if (j.is_string()) return j.get<std::string>();
    return {};
}

// ---- TypeInfo -----------------------------------------------------------------------------------

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    // The type's own fields are searched first, so a field declared again under the same name
    // hides the base's.
    return base ? base->FindField(field) : nullptr;
}

const HandlerInfo* TypeInfo::FindHandler(std::string_view handler) const {
    for (auto& h : handlers)
        if (h.name == handler) return &h;
    return base ? base->FindHandler(handler) : nullptr;
}

bool TypeInfo::IsA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->name == typeName) return true;
    return false;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    // Recursing before the loop puts the root type's fields first. A name declared in both base
    // and derived type is visited twice.
    if (base) base->ForEachField(fn);
    for (auto& f : fields) fn(f);
}

// ---- Registry -----------------------------------------------------------------------------------

namespace {
Registry* g_bound = nullptr;
}  // namespace

Registry& Registry::Get() {
    if (g_bound) return *g_bound;
    Log::Error("registry: no application's services are bound; no component type is known");
    // One shared instance serves every unbound call. Marking it inert makes Insert divert new
    // entries to discarded_, so both finds keep returning null.
    static Registry none;
    none.inert_ = true;
    return none;
}

void Registry::ResetClassWideValues() const {
    for (const auto& [type, info] : byType_)
        if (info->resetClassWide) info->resetClassWide();
}

void Registry::Use(Registry* registry) { g_bound = registry; }

TypeInfo& Registry::Insert(const std::string& name, std::type_index type) {
    if (inert_) {
        // Nothing is kept where no application is bound: the entry is written and never found.
        discarded_.push_back(std::make_unique<TypeInfo>());
        discarded_.back()->name = name;
        discarded_.back()->type = type;
        return *discarded_.back();
    }
    // Indexing creates an empty slot for a type not seen before, so a null entry here means a
    // first registration.
    std::unique_ptr<TypeInfo>& entry = byType_[type];
    if (entry) {
        // Registering again (a test or a restart): start the entry afresh, in place, so that base
        // pointers into it stay good.
        entry->fields.clear();
        entry->handlers.clear();
        entry->create = nullptr;
        entry->base = nullptr;
        entry->resetClassWide = nullptr;
    } else {
        entry = std::make_unique<TypeInfo>();
        entry->type = type;
    }
    entry->name = name;
    // The latest registration of a name wins. This is how a class registered straight under a kit
    // name takes that name over, while the kit's entry stays in byType_.
    byName_[name] = entry.get();
    return *entry;
}

TypeInfo& Registry::Substitute(const std::string& kitName, std::type_index kit, std::type_index replacement) {
    // at() throws for an unregistered replacement; StandsInFor comes here only after finding that
    // entry.
    TypeInfo& game = *byType_.at(replacement);
    const TypeInfo* kitInfo = Find(kit);
    if (!kitInfo || kitInfo->name != kitName || !game.IsA(kitName)) {
        // The game class would lose the kit class's fields: a fault of the registration list.
        Log::Error("registry: " + game.name + " cannot stand in for '" + kitName +
                   "': register the kit type under that name first, then the game type with it as its base");
        return game;
    }
    // Kept apart from byName_, so registering the kit again, which rewrites its byName_ entry,
    // does not undo the substitution.
    standIns_[kitName] = &game;
    return game;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    if (auto s = standIns_.find(name); s != standIns_.end()) return s->second;
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> Registry::All() const {
    std::vector<const TypeInfo*> out;
    // Follows byName_ in name order, so a substituted kit name still lists the kit's own entry
    // here, unlike Find by name.
    for (auto& [name, info] : byName_) out.push_back(info);
    return out;
}

bool Registry::Call(Component& c, std::string_view handler, const Value& arg) const {
    const TypeInfo* t = Of(c);
    const HandlerInfo* h = t ? t->FindHandler(handler) : nullptr;
    if (!h) return false;
    try {
        // An exception from the handler is logged and goes no further, and the call still returns
        // true: the result says that a handler was found, not that it succeeded.
        h->call(c, arg);
    } catch (const std::exception& e) {
        Log::Error(std::string(handler) + " on '" + c.gameObject().Path() + "' failed: " + e.what());
    }
    return true;
}

// ---- references and codecs ----------------------------------------------------------------------

Component* ResolveNamedComponent(const std::string& path, RefResolver& r) {
    // Splits at the first '#': "/HUD/Text#Text" gives the object path "/HUD/Text" and the type
    // "Text".
    const auto hash = path.find('#');
    GameObject* g = r.ResolveObject(path.substr(0, hash));
    const std::string type = path.substr(hash + 1);
    Component* c = g->GetComponentByTypeName(type);
    if (!c) throw FieldError("'" + path.substr(0, hash) + "' has no " + type + " component");
    return c;
}

// A null object is written as JSON null, which the object codec reads back as an empty reference.
Json EncodeObjectRef(const GameObject* g) { return g ? Json(g->Path()) : Json(); }

Json EncodeComponentRef(const Component* c) {
    if (!c) return {};
    return c->gameObject().Path() + "#" + c->TypeName();
}

Color FieldCodec<Color>::Decode(const Json& j, RefResolver&) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        Color c;
        // With three numbers the loop never reaches the alpha, which keeps the default that Color
        // gives it.
        float* parts[] = {&c.r, &c.g, &c.b, &c.a};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) throw FieldError("expected [r, g, b] or [r, g, b, a] in 0..1");
            *parts[i] = j[i].get<float>();
        }
        return c;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 255, so the seven-character form is opaque.
            unsigned v[4] = {0, 0, 0, 255};
            // Each pass reads two hex digits, three pairs for 7 characters and four for 9. In
            // "#FF8000" pass 1 reads "80", which is 128, or about 0.502 after the division.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                auto [p, ec] = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, v[i], 16);
                // The end pointer must be checked too: for "1G" from_chars reports no error but
                // stops after one digit.
                if (ec != std::errc() || p != s.data() + 3 + i * 2) throw FieldError("expected a colour \"#RRGGBB\"");
            }
            return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        }
    }
    throw FieldError("expected a colour: [r, g, b, a] or \"#RRGGBB\"");
}

EventList FieldCodec<EventList>::Decode(const Json& j, RefResolver& r) {
    if (!j.is_array()) throw FieldError("expected a list of { \"target\": PATH#Type, \"method\": NAME }");
    EventList list;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        // Prefixes the errors thrown in this loop with the index of the faulty entry.
        const std::string where = "call " + std::to_string(i) + ": ";
        if (!e.is_object() || !e.contains("target") || !e.contains("method") || !e["target"].is_string() ||
            !e["method"].is_string())
            throw FieldError(where + "expected { \"target\": PATH#Type, \"method\": NAME }");
        // Refusing unknown keys makes a misspelt "arg" a load error instead of a call that runs
        // without its argument.
        for (auto& [key, value] : e.items())
            if (key != "target" && key != "method" && key != "arg") throw FieldError(where + "unknown key '" + key + "'");
        const std::string target = e["target"].get<std::string>();
        const std::string method = e["method"].get<std::string>();
        Component* c = nullptr;
        if (target.find('#') != std::string::npos) {
            c = ResolveNamedComponent(target, r);
        } else {
            GameObject* g = r.ResolveObject(target);
            // Without "#Type" the first component, in component order, whose type or a base of it
            // has the handler becomes the target.
            for (size_t k = 0; k < g->componentCount() && !c; ++k) {
                const TypeInfo* t = Registry::Get().Of(*g->component(k));
                if (t && t->FindHandler(method)) c = g->component(k);
            }
            if (!c) throw FieldError(where + "no component on '" + target + "' has a handler '" + method + "'");
        }
        // Needed for the "#Type" form, where the component was found by its type alone and may
        // lack the handler.
        const TypeInfo* t = Registry::Get().Of(*c);
        if (!t || !t->FindHandler(method))
            throw FieldError(where + "'" + target + "' has no handler '" + method + "'");
        Value arg;
        if (e.contains("arg")) {
            if (!e["arg"].is_number() && !e["arg"].is_string()) throw FieldError(where + "arg must be a number or a text");
            // Without "arg" the value stays default-constructed. Whole numbers arrive as int,
            // saturated to 32 bits, and others as float.
            arg = ValueFromJson(e["arg"]);
        }
        list.calls.push_back({c, method, arg});
    }
    return list;
}

Json FieldCodec<EventList>::Encode(const EventList& e) {
    Json a = Json::array();
    for (auto& call : e.calls) {
        // A target that has since been destroyed is written as null.
        Json entry{{"target", EncodeComponentRef(call.target.get())}, {"method", call.method}};
        if (auto* i = std::get_if<int>(&call.arg)) entry["arg"] = *i;
        if (auto* f = std::get_if<float>(&call.arg)) entry["arg"] = *f;
        // Only int, float and text arguments are written; for any other value the "arg" key is
        // left out.
        if (auto* s = std::get_if<std::string>(&call.arg)) entry["arg"] = *s;
        a.push_back(entry);
    }
    return a;
}

void EventList::Invoke() const {
    // A handler may change this list (a panel rewiring its buttons): call over a copy.
    const std::vector<EventCall> snapshot = calls;
    for (auto& call : snapshot) {
        // Read afresh for each call, because an earlier handler in this loop may have destroyed
        // the target.
        Component* c = call.target.get();
        if (!c) {
            Log::Error("A click target of '" + call.method + "' is missing");
            continue;
        }
        // Call catches standard exceptions, so one failing handler does not stop the calls after
        // it.
        Registry::Get().Call(*c, call.method, call.arg);
    }
}

}  // namespace engine
