#include "desktop/Shaders.h"

namespace desktop::shaders {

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
uniform vec2 uFog;        // start, 1 / (end - start)
varying vec2 vUv;
varying vec4 vColour;
varying vec3 vAmbient;
varying vec3 vSun;
varying float vFog;
#ifdef SHADOW_MAP
uniform mat4 uShadowMatrix;
varying vec3 vShadow;
#endif
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vColour = aColour;
    vec3 n = normalize(aNormal);
    // Light from below the horizon wraps a little, so faces turned from the sun keep some shape.
    vAmbient = uAmbient * (0.75 + 0.25 * n.y) + uFillColour * max(dot(n, uFillDir), 0.0);
    vSun = uSunColour * max(dot(n, uSunDir), 0.0);
    vFog = clamp((length(aPos - uEye) - uFog.x) * uFog.y, 0.0, 1.0);
#ifdef SHADOW_MAP
    vec4 s = uShadowMatrix * vec4(aPos + n * 0.04, 1.0);
    vShadow = s.xyz * 0.5 + 0.5;
#endif
}
)";

const char* const kWorldFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uFogColour;
varying vec2 vUv;
varying vec4 vColour;
varying vec3 vAmbient;
varying vec3 vSun;
varying float vFog;
#ifdef SHADOW_MAP
uniform sampler2D uShadowMap;
varying vec3 vShadow;
float Unpack(vec4 c) { return dot(c, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
#endif
void main() {
    vec4 base = texture2D(uTexture, vUv) * vColour;
    float lit = 1.0;
#ifdef SHADOW_MAP
    if (vShadow.x > 0.0 && vShadow.x < 1.0 && vShadow.y > 0.0 && vShadow.y < 1.0 && vShadow.z < 1.0)
        lit = vShadow.z - 0.004 > Unpack(texture2D(uShadowMap, vShadow.xy)) ? 0.0 : 1.0;
#endif
    vec3 colour = base.rgb * (vAmbient + vSun * lit);
    gl_FragColor = vec4(mix(colour, uFogColour, vFog), base.a);
}
)";

const char* const kDepthVertex = R"(
attribute vec3 aPos;
uniform mat4 uViewProj;
varying float vDepth;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vDepth = gl_Position.z * 0.5 + 0.5;
}
)";

const char* const kDepthFragment = R"(
varying float vDepth;
void main() {
    vec4 c = fract(vDepth * vec4(1.0, 255.0, 65025.0, 16581375.0));
    c -= c.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    gl_FragColor = c;
}
)";

const char* const kSkyVertex = R"(
attribute vec3 aPos;
attribute vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uEye;
varying vec2 vUv;
void main() {
    vec4 p = uViewProj * vec4(uEye + aPos, 1.0);
    gl_Position = p.xyww;  // on the far plane
    vUv = aUv;
}
)";

const char* const kSkyFragment = R"(
uniform sampler2D uTexture;
varying vec2 vUv;
void main() { gl_FragColor = vec4(texture2D(uTexture, vUv).rgb, 1.0); }
)";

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
void main() { gl_FragColor = texture2D(uTexture, vUv) * vColour; }
)";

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
