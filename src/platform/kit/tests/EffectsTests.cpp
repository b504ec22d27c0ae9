#include "KitFixture.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ClipPlayer.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/KitMenu.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/OriginShifter.h"
#include "platform/kit/Readouts.h"
#include "platform/kit/ScreenEffects.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"

using namespace kittest;
using engine::Color;
using engine::Vec3;
using touch::TouchInput;

namespace {

// The game's player as the kit sees it: a class of its own beside the kit's default on the rig.
struct GamePlayer : kit::PlayerContract {
    int damageCalls = 0;
    engine::GameObject* attacker = nullptr;
    // Records the hit, then hands it to the kit's own handling, so the override only observes. A
    // hit may come without a source, in which case the attacker is null.
    void ApplyDamage(float damage, engine::Transform* from, bool melee) override {
        ++damageCalls;
        attacker = from ? &from->gameObject() : nullptr;
        kit::PlayerContract::ApplyDamage(damage, from, melee);
    }
};

// The game's input mapping: always walking forward.
struct GameInput : kit::InputFlags {
    // The kit's own Update is not called from here, so this override sets only moveY and leaves
    // the other inputs as they are.
    void Update() override { moveY = 1; }
};

// A list body of two objects without outer brackets, since Boot wraps it in the scene's object
// array. The fade image starts black but fully transparent.
const char* kFader = R"({ "name": "Fade", "components": [ { "type": "Image", "color": [0, 0, 0, 0] },
    { "type": "ScreenFader", "faderObject": "/Fade", "fadeImage": "/Fade" } ] },
  { "name": "Pain", "components": [ { "type": "Image" }, { "type": "PainOverlay", "painImageComponent": "/Pain" } ] })";

// Adds nothing to KitTest but the suite's name. The test framework builds a new fixture for each
// test, so each gets its own engine and services.
class Effects : public KitTest {};

}  // namespace

// The game replaces a kit role by standing in for it at load: the rig names the kit's type and gets
// the game's class, the only one of its role on the object, and the kit reaches it through its contract.
TEST_F(Effects, GamesPlayerStandingInForTheKitsReceivesTheHits) {
    auto& r = engine::Registry::Get();
    r.Add<GamePlayer, kit::PlayerContract>("TestGamePlayer");
    r.StandsInFor<GamePlayer, kit::PlayerContract>("PlayerContract");
    // The player stands at the origin and the soldier at z = 12, turned 180 degrees to face it, so
    // the soldier sees the player and fires within the half second that follows.
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 0, 12, 180));
    Seconds(0.5);
    auto& game = Get<GamePlayer>("//Player");
    std::vector<kit::PlayerContract*> players;
    // Collected by the contract type, so a kit default left beside the game's class would make the
    // count 2.
    At("//Player").GetComponents(players);
    EXPECT_EQ(players.size(), 1u) << "no kit default beside the game's player";
    EXPECT_EQ(kit::FindPlayer(), &game);
    EXPECT_EQ(game.damageCalls, 1);
    EXPECT_EQ(game.attacker, &At("//E1"));
    EXPECT_EQ(Get<kit::WeaponInventory>("//Weapons").player(), &game);
    EXPECT_EQ(game.WeaponUnitComponent.get(), &Get<kit::WeaponUnit>("//Weapon1")) << "the inventory writes the game's";
    EXPECT_EQ(game.jumpfx.name, "clip:kit_jump") << "the rig's settings for the kit's type reach the game's class";
}

// The player is found without a scene search while the level has one: it stops being found once put
// away or destroyed, and a player made later is found in its place.
TEST_F(Effects, ThePlayerFoundFollowsThePlayerPutAwayDestroyedAndMadeAgain) {
    Boot(std::string(kFloor) + ", " + PlayerRig());
    Seconds(0.1);
    auto& player = Get<kit::PlayerContract>("//Player");
    EXPECT_EQ(kit::FindPlayer(), &player);
    At("//Player").SetActive(false);
    EXPECT_EQ(kit::FindPlayer(), nullptr) << "a player put away is not the level's player";
    // The path lookup finds inactive objects too; otherwise At would throw here.
    At("//Player").SetActive(true);
    EXPECT_EQ(kit::FindPlayer(), &player);
    player.SetEnabled(false);
    EXPECT_EQ(kit::FindPlayer(), &player) << "a switched-off contract still names the player, as a scene search does";
    player.SetEnabled(true);
    engine::Destroy(&At("//Player"));
    // Destruction gets a frame to go through. From here on the reference named player is dead and
    // must not be used.
    Frames(1);
    EXPECT_EQ(kit::FindPlayer(), nullptr);
    // The new object is deliberately not called Player, so finding it depends on the contract it
    // carries. No frame runs between adding the component and the check.
    engine::GameObject& again = engine::Engine::Current().CreateObject("Again");
    auto& second = again.AddComponent<kit::PlayerContract>();
    EXPECT_EQ(kit::FindPlayer(), &second);
}

TEST_F(Effects, GamesInputMappingStandingInForTheKitsDrivesTheKit) {
    auto& r = engine::Registry::Get();
    r.Add<GameInput, kit::InputFlags>("TestGameInput");
    r.StandsInFor<GameInput, kit::InputFlags>("InputFlags");
    // The game's own name reaches the same component (a scene's override may name either).
    Boot(std::string(kFloor) + ", " +
         PlayerRig(R"(, "overrides": { "Player": { "components": [ { "type": "TestGameInput", "deadzone": 0.3 } ] } })"));
    auto& game = Get<GameInput>("//Player");
    std::vector<kit::InputFlags*> inputs;
    At("//Player").GetComponents(inputs);
    EXPECT_EQ(inputs.size(), 1u) << "one input mapping on the player";
    EXPECT_FLOAT_EQ(game.deadzone, 0.3f);
    EXPECT_EQ(Player().InputComponent.get(), &game);
    // Boot has already run a frame with the player walking, so the distance is measured from here
    // and not from the origin. Two units in 0.5 s is a walk of about 4 units per second.
    const float z0 = At("//Player").transform().position().z;
    Seconds(0.5);
    EXPECT_NEAR(At("//Player").transform().position().z - z0, 2.0f, 0.15f);
}

TEST_F(Effects, FaderOpensTheLevelFromBlack) {
    Boot(kFader);
    auto& fader = Get<kit::ScreenFader>("/Fade");
    auto& image = Get<engine::Image>("/Fade");
    fader.FadeAndLoadLevel(engine::kBlack, 1.5f, true);
    // Checked before any frame runs: the screen is black from the call itself, with no clear frame
    // ahead of the fade.
    EXPECT_FLOAT_EQ(image.color.a, 1);
    Seconds(0.75);
    EXPECT_NEAR(image.color.a, 0.5f, 0.03f);
    Seconds(0.8);
    EXPECT_FLOAT_EQ(image.color.a, 0);
    EXPECT_FALSE(At("/Fade").activeSelf()) << "the fade object goes once clear";

    // Later the player dies: the switched-off fader fades to black and the level loads again.
    engine::Ref<engine::GameObject> before = &At("/Fade");
    // The last argument picks the direction: true goes from the colour to clear, false goes to the
    // colour and then reloads the scene. The reload destroys the old objects, so fader and image
    // must not be used after it.
    fader.FadeAndLoadLevel(engine::kBlack, 1.2f, false);
    Seconds(1.3);
    EXPECT_FALSE(before) << "the scene was loaded again";
}

TEST_F(Effects, FaderClosesTheLevelAndLoadsItAgain) {
    Boot(kFader);
    // After the reload another object answers to the same path, so only a Ref to the old one can
    // show that the scene was replaced.
    engine::Ref<engine::GameObject> before = &At("/Fade");
    // On game time, 0.6 s would count as 0.21 s and give an alpha of about 0.18 instead of 0.5.
    engine::Time::SetTimeScale(0.35f);  // slowed game: the fade keeps real time
    Get<kit::ScreenFader>("/Fade").FadeAndLoadLevel(engine::kBlack, 1.2f, false);
    Seconds(0.6);
    EXPECT_NEAR(Get<engine::Image>("/Fade").color.a, 0.5f, 0.03f);
    EXPECT_TRUE(before);
    Seconds(0.7);
    EXPECT_FALSE(before) << "the scene was loaded again";
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "KitTest");
    EXPECT_NE(scene::FindObject(engine, "/Fade"), nullptr);
    // The time scale is set through a static call, so the test puts it back itself. A failed
    // EXPECT does not leave the test, so this line is still reached.
    engine::Time::SetTimeScale(1);
}

TEST_F(Effects, PainOverlayFlashesAndFades) {
    Boot(kFader);
    auto& pain = Get<kit::PainOverlay>("/Pain");
    auto& image = Get<engine::Image>("/Pain");
    pain.Flash(Color{1, 0, 0, 0.8f}, 0.75f);
    EXPECT_EQ(image.color, (Color{1, 0, 0, 0.8f}));
    // 22.5 frames round up to 23, about 0.383 s, so a straight fade from 0.8 stands near 0.391,
    // inside the tolerance.
    Seconds(0.375);
    EXPECT_NEAR(image.color.a, 0.4f, 0.03f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(image.color.a, 0);
    EXPECT_FALSE(At("/Pain").activeSelf());
    pain.Flash(Color{1, 0, 0, 0.8f}, 0.75f);
    Frames(1);
    EXPECT_TRUE(At("/Pain").activeSelf()) << "a later hit flashes again";
    EXPECT_GT(image.color.a, 0.7f);
}

TEST_F(Effects, ReadoutsShowTheRoundedValue) {
    Boot(R"({ "name": "Health", "components": [ { "type": "Text" }, { "type": "HealthReadout" } ] })");
    auto& readout = Get<kit::HealthReadout>("/Health");
    struct Case {
        float value;
        const char* shown;
    };
    // Halves go to the even neighbour: 2.5 shows 2 but 3.5 shows 4. Plain rounding away from zero
    // would fail on 40.5, 2.5 and -2.5.
    for (Case c : {Case{40.5f, "40"}, Case{2.5f, "2"}, Case{3.5f, "4"}, Case{-2.5f, "-2"}, Case{99.6f, "100"}}) {
        readout.healthGui = c.value;
        Frames(1);
        EXPECT_EQ(Get<engine::Text>("/Health").text, c.shown) << c.value;
    }
}

TEST_F(Effects, SightsNarrowTheViewWhileZoomed) {
    Boot(std::string(kFloor) + ", " + PlayerRig());
    auto& cam = Get<engine::Camera>("//MainCamera");
    Player().zoomed = true;
    Seconds(1);
    EXPECT_NEAR(cam.fieldOfView, 45, 0.05) << "the pistol's zoomed view";
    Player().zoomed = false;
    Seconds(1);
    EXPECT_NEAR(cam.fieldOfView, 60, 0.05);

    // The view is back at 60 before this step, and the player's zoomed flag is set again, so the
    // weapon's own setting is what decides.
    Get<kit::WeaponUnit>("//Weapon1").canZoom = false;
    Player().zoomed = true;
    Seconds(1);
    EXPECT_NEAR(cam.fieldOfView, 60, 0.05) << "a weapon that cannot zoom keeps the view";
}

TEST_F(Effects, KillWithSlowMotionChanceStartsBulletTime) {
    // A chance of 1 takes the luck out of the slow motion. The soldier faces away from the player,
    // so it does not open fire first.
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " +
         Npc("enemy_soldier", "E1", 0, 12, 0,
             R"(, "overrides": { ".": { "components": [ { "type": "NpcHealth", "sloMoDeathChance": 1,
                 "sloMoDeathTime": 0.5 } ] } })"));
    Aim("//E1/Head");
    Get<kit::WeaponUnit>("//Weapon1").damage = 100;
    TouchInput::Press("Fire");
    Frames(2);
    // An ASSERT, because the time scale checks mean nothing unless the shot killed.
    ASSERT_FLOAT_EQ(Get<kit::NpcHealth>("//E1").hitPoints, 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.35f);
    // At a scale of 0.35, half a second of game time lasts about 1.43 real seconds, so 2 s is past
    // its end.
    Seconds(2.0);  // 0.5 s of slowed game time
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(Effects, OriginShifterBringsTheWorldBackAroundThePlayer) {
    Boot(std::string(kFloor) + ", " + PlayerRig() +
         R"(, { "name": "Marker", "position": [2500, 0, 10] })");
    auto& shifter = Get<kit::OriginShifter>("//Player");
    // Moves the rig's root, which carries the player along. The marker has the same x, so one
    // shift of 2500 brings both to x = 0 while the marker keeps its z of 10.
    At("//PlayerRig").transform().SetPosition({2500, 0, 0});
    Frames(1);
    EXPECT_EQ(shifter.shiftCount(), 1);
    const Vec3 p = At("//Player").transform().position();
    EXPECT_NEAR(glm::length(p), 0, 1e-3);
    EXPECT_NEAR(At("/Marker").transform().position().x, 0, 1e-3);
    EXPECT_NEAR(At("/Marker").transform().position().z, 10, 1e-3);
}

TEST_F(Effects, ThirdPersonCameraPullsBackAndShotsStillLand) {
    Boot(std::string(kFloor) + ", " + PlayerRig() + ", " + Npc("enemy_soldier", "E1", 0, 12, 0));
    auto& rig = Get<kit::CameraRig>("//MainCamera");
    TouchInput::Press("Toggle Camera");
    Seconds(1);
    EXPECT_TRUE(rig.thirdPersonActive);
    EXPECT_FLOAT_EQ(rig.currentDistance, rig.thirdPersonDistance);
    // The camera sits behind its parent on local z, which puts the player's body between it and
    // the target for the shot below.
    EXPECT_NEAR(At("//MainCamera").transform().localPosition().z, -rig.thirdPersonDistance, 1e-4);
    Aim("//E1/Chest");
    TouchInput::Press("Fire");
    Frames(2);
    EXPECT_FLOAT_EQ(Get<kit::NpcHealth>("//E1").hitPoints, 75) << "the shot passes the player's own body";
    TouchInput::Press("Toggle Camera");
    Seconds(1);
    EXPECT_FLOAT_EQ(rig.currentDistance, 0);
}

TEST_F(Effects, KitMenuShowsItsPanelWhileEnabled) {
    // The override points menuObj at a panel listed after the rig, so the reference can only be
    // resolved once both objects exist.
    Boot(std::string(kFloor) + ", " +
         PlayerRig(R"(, "overrides": { "Player/CameraParent": { "components": [
             { "type": "KitMenu", "menuObj": "/MenuPanel" } ] } })") +
         R"(, { "name": "MenuPanel", "active": false })");
    auto& menu = Get<kit::KitMenu>("//CameraParent");
    EXPECT_FALSE(menu.enabled()) << "the rig starts with the menu closed";
    EXPECT_TRUE(menu.useMainMenu);
    // The panel and the player's flag follow the component's enabled state at once; no frame runs
    // before the checks.
    menu.SetEnabled(true);
    EXPECT_TRUE(At("/MenuPanel").activeSelf());
    EXPECT_TRUE(Player().menuDisplayed);
    menu.SetEnabled(false);
    EXPECT_FALSE(At("/MenuPanel").activeSelf());
    EXPECT_FALSE(Player().menuDisplayed);
}

TEST_F(Effects, ClipPlayerPlaysAtAPlaceAndGoesAfterTheClip) {
    Boot(kFloor);
    // Set before playing, since the source is expected to live as long as the clip: still there at
    // 0.4 s, gone by 0.6 s.
    engine::AudioClips::SetLength("clip:kit_explosion", 0.5f);
    engine::GameObject* g =
        kit::ClipPlayer::PlayClipAt({"clip:kit_explosion"}, {3, 1, 2}, 0.6f, 0, 1, 1, 500);
    ASSERT_NE(g, nullptr);
    // A Ref turns false when its object is destroyed, whereas the plain pointer would be left
    // dangling.
    engine::Ref<engine::GameObject> source = g;
    const auto plays = engine::AudioJournal::PlaysOf("clip:kit_explosion");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
    EXPECT_FLOAT_EQ(plays[0].spatialBlend, 0);
    EXPECT_EQ(plays[0].position, Vec3(3, 1, 2));
    Seconds(0.4);
    EXPECT_TRUE(source);
    Seconds(0.2);
    EXPECT_FALSE(source);
    EXPECT_EQ(kit::ClipPlayer::PlayClipAt({}, {0, 0, 0}, 1, 0, 1, 1, 500), nullptr) << "no clip, no source";
}
