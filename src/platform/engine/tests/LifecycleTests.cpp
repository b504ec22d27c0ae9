/*
 * Drives an engine frame by frame and checks what components see of it: hook order, activation,
 * deferred destruction, transforms, messages, random numbers, frame time and range checks on
 * registered fields. The lifecycle tests attach a Journal that appends its hooks to a vector, then
 * read order and counts from that vector once Frame returns. The tests that use the registry or
 * the random generator bind services of their own first.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "support/Services.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Writes every hook it receives into a shared journal.
struct Journal : Component {
    std::vector<std::string>* out = nullptr;
    std::string id;
    // Silent until out is set, so a test decides from which point the hooks are recorded.
    void Note(const std::string& what) {
        if (out) out->push_back(id + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Activates its target from inside an Update, then forgets it, so that later frames do not disturb
// what the test itself does with the target.
struct Activator : Component {
    GameObject* target = nullptr;
    void Update() override {
        if (target) target->SetActive(true);
        target = nullptr;
    }
};

int Count(const std::vector<std::string>& j, const std::string& entry) {
    return static_cast<int>(std::count(j.begin(), j.end(), entry));
}

// An absent entry gives j.size(), which is past each real index, so a check that one entry comes
// before another fails when the first is missing.
size_t IndexOf(const std::vector<std::string>& j, const std::string& entry, size_t from = 0) {
    for (size_t i = from; i < j.size(); ++i)
        if (j[i] == entry) return i;
    return j.size();
}

}  // namespace

TEST(Lifecycle, HooksRunInOrderAndStartOnceBeforeFirstUpdate) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    auto& a = e.CreateObject("A").AddComponent<Journal>();
    a.out = &j;
    a.id = "a";
    // Awake and OnEnable already ran inside AddComponent, before the journal was set.
    e.Frame(kFrame);
    e.Frame(kFrame);
    EXPECT_EQ(Count(j, "a:Start"), 1);
    EXPECT_LT(IndexOf(j, "a:Start"), IndexOf(j, "a:Update"));
    EXPECT_LT(IndexOf(j, "a:Update"), IndexOf(j, "a:LateUpdate"));
    EXPECT_EQ(Count(j, "a:Update"), 2);
}

TEST(Lifecycle, ObjectActivatedMidFrameStartsNextFrameBeforeItsUpdate) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    GameObject& later = e.CreateObject("Later");
    // Switched off before the component is added, so Awake waits for the activation and the
    // journal is in place to record it.
    later.SetActive(false);
    auto& b = later.AddComponent<Journal>();
    b.out = &j;
    b.id = "b";
    auto& act = e.CreateObject("Activator").AddComponent<Activator>();
    act.target = &later;
    e.Frame(kFrame);  // Activator starts, and its Update activates Later
    // Awake and OnEnable come with the activation itself, but Start, Update and LateUpdate are all
    // held back for the rest of this frame.
    EXPECT_EQ((std::vector<std::string>{"b:Awake", "b:OnEnable"}), j);
    e.Frame(kFrame);
    // An assert, not an expect: the indexing below needs these entries to exist.
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(j[2], "b:Start");
    EXPECT_EQ(j[3], "b:Update");
    later.SetActive(false);
    later.SetActive(true);
    e.Frame(kFrame);
    // Going off and on again repeats OnDisable and OnEnable but not Awake or Start, so OnEnable
    // stands at 1 + 1 = 2.
    EXPECT_EQ(Count(j, "b:Start"), 1);
    EXPECT_EQ(Count(j, "b:Awake"), 1);
    EXPECT_EQ(Count(j, "b:OnEnable"), 2);
    EXPECT_EQ(Count(j, "b:OnDisable"), 1);
}

TEST(Lifecycle, DisabledComponentIsAwakeButNotStartedOrUpdated) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    GameObject& g = e.CreateObject("G");
    g.SetActive(false);
    auto& c = g.AddComponent<Journal>();
    c.out = &j;
    c.id = "c";
    // Disabled while its object is still inactive, so there is no OnEnable to record when the
    // object wakes, and no OnDisable either.
    c.SetEnabled(false);
    g.SetActive(true);
    e.Frame(kFrame);
    EXPECT_EQ((std::vector<std::string>{"c:Awake"}), j);
    c.SetEnabled(true);
    e.Frame(kFrame);
    // The Start that was held back runs in the first frame after enabling.
    EXPECT_EQ(Count(j, "c:Start"), 1);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    GameObject& g = e.CreateObject("G");
    auto& c = g.AddComponent<Journal>();
    c.out = &j;
    c.id = "c";
    // A Ref turns false once its object is gone, which shows the moment of destruction; a plain
    // pointer could not tell.
    Ref<GameObject> ref(&g);
    e.Frame(kFrame);
    Destroy(&g);
    EXPECT_TRUE(ref);  // still there until the frame ends
    e.Frame(kFrame);
    EXPECT_FALSE(ref);
    // The engine is still alive here, so both hooks came from the end of the frame and not from
    // teardown.
    EXPECT_EQ(Count(j, "c:OnDisable"), 1);
    EXPECT_EQ(Count(j, "c:OnDestroy"), 1);
    EXPECT_EQ(Count(j, "c:Update"), 2);  // it still ran its Update in the frame it was destroyed
}

TEST(Lifecycle, ChildrenFollowTheParentsActiveState) {
    Engine e;
    GameObject& parent = e.CreateObject("P");
    GameObject& child = e.CreateObject("C", &parent);
    EXPECT_TRUE(child.activeInHierarchy());
    parent.SetActive(false);
    // The child's own switch stays on, so it becomes active again with its parent and needs no
    // call of its own.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(child.Path(), "/P/C");
    // The same child is reached by its full path, by its bare name and, from the parent, by its
    // index in brackets.
    EXPECT_EQ(e.Find("/P/C"), &child);
    EXPECT_EQ(e.Find("C"), &child);
    EXPECT_EQ(parent.Find("[0]"), &child);
}

TEST(TransformMath, ParentRotationAndScaleCarryToWorldAndBack) {
    Engine e;
    GameObject& parent = e.CreateObject("P");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalRotation(EulerDegrees({0, 90, 0}));
    parent.transform().SetLocalScale(2);
    GameObject& child = e.CreateObject("C", &parent);
    child.transform().SetLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about y to (2, 0, 0),
    // then moved by the parent's (10, 0, 0) to x = 12.
    const Vec3 w = child.transform().position();
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    // The way back: world y is 5 above the parent, the turn about y leaves it alone, and dividing
    // by the parent's scale of 2 gives a local 2.5.
    child.transform().SetPosition({10, 5, 0});
    EXPECT_NEAR(child.transform().localPosition().y, 2.5f, 1e-4);
    // With true the child keeps its place in the world, so the scale of 2 it had from its parent
    // moves into its own local scale.
    child.SetParent(nullptr, true);
    EXPECT_NEAR(child.transform().position().y, 5, 1e-4);
    EXPECT_NEAR(child.transform().localScale(), 2, 1e-4);
    const Vec3 eul = ToEulerDegrees(EulerDegrees({30, 45, 0}));
    EXPECT_NEAR(eul.x, 30, 1e-3);
    EXPECT_NEAR(eul.y, 45, 1e-3);
}

// ---- messages -------------------------------------------------------------------------------------

namespace {
struct Receiver : Component {
    int hits = 0;
    int last = 0;
    void Hit() { ++hits; }
    void HitWith(int v) {
        ++hits;
        last = v;
    }
};
void RegisterReceiver() {
    // The strings are the names that the messages below are sent under; one handler takes no
    // argument and the other takes an int.
    Registry::Get().Add<Receiver>("TestReceiver").Handler("Hit", &Receiver::Hit).Handler("HitWith", &Receiver::HitWith);
}
}  // namespace

TEST(Messages, SendMessageUpwardsReachesAncestorsAndNeedsNoReceiver) {
    testsupport::BoundServices services;  // the test's own services, bound for its length
    RegisterReceiver();
    Engine e;
    GameObject& root = e.CreateObject("Root");
    auto& rootRx = root.AddComponent<Receiver>();
    GameObject& mid = e.CreateObject("Mid", &root);
    GameObject& leaf = e.CreateObject("Leaf", &mid);
    auto& leafRx = leaf.AddComponent<Receiver>();
    // The walk starts at the leaf itself and goes on past Mid, which has no receiver, so leaf and
    // root each get the 7.
    leaf.SendMessageUpwards("HitWith", 7);
    EXPECT_EQ(rootRx.hits, 1);
    EXPECT_EQ(rootRx.last, 7);
    EXPECT_EQ(leafRx.hits, 1);
    mid.SendMessage("Hit");  // nobody on Mid answers: nothing happens, nothing fails
    leaf.SendMessage("NoSuchMessage");
    // Both counts are still 1: the message sent to Mid went neither up to the root nor down to the
    // leaf.
    EXPECT_EQ(rootRx.hits, 1);
    EXPECT_EQ(leafRx.hits, 1);
}

// ---- random ---------------------------------------------------------------------------------------

TEST(RandomTest, SameSeedSameSequence) {
    testsupport::BoundServices services;  // the test's own services, bound for its length
    auto draw = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<float> v;
        // Adds a float draw to an integer draw, so both kinds must repeat for two sequences to
        // match.
        for (int i = 0; i < 16; ++i) v.push_back(Random::Value() + static_cast<float>(Random::Range(0, 100)));
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    Random::Seed(1);
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // The upper bound is left out: 3 or 4, not 5.
        const int r = Random::Range(3, 5);
        ASSERT_TRUE(r == 3 || r == 4);
    }
    // An empty range gives back its bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Bounds the other way round: the first is drawn, the second never.
    bool sawFirst = false;
    for (int i = 0; i < 2000; ++i) {
        // Leaves 200 possible values, 100 down to -99, so 2,000 draws give plenty of chances to
        // meet 100, and the seed set above keeps the run repeatable.
        const int r = Random::Range(100, -100);
        ASSERT_GT(r, -100);
        ASSERT_LE(r, 100);
        sawFirst = sawFirst || r == 100;
    }
    EXPECT_TRUE(sawFirst);
}

TEST(Time, SmoothDeltaEqualsDeltaForSteadyFramesAndScaleIsValidated) {
    Engine e;
    for (int i = 0; i < 10; ++i) e.Frame(kFrame);
    // An exact comparison: smoothing equal frames must not add even a rounding error.
    EXPECT_EQ(Time::smoothDeltaTime(), Time::deltaTime());
    Time::SetTimeScale(0.5f);
    e.Frame(kFrame);
    // Half of 1/60 s is about 0.0083 s; the unscaled time stays at about 0.0167 s.
    EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(kFrame * 0.5));
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(kFrame));
    // A negative scale is ignored and the last accepted one, 0.5, stays in force.
    Time::SetTimeScale(-1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Time::frameCount(), 11);
}

// ---- field values out of range ---------------------------------------------------------------------

namespace {
struct Ranged : Component {
    int count = 0;
    float speed = 0;
};
struct NoRefs : RefResolver {
    GameObject* ResolveObject(const std::string& path) override { throw FieldError("no " + path); }
};
}  // namespace

TEST(Registry, NumbersOutsideTheirTypeAreRefusedOrSaturatedNeverWrapped) {
    testsupport::BoundServices services;  // the test's own services, bound for its length
    Registry::Get().Add<Ranged>("TestRanged").Field("count", &Ranged::count).Field("speed", &Ranged::speed);
    const TypeInfo* t = Registry::Get().Find("TestRanged");
    Ranged r;
    NoRefs refs;
    // This is 2^32, which would wrap to 0 in a 32-bit int; the next value, 2^64 - 1, would wrap to
    // -1.
    EXPECT_THROW(t->FindField("count")->set(r, Json(4294967296LL), refs), FieldError);
    EXPECT_THROW(t->FindField("count")->set(r, Json(18446744073709551615ULL), refs), FieldError);
    // Larger than the largest float, which is about 3.4e38.
    EXPECT_THROW(t->FindField("speed")->set(r, Json(1e39), refs), FieldError);
    // The lowest int is still in range and has to be accepted exactly.
    t->FindField("count")->set(r, Json(-2147483648LL), refs);
    EXPECT_EQ(r.count, INT32_MIN);
    // Converting a loose value clamps where setting a field throws. The last case, 9000000000,
    // would become 410065408 if it wrapped.
    EXPECT_EQ(ValueAsInt(ValueFromJson(Json(1e30))), INT32_MAX);
    EXPECT_EQ(ValueAsInt(ValueFromJson(Json(-1e30))), INT32_MIN);
    EXPECT_EQ(ValueAsInt(ValueFromJson(Json(9000000000LL))), INT32_MAX);
}
