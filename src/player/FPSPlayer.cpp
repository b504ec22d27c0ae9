/*
 * Readies the player at the start of a level and describes it to the engine's registry. Start
 * finds the camera, weapon, sound and menu components, restores normal time and the normal physics
 * step, and calls the SetUp methods for the pain overlay, fader, crosshair and readouts. Missing
 * scene objects are met with Require or a null test, so a stage skips its own work and the level
 * goes on. The physics step record is shared by all players through StepMemory, and the
 * registration supplies the function that clears it.
 */
#include "player/FPSPlayer.h"

#include <algorithm>

#include "game/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/KitMenu.h"
#include "platform/kit/LookController.h"
#include "platform/kit/NpcRoster.h"
#include "platform/kit/OriginShifter.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/Readouts.h"
#include "platform/kit/ScreenEffects.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/store/Prefs.h"
#include "world/DamageDirection.h"

namespace game {

using engine::GameObject;

namespace {

// An empty reference is skipped without a report, so optional scene objects can be switched from
// anywhere without a check at the call.
void Show(const FPSPlayer::ObjectRef& o, bool on) {
    if (o) o->SetActive(on);
}

// The layer pairs that never collide: the player (8) passes through the ignore-raycast layer (2) and
// the layers of pick-ups, NPC bodies and props (10 to 13); thrown and dropped objects (11, 12) pass
// through each other.
constexpr std::pair<int, int> kIgnoredLayerPairs[] = {{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}};

}  // namespace

// May be null, as Start takes the component as it finds it; callers test the result, as
// HideHelpText does.
kit::InputFlags* FPSPlayer::input() const { return InputComponent.get(); }

// The record is a function-local static, so it belongs to the class and not to one player: it
// outlives the player object and lets the next level's Start recognise a step that the previous
// player wrote. State of this kind is not reset by making a new player, which is why the
// registration passes a ClassWide function that puts it back to its defaults.
FPSPlayer::PhysicsStepMemory& FPSPlayer::StepMemory() {
    static PhysicsStepMemory memory;
    return memory;
}

// Keeps the value the engine reports back, not the one asked for. Start compares this record with
// the step in force by exact equality, so a step the engine had adjusted on the way in would
// otherwise not be recognised. Code that changes the step for a while should go through here for
// the same reason.
void FPSPlayer::SetPhysicsStep(float step) {
    engine::Time::SetFixedDeltaTime(step);
    StepMemory().lastWritten = engine::Time::fixedDeltaTime();
}

// True means the reference is there and the caller may use it. The untyped pointer lets objects,
// components and images share this one check; `field` is the name that appears in the report.
bool FPSPlayer::Require(const void* ref, const char* field) {
    // A level built without one of the player's scene objects still plays; the step that needs it is
    // skipped and the scene's author is told once.
    return missingRefs_.Check(*this, ref, field, "the step that uses it is skipped");
}

// The order carries several dependencies. The rig is taken apart before its root is destroyed, the
// camera is found before the weapon object because the weapon is reached through the camera's rig,
// and the normal physics step is worked out before it is written. The readouts come near the end
// and show the hit, hunger and thirst points as they stand at that moment.
void FPSPlayer::Start() {
    Healthcounter = store::Prefs::GetInt(keys::HealthCounter);

    // The rig's root only carried the player into the scene: its children stand on their own.
    if (removePrefabRoot) {
        // The player is itself a child of this root, so it has to be detached before the root is
        // destroyed or it would go with it. A player without a parent skips the whole step.
        if (GameObject* root = gameObject().parent()) {
            std::vector<GameObject*> kids;
            // The children are copied to a list first, because detaching one changes the child
            // list being walked. With three children, detaching number 0 would move the others
            // down, and index 1 would then pass over one of them.
            for (size_t i = 0; i < root->childCount(); ++i) kids.push_back(root->child(i));
            for (GameObject* kid : kids) kid->SetParent(nullptr, true);
            engine::Destroy(root);
        }
    }

    engine::Camera* mainCam = engine::Camera::main();
    // Despite its name this holds the camera's game object, not a transform. It is null when the
    // level has no main camera, and the lookups that start from it are then skipped.
    mainCamTransform = mainCam ? &mainCam->gameObject() : nullptr;
    myTransform = &gameObject();

    GameObject& me = gameObject();
    // These four are taken as found, without a report, so each of them may be null afterwards and
    // has to be tested before use.
    AimSightsComponent = me.GetComponent<kit::AimSights>();
    InputComponent = me.GetComponent<kit::InputFlags>();
    MotorComponent = me.GetComponent<kit::PlayerMotor>();
    OriginShifterComponent = me.GetComponent<kit::OriginShifter>();
    if (Require(mainCamTransform.get(), "main camera")) {
        // The look controller sits on the camera's parent and the camera rig on the camera itself.
        // A camera that stands on its own leaves LookComponent null without a report.
        GameObject* camParent = mainCamTransform->parent();
        LookComponent = camParent ? camParent->GetComponent<kit::LookController>() : nullptr;
        CameraRigComponent = mainCamTransform->GetComponent<kit::CameraRig>();
        // Without a camera rig weaponObj keeps whatever value it had, and the check on the next
        // line decides on that value.
        if (Require(CameraRigComponent.get(), "CameraRigComponent")) weaponObj = CameraRigComponent->weaponObj;
        if (Require(weaponObj.get(), "weaponObj")) {
            // Both components are expected on the weapon object itself, not on its children, and
            // either may come back null.
            ImpactEffectsComponent = weaponObj->GetComponent<kit::ImpactEffects>();
            WeaponInventoryComponent = weaponObj->GetComponent<kit::WeaponInventory>();
        }
    }

    // Runs in the middle of Start and replaces PainColor, so a colour read before this point can
    // differ from the one used later.
    SetUpPainColour();

    // The camera is tested plainly here, as its absence has already gone through Require above.
    // The menu is looked for on the same parent object as the look controller.
    if (mainCamTransform) {
        GameObject* camParent = mainCamTransform->parent();
        KitMenuComponent = camParent ? camParent->GetComponent<kit::KitMenu>() : nullptr;
    }
    menuDisplayed = false;
    Show(canvasObj, true);

    // The roster is found by the object's name in the scene, so renaming that object leaves both
    // references empty. No report is made in that case.
    NPCMgrObj = engine::Engine::Current().Find("NPC Manager");
    NpcRosterComponent = NPCMgrObj ? NPCMgrObj->GetComponent<kit::NpcRoster>() : nullptr;

    // The sources are told apart by their order on the player object alone: the first plays pain,
    // death, block and bullet-time sounds, the second the hit marker. Swapping the two components
    // in the scene swaps their roles, and sources after the second are kept in aSources without a
    // role of their own.
    std::vector<engine::AudioSource*> sources;
    me.GetComponents<engine::AudioSource>(sources);
    aSources.assign(sources.begin(), sources.end());
    // The size is tested before each index, so a player with one source gets otherfx and a null
    // hitmarkfx, and one with none gets two nulls.
    otherfx = sources.size() > 0 ? sources[0] : nullptr;
    hitmarkfx = sources.size() > 1 ? sources[1] : nullptr;
    if (Require(otherfx.get(), "first audio source (otherfx)")) otherfx->spatialBlend = 0;
    if (Require(hitmarkfx.get(), "second audio source (hitmarkfx)")) hitmarkfx->spatialBlend = 0;

    // Sets normal speed whatever scale was in force, so a level does not open slowed down or
    // stopped.
    engine::Time::SetTimeScale(1);
    PhysicsStepMemory& steps = StepMemory();
    const float inForce = engine::Time::fixedDeltaTime();
    // Tells a step left over from an earlier player from one set elsewhere. If the record says
    // normal 0.02 and last written 0.007, and 0.007 is still in force, the level starts from 0.02
    // again. If the step in force is 0.01, someone else has set it, and 0.01 becomes the new
    // normal. Taking the step in force without this test would make a leftover 0.007 the base that
    // bullet time scales down once more.
    initialFixedTime = (inForce == steps.lastWritten && steps.normal > 0) ? steps.normal : inForce;
    steps.normal = initialFixedTime;
    // Written even when the step is already right, so that lastWritten matches the step in force
    // from here on.
    SetPhysicsStep(initialFixedTime);
    usePressTime = 0;
    useReleaseTime = -8;

    // The pair (12, 12) makes objects that share layer 12 pass through one another. Layer 11 has
    // no such pair in the table, so this loop leaves collisions between two objects on layer 11 as
    // they are.
    for (const auto& [a, b] : kIgnoredLayerPairs) engine::Physics::IgnoreLayerCollision(a, b, true);

    // Starts the opening fade while the crosshair and readouts below are still to be set up, all
    // within the same call of Start.
    SetUpFader();

    // The hint and its shadow are set in both directions, so they end up hidden when showHelpText
    // is off even if the scene has them switched on.
    Show(helpGuiObj, showHelpText);
    Show(helpGuiObjShadow, showHelpText);
    // With helpTextSeconds at 0 or less no routine is started and the hint stays up, even after
    // the player has walked and fired.
    if (showHelpText && helpTextSeconds > 0) StartRoutine(HideHelpText());

    // Both work from the scene objects assigned to the player and do not depend on each other, so
    // a missing crosshair does not hold up the readouts.
    SetUpCrosshair();
    SetUpReadouts();

    // The wave and warm-up texts are set for both outcomes, so what the scene had switched on
    // makes no difference.
    const bool waves = store::Prefs::GetInt(keys::GameType) == 2;
    Show(waveUiObj, waves);
    Show(waveUiObjShadow, waves);
    Show(warmupUiObj, waves);
    Show(warmupUiObjShadow, waves);
}

// Walking and firing are remembered separately and need not happen together. With a limit of 10
// seconds, a player who walks at second 3 and fires at second 7 loses the hint at 7; one who walks
// but does not fire loses it at about 10.
engine::Routine FPSPlayer::HideHelpText() {
    bool walked = false, fired = false;
    float shown = 0;
    while (!(walked && fired) && shown < helpTextSeconds) {
        // The wait comes before the reading, so the input of the frame in which Start ran is not
        // counted and the hint shows for at least one frame.
        co_await engine::NextFrame{};
        shown += engine::Time::deltaTime();
        // Fetched anew on each pass and not kept across the wait. Without an input component
        // neither flag can be set, and the time limit alone ends the loop.
        if (const kit::InputFlags* in = input()) {
            walked = walked || in->moveX != 0 || in->moveY != 0;
            fired = fired || in->fireHold;
        }
    }
    Show(helpGuiObj, false);
    Show(helpGuiObjShadow, false);
}

// Takes the flash colour from the overlay's image, which replaces the PainColor set on the player.
// If the overlay component or the image is missing, the player's own PainColor stays in use.
void FPSPlayer::SetUpPainColour() {
    if (!Require(painFadeObj.get(), "painFadeObj")) return;
    painFadeObj->SetActive(true);
    painOverlayComponent = painFadeObj->GetComponent<kit::PainOverlay>();
    auto* image = painFadeObj->GetComponent<engine::Image>();
    // The second check runs only if the first passes, so a level that lacks both parts has just
    // the overlay component reported here.
    if (Require(painOverlayComponent.get(), "painOverlayComponent") && Require(image, "pain overlay image")) {
        painOverlayComponent->painImageComponent = image;
        PainColor = image->color;
    }
    // Reached whether or not the parts were found, so the overlay object starts the level hidden
    // as long as it exists.
    painFadeObj->SetActive(false);
}

// Both early returns leave the level without its opening fade but otherwise playable;
// screenFaderRef may then be null, and later users of the fader have to allow for that.
void FPSPlayer::SetUpFader() {
    if (!Require(levelLoadFadeObj.get(), "levelLoadFadeObj")) return;
    screenFaderRef = levelLoadFadeObj->GetComponent<kit::ScreenFader>();
    if (!Require(screenFaderRef.get(), "screenFaderRef")) return;
    // The fader gets its object and its image before the fade is started on it. The image is not
    // checked, so it may be null here.
    screenFaderRef->faderObject = levelLoadFadeObj;
    screenFaderRef->fadeImage = levelLoadFadeObj->GetComponent<engine::Image>();
    // The level opens with a fade from black.
    screenFaderRef->FadeAndLoadLevel(engine::Color{0, 0, 0, 1}, 1.5f, true);
}

// The crosshair and the hit marker are looked up independently, so either can be missing. The
// colours come last because they depend on the crosshair image: without it the method returns
// early, and initialReticleColor and the hit marker's colour are left as they were.
void FPSPlayer::SetUpCrosshair() {
    if (Require(crosshairUiObj.get(), "crosshairUiObj")) {
        crosshairUiImage = crosshairUiObj->GetComponent<engine::Image>();
        crosshairUiRect = crosshairUiObj->GetComponent<engine::RectTransform>();
        if (crosshairUiImage) crosshairUiImage->sprite = aimingReticle;
    }
    if (Require(hitmarkerUiObj.get(), "hitmarkerUiObj")) {
        hitmarkerUiImage = hitmarkerUiObj->GetComponent<engine::Image>();
        hitmarkerUiRect = hitmarkerUiObj->GetComponent<engine::RectTransform>();
        if (hitmarkerUiImage) {
            hitmarkerUiImage->sprite = hitmarkerReticle;
            // Switches off the image and not its object, so the marker stays in the scene, unseen,
            // until a hit enables the image.
            hitmarkerUiImage->SetEnabled(false);
        }
    }
    // Set before the early return below, so it holds in a level without a crosshair as well.
    // Whatever alpha the scene gave this colour is replaced.
    pickupReticleColor.a = 0.95f;
    if (!Require(crosshairUiImage.get(), "crosshairUiImage")) return;
    initialReticleColor = crosshairUiImage->color;
    if (crosshairEnabled) {
        // Takes over just the alpha: with an image at alpha 0.6, reticleColor keeps its own red,
        // green and blue and becomes 0.6 opaque. The image itself is not recoloured in this
        // branch.
        reticleColor.a = initialReticleColor.a;
        if (hitmarkerUiImage) hitmarkerUiImage->color = hitmarkerColor;
    } else {
        // The crosshair stays enabled but clear, so the kit's own crosshair logic still runs.
        reticleColor.a = 0;
        crosshairUiImage->color = engine::Color{reticleColor.r, reticleColor.g, reticleColor.b, 0};
        // The hit marker gets the same clear colour, so switching the crosshair off hides the
        // marker too, even while its image is enabled.
        if (hitmarkerUiImage) hitmarkerUiImage->color = reticleColor;
    }
}

// Health, hunger and thirst follow one pattern: find the readout and its text, find the shadow's
// readout, give both the current points, then hide what is not wanted. The points are handed over
// before the hiding, so a readout that is shown later already has a value. The main object and its
// shadow are checked separately, and one works without the other.
void FPSPlayer::SetUpReadouts() {
    if (Require(healthUiObj.get(), "healthUiObj")) {
        healthReadout = healthUiObj->GetComponent<kit::HealthReadout>();
        healthUiText = healthUiObj->GetComponent<engine::Text>();
    }
    if (Require(healthUiObjShadow.get(), "healthUiObjShadow"))
        healthReadoutShadow = healthUiObjShadow->GetComponent<kit::HealthReadout>();
    // The object can exist without a readout component, so the component is tested again here
    // after the object has been checked above.
    if (healthReadout) healthReadout->healthGui = hitPoints;
    if (healthReadoutShadow) healthReadoutShadow->healthGui = hitPoints;
    // Sets the text to plain white, replacing any tint it had from the scene.
    if (healthUiText) healthUiText->materialColor = engine::Color{1, 1, 1, 1};
    if (!showHealth) Show(healthUiObj, false);

    if (Require(hungerUiObj.get(), "hungerUiObj")) {
        hungerReadout = hungerUiObj->GetComponent<kit::HungerReadout>();
        HungerUIText = hungerUiObj->GetComponent<engine::Text>();
    }
    if (Require(hungerUiObjShadow.get(), "hungerUiObjShadow"))
        hungerReadoutShadow = hungerUiObjShadow->GetComponent<kit::HungerReadout>();
    // Main and shadow copies must receive the same number, or the digits would no longer lie over
    // each other.
    if (hungerReadout) hungerReadout->hungerGui = hungerPoints;
    if (hungerReadoutShadow) hungerReadoutShadow->hungerGui = hungerPoints;
    // The references found above stay set when hunger is switched off, so a readout that is not
    // null does not mean hunger is being simulated; usePlayerHunger is the flag to ask.
    if (!usePlayerHunger) {
        Show(hungerUiObj, false);
        Show(hungerUiObjShadow, false);
    }

    if (Require(thirstUiObj.get(), "thirstUiObj")) {
        thirstReadout = thirstUiObj->GetComponent<kit::ThirstReadout>();
        ThirstUIText = thirstUiObj->GetComponent<engine::Text>();
    }
    if (Require(thirstUiObjShadow.get(), "thirstUiObjShadow"))
        thirstReadoutShadow = thirstUiObjShadow->GetComponent<kit::ThirstReadout>();
    // The thirst points are written whether or not thirst is simulated, in the same way as hunger.
    if (thirstReadout) thirstReadout->thirstGui = thirstPoints;
    if (thirstReadoutShadow) thirstReadoutShadow->thirstGui = thirstPoints;
    // Both objects are hidden, but nothing here switches them on: with thirst in use they keep the
    // state the scene gave them.
    if (!usePlayerThirst) {
        Show(thirstUiObj, false);
        Show(thirstUiObjShadow, false);
    }
}

// ---- registration ------------------------------------------------------------------------------

void RegisterFPSPlayer(engine::Registry& r) {
    using P = FPSPlayer;
    // Ties the string names to the player's members, with a description for each. Field covers
    // references and settings given to the player, while State covers values such as timers and
    // components found at start. The compiler checks the member pointers but not the strings, so
    // renaming a member does not rename its entry. ClassWide supplies the reset for StepMemory,
    // which belongs to no single player. The last call of the function lets FPSPlayer take the
    // place of the kit's PlayerContract, so a rig that names the contract gets this class.
    r.Add<P, kit::PlayerContract>("FPSPlayer")
        .ClassWide([] { P::StepMemory() = {}; })
        .Field("explosioncamera", &P::explosioncamera, "camera shown when the bomb timer reaches 10 s")
        .Field("explosionlev6", &P::explosionlev6, "explosion shown by the \"explosion\" zone")
        .Field("Lev6Grp2", &P::Lev6Grp2, "enemy group shown by the \"explosion\" zone")
        .Field("CCtvCamera", &P::CCtvCamera, "security camera whose animator starts when the colour switch is used")
        .Field("snipercutscne", &P::snipercutscne, "sniper cutscene shown by the sniper zone")
        .Field("Snipertext", &P::Snipertext, "sniper hint text")
        .Field("Securitytext", &P::Securitytext, "security-room hint text")
        .Field("cutscenelevel1", &P::cutscenelevel1, "cutscene shown by the \"checkpoint\" zone")
        .Field("warehousegate", &P::warehousegate, "warehouse gate whose animator starts at the \"checkpoint3\" zone")
        .Field("Door", &P::Door, "door whose animator starts at the \"checkpoint4\" zone")
        .Field("Panel", &P::Panel, "panel shown by the \"checkpoint\" zone")
        .Field("Joystick", &P::Joystick, "on-screen movement stick hidden by the \"checkpoint\" zone")
        .Field("RedObjct", &P::RedObjct, "red indicator hidden when the colour switch is used")
        .Field("GreenObject", &P::GreenObject, "green indicator shown when the colour switch is used")
        .Field("TypingPlayer", &P::TypingPlayer, "typing character shown by the \"checkpoint\" zone")
        .Field("TypingPlayer2", &P::TypingPlayer2, "typing character of the \"lev5cp2\" cutscene")
        .Field("Lev5Cam1", &P::Lev5Cam1, "camera of the \"lev5cp2\" cutscene")
        .Field("Lev5Grp3", &P::Lev5Grp3, "enemy group shown by the \"lev5cp2\" zone")
        .Field("checkpoint1", &P::checkpoint1, "checkpoint marker hidden by the \"checkpoint\" zone")
        .Field("deadzonecharacter", &P::deadzonecharacter, "character hidden by the \"checkpoint\" zone")
        .Field("bombobject2", &P::bombobject2, "bomb shown by the \"checkpoint4\" zone")
        .Field("emergencytext", &P::emergencytext, "emergency message of the bomb sequence")
        .Field("restrictionarea", &P::restrictionarea, "restricted zone switched on when the bomb goes off")
        .Field("Explosion", &P::Explosion, "explosion shown when the bomb goes off")
        .Field("Healthbar", &P::Healthbar, "health bar; its fill is hitPoints / 100 every frame")
        .Field("timetext", &P::timetext, "bomb timer readout, whole seconds")
        .Field("SecurityRoomtext", &P::SecurityRoomtext, "text shown for 2 s at the \"checkpoint2\" zone")
        .Field("warehousetext", &P::warehousetext, "text shown for 2 s at the \"checkpoint3\" zone")
        .Field("BossCharacter", &P::BossCharacter, "boss animator; the \"downsit\" zone sets its bool \"down\"")
        .Field("audi", &P::audi, "clip played once by the \"explosion\" zone")
        .State("Istime", &P::Istime,
               "set once the level's end (a completion or the restricted-zone failure) has started, so it runs once")
        .State("Healthcounter", &P::Healthcounter,
               "health kits carried, read from the save's \"HealthCounter\" at start")
        .Field("healthcountertext", &P::healthcountertext, "shows the health kits carried, every frame")
        .Field("healthtext", &P::healthtext,
               "hidden while a hit leaves the player below 1 hit point, shown again by the next hit")
        .State("Timer", &P::Timer, "the bomb timer, seconds counted up from 0")
        .State("timercounter", &P::timercounter, "the bomb timer runs while set (from the \"checkpoint4\" zone on)")
        .Field("LevelFailPanel", &P::LevelFailPanel,
               "the level-failed panel, opened by a death from damage or the restricted zone")
        .Field("painFadeObj", &P::painFadeObj, "the pain overlay's object, flashed on damage")
        .State("painOverlayComponent", &P::painOverlayComponent, "the pain overlay on painFadeObj, found at start")
        .Field("damageDirection", &P::damageDirection, "the HUD's arcs toward whoever hurt the player")
        .Field("levelLoadFadeObj", &P::levelLoadFadeObj, "the full-screen fader's object used when the level reloads")
        .State("screenFaderRef", &P::screenFaderRef, "the fader on levelLoadFadeObj, found at start")
        .Field("healthUiObj", &P::healthUiObj, "the health readout")
        .Field("healthUiObjShadow", &P::healthUiObjShadow, "the health readout's shadow copy, drawn under it")
        .Field("hungerUiObj", &P::hungerUiObj, "the hunger readout, shown only while hunger is simulated")
        .Field("hungerUiObjShadow", &P::hungerUiObjShadow, "the hunger readout's shadow copy")
        .Field("thirstUiObj", &P::thirstUiObj, "the thirst readout, shown only while thirst is simulated")
        .Field("thirstUiObjShadow", &P::thirstUiObjShadow, "the thirst readout's shadow copy")
        .Field("helpGuiObj", &P::helpGuiObj, "the control hint text shown at start")
        .Field("helpGuiObjShadow", &P::helpGuiObjShadow, "the control hint's shadow copy")
        .Field("crosshairUiObj", &P::crosshairUiObj, "the crosshair object")
        .State("crosshairUiRect", &P::crosshairUiRect, "the crosshair's layout rectangle, found at start")
        .Field("hitmarkerUiObj", &P::hitmarkerUiObj, "the hit marker shown briefly on each hit the player scores")
        .State("hitmarkerUiImage", &P::hitmarkerUiImage, "the hit marker's image, found at start")
        .State("hitmarkerUiRect", &P::hitmarkerUiRect, "the hit marker's layout rectangle, found at start")
        .State("healthReadout", &P::healthReadout, "the readout on healthUiObj, found at start")
        .State("healthReadoutShadow", &P::healthReadoutShadow, "the readout on healthUiObjShadow, found at start")
        .State("healthUiText", &P::healthUiText, "the health readout's text, found at start")
        .State("hungerReadout", &P::hungerReadout, "the readout on hungerUiObj, found at start")
        .State("hungerReadoutShadow", &P::hungerReadoutShadow, "the readout on hungerUiObjShadow, found at start")
        .State("HungerUIText", &P::HungerUIText, "the hunger readout's text, found at start")
        .State("thirstReadout", &P::thirstReadout, "the readout on thirstUiObj, found at start")
        .State("thirstReadoutShadow", &P::thirstReadoutShadow, "the readout on thirstUiObjShadow, found at start")
        .State("ThirstUIText", &P::ThirstUIText, "the thirst readout's text, found at start")
        .State("hitTime", &P::hitTime, "game time of the last hit the player scored, seconds")
        .State("hitMarkerState", &P::hitMarkerState, "the hit marker for hitTime has been shown")
        .Field("showHealth", &P::showHealth, "false hides the health readout at start")
        .Field("showHpUnderZero", &P::showHpUnderZero,
               "false clamps health to 0 when a hit lands while it is already below 1")
        .Field("regenerateHealth", &P::regenerateHealth, "health comes back by itself after healthRegenDelay")
        .Field("maxRegenHealth", &P::maxRegenHealth, "regeneration stops at this many hit points")
        .Field("healthRegenDelay", &P::healthRegenDelay,
               "seconds after the last damage before health starts to come back")
        .Field("healthRegenRate", &P::healthRegenRate, "hit points per second regained while regenerating")
        .State("timeLastDamaged", &P::timeLastDamaged, "game time of the last damage taken, seconds")
        .Field("maxHungerPoints", &P::maxHungerPoints, "hunger cap; at full hunger the player starves")
        .Field("hungerInterval", &P::hungerInterval, "seconds between two one-point rises of hunger")
        .State("lastHungerTime", &P::lastHungerTime, "game time hunger last rose, seconds")
        .State("lastStarveTime", &P::lastStarveTime, "game time of the last starvation damage, seconds")
        .Field("starveInterval", &P::starveInterval, "seconds between two starvation hits while hunger is full")
        .Field("starveDmgAmt", &P::starveDmgAmt, "health change per starvation hit (negative: damage)")
        .Field("maxThirstPoints", &P::maxThirstPoints, "thirst cap; at full thirst the player takes thirst damage")
        .Field("thirstInterval", &P::thirstInterval, "seconds between two one-point rises of thirst")
        .State("lastThirstTime", &P::lastThirstTime, "game time thirst last rose, seconds")
        .State("lastThirstDmgTime", &P::lastThirstDmgTime, "game time of the last thirst damage, seconds")
        .Field("thirstDmgInterval", &P::thirstDmgInterval, "seconds between two thirst hits while thirst is full")
        .Field("thirstDmgAmt", &P::thirstDmgAmt, "health change per thirst hit (negative: damage)")
        .Field("allowBulletTime", &P::allowBulletTime, "the bullet-time input and the game's time-scale handling work")
        .Field("showHelpText", &P::showHelpText, "show the control hint at start")
        .Field("helpTextSeconds", &P::helpTextSeconds,
               "the control hint goes after walking and firing, or after this long; 0 keeps it")
        .Field("pauseHidesCursor", &P::pauseHidesCursor, "the pause input works only while set")
        .State("gotHitTimer", &P::gotHitTimer, "earliest game time of the next pain sound, seconds")
        .Field("PainColor", &P::PainColor, "pain flash colour; replaced at start by the overlay image's own colour")
        .State("painFadeColor", &P::painFadeColor, "colour of the pain flash now showing")
        .Field("painScreenKickAmt", &P::painScreenKickAmt,
               "how hard damage kicks the camera: the kick is the damage times this")
        .Field("bulletTimeSpeed", &P::bulletTimeSpeed,
               "time scale during bullet time, 0..1 (0.35: about a third of normal speed)")
        .Field("sloMoMoveSpeed", &P::sloMoMoveSpeed,
               "movement speed multiplier in bullet time, so the player keeps pace (at least 1)")
        .State("bulletTimeActive", &P::bulletTimeActive, "bullet time is on")
        .State("initialFixedTime", &P::initialFixedTime,
               "the physics step length at start, seconds; bullet time scales it")
        .State("useState", &P::useState, "the use input is held (edge tracking)")
        .State("objToPickup", &P::objToPickup, "the body under the use ray when the use input went down")
        .State("zoomBtnState", &P::zoomBtnState, "zoom has been stopped and zoomStopTime recorded")
        .State("zoomStopTime", &P::zoomStopTime, "game time zoom last stopped, seconds")
        .State("zoomStart", &P::zoomStart, "game time of the last zoom press, seconds")
        .State("zoomStartState", &P::zoomStartState, "a zoom press is being held")
        .State("zoomEnd", &P::zoomEnd, "game time of the last zoom release, seconds")
        .State("zoomEndState", &P::zoomEndState, "the last zoom release has been handled")
        .State("zoomDelay", &P::zoomDelay,
               "seconds of holding that make a zoom press a hold rather than a tap; set every frame from the zoom mode")
        .State("crosshairVisibleState", &P::crosshairVisibleState, "the crosshair image is showing")
        .State("crosshairTextureState", &P::crosshairTextureState,
               "the crosshair shows a pick-up sprite instead of the aiming one")
        .Field("useSwapReticle", &P::useSwapReticle,
               "show swapReticle when picking up a weapon would replace one carried")
        .Field("aimingReticle", &P::aimingReticle, "crosshair sprite while aiming")
        .Field("hitmarkerReticle", &P::hitmarkerReticle, "sprite of the hit marker")
        .Field("pickupReticle", &P::pickupReticle, "crosshair sprite over something that can be used or picked up")
        .Field("swapReticle", &P::swapReticle, "crosshair sprite over a weapon that would replace one carried")
        .Field("noPickupReticle", &P::noPickupReticle, "crosshair sprite over a weapon that cannot be picked up")
        .State("pickupTex", &P::pickupTex, "the pick-up sprite chosen for the body under the ray")
        .Field("pickupReticleColor", &P::pickupReticleColor,
               "crosshair colour while a pick-up sprite shows (its alpha becomes 0.95 at start)")
        .State("initialReticleColor", &P::initialReticleColor, "the crosshair image's colour at start")
        .Field("hitmarkerColor", &P::hitmarkerColor, "hit marker colour; its alpha is kept at 0.7")
        .Field("rayMask", &P::rayMask, "layers the use and crosshair rays hit, a bit per layer")
        .Field("reachDistance", &P::reachDistance,
               "how far the player can use or pick things up, units (the motor's height modifier is added)")
        .State("camCrosshairPos", &P::camCrosshairPos, "the crosshair's position in viewport coordinates, 0..1")
        .State("pickUpBtnState", &P::pickUpBtnState,
               "set each frame the use input is up; with the input held it marks a new press")
        .Field("painLittle", &P::painLittle, "pain sound of a small hit")
        .Field("painBig", &P::painBig, "pain sound of a big hit")
        .Field("painDrown", &P::painDrown, "pain sound while drowning")
        .Field("die", &P::die, "death sound")
        .Field("dieDrown", &P::dieDrown, "death sound when drowned")
        .Field("enterBulletTimeFx", &P::enterBulletTimeFx, "sound of bullet time starting")
        .Field("exitBulletTimeFx", &P::exitBulletTimeFx, "sound of bullet time ending")
        .Field("hitMarker", &P::hitMarker, "sound of a hit the player scores")
        .Field("blockParticles", &P::blockParticles, "parent of the particle systems emitted on a blocked hit")
        .Field("blockParticlesPos", &P::blockParticlesPos,
               "distance in front of the camera where the block particles appear, units")
        .State("blockParticleSys", &P::blockParticleSys, "the block particle system last emitted")
        .State("otherfx", &P::otherfx,
               "the player's first audio source (pain, death, block and bullet-time sounds), found at start")
        .State("hitmarkfx", &P::hitmarkfx, "the player's second audio source (the hit-marker sound), found at start")
        .State("bullettimefxstate", &P::bullettimefxstate,
               "the bullet-time start sound has played and the end sound is due")
        .State("blockState", &P::blockState, "the current hit was blocked")
        .State("blockAngle", &P::blockAngle, "cosine of the angle between the player's facing and the last attacker")
        .State("moveCommandedTime", &P::moveCommandedTime,
               "game time of the last move-to command to following NPCs, seconds")
        .State("pauseTime", &P::pauseTime, "time scale saved when the game was paused")
        .Field("checkpoint2", &P::checkpoint2,
               "the warehouse mission's security-room zone (tag \"checkpoint2\"); carried for the level, not read")
        .Field("checkpoint3", &P::checkpoint3,
               "the warehouse gate zone (tag \"checkpoint3\"); carried for the level, not read")
        .Field("Cutscenepanel", &P::Cutscenepanel, "a cutscene panel carried for the levels; not read by the player")
        .Field("checkpoint4", &P::checkpoint4,
               "the bomb cage zone (tag \"checkpoint4\"); carried for the level, not read")
        .Field("checkpoint5", &P::checkpoint5,
               "the extraction zone (tag \"checkpoint5\"); carried for the level, not read")
        .Field("bombobject", &P::bombobject, "the first bomb, carried for the levels; not read by the player")
        .Field("children", &P::children, "objects carried for the levels; not read by the player")
        .Field("weaponCameraObj", &P::weaponCameraObj, "the weapon camera, carried for the rig; not read by the player")
        .Field("painFadeImage", &P::painFadeImage,
               "the pain overlay's image, carried for the rig; the overlay reads its own")
        .Field("crosshairWidth", &P::crosshairWidth, "carried for the rig; not read by the player")
        .Field("crosshairSize", &P::crosshairSize, "carried for the rig; not read by the player")
        .State("oldWidth", &P::oldWidth, "carried, not read by the player")
        .State("pausedTime", &P::pausedTime, "carried, not read by the player")
        .State("backstabBtTime", &P::backstabBtTime, "carried, not read by the player")
        .State("backstabBtState", &P::backstabBtState, "carried, not read by the player")
        .Field("gasp", &P::gasp, "gasp clip, carried for the rig; not read by the player")
        .Handler("ActivateBulletTime", "float", [](P& p, const engine::Value& v) {
            // ActivateBulletTime is a routine, so calling it is not enough: its result has to go
            // to StartRoutine on this player to be run over the coming frames. The wrapper also
            // turns the engine's value into the float the routine takes. The handlers below are
            // bound straight to their methods and need neither step.
            p.StartRoutine(p.ActivateBulletTime(engine::ValueAsFloat(v)));
        })
        .Handler("HealthCounterfunc", &P::HealthCounterfunc)
        .Handler("HealthAdd", &P::HealthAdd)
        .Handler("Die", &P::Die)
        .Handler("RestartMap", &P::RestartMap);
    // The kit's player rig names the kit's contract; in the game the rig carries the game's player.
    r.StandsInFor<FPSPlayer, kit::PlayerContract>("PlayerContract");
}

}  // namespace game
