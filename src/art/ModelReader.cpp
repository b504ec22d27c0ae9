/*
 * Turns the bytes of a binary glTF file into a Model: named nodes, each with an offset and parts
 * holding a flat vertex stream, and the bounds of the whole. tinygltf parses the container;
 * ReadModel then walks the nodes, their meshes and the triangle primitives. Floats and Indices
 * follow the file's own numbers from accessor to view to buffer, and Within checks the byte range
 * before anything is copied. Unusable optional data falls back to a default and an unusable
 * primitive is left out, so reading fails only when the parse fails or no node has a mesh.
 */
#include "art/ModelReader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace art {

namespace {

// The textures are the art set's own PNG files, read by the asset store: the glTF reader leaves them.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True counts as a loaded image; false would make the loader fail the whole file.
    return true;
}

// True when `count` elements of `element` bytes, `stride` apart from `offset` in the view, lie
// inside the view and the view inside its buffer of `bufferSize` bytes; `start` is then the first
// element's place in the buffer. Checked so that no sum or product wraps round, whatever the file says.
bool Within(const tinygltf::BufferView& v, size_t offset, size_t stride, size_t count, size_t element, size_t bufferSize,
            size_t& start) {
    size_t viewEnd = 0, span = 0, end = 0;
    // Must come before the span is worked out, as count - 1 would wrap round for 0.
    if (count == 0) return false;
    if (__builtin_add_overflow(v.byteOffset, v.byteLength, &viewEnd) || viewEnd > bufferSize) return false;
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes, 32
    // apart, span 2 * 32 + 12 = 76 bytes, not 96.
    if (__builtin_mul_overflow(stride, count - 1, &span) || __builtin_add_overflow(span, element, &span) ||
        __builtin_add_overflow(offset, span, &end) || end > v.byteLength)
        return false;
    start = v.byteOffset + offset;  // within viewEnd, so it fits
    return true;
}

// A value of the file as a float: a double beyond a float's range does not convert.
float Fits(double d, float fallback) {
    // Infinities, NaN and anything beyond a million either way give the fallback: an offset of
    // 1e300 becomes 0, a colour factor of 1e300 becomes 1.
    return std::isfinite(d) && std::fabs(d) <= 1e6 ? static_cast<float>(d) : fallback;
}

// The floats of an accessor of `comps` float components, or empty when it is not one.
std::vector<float> Floats(const tinygltf::Model& g, int index, int comps) {
    // A negative index stands for an absent attribute and ends here as an empty result. Each
    // further index is checked before it is followed, as the file may hold any number.
    if (index < 0 || static_cast<size_t>(index) >= g.accessors.size()) return {};
    const auto& a = g.accessors[static_cast<size_t>(index)];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.bufferView < 0 ||
        static_cast<size_t>(a.bufferView) >= g.bufferViews.size())
        return {};
    const auto& v = g.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= g.buffers.size()) return {};
    const auto& buf = g.buffers[static_cast<size_t>(v.buffer)].data;
    const size_t element = sizeof(float) * static_cast<size_t>(comps);
    // A stride of 0 means tightly packed: 12 bytes from one position to the next. Interleaved data
    // gives its own, larger step.
    const size_t stride = v.byteStride ? v.byteStride : element;
    size_t start = 0;
    if (a.count == 0 || !Within(v, a.byteOffset, stride, a.count, element, buf.size(), start)) return {};
    std::vector<float> out(a.count * static_cast<size_t>(comps));
    // Copied bytewise, since the file's offsets need not be aligned for a float.
    for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i * comps], &buf[start + i * stride], sizeof(float) * comps);
    return out;
}

// The vertex numbers of a primitive, three to a triangle. Without an index accessor the vertices
// are taken in order, 0 to vertexCount - 1. An empty result means the indices are unusable, and
// the caller then gets no vertices and drops the part.
std::vector<uint32_t> Indices(const tinygltf::Model& g, int index, size_t vertexCount) {
    std::vector<uint32_t> out;
    if (index < 0) {
        for (uint32_t i = 0; i < vertexCount; ++i) out.push_back(i);
        return out;
    }
    if (static_cast<size_t>(index) >= g.accessors.size()) return {};
    const auto& a = g.accessors[static_cast<size_t>(index)];
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= g.bufferViews.size()) return {};
    const auto& v = g.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= g.buffers.size()) return {};
    const auto& buf = g.buffers[static_cast<size_t>(v.buffer)].data;
    // 0 marks a component type that cannot be an index; it is refused below.
    const size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                        : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT ? 4
                        : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ? 1 : 0;
    size_t start = 0;
    if (!size || !Within(v, a.byteOffset, size, a.count, size, buf.size(), start)) return {};
    for (size_t i = 0; i < a.count; ++i) {
        // Starts at zero because an index of 1 or 2 bytes fills only the low end.
        uint32_t x = 0;
        std::memcpy(&x, &buf[start + i * size], size);  // little-endian, as glTF is
        // One number out of range rejects the whole list. ReadModel relies on this: it looks up
        // positions, normals and texture coordinates without checking again.
        if (x >= vertexCount) return {};
        out.push_back(x);
    }
    return out;
}

}  // namespace

// The first node wins when names repeat; null when there is none. The pointer leads into nodes and
// is good only while that list stays unchanged.
const ModelNode* Model::Node(const std::string& name) const {
    for (const auto& n : nodes)
        if (n.name == name) return &n;
    return nullptr;
}

bool ReadModel(const std::string& bytes, const std::string& label, Model& out, std::string* error) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(SkipImage, nullptr);
    tinygltf::Model g;
    std::string err, warn;
    // Emptied before parsing, so a failed read leaves no earlier model behind.
    out = {};
    // The loader takes its length as an unsigned int; a longer input would be cut short by the
    // cast.
    if (bytes.size() > std::numeric_limits<unsigned int>::max() ||
        !loader.LoadBinaryFromMemory(&g, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()))) {
        if (error) *error = label + ": " + (err.empty() ? "not a binary glTF file" : err);
        return false;
    }
    out = {};
    // The first vertex sets both corners of the box; growing it from zero would always take in the
    // origin.
    bool first = true;
    for (const auto& n : g.nodes) {
        if (n.mesh < 0 || static_cast<size_t>(n.mesh) >= g.meshes.size()) continue;
        ModelNode node;
        node.name = n.name;
        // The translation is the only part of a node's placement that is used; rotation, scale and
        // parent nodes do not enter into it.
        if (n.translation.size() == 3)
            node.at = {Fits(n.translation[0], 0), Fits(n.translation[1], 0), Fits(n.translation[2], 0)};
        for (const auto& p : g.meshes[static_cast<size_t>(n.mesh)].primitives) {
            if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;
            auto attr = [&](const char* name) { auto it = p.attributes.find(name); return it == p.attributes.end() ? -1 : it->second; };
            const std::vector<float> pos = Floats(g, attr("POSITION"), 3), nrm = Floats(g, attr("NORMAL"), 3);
            std::vector<float> uv = Floats(g, attr("TEXCOORD_0"), 2);
            const size_t count = pos.size() / 3;
            // Normals are required, one for each position. Texture coordinates are not: missing or
            // mismatched ones become zeros, so the vertex layout stays the same.
            if (count == 0 || nrm.size() != pos.size()) continue;
            if (uv.size() != count * 2) uv.assign(count * 2, 0.0f);
            const std::vector<uint32_t> idx = Indices(g, p.indices, count);
            ModelPart part;
            if (p.material >= 0 && static_cast<size_t>(p.material) < g.materials.size()) {
                const auto& m = g.materials[static_cast<size_t>(p.material)];
                const auto& f = m.pbrMetallicRoughness.baseColorFactor;
                if (f.size() == 4) part.colour = {Fits(f[0], 1), Fits(f[1], 1), Fits(f[2], 1), Fits(f[3], 1)};
                const int t = m.pbrMetallicRoughness.baseColorTexture.index;
                if (t >= 0 && static_cast<size_t>(t) < g.textures.size()) {
                    const int src = g.textures[static_cast<size_t>(t)].source;
                    if (src >= 0 && static_cast<size_t>(src) < g.images.size()) {
                        // Only the bare file name is kept: "../textures/concrete.png" becomes
                        // "texture:concrete".
                        std::string uri = g.images[static_cast<size_t>(src)].uri;
                        const auto slash = uri.find_last_of('/');
                        if (slash != std::string::npos) uri = uri.substr(slash + 1);
                        if (uri.size() > 4 && uri.substr(uri.size() - 4) == ".png") uri.resize(uri.size() - 4);
                        part.texture = "texture:" + uri;
                    }
                }
            }
            // The indices are expanded into eight floats per corner: position, normal, texture
            // coordinates. A quad of 4 vertices and 6 indices thus gives 48 floats. Positions stay
            // relative to the node.
            for (uint32_t i : idx) {
                part.vertices.insert(part.vertices.end(), {pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], nrm[i * 3], nrm[i * 3 + 1],
                                                           nrm[i * 3 + 2], uv[i * 2], uv[i * 2 + 1]});
                const glm::vec3 p3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);
                // The node's radius is measured from its own origin, the model's radius and box
                // with the offset added: a vertex at (3, 0, 0) in a node at (0, 4, 0) counts as 3
                // for the node and 5 for the model.
                node.radius = std::max(node.radius, glm::length(p3));
                out.radius = std::max(out.radius, glm::length(p3 + node.at));
                out.lo = first ? p3 + node.at : glm::min(out.lo, p3 + node.at);
                out.hi = first ? p3 + node.at : glm::max(out.hi, p3 + node.at);
                first = false;
            }
            if (!part.vertices.empty()) node.parts.push_back(std::move(part));
        }
        // Kept even when no part was usable, so it can still be found by name.
        out.nodes.push_back(std::move(node));
    }
    if (out.nodes.empty()) {
        if (error) *error = label + ": no meshes";
        return false;
    }
    return true;
}

}  // namespace art
