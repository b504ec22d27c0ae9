#pragma once
// The physics world of the running engine: the table of enabled colliders and rigid bodies, their
// cached world shapes and the two trees over them (one for the level's still colliders, one for
// those that belong to a body), the collision matrix, trigger and contact bookkeeping, and the fixed
// step. The contact and trigger bookkeeping and the callbacks live in PhysicsContacts.cpp, apart
// from the step and the queries. Created on first use (a collider enabling, a query, a matrix
// change) and owned by the engine as a subsystem, so a new Engine starts with a fresh world.
#include <array>
#include <cstdint>
#include <map>
#include <memory_resource>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Bvh.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Shapes.h"

namespace engine {

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's world, created on first use.
    static PhysicsWorld& Get();
    // The running engine's world, or null when it has none yet (or no engine runs).
    static PhysicsWorld* Find();

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Forget(Collider& c);  // the collider is being destroyed
    void RegisterBody(Rigidbody& rb);
    void UnregisterBody(Rigidbody& rb);

    void MarkDirty() { dirty_ = true; }
    // Re-reads the colliders whose placement, shape settings or attachments changed since the last
    // look, and brings the tree up to date. Colliders that did not move cost a version compare.
    void SyncTransforms();
    void EnsureSynced() {
        if (dirty_ || hierarchyDirty_ || structureDirty_ || autoSync)
            SyncTransforms();
        else if (!pendingStatic_.empty() || !pendingMoving_.empty())
            RefitPending();
    }

    // radius > 0 sweeps a sphere instead of a ray.
    bool Cast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, float radius,
              RaycastHit* hit);
    // The nearest hit that is not under `self`; ties go to the collider that joined the world first.
    bool CastPast(const GameObject& self, const Vec3& origin, const Vec3& direction, float maxDistance,
                  int layerMask, RaycastHit& hit);
    // The nearest hit on a collider that belongs to no body: walls, floors and cover, never a
    // character or anything that moves.
    bool CastStatic(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit);
    void CastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                 std::vector<RaycastHit>& out);
    // Colliders touching the shape; stops at the first when firstOnly.
    bool Overlap(const phys::WorldShape& shape, int layerMask, bool includeTriggers, bool firstOnly,
                 std::vector<Collider*>* out);

    // Appends the enabled solid colliders that belong to no body (walls, floors, cover), as of now.
    void StillColliders(std::vector<Collider*>& out);

    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    void SetPairIgnored(Collider& a, Collider& b, bool ignore);
    bool PairIgnored(const Collider& a, const Collider& b) const;

    // The controller's move; returns CollisionFlags bits.
    int MoveController(CharacterController& cc, const Vec3& motion);

    void FixedStep(float dt) override;
    void BeforeUpdate() override { MarkFrameSync(); }
    void AfterLateUpdate() override { MarkFrameSync(); }
    void OnComponentDestroyed(Component& c) override;

    Vec3 gravity{0, -9.81f, 0};
    bool autoSync = false;

    size_t colliderCount() const { return entries_.size(); }
    size_t triggerPairCount() const { return triggerPairs_.size(); }

    // The world shape of a collider from its current placement (no caching).
    static phys::WorldShape ShapeOf(const Collider& c);
    static phys::WorldShape ShapeOf(const Collider& c, const CharacterController* asController);

private:
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;

    // What a collider's world shape is made of besides its placement: centre and size settings.
    using ShapeSettings = std::array<float, 7>;

    struct Entry {
        Collider* collider = nullptr;
        CharacterController* selfController = nullptr;  // the collider is a controller
        Rigidbody* rb = nullptr;
        CharacterController* cc = nullptr;
        GameObject* body = nullptr;  // the object holding rb (else cc); null for a static collider
        GameObject* object = nullptr;  // the collider's own object and its parent, looked up with
        GameObject* parent = nullptr;  // the attachments
        int layer = 0;
        bool trigger = false;
        bool moving = false;  // held by the tree of moving colliders (it has a body)
        // A moving collider's shape is made when a query first needs it, from where the last sync
        // found its object (a soldier's hit zones turn every frame, and most frames no ray comes
        // near most of them); a still collider's is made at the sync. Read it through ShapeAt.
        mutable bool shapeMade = false;
        mutable phys::WorldShape shape;
        Vec3 syncedPosition{0};
        Quat syncedRotation{1, 0, 0, 0};
        float syncedScale = 1;
    };

    // Entries for which passBy holds are passed by untested; of those the ray strikes, the nearest
    // for which skip does not hold is the hit (skip is asked only of a nearer strike).
    // staticOnly looks in the still colliders' tree alone.
    template <class PassBy, class Skip>
    bool CastNearest(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, bool staticOnly,
                     const PassBy& passBy, const Skip& skip, RaycastHit& hit);
    // The entries whose boxes touch the box, from both trees.
    template <class Visit>
    void QueryBox(const Vec3& mn, const Vec3& mx, Visit&& visit) const {
        staticTree_.QueryBox(mn, mx, visit);
        movingTree_.QueryBox(mn, mx, visit);
    }

    // What each entry's shape was made from, kept apart from the entries in a compact list so the
    // sync's look at every collider reads little memory.
    struct Track {
        const Transform* transform = nullptr;
        const GameObject* object = nullptr;
        const Collider* collider = nullptr;
        std::uint64_t placementVersion = 0;  // the transform's version the shape was made at
        ShapeSettings settings{};
        // How far the shape reaches from its centre at scale 1: a moving collider's box in the tree
        // is the cube round that sphere, which its turning never changes.
        float reach = 0;
        // Where the collider keeps its own sizes (a box's three, a sphere's radius, a capsule's
        // radius, height and axis, a controller's radius and height), a word each, unused words
        // pointing at a zero; and the bits of its centre and those sizes the shape was made from.
        // The sync compares them all every time without asking what kind of collider it is.
        std::array<const void*, 3> sizeAt{};
        std::array<std::uint32_t, 6> bits{};
        // The object's layer and the collider's trigger switch as the entry was last given them.
        int seenLayer = 0;
        bool seenTrigger = false;
        bool controller = false;
    };

    struct Contact {
        int self = -1;   // entry of the moving body's collider
        int other = -1;  // entry it touched
        Vec3 normal{0};  // out of other, toward self
        float depth = 0;
        Vec3 point{0};
    };

    struct PendingEvent {
        enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind = TriggerEnter;
        PairKey key{0, 0};
        Ref<Collider> a;
        Ref<Collider> b;
        Vec3 normal{0};  // collisions: toward a
        Vec3 point{0};
        Vec3 relativeVelocity{0};  // a's velocity relative to b
        bool toldA = true;         // exits: which sides heard the enter
        bool toldB = true;
    };

    void MarkFrameSync() { dirty_ = true; }
    std::uint64_t IdOf(Collider& c);
    static PairKey KeyOf(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }
    static ShapeSettings SettingsOf(const Collider& c, const CharacterController* asController);
    static Track TrackOf(const Collider& c, const CharacterController* asController);
    // Whether the collider's centre or sizes differ, bit for bit, from the ones its shape was made from.
    static bool SettingsChanged(const Track& k);
    static void NoteSettings(Track& k);
    static phys::WorldShape Placed(const ShapeSettings& settings, bool controller, const Transform& t) {
        return Placed(settings, controller, t.position(), t.rotation(), t.lossyScale());
    }
    static phys::WorldShape Placed(const ShapeSettings& settings, bool controller, const Vec3& position,
                                   const Quat& rotation, float signedScale);
    static float ReachOf(const ShapeSettings& settings, bool controller);
    // The entry's shape where the last sync (or its own move) put it, made now if it was not yet.
    const phys::WorldShape& ShapeAt(int index) const {
        const Entry& e = entries_[index];
        if (!e.shapeMade) MakeShape(index);
        return e.shape;
    }
    void MakeShape(int index) const;
    void RefreshAttachments(Entry& e);
    // Reads the collider's size settings and places the shape they make; true when its box moved.
    bool RemakeShape(int index);
    // Puts the entry's shape, as last made, where its transform now is; true when its box moved.
    bool PlaceShape(int index);
    // Remakes the shape when its size settings changed, places it when only its placement did.
    bool UpdateEntryShape(int index);
    // counted: the refit wears the tree down towards its next rebuild.
    void RefitPending(bool counted = true);
    void BuildTrees();
    bool MayTouch(const Entry& a, const Entry& b) const;  // matrix, pair switch-off, same body
    bool CanTrigger(const Entry& a, const Entry& b) const;
    void FindContacts(int self, const std::vector<int>& ignoreSlots, std::vector<Contact>& out);

    Vec3 LimitBySweep(const std::vector<int>& ownSlots, const Vec3& motion);
    void StepBodies(float dt, std::vector<PendingEvent>& events);
    // Contacts and triggers (PhysicsContacts.cpp). A step begins its contacts, notes each one a body
    // makes, and ends them, which keeps the new list.
    void BeginContacts();
    void NoteContact(Rigidbody& rb, const Contact& c, const Vec3& velocityBefore, std::vector<PendingEvent>& events);
    void EndContacts();
    // A collider leaving the world: bodies resting on it wake, and its zones say their exits now.
    void ForgetContactsOf(Collider& c);
    void FindTriggerPairs(std::vector<PendingEvent>& events);
    void Deliver(std::vector<PendingEvent>& events);
    // Calls tell on each component that hears of self's contacts, while other lives.
    template <class Tell>
    void TellRecipients(Collider& self, Collider& other, const Tell& tell);
    void DeliverTrigger(Collider& self, Collider& other, bool enter);
    void DeliverCollision(Collider& self, Collider& other, const PendingEvent& e, bool flip);

    std::vector<Entry> entries_;
    std::vector<Track> tracks_;  // one per entry, same order
    std::vector<Bounds> boxes_;  // entries_[i].shape.aabb, for the trees
    // Walls, floors and cover seldom move, characters and props often: apart, a moving crowd refits
    // and rebuilds a small tree, and a cast that wants the level alone never meets a character.
    phys::Bvh staticTree_;
    phys::Bvh movingTree_;
    std::vector<int> treeItems_;  // scratch of BuildTrees
    bool dirty_ = true;
    bool hierarchyDirty_ = true;  // attachments (bodies, controllers) must be looked up again
    std::uint64_t seenHierarchy_ = 0;  // the engine's hierarchy version they were looked up at
    bool structureDirty_ = true;
    // Entries whose box changed since their tree was last fitted, per tree.
    std::vector<int> pendingStatic_;
    std::vector<int> pendingMoving_;
    int staticRefits_ = 0;  // refits since each tree was last built
    int movingRefits_ = 0;

    std::vector<Rigidbody*> bodies_;
    // Scratch of the fixed step, kept so a steady level steps without allocating.
    struct StepStart {
        Vec3 pos;
        Quat rot;
    };
    std::vector<Rigidbody*> stepOrder_;
    std::vector<StepStart> stepStarts_;
    std::vector<std::vector<int>> stepSlots_;
    std::vector<PendingEvent> stepEvents_;
    // Kept between deliveries (DeliverTrigger, DeliverCollision) for their room.
    std::vector<Component*> componentScratch_;
    std::vector<Ref<Component>> recipientScratch_;
    Collision collisionScratch_;
    std::vector<Vec3> moveBlockers_;  // scratch of MoveController
    std::vector<int> moveCandidates_;
    std::uint32_t layerCollides_[32];
    std::set<PairKey> ignoredPairs_;
    struct TriggerPair {
        Ref<Collider> zone;
        Ref<Collider> visitor;
        // Each side that heard the enter is owed the exit.
        bool zoneTold = false;
        bool visitorTold = false;
        bool announced() const { return zoneTold || visitorTold; }
    };
    // The pair lists are made anew every fixed step; their nodes come from a pool the world keeps,
    // so bodies lying on the floor cost no allocation step after step.
    std::pmr::unsynchronized_pool_resource pairNodes_;
    std::pmr::map<PairKey, TriggerPair> triggerPairs_{&pairNodes_};
    struct ContactInfo {
        Ref<Rigidbody> body;
    };
    std::pmr::map<PairKey, ContactInfo> contacts_{&pairNodes_};
    std::pmr::map<PairKey, ContactInfo> touching_{&pairNodes_};  // the contacts of the step under way
    std::vector<Contact> stepContacts_;  // scratch of StepBodies
    struct DepthOrder {
        int depth;
        int index;
        Rigidbody* body;
    };
    std::vector<DepthOrder> stepDepths_;  // scratch of StepBodies
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
