#pragma once
// A small world for the physics tests: an engine with one scene, and helpers to place shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Physics.h"
#include "support/Services.h"

namespace physicstest {

using namespace engine;

inline constexpr double kStep = 0.02;  // one fixed step per frame

// Writes every physics callback it hears into a journal: "enter:Other", "exit:Other", "hit:Other".
struct Journal : Component {
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject().name()); }
    void OnCollisionEnter(Collision& c) override {
        events.push_back("hit:" + (c.gameObject ? c.gameObject->name() : std::string("?")));
        lastNormal = c.contacts.empty() ? Vec3(0) : c.contacts.front().normal;
    }
    Vec3 lastNormal{0};
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { engine.CreateScene("PhysicsTest"); }

    GameObject& Object(const std::string& name, Vec3 position = Vec3(0), GameObject* parent = nullptr) {
        GameObject& g = engine.CreateObject(name, parent);
        g.transform().SetLocalPosition(position);
        return g;
    }
    BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        auto& c = Object(name, position).AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    SphereCollider& Sphere(const std::string& name, Vec3 position, float radius, bool trigger = false) {
        auto& c = Object(name, position).AddComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }

    testsupport::BoundServices services;  // the test's own services, bound first and gone last
    Engine engine;
};

}  // namespace physicstest
