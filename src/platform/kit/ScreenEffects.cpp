/*
 * Animates the alpha of full-screen images with routines that advance one step per frame.
 * ScreenFader drives the level fade and, after fading to the colour, reloads the active scene;
 * PainOverlay drives the short flash and restarts it on each new hit. Both objects are switched on
 * before their routine starts and off when the image has become clear.
 */
#include "platform/kit/ScreenEffects.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Image.h"

namespace kit {

using engine::Color;

namespace {
// Works on a copy, so the fades can keep the caller's colour and its alpha as the base for every
// step.
Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}
}  // namespace

void ScreenFader::FadeAndLoadLevel(Color color, float fadeLength, bool fadeIn) {
    // The fader usually sits on its own fade object, which is off between fades: switch it on first
    // so the fade's routine can run there.
    if (faderObject) faderObject->SetActive(true);
    StartRoutine(Fade(color, fadeLength, fadeIn));
}

engine::Routine ScreenFader::Fade(Color color, float fadeLength, bool fadeIn) {
    if (faderObject) faderObject->SetActive(true);
    const float from = fadeIn ? color.a : 0.0f;
    const float to = fadeIn ? 0.0f : color.a;
    // Set before the first wait, so the starting alpha is already in place on the frame the fade
    // begins.
    if (fadeImage) fadeImage->color = WithAlpha(color, from);
    float elapsed = 0;
    while (elapsed < fadeLength) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::unscaledDeltaTime();
        // The clamp stops a long last frame from overshooting. Fading to alpha 1 over 2 seconds,
        // an elapsed 0.5 gives k = 0.25 and alpha 0.25; fading in from 1 gives 0.75.
        const float k = fadeLength > 0 ? std::min(1.0f, elapsed / fadeLength) : 1.0f;
        if (fadeImage) fadeImage->color = WithAlpha(color, from + (to - from) * k);
    }
    // Also covers a fadeLength of zero or less, where the loop never runs and the image jumps
    // straight to its end state.
    if (fadeImage) fadeImage->color = WithAlpha(color, to);
    if (fadeIn) {
        if (faderObject) faderObject->SetActive(false);
    } else {
        engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
    }
}

engine::Routine PainOverlay::FadeIn(Color color, float fadeLength) {
    engine::Image* image = painImageComponent.get();
    if (!image) co_return;
    image->color = color;
    const float startAlpha = color.a;
    float elapsed = 0;
    while (elapsed < fadeLength) {
        co_await engine::NextFrame{};
        // The link is tested again after every wait, because the image may be gone by then and the
        // raw pointer must not be used.
        if (!painImageComponent) co_return;
        elapsed += engine::Time::deltaTime();
        const float k = fadeLength > 0 ? std::min(1.0f, elapsed / fadeLength) : 1.0f;
        image->color = WithAlpha(color, startAlpha * (1 - k));
    }
    image->color = WithAlpha(color, 0);
    gameObject().SetActive(false);
}

void PainOverlay::Flash(Color color, float fadeLength) {
    gameObject().SetActive(true);
    // An earlier flash still running would keep writing its own alpha to the same image and switch
    // the object off at its end, cutting the new flash short.
    StopAllRoutines();
    StartRoutine(FadeIn(color, fadeLength));
}

void RegisterScreenEffects(engine::Registry& r) {
    r.Add<ScreenFader>("ScreenFader")
        .Field("faderObject", &ScreenFader::faderObject, "the object shown while a fade runs")
        .Field("fadeImage", &ScreenFader::fadeImage, "the full-screen image whose alpha the fade moves");
    r.Add<PainOverlay>("PainOverlay")
        .Field("painImageComponent", &PainOverlay::painImageComponent,
               "the full-screen image flashed in the pain colour on damage");
}

}  // namespace kit
