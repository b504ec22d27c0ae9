/*
 * Builds colliders, a body and a character controller as a scene would, from type names and JSON
 * field values looked up in the registry, then steps physics to see that a trigger made that way
 * reports what enters it. Registration has to come before the lookups.
 */
#include "PhysicsFixture.h"
#include "platform/engine/Registry.h"
#include "platform/engine/physics/Physics.h"

using namespace physicstest;

namespace {

// None of the fields set here refers to another object, so a request to resolve one throws and
// fails the test.
struct NoRefs : RefResolver {
    GameObject* ResolveObject(const std::string& path) override { throw FieldError("no object " + path); }
};

// Scenes name the physics types and set their fields by name; a trigger set up that way works.
TEST_F(PhysicsTest, ScenesBuildCollidersAndBodiesByName) {
    Registry& r = Registry::Get();
    for (int twice = 0; twice < 2; ++twice) {  // registering again is harmless
        RegisterColliderTypes(r);
        RegisterRigidbodyType(r);
        RegisterCharacterControllerType(r);
    }
    NoRefs refs;
    auto make = [&](GameObject& g, const char* type, const Json& fields) -> Component& {
        const TypeInfo* info = r.Find(type);
        EXPECT_NE(info, nullptr) << type;
        Component& c = g.AddComponent(info->create());
        for (auto& [name, value] : fields.items()) {
            const FieldInfo* f = info->FindField(name);
            EXPECT_NE(f, nullptr) << type << "." << name;
            // A missing field is reported above and then skipped, so the remaining fields are
            // still set.
            if (f) f->set(c, value, refs);
        }
        return c;
    };
    GameObject& zone = Object("Zone");
    auto& box = static_cast<BoxCollider&>(make(zone, "BoxCollider", {{"isTrigger", true}, {"size", {4, 4, 4}}}));
    EXPECT_TRUE(box.isTrigger);
    EXPECT_EQ(box.size, Vec3(4));

    GameObject& ball = Object("Ball", {10, 0, 0});
    make(ball, "Rigidbody", {{"isKinematic", true}, {"useGravity", false}, {"mass", 2.5}});
    make(ball, "SphereCollider", {{"radius", 0.25}, {"center", {0, 1, 0}}});
    make(Object("Pill", {0, 0, 30}), "CapsuleCollider", {{"radius", 1}, {"height", 3}, {"direction", 0}});
    make(Object("Hero", {0, 0, 60}), "CharacterController",
         {{"radius", 0.4}, {"height", 1.8}, {"slopeLimit", 50}, {"stepOffset", 0.4}, {"center", {0, 0.9, 0}}});
    EXPECT_EQ(ball.GetComponent<Rigidbody>()->mass, 2.5f);

    // The body is kinematic and has no gravity, so the move below is what brings it in: it started
    // at x = 10, well clear of a box 4 units wide.
    auto& journal = zone.AddComponent<Journal>();
    ball.transform().SetPosition({0, -1, 0});  // the sphere's centre sits one unit up: inside the zone
    Run(2);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"enter:Ball"}));
}

}  // namespace
