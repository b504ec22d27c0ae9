#pragma once
// A small scene built from JSON for the UI and media tests, in the shape of the game's scene files:
// objects with name, active, tag, position, rotation, "rect" and components whose fields go through
// the registry (so the tests also pin the registered field names). Objects are built inactive and
// switched to their wanted state at the end, so every component sees its fields before it wakes.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Text.h"
#include "platform/EngineTypes.h"
#include "support/Services.h"

namespace minis {

// The services of one test, bound for its length; among them a screen of the test's own (the
// default 1280 x 720 until the test sizes it).
struct TestScreen {
    testsupport::BoundServices bound;
    engine::ScreenState& state = bound.services().screen;
};

using engine::Json;

struct Resolver : engine::RefResolver {
    engine::GameObject* ResolveObject(const std::string& path) override {
        engine::GameObject* g = engine::Engine::Current().Find(path);
        if (!g) throw engine::FieldError("no object at '" + path + "'");
        return g;
    }
};

inline void SetFields(engine::Component& c, const Json& fields, const std::vector<std::string>& skip) {
    const engine::TypeInfo* info = engine::Registry::Get().Of(c);
    if (!info) throw std::runtime_error("component type is not registered");
    Resolver resolver;
    for (auto& [key, value] : fields.items()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        const engine::FieldInfo* f = info->FindField(key);
        if (!f) throw std::runtime_error("unknown field '" + key + "' on " + info->name);
        f->set(c, value, resolver);
    }
}

struct Pending {
    engine::GameObject* object;
    Json data;
};

inline void Create(engine::Engine& e, const Json& o, engine::GameObject* parent, std::vector<Pending>& out) {
    engine::GameObject& g = e.CreateObject(o.value("name", "GameObject"), parent);
    g.SetActive(false);
    if (o.contains("tag")) g.tag = o["tag"].get<std::string>();
    Resolver r;
    if (o.contains("position"))
        g.transform().SetLocalPosition(engine::FieldCodec<engine::Vec3>::Decode(o["position"], r));
    if (o.contains("rotation"))
        g.transform().SetLocalEulerAngles(engine::FieldCodec<engine::Vec3>::Decode(o["rotation"], r));
    out.push_back({&g, o});
    if (o.contains("children"))
        for (const Json& child : o["children"]) Create(e, child, &g, out);
}

// Builds the objects of {"objects": [...]} into the engine's current scene.
inline void Build(engine::Engine& e, const std::string& text) {
    const Json scene = Json::parse(text, nullptr, true, true);
    std::vector<Pending> made;
    for (const Json& o : scene.at("objects")) Create(e, o, nullptr, made);
    std::vector<std::pair<engine::Component*, const Json*>> comps;
    for (auto& p : made) {
        if (p.data.contains("rect")) {
            auto c = engine::Registry::Get().Find("RectTransform")->create();
            comps.push_back({&p.object->AddComponent(std::move(c)), &p.data["rect"]});
        }
        if (!p.data.contains("components")) continue;
        for (const Json& cj : p.data["components"]) {
            const engine::TypeInfo* t = engine::Registry::Get().Find(cj.at("type").get<std::string>());
            if (!t) throw std::runtime_error("unknown type " + cj.at("type").get<std::string>());
            engine::Component& c = p.object->AddComponent(t->create());
            if (!cj.value("enabled", true)) c.SetEnabled(false);
            comps.push_back({&c, &cj});
        }
    }
    // Fields after every object exists, so references resolve.
    for (auto& [c, fields] : comps) SetFields(*c, *fields, {"type", "enabled"});
    for (auto it = made.rbegin(); it != made.rend(); ++it) it->object->SetActive(it->data.value("active", true));
}

}  // namespace minis
