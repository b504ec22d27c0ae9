// The registered types as a level designer meets them: `mission-shooter --describe TYPE` is the
// reference for every field a scene may set, and what the game sets while it runs is refused in scene
// data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/tests/GameDataFixture.h"
#include "platform/engine/Registry.h"
#include "platform/scene/SceneLoader.h"

namespace {

using engine::FieldInfo;
using engine::Registry;
using engine::TypeInfo;

struct TypeList : game::testing::GameDataFixture {};

TEST_F(TypeList, EveryFieldASceneSetsSaysInOneLineWhatItDoes) {
    std::vector<std::string> unexplained;
    for (const TypeInfo* t : Registry::Get().All())
        for (const FieldInfo& f : t->fields) {
            if (f.runtime) continue;
            if (f.help.empty() || f.help.find('\n') != std::string::npos || f.help == f.name)
                unexplained.push_back(t->name + "." + f.name);
        }
    EXPECT_EQ(unexplained, std::vector<std::string>{});
}

// Cases: type, field, value, whether the game sets it while it runs (and a scene may not).
TEST_F(TypeList, SceneDataMaySetSettingsButNotWhatTheGameSetsWhileItRuns) {
    const struct {
        const char *type, *field, *value;
        bool runtime;
    } cases[] = {
        {"FPSPlayer", "hitTime", "3", true},
        {"FPSPlayer", "timeLastDamaged", "3", true},
        {"FPSPlayer", "Timer", "3", true},
        {"InputControl", "firePress", "true", true},
        {"PlayerMotor", "grounded", "true", true},
        {"WeaponUnit", "shootStartTime", "1", true},
        {"NpcHealth", "ragdollActive", "true", true},
        {"FPSPlayer", "healthRegenRate", "10", false},
        {"WeaponUnit", "fireRate", "0.5", false},
        {"NpcController", "sightRange", "30", false},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"({ "scene": "GamePlay", "objects": [ { "name": "A", "components": [ { "type": ")") +
                                 c.type + R"(", ")" + c.field + R"(": )" + c.value + " } ] } ] }";
        std::string error;
        NewEngine([&](engine::Scene& scene) {
            try {
                loader->LoadText(scene, text, "test scene");
            } catch (const std::exception& ex) {
                error = ex.what();
            }
            return true;
        }).LoadSceneNow("GamePlay");
        if (c.runtime)
            EXPECT_NE(error.find(std::string("field '") + c.field + "' on " + c.type + " is runtime state"),
                      std::string::npos)
                << c.type << "." << c.field << ": " << error;
        else
            EXPECT_EQ(error, "") << c.type << "." << c.field;
    }
}

}  // namespace
