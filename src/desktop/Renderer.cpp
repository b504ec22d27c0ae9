#include "desktop/Renderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/Graphics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Light.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiEvents.h"

namespace desktop {

using engine::Color;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;

namespace {

// Each round mesh comes in a fine and a coarse version; shapes that cover few pixels use the coarse one.
enum MeshList { kBox = 0, kSphere = 1, kPlane = 2, kCylinder = 3, kSphereLow = 4, kCylinderLow = 5, kMeshCount = 6 };

// The mesh being built: position and normal of each vertex, three vertices a triangle.
std::vector<float>* g_mesh = nullptr;

void Vertex(const Vec3& p, const Vec3& n) {
    g_mesh->insert(g_mesh->end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// One triangle, wound so that its face points along `outward` (the mesh's outside).
void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc, Vec3 outward) {
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) {
        std::swap(b, c);
        std::swap(nb, nc);
    }
    Vertex(a, na);
    Vertex(b, nb);
    Vertex(c, nc);
}

void FlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    Tri(a, b, c, n, n, n, n);
    Tri(a, c, d, n, n, n, n);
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
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            const Vec3 a = SpherePoint(r, s, rings, segs), b = SpherePoint(r + 1, s, rings, segs);
            const Vec3 c = SpherePoint(r + 1, s + 1, rings, segs), d = SpherePoint(r, s + 1, rings, segs);
            const Vec3 out = glm::normalize(a + b + c + d);
            if (r > 0) Tri(a * 0.5f, b * 0.5f, d * 0.5f, a, b, d, out);
            if (r < rings - 1) Tri(b * 0.5f, c * 0.5f, d * 0.5f, b, c, d, out);
        }
}

void EmitSphere() { EmitSphereRings(10, 16); }
void EmitSphereLow() { EmitSphereRings(5, 8); }

void EmitPlane() {
    FlatQuad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
}

void EmitCylinderSegs(int segs) {
    for (int s = 0; s < segs; ++s) {
        const float a0 = 6.2831853f * static_cast<float>(s) / segs, a1 = 6.2831853f * static_cast<float>(s + 1) / segs;
        const Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        const Vec3 b0 = n0 * 0.5f + Vec3(0, -0.5f, 0), b1 = n1 * 0.5f + Vec3(0, -0.5f, 0);
        const Vec3 t0 = n0 * 0.5f + Vec3(0, 0.5f, 0), t1 = n1 * 0.5f + Vec3(0, 0.5f, 0);
        const Vec3 out = glm::normalize(n0 + n1);
        Tri(b0, b1, t1, n0, n1, n1, out);
        Tri(b0, t1, t0, n0, n1, n0, out);
        Tri({0, 0.5f, 0}, t0, t1, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0});
        Tri({0, -0.5f, 0}, b0, b1, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0});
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

}  // namespace

Renderer::Renderer(AssetStore& assets, const std::string& fontPath) : assets_(assets), fontPath_(fontPath) {
    if (!TTF_WasInit() && TTF_Init() != 0) engine::Log::Error(std::string("desktop: fonts unavailable: ") + TTF_GetError());
    if (TTF_Font* probe = TTF_OpenFont(fontPath_.c_str(), 14)) {
        fonts_[14] = probe;
        fontOk_ = true;
    } else {
        engine::Log::Error("desktop: cannot open the font " + fontPath_ + ": " + TTF_GetError());
    }
    BuildMeshes();
}

Renderer::~Renderer() {
    for (auto& [k, t] : pictures_) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : texts_) glDeleteTextures(1, &t.tex.id);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

void Renderer::BuildMeshes() {
    void (*emit[kMeshCount])() = {EmitBox, EmitSphere, EmitPlane, EmitCylinder, EmitSphereLow, EmitCylinderLow};
    meshData_.assign(kMeshCount, {});
    for (int i = 0; i < kMeshCount; ++i) {
        g_mesh = &meshData_[static_cast<size_t>(i)];
        emit[i]();
    }
    g_mesh = nullptr;
}

TTF_Font* Renderer::Font(int pixelSize) {
    if (!fontOk_) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    fonts_[pixelSize] = f;
    return f;
}

void Renderer::DrawScene(int width, int height) {
    stats_ = {};
    ++frame_;
    if (capturing_) {
        capture_ = {};
        capture_.width = width;
        capture_.height = height;
    }
    glViewport(0, 0, width, height);
    DrawWorld(width, height);
    DrawUi(width, height);
}

void Renderer::DrawWorld(int width, int height) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        auto all = engine::Camera::allCameras();
        if (!all.empty()) cam = all.front();
    }
    const Color bg = cam ? cam->backgroundColor : Color{0.08f, 0.08f, 0.1f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) return;

    const engine::Transform& ct = cam->transform();
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const float fov = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
    // The engine's world is left-handed (+z forward), as are these matrices, so the picture comes out
    // the right way round; a face seen from outside is wound clockwise on screen.
    const GraphicsLevel graphics = GraphicsFor(engine::Application::qualityLevel());
    const float nearPlane = std::max(cam->nearClipPlane, 0.01f);
    const float farPlane = std::max(std::min(cam->farClipPlane, graphics.drawDistance), nearPlane + 1);
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
    ApplyFog(graphics, bg, farPlane);
    const Vec3 eye = ct.position();
    const glm::mat4 view = glm::lookAtLH(eye, eye + ct.forward(), ct.up());

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(glm::value_ptr(proj));
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(view));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glShadeModel(GL_SMOOTH);
    const float ambient[4] = {0.32f, 0.32f, 0.35f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);

    std::vector<engine::Light*> lights;
    engine::Engine::Current().FindAll<engine::Light>(lights);
    int used = 0;
    for (engine::Light* l : lights) {
        if (!l->enabled() || used >= 4) continue;
        const GLenum id = GL_LIGHT0 + static_cast<GLenum>(used++);
        const float k = std::max(l->intensity, 0.0f);
        const float diffuse[4] = {l->color.r * k, l->color.g * k, l->color.b * k, 1};
        const float zero[4] = {0, 0, 0, 1};
        glEnable(id);
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_AMBIENT, zero);
        glLightfv(id, GL_SPECULAR, zero);
        if (l->type == engine::Light::Type::Directional) {
            const Vec3 toLight = -l->transform().forward();
            const float pos[4] = {toLight.x, toLight.y, toLight.z, 0};
            glLightfv(id, GL_POSITION, pos);
            glLightf(id, GL_LINEAR_ATTENUATION, 0);
        } else {
            const Vec3 p = l->transform().position();
            const float pos[4] = {p.x, p.y, p.z, 1};
            glLightfv(id, GL_POSITION, pos);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_LINEAR_ATTENUATION, 2.0f / std::max(l->range, 0.1f));
        }
        glLightf(id, GL_SPOT_CUTOFF, 180);
    }
    if (used == 0) {
        // A scene without lights still reads as solid shapes: a sun from above and behind the viewer.
        const float diffuse[4] = {0.8f, 0.8f, 0.78f, 1};
        const float pos[4] = {0.3f, 1.0f, -0.5f, 0};
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_POSITION, pos);
        used = 1;
    }
    for (int i = used; i < 8; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));

    // Shapes wholly outside the view are skipped, and small ones on screen get the coarse meshes:
    // the software renderer pays for every triangle it sets up.
    const glm::mat4 viewProj = proj * view;
    if (capturing_) capture_.viewProj = viewProj;
    const float pixelsPerUnit = static_cast<float>(height) * 0.5f / std::tan(glm::radians(fov) * 0.5f);
    auto visible = [&](const glm::mat4& model, float radius, float* screenSize, float* depth) {
        const glm::vec4 c = viewProj * model * glm::vec4(0, 0, 0, 1);
        const float r = radius;
        if (c.w < -r) return false;  // behind the eye
        const float slack = r * 2.5f + 0.01f;
        if (c.x < -c.w - slack || c.x > c.w + slack || c.y < -c.w - slack || c.y > c.w + slack) return false;
        *screenSize = c.w > 0.01f ? r * pixelsPerUnit / c.w : 1e6f;
        *depth = c.w - r;
        return true;
    };
    std::vector<engine::MeshRenderer*>& meshes = meshScratch_;
    meshes.clear();
    engine::Engine::Current().FindAll<engine::MeshRenderer>(meshes);
    for (engine::MeshRenderer* m : meshes) {
        if (!m->enabled()) continue;
        Color c = m->color;
        const Texture* picture = nullptr;
        Vec2 offset{0, 0};
        if (!m->material.empty()) {
            const std::string texture = MaterialTexture(m->material);
            const bool hasState = engine::Materials::Has(m->material.name);
            if (hasState) offset = engine::Materials::Get(m->material).mainTextureOffset;
            if (auto flat = texture.empty() ? std::nullopt : assets_.Colour(texture)) {
                // A texture of one colour (a weapon skin) is the material's colour.
                c = Mul(c, *flat);
                if (hasState) c = Mul(c, engine::Materials::Get(m->material).color);
            } else {
                if (hasState) c = Mul(c, engine::Materials::Get(m->material).color);
                if (auto col = assets_.Colour(m->material.name)) c = Mul(c, *col);
                if (!texture.empty()) picture = PictureTexture(texture);
            }
        }
        if (c.a <= 0.01f) continue;
        const glm::mat4 model = glm::translate(ModelOf(m->transform()), m->center);
        const Vec3 s = m->size;
        const float scale = m->transform().lossyScale();
        const float radius = 0.5f * glm::length(m->mesh == engine::MeshRenderer::Mesh::Plane ? Vec3(s.x, 0, s.z) : s) * std::fabs(scale);
        float pixels = 0, depth = 0;
        if (!visible(model, radius, &pixels, &depth)) continue;
        const bool coarse = pixels < graphics.coarsePixels;
        const int sphere = coarse ? kSphereLow : kSphere, cylinder = coarse ? kCylinderLow : kCylinder;
        const uint8_t rgba[4] = {static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f),
                                 static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f),
                                 static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f),
                                 static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f)};
        auto draw = [&](const glm::mat4& mat, int list) {
            Instance in;
            in.model = mat;
            in.mesh = list;
            in.depth = depth;
            std::copy(rgba, rgba + 4, in.rgba);
            if (picture)
                textured_.push_back({in, picture, offset});
            else
                instances_.push_back(in);
            ++stats_.meshes;
        };
        switch (m->mesh) {
            case engine::MeshRenderer::Mesh::Box: draw(glm::scale(model, s), kBox); break;
            case engine::MeshRenderer::Mesh::Sphere: draw(glm::scale(model, Vec3(s.x)), sphere); break;
            case engine::MeshRenderer::Mesh::Plane: draw(glm::scale(model, Vec3(s.x, 1, s.z)), kPlane); break;
            case engine::MeshRenderer::Mesh::Cylinder: draw(glm::scale(model, Vec3(s.x, s.y, s.x)), cylinder); break;
            case engine::MeshRenderer::Mesh::Capsule: {
                // A cylinder between two half-buried spheres keeps round ends at any height.
                const float d = s.x, body = std::max(s.y - d, 0.0f);
                if (body > 0) draw(glm::scale(model, Vec3(d, body, d)), cylinder);
                draw(glm::scale(glm::translate(model, Vec3(0, body * 0.5f, 0)), Vec3(d)), sphere);
                draw(glm::scale(glm::translate(model, Vec3(0, -body * 0.5f, 0)), Vec3(d)), sphere);
                break;
            }
        }
    }

    // Nearest first: the depth test then throws away most hidden pixels before they are shaded.
    std::stable_sort(instances_.begin(), instances_.end(), [](const Instance& a, const Instance& b) { return a.depth < b.depth; });
    for (const Instance& in : instances_) AddToBatch(in.model, meshData_[static_cast<size_t>(in.mesh)], in.rgba);
    instances_.clear();
    FlushBatch();
    DrawTextured();

    std::vector<engine::ParticleSystem*> systems;
    engine::Engine::Current().FindAll<engine::ParticleSystem>(systems);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    for (engine::ParticleSystem* p : systems) {
        if (!graphics.particles || !p->enabled() || p->particles().empty()) continue;
        glPointSize(std::clamp(p->startSize * 40.0f, 2.0f, 16.0f));
        glColor4f(p->startColor.r, p->startColor.g, p->startColor.b, 1);
        glBegin(GL_POINTS);
        for (const auto& q : p->particles()) glVertex3fv(glm::value_ptr(q.position));
        glEnd();
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
}

void Renderer::ApplyFog(const GraphicsLevel& graphics, const Color& sky, float farPlane) {
    if (graphics.fogStart >= 1) {
        glDisable(GL_FOG);
        return;
    }
    // The world fades into the sky's colour before the draw distance cuts it off.
    const float colour[4] = {sky.r, sky.g, sky.b, 1};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, colour);
    glFogf(GL_FOG_START, farPlane * graphics.fogStart);
    glFogf(GL_FOG_END, farPlane);
    glHint(GL_FOG_HINT, GL_FASTEST);
}

std::string Renderer::MaterialTexture(const engine::Asset& material) {
    if (engine::Materials::Has(material.name)) {
        const engine::Asset& set = engine::Materials::Get(material).mainTexture;
        if (!set.empty()) return set.name;
    }
    return assets_.MaterialTexture(material.name);
}

// Textured shapes take their picture's coverage as a light pattern over their colour, laid in world
// units (two repeats a unit) across x and z and moved by the material's offset, so a conveyor's
// stripes run along it while its texture scrolls.
void Renderer::DrawTextured() {
    if (textured_.empty()) return;
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    const float sPlane[4] = {0.5f, 0, 0, 0}, tPlane[4] = {0, 0, 0.5f, 0};
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, sPlane);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, tPlane);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glMatrixMode(GL_TEXTURE);
    for (const TexturedInstance& t : textured_) {
        glBindTexture(GL_TEXTURE_2D, t.texture->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glLoadIdentity();
        glTranslatef(t.offset.x, t.offset.y, 0);
        AddToBatch(t.shape.model, meshData_[static_cast<size_t>(t.shape.mesh)], t.shape.rgba);
        FlushBatch();
        // The same picture serves sprites on the HUD, which keep their edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    textured_.clear();
}

// Every shape of the world goes into one vertex array drawn at once: the software renderer spends far
// more on each draw call than on the few thousand vertices a call carries.
void Renderer::AddToBatch(const glm::mat4& m, const std::vector<float>& mesh, const uint8_t rgba[4]) {
    // Normals go through the inverse transpose, so stretched boxes keep square corners of light.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    const float* M = glm::value_ptr(m);
    const float* N = glm::value_ptr(n);
    const size_t count = mesh.size() / 6;
    const size_t at = batchPos_.size();
    batchPos_.resize(at + count * 3);
    batchNormal_.resize(at + count * 3);
    batchColour_.resize((at / 3 + count) * 4);
    float* P = batchPos_.data() + at;
    float* Q = batchNormal_.data() + at;
    uint8_t* C = batchColour_.data() + at / 3 * 4;
    const float* v = mesh.data();
    for (size_t i = 0; i < count; ++i, v += 6, P += 3, Q += 3, C += 4) {
        // Column-major: element (row r, column c) is at [c * 4 + r].
        P[0] = M[0] * v[0] + M[4] * v[1] + M[8] * v[2] + M[12];
        P[1] = M[1] * v[0] + M[5] * v[1] + M[9] * v[2] + M[13];
        P[2] = M[2] * v[0] + M[6] * v[1] + M[10] * v[2] + M[14];
        Q[0] = N[0] * v[3] + N[3] * v[4] + N[6] * v[5];
        Q[1] = N[1] * v[3] + N[4] * v[4] + N[7] * v[5];
        Q[2] = N[2] * v[3] + N[5] * v[4] + N[8] * v[5];
        C[0] = rgba[0];
        C[1] = rgba[1];
        C[2] = rgba[2];
        C[3] = rgba[3];
    }
}

void Renderer::FlushBatch() {
    if (batchPos_.empty()) return;
    if (capturing_) {
        capture_.positions.insert(capture_.positions.end(), batchPos_.begin(), batchPos_.end());
        capture_.colours.insert(capture_.colours.end(), batchColour_.begin(), batchColour_.end());
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, batchPos_.data());
    glNormalPointer(GL_FLOAT, 0, batchNormal_.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, batchColour_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batchPos_.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    batchPos_.clear();
    batchNormal_.clear();
    batchColour_.clear();
}

void Renderer::Begin2D(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::UseTexture(unsigned id) {
    if (id == quadTexture_) return;
    FlushQuads();
    quadTexture_ = id;
}

void Renderer::SetColour(const Color& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    colour_[0] = byte(c.r);
    colour_[1] = byte(c.g);
    colour_[2] = byte(c.b);
    colour_[3] = byte(c.a);
}

void Renderer::Quad(const UiRect& r, float u0, float v0, float u1, float v1, float angleDeg, Vec2 pivot) {
    if (capturing_) capture_.quads.push_back({r, quadTexture_ != 0});
    Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    if (std::fabs(angleDeg) > 0.01f) {
        const float a = glm::radians(angleDeg), c = std::cos(a), s = std::sin(a);
        for (Vec2& p : corners) {
            const Vec2 d = p - pivot;
            p = pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        }
    }
    const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        quadVerts_.insert(quadVerts_.end(), {corners[k].x, corners[k].y, uv[k][0], uv[k][1]});
        quadColours_.insert(quadColours_.end(), colour_, colour_ + 4);
    }
}

void Renderer::FlushQuads() {
    if (quadVerts_.empty()) return;
    if (quadTexture_) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, quadTexture_);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), quadVerts_.data() + 2);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), quadVerts_.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, quadColours_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quadVerts_.size() / 4));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (quadTexture_) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }
    quadVerts_.clear();
    quadColours_.clear();
}

const Renderer::Texture* Renderer::PictureTexture(const std::string& assetName) {
    if (assetName.empty()) return nullptr;
    auto it = pictures_.find(assetName);
    if (it != pictures_.end()) return it->second.id ? &it->second : nullptr;
    Texture t;
    if (const Rgba* pic = assets_.Picture(assetName)) {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pic->width, pic->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pic->pixels.data());
        t.width = pic->width;
        t.height = pic->height;
    }
    auto& slot = pictures_[assetName] = t;
    return slot.id ? &slot : nullptr;
}

const Renderer::TextEntry* Renderer::TextTexture(const std::string& text, int pixelSize, int wrapWidth) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += '\x1f';
    key += std::to_string(wrapWidth);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex.id ? &it->second : nullptr;
    }
    TextEntry e;
    e.lastUsed = frame_;
    if (TTF_Font* font = Font(pixelSize)) {
        const SDL_Color white{255, 255, 255, 255};
        // Lines break between words only: a text that fits, or one word too long for its box (a
        // button's label), stays on one line and may run over the box's edges.
        int w = 0, h = 0;
        const bool fits = TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w <= wrapWidth;
        const bool oneWord = text.find(' ') == std::string::npos;
        const Uint32 wrap = fits || oneWord ? 0 : static_cast<Uint32>(std::max(wrapWidth, 0));
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrap);
        if (s) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                glGenTextures(1, &e.tex.id);
                glBindTexture(GL_TEXTURE_2D, e.tex.id);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                e.tex.width = rgba->w;
                e.tex.height = rgba->h;
                SDL_FreeSurface(rgba);
                ++stats_.textUploads;
            }
        }
    }
    auto& slot = texts_[key] = e;
    return slot.tex.id ? &slot : nullptr;
}

Color Renderer::ButtonColour(const Color& c, ButtonState state) {
    switch (state) {
        case ButtonState::Hovered: return {c.r + (1 - c.r) * 0.2f, c.g + (1 - c.g) * 0.2f, c.b + (1 - c.b) * 0.2f, c.a};
        case ButtonState::Pressed: return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
        case ButtonState::Disabled: {
            const float grey = (c.r + c.g + c.b) / 3 * 0.8f;
            return {grey, grey, grey, c.a * 0.55f};
        }
        case ButtonState::Normal: break;
    }
    return c;
}

Renderer::ButtonState Renderer::StateOf(const engine::GameObject& object, const engine::Button* hovered, Vec2 screen) const {
    for (const engine::GameObject* g = &object; g; g = g->parent()) {
        const engine::Button* b = g->GetComponent<engine::Button>();
        if (!b || !b->isActiveAndEnabled()) continue;
        if (!b->interactable) return ButtonState::Disabled;
        if (b != hovered) return ButtonState::Normal;
        const bool inside = engine::LayoutRect(*g, screen).Contains(pointer_);
        return pointerDown_ && inside ? ButtonState::Pressed : ButtonState::Hovered;
    }
    return ButtonState::Normal;
}

const Renderer::TextEntry* Renderer::FittedText(const std::string& text, int pixelSize, const UiRect& box) {
    const int wrap = static_cast<int>(std::max(box.width, 0.0f));
    const TextEntry* entry = TextTexture(text, pixelSize, wrap);
    for (int tries = 0; entry && tries < 4; ++tries) {
        const float tw = static_cast<float>(entry->tex.width), th = static_cast<float>(entry->tex.height);
        // A little slack: a glyph's side bearing may poke out of a box it visibly fits.
        const float over = std::max(tw / std::max(box.width + 2, 1.0f), th / std::max(box.height * 1.25f + 2, 1.0f));
        if (over <= 1 || pixelSize <= 6) break;
        pixelSize = std::max(6, static_cast<int>(static_cast<float>(pixelSize) / over));
        entry = TextTexture(text, pixelSize, wrap);
    }
    return entry;
}

void Renderer::DrawUi(int width, int height) {
    Begin2D(width, height);
    const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    // Only the button a click would reach lights up under the mouse.
    const engine::Button* hovered = pointer_.x >= 0 ? engine::UiEvents::ButtonAt(pointer_, screen, hidden_) : nullptr;
    for (const engine::UiElement& e : engine::UiEvents::DrawList(screen, hidden_)) {
        ++stats_.elements;
        Vec2 pivot = e.rect.center();
        float angle = 0;
        if (auto* rt = e.object->GetComponent<engine::RectTransform>()) {
            pivot = {e.rect.x + rt->pivot.x * e.rect.width, e.rect.y + rt->pivot.y * e.rect.height};
        }
        // The turn of the element's up direction as the screen shows it: a z rotation, including one
        // seen from behind (an element turned half round about y turns the other way).
        const Vec3 up = e.object->transform().up();
        if (std::fabs(up.x) + std::fabs(up.y) > 1e-6f) angle = glm::degrees(std::atan2(-up.x, up.y));
        const ButtonState state = StateOf(*e.object, hovered, screen);
        if (e.image) {
            const engine::Image& img = *e.image;
            const UiRect part = img.FilledPart(e.rect);
            if (part.width > 0 && part.height > 0 && img.color.a > 0.001f) {
                const Texture* tex = PictureTexture(img.activeSprite().name);
                SetColour(ButtonColour(img.color, state));
                if (tex && img.preserveAspect && img.type == engine::Image::Type::Simple) {
                    DrawFitted(*tex, e.rect, img.letterbox, angle, pivot);
                } else if (tex) {
                    UseTexture(tex->id);
                    const float w = std::max(e.rect.width, 1e-3f), h = std::max(e.rect.height, 1e-3f);
                    const float u0 = (part.x - e.rect.x) / w, u1 = (part.x + part.width - e.rect.x) / w;
                    const float v1 = 1 - (part.y - e.rect.y) / h, v0 = 1 - (part.y + part.height - e.rect.y) / h;
                    Quad(part, u0, v0, u1, v1, angle, pivot);
                } else {
                    UseTexture(0);
                    Quad(part, 0, 0, 1, 1, angle, pivot);
                }
            }
        }
        if (e.text && !e.text->text.empty()) {
            const engine::Text& t = *e.text;
            Color c = Mul(t.color, t.materialColor);
            if (state == ButtonState::Disabled) c.a *= 0.55f;
            if (c.a <= 0.001f) continue;
            const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * e.scale)));
            const bool named = textFilter_ && t.text.find('{') != std::string::npos;
            const TextEntry* entry = FittedText(named ? textFilter_(t.text) : t.text, px, e.rect);
            ++stats_.texts;
            if (!entry) continue;
            const float tw = static_cast<float>(entry->tex.width), th = static_cast<float>(entry->tex.height);
            const int a = static_cast<int>(t.alignment);
            const int col = a % 3, row = a / 3;  // row 0 upper, 2 lower
            float x = e.rect.x, y = e.rect.y;
            if (col == 1) x += (e.rect.width - tw) * 0.5f;
            else if (col == 2) x += e.rect.width - tw;
            if (row == 0) y += e.rect.height - th;
            else if (row == 1) y += (e.rect.height - th) * 0.5f;
            SetColour(c);
            UseTexture(entry->tex.id);
            Quad({std::round(x), std::round(y), tw, th}, 0, 0, 1, 1, angle, pivot);
        }
    }
    DrawFocus(screen);
}

void Renderer::DrawFitted(const Texture& tex, const UiRect& r, bool letterbox, float angle, Vec2 pivot) {
    const float aspect = static_cast<float>(tex.width) / static_cast<float>(std::max(tex.height, 1));
    float w = r.width, h = r.width / std::max(aspect, 1e-3f);
    if (h > r.height) h = r.height, w = r.height * aspect;
    const UiRect fit{r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    UseTexture(tex.id);
    Quad(fit, 0, 0, 1, 1, angle, pivot);
    if (!letterbox) return;
    // The bars either side (or above and below) in the same colour, untextured.
    UseTexture(0);
    if (fit.x > r.x) {
        Quad({r.x, r.y, fit.x - r.x, r.height}, 0, 0, 1, 1, angle, pivot);
        Quad({fit.x + fit.width, r.y, r.x + r.width - fit.x - fit.width, r.height}, 0, 0, 1, 1, angle, pivot);
    }
    if (fit.y > r.y) {
        Quad({r.x, r.y, r.width, fit.y - r.y}, 0, 0, 1, 1, angle, pivot);
        Quad({r.x, fit.y + fit.height, r.width, r.y + r.height - fit.y - fit.height}, 0, 0, 1, 1, angle, pivot);
    }
}

void Renderer::DrawFocus(Vec2 screen) {
    if (!focused_ || !focused_->activeInHierarchy()) return;
    // The controller's highlight: a bright frame around the button.
    const UiRect r = engine::LayoutRect(*focused_, screen);
    const float t = std::max(3.0f, screen.y / 240.0f);
    const Color c{1.0f, 0.82f, 0.2f, 1};
    Rect({r.x - t, r.y - t, r.width + 2 * t, t}, c);
    Rect({r.x - t, r.y + r.height, r.width + 2 * t, t}, c);
    Rect({r.x - t, r.y, t, r.height}, c);
    Rect({r.x + r.width, r.y, t, r.height}, c);
}

void Renderer::Rect(const UiRect& r, const Color& c) {
    SetColour(c);
    UseTexture(0);
    Quad(r, 0, 0, 1, 1, 0, {});
}

void Renderer::Sprite(const std::string& assetName, const UiRect& r, const Color& c) {
    const Texture* tex = PictureTexture(assetName);
    if (!tex) {
        Rect(r, c);
        return;
    }
    SetColour(c);
    UseTexture(tex->id);
    Quad(r, 0, 0, 1, 1, 0, {});
}

void Renderer::Label(const std::string& text, int pixelSize, const UiRect& r, const Color& c, int align) {
    if (text.empty()) return;
    const TextEntry* entry = FittedText(text, pixelSize, r);
    if (!entry) return;
    const float tw = static_cast<float>(entry->tex.width), th = static_cast<float>(entry->tex.height);
    const int col = align % 3, row = align / 3;
    float x = r.x, y = r.y;
    if (col == 1) x += (r.width - tw) * 0.5f;
    else if (col == 2) x += r.width - tw;
    if (row == 0) y += r.height - th;
    else if (row == 1) y += (r.height - th) * 0.5f;
    SetColour(c);
    UseTexture(entry->tex.id);
    Quad({std::round(x), std::round(y), tw, th}, 0, 0, 1, 1, 0, {});
}

Rgba Renderer::ReadPixels(int width, int height) {
    FlushQuads();
    Rgba out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> raw(out.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, out.pixels.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;  // the window is opaque
    return out;
}

void Renderer::EndFrame() {
    FlushQuads();
    // Texts that change every frame (timers, counters) must not pile up textures.
    if (frame_ % 60 != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.tex.id) glDeleteTextures(1, &it->second.tex.id);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
