#include "desktop/Graphics.h"

namespace desktop {

GraphicsLevel GraphicsFor(int qualityLevel) {
    GraphicsLevel g;
    if (qualityLevel <= 0) {
        // Low: the near field only, in a thick haze, coarse shapes and no particles; for slow machines.
        g.drawDistance = 60;
        g.fogStart = 0.35f;
        g.coarsePixels = 90;
        g.particles = false;
    } else if (qualityLevel == 1) {
        g.drawDistance = 150;
        g.fogStart = 0.55f;
        g.coarsePixels = 60;
    } else {
        // High: as far as the camera sees, clear air.
        g.drawDistance = 1000;
        g.fogStart = 1;
        g.coarsePixels = 40;
        g.shadowMap = true;
    }
    return g;
}

}  // namespace desktop
