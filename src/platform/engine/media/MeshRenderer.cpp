/*
 * Keeps the shared material states behind one bound table and registers MeshRenderer's fields.
 * Get, Has and Reset all reach the table through Table(), which logs when none is bound, and each
 * then falls back to something harmless.
 */
#include "platform/engine/media/MeshRenderer.h"

#include <map>

#include "platform/engine/Log.h"

namespace engine {

namespace {
// Borrowed, not owned: whoever binds a table must keep it alive until another, or null, is bound.
MaterialTable* g_bound = nullptr;
MaterialTable* Table() {
    if (!g_bound) Log::Error("materials: no application's services are bound; material changes are dropped");
    return g_bound;
}
}  // namespace

void Materials::Use(MaterialTable* table) { g_bound = table; }

MaterialState& Materials::Get(const std::string& materialName) {
    // Indexing inserts a default state for a new name, so a mere read through Get makes Has return
    // true for it afterwards.
    if (MaterialTable* t = Table()) return t->table[materialName];
    // Written and forgotten: each such call hands out the default state afresh.
    static MaterialState scratch;
    // The same object is handed out each time, so this also wipes what an earlier caller wrote
    // through its reference.
    scratch = MaterialState{};
    return scratch;
}

bool Materials::Has(const std::string& materialName) {
    // Looks up with count rather than indexing, so asking does not create the entry.
    MaterialTable* t = Table();
    return t && t->table.count(materialName) != 0;
}

void Materials::Reset() {
    // Destroys the entries, so references obtained from Get before this must not be used
    // afterwards; call Get again.
    if (MaterialTable* t = Table()) t->table.clear();
}

void RegisterMeshRenderer(Registry& r) {
    r.Add<MeshRenderer>("MeshRenderer")
        .Enum("mesh", &MeshRenderer::mesh,
              {{"Box", MeshRenderer::Mesh::Box},
               {"Sphere", MeshRenderer::Mesh::Sphere},
               {"Capsule", MeshRenderer::Mesh::Capsule},
               {"Plane", MeshRenderer::Mesh::Plane},
               {"Cylinder", MeshRenderer::Mesh::Cylinder}},
              "the shape drawn: Box, Sphere, Capsule, Plane or Cylinder")
        .Field("size", &MeshRenderer::size, "extent of the shape in local units")
        .Field("center", &MeshRenderer::center, "offset of the shape from its object's position, local units")
        .Field("color", &MeshRenderer::color,
               "colour of the shape, r g b a in 0..1; multiplied into a material's texture")
        .Field("material", &MeshRenderer::material, "the look, as \"material:NAME\"; none: the plain colour")
        .Field("model", &MeshRenderer::model, "a generated model drawn in place of the simple mesh")
        .Field("node", &MeshRenderer::node, "the one part of the model to draw here; empty: all of it")
        .Field("shadowBlob", &MeshRenderer::shadowBlob, "radius of the round shadow under the object's root")
        .Field("glow", &MeshRenderer::glow, "drawn in its own colour, added onto what lies behind (flashes)");
}

}  // namespace engine
