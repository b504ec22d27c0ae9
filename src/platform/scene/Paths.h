#pragma once
// Object paths, as scene data and scenario scripts write them:
//   "/A/B"        absolute, from a root; a segment "[N]" is the N-th child ("/HUD/Counter/[0]")
//   "//Name"      the first object of that name, depth first, inactive ones included; more segments
//                 may follow ("//LevelCounter3/[0]")
//   "PATH#Type"   a component of that registered type (or of a type standing in for it) on the object
//   "//#Type"     the first component of that type, depth first
// Objects waiting for their end-of-frame destruction are not found.
#include <string_view>

#include "platform/engine/Engine.h"

namespace scene {

// Relative to an object: "A/B", "[0]/B"; "" or "." is the object itself.
engine::GameObject* FindRelative(engine::GameObject& from, std::string_view path);
// "/A/B" in one scene; the first segment names a root (or "[N]", the N-th root).
engine::GameObject* FindInScene(const engine::Scene& scene, std::string_view path);
// "//Name..." in one scene.
engine::GameObject* FindNamedInScene(const engine::Scene& scene, std::string_view path);
// "//Name..." in the tree under root (root included).
engine::GameObject* FindNamedUnder(engine::GameObject& root, std::string_view path);

// Any object path form, in the engine's loaded scenes (the active scene first). Null when absent.
engine::GameObject* FindObject(const engine::Engine& engine, std::string_view path);
// "PATH#Type" or "//#Type". Null when absent.
engine::Component* FindComponent(const engine::Engine& engine, std::string_view path);

}  // namespace scene
