#include "desktop/Gl.h"

#include <SDL.h>

namespace desktop::gl {

Api GL;

bool Load(bool es, std::string* error) {
    Api api;
    api.es = es;
#define MS_GL_LOAD(type, name)                                                                  \
    api.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                        \
    if (!api.name) {                                                                             \
        if (error) *error = "the OpenGL context has no gl" #name;                                \
        return false;                                                                            \
    }
    MS_GL_FUNCTIONS(MS_GL_LOAD)
#undef MS_GL_LOAD
    api.ReleaseShaderCompiler =
        reinterpret_cast<PFNGLRELEASESHADERCOMPILERPROC>(SDL_GL_GetProcAddress("glReleaseShaderCompiler"));
    GL = api;
    return true;
}

namespace {

// ES 2.0 takes its GLSL as it is; a desktop context reads the same text as GLSL 1.20, where the
// precision words mean nothing.
std::string Prelude(bool fragment) {
    if (GL.es) {
        return fragment ? "#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n"
                          "precision mediump float;\n#endif\n"
                        : "#version 100\n";
    }
    return "#version 120\n#define lowp\n#define mediump\n#define highp\n";
}

unsigned Compile(GLenum kind, const std::string& body, std::string* error) {
    const std::string text = Prelude(kind == GL_FRAGMENT_SHADER) + body;
    const unsigned s = GL.CreateShader(kind);
    const char* src = text.c_str();
    GL.ShaderSource(s, 1, &src, nullptr);
    GL.CompileShader(s);
    GLint ok = 0;
    GL.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GL.GetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        GL.DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned BuildProgram(const std::string& vertex, const std::string& fragment, std::string* error) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        GL.DeleteShader(vs);
        return 0;
    }
    const unsigned p = GL.CreateProgram();
    GL.AttachShader(p, vs);
    GL.AttachShader(p, fs);
    GL.BindAttribLocation(p, kPosition, "aPos");
    GL.BindAttribLocation(p, kNormal, "aNormal");
    GL.BindAttribLocation(p, kTexCoord, "aUv");
    GL.BindAttribLocation(p, kColour, "aColour");
    GL.LinkProgram(p);
    // A shader still attached lives on with its program (the driver keeps its source and its compiled
    // form for a later link); detached and deleted, it goes now: the linked program is all a frame uses.
    GL.DetachShader(p, vs);
    GL.DetachShader(p, fs);
    GL.DeleteShader(vs);
    GL.DeleteShader(fs);
    GLint ok = 0;
    GL.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GL.GetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        GL.DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace desktop::gl
