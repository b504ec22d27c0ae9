/*
 * Shows the grenade stock kept in Prefs as a text and as a choice between two buttons. ShowCount
 * alone writes the text: Start passes the stock as stored, UpdateAmmoUI one less, so a throw must
 * call UpdateAmmoUI before it lowers the stored stock. Update polls the stock for the buttons and
 * leaves the text alone.
 */
#include "world/GrenadCounter.h"

#include "game/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/store/Prefs.h"

namespace game {

engine::Ref<GrenadCounter> GrenadCounter::instance;

void GrenadCounter::ShowCount(long long count) {
    if (!missingRefs_.Check(*this, GrenadeAmmo.get(), "GrenadeAmmo", "the grenade count is not shown")) return;
    // A counter wider than int: a stock at the bottom of the range still reads one less.
    const int maximum = missingRefs_.Check(*this, WB.get(), "WB", "the maximum shows as 0") ? WB->maxAmmo : 0;
    GrenadeAmmo->text = std::to_string(count) + " / " + std::to_string(maximum);
}

void GrenadCounter::Start() {
    ShowCount(store::Prefs::GetInt(keys::Grenade));
    instance = this;
}

void GrenadCounter::Update() {
    const bool left = store::Prefs::GetInt(keys::Grenade) > 0;
    engine::SetShown(grenadebutton, left);
    engine::SetShown(grenadebutton2, !left);
}

void GrenadCounter::OnDestroy() {
    // Cleared only if it still names this counter, so a newer one that has already started stays
    // registered.
    if (instance == this) instance = nullptr;
}

// With 5 stored and a maximum of 10, the text becomes "4 / 10".
void GrenadCounter::UpdateAmmoUI() { ShowCount(static_cast<long long>(store::Prefs::GetInt(keys::Grenade)) - 1); }

void RegisterGrenadCounter(engine::Registry& r) {
    r.Add<GrenadCounter>("GrenadCounter")
        .ClassWide([] { GrenadCounter::instance = nullptr; })
        .Field("GrenadeAmmo", &GrenadCounter::GrenadeAmmo, "the text: stock / maximum")
        .Field("WB", &GrenadCounter::WB, "the grenade's weapon unit, whose maxAmmo is the maximum")
        .Field("grenadebutton", &GrenadCounter::grenadebutton, "shown while grenades are left")
        .Field("grenadebutton2", &GrenadCounter::grenadebutton2, "shown instead when none are left")
        .Handler("UpdateAmmoUI", &GrenadCounter::UpdateAmmoUI);
}

}  // namespace game
