#pragma once
// Full-screen effects: the fader that opens a level from a colour or closes it and loads it again, and
// the pain overlay that flashes when the player is hurt.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Routine.h"

namespace engine {
class Image;
}

namespace kit {

class ScreenFader : public engine::Component {
public:
    engine::Ref<engine::GameObject> faderObject;
    engine::Ref<engine::Image> fadeImage;

    // fadeIn: show the colour and fade it away over fadeLength. Otherwise fade the colour in over
    // fadeLength, then load the current scene again by its name. Fades run in real time, so a
    // paused or slowed game still fades.
    void FadeAndLoadLevel(engine::Color color, float fadeLength, bool fadeIn);
    engine::Routine Fade(engine::Color color, float fadeLength, bool fadeIn);
};

class PainOverlay : public engine::Component {
public:
    engine::Ref<engine::Image> painImageComponent;

    // The flash: the image takes the colour at once and fades to clear over fadeLength seconds of game
    // time, then its object is switched off.
    engine::Routine FadeIn(engine::Color color, float fadeLength);
    void Flash(engine::Color color, float fadeLength);
};

void RegisterScreenEffects(engine::Registry& r);

}  // namespace kit
