#pragma once
// A small world for the kit's tests: the project's data folder (prefabs and assets), a scene written in
// the test as JSON, and frames driven with touch input as a player would give it.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/EngineTypes.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/tests/MiniScene.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/BlastEffect.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ClipPlayer.h"
#include "platform/kit/ExplosiveProjectile.h"
#include "platform/kit/HandsMotion.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/KitMenu.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/LookController.h"
#include "platform/kit/NpcBodyZone.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/NpcRoster.h"
#include "platform/kit/OriginShifter.h"
#include "platform/kit/Pickups.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/Readouts.h"
#include "platform/kit/ScreenEffects.h"
#include "platform/kit/SoldierPose.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponPivotRig.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/scene/Paths.h"
#include "platform/scene/SceneLoader.h"
#include "platform/touch/TouchInput.h"
#include "support/Services.h"
#include "support/TestSupport.h"

namespace kittest {

inline constexpr double kFrame = 1.0 / 60.0;

// A floor whose top is y = 0, 60 by 60 units.
inline const char* kFloor =
    R"({ "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [60, 1, 60] } ] })";

// One engine with the kit's types and the project's prefabs.
// The engine's and the kit's types, in the order of the game's type list, without the game's.
inline void RegisterKitWorldTypes(engine::Registry& r) {
    platform::RegisterEngineTypes(r);
    kit::RegisterKitTypes(r);
}

class KitWorld {
public:
    KitWorld() {
        RegisterKitWorldTypes(engine::Registry::Get());
        engine::Log::ClearCapture();
    }
    virtual ~KitWorld() = default;
    KitWorld(const KitWorld&) = delete;
    KitWorld& operator=(const KitWorld&) = delete;

    // Loads a scene of these objects (a JSON list body) and runs its first frame.
    void Boot(const std::string& objects) {
        text_ = R"({ "scene": "KitTest", "objects": [ )" + objects + " ] }";
        engine.SetBuildList({"KitTest"});
        engine.SetSceneBuilder([this](engine::Scene& s) {
            loader_->LoadText(s, text_, "kit test scene");
            return true;
        });
        if (!engine.LoadSceneNow("KitTest")) throw std::runtime_error("the test scene did not load");
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            touch::TouchInput::BeginFrame();
            engine.Frame(kFrame);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    engine::GameObject& At(const std::string& path) {
        engine::GameObject* g = scene::FindObject(engine, path);
        if (!g) throw std::runtime_error("no object at " + path);
        return *g;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = At(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + path);
        return *c;
    }

    kit::PlayerContract& Player() { return Get<kit::PlayerContract>("//Player"); }
    void Aim(const std::string& path) {
        Get<kit::LookController>("//CameraParent").LookAt(At(path).transform().position());
    }
    void Aim(const engine::Vec3& point) { Get<kit::LookController>("//CameraParent").LookAt(point); }

private:
    // First: the types register into its registry.
    testsupport::BoundServices services_{7, {}, testsupport::DataDir()};
    const scene::SceneLoader* loader_ = &services_.loader();

public:
    engine::Engine engine;

private:
    std::string text_;
};

class KitTest : public ::testing::Test, public KitWorld {};

// The player rig at the origin, looking along +z.
inline std::string PlayerRig(const std::string& extra = "") {
    return R"({ "prefab": "player_rig", "name": "PlayerRig" )" + extra + " }";
}

inline std::string Npc(const std::string& prefab, const std::string& name, float x, float z, float yaw,
                       const std::string& extra = "") {
    return R"({ "prefab": ")" + prefab + R"(", "name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           ", 0, " + std::to_string(z) + R"(], "rotation": [0, )" + std::to_string(yaw) + ", 0] " + extra + " }";
}

}  // namespace kittest
