/*
 * Builds the game's models from primitive shapes in code and returns each as the bytes of a binary
 * glTF file. MakeModel looks a name up in the Makers table, runs that recipe on a fresh Builder
 * and then calls Write. A recipe first registers materials, then opens a node, then adds shapes;
 * the shapes go to the node opened last, so NodeAt has to come before them. Each shape is cut into
 * triangles that are placed, wound and stored by material inside the node. Write turns that stored
 * state into glTF buffers, materials, meshes and nodes.
 */
#include "art/Models.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "art/Noise.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
using glm::vec2;
using glm::vec3;

// One material's share of a node: indexed triangles with position, normal and texture coordinate.
struct Part {
    // Parallel arrays: Add pushes to all three at once, so one index addresses a vertex's
    // position, normal and texture coordinate.
    std::vector<vec3> pos, nrm;
    std::vector<vec2> uv;
    // Sixteen bits, matching the unsigned short accessor in Write, so one part has to stay below
    // 65536 vertices. Corners are not shared between faces: a sphere of 8 rings and 12 segments
    // already takes 8 * 12 * 4 = 384.
    std::vector<uint16_t> idx;
};
struct Material {
    std::string texture;  // a generated texture's name
    // Multiplies the texture's colour, so one texture can serve several tints.
    glm::vec4 colour{1, 1, 1, 1};
};
struct Node {
    std::string name;
    vec3 at{0, 0, 0};  // rest position in the model
    // An ordered map, so Write emits the parts by rising material index and the same recipe gives
    // the same order.
    std::map<int, Part> parts;  // by material index
};

// Builds a model: materials, nodes, and shapes added to the current node under a placement.
class Builder {
public:
    explicit Builder(uint32_t seed) : seed_(seed) {}
    // The returned index is the material's place in mats_. Write appends its glTF materials in the
    // same order, so the number is also the one a primitive refers to. Equal arguments are not
    // merged: each call adds a material.
    int Mat(const std::string& texture, glm::vec4 colour = {1, 1, 1, 1}) {
        mats_.push_back({texture, colour});
        return static_cast<int>(mats_.size()) - 1;
    }
    // The position is in model space, not relative to an earlier node, because Write makes every
    // node a root of the scene.
    void NodeAt(const std::string& name, vec3 at) {
        nodes_.push_back({name, at, {}});
    }
    // Depends on `i` and the seed alone, not on earlier calls, so adding a call elsewhere does not
    // shift the other values. The result is at least 0 and below 1.
    float Rand(int i) const { return Rand01(i, 0, seed_); }

    // A box of full size `size` round `c`, rotated by `rotDeg` (Euler, degrees) about its centre.
    // Texture coordinates run one unit a metre (times `tile`), so a texture keeps its scale.
    void Box(int mat, vec3 c, vec3 size, vec3 rotDeg = {0, 0, 0}, float tile = 1) {
        const glm::mat4 m = Place(c, rotDeg);
        const vec3 h = size * 0.5f;
        const vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // Two faces for each axis. The other two axes follow cyclically: for i = 0 the face spans
        // y (ia = 1) and z (ib = 2).
        for (int i = 0; i < 3; ++i)
            for (float s : {-1.0f, 1.0f}) {
                const vec3 n = axes[i] * s;
                const int ia = (i + 1) % 3, ib = (i + 2) % 3;
                const vec3 u = axes[ia] * h[ia], v = axes[ib] * h[ib];
                const vec3 o = n * h[i];
                // Metres times `tile`: the house's x faces are 3 by 5 metres at tile 0.5, so their
                // texture runs 1.5 by 2.5 times.
                const float du = size[ia] * tile, dv = size[ib] * tile;
                // The corners go round the face in the same order for both signs, which winds one
                // of each pair backwards; Emit turns that one over.
                Quad(mat, m, o - u - v, o + u - v, o + u + v, o - u + v, n, {0, 0}, {du, 0}, {du, dv}, {0, dv});
            }
    }
    // A cylinder (a cone when the radii differ) along the placement's y axis, from y0 to y1.
    void Cylinder(int mat, vec3 c, float r0, float r1, float y0, float y1, int segs, vec3 rotDeg = {0, 0, 0},
                  bool caps = true, vec2 scale = {1, 1}) {
        const glm::mat4 m = Place(c, rotDeg);
        // The texture runs round in metres at the wider end, so a cone squeezes it toward its
        // narrow end. `scale` flattens the section but is not counted here.
        const float circ = 2 * kPi * std::max(r0, r1);
        for (int s = 0; s < segs; ++s) {
            // The last segment ends at a full turn instead of reusing angle 0, so its texture
            // coordinate reaches `circ` and does not jump back to 0 across the seam.
            const float a0 = 2 * kPi * s / segs, a1 = 2 * kPi * (s + 1) / segs;
            const vec3 d0{std::cos(a0) * scale.x, 0, std::sin(a0) * scale.y}, d1{std::cos(a1) * scale.x, 0, std::sin(a1) * scale.y};
            // Tilts the side normals by the change of radius over height: a tree trunk going from
            // 0.18 to 0.12 over 2.4 gives 0.025, slightly upward. The lower limit on the height
            // keeps a flat cylinder from dividing by zero.
            const float slope = (r0 - r1) / std::max(y1 - y0, 1e-3f);
            const vec3 n0 = glm::normalize(vec3(d0.x, slope, d0.z)), n1 = glm::normalize(vec3(d1.x, slope, d1.z));
            const vec3 b0 = d0 * r0 + vec3(0, y0, 0), b1 = d1 * r0 + vec3(0, y0, 0);
            const vec3 t0 = d0 * r1 + vec3(0, y1, 0), t1 = d1 * r1 + vec3(0, y1, 0);
            const float u0 = circ * s / segs, u1 = circ * (s + 1) / segs;
            // Neighbouring segments compute the same normal on their common edge, so the side
            // shades as round although the vertices are separate.
            QuadN(mat, m, b0, b1, t1, t0, n0, n1, n1, n0, {u0, y0}, {u1, y0}, {u1, y1}, {u0, y1});
            // Each end is a fan about the axis with vertices of its own, since the flat cap normal
            // differs from the side's and keeps the rim sharp. The texture's middle sits on the
            // axis. Without caps the tube is open at both ends.
            if (caps) {
                Tri(mat, m, {0, y1, 0}, t1, t0, {0, 1, 0}, {0.5f, 0.5f}, {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f},
                    {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f});
                Tri(mat, m, {0, y0, 0}, b0, b1, {0, -1, 0}, {0.5f, 0.5f}, {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f},
                    {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f});
            }
        }
    }
    // An ellipsoid of radii `r` round `c`; `from` cuts it below a height (1 a whole sphere, 0 a dome).
    void Sphere(int mat, vec3 c, vec3 r, int rings, int segs, float from = 1, vec3 rotDeg = {0, 0, 0}) {
        const glm::mat4 m = Place(c, rotDeg);
        // The angle from the top pole at which the surface stops. `from` 1 gives 180 degrees, 0
        // gives 90, and the helmet's 0.05 gives 94.5, just past the widest ring. The cut is left
        // open.
        const float maxTheta = kPi * (0.5f + 0.5f * from);
        // A point on the unit sphere, with ring 0 at the top pole; the radii are applied
        // afterwards.
        auto point = [&](int ring, int seg) {
            const float th = maxTheta * ring / rings, ph = 2 * kPi * seg / segs;
            return vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
        };
        for (int i = 0; i < rings; ++i)
            for (int s = 0; s < segs; ++s) {
                const vec3 a = point(i, s), b = point(i + 1, s), cc = point(i + 1, s + 1), d = point(i, s + 1);
                // The gradient of the ellipsoid's equation. Using the scaled position itself would
                // tilt the normals wherever the radii differ. `p` must already be multiplied by
                // `r`, and no radius may be zero.
                auto n = [&](vec3 p) { return glm::normalize(p / (r * r)); };
                const vec2 ua{float(s) / segs, float(i) / rings}, ub{float(s) / segs, float(i + 1) / rings};
                const vec2 uc{float(s + 1) / segs, float(i + 1) / rings}, ud{float(s + 1) / segs, float(i) / rings};
                // At a pole two corners coincide, and QuadN then keeps just one of the two
                // triangles. The texture repeats twice each way whatever the size, unlike on a
                // Box.
                QuadN(mat, m, a * r, d * r, cc * r, b * r, n(a * r), n(d * r), n(cc * r), n(b * r), ua * 2.0f, ud * 2.0f,
                      uc * 2.0f, ub * 2.0f);
            }
    }

    std::string Write() const;

private:
    // A point is turned about z first, then x, then y, and moved last. Turning 90 degrees about x
    // takes +y to +z, which is how the recipes lay a cylinder along z with y0 and y1 becoming
    // distances along z. There is no scaling, so Add can use the same matrix for normals.
    static glm::mat4 Place(vec3 c, vec3 rotDeg) {
        glm::mat4 m = glm::translate(glm::mat4(1), c);
        m = glm::rotate(m, glm::radians(rotDeg.y), {0, 1, 0});
        m = glm::rotate(m, glm::radians(rotDeg.x), {1, 0, 0});
        m = glm::rotate(m, glm::radians(rotDeg.z), {0, 0, 1});
        return m;
    }
    // Needs a node to exist already. The part is created the first time a shape uses that material
    // in the node.
    Part& Cur(int mat) { return nodes_.back().parts[mat]; }
    uint16_t Add(Part& p, const glm::mat4& m, vec3 pos, vec3 n, vec2 uv) {
        // The fourth component is 1 here so that the translation applies, and 0 for the normal so
        // that it is only turned.
        p.pos.push_back(vec3(m * glm::vec4(pos, 1)));
        p.nrm.push_back(glm::normalize(vec3(m * glm::vec4(n, 0))));
        p.uv.push_back(uv);
        return static_cast<uint16_t>(p.pos.size() - 1);
    }
    // Wound so the face points along its normal, whatever order the caller gave.
    void Emit(Part& p, uint16_t a, uint16_t b, uint16_t c) {
        // Uses the stored, already placed vertices, so the test holds for any rotation. Summing
        // the three normals gives one direction to compare with, even on curved surfaces.
        const vec3 face = glm::cross(p.pos[b] - p.pos[a], p.pos[c] - p.pos[a]);
        const vec3 n = p.nrm[a] + p.nrm[b] + p.nrm[c];
        // Exchanging two corners reverses the triangle. glTF treats counter-clockwise triangles as
        // front faces, so a wrong order would be culled or lit from behind.
        if (glm::dot(face, n) < 0) std::swap(b, c);
        p.idx.insert(p.idx.end(), {a, b, c});
    }
    void Tri(int mat, const glm::mat4& m, vec3 a, vec3 b, vec3 c, vec3 n, vec2 ua, vec2 ub, vec2 uc) {
        Part& p = Cur(mat);
        const uint16_t i = Add(p, m, a, n, ua), j = Add(p, m, b, n, ub), k = Add(p, m, c, n, uc);
        Emit(p, i, j, k);
    }
    void Quad(int mat, const glm::mat4& m, vec3 a, vec3 b, vec3 c, vec3 d, vec3 n, vec2 ua, vec2 ub, vec2 uc, vec2 ud) {
        QuadN(mat, m, a, b, c, d, n, n, n, n, ua, ub, uc, ud);
    }
    // The corners must go round the outline, because the quad is split along the diagonal from a
    // to c.
    void QuadN(int mat, const glm::mat4& m, vec3 a, vec3 b, vec3 c, vec3 d, vec3 na, vec3 nb, vec3 nc, vec3 nd, vec2 ua,
               vec2 ub, vec2 uc, vec2 ud) {
        // A quad with no width is dropped before Cur is called, so it does not leave an empty part
        // behind.
        if (glm::length(b - a) < 1e-6f && glm::length(c - d) < 1e-6f) return;
        Part& p = Cur(mat);
        const uint16_t i = Add(p, m, a, na, ua), j = Add(p, m, b, nb, ub), k = Add(p, m, c, nc, uc), l = Add(p, m, d, nd, ud);
        // The cross product's length is twice the triangle's area. A collapsed half, as at a
        // sphere's pole, is left out because it has no facing for Emit to compare; its vertices
        // stay in the arrays without being indexed.
        if (glm::length(glm::cross(p.pos[j] - p.pos[i], p.pos[k] - p.pos[i])) > 1e-9f) Emit(p, i, j, k);
        if (glm::length(glm::cross(p.pos[k] - p.pos[i], p.pos[l] - p.pos[i])) > 1e-9f) Emit(p, i, k, l);
    }

    uint32_t seed_;
    std::vector<Material> mats_;
    // The last entry is the current node.
    std::vector<Node> nodes_;
};

// Appends the data to buffer 0, which must exist, and returns the new view's index.
template <class T>
int AddView(tinygltf::Model& g, const std::vector<T>& data, int target) {
    // Pads to four bytes because glTF wants float data aligned. An odd number of triangles ends
    // off the boundary: one triangle has 3 * 2 = 6 bytes of indices, so the next view starts at 8.
    // The padding goes in before the offset is taken and belongs to no view.
    auto& buf = g.buffers[0].data;
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buf.size();
    view.byteLength = data.size() * sizeof(T);
    view.target = target;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    buf.insert(buf.end(), bytes, bytes + view.byteLength);
    g.bufferViews.push_back(view);
    return static_cast<int>(g.bufferViews.size()) - 1;
}

// `count` is in elements, not floats. The accessor starts at its view's first byte. The limits may
// stay empty except for positions, where glTF requires them.
int AddAccessor(tinygltf::Model& g, int view, int componentType, int type, size_t count, std::vector<double> mn = {},
                std::vector<double> mx = {}) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.minValues = std::move(mn);
    a.maxValues = std::move(mx);
    g.accessors.push_back(a);
    return static_cast<int>(g.accessors.size()) - 1;
}

// Takes the place of the library's image writer and writes nothing: the images made in Write hold
// a path and no pixels.
bool KeepUri(const std::string*, const std::string*, const tinygltf::Image*, bool, std::string*, void*) { return false; }

// Produces one mesh and one node for each Node, with one primitive for each part, all data in a
// single buffer. Returns an empty string if the library fails to write.
std::string Builder::Write() const {
    tinygltf::Model g;
    g.asset.version = "2.0";
    g.asset.generator = "mission-shooter art generator";
    g.buffers.resize(1);
    // One image and one texture for each distinct name. The soldier has five materials, but three
    // of them use "camo", so the file lists three textures.
    std::map<std::string, int> textureIndex;
    for (const Material& m : mats_) {
        tinygltf::Material gm;
        gm.name = m.texture;
        gm.pbrMetallicRoughness.baseColorFactor = {m.colour.r, m.colour.g, m.colour.b, m.colour.a};
        gm.pbrMetallicRoughness.metallicFactor = 0;
        gm.pbrMetallicRoughness.roughnessFactor = 0.9;
        auto it = textureIndex.find(m.texture);
        if (it == textureIndex.end()) {
            tinygltf::Image img;
            img.uri = "../textures/" + m.texture + ".png";
            img.mimeType = "image/png";
            g.images.push_back(img);
            tinygltf::Texture t;
            t.source = static_cast<int>(g.images.size()) - 1;
            g.textures.push_back(t);
            it = textureIndex.emplace(m.texture, static_cast<int>(g.textures.size()) - 1).first;
        }
        gm.pbrMetallicRoughness.baseColorTexture.index = it->second;
        g.materials.push_back(gm);
    }
    tinygltf::Scene scene;
    for (const Node& n : nodes_) {
        tinygltf::Mesh mesh;
        mesh.name = n.name;
        for (const auto& [mat, p] : n.parts) {
            // glTF does not allow an accessor with no elements.
            if (p.idx.empty()) continue;
            tinygltf::Primitive prim;
            // Starts inside out, so the first vertex sets both limits. The bounds are round the
            // node's origin; the node's position is not included.
            vec3 lo(1e9f), hi(-1e9f);
            std::vector<float> pos, nrm, uv;
            for (size_t i = 0; i < p.pos.size(); ++i) {
                lo = glm::min(lo, p.pos[i]);
                hi = glm::max(hi, p.pos[i]);
                pos.insert(pos.end(), {p.pos[i].x, p.pos[i].y, p.pos[i].z});
                nrm.insert(nrm.end(), {p.nrm[i].x, p.nrm[i].y, p.nrm[i].z});
                uv.insert(uv.end(), {p.uv[i].x, p.uv[i].y});
            }
            const int count = static_cast<int>(p.pos.size());
            // AddView is an argument here, so the bytes are in the buffer before the accessor
            // refers to them.
            prim.attributes["POSITION"] = AddAccessor(g, AddView(g, pos, TINYGLTF_TARGET_ARRAY_BUFFER), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                      TINYGLTF_TYPE_VEC3, count, {lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z});
            prim.attributes["NORMAL"] = AddAccessor(g, AddView(g, nrm, TINYGLTF_TARGET_ARRAY_BUFFER), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                    TINYGLTF_TYPE_VEC3, count);
            prim.attributes["TEXCOORD_0"] = AddAccessor(g, AddView(g, uv, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count);
            // Counts indices, three for each triangle, where the accessors above count vertices.
            prim.indices = AddAccessor(g, AddView(g, p.idx, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, p.idx.size());
            prim.material = mat;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            mesh.primitives.push_back(prim);
        }
        g.meshes.push_back(mesh);
        tinygltf::Node gn;
        gn.name = n.name;
        gn.mesh = static_cast<int>(g.meshes.size()) - 1;
        // The vertices stay round the node's origin and the position goes into the node, so a part
        // can be turned about that origin. A node at zero needs no entry, as that is glTF's
        // default.
        if (n.at != vec3(0)) gn.translation = {n.at.x, n.at.y, n.at.z};
        g.nodes.push_back(gn);
        scene.nodes.push_back(static_cast<int>(g.nodes.size()) - 1);
    }
    g.scenes.push_back(scene);
    g.defaultScene = 0;
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(KeepUri, nullptr);
    std::ostringstream out;
    // The last two arguments ask for no pretty printing and for the binary form.
    if (!writer.WriteGltfSceneToStream(&g, out, false, true)) return {};
    return out.str();
}

// ---- the models ----


// The soldier's parts, each round the origin of its node, at the prefab's body positions.
void Soldier(Builder& b, const std::string& cloth, glm::vec4 gear, glm::vec4 helmetColour) {
    // `cloth` names the texture of both clothes and helmet; `gear` only tints the kit, which uses
    // "camo" for either side.
    const int camo = b.Mat(cloth), skin = b.Mat("skin"), kit = b.Mat("camo", gear), helmet = b.Mat(cloth, helmetColour);
    const int boots = b.Mat("gun_metal", {0.45f, 0.38f, 0.3f, 1});
    b.NodeAt("Head", {0, 1.7f, 0});
    b.Sphere(skin, {0, -0.01f, 0}, {0.11f, 0.13f, 0.12f}, 8, 12);
    b.Sphere(helmet, {0, 0.03f, 0}, {0.135f, 0.12f, 0.145f}, 5, 12, 0.05f);
    b.Box(kit, {0, 0.0f, 0.115f}, {0.16f, 0.025f, 0.02f});  // goggles strap front
    b.Cylinder(skin, {0, -0.12f, 0}, 0.05f, 0.05f, -0.06f, 0.02f, 8, {}, false);
    b.NodeAt("Chest", {0, 1.25f, 0});
    // The 0.62 flattens the trunk front to back: at the top it is 0.23 to each side but about 0.14
    // deep.
    b.Cylinder(camo, {0, 0, 0}, 0.19f, 0.23f, -0.3f, 0.24f, 12, {}, true, {1.0f, 0.62f});
    b.Box(kit, {0, 0.05f, 0}, {0.42f, 0.34f, 0.31f});  // vest
    b.Box(kit, {-0.1f, -0.04f, 0.16f}, {0.1f, 0.12f, 0.04f});  // pouches
    b.Box(kit, {0.1f, -0.04f, 0.16f}, {0.1f, 0.12f, 0.04f});
    b.Box(boots, {0, -0.27f, 0}, {0.4f, 0.05f, 0.27f});  // belt
    b.Sphere(camo, {-0.21f, 0.2f, 0}, {0.09f, 0.08f, 0.09f}, 4, 8);
    b.Sphere(camo, {0.21f, 0.2f, 0}, {0.09f, 0.08f, 0.09f}, 4, 8);
    for (const char* side : {"ArmL", "ArmR"}) {
        // The fourth letter is L or R; left lies at negative x, and multiplying by `s` mirrors
        // offsets and tilts.
        const float s = side[3] == 'L' ? -1.0f : 1.0f;
        b.NodeAt(side, {0.35f * s, 1.25f, 0});
        b.Cylinder(camo, {0, 0, 0}, 0.065f, 0.075f, -0.02f, 0.27f, 10, {0, 0, -4 * s});
        b.Cylinder(camo, {0, 0, 0.02f}, 0.05f, 0.062f, -0.27f, 0.0f, 10, {-6, 0, -4 * s});
        b.Sphere(skin, {0.01f * s, -0.31f, 0.04f}, {0.045f, 0.055f, 0.04f}, 5, 8);
    }
    for (const char* side : {"LegL", "LegR"}) {
        const float s = side[3] == 'L' ? -1.0f : 1.0f;
        b.NodeAt(side, {0.13f * s, 0.47f, 0});
        // The node's origin is at the knee: the upper leg goes up from it and the lower leg down.
        b.Cylinder(camo, {0, 0, 0}, 0.08f, 0.1f, 0.0f, 0.45f, 10);
        b.Cylinder(camo, {0, 0, 0}, 0.065f, 0.08f, -0.36f, 0.0f, 10);
        b.Box(kit, {0, 0.02f, 0.08f}, {0.1f, 0.09f, 0.03f});  // knee pad
        // The sole is at 0.47 - 0.41 - 0.06 = 0, so the figure stands on y = 0. Moving the leg
        // node or resizing the boot has to keep that sum.
        b.Box(boots, {0, -0.41f, 0.04f}, {0.13f, 0.12f, 0.27f});
    }
}

// The soldier far away: the same six parts as boxes, a tenth of the triangles.
void SoldierLow(Builder& b, const std::string& cloth, glm::vec4 gear) {
    // Node names and positions must stay equal to those in Soldier for the two to be
    // interchangeable. Twelve boxes make 144 triangles.
    const int camo = b.Mat(cloth), skin = b.Mat("skin"), kit = b.Mat("camo", gear);
    const int boots = b.Mat("gun_metal", {0.45f, 0.38f, 0.3f, 1});
    b.NodeAt("Head", {0, 1.7f, 0});
    b.Box(skin, {0, -0.01f, 0}, {0.2f, 0.24f, 0.22f});
    b.Box(camo, {0, 0.08f, 0}, {0.26f, 0.1f, 0.28f});
    b.NodeAt("Chest", {0, 1.25f, 0});
    b.Box(camo, {0, -0.03f, 0}, {0.42f, 0.54f, 0.26f});
    b.Box(kit, {0, 0.05f, 0}, {0.44f, 0.34f, 0.3f});
    for (const char* side : {"ArmL", "ArmR"}) {
        b.NodeAt(side, {side[3] == 'L' ? -0.35f : 0.35f, 1.25f, 0});
        b.Box(camo, {0, 0, 0}, {0.13f, 0.56f, 0.13f});
        b.Box(skin, {0, -0.31f, 0.02f}, {0.09f, 0.1f, 0.09f});
    }
    for (const char* side : {"LegL", "LegR"}) {
        b.NodeAt(side, {side[3] == 'L' ? -0.13f : 0.13f, 0.47f, 0});
        b.Box(camo, {0, 0.05f, 0}, {0.17f, 0.82f, 0.17f});
        b.Box(boots, {0, -0.41f, 0.04f}, {0.13f, 0.12f, 0.27f});
    }
}

// Two mirrored nodes reaching along +z. The pieces overlap so that no gap shows: the sleeve ends
// at z = 0.12, the skin runs from 0.1 to 0.2, and the glove starts at 0.17.
void Hands(Builder& b) {
    const int sleeve = b.Mat("camo"), skin = b.Mat("skin"), glove = b.Mat("gun_metal", {0.5f, 0.45f, 0.4f, 1});
    for (const char* side : {"HandL", "HandR"}) {
        const float s = side[4] == 'L' ? -1.0f : 1.0f;
        b.NodeAt(side, {0.18f * s, -0.2f, 0.25f});
        b.Cylinder(sleeve, {0, 0, -0.2f}, 0.045f, 0.05f, 0, 0.32f, 10, {90, 0, 0});
        b.Cylinder(skin, {0, 0, 0.1f}, 0.035f, 0.04f, 0, 0.1f, 8, {90, 0, 0});
        b.Box(glove, {0, 0, 0.22f}, {0.08f, 0.05f, 0.1f});
        // The minus sign puts this piece on the side facing the other hand.
        b.Box(glove, {0.04f * -s, 0.02f, 0.2f}, {0.025f, 0.025f, 0.06f}, {0, 20 * s, 0});
    }
}

// Weapons point along +z from a grip at the origin.
void Weapon(Builder& b, int slot) {
    // All four materials are registered before the slot is looked at, so their indices are the
    // same in each weapon.
    const int metal = b.Mat("gun_metal"), dark = b.Mat("gun_metal", {0.55f, 0.55f, 0.58f, 1});
    const int wood = b.Mat("crate_wood", {0.7f, 0.5f, 0.35f, 1}), green = b.Mat("camo", {0.8f, 0.85f, 0.7f, 1});
    b.NodeAt("Weapon", {0, 0, 0});
    // z0 and z1 are the cylinder's y range, laid along z by the 90 degree turn; `y` is the height
    // above the grip.
    auto barrel = [&](float r, float z0, float z1, float y = 0.04f) { b.Cylinder(metal, {0, y, 0}, r, r, z0, z1, 8, {90, 0, 0}); };
    auto grip = [&](int m) { b.Box(m, {0, -0.05f, -0.01f}, {0.03f, 0.1f, 0.045f}, {-12, 0, 0}); };
    switch (slot) {
        case 0:  // combat knife
            b.Box(metal, {0, 0.0f, 0.12f}, {0.006f, 0.03f, 0.17f});
            b.Box(dark, {0, 0.0f, 0.025f}, {0.04f, 0.012f, 0.012f});
            b.Cylinder(green, {0, 0, -0.05f}, 0.014f, 0.016f, 0, 0.1f, 8, {90, 0, 0});
            break;
        case 1:  // pistol
            b.Box(metal, {0, 0.035f, 0.06f}, {0.03f, 0.035f, 0.18f});
            grip(dark);
            b.Box(dark, {0, 0.005f, 0.03f}, {0.01f, 0.025f, 0.04f});
            break;
        case 2:  // revolver
            barrel(0.011f, 0.04f, 0.2f);
            b.Cylinder(metal, {0, 0.03f, 0.035f}, 0.022f, 0.022f, -0.025f, 0.025f, 10, {90, 0, 0});
            grip(wood);
            break;
        case 3:  // sub-machine gun
            b.Box(metal, {0, 0.04f, 0.08f}, {0.045f, 0.06f, 0.26f});
            barrel(0.01f, 0.2f, 0.3f);
            grip(dark);
            b.Box(dark, {0, -0.06f, 0.09f}, {0.025f, 0.14f, 0.035f});
            b.Box(dark, {0, 0.03f, -0.12f}, {0.02f, 0.02f, 0.16f});
            break;
        case 4:  // pump shotgun
            barrel(0.016f, 0.0f, 0.62f, 0.05f);
            b.Cylinder(dark, {0, 0.02f, 0}, 0.014f, 0.014f, 0.05f, 0.55f, 8, {90, 0, 0});
            b.Box(wood, {0, 0.02f, 0.3f}, {0.045f, 0.04f, 0.14f});
            b.Box(metal, {0, 0.04f, 0.02f}, {0.05f, 0.06f, 0.16f});
            b.Box(wood, {0, 0.0f, -0.2f}, {0.045f, 0.08f, 0.3f}, {-8, 0, 0});
            grip(wood);
            break;
        case 5:  // assault rifle
            b.Box(metal, {0, 0.045f, 0.1f}, {0.05f, 0.07f, 0.34f});
            barrel(0.011f, 0.26f, 0.6f);
            b.Box(green, {0, 0.04f, 0.36f}, {0.05f, 0.05f, 0.18f});
            b.Box(dark, {0, -0.06f, 0.14f}, {0.03f, 0.15f, 0.05f}, {15, 0, 0});
            b.Box(green, {0, 0.02f, -0.18f}, {0.04f, 0.08f, 0.24f});
            b.Box(dark, {0, 0.1f, 0.08f}, {0.02f, 0.03f, 0.12f});
            grip(dark);
            break;
        case 6:  // sniper rifle
            b.Box(green, {0, 0.03f, 0.1f}, {0.05f, 0.06f, 0.55f});
            barrel(0.012f, 0.35f, 0.95f);
            b.Cylinder(dark, {0, 0.11f, 0.1f}, 0.022f, 0.022f, -0.12f, 0.16f, 10, {90, 0, 0});
            // Shares its centre with the tube above and begins at 0.16, exactly where that one
            // ends.
            b.Cylinder(dark, {0, 0.11f, 0.1f}, 0.03f, 0.03f, 0.16f, 0.22f, 10, {90, 0, 0});
            b.Box(green, {0, 0.0f, -0.26f}, {0.045f, 0.1f, 0.25f});
            grip(green);
            break;
        case 7:  // machine gun
            b.Box(metal, {0, 0.05f, 0.1f}, {0.07f, 0.09f, 0.42f});
            b.Cylinder(dark, {0, 0.05f, 0}, 0.025f, 0.025f, 0.3f, 0.62f, 10, {90, 0, 0});
            // Continues from z = 0.62, the end of the thicker tube.
            barrel(0.013f, 0.62f, 0.82f, 0.05f);
            b.Box(green, {0.06f, -0.02f, 0.1f}, {0.08f, 0.1f, 0.12f});  // ammunition box
            b.Box(dark, {0, 0.0f, -0.2f}, {0.05f, 0.1f, 0.22f});
            b.Box(dark, {0, -0.06f, 0.5f}, {0.01f, 0.12f, 0.01f}, {0, 0, 25});  // bipod
            b.Box(dark, {0, -0.06f, 0.5f}, {0.01f, 0.12f, 0.01f}, {0, 0, -25});
            grip(dark);
            break;
        case 8:  // carbine with a wooden stock
            b.Box(metal, {0, 0.04f, 0.12f}, {0.045f, 0.06f, 0.3f});
            barrel(0.01f, 0.26f, 0.5f);
            b.Box(wood, {0, 0.02f, 0.32f}, {0.05f, 0.045f, 0.2f});
            b.Box(wood, {0, 0.0f, -0.2f}, {0.045f, 0.09f, 0.26f}, {-6, 0, 0});
            b.Box(dark, {0, -0.05f, 0.16f}, {0.03f, 0.12f, 0.05f}, {20, 0, 0});
            grip(wood);
            break;
        // Slot 9 arrives here, as would any number outside 0 to 8.
        default:  // rocket launcher
            b.Cylinder(green, {0, 0.06f, 0}, 0.045f, 0.045f, -0.4f, 0.5f, 12, {90, 0, 0});
            b.Cylinder(dark, {0, 0.06f, 0}, 0.055f, 0.05f, 0.5f, 0.58f, 12, {90, 0, 0});
            b.Box(dark, {-0.06f, 0.08f, 0.1f}, {0.03f, 0.05f, 0.08f});
            grip(dark);
            break;
    }
}

// The body's top is at 0.045 and the cap starts at 0.04, so the two overlap instead of just
// touching.
void Grenade(Builder& b) {
    const int body = b.Mat("camo", {0.75f, 0.85f, 0.65f, 1}), metal = b.Mat("gun_metal");
    b.NodeAt("Grenade", {0, 0, 0});
    b.Sphere(body, {0, 0, 0}, {0.035f, 0.045f, 0.035f}, 6, 10);
    b.Cylinder(metal, {0, 0.04f, 0}, 0.014f, 0.014f, 0, 0.025f, 8);
    b.Box(metal, {0.015f, 0.03f, 0}, {0.012f, 0.06f, 0.008f}, {0, 0, -15});
    b.Cylinder(metal, {-0.022f, 0.06f, 0}, 0.008f, 0.008f, -0.002f, 0.002f, 8, {0, 0, 90});
}

// A unit cube centred on the origin, so its underside is at y = -0.5, while Tree and House stand
// on y = 0.
void Crate(Builder& b) {
    b.NodeAt("Crate", {0, 0, 0});
    b.Box(b.Mat("crate_wood"), {0, 0, 0}, {1, 1, 1}, {}, 1);
}

void Barrel(Builder& b) {
    const int m = b.Mat("container_metal", {0.45f, 0.55f, 0.4f, 1}), ring = b.Mat("gun_metal");
    b.NodeAt("Barrel", {0, 0, 0});
    b.Cylinder(m, {0, 0, 0}, 0.5f, 0.5f, -0.5f, 0.5f, 16);
    // The rings stand 0.015 out from the body; at the same radius the two surfaces would flicker
    // against each other.
    for (float y : {-0.3f, 0.3f}) b.Cylinder(ring, {0, y, 0}, 0.515f, 0.515f, -0.025f, 0.025f, 16, {}, false);
}

void Container(Builder& b) {
    const int side = b.Mat("container_metal"), frame = b.Mat("gun_metal", {0.8f, 0.8f, 0.8f, 1});
    b.NodeAt("Container", {0, 0, 0});
    b.Box(side, {0, 0, 0}, {1, 1, 1}, {}, 1);
    // The posts reach 0.49 + 0.02 = 0.51 and are 1.01 tall, so they project past the unit box
    // instead of sharing its faces.
    for (float x : {-0.49f, 0.49f})
        for (float z : {-0.49f, 0.49f}) b.Box(frame, {x, 0, z}, {0.04f, 1.01f, 0.04f});
    b.Box(frame, {0, 0.1f, 0.505f}, {0.02f, 0.7f, 0.01f});  // door bars
}

// The one recipe that uses Rand, so the seed changes the tree and leaves the other models as they
// are.
void Tree(Builder& b) {
    const int bark = b.Mat("bark"), leaves = b.Mat("leaves");
    b.NodeAt("Tree", {0, 0, 0});
    b.Cylinder(bark, {0, 0, 0}, 0.18f, 0.12f, 0, 2.4f, 8);
    for (int i = 0; i < 4; ++i) {
        // Each clump gets its own quarter of the circle, with a random place inside it: i = 1 and
        // a value of 0.5 give 1.5 / 4 of a turn, 135 degrees. The clumps therefore cannot all
        // gather on one side.
        const float a = 2 * kPi * (i + b.Rand(i)) / 4;
        // Adding 10 to the index draws a height unrelated to the angle; centres lie between 2.6
        // and 3.2.
        b.Sphere(leaves, {std::cos(a) * 0.5f, 2.6f + b.Rand(i + 10) * 0.6f, std::sin(a) * 0.5f}, {0.9f, 0.75f, 0.9f}, 5, 8);
    }
    b.Sphere(leaves, {0, 3.4f, 0}, {0.8f, 0.7f, 0.8f}, 5, 8);
}

void House(Builder& b) {
    const int wall = b.Mat("plaster"), roof = b.Mat("crate_wood", {0.7f, 0.35f, 0.25f, 1}), trim = b.Mat("gun_metal");
    b.NodeAt("House", {0, 0, 0});
    b.Box(wall, {0, 1.5f, 0}, {6, 3, 5}, {}, 0.5f);
    // The two slabs mirror each other and meet over z = 0 at a height of about 4.25. Their lower
    // edges reach about z = 2.62, a little past the walls at 2.5. Changing the angle, depth or
    // centre means working out the ridge again.
    b.Box(roof, {0, 3.55f, -1.3f}, {6.4f, 0.15f, 3.0f}, {-28, 0, 0});
    b.Box(roof, {0, 3.55f, 1.3f}, {6.4f, 0.15f, 3.0f}, {28, 0, 0});
    // Centred just outside the wall's face at 2.5, so it sinks in slightly and shows 0.03.
    b.Box(trim, {0, 1.0f, 2.51f}, {1.0f, 2.0f, 0.04f});  // door
    for (float x : {-1.8f, 1.8f}) b.Box(trim, {x, 1.7f, 2.51f}, {0.9f, 0.8f, 0.04f});  // windows
}

void Gate(Builder& b) {
    const int post = b.Mat("concrete"), bar = b.Mat("gun_metal", {0.9f, 0.75f, 0.2f, 1});
    b.NodeAt("Gate", {0, 0, 0});
    for (float x : {-2.2f, 2.2f}) b.Box(post, {x, 1.25f, 0}, {0.5f, 2.5f, 0.5f});
    // The posts' inner faces are at 2.2 - 0.25 = 1.95, so a width of 3.9 fits exactly between
    // them.
    for (float y : {0.6f, 1.4f, 2.2f}) b.Box(bar, {0, y, 0}, {3.9f, 0.08f, 0.08f});
    // Eight uprights from x = -1.75 to 1.75, tall enough to cover the lowest and highest bars.
    for (int i = 0; i < 8; ++i) b.Box(bar, {-1.75f + i * 0.5f, 1.4f, 0}, {0.05f, 1.7f, 0.05f});
}

void Door(Builder& b) {
    const int wood = b.Mat("crate_wood", {0.75f, 0.6f, 0.45f, 1}), metal = b.Mat("gun_metal");
    b.NodeAt("Door", {0, 0, 0});
    b.Box(wood, {0, 0, 0}, {1, 1, 1});
    // The centre is 0.02 outside the face at 0.5 with a radius of 0.04, so the back of the sphere
    // is buried in the door.
    b.Sphere(metal, {0.38f, 0.0f, 0.52f}, {0.04f, 0.04f, 0.04f}, 4, 6);
}

void Camera(Builder& b) {
    const int body = b.Mat("plaster"), metal = b.Mat("gun_metal");
    b.NodeAt("Camera", {0, 0, 0});
    b.Box(metal, {0, 0.12f, -0.1f}, {0.06f, 0.2f, 0.06f});
    b.Box(body, {0, 0, 0.08f}, {0.14f, 0.12f, 0.3f}, {10, 0, 0});
    // 90 degrees lays the cylinder along z and the other 10 follow the body's downward tilt;
    // change the two angles together.
    b.Cylinder(metal, {0, -0.02f, 0.24f}, 0.04f, 0.04f, 0, 0.04f, 10, {100, 0, 0});
}

void Bomb(Builder& b) {
    const int body = b.Mat("camo", {0.7f, 0.6f, 0.5f, 1}), metal = b.Mat("gun_metal"), red = b.Mat("plaster", {0.9f, 0.1f, 0.1f, 1});
    b.NodeAt("Bomb", {0, 0, 0});
    for (float x : {-0.12f, 0.0f, 0.12f}) b.Cylinder(body, {x, 0, 0}, 0.055f, 0.055f, -0.25f, 0.25f, 10, {90, 0, 0});
    b.Box(metal, {0, 0.08f, 0}, {0.2f, 0.06f, 0.14f});
    // Its underside is at 0.109, just inside the metal box whose top is at 0.11.
    b.Box(red, {0, 0.115f, 0}, {0.08f, 0.012f, 0.05f});
}

void Checkpoint(Builder& b) {
    const int glow = b.Mat("plaster", {0.3f, 1.0f, 0.4f, 0.5f}), post = b.Mat("plaster", {1.0f, 0.85f, 0.2f, 1});
    b.NodeAt("Checkpoint", {0, 0, 0});
    b.Cylinder(glow, {0, 0, 0}, 0.5f, 0.5f, -0.5f, 0.5f, 16, {}, false);
    // A band over the lowest 0.04, slightly wider than the tube so that it shows outside it.
    b.Cylinder(post, {0, 0, 0}, 0.52f, 0.52f, -0.5f, -0.46f, 16, {}, false);
}

// The table is built on the first call and kept for the whole run, so references to it stay valid.
// MakeModel and ModelNames both read it, so adding an entry here is enough to publish a model.
const std::map<std::string, std::function<void(Builder&)>>& Makers() {
    static const std::map<std::string, std::function<void(Builder&)>> makers = [] {
        std::map<std::string, std::function<void(Builder&)>> m = {
            {"soldier", [](Builder& b) { Soldier(b, "camo", {0.55f, 0.6f, 0.45f, 1}, {0.75f, 0.8f, 0.65f, 1}); }},
            {"friend", [](Builder& b) { Soldier(b, "camo_friend", {0.3f, 0.35f, 0.5f, 1}, {0.45f, 0.5f, 0.7f, 1}); }},
            {"soldier_low", [](Builder& b) { SoldierLow(b, "camo", {0.55f, 0.6f, 0.45f, 1}); }},
            {"friend_low", [](Builder& b) { SoldierLow(b, "camo_friend", {0.3f, 0.35f, 0.5f, 1}); }},
            {"hands", Hands},
            {"grenade", Grenade},
            {"crate", Crate},
            {"barrel", Barrel},
            {"container", Container},
            {"tree", Tree},
            {"house", House},
            {"gate", Gate},
            {"door", Door},
            {"cctv", Camera},
            {"bomb", Bomb},
            {"checkpoint", Checkpoint},
        };
        // Captures `i` by value, because the recipe runs long after the loop has ended.
        for (int i = 0; i < 10; ++i) m["weapon" + std::to_string(i)] = [i](Builder& b) { Weapon(b, i); };
        return m;
    }();
    return makers;
}

}  // namespace

// Names come out in the map's sorted order, not the order of the table above.
const std::vector<std::string>& ModelNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, make] : Makers()) n.push_back(name);
        return n;
    }();
    return names;
}

// An unknown name gives an empty string, and so does a failed write. The builder is new for each
// call, so nothing carries over from one model to the next.
std::string MakeModel(const std::string& name, uint32_t seed) {
    auto it = Makers().find(name);
    if (it == Makers().end()) return {};
    Builder b(seed);
    it->second(b);
    return b.Write();
}

}  // namespace art
