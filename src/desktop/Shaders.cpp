/*
 * Holds the renderer's shader sources as strings, in vertex and fragment pairs. Values pass
 * between the two halves through varyings, so both halves of a pair must be built with the same
 * defines. The depth pair writes packed distances from the sun, which the world pair reads back
 * when SHADOW_MAP is defined.
 */
#include "desktop/Shaders.h"

namespace desktop::shaders {

// CLEAR_AIR leaves out the fog, and has an effect only together with SHADOW_MAP. Fog grows in a
// straight line: with a start of 50 and an end of 150, uFog is (50, 0.01) and a vertex 100 away
// gets 0.5. For the shadow lookup the point is moved 0.04 along its normal, so a surface does not
// shade itself.
const char* const kWorldVertex = R"(
attribute vec3 aPos;
attribute vec3 aNormal;
attribute vec2 aUv;
attribute vec4 aColour;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;     // towards the sun
uniform vec3 uSunColour;
uniform vec3 uFillDir;
uniform vec3 uFillColour;
uniform vec3 uAmbient;
uniform vec3 uFogColour;
uniform vec2 uFog;        // start, 1 / (end - start)
varying vec2 vUv;
varying vec4 vTint;       // colour times light, less the fog's share
#ifdef SHADOW_MAP
uniform mat4 uShadowMatrix;
varying vec3 vSun;
varying vec3 vShadow;
#else
varying vec3 vFogAdd;     // the fog's share of the fog colour
#endif
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vec3 n = normalize(aNormal);
    // Light from below the horizon wraps a little, so faces turned from the sun keep some shape.
    vec3 ambient = uAmbient * (0.75 + 0.25 * n.y) + uFillColour * max(dot(n, uFillDir), 0.0);
    vec3 sun = uSunColour * max(dot(n, uSunDir), 0.0);
#ifdef SHADOW_MAP
#ifdef CLEAR_AIR
    vTint = vec4(aColour.rgb * ambient, 0.0);
    vSun = aColour.rgb * sun;
#else
    float fog = clamp((length(aPos - uEye) - uFog.x) * uFog.y, 0.0, 1.0);
    // Only opaque shapes come here, so the alpha slot carries the fog: one varying fewer to spread
    // over every pixel.
    vTint = vec4(aColour.rgb * ambient * (1.0 - fog), fog);
    vSun = aColour.rgb * sun * (1.0 - fog);
#endif
    vec4 s = uShadowMatrix * vec4(aPos + n * 0.04, 1.0);
    vShadow = s.xyz * 0.5 + 0.5;
#else
    float fog = clamp((length(aPos - uEye) - uFog.x) * uFog.y, 0.0, 1.0);
    vFogAdd = uFogColour * fog;
    vTint = vec4(aColour.rgb * (ambient + sun) * (1.0 - fog), aColour.a);
#endif
}
)";

// Everything but the texture is worked out per vertex: the software renderer pays for every
// instruction of this shader at every pixel.
const char* const kWorldFragment = R"(
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vTint;
#ifdef SHADOW_MAP
uniform sampler2D uShadowMap;
uniform vec3 uFogColour;
varying vec3 vSun;
varying vec3 vShadow;
// The first two bytes of the packed depth are near enough (steps of a millimetre and a half across
// the sun's 89 metres), and the software renderer turns only the channels a shader reads into
// numbers: half the work.
float Unpack(vec2 c) { return dot(c, vec2(1.0, 1.0 / 255.0)); }
#else
varying vec3 vFogAdd;
#endif
void main() {
    vec4 base = texture2D(uTexture, vUv);
#ifdef SHADOW_MAP
    // Past the map's edge the lookup clamps to its border, which the shadow pass keeps clear.
    float lit = step(vShadow.z - 0.004, Unpack(texture2D(uShadowMap, vShadow.xy).rg));
#ifdef CLEAR_AIR
    gl_FragColor = vec4(base.rgb * (vTint.rgb + vSun * lit), 1.0);
#else
    gl_FragColor = vec4(base.rgb * (vTint.rgb + vSun * lit) + uFogColour * vTint.a, 1.0);
#endif
#else
    gl_FragColor = vec4(base.rgb * vTint.rgb + vFogAdd, base.a * vTint.a);
#endif
}
)";

// The depth is not divided by w, so uViewProj has to be an orthographic matrix, where w is 1.
const char* const kDepthVertex = R"(
attribute vec3 aPos;
uniform mat4 uViewProj;
varying float vDepth;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vDepth = gl_Position.z * 0.5 + 0.5;
}
)";

// Taking the low part out of the high one leaves a whole number of 255ths, which a byte stores
// without rounding. A depth of 0.5 gives 127/255 and 0.5; Unpack returns 127/255 + 0.5/255, which
// is 0.5 again.
const char* const kDepthFragment = R"(
varying float vDepth;
void main() {
    // Two bytes of depth: the high one, then what it leaves over (all the shadowed pixels read).
    vec2 c = fract(vDepth * vec2(1.0, 255.0));
    gl_FragColor = vec4(c.x - c.y * (1.0 / 255.0), c.y, 0.0, 1.0);
}
)";

// Adding the eye keeps the dome centred on the camera. Copying w into z makes the depth 1 after
// the divide, so a strict less-than test against a depth cleared to 1 would reject the sky.
const char* const kSkyVertex = R"(
attribute vec3 aPos;
attribute vec4 aColour;
uniform mat4 uViewProj;
uniform vec3 uEye;
varying vec4 vColour;
void main() {
    vec4 p = uViewProj * vec4(uEye + aPos, 1.0);
    gl_Position = p.xyww;  // on the far plane
    vColour = aColour;
}
)";

const char* const kSkyFragment = R"(
varying vec4 vColour;
void main() { gl_FragColor = vColour; }
)";

// On a 1280 x 720 screen the pixel (640, 360) lands at (0, 0), and (0, 0) at (-1, -1), the lower
// left corner.
const char* const kScreenVertex = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColour;
uniform vec2 uScreen;
varying vec2 vUv;
varying vec4 vColour;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

const char* const kScreenFragment = R"(
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColour;
void main() {
#ifdef PLAIN
    gl_FragColor = vColour;
#else
    gl_FragColor = texture2D(uTexture, vUv) * vColour;
#endif
}
)";

// uSize is in pixels and is not scaled by distance here, so nearer points look larger only if the
// caller sets it so.
const char* const kPointVertex = R"(
attribute vec3 aPos;
uniform mat4 uViewProj;
uniform float uSize;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_PointSize = uSize;
}
)";

const char* const kPointFragment = R"(
uniform vec4 uColour;
void main() { gl_FragColor = uColour; }
)";

}  // namespace desktop::shaders
