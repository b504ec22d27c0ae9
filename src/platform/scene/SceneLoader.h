#pragma once
// Scene data: JSON files under data/scenes/, prefabs under data/prefabs/, named assets in
// data/assets.json. The loader builds a scene's objects and components through the registry.
//
// A scene file (comments allowed):
//   { "scene": "GamePlay", "objects": [ OBJECT, ... ] }
//
// OBJECT keys:
//   "name"        text, required on plain objects; may not hold '/' or '#'
//   "active"      true (default) or false: the object's own flag
//   "tag"         text (default "Untagged");  "layer": 0..31
//   "position"    [x, y, z], local;  "rotation": [x, y, z] Euler degrees, local;  "scale": a number
//   "components"  [ { "type": TYPE, FIELD: VALUE, ... }, ... ]; "enabled": false switches the component
//                 off unless TYPE registers a field of that name itself
//   "rect"        { FIELD: VALUE ... }: shorthand for a "RectTransform" component with those fields
//   "children"    [ OBJECT, ... ]
//   "parent"      PATH: place this object under an object created earlier (instead of where it is
//                 written); scene objects use absolute paths, prefab content may use "./..."
//   "prefab"      NAME: instantiate data/prefabs/NAME.json here (see below)
//   "overrides"   only with "prefab" (see below)
//
// Field values, as the registry's codecs read them: numbers, texts, true/false, [x, y, z], colours
// ([r, g, b, a] in 0..1 or "#RRGGBB[AA]"), asset names ("sprite:aim", checked against data/assets.json),
// arrays of any of these, object references by path, component references as "PATH#Type" (or a bare
// PATH, which takes the first component of the field's type), null for none, and event lists
// [ { "target": "PATH#Type", "method": NAME, "arg": 3 }, ... ].
//
// Paths in field values and "parent":
//   "/A/B/C"      absolute, from a root of the scene being loaded (then the other loaded scenes);
//                 a segment "[N]" is the N-th child: "/HUD/LevelCounter3/[0]"
//   "//Name"      the first object of that name, depth first (fragile: prefer absolute paths)
//   "./A/B"       relative to a prefab instance's root ("." alone is the root itself): inside a prefab
//                 file, the root of that file's prefab (also in the keys and overrides of a prefab
//                 instance written there); in a scene file, in an instance's keys, children and override
//                 values, that instance's root. These paths are rebased at each instantiation, so a
//                 prefab works wherever it is placed.
//
// Prefabs. A prefab file holds one OBJECT, the prefab's root (it may itself name a "prefab", a variant).
// An instance { "prefab": NAME, ... } copies it; the instance's own keys then apply to the root:
//   name, active, tag, layer, position, rotation, scale   replace the prefab's values
//   "components"  each entry merges its fields into the root's component of that type, or adds one
//   "rect"        merges into the root's RectTransform
//   "children"    are added after the prefab's own children
//   "overrides"   { PATH: { "active": false, "components": [ { "type": T, FIELD: VALUE } ] }, ... }
//                 PATH is relative to the instance root ("" or "." is the root, "Camera/Weapon",
//                 "./Camera/Weapon" and "[0]/Weapon" all work); an override may also set "name", "tag",
//                 "layer", "position", "rotation", "scale" and "rect". Its components merge as above.
// Override values are set after the prefab's own, so they win; an array value replaces the whole array.
// A prefab that (directly or through others) instantiates itself is a load error.
//
// Loading runs in two passes: every object and component is created first, then every field is set,
// so a reference may point at an object written further down the file. Nothing is awake while the
// scene is filled; the engine runs Awake / OnEnable once the scene goes live.
//
// data/assets.json:
//   { "assets": { "sprite:aim": { "file": "sprites/aim.png" },
//                 "sprite:crosshair": { "builtin": "crosshair" },
//                 "material:blood": { "colour": [0.6, 0, 0, 1] },
//                 "clip:pain_big": { "builtin": "tone", "length": 0.4 } } }
// Each entry has exactly one of "file" (relative to data/), "builtin" (content the game generates) or
// "colour"; other keys are extra settings their users read through AssetEntry. Headless runs open no
// asset files.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace scene {

// A load error: one line naming the file, the object path and the field, e.g.
// "data/scenes/GamePlay.json: /HUD/WinPanel: unknown field 'Nextbuton' on GameController".
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SceneLoader {
public:
    // Reads <dataDir>/assets.json (none there: no assets). Throws LoadError on a malformed asset list.
    explicit SceneLoader(std::filesystem::path dataDir);

    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Fills the scene from data/scenes/<scene name>.json. Throws LoadError.
    void Load(engine::Scene& scene) const;
    // Builds from JSON text (tests, fuzzing); fileLabel names the source in messages. Needs a current
    // engine and a scene that is not live yet (engine::Scene constructed directly, or the engine's
    // builder). On a LoadError the scene may hold a part of the objects; callers drop it.
    void LoadText(engine::Scene& scene, const std::string& text, const std::string& fileLabel) const;
    // Instantiates data/prefabs/<name>.json under parent (or as a root of the active scene). The copy
    // is built detached and its fields set before it is attached, so its Awake and OnEnable see the
    // fields. Throws LoadError; nothing is attached then.
    engine::GameObject& Instantiate(const std::string& prefab, engine::GameObject* parent = nullptr) const;
    // The same, placed at a world position and rotation (under parent, if given) before it wakes.
    engine::GameObject& Instantiate(const std::string& prefab, const engine::Vec3& position,
                                    const engine::Quat& rotation, engine::GameObject* parent = nullptr) const;

    bool HasAsset(const std::string& name) const;
    // The file or built-in content an asset name stands for ("" when unknown): the file relative to
    // data/ ("sprites/aim.png"), "builtin:NAME", or "colour:[r,g,b,a]".
    std::string AssetSource(const std::string& name) const;
    // The whole entry of an asset in data/assets.json (extra settings such as a clip's "length");
    // null when unknown.
    const nlohmann::json* AssetEntry(const std::string& name) const;

    // An engine scene builder that loads from this folder. LoadError passes through to the caller
    // (the runner and the application print it as one line and exit with code 2).
    engine::Engine::SceneBuilder Builder() const;

    // "data/scenes/X.json": a file under the data folder as messages name it.
    std::string Label(const std::filesystem::path& relative) const;

    // The loader game code instantiates prefabs through (the application sets it at boot).
    static void SetCurrent(const SceneLoader* loader);
    static const SceneLoader* Current();

    // The parsed prefab, read once per loader (and its copies). Throws LoadError.
    std::shared_ptr<const nlohmann::json> Prefab(const std::string& name, const std::string& usedFrom) const;

private:
    engine::GameObject& Place(const std::string& prefab, engine::GameObject* parent, const engine::Vec3* position,
                              const engine::Quat* rotation) const;

    std::filesystem::path dataDir_;
    nlohmann::json assets_;
    std::shared_ptr<std::map<std::string, std::shared_ptr<const nlohmann::json>>> prefabs_;
};

// Resolves field values against the loaded scenes, for writes made while the game runs (the scripts'
// `set`): every path form of Paths.h, "./A" relative to base, asset names checked against the loader's
// list (any name passes without a loader).
class LiveResolver final : public engine::RefResolver {
public:
    explicit LiveResolver(const SceneLoader* loader = SceneLoader::Current(), engine::GameObject* base = nullptr)
        : loader_(loader), base_(base) {}
    engine::GameObject* ResolveObject(const std::string& path) override;
    void CheckAsset(const std::string& name) override;

private:
    const SceneLoader* loader_;
    engine::GameObject* base_;
};

// Runtime instantiation through the current loader. Throws LoadError (also when no loader is set).
engine::GameObject& Instantiate(const std::string& prefab, engine::GameObject* parent = nullptr);
engine::GameObject& Instantiate(const std::string& prefab, const engine::Vec3& position, const engine::Quat& rotation,
                                engine::GameObject* parent = nullptr);

// Parses scene-data JSON (comments allowed, nesting limited) or throws LoadError naming fileLabel and
// the line and column of the fault.
nlohmann::json ParseSceneJson(const std::string& text, const std::string& fileLabel);

}  // namespace scene
