// The physics world's bookkeeping of who touches whom: the contacts of moving bodies (a resting body
// keeps its contacts while it sleeps, and a new one is told once as a collision), the trigger pairs
// found each fixed step, and the delivery of enters, exits and collisions to both sides. The step
// itself (moving the bodies, pushing them out of what they meet) is in PhysicsWorld.cpp.
#include <vector>

#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

bool InLoadedScene(const GameObject& g) {
    if (!Engine::HasCurrent()) return false;
    const Scene* s = g.scene();
    for (Scene* loaded : Engine::Current().loadedScenes())
        if (loaded == s) return true;
    return false;
}

// The objects that hear about a collider's contacts: its own and the one holding its body.
void Recipients(Collider& c, std::vector<Component*>& comps, std::vector<Ref<Component>>& out) {
    comps.clear();
    GameObject& g = c.gameObject();
    g.GetComponents<Component>(comps);
    GameObject* body = nullptr;
    if (Rigidbody* rb = c.attachedRigidbody())
        body = &rb->gameObject();
    else if (CharacterController* cc = c.attachedController())
        body = &cc->gameObject();
    if (body && body != &g) body->GetComponents<Component>(comps);
    out.assign(comps.begin(), comps.end());
}

}  // namespace

// ---- contacts -----------------------------------------------------------------------------------

void PhysicsWorld::BeginContacts() {
    // Bodies asleep are not stepped: what they lay on is still touched.
    touching_.clear();
    for (auto& [key, info] : contacts_)
        if (Rigidbody* rb = info.body.get(); rb && rb->sleeping_) touching_[key] = info;
}

void PhysicsWorld::NoteContact(Rigidbody& rb, const Contact& c, const Vec3& velocityBefore,
                               std::vector<PendingEvent>& events) {
    const Entry& other = entries_[c.other];
    const PairKey key = KeyOf(entries_[c.self].collider->id_, other.collider->id_);
    if (touching_.count(key)) return;
    touching_[key] = {&rb};
    if (contacts_.count(key)) return;
    PendingEvent ev;
    ev.kind = PendingEvent::CollisionEnter;
    ev.key = key;
    ev.a = entries_[c.self].collider;
    ev.b = other.collider;
    ev.normal = c.normal;
    ev.point = c.point;
    const Vec3 otherVel = (other.rb && !other.rb->isKinematic) ? other.rb->velocity : Vec3(0);
    ev.relativeVelocity = velocityBefore - otherVel;
    events.push_back(ev);
}

void PhysicsWorld::EndContacts() { contacts_.swap(touching_); }

void PhysicsWorld::ForgetContactsOf(Collider& c) {
    // A body resting on what just went away must fall again.
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->first.first == c.id_ || it->first.second == c.id_) {
            if (Rigidbody* rb = it->second.body.get()) rb->WakeUp();
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }

    // Zones the collider was in (or bodies inside it) report their exits now, while both sides live.
    std::vector<TriggerPair> exits;
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
        if (it->first.first == c.id_ || it->first.second == c.id_) {
            if (it->second.announced()) exits.push_back(it->second);
            it = triggerPairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& pair : exits) {
        Collider* a = pair.zone.get();
        Collider* b = pair.visitor.get();
        if (!a || !b) continue;
        // A scene being unloaded (or the engine shutting down) takes its zones along silently.
        if (!InLoadedScene(a->gameObject()) || !InLoadedScene(b->gameObject())) continue;
        if (pair.zoneTold) DeliverTrigger(*a, *b, false);
        if (pair.visitorTold && pair.zone && pair.visitor) DeliverTrigger(*b, *a, false);
    }
}

// ---- triggers -----------------------------------------------------------------------------------

void PhysicsWorld::FindTriggerPairs(std::vector<PendingEvent>& events) {
    std::pmr::map<PairKey, TriggerPair> now(&pairNodes_);
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const Entry& zone = entries_[i];
        if (!zone.trigger) continue;
        const phys::WorldShape& zoneShape = ShapeAt(i);
        QueryBox(zoneShape.aabb.min(), zoneShape.aabb.max(), [&](int j) {
            if (j == i) return;
            const Entry& other = entries_[j];
            if (!CanTrigger(zone, other)) return;
            const PairKey key = KeyOf(zone.collider->id_, other.collider->id_);
            if (now.count(key)) return;
            if (!phys::Overlaps(zoneShape, ShapeAt(j))) return;
            TriggerPair pair{zone.collider, other.collider, false, false};
            if (auto old = triggerPairs_.find(key); old != triggerPairs_.end()) pair = old->second;
            now.emplace(key, pair);
        });
    }
    for (auto& [key, pair] : triggerPairs_)
        if (!now.count(key) && pair.announced()) {
            PendingEvent ev;
            ev.kind = PendingEvent::TriggerExit;
            ev.key = key;
            ev.a = pair.zone;
            ev.b = pair.visitor;
            ev.toldA = pair.zoneTold;
            ev.toldB = pair.visitorTold;
            events.push_back(ev);
        }
    for (auto& [key, pair] : now)
        if (!pair.announced()) {
            PendingEvent ev;
            ev.kind = PendingEvent::TriggerEnter;
            ev.key = key;
            ev.a = pair.zone;
            ev.b = pair.visitor;
            events.push_back(ev);
        }
    triggerPairs_ = std::move(now);
}

// ---- delivery -----------------------------------------------------------------------------------

// The lists a delivery fills are the world's own, taken for the delivery and given back after it, so
// contacts frame after frame do not allocate; a callback that somehow delivers again meanwhile finds
// them taken and works on lists of its own.
template <class Tell>
void PhysicsWorld::TellRecipients(Collider& self, Collider& other, const Tell& tell) {
    std::vector<Ref<Component>> to = std::move(recipientScratch_);
    Recipients(self, componentScratch_, to);
    Ref<Collider> otherRef(&other);
    for (auto& ref : to) {
        Component* comp = ref.get();
        if (!comp || !otherRef) continue;
        tell(*comp);
    }
    to.clear();
    recipientScratch_ = std::move(to);
}

void PhysicsWorld::DeliverTrigger(Collider& self, Collider& other, bool enter) {
    TellRecipients(self, other, [&](Component& comp) {
        if (enter)
            comp.OnTriggerEnter(other);
        else
            comp.OnTriggerExit(other);
    });
}

void PhysicsWorld::DeliverCollision(Collider& self, Collider& other, const PendingEvent& e, bool flip) {
    Collision col = std::move(collisionScratch_);
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
    col.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
    col.contacts.clear();
    col.contacts.push_back({e.point, flip ? -e.normal : e.normal});
    TellRecipients(self, other, [&](Component& comp) { comp.OnCollisionEnter(col); });
    collisionScratch_ = std::move(col);
}

void PhysicsWorld::Deliver(std::vector<PendingEvent>& events) {
    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        switch (e.kind) {
            case PendingEvent::TriggerEnter: {
                // An earlier callback may have switched one side off: then there is nothing to enter.
                auto it = triggerPairs_.find(e.key);
                if (it == triggerPairs_.end() || it->second.announced()) continue;
                it->second.zoneTold = true;
                DeliverTrigger(*a, *b, true);
                // The zone's callback may have ended the pair already (and said goodbye to the zone).
                it = triggerPairs_.find(e.key);
                if (it == triggerPairs_.end() || !e.a || !e.b) continue;
                it->second.visitorTold = true;
                DeliverTrigger(*b, *a, true);
                break;
            }
            case PendingEvent::TriggerExit:
                if (e.toldA) DeliverTrigger(*a, *b, false);
                if (e.toldB && e.a && e.b) DeliverTrigger(*b, *a, false);
                break;
            case PendingEvent::CollisionEnter:
                DeliverCollision(*a, *b, e, false);
                if (e.a && e.b) DeliverCollision(*b, *a, e, true);
                break;
        }
    }
}

}  // namespace engine
