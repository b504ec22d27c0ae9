#pragma once
// The OpenGL ES 2.0 subset the renderer draws with, reached the same way on a desktop OpenGL context
// and on an OpenGL ES 2.0 one (a phone, or `--gles`): the entry points past OpenGL 1.1 come through
// SDL_GL_GetProcAddress once a context is current, and every shader is written in the GLSL that
// ES 2.0 accepts, with a first line chosen for the context.
#include <SDL_opengl.h>

#include <string>
#include <vector>

namespace desktop::gl {

#define MS_GL_FUNCTIONS(X)                                            \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                          \
    X(PFNGLCREATESHADERPROC, CreateShader)                            \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                            \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                          \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                              \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                    \
    X(PFNGLDELETESHADERPROC, DeleteShader)                            \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                          \
    X(PFNGLATTACHSHADERPROC, AttachShader)                            \
    X(PFNGLDETACHSHADERPROC, DetachShader)                            \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                              \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                            \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                  \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                          \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                  \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                  \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                  \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                  \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                  \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                    \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)      \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)    \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)              \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                        \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                      \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                      \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)            \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)        \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                    \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                    \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)              \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)      \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)

struct Api {
#define MS_GL_DECLARE(type, name) type name = nullptr;
    MS_GL_FUNCTIONS(MS_GL_DECLARE)
#undef MS_GL_DECLARE
    // Optional (OpenGL 4.1, ES 2.0): lets the driver drop its compiler's tables once every program is
    // linked; null when the context lacks it.
    PFNGLRELEASESHADERCOMPILERPROC ReleaseShaderCompiler = nullptr;
    bool es = false;  // an OpenGL ES 2.0 context
};

// The entry points of the current context. Load once a context is current: false, with the missing
// entry point's name in *error, when the context lacks one.
extern Api GL;
bool Load(bool es, std::string* error);

// Vertex attribute slots shared by every program.
enum Attrib : unsigned { kPosition = 0, kNormal = 1, kTexCoord = 2, kColour = 3 };

// Compiles and links a program from ES 2.0 GLSL bodies (no #version line). 0, with the compiler's
// words in *error, when it fails.
unsigned BuildProgram(const std::string& vertex, const std::string& fragment, std::string* error);

}  // namespace desktop::gl
