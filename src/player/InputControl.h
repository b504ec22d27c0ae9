#pragma once
// The player's input mapping: once per frame it reads every action of the touch-control layer and
// publishes the answers in the input flags that the player and the kit read. Beyond the plain mapping
// it shows an enemy indicator while the view rests on a body, fires by itself on close enemies when
// auto-fire is on, swaps the auto-fire button's picture, and owns the six objects that the sniper
// scope view switches.
#include "platform/engine/Ref.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/kit/InputFlags.h"

namespace engine {
struct RaycastHit;
}

namespace game {

class FPSPlayer;

class InputControl : public kit::InputFlags {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef MainCamra;
    ObjectRef Sniper_Anim;
    ObjectRef ArmMesh1;
    ObjectRef ArmMesh2;
    ObjectRef Sniper_Anim2;
    ObjectRef ScopeImage1;
    ObjectRef ScopeImage2;
    engine::Asset onbutt;  // no picture: the game has no auto-fire
    engine::Asset offbutt;
    engine::Ref<engine::Button> Sourcebutton;
    bool onoff = false;
    engine::Ref<engine::Image> AimCrossshare;

    // Bodies under the crosshair within this distance draw auto-fire.
    static constexpr float kAutoFireRange = 20.0f;
    static constexpr float kTriggerThreshold = 0.1f;

    void Start() override;
    void Update() override;

    // The auto-fire on/off button.
    void OnOffMehtod();

    // The look stick's acceleration: the signed square of the deflection, scaled to a 60 fps step.
    static float AccelerateInput(float input, float smoothDeltaTime);

    // The scope view, run by the active weapon's late step while the player is zoomed with a weapon
    // whose zoom aims.
    void ApplyScopeView(bool scoped) const;

    engine::Vec2 moveInputValue() const { return moveInput; }
    engine::Vec2 lookInputValue() const { return lookInput; }

private:
    // The enemy indicator's camera ray; false when a reference it needs is missing and it cast none,
    // else what the ray struck (struck: whether it struck anything).
    bool UpdateEnemyIndicator(engine::RaycastHit& hit, bool& struck);
    void UpdateDpad(float axis, bool& negHold, bool& posHold, bool& negPress, bool& posPress, bool& negState,
                    bool& posState);
    bool CrosshairRay(engine::RaycastHit& hit) const;
    void DropCombatInput();

    engine::Ref<FPSPlayer> FPSPlayerComponent;
    engine::Vec2 moveInput{0, 0};
    engine::Vec2 lookInput{0, 0};
    bool xbdpLstate = false, xbdpRstate = false, xbdpUstate = false, xbdpDstate = false;
    engine::MissingRefs missingRefs_;
};

void RegisterInputControl(engine::Registry& r);

}  // namespace game
