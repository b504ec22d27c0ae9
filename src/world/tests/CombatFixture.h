#pragma once
// A small fight for the world scripts' tests: the game's player on a floor, the level controller with
// its two HUD icons, and the levels' soldiers placed by name. Hits are made through the zones' and the
// health's damage entries, as the kit's weapons, enemies and blasts make them.
#include <string>

#include "level/GameController.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/scene/Paths.h"
#include "player/tests/PlayerFixture.h"
#include "world/GameNpcHealth.h"
#include "world/LocationDamage.h"


namespace combattest {

using game::GameController;
using game::FPSPlayer;
using game::GameNpcHealth;
using game::LocationDamage;

// A soldier facing away from the player (who stands at the origin looking along +z), so it starts
// neither hunting nor shooting.
inline std::string Soldier(const std::string& name, float x, float z, const std::string& extra = "",
                           const std::string& prefab = "level_soldier") {
    return R"({ "prefab": ")" + prefab + R"(", "name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           ", 0, " + std::to_string(z) + "] " + extra + " }";
}

class CombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterAllTypes(engine::Registry::Get());
        engine::Log::ClearCapture();
    }
    void TearDown() override {
        engine_.reset();
    }

    // The player's scene with the level controller, its icons and these objects added; runs the first
    // frame.
    void BootFight(const std::string& objects) {
        std::string scene = playertest::PlayerScene("");
        scene.erase(scene.rfind(']'));
        scene += R"(, { "name": "Icons", "children": [ { "name": "HeadshotIcon", "active": false },
                                                      { "name": "EnemyKillIcon", "active": false } ] },
            { "name": "Start0" }, { "name": "Level0", "active": false },
            { "name": "GameController", "components": [ { "type": "GameController",
                "HeadshotIcon": "/Icons/HeadshotIcon", "EnemyKillIcon": "/Icons/EnemyKillIcon",
                "startPosition": ["/Start0"], "Levels": ["/Level0"], "EnemyCountValue": [5] } ] }, )" +
                 objects + " ] }";
        text_ = scene;
        engine_ = std::make_unique<engine::Engine>();
        engine_->SetBuildList({"CombatTest"});
        engine_->SetSceneBuilder([this](engine::Scene& s) {
            loader_->LoadText(s, text_, "combat test scene");
            return true;
        });
        ASSERT_TRUE(engine_->LoadSceneNow("CombatTest"));
        Frames(1);
        player = engine_->FindFirst<FPSPlayer>();
        ASSERT_NE(player, nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            touch::TouchInput::BeginFrame();
            engine_->Frame(playertest::kFrame);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* g = scene::FindObject(*engine_, path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }

    GameNpcHealth& Health(const std::string& npc) { return Get<GameNpcHealth>(npc); }
    kit::NpcController& Brain(const std::string& npc) { return Get<kit::NpcController>(npc); }
    LocationDamage& Zone(const std::string& path) { return Get<LocationDamage>(path); }
    engine::GameObject& Icon(const std::string& name) { return Object("/Icons/" + name); }

    template <class T>
    T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + path);
        return *c;
    }
    engine::Transform* Weapon() { return &player->WeaponInventoryComponent->currentWeaponUnit->transform(); }
    engine::Vec3 PlayerEye() { return player->transform().position() + engine::Vec3(0, 1.6f, 0); }

    FPSPlayer* player = nullptr;
    std::unique_ptr<engine::Engine> engine_;

    // A player shot on a zone from `distance` units in front of it.
    void PlayerShot(const std::string& zone, float damage, float distance = 5) {
        engine::GameObject& z = Object(zone);
        const engine::Vec3 from = z.transform().position() + z.transform().forward() * distance;
        Zone(zone).ApplyDamage(damage, -z.transform().forward(), from, Weapon(), true, false);
    }

private:
    testsupport::TempDir dir_;
    testsupport::BoundServices services_{5, dir_.path(), testsupport::DataDir()};
    const scene::SceneLoader* loader_ = &services_.loader();
    std::string text_;
};

}  // namespace combattest
