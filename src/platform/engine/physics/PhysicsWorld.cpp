#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"

namespace engine {

namespace {

// The world of the engine that ran the last look-up; cleared when that world goes.
Engine* g_cachedEngine = nullptr;
PhysicsWorld* g_cachedWorld = nullptr;

// Walks up from g, so a null g gives false and an object counts as its own ancestor.
bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* g) {
    for (; g; g = g->parent())
        if (g == ancestor) return true;
    return false;
}

// A root object has depth 0 and its child 1. StepBodies() sorts by this to move parents first.
int Depth(const GameObject& g) {
    int d = 0;
    for (const GameObject* p = g.parent(); p; p = p->parent()) ++d;
    return d;
}

Vec3 CapsuleAxis(int direction) {
    switch (direction) {
        case 0: return {1, 0, 0};
        case 2: return {0, 0, 1};
        // Direction 1 and any number outside 0 to 2 give the y axis.
        default: return {0, 1, 0};
    }
}

// How far a moving collider may stray from the box the moving tree holds for it before the tree
// is refitted: a few frames of a walk, a whole sway of a soldier's pose.
constexpr float kMovingRoom = 0.25f;

// A body in contact that stays below both speeds for kSleepDelay seconds is put to sleep by
// StepBodies(). With a step of 0.02 that takes about 25 slow steps in a row.
constexpr float kSleepSpeed = 0.08f;
constexpr float kSleepSpin = 0.1f;
constexpr float kSleepDelay = 0.5f;

}  // namespace

// All bits set means each layer starts out colliding with all 32.
PhysicsWorld::PhysicsWorld() { std::fill(std::begin(layerCollides_), std::end(layerCollides_), ~0u); }

PhysicsWorld::~PhysicsWorld() {
    // Colliders can outlive the world. Slot -1 marks them as unregistered, so Unregister() returns
    // early and a later Register() works.
    for (auto& e : entries_) e.collider->slot_ = -1;
    if (g_cachedWorld == this) {
        g_cachedWorld = nullptr;
        g_cachedEngine = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Find() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& e = Engine::Current();
    // The cache counts only for the engine it was filled from, so switching the current engine
    // forces a new look-up. A missing world is not cached, so the search repeats until one exists.
    if (g_cachedEngine == &e && g_cachedWorld) return g_cachedWorld;
    PhysicsWorld* w = e.GetSubsystem<PhysicsWorld>();
    if (w) {
        g_cachedEngine = &e;
        g_cachedWorld = w;
    }
    return w;
}

// Creates the world on first use and gives ownership to the current engine, so an engine must be
// current. Teardown code calls Find() instead, which creates nothing.
PhysicsWorld& PhysicsWorld::Get() {
    if (PhysicsWorld* w = Find()) return *w;
    auto world = std::make_unique<PhysicsWorld>();
    PhysicsWorld* raw = world.get();
    Engine::Current().AddSubsystem(std::move(world));
    g_cachedEngine = &Engine::Current();
    g_cachedWorld = raw;
    return *raw;
}

// ---- registration -------------------------------------------------------------------------------

std::uint64_t PhysicsWorld::IdOf(Collider& c) {
    // Zero means no number yet. The number stays with the collider through disable and enable, so
    // ignored pairs and event order survive re-registration.
    if (c.id_ == 0) c.id_ = nextId_++;
    return c.id_;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.slot_ >= 0) return;
    IdOf(c);
    Entry e;
    e.collider = &c;
    e.selfController = dynamic_cast<CharacterController*>(&c);
    RefreshAttachments(e);
    c.slot_ = static_cast<int>(entries_.size());
    entries_.push_back(e);
    tracks_.push_back(TrackOf(c, e.selfController));
    boxes_.emplace_back();
    RemakeShape(c.slot_);
    structureDirty_ = true;
    dirty_ = true;
    // Colliders under a controller belong to its body from now on.
    if (e.selfController) hierarchyDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    const int slot = c.slot_;
    if (slot < 0 || slot >= static_cast<int>(entries_.size()) || entries_[slot].collider != &c) return;
    if (entries_[slot].selfController) hierarchyDirty_ = true;  // its colliders lose their body
    const int last = static_cast<int>(entries_.size()) - 1;
    if (slot != last) {
        entries_[slot] = entries_[last];
        tracks_[slot] = tracks_[last];
        boxes_[slot] = boxes_[last];
        entries_[slot].collider->slot_ = slot;
    }
    entries_.pop_back();
    tracks_.pop_back();
    boxes_.pop_back();
    c.slot_ = -1;
    structureDirty_ = true;
    dirty_ = true;

    ForgetContactsOf(c);
}

// Called on destruction. Unlike a plain disable it also removes the ignored pairs, which could not
// match again because numbers are not reused.
void PhysicsWorld::Forget(Collider& c) {
    Unregister(c);
    // Without a number the collider was never registered or named in an ignored pair.
    if (c.id_ == 0) return;
    for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();)
        it = (it->first == c.id_ || it->second == c.id_) ? ignoredPairs_.erase(it) : std::next(it);
}

void PhysicsWorld::RegisterBody(Rigidbody& rb) {
    if (std::find(bodies_.begin(), bodies_.end(), &rb) == bodies_.end()) bodies_.push_back(&rb);
    // Makes the next sync look up attachments again, so colliders below this body find it.
    hierarchyDirty_ = true;
    dirty_ = true;
}

void PhysicsWorld::UnregisterBody(Rigidbody& rb) {
    std::erase(bodies_, &rb);
    // No entry may keep pointing at a body that goes away, even before the next sync.
    for (auto& e : entries_)
        if (e.rb == &rb) {
            e.rb = nullptr;
            // Falls back to the controller, the same choice RefreshEntry() makes when there is no
            // rigid body.
            e.body = e.cc ? &e.cc->gameObject() : nullptr;
        }
    hierarchyDirty_ = true;
    dirty_ = true;
}

void PhysicsWorld::OnComponentDestroyed(Component& c) {
    // Colliders and bodies leave in their own destructors; this catches anything that slipped by.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (static_cast<Component*>(entries_[i].collider) == &c) {
            Log::Error("physics: a collider was destroyed without leaving the world");
            entries_[i] = entries_.back();
            tracks_[i] = tracks_.back();
            boxes_[i] = boxes_.back();
            entries_[i].collider->slot_ = static_cast<int>(i);
            entries_.pop_back();
            tracks_.pop_back();
            boxes_.pop_back();
            structureDirty_ = true;
            hierarchyDirty_ = true;
            dirty_ = true;
            break;
        }
    std::erase_if(bodies_, [&](Rigidbody* rb) { return static_cast<Component*>(rb) == &c; });
}

// ---- shapes and sync ----------------------------------------------------------------------------

phys::WorldShape PhysicsWorld::ShapeOf(const Collider& c) {
    return ShapeOf(c, dynamic_cast<const CharacterController*>(&c));
}

phys::WorldShape PhysicsWorld::ShapeOf(const Collider& c, const CharacterController* asController) {
    return Placed(SettingsOf(c, asController), asController != nullptr, c.transform());
}

// The shape the settings make, at that world placement.
phys::WorldShape PhysicsWorld::Placed(const ShapeSettings& k, bool controller, const Vec3& pos, const Quat& rot,
                                      float signedScale) {
    const float s = std::fabs(signedScale);
    const Vec3 center = pos + rot * (Vec3(k[0], k[1], k[2]) * signedScale);
    if (controller) {
        // The controller's capsule always stands upright.
        const float r = k[3] * s;
        const float half = std::max(0.0f, k[4] * s * 0.5f - r);
        return phys::MakeCapsule(center - Vec3(0, half, 0), center + Vec3(0, half, 0), r);
    }
    switch (static_cast<ShapeKind>(static_cast<int>(k[6]))) {
        case ShapeKind::Box: return phys::MakeBox(center, rot, Vec3(k[3], k[4], k[5]) * (0.5f * s));
        case ShapeKind::Sphere: return phys::MakeCapsule(center, center, k[3] * s);
        case ShapeKind::Capsule: {
            const float r = k[3] * s;
            const float half = std::max(0.0f, k[4] * s * 0.5f - r);
            const Vec3 axis = rot * CapsuleAxis(static_cast<int>(k[5]));
            return phys::MakeCapsule(center - axis * half, center + axis * half, r);
        }
    }
    return phys::MakeCapsule(center, center, 0);
}

// The radius round the shape's centre that holds all of it, at scale 1 (Placed scales every length
// by the same factor).
float PhysicsWorld::ReachOf(const ShapeSettings& k, bool controller) {
    const auto rounded = [](float radius, float height) {
        return std::max(0.0f, height * 0.5f - radius) + std::fabs(radius);
    };
    if (controller) return rounded(k[3], k[4]);
    switch (static_cast<ShapeKind>(static_cast<int>(k[6]))) {
        case ShapeKind::Box: return 0.5f * glm::length(Vec3(k[3], k[4], k[5]));
        case ShapeKind::Sphere: return std::fabs(k[3]);
        case ShapeKind::Capsule: return rounded(k[3], k[4]);
    }
    return 0;
}

PhysicsWorld::ShapeSettings PhysicsWorld::SettingsOf(const Collider& c, const CharacterController* asController) {
    ShapeSettings s{c.center.x, c.center.y, c.center.z, 0, 0, 0, 0};
    if (asController) {
        s[3] = asController->radius;
        s[4] = asController->height;
        return s;
    }
    s[6] = static_cast<float>(c.shape());
    switch (c.shape()) {
        case ShapeKind::Box: {
            const Vec3& size = static_cast<const BoxCollider&>(c).size;
            s[3] = size.x;
            s[4] = size.y;
            s[5] = size.z;
            break;
        }
        case ShapeKind::Sphere: s[3] = static_cast<const SphereCollider&>(c).radius; break;
        case ShapeKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            s[3] = cap.radius;
            s[4] = cap.height;
            s[5] = static_cast<float>(cap.direction);
            break;
        }
    }
    return s;
}

void PhysicsWorld::RefreshAttachments(Entry& e) {
    Collider& c = *e.collider;
    e.object = &c.gameObject();
    e.parent = e.object->parent();
    e.rb = c.attachedRigidbody();
    e.cc = c.attachedController();
    e.body = e.rb ? &e.rb->gameObject() : (e.cc ? &e.cc->gameObject() : nullptr);
}

bool PhysicsWorld::RemakeShape(int index) {
    Track& k = tracks_[index];
    const bool controller = entries_[index].selfController != nullptr;
    k.settings = SettingsOf(*entries_[index].collider, entries_[index].selfController);
    NoteSettings(k);
    k.reach = ReachOf(k.settings, controller);
    return PlaceShape(index);
}

void PhysicsWorld::MakeShape(int index) const {
    const Entry& e = entries_[index];
    e.shape = Placed(tracks_[index].settings, e.selfController != nullptr, e.syncedPosition, e.syncedRotation,
                     e.syncedScale);
    e.shapeMade = true;
}

bool PhysicsWorld::PlaceShape(int index) {
    Entry& e = entries_[index];
    Track& k = tracks_[index];
    const Transform& t = *k.transform;
    k.placementVersion = t.version();
    e.syncedPosition = t.position();
    e.syncedRotation = t.rotation();
    e.syncedScale = t.lossyScale();
    if (e.moving) {
        // The cube round the sphere that holds the shape: the shape's centre placed as Placed places
        // it, the reach scaled, and a hair more for rounding and a rotation a little off unit length.
        const ShapeSettings& s = k.settings;
        const Vec3 offset(s[0], s[1], s[2]);
        const Vec3 center = offset == Vec3(0) ? e.syncedPosition
                                              : e.syncedPosition + e.syncedRotation * (offset * e.syncedScale);
        const float stretch = std::max(1.0f, glm::dot(e.syncedRotation, e.syncedRotation));
        const float reach = k.reach * std::fabs(e.syncedScale) * stretch * 1.0001f + 1e-5f;
        e.shapeMade = false;
        // The tree holds the cube with room to spare: a soldier's zone that sways with its pose or
        // shuffles a step stays inside the box it had and costs the tree nothing; the box moves only
        // once the zone leaves it, or when the zone has shrunk well inside it.
        Bounds& box = boxes_[index];
        const Vec3 lo = center - Vec3(reach), hi = center + Vec3(reach);
        const Vec3 boxLo = box.min(), boxHi = box.max();
        const bool inside = glm::all(glm::greaterThanEqual(lo, boxLo)) && glm::all(glm::lessThanEqual(hi, boxHi));
        if (inside && box.extents.x <= reach + 2 * kMovingRoom) return false;
        box = {center, Vec3(reach + kMovingRoom)};
        pendingMoving_.push_back(index);
        return true;
    }
    MakeShape(index);
    const Bounds& placed = e.shape.aabb;
    Bounds& box = boxes_[index];
    if (box.center == placed.center && box.extents == placed.extents) return false;
    box = placed;
    pendingStatic_.push_back(index);
    return true;
}

// Every sync asks every collider whether its size settings changed: the words are compared bit
// for bit, which remakes a shape at most once more than a float compare would (a centre of -0 for
// 0) and never misses a change.
namespace {
constexpr std::uint32_t kNoSize = 0;
inline std::uint32_t WordAt(const void* at) {
    std::uint32_t w;
    __builtin_memcpy(&w, at, sizeof w);
    return w;
}
}  // namespace

PhysicsWorld::Track PhysicsWorld::TrackOf(const Collider& c, const CharacterController* asController) {
    Track k;
    k.seenLayer = std::numeric_limits<int>::min();  // the first sync gives the entry its layer
    k.transform = &c.transform();
    k.object = &c.gameObject();
    k.collider = &c;
    k.controller = asController != nullptr;
    k.sizeAt = {&kNoSize, &kNoSize, &kNoSize};
    if (asController) {
        k.sizeAt = {&asController->radius, &asController->height, &kNoSize};
    } else {
        switch (c.shape()) {
            case ShapeKind::Box: {
                const Vec3& size = static_cast<const BoxCollider&>(c).size;
                k.sizeAt = {&size.x, &size.y, &size.z};
                break;
            }
            case ShapeKind::Sphere: k.sizeAt[0] = &static_cast<const SphereCollider&>(c).radius; break;
            case ShapeKind::Capsule: {
                const auto& cap = static_cast<const CapsuleCollider&>(c);
                k.sizeAt = {&cap.radius, &cap.height, &cap.direction};
                break;
            }
        }
    }
    return k;
}

void PhysicsWorld::NoteSettings(Track& k) {
    const Vec3& center = k.collider->center;
    k.bits = {WordAt(&center.x), WordAt(&center.y), WordAt(&center.z),
              WordAt(k.sizeAt[0]), WordAt(k.sizeAt[1]), WordAt(k.sizeAt[2])};
}

inline bool PhysicsWorld::SettingsChanged(const Track& k) {
    const Vec3& center = k.collider->center;
    const std::uint32_t differ = (WordAt(&center.x) ^ k.bits[0]) | (WordAt(&center.y) ^ k.bits[1]) |
                                 (WordAt(&center.z) ^ k.bits[2]) | (WordAt(k.sizeAt[0]) ^ k.bits[3]) |
                                 (WordAt(k.sizeAt[1]) ^ k.bits[4]) | (WordAt(k.sizeAt[2]) ^ k.bits[5]);
    return differ != 0;
}

bool PhysicsWorld::UpdateEntryShape(int index) {
    const Track& k = tracks_[index];
    // A soldier's hit zones turn with its pose every frame, but keep their size.
    if (SettingsChanged(k)) return RemakeShape(index);
    if (k.placementVersion != k.transform->version()) return PlaceShape(index);
    return false;
}

void PhysicsWorld::RefitPending(bool counted) {
    if (!pendingStatic_.empty()) {
        staticTree_.RefitItems(pendingStatic_, boxes_);
        pendingStatic_.clear();
        staticRefits_ += counted;
    }
    if (!pendingMoving_.empty()) {
        movingTree_.RefitItems(pendingMoving_, boxes_);
        pendingMoving_.clear();
        movingRefits_ += counted;
    }
}

void PhysicsWorld::BuildTrees() {
    for (bool moving : {false, true}) {
        treeItems_.clear();
        for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
            Entry& e = entries_[i];
            e.moving = e.body != nullptr;
            if (e.moving == moving) treeItems_.push_back(i);
        }
        (moving ? movingTree_ : staticTree_).Build(boxes_, treeItems_);
    }
    staticRefits_ = movingRefits_ = 0;
    pendingStatic_.clear();
    pendingMoving_.clear();
}

void PhysicsWorld::SyncTransforms() {
    if (Engine::HasCurrent() && Engine::Current().hierarchyVersion() != seenHierarchy_) {
        seenHierarchy_ = Engine::Current().hierarchyVersion();
        hierarchyDirty_ = true;
    }
    // Colliders, their objects and transforms lie all over the heap: ask for the ones a few entries
    // ahead while this one is looked at, so a big level does not wait on memory at every entry.
    constexpr int kAhead = 6;
    const int count = static_cast<int>(entries_.size());
    if (hierarchyDirty_) {
        for (Entry& e : entries_) {
            RefreshAttachments(e);
            // A collider that gained or lost its body changes trees.
            if ((e.body != nullptr) != e.moving) structureDirty_ = true;
        }
    }
    // The entries themselves are big (they hold the shapes): a collider that keeps its layer and
    // trigger switch and neither moves nor changes size is looked at in its track alone. Making and
    // placing shapes never adds or drops a track.
    Track* const tracks = tracks_.data();
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const Track& ahead = tracks[i + kAhead];
            __builtin_prefetch(ahead.collider);
            __builtin_prefetch(&ahead.object->layer);
            __builtin_prefetch(ahead.transform);
        }
        Track& k = tracks[i];
        const int layer = k.object->layer;
        const bool isTrigger = k.collider->isTrigger;
        if (layer != k.seenLayer || isTrigger != k.seenTrigger) {
            k.seenLayer = layer;
            k.seenTrigger = isTrigger;
            entries_[i].layer = std::clamp(layer, 0, 31);
            entries_[i].trigger = isTrigger && !k.controller;
        }
        if (SettingsChanged(k))
            RemakeShape(i);
        else if (k.placementVersion != k.transform->version())
            PlaceShape(i);
    }
    // A tree refitted many times over moving colliders loses its shape; it is rebuilt now and then.
    if (structureDirty_) {
        BuildTrees();
    } else {
        RefitPending();
        if (movingRefits_ > 120) {
            treeItems_.clear();
            for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
                if (entries_[i].moving) treeItems_.push_back(i);
            movingTree_.Build(boxes_, treeItems_);
            movingRefits_ = 0;
        }
        if (staticRefits_ > 120) {
            treeItems_.clear();
            for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
                if (!entries_[i].moving) treeItems_.push_back(i);
            staticTree_.Build(boxes_, treeItems_);
            staticRefits_ = 0;
        }
    }
    structureDirty_ = false;
    dirty_ = false;
    hierarchyDirty_ = false;
}

void PhysicsWorld::StillColliders(std::vector<Collider*>& out) {
    EnsureSynced();
    for (const Entry& e : entries_)
        if (!e.trigger && !e.body) out.push_back(e.collider);
}

// ---- matrix -------------------------------------------------------------------------------------

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    if (collide) {
        // Both rows are written to keep the matrix symmetric, so LayersCollide() needs to read
        // only one. Layers 3 and 5 set bit 5 of row 3 and bit 3 of row 5.
        layerCollides_[a] |= 1u << b;
        layerCollides_[b] |= 1u << a;
    } else {
        layerCollides_[a] &= ~(1u << b);
        layerCollides_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // Layers out of range count as not colliding, so Physics::GetIgnoreLayerCollision() reports
    // them as ignored.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerCollides_[a] >> b) & 1u;
}

void PhysicsWorld::SetPairIgnored(Collider& a, Collider& b, bool ignore) {
    // IdOf() numbers a collider that has not been registered yet, so a pair can be switched off
    // before either side is enabled.
    const PairKey key = KeyOf(IdOf(a), IdOf(b));
    if (ignore)
        ignoredPairs_.insert(key);
    else
        ignoredPairs_.erase(key);
}

bool PhysicsWorld::PairIgnored(const Collider& a, const Collider& b) const {
    if (a.id_ == 0 || b.id_ == 0 || ignoredPairs_.empty()) return false;
    return ignoredPairs_.count(KeyOf(a.id_, b.id_)) > 0;
}

bool PhysicsWorld::MayTouch(const Entry& a, const Entry& b) const {
    if (a.collider == b.collider) return false;
    if (!LayersCollide(a.layer, b.layer)) return false;
    // Parts of one body (a ragdoll's bones under its controller, a player's own colliders) never meet.
    if (a.body && b.body && (IsAncestorOrSelf(a.body, b.body) || IsAncestorOrSelf(b.body, a.body)))
        return false;
    return !PairIgnored(*a.collider, *b.collider);
}

bool PhysicsWorld::CanTrigger(const Entry& a, const Entry& b) const {
    if (!a.trigger && !b.trigger) return false;
    if (!a.body && !b.body) return false;
    return MayTouch(a, b);
}

// ---- queries ------------------------------------------------------------------------------------

namespace {

void FillHit(RaycastHit& hit, Collider& c, Rigidbody* rb, const Vec3& point, const Vec3& normal, float t) {
    hit.collider = &c;
    hit.rigidbody = rb;
    hit.object = rb ? &rb->gameObject() : &c.gameObject();
    hit.point = point;
    hit.normal = normal;
    hit.distance = t;
}

}  // namespace

bool PhysicsWorld::Cast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, float radius,
                        RaycastHit* hit) {
    const float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance >= 0) || std::isnan(origin.x + origin.y + origin.z)) return false;
    const Vec3 dir = direction / len;
    EnsureSynced();
    int best = -1;
    float bestT = maxDistance;
    Vec3 bestNormal(0);
    // Ties go to the collider that joined the world first, whichever tree or leaf holds it.
    auto test = [&](int i, float& maxT) {
        const Entry& e = entries_[i];
        if (e.trigger || !((layerMask >> e.layer) & 1)) return;
        float t;
        Vec3 n;
        const phys::WorldShape& shape = ShapeAt(i);
        const bool ok = radius > 0 ? phys::RayShape(phys::Inflate(shape, radius), origin, dir, maxT, t, n)
                                   : phys::RayShape(shape, origin, dir, maxT, t, n);
        if (!ok || t > maxT) return;
        if (t == maxT && best >= 0 && entries_[best].collider->id_ < e.collider->id_) return;
        maxT = t;
        best = i;
        bestNormal = n;
    };
    // A swept sphere (the crosshair's, every frame) looks through the trees with their boxes grown
    // enough to hold each shape grown by its radius (a box grows along its own turned axes, so its
    // world box grows by up to the radius times the square root of three).
    auto visit = [&](int i, float& maxT) {
        test(i, maxT);
        bestT = std::min(bestT, maxT);
    };
    const float grow = radius > 0 ? radius * 1.7321f : 0.0f;
    staticTree_.QueryRay(origin, dir, bestT, visit, grow);
    movingTree_.QueryRay(origin, dir, bestT, visit, grow);
    if (best < 0) return false;
    if (hit) {
        const Entry& e = entries_[best];
        Vec3 point = origin + dir * bestT;
        if (radius > 0) point = phys::ClosestPoint(ShapeAt(best), point);
        FillHit(*hit, *e.collider, e.rb, point, bestNormal, bestT);
    }
    return true;
}

// The nearest hit that `skip` lets through; ties go to the collider that joined the world first.
template <class PassBy, class Skip>
bool PhysicsWorld::CastNearest(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                               bool staticOnly, const PassBy& passBy, const Skip& skip, RaycastHit& hit) {
    const float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance >= 0) || std::isnan(origin.x + origin.y + origin.z)) return false;
    const Vec3 dir = direction / len;
    EnsureSynced();
    int best = -1;
    float bestT = maxDistance;
    Vec3 bestNormal(0);
    auto visit = [&](int i, float& maxT) {
        const Entry& e = entries_[i];
        if (e.trigger || !((layerMask >> e.layer) & 1) || passBy(e)) return;
        float t;
        Vec3 n;
        if (!phys::RayShape(ShapeAt(i), origin, dir, maxDistance, t, n) || t > bestT) return;
        if (t == bestT && best >= 0 && entries_[best].collider->id_ < e.collider->id_) return;
        if (skip(e)) return;
        best = i;
        bestT = t;
        bestNormal = n;
        maxT = t;
    };
    // The level first: a wall close by cuts the look through the crowd short.
    staticTree_.QueryRay(origin, dir, bestT, visit);
    if (!staticOnly) movingTree_.QueryRay(origin, dir, bestT, visit);
    if (best < 0) return false;
    const Entry& e = entries_[best];
    FillHit(hit, *e.collider, e.rb, origin + dir * bestT, bestNormal, bestT);
    return true;
}

bool PhysicsWorld::CastPast(const GameObject& self, const Vec3& origin, const Vec3& direction, float maxDistance,
                            int layerMask, RaycastHit& hit) {
    // A character casting from inside its own hit zones passes them by at a glance: they belong to
    // the body it is, or hang right under it.
    return CastNearest(
        origin, direction, maxDistance, layerMask, false,
        [&](const Entry& e) { return e.body == &self || e.object == &self || e.parent == &self; },
        [&](const Entry& e) { return IsAncestorOrSelf(&self, e.object); }, hit);
}

bool PhysicsWorld::CastStatic(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                              RaycastHit& hit) {
    return CastNearest(
        origin, direction, maxDistance, layerMask, true, [](const Entry& e) { return e.body != nullptr; },
        [](const Entry&) { return false; }, hit);
}

void PhysicsWorld::CastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           std::vector<RaycastHit>& out) {
    const float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance >= 0)) return;
    const Vec3 dir = direction / len;
    EnsureSynced();
    struct Found {
        float t;
        std::uint64_t id;
        int index;
        Vec3 normal;
    };
    std::vector<Found> found;
    auto visit = [&](int i, float&) {
        const Entry& e = entries_[i];
        if (e.trigger || !((layerMask >> e.layer) & 1)) return;
        float t;
        Vec3 n;
        if (phys::RayShape(ShapeAt(i), origin, dir, maxDistance, t, n)) found.push_back({t, e.collider->id_, i, n});
    };
    staticTree_.QueryRay(origin, dir, maxDistance, visit);
    movingTree_.QueryRay(origin, dir, maxDistance, visit);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.t != b.t ? a.t < b.t : a.id < b.id;
    });
    for (const Found& f : found) {
        const Entry& e = entries_[f.index];
        RaycastHit h;
        FillHit(h, *e.collider, e.rb, origin + dir * f.t, f.normal, f.t);
        out.push_back(h);
    }
}

bool PhysicsWorld::Overlap(const phys::WorldShape& shape, int layerMask, bool includeTriggers, bool firstOnly,
                           std::vector<Collider*>* out) {
    EnsureSynced();
    std::vector<int> hits;
    QueryBox(shape.aabb.min(), shape.aabb.max(), [&](int i) {
        if (firstOnly && !hits.empty()) return;
        const Entry& e = entries_[i];
        if ((e.trigger && !includeTriggers) || !((layerMask >> e.layer) & 1)) return;
        if (phys::Overlaps(ShapeAt(i), shape)) hits.push_back(i);
    });
    // The tree's order depends on placement; report in the world's stable order instead.
    std::sort(hits.begin(), hits.end(),
              [&](int a, int b) { return entries_[a].collider->id_ < entries_[b].collider->id_; });
    if (out)
        for (int i : hits) out->push_back(entries_[i].collider);
    return !hits.empty();
}

// ---- character controller -----------------------------------------------------------------------

int PhysicsWorld::MoveController(CharacterController& cc, const Vec3& motion) {
    Transform& t = cc.transform();
    if (!cc.isActiveAndEnabled() || cc.slot_ < 0) {
        t.SetPosition(t.position() + motion);
        return kCollisionNone;
    }
    EnsureSynced();
    const int self = cc.slot_;
    UpdateEntryShape(self);  // the object may have been placed by hand since the last sync
    const phys::WorldShape& mine = ShapeAt(self);
    const float r = mine.radius;
    const float halfSeg = glm::length(mine.p1 - mine.p0) * 0.5f;
    const Vec3 offset = mine.center - t.position();  // capsule centre relative to the object
    Vec3 c = mine.center;

    const float cosSlope = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    const float scale = std::fabs(t.lossyScale());
    const float stepOffset = std::max(0.0f, cc.stepOffset * scale);
    const float len = glm::length(motion);
    const int steps = std::clamp(static_cast<int>(std::ceil(len / std::max(r * 0.5f, 1e-3f))), 1, 64);
    const Vec3 step = motion / static_cast<float>(steps);

    int flags = kCollisionNone;
    std::vector<Vec3>& blockers = moveBlockers_;  // walls and ceilings met so far: later sub-steps slide along them
    blockers.clear();
    bool grounded = false;
    std::vector<int>& candidates = moveCandidates_;

    for (int k = 0; k < steps; ++k) {
        Vec3 d = step;
        for (const Vec3& b : blockers) {
            const float into = glm::dot(d, b);
            if (into < 0) d -= b * into;
        }
        if (grounded && d.y < 0) d.y = 0;
        c += d;
        for (int iter = 0; iter < 4; ++iter) {
            const phys::WorldShape capsule =
                phys::MakeCapsule(c - Vec3(0, halfSeg, 0), c + Vec3(0, halfSeg, 0), r);
            candidates.clear();
            QueryBox(capsule.aabb.min(), capsule.aabb.max(), [&](int i) { candidates.push_back(i); });
            // Deepest contact first; ties by the world's order for repeatable runs.
            int bestIndex = -1;
            float bestDepth = 0;
            Vec3 bestN(0), bestPoint(0);
            for (int i : candidates) {
                const Entry& o = entries_[i];
                if (i == self || o.trigger) continue;
                if (IsAncestorOrSelf(&cc.gameObject(), &o.collider->gameObject())) continue;
                if (o.selfController && !o.selfController->detectCollisions) continue;
                if (!MayTouch(entries_[self], o)) continue;
                Vec3 n, p;
                float depth;
                if (!phys::Penetration(capsule, ShapeAt(i), n, depth, p)) continue;
                if (depth > bestDepth + 1e-6f ||
                    (bestIndex >= 0 && std::fabs(depth - bestDepth) <= 1e-6f &&
                     o.collider->id_ < entries_[bestIndex].collider->id_)) {
                    bestIndex = i;
                    bestDepth = depth;
                    bestN = n;
                    bestPoint = p;
                }
            }
            if (bestIndex < 0) break;
            const float footY = c.y - halfSeg - r;
            if (bestN.y >= cosSlope) {
                flags |= kCollidedBelow;
                grounded = true;
                c += bestN * bestDepth;
            } else if (bestN.y > 0 && bestPoint.y - footY <= stepOffset + 1e-4f && d.y <= 0 &&
                       phys::OnWalkableFace(ShapeAt(bestIndex), bestPoint, cosSlope)) {
                // A ledge low enough to step onto: rise onto it.
                flags |= kCollidedBelow | kCollidedSides;
                grounded = true;
                c.y += std::max(bestPoint.y - footY, 0.0f) + 1e-4f;
            } else if (bestN.y < -0.5f) {
                flags |= kCollidedAbove;
                c += bestN * bestDepth;
                blockers.push_back(bestN);
            } else {
                // Walls and slopes too steep to walk push back level, so the controller cannot climb them.
                flags |= kCollidedSides;
                Vec3 level(bestN.x, 0, bestN.z);
                const float ll = glm::length(level);
                if (ll > 1e-3f) {
                    level /= ll;
                    c += level * (bestDepth / std::max(glm::dot(bestN, level), 0.3f));
                    blockers.push_back(level);
                } else {
                    c += bestN * bestDepth;
                    blockers.push_back(bestN);
                }
            }
        }
    }
    const Vec3 start = t.position();
    t.SetPosition(c - offset);
    UpdateEntryShape(self);
    const float dt = Engine::Current().time().deltaTime;
    cc.velocity_ = dt > 0 ? (t.position() - start) / dt : Vec3(0);
    return flags;
}

// ---- fixed step ---------------------------------------------------------------------------------

void PhysicsWorld::FindContacts(int self, const std::vector<int>& ownSlots, std::vector<Contact>& out) {
    const Entry& me = entries_[self];
    const phys::WorldShape& mine = ShapeAt(self);
    const Vec3 margin(0.05f);
    const size_t first = out.size();
    QueryBox(mine.aabb.min() - margin, mine.aabb.max() + margin, [&](int i) {
        const Entry& o = entries_[i];
        if (o.trigger || std::find(ownSlots.begin(), ownSlots.end(), i) != ownSlots.end()) return;
        if (!MayTouch(me, o)) return;
        Contact c;
        if (!phys::Penetration(mine, ShapeAt(i), c.normal, c.depth, c.point)) return;
        c.self = self;
        c.other = i;
        out.push_back(c);
    });
    // The tree's order follows when it was last rebuilt, which a query between frames can change;
    // the contacts are resolved in the world's stable order instead, so a run repeats bit for bit.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), [&](const Contact& a, const Contact& b) {
        return entries_[a.other].collider->id_ < entries_[b.other].collider->id_;
    });
}

// A body that would move further in one step than its thinnest part could pass through a thin wall.
// Its colliders' cores are swept along the motion, and the motion ends just inside the first solid
// met, so the contact step that follows stops it there.
Vec3 PhysicsWorld::LimitBySweep(const std::vector<int>& own, const Vec3& motion) {
    const float dist = glm::length(motion);
    if (own.empty() || dist < 1e-6f) return motion;
    float core = kInfinity;
    for (int s : own) {
        const phys::WorldShape& sh = ShapeAt(s);
        core = std::min(core, sh.isBox() ? std::min({sh.half.x, sh.half.y, sh.half.z}) : sh.radius);
    }
    if (dist <= core) return motion;
    const Vec3 dir = motion / dist;
    float best = dist;
    for (int s : own) {
        const Entry& me = entries_[s];
        const Vec3 from = ShapeAt(s).center;
        const Vec3 to = from + motion;
        const Vec3 reach(core);
        QueryBox(glm::min(from, to) - reach, glm::max(from, to) + reach, [&](int i) {
            const Entry& o = entries_[i];
            if (o.trigger || std::find(own.begin(), own.end(), i) != own.end() || !MayTouch(me, o)) return;
            float t;
            Vec3 n;
            if (phys::RayShape(phys::Inflate(ShapeAt(i), core), from, dir, best, t, n)) best = std::min(best, t);
        });
    }
    if (best >= dist) return motion;
    return dir * std::min(dist, best + 0.002f);
}

void PhysicsWorld::StepBodies(float dt, std::vector<PendingEvent>& events) {
    // Parents move first, so a child body set to its own new place afterwards stays there.
    // Bodies at one depth keep the world's order among themselves.
    std::vector<DepthOrder>& depths = stepDepths_;
    depths.clear();
    for (Rigidbody* rb : bodies_) {
        rb->stepIndex_ = -1;
        if (rb->isActiveAndEnabled() && !rb->isKinematic)
            depths.push_back({Depth(rb->gameObject()), static_cast<int>(depths.size()), rb});
    }
    std::sort(depths.begin(), depths.end(), [](const DepthOrder& a, const DepthOrder& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
    });
    std::vector<Rigidbody*>& order = stepOrder_;
    order.clear();
    for (const DepthOrder& d : depths) order.push_back(d.body);
    std::vector<StepStart>& starts = stepStarts_;
    starts.clear();
    for (size_t bi = 0; bi < order.size(); ++bi) {
        order[bi]->stepIndex_ = static_cast<int>(bi);
        starts.push_back({order[bi]->transform().position(), order[bi]->transform().rotation()});
    }
    // Each moving body's own solid colliders, in the world's order.
    if (stepSlots_.size() < order.size()) stepSlots_.resize(order.size());
    for (size_t bi = 0; bi < order.size(); ++bi) stepSlots_[bi].clear();
    // A crowd of kinematic hit zones and nothing falling asks for none of them.
    for (int i = 0; !order.empty() && i < static_cast<int>(entries_.size()); ++i) {
        const Entry& e = entries_[i];
        if (e.rb && !e.trigger && e.rb->stepIndex_ >= 0) stepSlots_[e.rb->stepIndex_].push_back(i);
    }

    BeginContacts();

    for (size_t bi = 0; bi < order.size(); ++bi) {
        Rigidbody& rb = *order[bi];
        Transform& t = rb.transform();
        const bool pushed = glm::dot(rb.pendingForce_, rb.pendingForce_) > 0 ||
                            glm::dot(rb.pendingTorque_, rb.pendingTorque_) > 0 ||
                            glm::length(rb.velocity) > kSleepSpeed || glm::length(rb.angularVelocity) > kSleepSpin;
        if (rb.sleeping_ && !pushed && starts[bi].pos == rb.sleepPosition_) continue;
        rb.sleeping_ = false;

        if (rb.useGravity) rb.velocity += gravity * dt;
        rb.velocity += rb.pendingForce_ * dt;
        rb.angularVelocity += rb.pendingTorque_ * dt;
        rb.pendingForce_ = Vec3(0);
        rb.pendingTorque_ = Vec3(0);
        rb.velocity *= std::clamp(1.0f - rb.drag * dt, 0.0f, 1.0f);
        rb.angularVelocity *= std::clamp(1.0f - rb.angularDrag * dt, 0.0f, 1.0f);

        const std::vector<int>& own = stepSlots_[bi];
        Vec3 motion = rb.velocity * dt;
        if (rb.detectCollisions) motion = LimitBySweep(own, motion);
        Vec3 pos = starts[bi].pos + motion;
        t.SetPosition(pos);
        const Vec3& w = rb.angularVelocity;
        if (glm::dot(w, w) > 0) {
            const Quat rot = starts[bi].rot;
            t.SetRotation(glm::normalize(rot + Quat(0, w.x, w.y, w.z) * rot * (0.5f * dt)));
        } else if (t.rotation() != starts[bi].rot) {
            t.SetRotation(starts[bi].rot);  // a parent body turned; this one keeps its own heading
        }

        for (int s : own) UpdateEntryShape(s);
        if (!rb.detectCollisions) continue;
        // The bodies stepped before this one are met where they now are, not where the frame began.
        RefitPending(false);

        bool inContact = false;
        for (int iter = 0; iter < 4; ++iter) {
            std::vector<Contact>& found = stepContacts_;
            found.clear();
            for (int s : own) FindContacts(s, own, found);
            if (found.empty()) break;
            inContact = true;
            const Vec3 before = rb.velocity;
            for (const Contact& c : found) {
                NoteContact(rb, c, before, events);
                const float vn = glm::dot(rb.velocity, c.normal);
                if (vn < 0) rb.velocity -= c.normal * (vn * (1.0f + std::clamp(rb.bounciness, 0.0f, 1.0f)));
            }
            const Contact& deepest = *std::max_element(
                found.begin(), found.end(), [](const Contact& a, const Contact& b) { return a.depth < b.depth; });
            const Entry& other = entries_[deepest.other];
            const bool otherMoves = other.rb && !other.rb->isKinematic && other.rb->isActiveAndEnabled();
            pos = t.position() + deepest.normal * (deepest.depth * (otherMoves ? 0.5f : 1.0f));
            t.SetPosition(pos);
            for (int s : own) UpdateEntryShape(s);
        }
        if (inContact) {
            const float keep = std::clamp(1.0f - rb.friction * dt * 10.0f, 0.0f, 1.0f);
            const Vec3 up = -glm::normalize(glm::length(gravity) > 0 ? gravity : Vec3(0, -1, 0));
            const Vec3 along = rb.velocity - up * glm::dot(rb.velocity, up);
            rb.velocity -= along * (1.0f - keep);
            rb.angularVelocity *= keep;
        }
        if (inContact && glm::length(rb.velocity) < kSleepSpeed && glm::length(rb.angularVelocity) < kSleepSpin) {
            rb.restTime_ += dt;
            if (rb.restTime_ >= kSleepDelay) {
                rb.sleeping_ = true;
                rb.velocity = Vec3(0);
                rb.angularVelocity = Vec3(0);
                rb.sleepPosition_ = t.position();
            }
        } else {
            rb.restTime_ = 0;
        }
    }
    EndContacts();
    RefitPending();
}

void PhysicsWorld::FixedStep(float dt) {
    SyncTransforms();
    std::vector<PendingEvent>& events = stepEvents_;
    events.clear();
    StepBodies(dt, events);
    FindTriggerPairs(events);
    Deliver(events);
}

}  // namespace engine
