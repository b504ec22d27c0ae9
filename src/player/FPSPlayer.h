#pragma once
// The game's player: everything about the player that is not movement, looking or weapon handling.
// It sits on the player object beside the kit's motor, sights and input, and on top of the kit's
// player contract (the fields the kit's components read and write), adding the game's own state:
// the mission and cutscene objects, the heads-up display, vitals, bullet time, pause, zoom and the
// crosshair.
//
// FPSPlayer.cpp holds the start step and the registration; FPSPlayerFrame.cpp the per-frame step
// (readouts, menu and pause, bullet time and the time scale, zoom and block); FPSPlayerVitals.cpp
// healing, hunger, thirst, health kits and their tick; FPSPlayerDamage.cpp hits, the level-failed
// sequence, death and restart; FPSPlayerCrosshair.cpp the crosshair, the hit marker, the use input and
// the commands to friendly characters.
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/PlayerContract.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace engine

namespace kit {
class PainOverlay;
class ScreenFader;
class HealthReadout;
class HungerReadout;
class ThirstReadout;
}  // namespace kit

namespace game {

class DamageDirection;

class FPSPlayer : public kit::PlayerContract {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using TextRef = engine::Ref<engine::Text>;
    using ImageRef = engine::Ref<engine::Image>;

    // Mission and cutscene objects of the levels.
    ObjectRef explosioncamera;
    ObjectRef explosionlev6;
    ObjectRef Lev6Grp2;
    ObjectRef CCtvCamera;
    ObjectRef snipercutscne;
    ObjectRef Snipertext;
    ObjectRef Securitytext;
    ObjectRef cutscenelevel1;
    ObjectRef warehousegate;
    ObjectRef Door;
    ObjectRef Panel;
    ObjectRef Joystick;
    ObjectRef RedObjct;
    ObjectRef GreenObject;
    ObjectRef TypingPlayer;
    ObjectRef TypingPlayer2;
    ObjectRef Lev5Cam1;
    ObjectRef Lev5Grp3;
    ObjectRef checkpoint1;
    ObjectRef deadzonecharacter;
    ObjectRef bombobject2;
    ObjectRef emergencytext;
    ObjectRef restrictionarea;
    ObjectRef Explosion;
    ImageRef Healthbar;
    TextRef timetext;
    TextRef SecurityRoomtext;
    TextRef warehousetext;
    engine::Ref<engine::Animator> BossCharacter;
    engine::Asset audi;

    // Mission state.
    bool Istime = false;
    int Healthcounter = 0;
    TextRef healthcountertext;
    TextRef healthtext;
    float Timer = 0;
    bool timercounter = false;

    // Heads-up display (the ammo readouts, the canvas, the crosshair image and the wave objects are
    // part of the kit's contract).
    ObjectRef LevelFailPanel;
    ObjectRef painFadeObj;
    engine::Ref<kit::PainOverlay> painOverlayComponent;
    // The arcs at the screen's edge that point to whoever hurt the player; none: no arcs.
    engine::Ref<DamageDirection> damageDirection;
    ObjectRef levelLoadFadeObj;
    engine::Ref<kit::ScreenFader> screenFaderRef;
    ObjectRef healthUiObj, healthUiObjShadow;
    ObjectRef hungerUiObj, hungerUiObjShadow;
    ObjectRef thirstUiObj, thirstUiObjShadow;
    ObjectRef helpGuiObj, helpGuiObjShadow;
    ObjectRef crosshairUiObj;
    engine::Ref<engine::RectTransform> crosshairUiRect;
    ObjectRef hitmarkerUiObj;
    ImageRef hitmarkerUiImage;
    engine::Ref<engine::RectTransform> hitmarkerUiRect;
    engine::Ref<kit::HealthReadout> healthReadout, healthReadoutShadow;
    TextRef healthUiText;
    engine::Ref<kit::HungerReadout> hungerReadout, hungerReadoutShadow;
    TextRef HungerUIText;
    engine::Ref<kit::ThirstReadout> thirstReadout, thirstReadoutShadow;
    TextRef ThirstUIText;
    float hitTime = -10;
    bool hitMarkerState = false;

    // Vitals and damage (health, hunger and thirst points are part of the kit's contract).
    bool showHealth = true;
    bool showHpUnderZero = true;
    bool regenerateHealth = false;
    float maxRegenHealth = 100;
    float healthRegenDelay = 7;
    float healthRegenRate = 25;
    float timeLastDamaged = 0;
    float maxHungerPoints = 100;
    float hungerInterval = 7;
    float lastHungerTime = 0;
    float lastStarveTime = 0;
    float starveInterval = 3;
    float starveDmgAmt = -5;
    float maxThirstPoints = 100;
    float thirstInterval = 7;
    float lastThirstTime = 0;
    float lastThirstDmgTime = 0;
    float thirstDmgInterval = 3;
    float thirstDmgAmt = -5;

    // Time, pain and bullet time.
    bool allowBulletTime = true;
    bool showHelpText = true;
    // The control hint goes once the player has walked and fired, or after this many seconds of
    // play at the latest; 0 keeps it up for the whole level.
    float helpTextSeconds = 30;
    bool pauseHidesCursor = true;
    float gotHitTimer = -1;
    engine::Color PainColor{1, 1, 1, 1};
    engine::Color painFadeColor{0, 0, 0, 0};
    float painScreenKickAmt = 0.016f;
    float bulletTimeSpeed = 0.35f;
    float sloMoMoveSpeed = 2;
    bool bulletTimeActive = false;
    float initialFixedTime = 0;

    // Use, zoom and crosshair.
    bool useState = false;
    engine::Ref<engine::Collider> objToPickup;
    bool zoomBtnState = true;
    float zoomStopTime = 0;
    float zoomStart = -2;
    bool zoomStartState = false;
    float zoomEnd = 0;
    bool zoomEndState = false;
    float zoomDelay = 0.4f;
    bool crosshairVisibleState = true;
    bool crosshairTextureState = false;
    bool useSwapReticle = true;
    engine::Asset aimingReticle, hitmarkerReticle, pickupReticle, swapReticle, noPickupReticle;
    engine::Asset pickupTex;
    engine::Color pickupReticleColor{1, 1, 1, 1};
    engine::Color initialReticleColor{1, 1, 1, 1};
    engine::Color hitmarkerColor{1, 1, 1, 1};
    int rayMask = engine::kDefaultRaycastLayers;
    float reachDistance = 2.1f;
    engine::RaycastHit hit, hit2;
    engine::Vec3 camCrosshairPos{0, 0, 0};
    bool pickUpBtnState = true;

    // Audio, block and commands.
    engine::Asset painLittle, painBig, painDrown;
    engine::Asset die, dieDrown;
    engine::Asset enterBulletTimeFx, exitBulletTimeFx;
    engine::Asset hitMarker;
    ObjectRef blockParticles;
    float blockParticlesPos = 0;
    engine::Ref<engine::ParticleSystem> blockParticleSys;
    std::vector<engine::Ref<engine::AudioSource>> aSources;
    engine::Ref<engine::AudioSource> otherfx;
    engine::Ref<engine::AudioSource> hitmarkfx;
    bool bullettimefxstate = false;
    bool blockState = false;
    float blockAngle = 0;
    float moveCommandedTime = 0;
    float pauseTime = 0;

    // Scene data the player carries for the levels but does not read itself.
    ObjectRef checkpoint2, checkpoint3, Cutscenepanel, checkpoint4, checkpoint5, bombobject;
    std::vector<ObjectRef> children;
    ObjectRef weaponCameraObj;
    ImageRef painFadeImage;
    float crosshairWidth = 0, crosshairSize = 0, oldWidth = 0, pausedTime = 0, backstabBtTime = 0;
    bool backstabBtState = false;
    engine::Asset gasp;

    // The kit's Awake fills the links early, for kit components that start first; the start step
    // fills them again in its own order.
    void Start() override;
    void Update() override;

    // Bullet time for duration seconds of game time, unless it is already on. The caller starts the
    // returned routine on the player.
    engine::Routine ActivateBulletTime(float duration) override;

    // Vitals (FPSPlayerVitals.cpp).
    void HealPlayer(float healAmt, bool isHungryThirsty) override;
    void UpdateHunger(float hungerAmt) override;
    void UpdateThirst(float thirstAmt) override;
    void HealthCounterfunc();  // the health offer's button: two more kits
    void HealthAdd();          // the health-kit button: use one kit

    // Damage and death (FPSPlayerDamage.cpp).
    void ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack) override;
    // One value of a damage message that carries its arguments as one array: the damage, the
    // attacker (or none), the melee flag.
    using DamageValue = std::variant<std::monostate, float, bool, engine::Transform*>;
    void ApplyDamageEmerald(const std::vector<DamageValue>& DamageArray);
    void Die();
    void RestartMap();
    engine::Routine FailPanel();
    engine::Routine HealthImageAudio();

    // Mission triggers (FPSPlayerMissions.cpp): entering a zone acts by the zone's tag; leaving does
    // nothing. The timed sequences run on the player.
    void OnTriggerEnter(engine::Collider& other) override;
    void MissionTrigger(const std::string& tag);
    void Bombtimerfun();
    engine::Routine CompleteFun();
    engine::Routine Colorchange();
    engine::Routine securityroomtext();
    engine::Routine warehousetxt();
    engine::Routine Snipercutscene();
    engine::Routine Lev5Cutscene();
    engine::Routine HideHelpText();

    // Pieces of the frame, in the order Update runs them.
    void UpdateReadouts();
    void MenuInput();
    void PauseInput();
    void BulletTimeAndTimeScale();
    void UpdateZoomDelay();
    void ZoomAndBlockState();
    void CrosshairAndUseStage();

    // Crosshair, hit marker and use (FPSPlayerCrosshair.cpp).
    void UpdateHitTime() override;
    void UpdateHitmarker();
    // true: the aiming sprite; false: pickupTex, the sprite of what the player looks at.
    void UpdateReticle(bool reticleType);
    // The crosshair sprite for a usable body the player looks at.
    engine::Asset PickupSprite(const engine::GameObject& body) const;
    // The crosshair's alpha for the weapon in hand this frame.
    float CrosshairAlpha(const kit::WeaponUnit& weapon) const;
    // Places the crosshair and the hit marker where the weapon points.
    void LateUpdate() override;

private:
    // Frame stages that later parts of the player fill in; they keep their place in the frame order.
    void BombTimerStage() { Bombtimerfun(); }  // the bomb timer of the level missions, while timercounter is set
    void VitalsStage();                         // health regeneration, hunger and thirst

    // Pieces of the crosshair and use stage.
    void CrosshairVisibility(const kit::WeaponUnit& weapon);
    void UseInputEdges(bool useHold);
    bool CastUseRay(const kit::WeaponUnit& weapon);
    bool BusyForUse(const kit::WeaponUnit& weapon) const;
    void UseRayMissed(const kit::WeaponUnit& weapon, bool useHold);
    void UseRayHit(const kit::WeaponUnit& weapon, bool useHold);

    // Start-step helpers: missing scene references are reported once and their step is skipped.
    bool Require(const void* ref, const char* field);
    void SetUpPainColour();
    void SetUpFader();
    void SetUpCrosshair();
    void SetUpReadouts();

    // Vitals helpers (FPSPlayerVitals.cpp).
    void ShowHealth();  // both health readouts and the health text's warning colour
    void HungerTick();
    void ThirstTick();
    void PainFlash(engine::Color color);

    // Damage helpers (FPSPlayerDamage.cpp).
    bool BlockTest(engine::Transform* attacker, bool isMeleeAttack, kit::WeaponUnit* weapon);
    void EmitBlockParticles();
    void PainSound(float damage);
    void CameraKick(float damage, kit::WeaponUnit* weapon);

    // Raises the unlocked levels and starts the complete screen's countdown, once per attempt.
    void LevelCompletion();

    kit::InputFlags* input() const;
    engine::MissingRefs missingRefs_;

public:
    // The physics step outlives the scene, and bullet time scales it. A level reloaded in slow motion
    // (a restart, a death) would otherwise take the slowed step for the normal one, and each such
    // reload would shrink it further. The player remembers the step it last wrote and the normal step
    // behind it; a step anyone else set is taken as it is.
    struct PhysicsStepMemory {
        float normal = 0;
        float lastWritten = -1;
    };
    static PhysicsStepMemory& StepMemory();
    void SetPhysicsStep(float step);
};

void RegisterFPSPlayer(engine::Registry& r);

}  // namespace game
