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

void Show(const FPSPlayer::ObjectRef& o, bool on) {
    if (o) o->SetActive(on);
}

// The layer pairs that never collide: the player (8) passes through the ignore-raycast layer (2) and
// the layers of pick-ups, NPC bodies and props (10 to 13); thrown and dropped objects (11, 12) pass
// through each other.
constexpr std::pair<int, int> kIgnoredLayerPairs[] = {{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}};

}  // namespace

kit::InputFlags* FPSPlayer::input() const { return InputComponent.get(); }

FPSPlayer::PhysicsStepMemory& FPSPlayer::StepMemory() {
    static PhysicsStepMemory memory;
    return memory;
}

void FPSPlayer::SetPhysicsStep(float step) {
    engine::Time::SetFixedDeltaTime(step);
    StepMemory().lastWritten = engine::Time::fixedDeltaTime();
}

bool FPSPlayer::Require(const void* ref, const char* field) {
    // A level built without one of the player's scene objects still plays; the step that needs it is
    // skipped and the scene's author is told once.
    return missingRefs_.Check(*this, ref, field, "the step that uses it is skipped");
}

void FPSPlayer::Start() {
    Healthcounter = store::Prefs::GetInt(keys::HealthCounter);

    // The rig's root only carried the player into the scene: its children stand on their own.
    if (removePrefabRoot) {
        if (GameObject* root = gameObject().parent()) {
            std::vector<GameObject*> kids;
            for (size_t i = 0; i < root->childCount(); ++i) kids.push_back(root->child(i));
            for (GameObject* kid : kids) kid->SetParent(nullptr, true);
            engine::Destroy(root);
        }
    }

    engine::Camera* mainCam = engine::Camera::main();
    mainCamTransform = mainCam ? &mainCam->gameObject() : nullptr;
    myTransform = &gameObject();

    GameObject& me = gameObject();
    AimSightsComponent = me.GetComponent<kit::AimSights>();
    InputComponent = me.GetComponent<kit::InputFlags>();
    MotorComponent = me.GetComponent<kit::PlayerMotor>();
    OriginShifterComponent = me.GetComponent<kit::OriginShifter>();
    if (Require(mainCamTransform.get(), "main camera")) {
        GameObject* camParent = mainCamTransform->parent();
        LookComponent = camParent ? camParent->GetComponent<kit::LookController>() : nullptr;
        CameraRigComponent = mainCamTransform->GetComponent<kit::CameraRig>();
        if (Require(CameraRigComponent.get(), "CameraRigComponent")) weaponObj = CameraRigComponent->weaponObj;
        if (Require(weaponObj.get(), "weaponObj")) {
            ImpactEffectsComponent = weaponObj->GetComponent<kit::ImpactEffects>();
            WeaponInventoryComponent = weaponObj->GetComponent<kit::WeaponInventory>();
        }
    }

    SetUpPainColour();

    if (mainCamTransform) {
        GameObject* camParent = mainCamTransform->parent();
        KitMenuComponent = camParent ? camParent->GetComponent<kit::KitMenu>() : nullptr;
    }
    menuDisplayed = false;
    Show(canvasObj, true);

    NPCMgrObj = engine::Engine::Current().Find("NPC Manager");
    NpcRosterComponent = NPCMgrObj ? NPCMgrObj->GetComponent<kit::NpcRoster>() : nullptr;

    std::vector<engine::AudioSource*> sources;
    me.GetComponents<engine::AudioSource>(sources);
    aSources.assign(sources.begin(), sources.end());
    otherfx = sources.size() > 0 ? sources[0] : nullptr;
    hitmarkfx = sources.size() > 1 ? sources[1] : nullptr;
    if (Require(otherfx.get(), "first audio source (otherfx)")) otherfx->spatialBlend = 0;
    if (Require(hitmarkfx.get(), "second audio source (hitmarkfx)")) hitmarkfx->spatialBlend = 0;

    engine::Time::SetTimeScale(1);
    PhysicsStepMemory& steps = StepMemory();
    const float inForce = engine::Time::fixedDeltaTime();
    initialFixedTime = (inForce == steps.lastWritten && steps.normal > 0) ? steps.normal : inForce;
    steps.normal = initialFixedTime;
    SetPhysicsStep(initialFixedTime);
    usePressTime = 0;
    useReleaseTime = -8;

    for (const auto& [a, b] : kIgnoredLayerPairs) engine::Physics::IgnoreLayerCollision(a, b, true);

    SetUpFader();

    Show(helpGuiObj, showHelpText);
    Show(helpGuiObjShadow, showHelpText);
    if (showHelpText && helpTextSeconds > 0) StartRoutine(HideHelpText());

    SetUpCrosshair();
    SetUpReadouts();

    const bool waves = store::Prefs::GetInt(keys::GameType) == 2;
    Show(waveUiObj, waves);
    Show(waveUiObjShadow, waves);
    Show(warmupUiObj, waves);
    Show(warmupUiObjShadow, waves);
}

engine::Routine FPSPlayer::HideHelpText() {
    bool walked = false, fired = false;
    float shown = 0;
    while (!(walked && fired) && shown < helpTextSeconds) {
        co_await engine::NextFrame{};
        shown += engine::Time::deltaTime();
        if (const kit::InputFlags* in = input()) {
            walked = walked || in->moveX != 0 || in->moveY != 0;
            fired = fired || in->fireHold;
        }
    }
    Show(helpGuiObj, false);
    Show(helpGuiObjShadow, false);
}

void FPSPlayer::SetUpPainColour() {
    if (!Require(painFadeObj.get(), "painFadeObj")) return;
    painFadeObj->SetActive(true);
    painOverlayComponent = painFadeObj->GetComponent<kit::PainOverlay>();
    auto* image = painFadeObj->GetComponent<engine::Image>();
    if (Require(painOverlayComponent.get(), "painOverlayComponent") && Require(image, "pain overlay image")) {
        painOverlayComponent->painImageComponent = image;
        PainColor = image->color;
    }
    painFadeObj->SetActive(false);
}

void FPSPlayer::SetUpFader() {
    if (!Require(levelLoadFadeObj.get(), "levelLoadFadeObj")) return;
    screenFaderRef = levelLoadFadeObj->GetComponent<kit::ScreenFader>();
    if (!Require(screenFaderRef.get(), "screenFaderRef")) return;
    screenFaderRef->faderObject = levelLoadFadeObj;
    screenFaderRef->fadeImage = levelLoadFadeObj->GetComponent<engine::Image>();
    // The level opens with a fade from black.
    screenFaderRef->FadeAndLoadLevel(engine::Color{0, 0, 0, 1}, 1.5f, true);
}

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
            hitmarkerUiImage->SetEnabled(false);
        }
    }
    pickupReticleColor.a = 0.95f;
    if (!Require(crosshairUiImage.get(), "crosshairUiImage")) return;
    initialReticleColor = crosshairUiImage->color;
    if (crosshairEnabled) {
        reticleColor.a = initialReticleColor.a;
        if (hitmarkerUiImage) hitmarkerUiImage->color = hitmarkerColor;
    } else {
        // The crosshair stays enabled but clear, so the kit's own crosshair logic still runs.
        reticleColor.a = 0;
        crosshairUiImage->color = engine::Color{reticleColor.r, reticleColor.g, reticleColor.b, 0};
        if (hitmarkerUiImage) hitmarkerUiImage->color = reticleColor;
    }
}

void FPSPlayer::SetUpReadouts() {
    if (Require(healthUiObj.get(), "healthUiObj")) {
        healthReadout = healthUiObj->GetComponent<kit::HealthReadout>();
        healthUiText = healthUiObj->GetComponent<engine::Text>();
    }
    if (Require(healthUiObjShadow.get(), "healthUiObjShadow"))
        healthReadoutShadow = healthUiObjShadow->GetComponent<kit::HealthReadout>();
    if (healthReadout) healthReadout->healthGui = hitPoints;
    if (healthReadoutShadow) healthReadoutShadow->healthGui = hitPoints;
    if (healthUiText) healthUiText->materialColor = engine::Color{1, 1, 1, 1};
    if (!showHealth) Show(healthUiObj, false);

    if (Require(hungerUiObj.get(), "hungerUiObj")) {
        hungerReadout = hungerUiObj->GetComponent<kit::HungerReadout>();
        HungerUIText = hungerUiObj->GetComponent<engine::Text>();
    }
    if (Require(hungerUiObjShadow.get(), "hungerUiObjShadow"))
        hungerReadoutShadow = hungerUiObjShadow->GetComponent<kit::HungerReadout>();
    if (hungerReadout) hungerReadout->hungerGui = hungerPoints;
    if (hungerReadoutShadow) hungerReadoutShadow->hungerGui = hungerPoints;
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
    if (thirstReadout) thirstReadout->thirstGui = thirstPoints;
    if (thirstReadoutShadow) thirstReadoutShadow->thirstGui = thirstPoints;
    if (!usePlayerThirst) {
        Show(thirstUiObj, false);
        Show(thirstUiObjShadow, false);
    }
}

// ---- registration ------------------------------------------------------------------------------

void RegisterFPSPlayer(engine::Registry& r) {
    using P = FPSPlayer;
    r.Add<P, kit::PlayerContract>("FPSPlayer")
        .ClassWide([] { P::StepMemory() = {}; })
        .Field("explosioncamera", &P::explosioncamera)
        .Field("explosionlev6", &P::explosionlev6)
        .Field("Lev6Grp2", &P::Lev6Grp2)
        .Field("CCtvCamera", &P::CCtvCamera)
        .Field("snipercutscne", &P::snipercutscne)
        .Field("Snipertext", &P::Snipertext)
        .Field("Securitytext", &P::Securitytext)
        .Field("cutscenelevel1", &P::cutscenelevel1)
        .Field("warehousegate", &P::warehousegate)
        .Field("Door", &P::Door)
        .Field("Panel", &P::Panel)
        .Field("Joystick", &P::Joystick)
        .Field("RedObjct", &P::RedObjct)
        .Field("GreenObject", &P::GreenObject)
        .Field("TypingPlayer", &P::TypingPlayer)
        .Field("TypingPlayer2", &P::TypingPlayer2)
        .Field("Lev5Cam1", &P::Lev5Cam1)
        .Field("Lev5Grp3", &P::Lev5Grp3)
        .Field("checkpoint1", &P::checkpoint1)
        .Field("deadzonecharacter", &P::deadzonecharacter)
        .Field("bombobject2", &P::bombobject2)
        .Field("emergencytext", &P::emergencytext)
        .Field("restrictionarea", &P::restrictionarea)
        .Field("Explosion", &P::Explosion)
        .Field("Healthbar", &P::Healthbar)
        .Field("timetext", &P::timetext)
        .Field("SecurityRoomtext", &P::SecurityRoomtext)
        .Field("warehousetext", &P::warehousetext)
        .Field("BossCharacter", &P::BossCharacter)
        .Field("audi", &P::audi)
        .Field("Istime", &P::Istime)
        .Field("Healthcounter", &P::Healthcounter)
        .Field("healthcountertext", &P::healthcountertext)
        .Field("healthtext", &P::healthtext)
        .Field("Timer", &P::Timer)
        .Field("timercounter", &P::timercounter)
        .Field("LevelFailPanel", &P::LevelFailPanel)
        .Field("painFadeObj", &P::painFadeObj)
        .Field("painOverlayComponent", &P::painOverlayComponent)
        .Field("damageDirection", &P::damageDirection, "the HUD's arcs toward whoever hurt the player")
        .Field("levelLoadFadeObj", &P::levelLoadFadeObj)
        .Field("screenFaderRef", &P::screenFaderRef)
        .Field("healthUiObj", &P::healthUiObj)
        .Field("healthUiObjShadow", &P::healthUiObjShadow)
        .Field("hungerUiObj", &P::hungerUiObj)
        .Field("hungerUiObjShadow", &P::hungerUiObjShadow)
        .Field("thirstUiObj", &P::thirstUiObj)
        .Field("thirstUiObjShadow", &P::thirstUiObjShadow)
        .Field("helpGuiObj", &P::helpGuiObj)
        .Field("helpGuiObjShadow", &P::helpGuiObjShadow)
        .Field("crosshairUiObj", &P::crosshairUiObj)
        .Field("crosshairUiRect", &P::crosshairUiRect)
        .Field("hitmarkerUiObj", &P::hitmarkerUiObj)
        .Field("hitmarkerUiImage", &P::hitmarkerUiImage)
        .Field("hitmarkerUiRect", &P::hitmarkerUiRect)
        .Field("healthReadout", &P::healthReadout)
        .Field("healthReadoutShadow", &P::healthReadoutShadow)
        .Field("healthUiText", &P::healthUiText)
        .Field("hungerReadout", &P::hungerReadout)
        .Field("hungerReadoutShadow", &P::hungerReadoutShadow)
        .Field("HungerUIText", &P::HungerUIText)
        .Field("thirstReadout", &P::thirstReadout)
        .Field("thirstReadoutShadow", &P::thirstReadoutShadow)
        .Field("ThirstUIText", &P::ThirstUIText)
        .Field("hitTime", &P::hitTime)
        .Field("hitMarkerState", &P::hitMarkerState)
        .Field("showHealth", &P::showHealth)
        .Field("showHpUnderZero", &P::showHpUnderZero)
        .Field("regenerateHealth", &P::regenerateHealth)
        .Field("maxRegenHealth", &P::maxRegenHealth)
        .Field("healthRegenDelay", &P::healthRegenDelay)
        .Field("healthRegenRate", &P::healthRegenRate)
        .Field("timeLastDamaged", &P::timeLastDamaged)
        .Field("maxHungerPoints", &P::maxHungerPoints)
        .Field("hungerInterval", &P::hungerInterval)
        .Field("lastHungerTime", &P::lastHungerTime)
        .Field("lastStarveTime", &P::lastStarveTime)
        .Field("starveInterval", &P::starveInterval)
        .Field("starveDmgAmt", &P::starveDmgAmt)
        .Field("maxThirstPoints", &P::maxThirstPoints)
        .Field("thirstInterval", &P::thirstInterval)
        .Field("lastThirstTime", &P::lastThirstTime)
        .Field("lastThirstDmgTime", &P::lastThirstDmgTime)
        .Field("thirstDmgInterval", &P::thirstDmgInterval)
        .Field("thirstDmgAmt", &P::thirstDmgAmt)
        .Field("allowBulletTime", &P::allowBulletTime)
        .Field("showHelpText", &P::showHelpText)
        .Field("helpTextSeconds", &P::helpTextSeconds, "the control hint goes after walking and firing, or after this long; 0 keeps it")
        .Field("pauseHidesCursor", &P::pauseHidesCursor)
        .Field("gotHitTimer", &P::gotHitTimer)
        .Field("PainColor", &P::PainColor)
        .Field("painFadeColor", &P::painFadeColor)
        .Field("painScreenKickAmt", &P::painScreenKickAmt)
        .Field("bulletTimeSpeed", &P::bulletTimeSpeed)
        .Field("sloMoMoveSpeed", &P::sloMoMoveSpeed)
        .Field("bulletTimeActive", &P::bulletTimeActive)
        .Field("initialFixedTime", &P::initialFixedTime)
        .Field("useState", &P::useState)
        .Field("objToPickup", &P::objToPickup)
        .Field("zoomBtnState", &P::zoomBtnState)
        .Field("zoomStopTime", &P::zoomStopTime)
        .Field("zoomStart", &P::zoomStart)
        .Field("zoomStartState", &P::zoomStartState)
        .Field("zoomEnd", &P::zoomEnd)
        .Field("zoomEndState", &P::zoomEndState)
        .Field("zoomDelay", &P::zoomDelay)
        .Field("crosshairVisibleState", &P::crosshairVisibleState)
        .Field("crosshairTextureState", &P::crosshairTextureState)
        .Field("useSwapReticle", &P::useSwapReticle)
        .Field("aimingReticle", &P::aimingReticle)
        .Field("hitmarkerReticle", &P::hitmarkerReticle)
        .Field("pickupReticle", &P::pickupReticle)
        .Field("swapReticle", &P::swapReticle)
        .Field("noPickupReticle", &P::noPickupReticle)
        .Field("pickupTex", &P::pickupTex)
        .Field("pickupReticleColor", &P::pickupReticleColor)
        .Field("initialReticleColor", &P::initialReticleColor)
        .Field("hitmarkerColor", &P::hitmarkerColor)
        .Field("rayMask", &P::rayMask)
        .Field("reachDistance", &P::reachDistance)
        .Field("camCrosshairPos", &P::camCrosshairPos)
        .Field("pickUpBtnState", &P::pickUpBtnState)
        .Field("painLittle", &P::painLittle)
        .Field("painBig", &P::painBig)
        .Field("painDrown", &P::painDrown)
        .Field("die", &P::die)
        .Field("dieDrown", &P::dieDrown)
        .Field("enterBulletTimeFx", &P::enterBulletTimeFx)
        .Field("exitBulletTimeFx", &P::exitBulletTimeFx)
        .Field("hitMarker", &P::hitMarker)
        .Field("blockParticles", &P::blockParticles)
        .Field("blockParticlesPos", &P::blockParticlesPos)
        .Field("blockParticleSys", &P::blockParticleSys)
        .Field("otherfx", &P::otherfx)
        .Field("hitmarkfx", &P::hitmarkfx)
        .Field("bullettimefxstate", &P::bullettimefxstate)
        .Field("blockState", &P::blockState)
        .Field("blockAngle", &P::blockAngle)
        .Field("moveCommandedTime", &P::moveCommandedTime)
        .Field("pauseTime", &P::pauseTime)
        .Field("checkpoint2", &P::checkpoint2)
        .Field("checkpoint3", &P::checkpoint3)
        .Field("Cutscenepanel", &P::Cutscenepanel)
        .Field("checkpoint4", &P::checkpoint4)
        .Field("checkpoint5", &P::checkpoint5)
        .Field("bombobject", &P::bombobject)
        .Field("children", &P::children)
        .Field("weaponCameraObj", &P::weaponCameraObj)
        .Field("painFadeImage", &P::painFadeImage)
        .Field("crosshairWidth", &P::crosshairWidth)
        .Field("crosshairSize", &P::crosshairSize)
        .Field("oldWidth", &P::oldWidth)
        .Field("pausedTime", &P::pausedTime)
        .Field("backstabBtTime", &P::backstabBtTime)
        .Field("backstabBtState", &P::backstabBtState)
        .Field("gasp", &P::gasp)
        .Handler("ActivateBulletTime", "float", [](P& p, const engine::Value& v) {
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
