// The world's half of the renderer: shapes and models gathered from the scene into one vertex array
// per texture, a shadow map from the sun or round blobs, the sky, then particles.
#include "desktop/Renderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/Gl.h"
#include "desktop/Graphics.h"
#include "desktop/Shaders.h"
#include "platform/kit/CameraRig.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Light.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/ui/ModelView.h"

namespace desktop {

using engine::Color;
using engine::Vec3;
using gl::GL;

namespace {

// Half the side of the sun's shadow box, in metres.
constexpr float kShadowHalf = 22;

// Shapes whose bounding sphere is wider than this, in metres, are drawn after the others.
constexpr float kBigShape = 8;

// Each round mesh comes in a fine and a coarse version; shapes that cover few pixels use the coarse one.
enum MeshList { kBox = 0, kSphere = 1, kPlane = 2, kCylinder = 3, kSphereLow = 4, kCylinderLow = 5, kMeshCount = 6 };

// The mesh being built: position, normal and texture coordinate of each vertex, three vertices a triangle.
std::vector<float>* g_mesh = nullptr;

void Vertex(const Vec3& p, const Vec3& n, glm::vec2 uv) { g_mesh->insert(g_mesh->end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y}); }

// One triangle, wound so that its face points along `outward` (the mesh's outside).
void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc, Vec3 outward) {
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) {
        std::swap(b, c);
        std::swap(nb, nc);
        std::swap(ub, uc);
    }
    Vertex(a, na, ua);
    Vertex(b, nb, ub);
    Vertex(c, nc, uc);
}

void FlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    Tri(a, b, c, n, n, n, {0, 0}, {1, 0}, {1, 1}, n);
    Tri(a, c, d, n, n, n, {0, 0}, {1, 1}, {0, 1}, n);
}

void EmitBox() {
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (float s : {-1.0f, 1.0f}) {
            const Vec3 n = axes[i] * s;
            const Vec3 u = axes[(i + 1) % 3] * 0.5f, v = axes[(i + 2) % 3] * 0.5f, c = n * 0.5f;
            FlatQuad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
}

Vec3 SpherePoint(int ring, int seg, int rings, int segs) {
    const float theta = 3.14159265f * static_cast<float>(ring) / rings;  // from the top
    const float phi = 6.2831853f * static_cast<float>(seg) / segs;
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

void EmitSphereRings(int rings, int segs) {
    auto uv = [&](int r, int s) { return glm::vec2(static_cast<float>(s) / segs, static_cast<float>(r) / rings); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            const Vec3 a = SpherePoint(r, s, rings, segs), b = SpherePoint(r + 1, s, rings, segs);
            const Vec3 c = SpherePoint(r + 1, s + 1, rings, segs), d = SpherePoint(r, s + 1, rings, segs);
            const Vec3 out = glm::normalize(a + b + c + d);
            if (r > 0) Tri(a * 0.5f, b * 0.5f, d * 0.5f, a, b, d, uv(r, s), uv(r + 1, s), uv(r, s + 1), out);
            if (r < rings - 1) Tri(b * 0.5f, c * 0.5f, d * 0.5f, b, c, d, uv(r + 1, s), uv(r + 1, s + 1), uv(r, s + 1), out);
        }
}

void EmitSphere() { EmitSphereRings(10, 16); }
void EmitSphereLow() { EmitSphereRings(5, 8); }

void EmitPlane() { FlatQuad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0}); }

void EmitCylinderSegs(int segs) {
    for (int s = 0; s < segs; ++s) {
        const float f0 = static_cast<float>(s) / segs, f1 = static_cast<float>(s + 1) / segs;
        const float a0 = 6.2831853f * f0, a1 = 6.2831853f * f1;
        const Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        const Vec3 b0 = n0 * 0.5f + Vec3(0, -0.5f, 0), b1 = n1 * 0.5f + Vec3(0, -0.5f, 0);
        const Vec3 t0 = n0 * 0.5f + Vec3(0, 0.5f, 0), t1 = n1 * 0.5f + Vec3(0, 0.5f, 0);
        const Vec3 out = glm::normalize(n0 + n1);
        Tri(b0, b1, t1, n0, n1, n1, {f0, 0}, {f1, 0}, {f1, 1}, out);
        Tri(b0, t1, t0, n0, n1, n0, {f0, 0}, {f1, 1}, {f0, 1}, out);
        auto cap = [](Vec3 p) { return glm::vec2(p.x + 0.5f, p.z + 0.5f); };
        Tri({0, 0.5f, 0}, t0, t1, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0.5f, 0.5f}, cap(t0), cap(t1), {0, 1, 0});
        Tri({0, -0.5f, 0}, b0, b1, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0.5f, 0.5f}, cap(b0), cap(b1), {0, -1, 0});
    }
}

void EmitCylinder() { EmitCylinderSegs(16); }
void EmitCylinderLow() { EmitCylinderSegs(8); }

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

glm::mat4 ModelOf(const engine::Transform& t) {
    glm::mat4 m = glm::translate(glm::mat4(1), t.position());
    m *= glm::mat4_cast(t.rotation());
    const float s = t.lossyScale();
    return glm::scale(m, Vec3(s));
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

void Attribs(const float* verts, const uint8_t* colours) {
    constexpr GLsizei stride = 8 * sizeof(float);
    GL.EnableVertexAttribArray(gl::kPosition);
    GL.EnableVertexAttribArray(gl::kNormal);
    GL.EnableVertexAttribArray(gl::kTexCoord);
    GL.VertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, stride, verts);
    GL.VertexAttribPointer(gl::kNormal, 3, GL_FLOAT, GL_FALSE, stride, verts + 3);
    GL.VertexAttribPointer(gl::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, verts + 6);
    if (colours) {
        GL.EnableVertexAttribArray(gl::kColour);
        GL.VertexAttribPointer(gl::kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
    }
}

void NoAttribs() {
    for (unsigned a : {gl::kPosition, gl::kNormal, gl::kTexCoord, gl::kColour}) GL.DisableVertexAttribArray(a);
}

int Uniform(unsigned program, const char* name) { return GL.GetUniformLocation(program, name); }

}  // namespace

void Renderer::BuildMeshes() {
    void (*emit[kMeshCount])() = {EmitBox, EmitSphere, EmitPlane, EmitCylinder, EmitSphereLow, EmitCylinderLow};
    meshData_.assign(kMeshCount, {});
    for (int i = 0; i < kMeshCount; ++i) {
        g_mesh = &meshData_[static_cast<size_t>(i)];
        emit[i]();
    }
    g_mesh = nullptr;
    // The sky dome: seen from inside, so its faces point inwards.
    skyMesh_.clear();
    const int rings = 8, segs = 16;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            const Vec3 a = SpherePoint(r, s, rings, segs), b = SpherePoint(r + 1, s, rings, segs);
            const Vec3 c = SpherePoint(r + 1, s + 1, rings, segs), d = SpherePoint(r, s + 1, rings, segs);
            auto uv = [&](int rr, int ss) { return glm::vec2(static_cast<float>(ss) / segs, static_cast<float>(rr) / rings); };
            const glm::vec2 ua = uv(r, s), ub = uv(r + 1, s), uc = uv(r + 1, s + 1), ud = uv(r, s + 1);
            for (auto [p, t] : {std::pair{a, ua}, {b, ub}, {c, uc}, {a, ua}, {c, uc}, {d, ud}})
                skyMesh_.insert(skyMesh_.end(), {p.x * 50, p.y * 50, p.z * 50, 0, 0, 0, t.x, std::min(t.y, 0.98f)});
    skyColours_.assign(skyMesh_.size() / 8 * 4, 255);
        }
}

void Renderer::BuildPrograms() {
    std::string error;
    auto build = [&](const char* name, const std::string& vs, const std::string& fs) {
        const unsigned p = gl::BuildProgram(vs, fs, &error);
        if (!p) engine::Log::Error(std::string("desktop: the ") + name + " shaders do not build: " + error);
        return p;
    };
    worldProgram_ = build("world", shaders::kWorldVertex, shaders::kWorldFragment);
    shadowedProgram_ = build("shadowed world", std::string("#define SHADOW_MAP\n") + shaders::kWorldVertex,
                             std::string("#define SHADOW_MAP\n") + shaders::kWorldFragment);
    // Without fog (the highest graphics level sees through clear air) the shadowed pixels skip it.
    clearShadowedProgram_ = build("shadowed world in clear air", std::string("#define SHADOW_MAP\n#define CLEAR_AIR\n") + shaders::kWorldVertex,
                                  std::string("#define SHADOW_MAP\n#define CLEAR_AIR\n") + shaders::kWorldFragment);
    depthProgram_ = build("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment);
    skyProgram_ = build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    screenProgram_ = build("screen", shaders::kScreenVertex, shaders::kScreenFragment);
    plainScreenProgram_ = build("plain screen", shaders::kScreenVertex, std::string("#define PLAIN\n") + shaders::kScreenFragment);
    pointProgram_ = build("particle", shaders::kPointVertex, shaders::kPointFragment);
    ready_ = worldProgram_ && depthProgram_ && skyProgram_ && screenProgram_ && pointProgram_;
    for (unsigned p : {worldProgram_, shadowedProgram_, clearShadowedProgram_, screenProgram_}) {
        if (!p) continue;
        GL.UseProgram(p);
        GL.Uniform1i(Uniform(p, "uTexture"), 0);
        GL.Uniform1i(Uniform(p, "uShadowMap"), 1);
    }
    GL.UseProgram(0);
    if (GL.ReleaseShaderCompiler) GL.ReleaseShaderCompiler();
}

void Renderer::UploadPicture(Texture& t, const Rgba& pic, bool world) {
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // ES 2.0 repeats and mipmaps only textures whose sides are powers of two.
    const bool pow2 = (pic.width & (pic.width - 1)) == 0 && (pic.height & (pic.height - 1)) == 0;
    const bool mip = world && pow2;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mip ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mip ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pic.width, pic.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pic.pixels.data());
    if (mip) GL.GenerateMipmap(GL_TEXTURE_2D);
    t.width = pic.width;
    t.height = pic.height;
}

std::string Renderer::MaterialTexture(const engine::Asset& material) {
    if (engine::Materials::Has(material.name)) {
        const engine::Asset& set = engine::Materials::Get(material).mainTexture;
        if (!set.empty()) return set.name;
    }
    return assets_.MaterialTexture(material.name);
}

unsigned Renderer::WorldTexture(const std::string& assetName) {
    if (assetName.empty()) return 0;
    auto it = worldTextures_.find(assetName);
    if (it != worldTextures_.end()) return it->second.id;
    Texture t;
    if (const Rgba* pic = assets_.Picture(assetName)) {
        UploadPicture(t, *pic, true);
        assets_.Forget(assetName);  // drawn from the texture from now on
    }
    worldTextures_[assetName] = t;
    return t.id;
}

bool Renderer::IsCoverage(const Rgba& pic) {
    for (size_t i = 3; i < pic.pixels.size(); i += 4)
        if (pic.pixels[i] < 250) return true;
    return false;
}

unsigned Renderer::CoverageTexture(const std::string& assetName, const Rgba& pic, const Color& under) {
    const uint8_t r = Byte(under.r), g = Byte(under.g), b = Byte(under.b);
    const std::string key = assetName + "#" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    auto it = worldTextures_.find(key);
    if (it != worldTextures_.end()) return it->second.id;
    Rgba baked = pic;
    for (size_t i = 0; i + 3 < baked.pixels.size(); i += 4) {
        const float a = baked.pixels[i + 3] / 255.0f;
        const uint8_t base[3] = {r, g, b};
        for (int k = 0; k < 3; ++k) baked.pixels[i + k] = static_cast<uint8_t>(base[k] + (baked.pixels[i + k] - base[k]) * a + 0.5f);
        baked.pixels[i + 3] = 255;
    }
    Texture t;
    UploadPicture(t, baked, true);
    worldTextures_[key] = t;
    return t.id;
}

unsigned Renderer::WhiteTexture() {
    if (!white_) {
        Rgba w;
        w.width = w.height = 1;
        w.pixels = {255, 255, 255, 255};
        Texture t;
        UploadPicture(t, w, true);
        white_ = t.id;
    }
    return white_;
}

unsigned Renderer::BlobTexture() {
    if (!blob_) {
        Rgba b;
        b.width = b.height = 64;
        b.pixels.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
                uint8_t* p = b.at(x, y);
                p[0] = p[1] = p[2] = 255;
                p[3] = Byte((1 - d * d) * (d < 1 ? 1.0f : 0.0f));
            }
        Texture t;
        UploadPicture(t, b, true);
        blob_ = t.id;
    }
    return blob_;
}

void Renderer::SetWorldLight(unsigned p, const WorldLight& l) {
    GL.UseProgram(p);
    GL.UniformMatrix4fv(Uniform(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(l.viewProj));
    GL.Uniform3f(Uniform(p, "uEye"), l.eye.x, l.eye.y, l.eye.z);
    GL.Uniform3f(Uniform(p, "uSunDir"), l.sunDir.x, l.sunDir.y, l.sunDir.z);
    GL.Uniform3f(Uniform(p, "uSunColour"), l.sunColour.x, l.sunColour.y, l.sunColour.z);
    GL.Uniform3f(Uniform(p, "uFillDir"), l.fillDir.x, l.fillDir.y, l.fillDir.z);
    GL.Uniform3f(Uniform(p, "uFillColour"), l.fillColour.x, l.fillColour.y, l.fillColour.z);
    GL.Uniform3f(Uniform(p, "uAmbient"), l.ambient.x, l.ambient.y, l.ambient.z);
    GL.Uniform3f(Uniform(p, "uFogColour"), l.fogColour.x, l.fogColour.y, l.fogColour.z);
    GL.Uniform2f(Uniform(p, "uFog"), l.fogStart, 1.0f / std::max(l.fogEnd - l.fogStart, 0.01f));
    GL.UniformMatrix4fv(Uniform(p, "uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(l.shadowViewProj));
}

// Depth-tested, back faces culled (faces seen from outside are clockwise), no blending.
void Renderer::OpaqueState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
}

// Everything the world's picture needs before it is drawn: the camera, the lights and the shapes in
// view, gathered into batches, and the sun's shadow map. It touches nothing on screen, so the frame
// loop runs it while the software renderer is still shading the last picture.
void Renderer::PrepareWorld(int width, int height) {
    WorldFrame& w = world_;
    w.shown = false;
    // The last picture's batches go (so does one prepared again for a window that changed size);
    // their room stays.
    for (auto& b : batches_) {
        b.verts.clear();
        b.colours.clear();
    }
    shadowVerts_.clear();
    // The player's camera, unless a camera drawn above it is on: a cutscene's own view.
    engine::Camera* cam = engine::Camera::main();
    for (engine::Camera* c : engine::Camera::allCameras())
        if (!cam || c->depth > cam->depth) cam = c;
    w.background = cam ? cam->backgroundColor : Color{0.08f, 0.08f, 0.1f, 1};
    if (!cam || !ready_) return;
    if (!modelsFolderSet_ && (!assets_.artDir().empty() || assets_.artInMemory())) {
        if (assets_.artInMemory()) models_.MakeInMemory(assets_.artSeed());
        else models_.SetFolder(assets_.artDir() / "models");
        modelsFolderSet_ = true;
    }
    const GraphicsLevel q = GraphicsFor(engine::Application::qualityLevel());

    const engine::Transform& ct = cam->transform();
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const float fov = std::clamp(cam->shownFieldOfView(), 1.0f, 179.0f);
    const float nearPlane = std::max(cam->nearClipPlane, 0.01f);
    const float farPlane = std::max(std::min(cam->farClipPlane, q.drawDistance), nearPlane + 1);
    // The engine's world is left-handed (+z forward), as are these matrices, so the picture comes out
    // the right way round; a face seen from outside is wound clockwise on screen.
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
    const Vec3 eye = ct.position();
    Vec3 ahead = ct.forward(), up = ct.up();
    // Reduced shake: the picture keeps only a share of the camera's kick off its rest.
    if (shake_ < 1)
        if (const auto* rig = cam->gameObject().GetComponent<kit::CameraRig>(); rig && ct.parent()) {
            const engine::Quat shown = ct.parent()->rotation() * glm::slerp(rig->restRotation(), ct.localRotation(), shake_);
            ahead = shown * Vec3(0, 0, 1);
            up = shown * Vec3(0, 1, 0);
        }
    const glm::mat4 view = glm::lookAtLH(eye, eye + ahead, up);
    const glm::mat4 viewProj = proj * view;
    if (capturing_) capture_.viewProj = viewProj;

    // The sun: the strongest directional light; a second light fills in unshadowed.
    // One walk over the scene finds the shapes, the lights and the particles.
    std::vector<engine::Light*>& lights = lightScratch_;
    lights.clear();
    meshScratch_.clear();
    particleScratch_.clear();
    engine::Engine::Current().ForEachActiveObject([&](engine::GameObject& g) {
        g.GetComponents<engine::MeshRenderer>(meshScratch_);
        g.GetComponents<engine::Light>(lights);
        g.GetComponents<engine::ParticleSystem>(particleScratch_);
    });
    Vec3 sunDir{0.3f, 1.0f, -0.5f}, sunColour{0.8f, 0.8f, 0.78f}, fillDir{0, 1, 0}, fillColour{0, 0, 0};
    float best = -1;
    engine::Light* sun = nullptr;
    for (engine::Light* l : lights)
        if (l->enabled() && l->type == engine::Light::Type::Directional && l->intensity > best) {
            best = l->intensity;
            sun = l;
        }
    for (engine::Light* l : lights) {
        if (!l->enabled() || l->type != engine::Light::Type::Directional) continue;
        const Vec3 c = Vec3(l->color.r, l->color.g, l->color.b) * std::max(l->intensity, 0.0f);
        if (l == sun) {
            sunDir = -l->transform().forward();
            sunColour = c * 0.85f;
        } else if (fillColour == Vec3(0)) {
            fillDir = -l->transform().forward();
            fillColour = c * 0.35f;
        }
    }
    sunDir = glm::normalize(sunDir);
    const Vec3 ambient{0.36f, 0.38f, 0.42f};
    const bool sky = !cam->skyTexture.empty() && assets_.Picture(cam->skyTexture.name);
    // The fog takes the sky's colour at the horizon, or the plain background's.
    Vec3 fogColour{w.background.r, w.background.g, w.background.b};
    if (sky) {
        if (const Rgba* pic = assets_.Picture(cam->skyTexture.name); pic && !pic->empty()) {
            const uint8_t* p = pic->at(pic->width / 2, pic->height / 2);
            fogColour = Vec3(p[0], p[1], p[2]) / 255.0f;
        }
    }

    const float pixelsPerUnit = static_cast<float>(height) * 0.5f / std::tan(glm::radians(fov) * 0.5f);
    // The shadow map covers the ground round the view: a box along the sun, centred ahead of the eye.
    glm::mat4 lightViewProj(1);
    const bool shadows = q.shadowMap && shadowedProgram_;
    if (shadows) {
        const Vec3 focus = eye + glm::normalize(Vec3(ahead.x, 0, ahead.z) + Vec3(0.0001f)) * 10.0f;
        const glm::mat4 lv = glm::lookAtLH(focus + sunDir * 40.0f, focus, std::fabs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
        lightViewProj = glm::orthoLH_NO(-kShadowHalf, kShadowHalf, -kShadowHalf, kShadowHalf, 1.0f, 90.0f) * lv;
    }
    castShadows_ = shadows;
    shadowViewProj_ = lightViewProj;
    GatherWorld(viewProj, eye, pixelsPerUnit, farPlane, q);
    // The world fades into the sky's colour before the draw distance cuts it off; a level whose fog
    // starts at the draw distance has none.
    w.light = {viewProj, eye, sunDir, sunColour, fillDir, fillColour, ambient, fogColour,
               q.fogStart >= 1 ? 1e9f : farPlane * q.fogStart, farPlane, lightViewProj};
    w.quality = q;
    w.shadows = shadows;
    w.sky = sky ? cam->skyTexture.name : std::string();
    w.shown = true;
    // The sun's map goes to the shading threads now, behind the last picture: its set-up (every
    // caster's triangles) runs while they still shade that picture, where after the swap it would
    // leave them idle.
    if (shadows) DrawShadowMap(lightViewProj, q.shadowSize);
}

void Renderer::DrawWorld() {
    const WorldFrame& w = world_;
    glClearColor(w.background.r, w.background.g, w.background.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!w.shown) return;
    const GraphicsLevel& q = w.quality;
    const WorldLight& light = w.light;
    const bool shadows = w.shadows;
    const unsigned shadowed = q.fogStart >= 1 && clearShadowedProgram_ ? clearShadowedProgram_ : shadowedProgram_;
    for (unsigned p : {worldProgram_, shadowed})
        if (p) SetWorldLight(p, light);
    GL.UseProgram(shadows ? shadowed : worldProgram_);
    if (shadows) {
        GL.ActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        GL.ActiveTexture(GL_TEXTURE0);
    }
    OpaqueState();
    DrawBatches(false);
    // The sky after the opaque world, on the far plane: only the pixels nothing covers are shaded.
    if (!w.sky.empty()) DrawSky(light.viewProj, light.eye, light.fogEnd, w.sky);
    // See-through shapes and blobs take no shadow, so the plain program draws them.
    GL.UseProgram(worldProgram_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(true);
    // Shapes that give light come last, in their own colour added onto the rest: light from nowhere
    // but themselves (the plain program's ambient alone, at one), a flash as bright against the
    // shade as in the sun.
    if (std::any_of(batches_.begin(), batches_.end(), [](const WorldBatch& b) { return b.glow && !b.verts.empty(); })) {
        WorldLight glow = light;
        glow.sunColour = glow.fillColour = Vec3(0);
        glow.ambient = Vec3(1);
        SetWorldLight(worldProgram_, glow);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        DrawBatches(true, true);
        SetWorldLight(worldProgram_, light);
        GL.UseProgram(worldProgram_);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (capturing_ && shadows) {
        capture_.shadowSize = q.shadowSize;
        capture_.shadowViewProj = light.shadowViewProj;
    }
    if (q.particles) DrawParticles(light.viewProj);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    GL.UseProgram(0);
}

void Renderer::GatherWorld(const glm::mat4& viewProj, const glm::vec3& eye, float pixelsPerUnit, float drawDistance,
                           const GraphicsLevel& q) {
    // Shapes wholly outside the view, or lost in the fog, are skipped, and small ones on screen get the
    // coarse meshes: the software renderer pays for every triangle it sets up.
    auto visible = [&](const glm::mat4& model, float radius, float* screenSize, float* depth) {
        const glm::vec4 c = viewProj * model * glm::vec4(0, 0, 0, 1);
        const float r = radius;
        if (c.w < -r) return false;  // behind the eye
        const float slack = r * 2.5f + 0.01f;
        if (c.x < -c.w - slack || c.x > c.w + slack || c.y < -c.w - slack || c.y > c.w + slack) return false;
        if (glm::length(Vec3(model[3]) - eye) - r > drawDistance) return false;
        *screenSize = c.w > 0.01f ? r * pixelsPerUnit / c.w : 1e6f;
        // Big shapes (the ground, long walls) go after the rest: whatever stands on or before them
        // then hides their pixels, where the other way round they would all be shaded twice.
        *depth = c.w - r + (r > kBigShape ? 1e6f : 0.0f);
        return true;
    };
    // A caster whose bounding sphere misses the sun's box throws no shadow onto the map.
    const float boxSlack = 1.0f / kShadowHalf;
    auto inShadowBox = [&](const glm::mat4& model, float radius) {
        const glm::vec4 c = shadowViewProj_ * model * glm::vec4(0, 0, 0, 1);
        const float reach = 1 + radius * boxSlack;
        return std::fabs(c.x) <= reach && std::fabs(c.y) <= reach;
    };
    const std::vector<engine::MeshRenderer*>& meshes = meshScratch_;
    for (engine::MeshRenderer* m : meshes) {
        if (!m->enabled()) continue;
        Color c = m->color;
        std::string texture;
        float tile = 2;
        glm::vec2 offset{0, 0};
        if (!m->material.empty()) {
            const std::string& mat = m->material.name;
            const bool hasState = engine::Materials::Has(mat);
            if (hasState) {
                c = Mul(c, engine::Materials::Get(mat).color);
                offset = engine::Materials::Get(mat).mainTextureOffset;
            }
            if (auto col = assets_.Colour(mat)) c = Mul(c, *col);
            texture = MaterialTexture(m->material);
            // A texture of one colour (a weapon skin) is the material's colour.
            if (auto flat = texture.empty() ? std::nullopt : assets_.Colour(texture)) {
                c = Mul(c, *flat);
                texture.clear();
            }
            tile = assets_.MaterialTile(mat);
        }
        const bool marker = !markers_.empty() && std::find(markers_.begin(), markers_.end(), m) != markers_.end();
        if (marker) c = {markerColour_.r, markerColour_.g, markerColour_.b, c.a};
        if (c.a <= 0.01f) continue;
        const glm::mat4 base = glm::translate(ModelOf(m->transform()), m->center);
        const float scale = std::fabs(m->transform().lossyScale());
        if (m->shadowBlob > 0 && !q.shadowMap) AddBlob(*m);

        if (!m->model.empty()) {
            const Model* model = models_.Get(m->model.name);
            if (!model) continue;
            // A far character takes its coarse model, all its parts alike: judged by the size of the
            // whole model on screen, so a soldier is never half boxes.
            const Model* coarse = models_.Coarse(m->model.name);
            if (coarse) {
                const glm::vec4 c4 = viewProj * glm::vec4(Vec3(base[3]), 1);
                const float pixels = c4.w > 0.01f ? model->radius * scale * pixelsPerUnit / c4.w : 1e6f;
                if (pixels >= std::max(q.coarsePixels * 3.5f, 125.0f)) coarse = nullptr;
            }
            const Model* caster = models_.Coarse(m->model.name);
            auto drawNode = [&](const ModelNode& fine, const glm::mat4& at) {
                float pixels = 0, depth = 0;
                if (!visible(at, fine.radius * scale, &pixels, &depth)) return;
                const ModelNode* pick = coarse ? coarse->Node(fine.name) : nullptr;
                const ModelNode& node = pick ? *pick : fine;
                // The sun sees the coarse shape: a shadow needs no fingers.
                if (castShadows_ && inShadowBox(at, fine.radius * scale)) {
                    const ModelNode* shadowNode = caster ? caster->Node(fine.name) : nullptr;
                    for (const ModelPart& part : (shadowNode ? *shadowNode : node).parts)
                        if (part.colour.a >= 0.99f) AddToShadow(at, part.vertices);
                }
                for (const ModelPart& part : node.parts) {
                    const Color pc = Mul(c, {part.colour.r, part.colour.g, part.colour.b, part.colour.a});
                    Instance in{at, &part.vertices, depth, WorldTexture(texture.empty() ? part.texture : texture),
                                pc.a < 0.99f, {Byte(pc.r), Byte(pc.g), Byte(pc.b), Byte(pc.a)}, 0, {1, 1, 1}, offset};
                    if (!in.texture) in.texture = WhiteTexture();
                    instances_.push_back(in);
                    ++stats_.meshes;
                }
            };
            if (!m->node.empty()) {
                if (const ModelNode* node = model->Node(m->node)) drawNode(*node, base);
            } else {
                for (const ModelNode& node : model->nodes) drawNode(node, glm::translate(base, node.at));
            }
            continue;
        }

        const Vec3 s = m->size;
        const float radius = 0.5f * glm::length(m->mesh == engine::MeshRenderer::Mesh::Plane ? Vec3(s.x, 0, s.z) : s) * scale;
        float pixels = 0, depth = 0;
        if (!visible(base, radius, &pixels, &depth)) continue;
        const bool coarse = pixels < q.coarsePixels;
        const int sphere = coarse ? kSphereLow : kSphere, cylinder = coarse ? kCylinderLow : kCylinder;
        unsigned tex = 0;
        const Rgba* pic = nullptr;
        if (!texture.empty()) {
            auto known = coverage_.find(texture);
            if (known == coverage_.end()) {
                const Rgba* p = assets_.Picture(texture);
                known = coverage_.emplace(texture, p && IsCoverage(*p)).first;
            }
            if (known->second) pic = assets_.Picture(texture);
        }
        if (pic) {
            // A shape's outline picture (white where it covers) lays light marks over the colour.
            tex = CoverageTexture(texture, *pic, c);
            c = {1, 1, 1, c.a};
        } else {
            tex = WorldTexture(texture);
        }
        if (!tex) tex = WhiteTexture();
        auto draw = [&](const glm::mat4& mat, int list, int uvMode, Vec3 uvScale) {
            Instance in{mat, &meshData_[static_cast<size_t>(list)], depth, tex, c.a < 0.99f || m->glow,
                        {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, uvMode, uvScale, offset, m->glow};
            if (castShadows_ && !in.blend && inShadowBox(base, radius)) AddToShadow(mat, *in.mesh);
            instances_.push_back(in);
            ++stats_.meshes;
        };
        const Vec3 world = s * scale / tile;  // texture repeats along each side
        constexpr float kPi = 3.14159265f;
        if (marker && m->mesh == engine::MeshRenderer::Mesh::Box) {
            // The rim: the same shape, larger and dark, a little further from the eye, so it shows
            // only round the marker's edge; it throws no shadow, so the ground looks as it did.
            const Vec3 at(base[3]), away = glm::length(at - eye) > 1e-3f ? glm::normalize(at - eye) : Vec3(0, 0, 1);
            const glm::mat4 rim = glm::scale(glm::translate(glm::mat4(1), away * radius * 2.5f) * base, s * 1.45f);
            const Color& k = markerRim_;
            instances_.push_back({rim, &meshData_[kBox], depth + radius * 2.5f, WhiteTexture(), k.a < 0.99f,
                                  {Byte(k.r), Byte(k.g), Byte(k.b), Byte(k.a)}, 1, {1, 1, 1}, {0, 0}, false});
            ++stats_.meshes;
        }
        switch (m->mesh) {
            case engine::MeshRenderer::Mesh::Box: draw(glm::scale(base, s), kBox, 1, world); break;
            case engine::MeshRenderer::Mesh::Sphere:
                draw(glm::scale(base, Vec3(s.x)), sphere, 0, {world.x * kPi, world.x * kPi * 0.5f, 0});
                break;
            case engine::MeshRenderer::Mesh::Plane: draw(glm::scale(base, Vec3(s.x, 1, s.z)), kPlane, 0, {world.x, world.z, 0}); break;
            case engine::MeshRenderer::Mesh::Cylinder:
                draw(glm::scale(base, Vec3(s.x, s.y, s.x)), cylinder, 0, {world.x * kPi, world.y, 0});
                break;
            case engine::MeshRenderer::Mesh::Capsule: {
                // A cylinder between two half-buried spheres keeps round ends at any height.
                const float d = s.x, body = std::max(s.y - d, 0.0f);
                if (body > 0) draw(glm::scale(base, Vec3(d, body, d)), cylinder, 0, {world.x * kPi, body * scale / tile, 0});
                draw(glm::scale(glm::translate(base, Vec3(0, body * 0.5f, 0)), Vec3(d)), sphere, 0, {world.x * kPi, world.x, 0});
                draw(glm::scale(glm::translate(base, Vec3(0, -body * 0.5f, 0)), Vec3(d)), sphere, 0, {world.x * kPi, world.x, 0});
                break;
            }
        }
    }
    // Nearest first: the depth test then throws away most hidden pixels before they are shaded.
    std::stable_sort(instances_.begin(), instances_.end(), [](const Instance& a, const Instance& b) { return a.depth < b.depth; });
    for (const Instance& in : instances_) AddToBatch(in);
    instances_.clear();
}

// A soft dark disc on the ground under the object, at its parent's feet (a character's root), for the
// simple shadows.
void Renderer::AddBlob(const engine::MeshRenderer& m) {
    const engine::Transform* parent = m.transform().parent();
    const engine::Transform& root = parent ? *parent : m.transform();
    const Vec3 p = m.transform().position();
    const float r = m.shadowBlob * std::fabs(m.transform().lossyScale());
    const glm::mat4 at = glm::scale(glm::translate(glm::mat4(1), Vec3(p.x, root.position().y + 0.03f, p.z)), Vec3(r * 2, 1, r * 2));
    Instance in{at, &meshData_[kPlane], 0, BlobTexture(), true, {0, 0, 0, 170}, 0, {1, 1, 1}};
    instances_.push_back(in);
}

// Shapes go into one vertex array per texture, drawn at once: the software renderer spends far more
// on each draw call than on the few thousand vertices a call carries.
void Renderer::AddToBatch(const Instance& in) {
    const uint64_t key = (static_cast<uint64_t>(in.texture) << 2) | (in.glow ? 2u : 0u) | (in.blend ? 1u : 0u);
    auto found = batchIndex_.find(key);
    if (found == batchIndex_.end()) {
        found = batchIndex_.emplace(key, batches_.size()).first;
        batches_.push_back({in.texture, in.blend, in.glow, 0, {}, {}});
    }
    WorldBatch& b = batches_[found->second];
    if (b.verts.empty()) b.nearest = in.depth;  // instances come nearest first
    // Normals go through the inverse transpose, so stretched boxes keep square corners of light.
    const glm::mat4& m = in.model;
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    const float* M = glm::value_ptr(m);
    const float* N = glm::value_ptr(n);
    const std::vector<float>& mesh = *in.mesh;
    const size_t count = mesh.size() / 8;
    const size_t at = b.verts.size();
    b.verts.resize(at + count * 8);
    b.colours.resize((at / 8 + count) * 4);
    float* P = b.verts.data() + at;
    uint8_t* C = b.colours.data() + at / 8 * 4;
    const float* v = mesh.data();
    for (size_t i = 0; i < count; ++i, v += 8, P += 8, C += 4) {
        // Column-major: element (row r, column c) is at [c * 4 + r].
        P[0] = M[0] * v[0] + M[4] * v[1] + M[8] * v[2] + M[12];
        P[1] = M[1] * v[0] + M[5] * v[1] + M[9] * v[2] + M[13];
        P[2] = M[2] * v[0] + M[6] * v[1] + M[10] * v[2] + M[14];
        P[3] = N[0] * v[3] + N[3] * v[4] + N[6] * v[5];
        P[4] = N[1] * v[3] + N[4] * v[4] + N[7] * v[5];
        P[5] = N[2] * v[3] + N[5] * v[4] + N[8] * v[5];
        if (in.glow) P[3] = 0, P[4] = 1, P[5] = 0;  // facing up: the whole ambient, nothing more
        if (in.uvMode == 1) {
            // A box face takes the two axes across it, in tiles, so every side keeps the texture's scale.
            const float ax = std::fabs(v[3]), ay = std::fabs(v[4]);
            const float x = v[0] * in.uvScale.x, y = v[1] * in.uvScale.y, z = v[2] * in.uvScale.z;
            if (ax > 0.5f) P[6] = z, P[7] = -y;
            else if (ay > 0.5f) P[6] = x, P[7] = z;
            else P[6] = x, P[7] = -y;
        } else {
            P[6] = v[6] * in.uvScale.x;
            P[7] = v[7] * in.uvScale.y;
        }
        // A material's scroll moves its picture along the shape (a conveyor's slats).
        P[6] += in.uvOffset.x;
        P[7] += in.uvOffset.y;
        C[0] = in.rgba[0];
        C[1] = in.rgba[1];
        C[2] = in.rgba[2];
        C[3] = in.rgba[3];
    }
}

void Renderer::AddToShadow(const glm::mat4& m, const std::vector<float>& mesh) {
    const float* M = glm::value_ptr(m);
    const size_t count = mesh.size() / 8, at = shadowVerts_.size();
    shadowVerts_.resize(at + count * 3);
    float* P = shadowVerts_.data() + at;
    const float* v = mesh.data();
    for (size_t i = 0; i < count; ++i, v += 8, P += 3) {
        P[0] = M[0] * v[0] + M[4] * v[1] + M[8] * v[2] + M[12];
        P[1] = M[1] * v[0] + M[5] * v[1] + M[9] * v[2] + M[13];
        P[2] = M[2] * v[0] + M[6] * v[1] + M[10] * v[2] + M[14];
    }
}

void Renderer::DrawBatches(bool blended, bool glowing) {
    // Opaque batches go with the nearest shape first, as the shapes within each batch; see-through
    // ones keep the order they came in.
    batchOrder_.clear();
    for (WorldBatch& b : batches_)
        if (b.blend == blended && b.glow == glowing && !b.verts.empty()) batchOrder_.push_back(&b);
    if (!blended) std::stable_sort(batchOrder_.begin(), batchOrder_.end(), [](const WorldBatch* a, const WorldBatch* b) { return a->nearest < b->nearest; });
    for (WorldBatch* drawn : batchOrder_) {
        WorldBatch& b = *drawn;
        glBindTexture(GL_TEXTURE_2D, b.texture);
        Attribs(b.verts.data(), b.colours.data());
        const GLsizei count = static_cast<GLsizei>(b.verts.size() / 8);
        glDrawArrays(GL_TRIANGLES, 0, count);
        // Under the software renderer, shading starts only at a flush: one after each opaque batch
        // lets its threads shade the nearest shapes while this one sets up the rest, where a single
        // flush at the end would leave them idle for the whole set-up (a quarter more frames with
        // a hundred soldiers in view). A driver on a graphics card takes it as a hint.
        if (!blended) glFlush();
        stats_.worldTriangles += count / 3;
        ++stats_.draws;
        if (capturing_) {
            for (size_t i = 0; i < b.verts.size(); i += 8) {
                capture_.positions.insert(capture_.positions.end(), {b.verts[i], b.verts[i + 1], b.verts[i + 2]});
                capture_.uvs.insert(capture_.uvs.end(), {b.verts[i + 6], b.verts[i + 7]});
            }
            capture_.colours.insert(capture_.colours.end(), b.colours.begin(), b.colours.end());
        }
    }
    NoAttribs();
}

// Depth from the sun into a colour texture: the opaque casters gathered with the world (coarse
// models where there are some), back faces only, so a lit face never shadows itself.
void Renderer::DrawShadowMap(const glm::mat4& lightViewProj, int size) {
    if (shadowFboSize_ != size) {
        if (shadowFbo_) {
            GL.DeleteFramebuffers(1, &shadowFbo_);
            GL.DeleteRenderbuffers(1, &shadowDepth_);
            glDeleteTextures(1, &shadowTexture_);
        }
        glGenTextures(1, &shadowTexture_);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GL.GenRenderbuffers(1, &shadowDepth_);
        GL.BindRenderbuffer(GL_RENDERBUFFER, shadowDepth_);
        GL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, size, size);
        GL.GenFramebuffers(1, &shadowFbo_);
        GL.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shadowTexture_, 0);
        GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, shadowDepth_);
        if (GL.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            engine::Log::Error("desktop: the shadow map's framebuffer is incomplete");
        shadowFboSize_ = size;
    }
    GL.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glDisable(GL_BLEND);
    GL.UseProgram(depthProgram_);
    GL.UniformMatrix4fv(Uniform(depthProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    // A border of one texel stays at the far depth: lookups outside the map land there and are lit.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, size - 2, size - 2);
    if (!shadowVerts_.empty()) {
        GL.EnableVertexAttribArray(gl::kPosition);
        GL.VertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, 0, shadowVerts_.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(shadowVerts_.size() / 3));
        ++stats_.draws;
    }
    stats_.shadowTriangles += static_cast<int>(shadowVerts_.size() / 9);
    if (capturing_) capture_.shadowPositions = shadowVerts_;
    glDisable(GL_SCISSOR_TEST);
    NoAttribs();
    glCullFace(GL_BACK);
    GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::DrawSky(const glm::mat4& viewProj, const glm::vec3& eye, float farPlane, const std::string& skyName) {
    if (skyName != skyColoured_) {
        // Each vertex takes the sky picture's colour at its height: a gradient needs no texture.
        const Rgba* pic = assets_.Picture(skyName);
        if (!pic || pic->empty()) return;
        for (size_t v = 0; v * 8 < skyMesh_.size(); ++v) {
            const float fu = skyMesh_[v * 8 + 6], fv = skyMesh_[v * 8 + 7];
            const int x = std::clamp(static_cast<int>(fu * pic->width), 0, pic->width - 1);
            const int y = std::clamp(static_cast<int>(fv * pic->height), 0, pic->height - 1);
            std::copy_n(pic->at(x, y), 3, &skyColours_[v * 4]);
            skyColours_[v * 4 + 3] = 255;
        }
        skyColoured_ = skyName;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    GL.UseProgram(skyProgram_);
    GL.UniformMatrix4fv(Uniform(skyProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    GL.Uniform3f(Uniform(skyProgram_, "uEye"), eye.x, eye.y, eye.z);
    GL.EnableVertexAttribArray(gl::kPosition);
    GL.EnableVertexAttribArray(gl::kColour);
    GL.VertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), skyMesh_.data());
    GL.VertexAttribPointer(gl::kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, skyColours_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(skyMesh_.size() / 8));
    NoAttribs();
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    if (capturing_) {
        // Far beyond the world, as the shader's far plane puts it.
        const float reach = 0.9f * farPlane / 50.0f;
        for (size_t v = 0; v * 8 < skyMesh_.size(); ++v)
            capture_.skyPositions.insert(capture_.skyPositions.end(), {eye.x + skyMesh_[v * 8] * reach, eye.y + skyMesh_[v * 8 + 1] * reach,
                                                                       eye.z + skyMesh_[v * 8 + 2] * reach});
        capture_.skyColours = skyColours_;
    }
    ++stats_.draws;
}

void Renderer::DrawParticles(const glm::mat4& viewProj) {
    const std::vector<engine::ParticleSystem*>& systems = particleScratch_;
    glDisable(GL_CULL_FACE);
    if (!gl::GL.es) glEnable(0x8642);  // GL_VERTEX_PROGRAM_POINT_SIZE: a desktop context wants it asked for
    GL.UseProgram(pointProgram_);
    GL.UniformMatrix4fv(Uniform(pointProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    for (engine::ParticleSystem* p : systems) {
        if (!p->enabled() || p->particles().empty()) continue;
        pointScratch_.clear();
        for (const auto& q : p->particles()) pointScratch_.insert(pointScratch_.end(), {q.position.x, q.position.y, q.position.z});
        GL.Uniform1f(Uniform(pointProgram_, "uSize"), std::clamp(p->startSize * 40.0f, 2.0f, 16.0f));
        GL.Uniform4f(Uniform(pointProgram_, "uColour"), p->startColor.r, p->startColor.g, p->startColor.b, 1);
        GL.EnableVertexAttribArray(gl::kPosition);
        GL.VertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, 0, pointScratch_.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(pointScratch_.size() / 3));
        ++stats_.draws;
    }
    NoAttribs();
}

void Renderer::DrawModelView(const engine::ModelView& view, const engine::UiRect& rect) {
    const Model* model = models_.Get(view.model.name);
    if (!model || !ready_ || rect.width < 2 || rect.height < 2) return;
    const int x = static_cast<int>(std::lround(rect.x)), y = static_cast<int>(std::lround(rect.y));
    const int w = static_cast<int>(std::lround(rect.width)), h = static_cast<int>(std::lround(rect.height));
    const Vec3 centre = (model->lo + model->hi) * 0.5f;
    const float radius = std::max(glm::length(model->hi - model->lo) * 0.5f, 0.01f);
    const float fov = glm::radians(30.0f), aspect = rect.width / rect.height;
    // Far enough that the model's bounding sphere fits the narrower way of the rectangle.
    const float halfNarrow = std::atan(std::tan(fov * 0.5f) * std::min(aspect, 1.0f));
    const float distance = radius / std::sin(halfNarrow) * 1.05f;
    // Side on at first: the models point along +z, straight at the viewer.
    const float turn = 90 + static_cast<float>(engine::Time::unscaledTime()) * view.spinSpeed;
    glm::mat4 m = glm::rotate(glm::mat4(1), glm::radians(view.pitch), Vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(turn), Vec3(0, 1, 0));
    m = glm::translate(m, -centre);
    const Vec3 eye(0, 0, -distance);
    const glm::mat4 viewProj = glm::perspectiveLH_NO(fov, aspect, distance * 0.1f, distance * 3) *
                               glm::lookAtLH(eye, Vec3(0), Vec3(0, 1, 0));
    const ModelNode* only = view.node.empty() ? nullptr : model->Node(view.node);
    for (const ModelNode& node : model->nodes) {
        if (only && &node != only) continue;
        const glm::mat4 at = only ? m : glm::translate(m, node.at);
        for (const ModelPart& part : node.parts) {
            unsigned tex = WorldTexture(part.texture);
            if (!tex) tex = WhiteTexture();
            AddToBatch({at, &part.vertices, 0, tex, false,
                        {Byte(part.colour.r), Byte(part.colour.g), Byte(part.colour.b), 255}, 0, {1, 1, 1}});
        }
    }
    // The model's own little stage: its rectangle, a fresh depth, a light of its own.
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClear(GL_DEPTH_BUFFER_BIT);
    // A light from the upper left front, no fog.
    SetWorldLight(worldProgram_, {viewProj, eye, glm::normalize(Vec3(-0.5f, 0.8f, -0.6f)), {0.85f, 0.83f, 0.78f},
                                  {0.6f, 0.2f, 0.5f}, {0.25f, 0.28f, 0.35f}, {0.35f, 0.36f, 0.4f}, {0, 0, 0}, 1e6f, 1e6f + 1,
                                  glm::mat4(1)});
    OpaqueState();
    const bool capturing = capturing_;
    capturing_ = false;  // the frame-rate run's capture holds the world and screen quads only
    DrawBatches(false);
    capturing_ = capturing;
    for (auto& b : batches_) {
        b.verts.clear();
        b.colours.clear();
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width_, height_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL.UseProgram(0);
}

}  // namespace desktop
