#pragma once
// The registry of component types: for each type its name, a factory, its serialisable fields and its
// handlers (button methods and message receivers). Scene loading, the scenario scripts' set / call /
// expect field, the state hash and load diagnostics all go through it, so each type declares these once,
// in a registration block at the end of its .cpp:
//
//   void RegisterGameController(engine::Registry& r) {
//       r.Add<GameController>("GameController")
//           .Field("LevelComplete", &GameController::LevelComplete)
//           .Field("EnemyCountValue", &GameController::EnemyCountValue)
//           .Handler("PauseButton", &GameController::PauseButton);
//   }
//
// A game class that changes a kit class registers under its own name, with the kit class as its base,
// and then stands in for the kit class with StandsInFor: scenes (and prefabs) that name the kit type
// get the game's class, one component under both names. This is the only way a game class replaces a
// kit class; the kit finds it through the contract it declares (the game class derives from it).
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

using Json = nlohmann::json;

// A bad value for a field: the message says what was expected.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A named asset: "sprite:aim", "clip:pain_big", "texture:pistol_skin", "material:pistol". Empty: none.
struct Asset {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const Asset&) const = default;
};

// Resolves the references of a field value: paths to objects and components, and asset names.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // Throws FieldError when nothing answers to the path.
    virtual GameObject* ResolveObject(const std::string& path) = 0;
    virtual void CheckAsset(const std::string& /*name*/) {}
};

class Registry;
struct TypeInfo;

// One entry of a button's click list or an event list: a target component, a method, an optional
// integer or text argument.
struct EventCall {
    Ref<Component> target;
    std::string method;
    Value arg;
};
struct EventList {
    std::vector<EventCall> calls;
    void Invoke() const;
    bool empty() const { return calls.empty(); }
};

// Conversion of a field's C++ value to and from scene-data JSON.
template <class T, class Enable = void>
struct FieldCodec;

struct FieldInfo {
    std::string name;
    std::string kind;  // "int", "float", "object", "Text", "int[]" ... for messages
    bool isArray = false;
    // Runtime state: the game sets it while it runs (a kill counter, a flag of the win sequence).
    // Scene data that sets it is a load error naming the field; scripts still read and set it.
    bool runtime = false;
    std::string help;  // one line for --describe; may be empty
    std::function<void(Component&, const Json&, RefResolver&)> set;
    std::function<Json(const Component&)> get;
    // Arrays: write one element (the scripts' FIELD[INDEX]); false when the index is out of range.
    std::function<bool(Component&, size_t, const Json&, RefResolver&)> setElement;
};

struct HandlerInfo {
    std::string name;
    std::string argKind;  // "", "int", "float", "text", "object"
    std::function<void(Component&, const Value&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    const TypeInfo* base = nullptr;  // fields and handlers are inherited
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    // Puts the type's class-wide values (an instance slot, a counter) back as a fresh program has
    // them; run when the services of the application that registered the type are unbound.
    std::function<void()> resetClassWide;

    const FieldInfo* FindField(std::string_view field) const;
    const HandlerInfo* FindHandler(std::string_view handler) const;
    bool IsA(std::string_view typeName) const;  // this type or a base carries that name
    // Every field, base fields first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field the scene sets (and scripts read and set), with an optional one-line help text.
    template <class T>
    TypeBuilder& Field(std::string name, T C::*member, std::string help = {}) {
        return AddMember(std::move(name), member, std::move(help), false);
    }
    // Runtime state: read and set by scripts, never by scene data.
    template <class T>
    TypeBuilder& State(std::string name, T C::*member, std::string help = {}) {
        return AddMember(std::move(name), member, std::move(help), true);
    }

    // A field with its own conversion (enumerations written as names, for example).
    TypeBuilder& Field(std::string name, std::string kind, std::function<void(C&, const Json&)> set,
                       std::function<Json(const C&)> get, std::string help = {}) {
        return AddCustom(std::move(name), std::move(kind), std::move(set), std::move(get), std::move(help), false);
    }
    // Runtime state with its own conversion (a class-wide counter, for example).
    TypeBuilder& State(std::string name, std::string kind, std::function<void(C&, const Json&)> set,
                       std::function<Json(const C&)> get, std::string help = {}) {
        return AddCustom(std::move(name), std::move(kind), std::move(set), std::move(get), std::move(help), true);
    }

    // The type's class-wide values and how a fresh program has them: they go with the application.
    TypeBuilder& ClassWide(std::function<void()> reset) {
        info_.resetClassWide = std::move(reset);
        return *this;
    }

private:
    template <class T>
    TypeBuilder& AddMember(std::string name, T C::*member, std::string help, bool runtime) {
        using Codec = FieldCodec<T>;
        FieldInfo f;
        f.name = std::move(name);
        f.help = std::move(help);
        f.runtime = runtime;
        f.kind = Codec::Kind();
        f.isArray = Codec::kIsArray;
        f.set = [member](Component& c, const Json& j, RefResolver& r) {
            static_cast<C&>(c).*member = Codec::Decode(j, r);
        };
        f.get = [member](const Component& c) { return Codec::Encode(static_cast<const C&>(c).*member); };
        if constexpr (Codec::kIsArray) {
            f.setElement = [member](Component& c, size_t i, const Json& j, RefResolver& r) {
                auto& vec = static_cast<C&>(c).*member;
                if (i >= vec.size()) return false;
                vec[i] = Codec::Element::Decode(j, r);
                return true;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }
    TypeBuilder& AddCustom(std::string name, std::string kind, std::function<void(C&, const Json&)> set,
                           std::function<Json(const C&)> get, std::string help, bool runtime) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = std::move(kind);
        f.help = std::move(help);
        f.runtime = runtime;
        f.set = [set](Component& c, const Json& j, RefResolver&) { set(static_cast<C&>(c), j); };
        f.get = [get](const Component& c) { return get(static_cast<const C&>(c)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

public:
    // An enumeration stored as an int and written in scene data by name (or by number).
    template <class E>
    TypeBuilder& Enum(std::string name, E C::*member, std::vector<std::pair<std::string, E>> names,
                      std::string help = {}) {
        return Field(
            name, "enum",
            [member, names](C& c, const Json& j) {
                if (j.is_number_integer()) {
                    c.*member = static_cast<E>(j.get<int>());
                    return;
                }
                if (j.is_string())
                    for (auto& [n, v] : names)
                        if (n == j.get<std::string>()) {
                            c.*member = v;
                            return;
                        }
                std::string expected;
                for (auto& [n, v] : names) expected += (expected.empty() ? "" : ", ") + n;
                throw FieldError("expected one of " + expected);
            },
            [member, names](const C& c) -> Json {
                for (auto& [n, v] : names)
                    if (v == c.*member) return n;
                return static_cast<int>(c.*member);
            },
            std::move(help));
    }

    TypeBuilder& Handler(std::string name, void (C::*fn)()) {
        return AddHandler(std::move(name), "", [fn](C& c, const Value&) { (c.*fn)(); });
    }
    TypeBuilder& Handler(std::string name, void (C::*fn)(int)) {
        return AddHandler(std::move(name), "int", [fn](C& c, const Value& v) { (c.*fn)(AsInt(v)); });
    }
    TypeBuilder& Handler(std::string name, void (C::*fn)(float)) {
        return AddHandler(std::move(name), "float", [fn](C& c, const Value& v) { (c.*fn)(AsFloat(v)); });
    }
    TypeBuilder& Handler(std::string name, void (C::*fn)(bool)) {
        return AddHandler(std::move(name), "int", [fn](C& c, const Value& v) { (c.*fn)(AsInt(v) != 0); });
    }
    TypeBuilder& Handler(std::string name, void (C::*fn)(std::string)) {
        return AddHandler(std::move(name), "text", [fn](C& c, const Value& v) { (c.*fn)(AsText(v)); });
    }
    TypeBuilder& Handler(std::string name, void (C::*fn)(const std::string&)) {
        return AddHandler(std::move(name), "text", [fn](C& c, const Value& v) { (c.*fn)(AsText(v)); });
    }
    TypeBuilder& Handler(std::string name, void (C::*fn)(GameObject*)) {
        return AddHandler(std::move(name), "object", [fn](C& c, const Value& v) { (c.*fn)(AsObject(v)); });
    }
    // A message receiver or handler with a custom argument conversion.
    TypeBuilder& Handler(std::string name, std::string argKind, std::function<void(C&, const Value&)> fn) {
        return AddHandler(std::move(name), std::move(argKind), std::move(fn));
    }

    static int AsInt(const Value& v);
    static float AsFloat(const Value& v);
    static std::string AsText(const Value& v);
    static GameObject* AsObject(const Value& v);

private:
    TypeBuilder& AddHandler(std::string name, std::string argKind, std::function<void(C&, const Value&)> fn) {
        HandlerInfo h;
        h.name = std::move(name);
        h.argKind = std::move(argKind);
        h.call = [fn](Component& c, const Value& v) { fn(static_cast<C&>(c), v); };
        info_.handlers.push_back(std::move(h));
        return *this;
    }
    TypeInfo& info_;
};

int ValueAsInt(const Value& v);
float ValueAsFloat(const Value& v);
std::string ValueAsText(const Value& v);
GameObject* ValueAsObject(const Value& v);
Value ValueFromJson(const Json& j);

template <class C>
int TypeBuilder<C>::AsInt(const Value& v) { return ValueAsInt(v); }
template <class C>
float TypeBuilder<C>::AsFloat(const Value& v) { return ValueAsFloat(v); }
template <class C>
std::string TypeBuilder<C>::AsText(const Value& v) { return ValueAsText(v); }
template <class C>
GameObject* TypeBuilder<C>::AsObject(const Value& v) { return ValueAsObject(v); }

class Registry {
public:
    // The running application's registry (bound with Use). With none bound it logs an error line
    // and hands out a registry that stays empty: what is registered there is never found.
    static Registry& Get();
    static void Use(Registry* registry);

    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Registers C under name; Base (registered first) lends its fields and handlers.
    template <class C, class Base = void>
    TypeBuilder<C> Add(std::string name) {
        TypeInfo& info = Insert(name, typeid(C));
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            info.create = [] { return MakeComponent<C>(); };
        if constexpr (!std::is_void_v<Base>) info.base = Find(typeid(Base));
        return TypeBuilder<C>(info);
    }
    // C replaces the kit class registered under kitName: scenes naming kitName create a C, which
    // inherits the kit class's fields and handlers. When C is registered already under a name of its
    // own (with Kit as its base), both names give that one entry; otherwise C's entry takes the kit's
    // name. The kit class keeps its entry, so a kit component made in code is still described.
    template <class C, class Kit>
    TypeBuilder<C> StandsInFor(const std::string& kitName) {
        static_assert(std::is_base_of_v<Kit, C>, "a game class stands in for a kit class it derives from");
        // An entry of C under the kit's name is one an earlier registration made here: it is refilled
        // like any other (never added to), so registering again does not grow its fields.
        if (const TypeInfo* own = Find(typeid(C)); own && own->name != kitName)
            return TypeBuilder<C>(Substitute(kitName, typeid(Kit), typeid(C)));
        const TypeInfo* kit = Find(typeid(Kit));
        TypeInfo& info = Insert(kitName, typeid(C));
        info.create = [] { return MakeComponent<C>(); };
        info.base = kit;
        return TypeBuilder<C>(info);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* Of(const Component& c) const { return Find(std::type_index(typeid(c))); }
    std::vector<const TypeInfo*> All() const;
    // How many type entries the registry holds, stood-in kit types included: a fixed number for a
    // given program, however often it registers again.
    size_t EntryCount() const { return byType_.size(); }

    // Every registered type's class-wide values back as a fresh program has them.
    void ResetClassWideValues() const;

    // Calls a handler on a component; false when its type has none of that name.
    bool Call(Component& c, std::string_view handler, const Value& arg = {}) const;

private:
    TypeInfo& Insert(const std::string& name, std::type_index type);
    TypeInfo& Substitute(const std::string& kitName, std::type_index kit, std::type_index replacement);
    // One entry per C++ type, owned here for the life of the registry: a game class that stands in for
    // a kit class takes over the kit's name, but the kit's entry stays (the game's entry names it as
    // its base, and kit objects made in code still look it up), and registering again (a test, a
    // restart) refills the same entries instead of adding new ones.
    std::map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::string, TypeInfo*, std::less<>> standIns_;  // kit name -> the game class's entry
    bool inert_ = false;  // the stand-in for no registry: it registers nothing
    std::vector<std::unique_ptr<TypeInfo>> discarded_;
};

// ---- codecs -------------------------------------------------------------------------------------

template <>
struct FieldCodec<int> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "int"; }
    static int Decode(const Json& j, RefResolver&) {
        if (j.is_number_unsigned() && j.get<unsigned long long>() > INT32_MAX)
            throw FieldError("expected a 32-bit integer");
        if (j.is_number_integer()) {
            auto v = j.get<long long>();
            if (v < INT32_MIN || v > INT32_MAX) throw FieldError("expected a 32-bit integer");
            return static_cast<int>(v);
        }
        if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
        throw FieldError("expected an integer");
    }
    static Json Encode(int v) { return v; }
};
template <>
struct FieldCodec<float> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "float"; }
    static float Decode(const Json& j, RefResolver&) {
        if (!j.is_number()) throw FieldError("expected a number");
        const double v = j.get<double>();
        // Converting a double beyond the float range is undefined; such a value is a data fault.
        if (!(v >= -3.4028234663852886e38 && v <= 3.4028234663852886e38)) throw FieldError("number out of range");
        return static_cast<float>(v);
    }
    static Json Encode(float v) { return v; }
};
template <>
struct FieldCodec<bool> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "bool"; }
    static bool Decode(const Json& j, RefResolver&) {
        if (j.is_boolean()) return j.get<bool>();
        if (j.is_number_integer()) return j.get<long long>() != 0;
        throw FieldError("expected true or false");
    }
    static Json Encode(bool v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "text"; }
    static std::string Decode(const Json& j, RefResolver&) {
        if (j.is_string()) return j.get<std::string>();
        throw FieldError("expected a text");
    }
    static Json Encode(const std::string& v) { return v; }
};
template <>
struct FieldCodec<Vec3> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "vector"; }
    static Vec3 Decode(const Json& j, RefResolver&) {
        if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number())
            return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        throw FieldError("expected [x, y, z]");
    }
    static Json Encode(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vec2> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "vector2"; }
    static Vec2 Decode(const Json& j, RefResolver&) {
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
            return {j[0].get<float>(), j[1].get<float>()};
        throw FieldError("expected [x, y]");
    }
    static Json Encode(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Color> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "colour"; }
    static Color Decode(const Json& j, RefResolver&);
    static Json Encode(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};
template <>
struct FieldCodec<Asset> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "asset"; }
    static Asset Decode(const Json& j, RefResolver& r) {
        if (j.is_null()) return {};
        if (!j.is_string()) throw FieldError("expected an asset name such as \"sprite:aim\"");
        std::string name = j.get<std::string>();
        if (!name.empty()) r.CheckAsset(name);
        return {name};
    }
    static Json Encode(const Asset& a) { return a.name.empty() ? Json() : Json(a.name); }
};

// Object and component references: "/Abs/Path", "/Abs/Path#Type", or null. Without "#Type" a
// component reference takes the first component of the field's type on that object.
Component* ResolveNamedComponent(const std::string& path, RefResolver& r);  // path must hold '#'
Json EncodeObjectRef(const GameObject* g);
Json EncodeComponentRef(const Component* c);

template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "object"; }
    static Ref<GameObject> Decode(const Json& j, RefResolver& r) {
        if (j.is_null()) return {};
        if (!j.is_string()) throw FieldError("expected an object path");
        std::string path = j.get<std::string>();
        if (auto hash = path.find('#'); hash != std::string::npos) path.resize(hash);
        return r.ResolveObject(path);
    }
    static Json Encode(const Ref<GameObject>& g) { return EncodeObjectRef(g.get()); }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "component"; }
    static Ref<T> Decode(const Json& j, RefResolver& r) {
        if (j.is_null()) return {};
        if (!j.is_string()) throw FieldError("expected a component path such as \"/HUD/Text#Text\"");
        const std::string path = j.get<std::string>();
        if (path.find('#') != std::string::npos) {
            auto* t = dynamic_cast<T*>(ResolveNamedComponent(path, r));
            if (!t) throw FieldError("the component at '" + path + "' is not of the field's type");
            return t;
        }
        GameObject* g = r.ResolveObject(path);
        T* t = g->GetComponent<T>();
        if (!t) throw FieldError("'" + path + "' has no component of the field's type");
        return t;
    }
    static Json Encode(const Ref<T>& c) { return EncodeComponentRef(c.get()); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    using Element = FieldCodec<T>;
    static constexpr bool kIsArray = true;
    static const char* Kind() {
        static const std::string k = std::string(Element::Kind()) + "[]";
        return k.c_str();
    }
    static std::vector<T> Decode(const Json& j, RefResolver& r) {
        if (!j.is_array()) throw FieldError(std::string("expected an array of ") + Element::Kind());
        std::vector<T> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                out.push_back(Element::Decode(j[i], r));
            } catch (const FieldError& e) {
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        return out;
    }
    static Json Encode(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Element::Encode(e));
        return a;
    }
};

template <>
struct FieldCodec<EventList> {
    static constexpr bool kIsArray = false;
    static const char* Kind() { return "events"; }
    static EventList Decode(const Json& j, RefResolver& r);
    static Json Encode(const EventList& e);
};

}  // namespace engine
