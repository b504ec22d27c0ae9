#pragma once
// What the graphics level (the menu's Low, Medium and High buttons, the engine's quality level)
// asks of the world's picture. The renderer reads this one struct and nothing else about the level.
namespace desktop {

struct GraphicsLevel {
    float drawDistance = 1000;  // metres: nothing farther is drawn (the camera's far plane if nearer)
    float fogStart = 0.7f;      // where the fog begins, as a share of the draw distance; 1: no fog
    float coarsePixels = 40;    // round shapes smaller than this on screen get their coarse meshes
    bool particles = true;      // sparks, smoke and blood
    // Shadows: a shadow map from the sun, shadowSize texels across; without it, round blobs under
    // the characters.
    bool shadowMap = false;
    int shadowSize = 512;
};

// 0 Low, 1 Medium, 2 High; out of range is the nearest level.
GraphicsLevel GraphicsFor(int qualityLevel);

}  // namespace desktop
