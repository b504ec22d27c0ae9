#pragma once
// The renderer's GLSL, in the language OpenGL ES 2.0 accepts (attributes and varyings, texture2D,
// gl_FragColor; no #version line: Gl.cpp adds the one the context wants).
namespace desktop::shaders {

// The world: textured, tinted by the vertex colour, lit per vertex by a sun and a fill light over an
// ambient term, faded into the fog with distance. With SHADOW_MAP defined the sun's share is
// darkened where the shadow map sees something nearer the sun; that variant draws opaque shapes only.
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
// Depth seen from the sun, packed into the four bytes of a colour (ES 2.0 has no depth textures).
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The sky: a dome round the eye in the sky picture's colours, drawn where nothing else is.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Screen quads: pixel positions, a texture times a colour; with PLAIN defined, the colour alone
// (plain rectangles: a full-screen flash would pay for a texture lookup at every pixel).
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;
// Particles as round points of one colour.
extern const char* const kPointVertex;
extern const char* const kPointFragment;

}  // namespace desktop::shaders
