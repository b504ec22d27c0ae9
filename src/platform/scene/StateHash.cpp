/*
 * Reduces the engine's objects to one 64-bit number by feeding their data through a running hash.
 * Each step mixes into the value left by the one before, so the result depends on visiting order
 * as well as on the data.
 */
#include "platform/scene/StateHash.h"

#include <cstring>
#include <string_view>
#include <typeinfo>

#include "platform/engine/Registry.h"

namespace scene {
namespace {

// FNV-1a, 64 bits: simple, stable across platforms and builds.
struct Hasher {
    uint64_t value = 14695981039346656037ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    // Length first, so "ab"+"c" and "a"+"bc" differ.
    void Text(std::string_view s) {
        const uint64_t n = s.size();
        Bytes(&n, sizeof n);
        Bytes(s.data(), s.size());
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    // Hashes the bit pattern, not a rounded value, so a move of 1e-6 counts and 0.0 differs from
    // -0.0.
    void Float(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
};

}  // namespace

uint64_t StateHash(const engine::Engine& engine) {
    Hasher h;
    const engine::Registry& reg = engine::Registry::Get();
    engine.ForEachObject([&](engine::GameObject& g) {
        h.Text(g.Path());
        h.Int(g.activeSelf());
        h.Text(g.tag);
        h.Int(g.layer);
        const engine::Transform& t = g.transform();
        for (float f : {t.localPosition().x, t.localPosition().y, t.localPosition().z, t.localRotation().w,
                        t.localRotation().x, t.localRotation().y, t.localRotation().z, t.localScale()})
            h.Float(f);
        h.Int(static_cast<int64_t>(g.componentCount()));
        for (size_t i = 0; i < g.componentCount(); ++i) {
            const engine::Component& c = *g.component(i);
            const engine::TypeInfo* type = reg.Of(c);
            // A component whose type is not registered still adds its C++ type name and enabled
            // flag, but none of its fields.
            h.Text(type ? type->name : typeid(c).name());
            h.Int(c.enabled());
            if (!type) continue;
            type->ForEachField([&](const engine::FieldInfo& f) {
                h.Text(f.name);
                // A getter that throws adds its message in place of the value, so the remaining
                // fields are still hashed.
                try {
                    h.Text(f.get(c).dump());
                } catch (const std::exception& e) {
                    h.Text(e.what());
                }
            });
        }
    });
    return h.value;
}

}  // namespace scene
