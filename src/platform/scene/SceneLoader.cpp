/*
 * Turns scene and prefab files into engine objects, and stops at the first mistake with a message
 * that names the file and the object. A load makes two passes: the first creates objects and
 * components and queues the component entries, the second sets their fields, so a field may refer
 * to an object that comes later in the file. Build does this for scenes, filled in place, and for
 * prefab copies, built detached and attached to a live scene once complete. SceneLoader reads the
 * files, keeps the asset list and caches parsed prefabs; LiveResolver looks up the same kinds of
 * path among live objects.
 */
#include "platform/engine/FileRead.h"
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "platform/scene/Paths.h"

namespace scene {
namespace {

using engine::GameObject;
using engine::Json;

// Objects inside objects (children and prefab instances together). Scenes are a few levels deep; the
// limit only stops a hostile or broken file from running the loader out of stack.
constexpr int kMaxObjectDepth = 64;
// Checked on the text before it is parsed. A level of objects takes two levels of JSON, the object
// and its "children" list, so the 64 object levels use about 130 of these.
constexpr int kMaxJsonDepth = 512;
// Counts prefabs opened inside one another. A prefab that contains itself is caught by name before
// this limit matters.
constexpr size_t kMaxPrefabNesting = 16;
// Prefabs holding many copies of prefabs holding many copies multiply; stop long before memory runs out.
constexpr size_t kMaxObjects = 200000;

// The loader behind the free Instantiate functions. It is not owned: whoever sets it must keep it
// alive, or set null before it goes.
const SceneLoader* g_current = nullptr;

// A message stays one line whatever the file holds, and a runaway name does not flood the console.
std::string OneLine(std::string s) {
    // The cast matters where char is signed: the bytes of UTF-8 text would be negative, pass as
    // below 0x20 and turn into spaces.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return s;
}

// Quotes text for a message. Up to 80 bytes are shown whole; a longer text is cut to its first 80
// and ends in "...".
std::string Quote(std::string_view s) {
    constexpr size_t kLongest = 80;
    if (s.size() > kLongest) return "'" + std::string(s.substr(0, kLongest)) + "...'";
    return "'" + std::string(s) + "'";
}

// Throws "FILE: PATH: MESSAGE", leaving out the path when it is empty. Since it never returns,
// callers can use what they have just checked without an else.
[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& message) {
    std::string line = file;
    if (!path.empty()) line += ": " + path;
    line += ": " + message;
    throw LoadError(OneLine(std::move(line)));
}

// Returns null when the key is absent. A key that is present with the value null still gives a
// pointer, so it fails the caller's type check rather than passing as left out. The pointer is
// good for as long as the document lives.
const Json* Key(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Nesting depth of JSON text beyond the limit? Strings and comments are skipped.
bool TooDeep(const std::string& t) {
    // Counts open brackets in the raw text; the 513th open at once is too many. A closing bracket
    // with nothing open is ignored, since reporting broken JSON is the parser's job.
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            // Moves to the closing quote. A backslash skips the character after it, so an escaped
            // quote does not end the text and brackets inside it are not counted.
            for (++i; i < t.size() && t[i] != '"'; ++i)
                if (t[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            while (i < t.size() && t[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const size_t end = t.find("*/", i + 2);
            if (end == std::string::npos) return false;
            // Stops on the closing '/', which the loop's own step then passes.
            i = end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the library's prefix.
// The library quotes what it last read, which may be broken UTF-8: such bytes become '?'.
std::string JsonMessage(const std::string& what) {
    const size_t close = what.find("] ");
    std::string msg = close == std::string::npos ? what : what.substr(close + 2);
    for (char& c : msg)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return msg;
}

// Empty for no parent, so that adding "/" and a name gives the path of a root.
std::string ParentPath(const GameObject* parent) { return parent ? parent->Path() : std::string(); }

// Checks a name before it is used in paths: '/' separates path segments and '#' starts a component
// type, so an object with either in its name could not be reached. Other text, UTF-8 included, is
// allowed.
std::string CheckName(const Json& v, const std::string& file, const std::string& where) {
    if (!v.is_string()) Fail(file, where, "'name' must be a text");
    std::string name = v.get<std::string>();
    if (name.empty()) Fail(file, where, "'name' is empty");
    for (unsigned char c : name)
        if (c == '/' || c == '#' || c < 0x20) Fail(file, where, "the name " + Quote(name) + " may not hold '/', '#' or control characters");
    return name;
}

// A number that fits a float.
bool ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Compared as a double first: 1e39 is a valid double but beyond the largest float, and
    // converting it would be undefined. On failure out is left as it was.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Takes exactly three numbers. A shorter or longer list, or one bad number, gives the same message
// with the key's name in it.
engine::Vec3 ReadVec3(const Json& v, const char* key, const std::string& file, const std::string& where) {
    engine::Vec3 out;
    if (v.is_array() && v.size() == 3 && ReadFloat(v[0], out.x) && ReadFloat(v[1], out.y) && ReadFloat(v[2], out.z))
        return out;
    Fail(file, where, std::string("'") + key + "' must be [x, y, z]");
}

// The keys an object entry may have. Anything else is an error, so a misspelt key is reported and
// not silently ignored.
bool IsObjectKey(const std::string& key) {
    static const std::set<std::string, std::less<>> keys = {"name",     "active",     "tag",      "layer",
                                                             "position", "rotation",   "scale",    "components",
                                                             "children", "rect",       "parent",   "prefab",
                                                             "overrides"};
    return keys.count(key) != 0;
}

// The keys an override may have. "children", "parent", "prefab" and "overrides" are left out: an
// override changes an object the prefab already has, but cannot add or move one.
bool IsOverrideKey(const std::string& key) {
    static const std::set<std::string, std::less<>> keys = {"name",     "active", "tag",        "layer", "position",
                                                             "rotation", "scale",  "components", "rect"};
    return keys.count(key) != 0;
}

// One load: a scene being filled, or a prefab copy built detached for Instantiate.
class Build final : public engine::RefResolver {
public:
    // A null scene means a detached build: the first object without a parent becomes the root and
    // Build holds it until TakeDetached.
    Build(const SceneLoader& loader, engine::Scene* scene) : loader_(loader), scene_(scene) {}

    // Pass one: creates the object an entry describes (with its children and components) under parent.
    // base is the root of the prefab instance the entry belongs to (null outside prefabs); slot names the
    // entry in messages until its name is known.
    GameObject& Object(const Json& e, const std::string& file, GameObject* parent, GameObject* base, int depth,
                       const std::string& slot, bool instanceRoot) {
        if (!e.is_object()) Fail(file, slot, "expected an object such as { \"name\": \"Player\" }");
        // Prefab instances pass on a greater depth too, so nesting through prefabs and through
        // "children" counts against one limit.
        if (depth > kMaxObjectDepth)
            Fail(file, slot, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        const Json* prefab = Key(e, "prefab");
        std::string where = slot;
        std::string name;
        if (const Json* n = Key(e, "name")) {
            name = CheckName(*n, file, slot);
            where = ParentPath(parent) + "/" + name;
        }
        // The keys are checked before the object is created, and before a prefab is opened for it.
        for (auto& [key, value] : e.items())
            if (!IsObjectKey(key)) Fail(file, where, "unknown key " + Quote(key));
        if (!prefab && Key(e, "overrides")) Fail(file, where, "'overrides' only go with a 'prefab'");

        // "parent" replaces the parent that the entry's place in the file would give. The path
        // used in messages is worked out again to match.
        if (const Json* p = Key(e, "parent")) {
            if (instanceRoot) Fail(file, where, "a prefab's root cannot name a 'parent'");
            parent = PlacedUnder(*p, file, where, base);
            if (!name.empty()) where = parent->Path() + "/" + name;
        }
        // From here the object comes from the prefab file: Instance calls back into this function
        // with that file's root entry.
        if (prefab) return Instance(e, *prefab, file, parent, base, depth, where);

        if (name.empty()) Fail(file, where, "an object needs a 'name'");
        GameObject& g = NewObject(name, parent, file, where);
        // The root of a prefab becomes the base for its own "./" paths and for those of the
        // children created below.
        if (instanceRoot) base = &g;
        // Not merged: a fresh object gets one new component for each entry, even when two have the
        // same type.
        Properties(g, e, file, base, false);
        Children(g, e, file, base, depth);
        return g;
    }

    // Pass two: every field, in file order.
    void SetFields() {
        // The queue holds a prefab's own entries first, then those of the instance, then its
        // overrides. When they set the same field of one component the last one wins, so the most
        // specific value stands.
        for (size_t i = 0; i < pending_.size(); ++i) {
            const Pending& p = pending_[i];
            // Tells ResolveObject which entry is being set, and so what "./" refers to.
            current_ = &p;
            const std::string& typeName = p.type->name;
            for (auto& [key, value] : p.fields->items()) {
                if (key == "type") continue;
                const engine::FieldInfo* f = p.type->FindField(key);
                // "enabled" works on any component without being registered. A type that registers
                // a field of that name gets its own field instead.
                if (!f && key == "enabled") {
                    if (!value.is_boolean())
                        Fail(p.file, p.component->gameObject().Path(), "'enabled' on " + typeName + " must be true or false");
                    p.component->SetEnabled(value.get<bool>());
                    continue;
                }
                if (!f) Fail(p.file, p.component->gameObject().Path(), "unknown field " + Quote(key) + " on " + typeName);
                if (f->runtime)
                    Fail(p.file, p.component->gameObject().Path(),
                         "field " + Quote(key) + " on " + typeName +
                             " is runtime state, which the game sets while it runs and scene data may not");
                try {
                    // Passing this object lets the field's setter turn paths into objects and
                    // check asset names through ResolveObject and CheckAsset.
                    f->set(*p.component, value, *this);
                } catch (const LoadError&) {
                    // Already complete with file and place, so it goes on unchanged. Other
                    // exceptions know only the value, and get the file, object and field added
                    // below.
                    throw;
                } catch (const std::exception& ex) {
                    Fail(p.file, p.component->gameObject().Path(),
                         "field " + Quote(key) + " on " + typeName + ": " + ex.what());
                }
            }
        }
        current_ = nullptr;
    }

    // Every root of a scene file answers to its own absolute path.
    void CheckRoots(const std::string& file) const {
        // Two roots of one name would share a path, and a lookup could reach only one of them.
        // This needs the names as they are after the first pass, since an instance or an override
        // may rename a root.
        std::set<std::string, std::less<>> seen;
        for (size_t i = 0; i < scene_->rootCount(); ++i) {
            const std::string& n = scene_->root(i)->name();
            if (!seen.insert(n).second) Fail(file, "/" + n, "two root objects are named " + Quote(n));
        }
    }

    // Hands the finished root to the caller. Call it after SetFields: once the root is gone, paths
    // no longer find it here.
    std::unique_ptr<GameObject> TakeDetached() { return std::move(detached_); }

    // Called by field setters during the second pass. The FieldError has no place in it; SetFields
    // adds the file, object and field.
    GameObject* ResolveObject(const std::string& path) override {
        GameObject* g = Lookup(path, current_ ? current_->base : nullptr);
        if (!g) throw engine::FieldError("no object at " + Quote(path));
        return g;
    }

    void CheckAsset(const std::string& name) override {
        if (!loader_.HasAsset(name)) throw engine::FieldError("unknown asset " + Quote(name) + " (not in data/assets.json)");
    }

private:
    // A component waiting for the second pass. fields points into a parsed document, so that
    // document must live until SetFields is done: docs_ keeps the prefabs' documents, the caller
    // keeps the scene's.
    struct Pending {
        engine::Component* component;
        const engine::TypeInfo* type;
        const Json* fields;  // the component's entry; "type" is skipped
        std::string file;
        GameObject* base;
    };

    // base: the prefab whose file holds this instance, if any. "./" in the instance's own keys and
    // children means that prefab's root; in a scene file, the instance's root.
    GameObject& Instance(const Json& e, const Json& prefab, const std::string& file, GameObject* parent,
                         GameObject* base, int depth, const std::string& where) {
        if (!prefab.is_string()) Fail(file, where, "'prefab' must be a prefab name");
        const std::string name = prefab.get<std::string>();
        // Looks through the prefabs now open, so a circle is found as well: A holding B holding A
        // fails when A comes up the second time. Using one prefab twice side by side is fine,
        // since its name is taken off the stack in between.
        if (std::find(stack_.begin(), stack_.end(), name) != stack_.end())
            Fail(file, where, "prefab " + Quote(name) + " instantiates itself");
        if (stack_.size() >= kMaxPrefabNesting)
            Fail(file, where, "prefabs nested deeper than " + std::to_string(kMaxPrefabNesting) + " levels");
        auto doc = loader_.Prefab(name, where.empty() ? file : file + ": " + where);
        // The queued entries point into this document, so it is held for the whole load.
        docs_.push_back(doc);
        const std::string prefabFile = loader_.Label("prefabs/" + name + ".json");
        stack_.push_back(name);
        // Built with no base, because the prefab's root becomes its own. The name in brackets
        // stands in for the path in messages until the root's real name is read.
        GameObject& root = Object(*doc, prefabFile, parent, nullptr, depth + 1, ParentPath(parent) + "/(" + name + ")", true);
        stack_.pop_back();

        // Example: prefab A holds an instance of B with a field "./Door". The entry is written in
        // A's file, so it means A's Door, not one in B.
        GameObject* keysBase = base ? base : &root;
        if (const Json* n = Key(e, "name")) root.SetName(CheckName(*n, file, where));
        // The instance's own keys go on top of what the prefab set, then its extra children are
        // added. Overrides come last, so their paths can also reach those added children.
        Properties(root, e, file, keysBase, true);
        Children(root, e, file, keysBase, depth);
        if (const Json* overrides = Key(e, "overrides")) Overrides(root, *overrides, file, name, keysBase);
        return root;
    }

    // Override paths are always relative to the instance; "./" in override values follows base.
    void Overrides(GameObject& root, const Json& overrides, const std::string& file, const std::string& prefab,
                   GameObject* base) {
        if (!overrides.is_object())
            Fail(file, root.Path(), "'overrides' must map paths inside the prefab to changes");
        for (auto& [path, change] : overrides.items()) {
            std::string_view rel = path;
            // "./Lid" and "Lid" mean the same here; an empty path or "." is the instance's root.
            if (rel.substr(0, 2) == "./") rel.remove_prefix(2);
            GameObject* target = FindRelative(root, rel);
            if (!target) Fail(file, root.Path(), "override path " + Quote(path) + " matches nothing in prefab " + Quote(prefab));
            if (!change.is_object())
                Fail(file, target->Path(), "an override must be an object such as { \"active\": false }");
            for (auto& [key, value] : change.items())
                if (!IsOverrideKey(key)) Fail(file, target->Path(), "unknown override key " + Quote(key));
            // A rename takes effect at once, so a path handled after this one has to use the new
            // name.
            if (const Json* n = Key(change, "name")) target->SetName(CheckName(*n, file, target->Path()));
            Properties(*target, change, file, base, true);
        }
    }

    GameObject* PlacedUnder(const Json& p, const std::string& file, const std::string& where, GameObject* base) {
        if (!p.is_string()) Fail(file, where, "'parent' must be an object path");
        const std::string path = p.get<std::string>();
        GameObject* g = nullptr;
        try {
            // A path may only lead to an object that exists by now, which is why a "parent" must
            // come earlier in the file than its child.
            g = Lookup(path, base);
        } catch (const engine::FieldError& ex) {
            Fail(file, where, std::string("parent: ") + ex.what());
        }
        // Only objects of this load: attaching under a live object would wake this one before its
        // fields are set.
        GameObject* top = g;
        while (top && top->parent()) top = top->parent();
        // Lookup also searches the scenes that are already loaded, so finding an object is not
        // enough. Its topmost ancestor must belong to the scene being filled or be the detached
        // root itself.
        const bool ours = top && ((scene_ && top->scene() == scene_) || top == detached_.get());
        if (!g || !ours) Fail(file, where, "parent " + Quote(path) + " is not an object created earlier in this file");
        return g;
    }

    GameObject& NewObject(const std::string& name, GameObject* parent, const std::string& file, const std::string& where) {
        // One count for the whole load, across the prefabs it opens. It is raised before the
        // object is made, so number 200001 is never created.
        if (++objects_ > kMaxObjects) Fail(file, where, "more than " + std::to_string(kMaxObjects) + " objects in one load");
        if (parent) return engine::Engine::Current().CreateObject(name, parent);
        if (scene_) return scene_->CreateRoot(name);
        // Reached only without a parent and without a scene. There is a single place for a
        // detached root, and a second one would replace the first.
        if (detached_) Fail(file, where, "a prefab has one root");
        detached_ = std::make_unique<GameObject>(name);
        return *detached_;
    }

    // Applies the keys that are present and leaves the rest as they are. This is what lets an
    // instance or override change one thing and keep everything else from the prefab.
    void Properties(GameObject& g, const Json& e, const std::string& file, GameObject* base, bool merge) {
        const std::string where = g.Path();
        if (const Json* v = Key(e, "active")) {
            if (!v->is_boolean()) Fail(file, where, "'active' must be true or false");
            g.SetActive(v->get<bool>());
        }
        if (const Json* v = Key(e, "tag")) {
            if (!v->is_string()) Fail(file, where, "'tag' must be a text");
            g.tag = v->get<std::string>();
        }
        if (const Json* v = Key(e, "layer")) {
            // The number must be written as an integer, so 3.0 is refused. The range is checked in
            // a wide type before it is narrowed to int.
            if (!v->is_number_integer() || v->get<long long>() < 0 || v->get<long long>() > 31)
                Fail(file, where, "'layer' must be an integer from 0 to 31");
            g.layer = v->get<int>();
        }
        if (const Json* v = Key(e, "position")) g.transform().SetLocalPosition(ReadVec3(*v, "position", file, where));
        if (const Json* v = Key(e, "rotation"))
            g.transform().SetLocalRotation(engine::EulerDegrees(ReadVec3(*v, "rotation", file, where)));
        if (const Json* v = Key(e, "scale")) {
            float scale = 1;
            if (!ReadFloat(*v, scale)) Fail(file, where, "'scale' must be one number (scale is uniform)");
            g.transform().SetLocalScale(scale);
        }
        if (const Json* v = Key(e, "rect")) {
            if (!v->is_object()) Fail(file, where, "'rect' must be an object of RectTransform fields");
            // Merges whatever the caller asked for, so "rect" adjusts a RectTransform the object
            // already has and adds one when it has none.
            AddComponent(g, "RectTransform", *v, file, base, true);
        }
        if (const Json* v = Key(e, "components")) {
            if (!v->is_array()) Fail(file, where, "'components' must be a list of { \"type\": TYPE, ... }");
            for (const Json& c : *v) {
                if (!c.is_object()) Fail(file, where, "a component must be an object { \"type\": TYPE, ... }");
                const Json* type = Key(c, "type");
                if (!type || !type->is_string()) Fail(file, where, "a component needs a \"type\"");
                // The whole entry is passed on, "type" included; SetFields skips that key.
                AddComponent(g, type->get<std::string>(), c, file, base, merge);
            }
        }
    }

    void Children(GameObject& g, const Json& e, const std::string& file, GameObject* base, int depth) {
        const Json* v = Key(e, "children");
        if (!v) return;
        if (!v->is_array()) Fail(file, g.Path(), "'children' must be a list of objects");
        // Until a child's name is known, messages call it by its place in the list, as in
        // "/Room/children[2]".
        for (size_t i = 0; i < v->size(); ++i)
            Object((*v)[i], file, &g, base, depth + 1, g.Path() + "/children[" + std::to_string(i) + "]", false);
    }

    // merge: fields go into the object's component of that type when it has one (prefab instances).
    void AddComponent(GameObject& g, const std::string& type, const Json& fields, const std::string& file,
                      GameObject* base, bool merge) {
        const engine::Registry& reg = engine::Registry::Get();
        const engine::TypeInfo* t = reg.Find(type);
        if (!t) Fail(file, g.Path(), "unknown component type " + Quote(type));
        // Without merge a new component is added whether or not the object has one of that type.
        engine::Component* c = merge ? g.GetComponentByTypeName(type) : nullptr;
        if (!c) {
            // A registered type may have no create function, or one that gives nothing; scene data
            // cannot make such a type.
            std::unique_ptr<engine::Component> made = t->create ? t->create() : nullptr;
            if (!made) Fail(file, g.Path(), "component type " + Quote(type) + " cannot be created from scene data");
            // The object takes ownership. The raw pointer stays in use for the queue entry below.
            c = &g.AddComponent(std::move(made));
        }
        // The component may be of another type than the one named, so its fields are looked up on
        // its actual type; the named type serves when the registry does not know the actual one.
        const engine::TypeInfo* actual = reg.Of(*c);
        pending_.push_back({c, actual ? actual : t, &fields, file, base});
    }

    // An object by path: "/A/B" in this load first, then the loaded scenes; "//Name"; "./A" in the
    // prefab instance. Null when nothing answers; FieldError when the path is not a path.
    GameObject* Lookup(const std::string& path, GameObject* base) const {
        if (path == "." || path.rfind("./", 0) == 0) {
            if (!base) throw engine::FieldError(Quote(path) + ": paths starting with './' only work inside a prefab");
            // "./Lid" becomes "Lid" and "." becomes the empty path, which is the base itself.
            return FindRelative(*base, path == "." ? std::string_view() : std::string_view(path).substr(2));
        }
        // Loading may happen with no engine running; the search then ends with the objects of this
        // load.
        const bool hasEngine = engine::Engine::HasCurrent();
        if (path.rfind("//", 0) == 0) {
            // This load comes first: when a live scene has an object of the same name, the new
            // objects must find each other and not the live one.
            if (scene_)
                if (GameObject* g = FindNamedInScene(*scene_, path)) return g;
            if (detached_)
                if (GameObject* g = FindNamedUnder(*detached_, path)) return g;
            return hasEngine ? FindObject(engine::Engine::Current(), path) : nullptr;
        }
        if (!path.empty() && path.front() == '/') {
            if (scene_)
                if (GameObject* g = FindInScene(*scene_, path)) return g;
            if (detached_) {
                // The detached root is in no scene, so its name is compared by hand. "/Crate/Lid"
                // splits into "Crate", which must be the root's name, and "Lid", searched below
                // it; "/Crate" alone gives the root.
                const std::string_view rest = std::string_view(path).substr(1);
                const size_t slash = rest.find('/');
                if (rest.substr(0, slash) == detached_->name())
                    if (GameObject* g = FindRelative(*detached_, slash == std::string_view::npos ? std::string_view()
                                                                                                 : rest.substr(slash + 1)))
                        return g;
            }
            return hasEngine ? FindObject(engine::Engine::Current(), path) : nullptr;
        }
        // A bare name such as "Player" is refused rather than guessed at, since it could mean a
        // root or an object anywhere.
        throw engine::FieldError(Quote(path) + " is not a path: write \"/Root/Child\"" +
                                 std::string(base ? " or, in a prefab, \"./Child\"" : ""));
    }

    const SceneLoader& loader_;
    // Null for a prefab copy built detached.
    engine::Scene* scene_;
    // Owned here until TakeDetached, so a load that fails destroys the half-built copy.
    std::unique_ptr<GameObject> detached_;
    // Filled by the first pass and worked through by SetFields.
    std::vector<Pending> pending_;
    size_t objects_ = 0;
    const Pending* current_ = nullptr;
    std::vector<std::string> stack_;  // prefabs being instantiated, outermost first
    std::vector<std::shared_ptr<const Json>> docs_;
};

// The game's largest scene is some 200 KB; a data file of 16 MiB is not one of its scenes.
engine::FileBytes ReadText(const std::filesystem::path& p) { return engine::ReadWholeFile(p, size_t{16} << 20); }

// Checks the frame of the file, then fills the scene. The order is fixed: create every object,
// check the root names, then set fields, because fields may look up any object by path. The
// document must outlive the call to SetFields, as queued entries point into it.
void BuildScene(const SceneLoader& loader, engine::Scene& scene, const Json& doc, const std::string& file,
                const std::string* expectedName) {
    // Objects added to a live scene would wake before their fields are set.
    if (scene.live()) Fail(file, "", "scene " + Quote(scene.name()) + " is already running; load into a fresh scene");
    if (!doc.is_object()) Fail(file, "", "a scene file is { \"scene\": NAME, \"objects\": [ ... ] }");
    for (auto& [key, value] : doc.items())
        if (key != "scene" && key != "objects") Fail(file, "", "unknown key " + Quote(key));
    const Json* name = Key(doc, "scene");
    if (!name || !name->is_string()) Fail(file, "", "a scene file needs \"scene\": NAME");
    // Catches a file that was copied or renamed without changing the name inside. Text loaded
    // directly has no file name to agree with, so LoadText passes null.
    if (expectedName && name->get<std::string>() != *expectedName)
        Fail(file, "", "the file names scene " + Quote(name->get<std::string>()) + ", expected " + Quote(*expectedName));
    const Json* objects = Key(doc, "objects");
    if (!objects || !objects->is_array()) Fail(file, "", "a scene file needs \"objects\": [ ... ]");
    Build b(loader, &scene);
    for (size_t i = 0; i < objects->size(); ++i)
        b.Object((*objects)[i], file, nullptr, nullptr, 0, "/objects[" + std::to_string(i) + "]", false);
    b.CheckRoots(file);
    b.SetFields();
}

}  // namespace

Json ParseSceneJson(const std::string& text, const std::string& fileLabel) {
    if (TooDeep(text)) Fail(fileLabel, "", "bad JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        // The last two arguments make the parser throw on an error and accept comments in the
        // file.
        return Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        std::string msg = JsonMessage(e.what());
        // 12 is the length of "parse error ", which would repeat the "bad JSON" put in front.
        if (msg.rfind("parse error ", 0) == 0) msg = msg.substr(12);  // "at line 3, column 5: ..."
        Fail(fileLabel, "", "bad JSON " + msg);
    } catch (const Json::exception& e) {
        // Errors other than syntax end up here, such as a number too large for a double.
        Fail(fileLabel, "", "bad JSON: " + JsonMessage(e.what()));
    }
}

// Reads and checks the asset list once. A missing file is allowed and leaves the list empty, so
// any asset named in a scene is then unknown; a file that exists but cannot be read is an error.
// The prefab cache is behind a shared pointer, so copies of the loader use the same one.
SceneLoader::SceneLoader(std::filesystem::path dataDir)
    : dataDir_(std::move(dataDir)),
      assets_(Json::object()),
      prefabs_(std::make_shared<std::map<std::string, std::shared_ptr<const Json>>>()) {
    const engine::FileBytes text = ReadText(dataDir_ / "assets.json");
    if (text.status == engine::FileBytes::Missing) return;
    const std::string file = Label("assets.json");
    if (!text) Fail(file, "", "the asset list " + text.reason);
    const Json doc = ParseSceneJson(text.bytes, file);
    const Json* assets = doc.is_object() ? Key(doc, "assets") : nullptr;
    if (!assets || !assets->is_object()) Fail(file, "", "the asset list is { \"assets\": { NAME: { \"file\": ... } } }");
    for (auto& [name, entry] : assets->items()) {
        const size_t colon = name.find(':');
        // Both halves must have something in them: "sprite:aim" passes, while "aim", ":aim" and
        // "sprite:" do not.
        if (colon == std::string::npos || colon == 0 || colon + 1 == name.size())
            Fail(file, "", "asset names are KIND:NAME, such as \"sprite:aim\"; got " + Quote(name));
        int sources = 0;
        if (entry.is_object())
            for (const char* k : {"file", "builtin", "colour"})
                if (const Json* v = Key(entry, k)) {
                    ++sources;
                    if (std::string(k) != "colour" && !v->is_string())
                        Fail(file, "", Quote(name) + ": \"" + k + "\" must be a text");
                }
        // An entry that is not an object has counted no sources, so it fails here as well.
        if (sources != 1)
            Fail(file, "", Quote(name) + " needs exactly one of \"file\", \"builtin\" or \"colour\"");
    }
    assets_ = *assets;
}

// Names a file in messages by the data folder and what follows, not by the full path. A folder
// given as "game/data/" has no last part after the slash, so its parent path "game/data" is used
// and the label starts with "data/".
std::string SceneLoader::Label(const std::filesystem::path& relative) const {
    std::filesystem::path d = dataDir_.lexically_normal();
    if (!d.has_filename()) d = d.parent_path();
    return (d.filename() / relative).generic_string();
}

// The scene's own name picks the file, and the same name must stand inside it.
void SceneLoader::Load(engine::Scene& scene) const {
    const std::string rel = "scenes/" + scene.name() + ".json";
    const std::string file = Label(rel);
    const engine::FileBytes text = ReadText(dataDir_ / rel);
    if (text.status == engine::FileBytes::Missing) Fail(file, "", "cannot read the scene file");
    if (!text) Fail(file, "", "the scene file " + text.reason);
    const Json doc = ParseSceneJson(text.bytes, file);
    BuildScene(*this, scene, doc, file, &scene.name());
}

// Builds a scene from text in memory; the label takes the place of a file name in messages.
void SceneLoader::LoadText(engine::Scene& scene, const std::string& text, const std::string& fileLabel) const {
    const Json doc = ParseSceneJson(text, fileLabel);
    BuildScene(*this, scene, doc, fileLabel, nullptr);
}

std::shared_ptr<const Json> SceneLoader::Prefab(const std::string& name, const std::string& usedFrom) const {
    // The cache is asked first, so a prefab's file is read once and later changes to it are not
    // seen by this loader or its copies.
    if (auto it = prefabs_->find(name); it != prefabs_->end()) return it->second;
    // The name becomes part of a file path, so separators, control characters, "." and ".." are
    // refused to keep the path inside the prefabs folder.
    bool bad = name.empty() || name == "." || name == "..";
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20) bad = true;
    if (bad) throw LoadError(OneLine(usedFrom + ": bad prefab name " + Quote(name)));
    const std::string rel = "prefabs/" + name + ".json";
    const engine::FileBytes text = ReadText(dataDir_ / rel);
    if (text.status == engine::FileBytes::Missing)
        throw LoadError(OneLine(usedFrom + ": missing prefab " + Quote(name) + " (no " + Label(rel) + ")"));
    if (!text) Fail(Label(rel), "", "the prefab file " + text.reason);
    auto doc = std::make_shared<const Json>(ParseSceneJson(text.bytes, Label(rel)));
    // Comes before the cache is filled: a prefab that fails is not remembered, and the next use
    // reads its file again.
    if (!doc->is_object()) Fail(Label(rel), "", "a prefab file holds one object, the prefab's root");
    prefabs_->emplace(name, doc);
    return doc;
}

// The null pose keeps the position and rotation that the prefab's root has in its file.
engine::GameObject& SceneLoader::Instantiate(const std::string& prefab, engine::GameObject* parent) const {
    return Place(prefab, parent, nullptr, nullptr);
}

engine::GameObject& SceneLoader::Instantiate(const std::string& prefab, const engine::Vec3& position,
                                             const engine::Quat& rotation, engine::GameObject* parent) const {
    return Place(prefab, parent, &position, &rotation);
}

engine::GameObject& SceneLoader::Place(const std::string& prefab, engine::GameObject* parent,
                                       const engine::Vec3* position, const engine::Quat* rotation) const {
    engine::Engine& e = engine::Engine::Current();
    // A copy with a parent goes into that parent's scene; without one it goes into the active
    // scene.
    engine::Scene* target = parent ? parent->scene() : e.activeScene();
    if (!target) Fail("Instantiate", "", "no scene to place prefab " + Quote(prefab) + " in");
    Build b(*this, nullptr);
    // A small entry naming the prefab, as a scene file would write it, so the copy takes the same
    // way through Build as an instance in a scene.
    const Json entry = {{"prefab", prefab}};
    b.Object(entry, "Instantiate", nullptr, nullptr, 0, "", false);
    // Build works on a detached copy, so an error up to this point throws before anything has been
    // added to the live scene.
    b.SetFields();
    std::unique_ptr<GameObject> root = b.TakeDetached();
    // The root has no parent yet, so its local pose is also its pose in the world.
    if (position) root->transform().SetLocalPosition(*position);
    if (rotation) root->transform().SetLocalRotation(*rotation);
    // Attached switched off, placed, then switched on: the hooks run once, where the copy ends up.
    const bool active = root->activeSelf();
    root->SetActive(false);
    GameObject& g = target->AddRoot(std::move(root));
    // A world placement keeps its pose under the parent; a plain copy keeps the prefab's local one.
    if (parent) g.SetParent(parent, position != nullptr);
    // Restores the root's own setting, so a prefab saved inactive stays inactive.
    g.SetActive(active);
    return g;
}

bool SceneLoader::HasAsset(const std::string& name) const { return assets_.contains(name); }

// Null for an unknown name. The pointer leads into the loader's own list and must not outlive the
// loader.
const nlohmann::json* SceneLoader::AssetEntry(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : &*it;
}

// Gives the source as one text: a file's path as it stands, or "builtin:" or "colour:" before the
// value. A colour is written back as JSON, so a list gives "colour:[1,0,0]". An unknown name gives
// an empty text.
std::string SceneLoader::AssetSource(const std::string& name) const {
    const Json* entry = AssetEntry(name);
    if (!entry) return "";
    if (const Json* f = Key(*entry, "file")) return f->get<std::string>();
    if (const Json* b = Key(*entry, "builtin")) return "builtin:" + b->get<std::string>();
    if (const Json* c = Key(*entry, "colour")) return "colour:" + c->dump();
    return "";
}

engine::Engine::SceneBuilder SceneLoader::Builder() const {
    // Holds a copy of the loader, so the builder still works after the original is gone. Failure
    // is reported by the exception from Load, never by the return value.
    return [loader = *this](engine::Scene& s) {
        loader.Load(s);
        return true;
    };
}

void SceneLoader::SetCurrent(const SceneLoader* loader) { g_current = loader; }
const SceneLoader* SceneLoader::Current() { return g_current; }

engine::GameObject* LiveResolver::ResolveObject(const std::string& path) {
    GameObject* g = nullptr;
    if (path == "." || path.rfind("./", 0) == 0) {
        // Only a resolver that was given an object can follow "./" paths.
        if (!base_) throw engine::FieldError(Quote(path) + ": paths starting with './' need an object to start from");
        g = FindRelative(*base_, path == "." ? std::string_view() : std::string_view(path).substr(2));
    } else if (!path.empty() && path.front() == '/') {
        // Among live objects there is no load in progress to search first, so both "/" and "//" go
        // straight to the engine's loaded scenes.
        g = FindObject(engine::Engine::Current(), path);
    } else {
        throw engine::FieldError(Quote(path) + " is not a path: write \"/Root/Child\" or \"//Name\"");
    }
    if (!g) throw engine::FieldError("no object at " + Quote(path));
    return g;
}

void LiveResolver::CheckAsset(const std::string& name) {
    // Without a loader there is no asset list to compare with, and the name is accepted as it is.
    if (loader_ && !loader_->HasAsset(name))
        throw engine::FieldError("unknown asset " + Quote(name) + " (not in data/assets.json)");
}

// For game code that has no loader at hand: it uses the one given to SetCurrent, and throws when
// none is set.
engine::GameObject& Instantiate(const std::string& prefab, engine::GameObject* parent) {
    if (!g_current) throw LoadError("Instantiate: no scene loader is set up for prefab " + Quote(prefab));
    return g_current->Instantiate(prefab, parent);
}

// The pose given here is in the world, also when the copy gets a parent.
engine::GameObject& Instantiate(const std::string& prefab, const engine::Vec3& position, const engine::Quat& rotation,
                                engine::GameObject* parent) {
    if (!g_current) throw LoadError("Instantiate: no scene loader is set up for prefab " + Quote(prefab));
    return g_current->Instantiate(prefab, position, rotation, parent);
}

}  // namespace scene
