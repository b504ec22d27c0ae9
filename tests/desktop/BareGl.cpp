// gl-bare: the frame-rate run's yardstick. It replays one frame that the game drew (a capture from
// `desktop-shot --capture FILE`): when the game drew a shadow map, the same casting triangles into a
// colour target of the same size from the sun first; then the same world triangles under the same
// camera, with depth test and back-face culling, textured (a mipmapped, repeating texture times the
// vertex colours, as every world triangle of the game is; with a shadow map, that map too on a second
// texture unit at the point the sun sees, as the game's pixels look it up) in one draw, then the same
// sky, untextured, where the world leaves room, then the same screen quads, blended, textured where
// the game's were. No game, no lighting, fog or depth comparison, no state changes between draws:
// what bare OpenGL costs for that picture on this machine.
//   gl-bare FILE [--frames N]
#include <SDL.h>
#include <SDL_opengl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/CaptureFile.h"
#include "desktop/Gl.h"

namespace {

using Capture = desktop::Renderer::FrameCapture;

using desktop::gl::GL;

// The casters from the sun into a colour target, as the game's shadow pass does.
void DrawShadowPass(const Capture& c, GLuint fbo) {
    GL.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, c.shadowSize, c.shadowSize);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&c.shadowViewProj[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, c.shadowPositions.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(c.shadowPositions.size() / 3));
    glDisableClientState(GL_VERTEX_ARRAY);
    glCullFace(GL_BACK);
    GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, c.width, c.height);
}

void DrawWorld(const Capture& c, GLuint texture, GLuint shadowMap, const std::vector<float>& shadowUvs) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&c.viewProj[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, c.positions.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, c.colours.data());
    glTexCoordPointer(2, GL_FLOAT, 0, c.uvs.data());
    if (shadowMap) {
        GL.ActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glClientActiveTexture(GL_TEXTURE1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, shadowUvs.data());
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(c.positions.size() / 3));
    if (shadowMap) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        GL.ActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

void DrawSky(const Capture& c) {
    if (c.skyPositions.empty()) return;
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, c.skyPositions.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, c.skyColours.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(c.skyPositions.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDepthMask(GL_TRUE);
}

void DrawQuads(const Capture& c, const std::vector<float>& plain, const std::vector<float>& textured,
               GLuint texture) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, c.width, 0, c.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.8f, 0.8f, 0.8f, 0.5f);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (!plain.empty()) {
        glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), plain.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(plain.size() / 4));
    }
    if (!textured.empty()) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), textured.data());
        glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), textured.data() + 2);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(textured.size() / 4));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Two triangles a quad: x, y, u, v per vertex.
void AddQuad(std::vector<float>& out, const engine::UiRect& r) {
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const float v[6][4] = {{x0, y0, 0, 1}, {x1, y0, 1, 1}, {x1, y1, 1, 0}, {x0, y0, 0, 1}, {x1, y1, 1, 0}, {x0, y1, 0, 0}};
    for (const auto& p : v) out.insert(out.end(), p, p + 4);
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    int frames = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (file.empty() && a.rfind("--", 0) != 0) file = a;
        else {
            std::fprintf(stderr, "usage: gl-bare FILE [--frames N]\n");
            return 2;
        }
    }
    if (file.empty() || frames <= 0) {
        std::fprintf(stderr, "usage: gl-bare FILE [--frames N]\n");
        return 2;
    }
    Capture c;
    std::string error;
    if (!desktop::ReadCapture(file, c, &error)) {
        std::fprintf(stderr, "gl-bare: %s\n", error.c_str());
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gl-bare: no display: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("gl-bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "gl-bare: no OpenGL context: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SDL_GL_SetSwapInterval(0);
    std::string glError;
    if (!desktop::gl::Load(false, &glError)) {
        std::fprintf(stderr, "gl-bare: %s\n", glError.c_str());
        return 2;
    }
    // The world's stand-in texture: the size of the game's, repeating, mipmapped, not flat.
    std::vector<unsigned char> surface(128 * 128 * 4);
    for (size_t i = 0; i < surface.size(); ++i) surface[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : 160 + (i * 7919 % 96));
    GLuint world = 0;
    glGenTextures(1, &world);
    glBindTexture(GL_TEXTURE_2D, world);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, surface.data());
    GL.GenerateMipmap(GL_TEXTURE_2D);
    GLuint shadowFbo = 0, shadowColour = 0, shadowDepth = 0;
    std::vector<float> shadowUvs;  // where the sun sees each world vertex, in the shadow map
    if (!c.shadowPositions.empty()) {
        for (size_t i = 0; i + 2 < c.positions.size(); i += 3) {
            const glm::vec4 p = c.shadowViewProj * glm::vec4(c.positions[i], c.positions[i + 1], c.positions[i + 2], 1);
            shadowUvs.insert(shadowUvs.end(), {p.x * 0.5f + 0.5f, p.y * 0.5f + 0.5f});
        }
    }
    if (!c.shadowPositions.empty() && c.shadowSize > 0) {
        glGenTextures(1, &shadowColour);
        glBindTexture(GL_TEXTURE_2D, shadowColour);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, c.shadowSize, c.shadowSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GL.GenRenderbuffers(1, &shadowDepth);
        GL.BindRenderbuffer(GL_RENDERBUFFER, shadowDepth);
        GL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, c.shadowSize, c.shadowSize);
        GL.GenFramebuffers(1, &shadowFbo);
        GL.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shadowColour, 0);
        GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, shadowDepth);
        GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // A small texture stands in for the game's pictures and texts: texturing costs the same per pixel.
    std::vector<unsigned char> pixels(64 * 64 * 4, 255);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<float> plain, textured;
    for (const auto& q : c.quads) AddQuad(q.textured ? textured : plain, q.rect);

    glViewport(0, 0, c.width, c.height);
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (shadowFbo) DrawShadowPass(c, shadowFbo);
        glClearColor(0.4f, 0.5f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawWorld(c, world, shadowColour, shadowUvs);
        DrawSky(c);
        DrawQuads(c, plain, textured, texture);
        if (i + 1 < frames) SDL_GL_SwapWindow(window);
    }
    glFinish();
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::printf("bare: %d frames at %dx%d, %zu triangles (%llu into a %d-texel shadow map), %zu quads, in %.2f s: %.1f frames per second\n",
                frames, c.width, c.height, c.positions.size() / 9, static_cast<unsigned long long>(c.shadowPositions.size() / 9),
                c.shadowSize, c.quads.size(), seconds, seconds > 0 ? frames / seconds : 0.0);
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
