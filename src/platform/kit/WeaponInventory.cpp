/*
 * Runs the weapon slots as a small state machine: Update turns input into a wanted slot, Select
 * starts the SelectWeapon routine, and that routine alone moves currentWeapon and raises a slot.
 * The switching flag is the lock they share: while it is set, Update ignores input, a drop is
 * refused and a second routine ends at once. Ownership lives in each unit's haveWeapon, so
 * totalWeapons is a count that has to be taken again after ownership changes.
 */
#include "platform/kit/WeaponInventory.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Light.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/Pickups.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/scene/SceneLoader.h"

namespace kit {

using engine::GameObject;

// The order matters: grenade set-up copies a weaponNumber that NumberSlots writes, and the first
// weapon must be owned before Select, which turns down unowned slots. The count comes last because
// it reads haveWeapon and addsToTotalWeaps, and the backup weapon is left out of it.
void WeaponInventory::Start() {
    KitSetup();
    NumberSlots();
    SetUpGrenades();
    if (WeaponUnit* first = UnitAt(firstWeapon)) first->haveWeapon = true;
    Select(firstWeapon);
    if (backupUnit_) {
        backupUnit_->droppable = false;
        backupUnit_->addsToTotalWeaps = false;
    }
    UpdateTotalWeapons();
    FindSunLight();
}

void WeaponInventory::FindSunLight() {
    if (sunLight) return;
    std::vector<engine::Light*> lights;
    engine::Engine::Current().FindAll(lights);
    for (engine::Light* l : lights)
        if (l->type == engine::Light::Type::Directional && l->enabled()) {
            sunLight = l;
            return;
        }
}

void WeaponInventory::KitSetup() {
    player_ = gameObject().GetComponentInParent<PlayerContract>();
    if (!player_) player_ = FindPlayer();
    if (player_) {
        input_ = player_->InputComponent;
        if (!player_->WeaponInventoryComponent) player_->WeaponInventoryComponent = this;
    }
    impactEffects_ = gameObject().GetComponent<ImpactEffects>();
    // Only the unit is set here. currentWeapon keeps its -1, so the first Select is not taken for
    // a weapon already in hand.
    currentWeaponUnit = UnitAt(firstWeapon);
    backupUnit_ = UnitAt(backupWeapon);
    units_.clear();
    std::vector<WeaponUnit*> found;
    gameObject().GetComponentsInChildren(found, true);
    for (WeaponUnit* u : found) units_.push_back(u);
    // Every slot waits lowered until it is selected.
    for (auto& slot : weaponOrder)
        if (slot) slot->SetActive(false);
    // The inventory's sounds get a source of their own on the player, which stays active while the
    // slot objects go on and off.
    if (player_) {
        auto& audio = player_->gameObject().AddComponent<engine::AudioSource>();
        audio.spatialBlend = 0;
        audio.playOnAwake = false;
        playerAudio_ = &audio;
    }
}

void WeaponInventory::NumberSlots() {
    for (size_t i = 0; i < weaponOrder.size(); ++i)
        if (WeaponUnit* u = UnitAt(static_cast<int>(i))) u->weaponNumber = static_cast<int>(i);
}

// If the first entry is empty or has no unit, grenadeWeapon keeps its value, -1 by default, and
// the throw input does nothing.
void WeaponInventory::SetUpGrenades() {
    currentGrenade = 0;
    if (!grenadeOrder.empty() && grenadeOrder[0])
        if (WeaponUnit* g = grenadeOrder[0]->GetComponent<WeaponUnit>()) grenadeWeapon = g->weaponNumber;
}

void WeaponInventory::UpdateTotalWeapons() {
    totalWeapons = 0;
    for (size_t i = 0; i < weaponOrder.size(); ++i)
        if (WeaponUnit* u = UnitAt(static_cast<int>(i)))
            if (u->haveWeapon && u->addsToTotalWeaps && !IsGrenadeSlot(static_cast<int>(i))) ++totalWeapons;
}

// Gives null for an index out of range, an empty slot or a slot without a unit, so callers may
// pass -1 and need only test the result.
WeaponUnit* WeaponInventory::UnitAt(int index) const {
    if (index < 0 || index >= static_cast<int>(weaponOrder.size()) || !weaponOrder[index]) return nullptr;
    return weaponOrder[index]->GetComponent<WeaponUnit>();
}

bool WeaponInventory::IsGrenadeSlot(int index) const {
    GameObject* slot = index >= 0 && index < static_cast<int>(weaponOrder.size()) ? weaponOrder[index].get() : nullptr;
    if (!slot) return false;
    for (auto& g : grenadeOrder)
        if (g.get() == slot) return true;
    return false;
}

// Walks the slots in a ring, at most once round. The double modulo keeps the index positive when
// stepping back: with 5 slots, from 0 by -1, (-1 % 5 + 5) % 5 is 4. With no current weapon the
// walk starts at 0, so slot 0 is tried last.
int WeaponInventory::NextOwned(int direction) const {
    const int n = static_cast<int>(weaponOrder.size());
    if (n == 0) return -1;
    int i = currentWeapon < 0 ? 0 : currentWeapon;
    for (int step = 0; step < n; ++step) {
        i = ((i + direction) % n + n) % n;
        if (i == currentWeapon) break;
        WeaponUnit* u = UnitAt(i);
        if (u && u->haveWeapon && !IsGrenadeSlot(i)) return i;
    }
    return -1;
}

void WeaponInventory::DropCurrentWeapon() {
    WeaponUnit* unit = currentWeaponUnit.get();
    if (!unit || !unit->droppable || !unit->haveWeapon || switching || IsGrenadeSlot(currentWeapon)) return;
    const int dropped = currentWeapon;
    // Cleared before the pickup is made: if the prefab cannot be created, the error is logged, the
    // weapon still counts as dropped and the switch below goes on.
    unit->haveWeapon = false;
    if (!dropPrefab.empty() && player_) {
        try {
            engine::Transform& body = player_->transform();
            engine::Vec3 ahead = body.forward();
            ahead.y = 0;
            // Facing straight up or down leaves no horizontal part, and normalizing a zero vector
            // would divide by zero, so the pickup then goes along +Z.
            ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : engine::Vec3(0, 0, 1);
            GameObject& pickup = scene::Instantiate(dropPrefab);
            pickup.transform().SetPosition(body.position() + ahead * 1.2f - engine::Vec3(0, 0.8f, 0));
            if (auto* item = pickup.GetComponent<WeaponPickupItem>()) item->weaponNumber = dropped;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("WeaponInventory: cannot drop the weapon: ") + e.what());
        }
    }
    UpdateTotalWeapons();
    int next = NextOwned(-1);
    if (next < 0) next = backupWeapon;
    if (WeaponUnit* n = UnitAt(next); n && n->haveWeapon) Select(next);
}

void WeaponInventory::Select(int index) { StartRoutine(SelectWeapon(index, false, false)); }

// The checks and the setting of switching come before the first wait, so two requests cannot
// overlap. With a weapon up, half of switchTime passes before it is lowered and half after the
// next is raised, 0.15 s each at 0.3; with nothing up there is no wait.
engine::Routine WeaponInventory::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
    WeaponUnit* next = UnitAt(index);
    if (!next) {
        engine::Log::Error("WeaponInventory: no weapon in slot " + std::to_string(index));
        co_return;
    }
    // An off-hand throw may raise a slot that is not owned, since the throw input asks for ammo
    // instead.
    if (!next->haveWeapon && !isOffhandThrow) co_return;
    if (switching) co_return;
    // The slot in hand is refused only while its object is active; if it was lowered, selecting it
    // again raises it.
    if (index == currentWeapon && weaponOrder[index]->activeSelf()) co_return;

    switching = true;
    offhand_ = isOffhandThrow;
    WeaponUnit* previous = currentWeaponUnit.get();
    const bool hadWeaponUp = previous && previous->gameObject().activeSelf();
    // Lower the weapon in hand, then raise the next one.
    if (hadWeaponUp) {
        previous->shooting = false;
        co_await engine::WaitSeconds{switchTime * 0.5};
        previous->gameObject().SetActive(false);
    }
    // Going back after a throw leaves lastWeapon alone: throwing from slot 3 with the grenade in
    // slot 7 stores 3, and the return to 3 does not replace it with 7.
    if (!endOffhandThrow && currentWeapon != index) lastWeapon = currentWeapon;
    currentWeapon = index;
    currentWeaponUnit = next;
    weaponOrder[index]->SetActive(true);
    if (player_) player_->WeaponUnitComponent = next;
    if (hadWeaponUp) co_await engine::WaitSeconds{switchTime * 0.5};
    switching = false;
    if (endOffhandThrow) offhand_ = false;
}

// Takes no input during a switch, a reload, a pull or a melee strike, so none of these is cut
// short from here.
void WeaponInventory::Update() {
    InputFlags* in = input_.get();
    if (!in || switching) return;
    WeaponUnit* current = currentWeaponUnit.get();
    if (current && (current->reloading() || current->pulling() || current->meleeActive)) return;

    // Later tests win within one frame: a higher number beats a lower one, next beats the numbers,
    // and previous beats next.
    int wanted = -1;
    for (int number = 1; number <= 9; ++number)
        if (in->SelectWeaponPress(number)) wanted = number;
    if (in->selectNextPress || in->mouseWheel > 0 || in->xboxDpadRightPress) wanted = NextOwned(+1);
    if (in->selectPrevPress || in->mouseWheel < 0 || in->xboxDpadLeftPress || in->xboxDpadDownPress)
        wanted = NextOwned(-1);
    if (in->selectGrenPress && !grenadeOrder.empty()) {
        // Choosing a grenade only changes what the next throw raises; the weapon in hand stays up.
        // The index wraps to 0 after the last entry.
        currentGrenade = (currentGrenade + 1) % static_cast<int>(grenadeOrder.size());
        if (grenadeOrder[currentGrenade])
            if (WeaponUnit* g = grenadeOrder[currentGrenade]->GetComponent<WeaponUnit>())
                grenadeWeapon = g->weaponNumber;
    }
    // The throw input raises the grenade over the weapon in hand; letting go throws it.
    if (in->grenadeHold && grenadeWeapon >= 0 && grenadeWeapon != currentWeapon) {
        WeaponUnit* g = UnitAt(grenadeWeapon);
        if (g && g->ammo > 0) {
            // The throw is queued on the unit before the routine that raises it starts.
            g->QueueThrow();
            StartRoutine(SelectWeapon(grenadeWeapon, true, false));
            return;
        }
    }
    if (in->holsterPress && player_)
        if (PlayerMotor* motor = player_->MotorComponent.get()) {
            // Holstering hides just the mesh: the slot object stays active and currentWeapon does
            // not change.
            motor->hideWeapon = !motor->hideWeapon;
            if (current && current->weaponMesh) current->weaponMesh->SetActive(!motor->hideWeapon);
        }
    if (in->dropPress) {
        DropCurrentWeapon();
        return;
    }
    if (wanted >= 0 && wanted != currentWeapon) {
        // Number keys can name an empty or unowned slot, so ownership is tested here.
        WeaponUnit* u = UnitAt(wanted);
        if (u && u->haveWeapon) Select(wanted);
    }
}

// The SelectWeapon handler is bound to Select, which takes a slot alone and starts the routine as
// an ordinary switch.
void RegisterWeaponInventory(engine::Registry& r) {
    r.Add<WeaponInventory>("WeaponInventory")
        .Field("weaponOrder", &WeaponInventory::weaponOrder,
               "the weapon slots' objects in slot order; slot 0 is the bare hands or knife")
        .Field("firstWeapon", &WeaponInventory::firstWeapon, "slot the player holds at start")
        .Field("backupWeapon", &WeaponInventory::backupWeapon,
               "slot the player switches to after dropping the weapon in hand")
        .Field("grenadeOrder", &WeaponInventory::grenadeOrder,
               "the grenade slots' objects, in the order the grenade select goes through them")
        .State("currentGrenade", &WeaponInventory::currentGrenade, "index in grenadeOrder of the grenade in hand")
        .State("grenadeWeapon", &WeaponInventory::grenadeWeapon, "slot of the grenade last chosen; -1 none")
        .Field("maxWeapons", &WeaponInventory::maxWeapons,
               "most weapons carried at once; picking up another replaces the one in hand")
        .Field("switchTime", &WeaponInventory::switchTime, "seconds to lower one weapon and raise the next")
        .Field("dropPrefab", &WeaponInventory::dropPrefab, "prefab a dropped weapon leaves on the ground")
        .Field("sunLight", &WeaponInventory::sunLight, "the light the weapons in hand are shaded by")
        .State("currentWeapon", &WeaponInventory::currentWeapon, "slot of the weapon in hand; -1 before the first")
        .State("currentWeaponUnit", &WeaponInventory::currentWeaponUnit, "the weapon in hand")
        .State("totalWeapons", &WeaponInventory::totalWeapons, "weapons the player carries now")
        .State("switching", &WeaponInventory::switching, "a weapon switch is under way")
        .Handler("SelectWeapon", &WeaponInventory::Select);
}

}  // namespace kit
