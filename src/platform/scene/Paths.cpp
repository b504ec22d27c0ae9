/*
 * Resolves text paths to live objects and components in the loaded scenes. A path starting with
 * "/" begins at a scene root, one starting with "//" begins at the first object of that name at
 * any depth, and "#Type" at the end asks for a component. The finders split off the first segment
 * and leave the rest to FindRelative, which walks down one child at a time through Step. Objects
 * pending destruction count as absent throughout, and a failed lookup gives null.
 */
#include "platform/scene/Paths.h"

#include <charconv>
#include <functional>

#include "platform/engine/Registry.h"

namespace scene {
namespace {

// "[N]" as an index; false when the segment is a plain name.
bool ChildIndex(std::string_view seg, size_t& index) {
    // Three characters is the shortest index, so "[]" is taken as a plain name.
    if (seg.size() < 3 || seg.front() != '[' || seg.back() != ']') return false;
    const std::string_view inner = seg.substr(1, seg.size() - 2);
    auto [p, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), index);
    // The whole inside must be a number that fits: "[12]" gives 12, while "[1x]" stops at the x
    // and is taken as a name. The index may have been written even then, so use it only after
    // true.
    return ec == std::errc() && p == inner.data() + inner.size();
}

engine::GameObject* Step(const engine::GameObject& from, std::string_view seg) {
    size_t index = 0;
    if (ChildIndex(seg, index)) {
        // The index counts all children, including those pending destruction; if it points at one
        // of those, the result is null and not the next live child.
        engine::GameObject* c = from.child(index);
        return c && !c->pendingDestroy() ? c : nullptr;
    }
    for (size_t i = 0; i < from.childCount(); ++i) {
        engine::GameObject* c = from.child(i);
        if (c->name() == seg && !c->pendingDestroy()) return c;
    }
    return nullptr;
}

// Searches depth first, a parent before its children, so a deep match under an early child wins
// over a shallow one under a later child. An object pending destruction hides everything below it.
engine::GameObject* FirstNamed(engine::GameObject& g, std::string_view name) {
    if (g.pendingDestroy()) return nullptr;
    if (g.name() == name) return &g;
    for (size_t i = 0; i < g.childCount(); ++i)
        if (engine::GameObject* f = FirstNamed(*g.child(i), name)) return f;
    return nullptr;
}

engine::Component* FirstOfType(engine::GameObject& g, std::string_view type) {
    if (g.pendingDestroy()) return nullptr;
    if (engine::Component* c = g.GetComponentByTypeName(type)) return c;
    for (size_t i = 0; i < g.childCount(); ++i)
        if (engine::Component* c = FirstOfType(*g.child(i), type)) return c;
    return nullptr;
}

}  // namespace

// Empty and "." segments stay on the same object, so "a//b/." equals "a/b" and an empty path
// returns the starting object. Among children of one name the first live one is taken, with no
// return to try another.
engine::GameObject* FindRelative(engine::GameObject& from, std::string_view path) {
    engine::GameObject* cur = &from;
    size_t pos = 0;
    // The position may equal the length after a trailing slash; the last segment is then empty and
    // the current object is kept.
    while (cur && pos <= path.size()) {
        const size_t slash = path.find('/', pos);
        const std::string_view seg =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (!seg.empty() && seg != ".") cur = Step(*cur, seg);
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return cur;
}

engine::GameObject* FindInScene(const engine::Scene& scene, std::string_view path) {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (first.empty()) return nullptr;
    size_t index = 0;
    if (ChildIndex(first, index)) {
        // An index names exactly one root, so there is no second candidate to try.
        engine::GameObject* r = scene.root(index);
        return r && !r->pendingDestroy() ? FindRelative(*r, rest) : nullptr;
    }
    // Two roots may share a name: try each, as the absolute path may go on through either.
    for (size_t i = 0; i < scene.rootCount(); ++i) {
        engine::GameObject* r = scene.root(i);
        if (r->name() != first || r->pendingDestroy()) continue;
        if (engine::GameObject* g = FindRelative(*r, rest)) return g;
    }
    return nullptr;
}

// Commits to the first match in the scene: if the rest of the path fails below it, the result is
// null even if another object has the same name.
engine::GameObject* FindNamedInScene(const engine::Scene& scene, std::string_view path) {
    if (path.substr(0, 2) != "//") return nullptr;
    path.remove_prefix(2);
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (name.empty()) return nullptr;
    for (size_t i = 0; i < scene.rootCount(); ++i)
        if (engine::GameObject* g = FirstNamed(*scene.root(i), name)) return FindRelative(*g, rest);
    return nullptr;
}

// The same "//" form limited to one subtree; the root itself may be the match.
engine::GameObject* FindNamedUnder(engine::GameObject& root, std::string_view path) {
    if (path.substr(0, 2) != "//") return nullptr;
    path.remove_prefix(2);
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (name.empty()) return nullptr;
    engine::GameObject* g = FirstNamed(root, name);
    return g ? FindRelative(*g, slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1)) : nullptr;
}

engine::GameObject* FindObject(const engine::Engine& engine, std::string_view path) {
    // Checked first because "//" also starts with "/", and FindInScene would see an empty first
    // segment and find nothing.
    const bool named = path.substr(0, 2) == "//";
    for (engine::Scene* s : engine.loadedScenes())
        if (engine::GameObject* g = named ? FindNamedInScene(*s, path) : FindInScene(*s, path)) return g;
    return nullptr;
}

engine::Component* FindComponent(const engine::Engine& engine, std::string_view path) {
    // The last '#' splits the path, so an object name may contain one: "/A#1#Light" looks for
    // Light on "/A#1".
    const size_t hash = path.rfind('#');
    if (hash == std::string_view::npos || hash + 1 == path.size()) return nullptr;
    const std::string_view type = path.substr(hash + 1);
    const std::string_view objectPath = path.substr(0, hash);
    // "//#Light" names no object, so every loaded scene is searched for the first such component.
    // With an object given, only that object is asked, not its children.
    if (objectPath == "//") {
        for (engine::Scene* s : engine.loadedScenes())
            for (size_t i = 0; i < s->rootCount(); ++i)
                if (engine::Component* c = FirstOfType(*s->root(i), type)) return c;
        return nullptr;
    }
    engine::GameObject* g = FindObject(engine, objectPath);
    return g ? g->GetComponentByTypeName(type) : nullptr;
}

}  // namespace scene
