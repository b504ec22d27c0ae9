/*
 * Runs the scene loader against small JSON files written to a temporary folder and checks the
 * objects, references and error messages that come out. Most tests write their prefabs, call Boot
 * to load the scene "Test" through the engine, then look objects up by path with At and Get. Fault
 * tests skip Boot: ErrorOf feeds text straight to a loader of its own and hands back the message.
 * The loader reads the asset list when it is constructed, so files must be on disk before a loader
 * is made.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/Paths.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/StateHash.h"
#include "platform/scene/tests/TestTypes.h"
#include "support/TestSupport.h"
#include "support/Services.h"

using namespace scenetest;
using engine::GameObject;

namespace {

// A data folder of its own for each test, and an engine that loads its scene "Test" as the game does.
class SceneData : public ::testing::Test {
protected:
    // Must stay above data, whose initialiser calls tmp.path(); members are initialised in the
    // order they are declared.
    testsupport::TempDir tmp;
    std::filesystem::path data = tmp.path() / "data";
    testsupport::BoundServices services;  // the test's own services, bound first and gone last
    engine::Engine engine;
    // Null until Boot runs. Tests that never boot make a local loader instead.
    std::unique_ptr<scene::SceneLoader> loader;

    // Runs before each test body, so the types are registered and an asset list exists before any
    // loader is built. Tests refer to "sprite:aim" as the known asset and "sprite:nope" as the
    // unknown one.
    void SetUp() override {
        RegisterTestTypes();
        Write("assets.json", R"({ "assets": { "sprite:aim": { "builtin": "crosshair" } } })");
    }
    void Write(const std::string& rel, const std::string& text) { testsupport::WriteFile(data / rel, text); }

    // Writes the scene file first, then makes the loader, then hands the engine its build list and
    // builder, because LoadSceneNow needs all of them in place. It must keep returning void:
    // ASSERT_TRUE leaves the function with a plain return.
    void Boot(const std::string& sceneText) {
        Write("scenes/Test.json", sceneText);
        loader = std::make_unique<scene::SceneLoader>(data);
        engine.SetBuildList({"Test"});
        engine.SetSceneBuilder(loader->Builder());
        ASSERT_TRUE(engine.LoadSceneNow("Test"));
    }
    // Throws instead of returning null, so a wrong path ends the test with that path in the
    // message rather than with a null dereference.
    GameObject& At(const std::string& path) {
        GameObject* g = scene::FindObject(engine, path);
        if (!g) throw std::runtime_error("no object at " + path);
        return *g;
    }
    template <class T>
    T& Get(const std::string& path) {
        // Yields one component even if the object holds several of type T; tests that need them
        // all use GetComponents.
        T* c = At(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no component at " + path);
        return *c;
    }
    // The message a scene text fails with, or "(loaded)".
    std::string ErrorOf(const std::string& text) {
        // A fresh loader and a scene outside the engine for each call, so one faulty text leaves
        // nothing behind for the next. The file name passed to LoadText is only a label for
        // messages; the scene text comes from the argument and is never written to disk.
        scene::SceneLoader l(data);
        engine::Scene s("Test", -1);
        try {
            l.LoadText(s, text, "data/scenes/Test.json");
        } catch (const scene::LoadError& e) {
            return e.what();
        }
        return "(loaded)";
    }
};

// Hub is written first yet points at objects that come later, so references can only be resolved
// once the whole file has been created. Child indices count from 0: "/World/[1]" is Near, the
// second child of World, and "/World/[1]/[0]" is Leaf. "//Leaf" finds the same object by name at
// any depth, and null leaves the reference empty.
TEST_F(SceneData, ReferencesResolveForwardByPathTypeAndChildIndex) {
    Boot(R"({ "scene": "Test", "objects": [
      // Hub refers to objects written after it
      { "name": "Hub", "components": [
          { "type": "Link", "target": "/World/Far", "health": "/World/Far#Health",
            "points": ["/World/Far", "/World/[1]", "/World/[1]/[0]", "//Leaf", null],
            "counts": [5, 0, 9], "labels": ["a", "b c"], "tint": "#FF000080", "sprite": "sprite:aim",
            "onClick": [ { "target": "/Hub#Link", "method": "Ping", "arg": 3 } ],
            "offset": [1, 2.5, -3], "flag": true, "faction": "Enemy" },
          { "type": "Link", "health": "/World/Far" } ] },
      { "name": "World", "children": [
          { "name": "Far", "components": [ { "type": "Health", "hitPoints": 7 } ] },
          { "name": "Near", "children": [ { "name": "Leaf" } ] } ] } ] })");
    GameObject& hub = At("/Hub");
    std::vector<Link*> links;
    hub.GetComponents(links);
    // Stops the test here if the count is wrong, since links[0] and links[1] are read below.
    ASSERT_EQ(links.size(), 2u);
    Link& a = *links[0];
    EXPECT_EQ(a.target.get(), &At("/World/Far"));
    ASSERT_TRUE(a.health);
    EXPECT_EQ(a.health->hitPoints, 7);
    ASSERT_EQ(a.points.size(), 5u);
    EXPECT_EQ(a.points[1].get(), &At("/World/Near"));
    EXPECT_EQ(a.points[2].get(), &At("/World/Near/Leaf"));
    EXPECT_EQ(a.points[3].get(), &At("/World/Near/Leaf"));
    EXPECT_EQ(a.points[4].get(), nullptr);
    EXPECT_EQ(a.counts, (std::vector<int>{5, 0, 9}));
    EXPECT_EQ(a.labels, (std::vector<std::string>{"a", "b c"}));
    // The last two hex digits are alpha: 80 is 128, giving 128/255, while FF gives 1 for red.
    EXPECT_EQ(a.tint, (engine::Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(a.sprite.name, "sprite:aim");
    EXPECT_EQ(a.offset, engine::Vec3(1, 2.5f, -3));
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.faction, Faction::Enemy);
    // Runs the call described in the JSON: Ping on this same component with 3, which shows up in
    // pinged.
    a.onClick.Invoke();
    EXPECT_EQ(a.pinged, 3);
    // A bare path takes the first component of the field's type.
    EXPECT_EQ(links[1]->health.get(), &Get<Health>("/World/Far"));
    // Fields were in place before the scene woke.
    EXPECT_EQ(a.awakeCalls, 1);
    // Awake recorded what it saw, so these values prove that even the forward reference was
    // resolved before Awake ran, not just by the end of the load.
    EXPECT_EQ(a.targetAtAwake, &At("/World/Far"));
    EXPECT_EQ(a.countsAtAwake, 3u);
}

// Covers the keys that belong to the object rather than to a component, and how the active flag of
// an object and the enabled flag of a component act separately.
TEST_F(SceneData, ObjectKeysSetFlagsTransformAndRect) {
    Boot(R"({ "scene": "Test", "objects": [
      { "name": "Panel", "active": false, "tag": "Menu", "layer": 5, "position": [1, 2, 3],
        "rotation": [0, 90, 0], "scale": 2, "rect": { "sizeDelta": [300, 40] },
        "components": [ { "type": "Link" }, { "type": "Link", "enabled": false } ] },
      { "name": "On", "components": [ { "type": "Link", "enabled": false } ] } ] })");
    GameObject& panel = At("/Panel");
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(panel.tag, "Menu");
    EXPECT_EQ(panel.layer, 5);
    EXPECT_EQ(panel.transform().localPosition(), engine::Vec3(1, 2, 3));
    // The angle is given in degrees and read back from the stored rotation, so it is compared with
    // a tolerance; the position is stored as written and compared exactly.
    EXPECT_NEAR(panel.transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(panel.transform().localScale(), 2);
    // The "rect" key sits beside "components" in the file but ends up as a Rect component on the
    // object.
    EXPECT_EQ(Get<Rect>("/Panel").sizeDelta, engine::Vec2(300, 40));
    std::vector<Link*> links;
    panel.GetComponents(links);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_TRUE(links[0]->enabled());
    EXPECT_FALSE(links[1]->enabled());
    EXPECT_EQ(links[0]->awakeCalls, 0);  // an inactive object does not wake
    Link& off = Get<Link>("/On");
    EXPECT_EQ(off.awakeCalls, 1);  // a disabled component wakes, but is not enabled
    EXPECT_FALSE(off.isActiveAndEnabled());
}

// Follows one prefab through two scene instances and a variant. Paths starting with "." are taken
// from the root of the prefab instance, wherever that is placed, while paths starting with "/" are
// taken from the scene. Override keys are paths from the instance root too, with or without "./";
// "[1]" is Camera, since Body is child 0.
TEST_F(SceneData, PrefabInstancesTakeOverridesAndRebaseTheirPaths) {
    Write("prefabs/soldier.json", R"(// a soldier: its weapon points at its own body
      { "name": "Soldier", "tag": "Enemy", "components": [ { "type": "Health", "hitPoints": 100 } ],
        "children": [
          { "name": "Body", "components": [ { "type": "Health", "hitPoints": 10 } ] },
          { "name": "Camera", "children": [
              { "name": "Weapon", "components": [
                  { "type": "Link", "target": ".", "health": "./Body#Health", "points": ["./Camera", "/Level"] } ] } ] },
          { "prefab": "scope", "parent": "./Camera", "components": [ { "type": "Link", "target": "./Body" } ] } ] })");
    Write("prefabs/scope.json", R"({ "name": "Scope", "components": [ { "type": "Link", "health": "./Lens#Health" } ],
        "children": [ { "name": "Lens", "components": [ { "type": "Health", "hitPoints": 1 } ] } ] })");
    // Names another prefab as its base, so Officer gets all of the soldier's tree, renamed at the
    // root and with Body's hitPoints changed from 10 to 20.
    Write("prefabs/officer.json", R"({ "prefab": "soldier", "name": "Officer",
        "overrides": { "Body": { "components": [ { "type": "Health", "hitPoints": 20 } ] } } })");
    Boot(R"({ "scene": "Test", "objects": [
      { "name": "Level", "children": [ { "name": "Group" } ] },
      { "prefab": "soldier", "name": "E1", "parent": "/Level/Group", "position": [4, 0, 12],
        "components": [ { "type": "Health", "armour": 2 } ],
        "children": [ { "name": "Marker" } ],
        "overrides": {
          "Body": { "components": [ { "type": "Health", "hitPoints": 50 } ] },
          "./Camera/Weapon": { "active": false },
          "[1]": { "components": [ { "type": "Link", "target": "./Body" } ] } } },
      { "prefab": "soldier", "name": "E2", "parent": "/Level/Group" },
      { "prefab": "officer", "parent": "/Level" } ] })");

    GameObject& e1 = At("/Level/Group/E1");
    EXPECT_EQ(e1.tag, "Enemy");
    // The position comes from the instance in the scene, while the tag above comes from the
    // prefab, which the instance does not override.
    EXPECT_EQ(e1.transform().localPosition(), engine::Vec3(4, 0, 12));
    // The instance's component merged into the prefab's: one Health with both values.
    std::vector<Health*> rootHealth;
    e1.GetComponents(rootHealth);
    ASSERT_EQ(rootHealth.size(), 1u);
    EXPECT_EQ(rootHealth[0]->hitPoints, 100);
    EXPECT_EQ(rootHealth[0]->armour, 2);
    // Children added by the instance follow those of the prefab. Body is 0 and Camera is 1; Scope
    // takes no place here because its "parent" puts it under Camera, so Marker is 2.
    EXPECT_EQ(e1.child(2), &At("/Level/Group/E1/Marker"));

    // E1's override must not leak into the prefab data that E2 is built from: 50 on one, still 10
    // on the other.
    EXPECT_EQ(Get<Health>("/Level/Group/E1/Body").hitPoints, 50);
    EXPECT_EQ(Get<Health>("/Level/Group/E2/Body").hitPoints, 10);
    EXPECT_FALSE(At("/Level/Group/E1/Camera/Weapon").activeSelf());
    EXPECT_TRUE(At("/Level/Group/E2/Camera/Weapon").activeSelf());

    // Both instances must point into their own tree. For E2, "." on the Weapon means
    // /Level/Group/E2, not the Weapon itself, and "./Body#Health" means the Health on E2's Body.
    // Only "/Level" leads to the same object for both. E1's Weapon is inactive here, and its
    // references are resolved all the same.
    for (const std::string root : {"/Level/Group/E1", "/Level/Group/E2"}) {
        Link& w = Get<Link>(root + "/Camera/Weapon");
        EXPECT_EQ(w.target.get(), &At(root)) << root;
        EXPECT_EQ(w.health.get(), &Get<Health>(root + "/Body")) << root;
        ASSERT_EQ(w.points.size(), 2u);
        EXPECT_EQ(w.points[0].get(), &At(root + "/Camera")) << root;
        EXPECT_EQ(w.points[1].get(), &At("/Level")) << root;
    }
    // A prefab inside a prefab: its own paths start at its root, the outer file's at the outer root.
    Link& scope = Get<Link>("/Level/Group/E2/Camera/Scope");
    // This Link was added where the soldier file places the scope, so "./Body" starts at the
    // soldier's root.
    EXPECT_EQ(scope.target.get(), &At("/Level/Group/E2/Body"));
    // This field was written in scope.json, so "./Lens" starts at Scope. Both values sit on one
    // merged Link, although their paths have different starting points.
    EXPECT_EQ(scope.health.get(), &Get<Health>("/Level/Group/E2/Camera/Scope/Lens"));
    // An override may add a component the prefab lacks.
    EXPECT_EQ(Get<Link>("/Level/Group/E1/Camera").target.get(), &At("/Level/Group/E1/Body"));
    // The Link was added to Camera through E1's override alone, so E2's Camera must have none.
    EXPECT_EQ(At("/Level/Group/E2/Camera").GetComponent<Link>(), nullptr);
    // A variant: a prefab built on another, with its own overrides.
    EXPECT_EQ(Get<Health>("/Level/Officer/Body").hitPoints, 20);
    // The "." written in the soldier file follows the variant's root, which is now named Officer.
    EXPECT_EQ(Get<Link>("/Level/Officer/Camera/Weapon").target.get(), &At("/Level/Officer"));
}

// Covers prefabs created while the scene runs: by parent, at the top level through the current
// loader, and at a given pose. Each success adds one to Link::awakeTotal, and the failures at the
// end must leave that total, the root count and the children of /Level as they were.
TEST_F(SceneData, InstantiateSetsFieldsBeforeAwakeAndAttachesNothingOnError) {
    Write("prefabs/pickup.json", R"({ "name": "Pickup", "position": [0, 5, 0], "components": [ { "type": "Link", "target": "./Glow", "counts": [1, 2] } ],
        "children": [ { "name": "Glow" } ] })");
    Write("prefabs/broken.json", R"({ "name": "Broken", "components": [ { "type": "Link", "target": "/Nowhere" } ] })");
    Boot(R"({ "scene": "Test", "objects": [ { "name": "Level", "position": [10, 0, 0] } ] })");

    // The counter is static and shared by all Links, so it is cleared to make the totals below
    // start from this point. The booted scene has no Link of its own.
    Link::awakeTotal = 0;
    GameObject& g = loader->Instantiate("pickup", &At("/Level"));
    EXPECT_EQ(g.Path(), "/Level/Pickup");
    EXPECT_EQ(g.transform().position(), engine::Vec3(10, 5, 0));  // the prefab's pose, local to the parent
    Link& link = Get<Link>("/Level/Pickup");
    EXPECT_EQ(link.awakeCalls, 1);
    // The new object's fields are set before Awake here too, just as in a scene load.
    EXPECT_EQ(link.targetAtAwake, &At("/Level/Pickup/Glow"));
    EXPECT_EQ(link.countsAtAwake, 2u);
    EXPECT_TRUE(link.activeAtAwake);
    EXPECT_TRUE(link.isActiveAndEnabled());

    // The free function scene::Instantiate takes no loader, so one has to be made current first.
    // It is cleared again straight after, because this loader lives only as long as the test.
    scene::SceneLoader::SetCurrent(loader.get());
    GameObject& top = scene::Instantiate("pickup");
    scene::SceneLoader::SetCurrent(nullptr);
    EXPECT_EQ(top.parent(), nullptr);
    // Without a parent, the object becomes a root of the active scene.
    EXPECT_EQ(top.scene(), engine.activeScene());
    EXPECT_EQ(Link::awakeTotal, 2);

    // The pose given here is in world space, unlike the prefab's own pose, which is local. With
    // /Level at x = 10, the object must still end up at x = 1, so its local x has to be -9.
    GameObject& placed = loader->Instantiate("pickup", engine::Vec3(1, 2, 3), engine::EulerDegrees({0, 90, 0}), &At("/Level"));
    EXPECT_EQ(placed.parent(), &At("/Level"));
    const engine::Vec3 p = placed.transform().position();
    EXPECT_NEAR(glm::distance(p, engine::Vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(placed.transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(Link::awakeTotal, 3);

    // Counted after the successful calls, so the comparison below covers only the two that fail.
    const size_t roots = engine.activeScene()->rootCount();
    EXPECT_THROW(loader->Instantiate("ghost"), scene::LoadError);
    try {
        loader->Instantiate("broken", &At("/Level"));
        ADD_FAILURE() << "a dangling reference loaded";
    } catch (const scene::LoadError& e) {
        // The path in the message is /Broken, not /Level/Broken, although /Level was given as the
        // parent.
        EXPECT_STREQ(e.what(), "data/prefabs/broken.json: /Broken: field 'target' on Link: no object at '/Nowhere'");
    }
    EXPECT_EQ(engine.activeScene()->rootCount(), roots);
    // The two children are the first pickup and the placed one. They share the name Pickup, which
    // two roots in a scene file may not do.
    EXPECT_EQ(At("/Level").childCount(), 2u);
    // Still 3: Awake did not run for the failed prefab, although it has a Link.
    EXPECT_EQ(Link::awakeTotal, 3);
}

// Compares whole messages, so a change of wording in the loader has to be made here as well. A
// message names the file, then the object, then the field or key at fault.
TEST_F(SceneData, EveryKindOfFaultIsOneExactLine) {
    Write("prefabs/loop.json", R"({ "prefab": "loop" })");
    // Together with pong, this makes a cycle of two files: ping uses pong, whose child uses ping
    // again. The loader has to notice the repeat through the chain, not just a prefab that names
    // itself.
    Write("prefabs/ping.json", R"({ "prefab": "pong" })");
    Write("prefabs/pong.json", R"({ "name": "Pong", "children": [ { "prefab": "ping" } ] })");
    Write("prefabs/crate.json", R"({ "name": "Crate" })");
    Write("prefabs/broken.json", R"({ "name": "Broken", "components": [ { "type": "Health", "hp": 1 } ] })");
    // Wraps a list of objects in a valid scene, so each case shows only the part that is wrong.
    // Cases about the file itself spell out the whole text.
    auto scene = [](const std::string& objects) { return R"({ "scene": "Test", "objects": [ )" + objects + " ] }"; };
    // The prefix of faults found in the scene text. A fault inside a prefab names the prefab's
    // file instead, but with the object's path in the scene, as in /A/B1 for the broken prefab
    // placed under /A.
    const std::string f = "data/scenes/Test.json: ";
    const struct {
        std::string text, expected;
    } cases[] = {
        {scene(R"({ "name": "A", "components": [ { "type": "Nope" } ] })"), f + "/A: unknown component type 'Nope'"},
        {scene(R"({ "name": "A", "components": [ { "type": "Health", "hp": 1 } ] })"), f + "/A: unknown field 'hp' on Health"},
        {scene(R"({ "name": "A", "components": [ { "type": "Health", "kills": 3 } ] })"),
         f + "/A: field 'kills' on Health is runtime state, which the game sets while it runs and scene data may not"},
        {scene(R"({ "name": "A", "components": [ { "type": "Health", "hitPoints": "ten" } ] })"),
         f + "/A: field 'hitPoints' on Health: expected an integer"},
        {scene(R"({ "name": "A", "components": [ { "type": "Link", "counts": [1, "x"] } ] })"),
         f + "/A: field 'counts' on Link: element 1: expected an integer"},
        {scene(R"({ "name": "A", "components": [ { "type": "Link", "faction": "Pirates" } ] })"),
         f + "/A: field 'faction' on Link: expected one of Player, Enemy, Neutral"},
        {scene(R"({ "name": "A", "children": [ { "name": "B", "components": [ { "type": "Link", "target": "/A/C" } ] } ] })"),
         f + "/A/B: field 'target' on Link: no object at '/A/C'"},
        {scene(R"({ "name": "A", "components": [ { "type": "Link", "health": "/A#Health" } ] })"),
         f + "/A: field 'health' on Link: '/A' has no Health component"},
        {scene(R"({ "name": "A", "components": [ { "type": "Link", "onClick": [ { "target": "/A#Link", "method": "Pong" } ] } ] })"),
         f + "/A: field 'onClick' on Link: call 0: '/A#Link' has no handler 'Pong'"},
        {scene(R"({ "name": "A", "components": [ { "type": "Link", "sprite": "sprite:nope" } ] })"),
         f + "/A: field 'sprite' on Link: unknown asset 'sprite:nope' (not in data/assets.json)"},
        {scene(R"({ "name": "A", "components": [ { "type": "Link", "target": "./B" } ] })"),
         f + "/A: field 'target' on Link: './B': paths starting with './' only work inside a prefab"},
        {scene(R"({ "name": "A", "components": [ { "type": "Link", "target": "A" } ] })"),
         f + "/A: field 'target' on Link: 'A' is not a path: write \"/Root/Child\""},
        {scene(R"({ "name": "A", "postion": [0, 0, 0] })"), f + "/A: unknown key 'postion'"},
        {scene(R"({ "name": "A", "layer": 32 })"), f + "/A: 'layer' must be an integer from 0 to 31"},
        {scene(R"({ "name": "A", "position": [0, 0] })"), f + "/A: 'position' must be [x, y, z]"},
        {scene(R"({ "name": "A", "scale": [1, 1, 1] })"), f + "/A: 'scale' must be one number (scale is uniform)"},
        {scene(R"({ "name": "A/B" })"), f + "/objects[0]: the name 'A/B' may not hold '/', '#' or control characters"},
        {scene(R"({ "components": [] })"), f + "/objects[0]: an object needs a 'name'"},
        {scene(R"({ "name": "A" }, { "name": "A" })"), f + "/A: two root objects are named 'A'"},
        {scene(R"({ "name": "B", "parent": "/C" }, { "name": "C" })"),
         f + "/B: parent '/C' is not an object created earlier in this file"},
        {scene(R"({ "name": "A", "overrides": {} })"), f + "/A: 'overrides' only go with a 'prefab'"},
        {scene(R"({ "prefab": "ghost", "name": "G" })"), f + "/G: missing prefab 'ghost' (no data/prefabs/ghost.json)"},
        {scene(R"({ "prefab": "../scenes/Test" })"), f + "/objects[0]: bad prefab name '../scenes/Test'"},
        {scene(R"({ "prefab": "crate", "overrides": { "Lid": { "active": false } } })"),
         f + "/Crate: override path 'Lid' matches nothing in prefab 'crate'"},
        {scene(R"({ "prefab": "crate", "overrides": { "": { "enabled": false } } })"),
         f + "/Crate: unknown override key 'enabled'"},
        {scene(R"({ "name": "A" }, { "prefab": "broken", "name": "B1", "parent": "/A" })"),
         "data/prefabs/broken.json: /A/B1: unknown field 'hp' on Health"},
        {scene(R"({ "prefab": "loop" })"), "data/prefabs/loop.json: /(loop): prefab 'loop' instantiates itself"},
        {scene(R"({ "prefab": "ping" })"), "data/prefabs/pong.json: /Pong/children[0]: prefab 'ping' instantiates itself"},
        {"{ \"scene\": \"Test\",\n  \"objects\": [ { \"name\": } ] }",
         f + "bad JSON at line 2, column 26: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {R"({ "scene": "Test", "objects": [ { "name": "A", "position": [1e400, 0, 0] } ] })",
         f + "bad JSON: number overflow parsing '1e400'"},
        {std::string(600, '[') + std::string(600, ']'), f + "bad JSON: nested deeper than 512 levels"},
        {R"({ "scene": "Test" })", f + "a scene file needs \"objects\": [ ... ]"},
        {R"({ "scene": "Test", "objects": [], "lights": [] })", f + "unknown key 'lights'"},
    };
    // Uses EXPECT, so one wrong message does not hide the others, and prints the scene text to
    // show which case it was.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.expected) << c.text;
}

// Checks the step from a scene name to its file: the file must be readable, and the name inside
// must match the name asked for. It also checks that LoadText refuses a scene the engine already
// runs.
TEST_F(SceneData, SceneFilesAreFoundByNameAndMustSayWhichSceneTheyHold) {
    Write("scenes/Other.json", R"({ "scene": "Another", "objects": [] })");
    // No Boot here, so scenes/Test.json does not exist, which is just what the first message below
    // reports.
    scene::SceneLoader l(data);
    engine.SetBuildList({"Test", "Other"});
    engine.SetSceneBuilder(l.Builder());
    // The builder runs inside LoadSceneNow, so this also shows that a LoadError passes through the
    // engine to the caller unchanged.
    auto message = [&](const char* name) -> std::string {
        try {
            engine.LoadSceneNow(name);
        } catch (const scene::LoadError& e) {
            return e.what();
        }
        return "(loaded)";
    };
    EXPECT_EQ(message("Test"), "data/scenes/Test.json: cannot read the scene file");
    EXPECT_EQ(message("Other"), "data/scenes/Other.json: the file names scene 'Another', expected 'Other'");
    // CreateScene gives a scene that counts as running, unlike the separate engine::Scene that
    // ErrorOf loads into.
    engine::Scene& live = engine.CreateScene("Live");
    try {
        l.LoadText(live, R"({ "scene": "Live", "objects": [ { "name": "A" } ] })", "data/scenes/Live.json");
        ADD_FAILURE() << "loaded into a running scene";
    } catch (const scene::LoadError& e) {
        EXPECT_STREQ(e.what(), "data/scenes/Live.json: scene 'Live' is already running; load into a fresh scene");
    }
    // The refusal must come before anything is created, so object A may not be there.
    EXPECT_EQ(live.rootCount(), 0u);
}

// Covers the three kinds of asset entry and how each is turned into a source string, then lists
// that must make the constructor fail.
TEST_F(SceneData, AssetListIsCheckedWhenTheLoaderStarts) {
    // Replaces the list written by SetUp; the loader made on the next line reads this one.
    Write("assets.json", R"({ "assets": { "sprite:aim": { "file": "sprites/aim.png" }, "clip:pain": { "builtin": "tone", "length": 0.4 },
                                          "material:red": { "colour": [1, 0, 0, 1] } } })");
    scene::SceneLoader l(data);
    // A file comes back as its path, while the other kinds get a prefix: "builtin:" and the name,
    // or "colour:" and the array as compact JSON.
    EXPECT_EQ(l.AssetSource("sprite:aim"), "sprites/aim.png");
    EXPECT_EQ(l.AssetSource("clip:pain"), "builtin:tone");
    EXPECT_EQ(l.AssetSource("material:red"), "colour:[1,0,0,1]");
    EXPECT_EQ(l.AssetSource("sprite:none"), "");
    // The entry is dereferenced on the next line, so a null must stop the test here.
    ASSERT_NE(l.AssetEntry("clip:pain"), nullptr);
    // AssetEntry gives the whole JSON entry, so extra keys such as "length" stay readable. Read as
    // a float, 0.4 rounds to the same value as 0.4f, so the exact comparison holds.
    EXPECT_EQ(l.AssetEntry("clip:pain")->at("length").get<float>(), 0.4f);

    const struct {
        std::string text, expected;
    } bad[] = {
        {R"({ "assets": { "aim": { "file": "a.png" } } })",
         "data/assets.json: asset names are KIND:NAME, such as \"sprite:aim\"; got 'aim'"},
        {R"({ "assets": { "sprite:aim": { "file": "a.png", "builtin": "x" } } })",
         "data/assets.json: 'sprite:aim' needs exactly one of \"file\", \"builtin\" or \"colour\""},
        {R"({ "sprites": {} })", "data/assets.json: the asset list is { \"assets\": { NAME: { \"file\": ... } } }"},
    };
    // Each pass overwrites the file before it makes a loader, and the constructor itself must
    // throw; reaching ADD_FAILURE means the bad list was accepted.
    for (const auto& c : bad) {
        Write("assets.json", c.text);
        try {
            scene::SceneLoader broken(data);
            ADD_FAILURE() << "loaded " << c.text;
        } catch (const scene::LoadError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

// Looks up objects and components in a booted scene, including some below the inactive object
// Hidden. Lookups that match nothing give null, while writing a field with a path that matches
// nothing throws.
TEST_F(SceneData, PathFormsOfScriptsFindObjectsAndComponents) {
    Boot(R"({ "scene": "Test", "objects": [
      { "name": "HUD", "components": [ { "type": "Link" } ], "children": [ { "name": "Hidden", "active": false, "children": [
          { "name": "Counter3", "children": [ { "name": "Label", "components": [ { "type": "Health" } ] } ] } ] } ] } ] })");
    EXPECT_EQ(scene::FindObject(engine, "//Counter3"), &At("/HUD/Hidden/Counter3"));
    // A search and an index can be combined: find Counter3 at any depth, then take its first
    // child, Label.
    EXPECT_EQ(scene::FindObject(engine, "//Counter3/[0]"), &At("/HUD/Hidden/Counter3/Label"));
    // At the top level an index counts the roots, so this is HUD and then its first child.
    EXPECT_EQ(scene::FindObject(engine, "/[0]/[0]"), &At("/HUD/Hidden"));
    EXPECT_EQ(scene::FindObject(engine, "/HUD/[5]"), nullptr);
    EXPECT_EQ(scene::FindObject(engine, "/HUD/Nope"), nullptr);
    // With no name between "//" and "#", the component type alone decides the match; Label is the
    // one object here with a Health.
    EXPECT_EQ(scene::FindComponent(engine, "//#Health"), &Get<Health>("/HUD/Hidden/Counter3/Label"));
    EXPECT_EQ(scene::FindComponent(engine, "//Label#Health"), &Get<Health>("/HUD/Hidden/Counter3/Label"));
    EXPECT_EQ(scene::FindComponent(engine, "/HUD#Health"), nullptr);
    EXPECT_EQ(scene::FindComponent(engine, "//#Nope"), nullptr);

    // A running game's field writes resolve the same forms against the loaded scenes.
    Link& link = Get<Link>("/HUD");
    // Fields are written by name through the registry, so the test needs the type record of this
    // Link.
    const engine::TypeInfo& type = *engine::Registry::Get().Of(link);
    // The second argument is the object that "./" paths start from. That is why "./Hidden" works
    // below, whereas in scene text such a path is refused outside a prefab.
    scene::LiveResolver resolver(loader.get(), &At("/HUD"));
    type.FindField("health")->set(link, "//Counter3/[0]#Health", resolver);
    EXPECT_EQ(link.health.get(), &Get<Health>("/HUD/Hidden/Counter3/Label"));
    type.FindField("target")->set(link, "./Hidden", resolver);
    EXPECT_EQ(link.target.get(), &At("/HUD/Hidden"));
    // A failed write throws FieldError here, not the LoadError that a fault in a file gives.
    EXPECT_THROW(type.FindField("target")->set(link, "/HUD/Gone", resolver), engine::FieldError);
    EXPECT_THROW(type.FindField("sprite")->set(link, "sprite:nope", resolver), engine::FieldError);
}

// Takes one hash as the reference, then makes one change at a time. Each change must alter the
// hash, and undoing it must bring back the very same value.
TEST_F(SceneData, StateHashFollowsEveryFieldFlagAndTransform) {
    const std::string text = R"({ "scene": "Test", "objects": [
      { "name": "A", "components": [ { "type": "Health", "hitPoints": 3 }, { "type": "Link", "target": "/B", "counts": [1] } ] },
      { "name": "B", "children": [ { "name": "C" } ] } ] })";
    Boot(text);
    const uint64_t first = scene::StateHash(engine);
    // Loading again builds new objects, so an equal hash shows that nothing tied to one particular
    // load, such as a memory address, gets into it.
    ASSERT_TRUE(engine.LoadSceneNow("Test"));
    EXPECT_EQ(scene::StateHash(engine), first);  // the same data loads to the same state

    // Taken after the second load, because objects found before it belong to the scene that was
    // replaced.
    Health& hp = Get<Health>("/A");
    const engine::TypeInfo* type = engine::Registry::Get().Of(hp);
    engine::GameObject& c = At("/B/C");
    // Each undo has to restore the state exactly, as the next change is compared with the same
    // first hash. The reference moves from /B to /B/C, the position by only 1e-6, and the new name
    // counts because it changes the object's path from /B/C to /B/D.
    const struct {
        const char* what;
        std::function<void()> change, undo;
    } changes[] = {
        {"field", [&] { hp.hitPoints = 4; }, [&] { hp.hitPoints = 3; }},
        {"array element", [&] { Get<Link>("/A").counts[0] = 2; }, [&] { Get<Link>("/A").counts[0] = 1; }},
        {"reference", [&] { Get<Link>("/A").target = &c; }, [&] { Get<Link>("/A").target = &At("/B"); }},
        {"active", [&] { c.SetActive(false); }, [&] { c.SetActive(true); }},
        {"enabled", [&] { hp.SetEnabled(false); }, [&] { hp.SetEnabled(true); }},
        {"position", [&] { c.transform().SetLocalPosition({1e-6f, 0, 0}); }, [&] { c.transform().SetLocalPosition({0, 0, 0}); }},
        {"name", [&] { c.SetName("D"); }, [&] { c.SetName("C"); }},
    };
    // Health must be registered: StateHash skips the fields of unregistered types, so the change
    // to hitPoints would go unnoticed.
    ASSERT_NE(type, nullptr);
    for (const auto& ch : changes) {
        ch.change();
        EXPECT_NE(scene::StateHash(engine), first) << ch.what;
        ch.undo();
        // A mismatch here means that undo left something behind, which would also make the later
        // checks worthless.
        EXPECT_EQ(scene::StateHash(engine), first) << ch.what;
    }
}

}  // namespace
