#pragma once
// What the desktop draws for an object of the world: a simple mesh of `size` (in the object's local
// units, before the object's scale), offset by `center`, in `color` or with the material named by
// `material` ("material:pistol"). Box: size is the full extent; Sphere: size.x is the diameter;
// Capsule and Cylinder: size.x the diameter, size.y the height; Plane: size.x by size.z, facing up.
// With `model` ("model:soldier") a generated model is drawn instead of the simple mesh: the node
// named by `node` alone at the object (a body part that moves by itself, as a soldier's hit zones
// do), or the whole model when `node` is empty; `size` is ignored then. `shadowBlob` puts a soft
// round shadow of that radius on the ground under the object's root where the shadows are simple.
// `glow` shapes give light rather than take it (a muzzle flash, a tracer, a blast's fireball): drawn
// in their own colour whatever the sun, added onto what lies behind them, casting no shadow.
// Nothing is drawn while the renderer is disabled or its object inactive.
#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"

namespace engine {

class MeshRenderer : public Component {
public:
    enum class Mesh { Box, Sphere, Capsule, Plane, Cylinder };
    Mesh mesh = Mesh::Box;
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};
    Color color = kWhite;
    Asset material;  // none: plain colour
    Asset model;     // none: the simple mesh
    std::string node;
    float shadowBlob = 0;
    bool glow = false;
};

// Shared material state, by asset name. A material is shared by every renderer that names it, so
// changing its texture or offset changes them all (the pistol skin, a scrolling texture).
struct MaterialState {
    Asset mainTexture;
    Vec2 mainTextureOffset{0, 0};
    Color color = kWhite;
};

// The shared material states of a run. The application owns one and binds it with Materials::Use.
struct MaterialTable {
    std::map<std::string, MaterialState> table;  // node-based: references stay valid
};

class Materials {
public:
    // With none bound each call logs an error line and changes nothing that lasts.
    static void Use(MaterialTable* table);
    // The state of a material, created on first use. Empty names get a shared scratch entry.
    static MaterialState& Get(const std::string& materialName);
    static MaterialState& Get(const Asset& material) { return Get(material.name); }
    static bool Has(const std::string& materialName);
    static void Reset();
};

void RegisterMeshRenderer(Registry& r);

}  // namespace engine
