#pragma once
// Small component types the loader's tests and its fuzz target load scenes with.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace scenetest {

struct Health : engine::Component {
    int hitPoints = 0;
    float armour = 0;
    int kills = 0;  // runtime state: counted while the game runs
};

enum class Faction { Player, Enemy, Neutral };

// Holds one field of every kind the codecs read, and remembers what it saw when it woke.
struct Link : engine::Component {
    engine::Ref<engine::GameObject> target;
    engine::Ref<Health> health;
    std::vector<engine::Ref<engine::GameObject>> points;
    std::vector<int> counts;
    std::vector<std::string> labels;
    engine::Color tint;
    engine::Asset sprite;
    engine::EventList onClick;
    engine::Vec3 offset{0, 0, 0};
    bool flag = false;
    Faction faction = Faction::Neutral;

    static inline int awakeTotal = 0;
    int awakeCalls = 0;
    engine::GameObject* targetAtAwake = nullptr;
    size_t countsAtAwake = 0;
    bool activeAtAwake = false;
    int pinged = 0;

    void Awake() override {
        ++awakeTotal;
        ++awakeCalls;
        targetAtAwake = target.get();
        countsAtAwake = counts.size();
        activeAtAwake = gameObject().activeInHierarchy();
    }
    void Ping(int by) { pinged += by; }
};

// Stands in for the UI's rectangle so "rect" keys have a type to land in.
struct Rect : engine::Component {
    engine::Vec2 sizeDelta{100, 100};
    engine::Vec2 anchoredPosition{0, 0};
};

inline void RegisterTestTypes() {
    auto& r = engine::Registry::Get();
    r.Add<Health>("Health")
        .Field("hitPoints", &Health::hitPoints)
        .Field("armour", &Health::armour)
        .State("kills", &Health::kills, "counted while the game runs");
    r.Add<Link>("Link")
        .Field("target", &Link::target)
        .Field("health", &Link::health)
        .Field("points", &Link::points)
        .Field("counts", &Link::counts)
        .Field("labels", &Link::labels)
        .Field("tint", &Link::tint)
        .Field("sprite", &Link::sprite)
        .Field("onClick", &Link::onClick)
        .Field("offset", &Link::offset)
        .Field("flag", &Link::flag)
        .Enum("faction", &Link::faction,
              {{"Player", Faction::Player}, {"Enemy", Faction::Enemy}, {"Neutral", Faction::Neutral}})
        .Handler("Ping", &Link::Ping);
    r.Add<Rect>("RectTransform").Field("sizeDelta", &Rect::sizeDelta).Field("anchoredPosition", &Rect::anchoredPosition);
}

}  // namespace scenetest
