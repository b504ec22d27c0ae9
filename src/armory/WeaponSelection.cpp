/*
 * Runs the armory shop: it shows one weapon at a time, sells it for coins, gems or advert views,
 * and stores which weapon and pistol look the next level takes. Balances, ownership flags and
 * advert counts live in the saved Prefs; the component itself holds little more than Weaponindex,
 * the weapon shown, on which the buy, advert and select handlers act. Start checks the scene's
 * lists before anything else, and a shop that fails stays refused, so its handlers that touch the
 * save or the lists return at once. After that, Update calls setLocks every frame, which rebuilds
 * the buttons and price labels from the save, so a handler need only store its result.
 */
#include "armory/WeaponSelection.h"

#include "game/Keys.h"
#include "menu/SceneRefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/store/Prefs.h"

using menu::Hide;
using menu::SetShown;
using menu::Show;
using store::Prefs;

namespace game {

// Set by Start once the scene data has passed; a refused shop never puts itself here.
engine::Ref<WeaponSelection> WeaponSelection::Instance;

namespace {

// An unassigned text is skipped, so callers write their readouts without checking each reference.
void SetText(const WeaponSelection::TextRef& t, const std::string& s) {
    if (auto* text = t.get()) text->text = s;
}

// Balances are shown with two leading spaces.
std::string Balance(int value) { return "  " + std::to_string(value); }

}  // namespace

// One cost below 1 is enough: a weapon at 500 coins, 0 gems and 3 adverts is free. An index off
// the list is not free, and the check comes first because the lists are indexed unchecked.
bool WeaponSelection::IsFree(int i) const {
    if (!InList(i)) return false;
    return WeaponPrice[i] < 1 || Gem[i] < 1 || TotalAds[i] < 1;
}

// Guards the indexing done everywhere else: once this returns true, an index within Guns is also
// within the five lists beside it. It logs the first problem found and stops there.
bool WeaponSelection::CheckSceneData() {
    const std::string where = "WeaponSelection on '" + gameObject().Path() + "': ";
    const size_t n = Guns.size();
    struct List {
        const char* name;
        size_t size;
    };
    // Each list is matched by position with Guns, so entry 2 of every list describes weapon 2.
    const List lists[] = {{"WeaponPrice", WeaponPrice.size()},
                          {"Gem", Gem.size()},
                          {"TotalAds", TotalAds.size()},
                          {"GunsSpecifications", GunsSpecifications.size()},
                          {"GunsEffect", GunsEffect.size()}};
    for (const List& l : lists) {
        // Only a shorter list is refused. With 6 weapons, 5 prices stop the shop, while 7 pass and
        // the last is not used.
        if (l.size < n) {
            engine::Log::Error(where + "'" + l.name + "' has " + std::to_string(l.size) + " entries for " +
                               std::to_string(n) + " weapons; the shop is not started");
            return false;
        }
    }
    if (!InList(Weaponindex)) {
        engine::Log::Error(where + "the initial weapon " + std::to_string(Weaponindex) + " is not on the list of " +
                           std::to_string(n) + " weapons; the shop is not started");
        return false;
    }
    if (IsForSale(Weaponindex)) {
        engine::Log::Error(where + "the initial weapon " + std::to_string(Weaponindex) +
                           " is for sale, and starting the shop would wipe its purchase; make the initial "
                           "weapon a free one (a cost below 1). The shop is not started");
        return false;
    }
    return true;
}

// The order matters: the scene check precedes every write to the save, and the first-run gifts
// precede the readouts that show them.
void WeaponSelection::Start() {
    menu::ReportUnassigned(*this);
    if (!CheckSceneData()) {
        // The handlers test this flag themselves, since a button can call them whether or not the
        // component gets its updates.
        refused_ = true;
        SetEnabled(false);
        return;
    }

    Instance = this;
    // The starting stock is given once per save: the flag is stored along with it, so later visits
    // to the menu keep the player's own balances.
    if (Prefs::GetInt(keys::FirstTime) == 0) {
        Prefs::SetInt(keys::FirstTime, 1);
        Prefs::SetInt(keys::Grenade, 5);
        Prefs::SetInt(keys::Gem, 5);
        Prefs::SetInt(keys::TotalReward, 300);
    }
    // A paused level left through the home button loads the menu with the time scale still at 0.
    engine::Time::SetTimeScale(1);
    if (Prefs::GetInt(keys::SkinBuy) == 1) Hide(SkinBuyButton);
    isbuy = false;
    // The initial weapon is free (CheckSceneData), so clearing its flag costs the player nothing.
    Prefs::SetInt(keys::WeaponBuyDone(Weaponindex), 0);

    // Update does not refresh these balances. Code that changes coins or gems while the shop is
    // open has to rewrite the readout too, as BuyWeapon does.
    SetText(TotalCoinTxt, Balance(Prefs::GetInt(keys::TotalReward)));
    SetText(TotalGemTxt, std::to_string(Prefs::GetInt(keys::Gem)));
    // Above 1000 the XP text keeps whatever it showed before.
    if (const int xp = Prefs::GetInt(keys::XP); xp <= 1000) SetText(TotalXPtext, std::to_string(xp));
    SetText(LevelText, std::to_string(Prefs::GetInt(keys::UnlockedLevel)));
}

// Counts the advert cool-down started by AdsDelay, then refreshes the locks, so that a purchase or
// advert view stored since the last frame shows up without further calls.
void WeaponSelection::Update() {
    if (refused_) return;
    if (Addelay_) {
        Show(AdsDelayButt);
        time -= engine::Time::deltaTime();
        // The cast drops the fraction, so 39.98 reads 39. The last number seen is 1: once time
        // falls below 1, the 0 written here is cleared again in the same call.
        SetText(Adstimertext, std::to_string(static_cast<int>(time)));
        if (time < 1) {
            Hide(AdsDelayButt);
            SetText(Adstimertext, "");
            Addelay_ = false;
        }
    }
    setLocks();
}

// Starts from the owned state, with buttons hidden and labels blank, then adds what an unowned
// weapon needs, and lastly lets a free weapon override both. It reads the save afresh each time,
// so it can be called at any moment.
void WeaponSelection::setLocks() {
    const int i = Weaponindex;
    if (!InList(i)) return;  // Weapons refuses such an index; nothing to show

    Hide(GunsBuyButton);
    Hide(AdsButton);
    isbuy = false;
    SetText(PriceOfCurrentWeapon, " ");
    SetText(GemOfCurrentWeapon, " ");
    SetText(CurrentAdstext, "");

    // A free weapon whose flag is 0 passes through here as well; the block for free weapons below
    // must therefore stay after this one to hide the buttons again.
    if (Prefs::GetInt(keys::WeaponBuyDone(i)) == 0) {
        SetText(PriceOfCurrentWeapon, std::to_string(WeaponPrice[i]));
        SetText(GemOfCurrentWeapon, std::to_string(Gem[i]));
        // Views so far over views needed, such as 1/3 after the first of three adverts.
        SetText(CurrentAdstext, std::to_string(Prefs::GetInt(keys::ByAds(i))) + "/" + std::to_string(TotalAds[i]));
        Show(AdsButton);
        Show(GunsBuyButton);
        isbuy = true;
    }

    const bool forSale = !IsFree(i);
    SetShown(PriceOfCurrentWeapon, forSale);
    SetShown(GemOfCurrentWeapon, forSale);
    SetShown(CurrentAdstext, forSale);
    // A free weapon can be selected without its flag ever being set. An owned weapon that has a
    // price gets its select button from Weapons or from the purchase instead.
    if (!forSale) {
        Hide(GunsBuyButton);
        Hide(AdsButton);
        Show(SelectGunsButton);
    }
}

// The thumbnails' handler: switches the display to one weapon and makes it the one the other
// handlers act on.
void WeaponSelection::Weapons(int Gunsindex) {
    if (refused_) return;
    if (!InList(Gunsindex)) {
        engine::Log::Error("WeaponSelection: no weapon " + std::to_string(Gunsindex) + " on the list of " +
                           std::to_string(Guns.size()) + "; the thumbnail does nothing");
        return;
    }
    Weaponindex = Gunsindex;
    // Everything is hidden first, so the previous weapon need not be known. The loop runs over
    // Guns, and CheckSceneData has made sure the other two lists reach as far.
    for (size_t j = 0; j < Guns.size(); ++j) {
        Hide(Guns[j]);
        Hide(GunsSpecifications[j]);
        Hide(GunsEffect[j]);
    }
    Show(Guns[Gunsindex]);
    Show(GunsSpecifications[Gunsindex]);
    Show(GunsEffect[Gunsindex]);
    // The select button follows the shown weapon: hidden here, and shown again below (or by the lock
    // refresh) whenever the weapon can be taken into a level.
    Hide(SelectGunsButton);
    // Must run before the two buttons are read below, because it sets them for the new weapon;
    // read earlier, they would still tell of the previous one.
    setLocks();
    const bool buyShown = GunsBuyButton && GunsBuyButton->activeInHierarchy();
    const bool adsShown = AdsButton && AdsButton->activeInHierarchy();
    // Both buttons showing means the weapon is still locked. If either is gone, it can be
    // selected.
    if (!buyShown || !adsShown) Show(SelectGunsButton);
}

// Changes the readout only; the caller has already stored the balance.
void WeaponSelection::ShowCoins(int balance) { SetText(TotalCoinTxt, Balance(balance)); }

void WeaponSelection::ShowLowBalance() {
    Show(LowBalancePanel);
    Hide(GunsPanel);
}

// Refuses what is free or already owned, takes the payment, then stores ownership. Too low a
// balance returns before anything is stored.
void WeaponSelection::BuyWeapon() {
    if (refused_) return;
    const int i = Weaponindex;
    if (!IsForSale(i)) {
        // A free weapon has nothing to pay; a price below 1 must never pay the player instead.
        engine::Log::Info("WeaponSelection: weapon " + std::to_string(i) + " is not for sale; nothing bought");
        return;
    }
    if (Prefs::GetInt(keys::WeaponBuyDone(i)) == 1) {
        // The buy button goes at the next lock refresh; a second press in the same frame pays nothing.
        engine::Log::Info("WeaponSelection: weapon " + std::to_string(i) + " is owned already; nothing bought");
        return;
    }
    // Coins first whenever they suffice; a purchase never mixes the two currencies.
    if (const int coins = Prefs::GetInt(keys::TotalReward); coins >= WeaponPrice[i]) {
        // With a price of 500 coins or 10 gems, 600 coins leave 100 and the gems untouched; 450
        // coins and 12 gems leave 450 coins and 2 gems.
        ShowCoins(Prefs::AddInt(keys::TotalReward, -WeaponPrice[i]));
    } else if (const int gems = Prefs::GetInt(keys::Gem); gems >= Gem[i]) {
        SetText(TotalGemTxt, Balance(Prefs::AddInt(keys::Gem, -Gem[i])));
    } else {
        ShowLowBalance();
        return;
    }
    // This flag is what setLocks reads; at the next refresh it takes the buy and advert buttons
    // and the prices away.
    Prefs::SetInt(keys::WeaponBuyDone(i), 1);
    isbuy = true;
    Show(SelectGunsButton);
}

// Counts one view for the shown weapon. The count is saved, so views add up across sessions.
void WeaponSelection::UnlockByAds() {
    if (refused_) return;
    const int i = Weaponindex;
    if (!InList(i)) return;
    const int views = Prefs::AddInt(keys::ByAds(i), 1);
    // With 3 views needed, the first two only raise the count and the third stores ownership. The
    // test is for equality, so further views leave the flag alone.
    if (views == TotalAds[i]) {
        Prefs::SetInt(keys::WeaponBuyDone(i), 1);
        isbuy = true;
        Show(SelectGunsButton);
    }
}

// Starts the countdown that Update runs; calling it again during a cool-down sets it back to the
// full 40 seconds.
void WeaponSelection::AdsDelay() {
    if (refused_) return;
    Addelay_ = true;
    time = 40.0f;
}

// Stores a flag and nothing more; the weapon's view count and ownership are left to UnlockByAds.
void WeaponSelection::UnlockGuns_Rewarded() {
    if (refused_) return;
    Prefs::SetInt(keys::UnockByAds, 1);
}

// GameWeaponInventory reads this index when a level starts and adds 1 to get the slot, so armory
// weapon 2 is raised from slot 3.
void WeaponSelection::SelectButtonFunction() {
    if (refused_) return;
    Prefs::SetInt(keys::Weapon, Weaponindex);
}

// Undoes ShowLowBalance. It touches panels only, so it needs no refused check.
void WeaponSelection::CloseInsufficientPanel() {
    Hide(LowBalancePanel);
    Show(GunsPanel);
}

// Paid in coins alone, with no gem fallback. A balance equal to the price is enough and leaves 0.
void WeaponSelection::pistolskinBuy() {
    if (refused_) return;
    if (SkinPistalPrice < 1) {
        // As with the weapons: a price below 1 must never pay the player (nor give the skin away).
        engine::Log::Info("WeaponSelection: the pistol skin's price " + std::to_string(SkinPistalPrice) +
                          " is below 1; nothing bought");
        return;
    }
    if (Prefs::GetInt(keys::TotalReward) >= SkinPistalPrice) {
        ShowCoins(Prefs::AddInt(keys::TotalReward, -SkinPistalPrice));
        // Start reads this to keep the buy button hidden on later visits. Wearing the skin is a
        // separate value, stored by pistolskin.
        Prefs::SetInt(keys::SkinBuy, 1);
        Hide(SkinBuyButton);
    } else {
        ShowLowBalance();
    }
}

// The look changes when a level's inventory next starts and ApplyPistolSkin puts the matching
// texture on the shared pistol material.
void WeaponSelection::pistolskin() {
    if (refused_) return;
    Prefs::SetInt(keys::SkinPistol, 1);
}

void WeaponSelection::pistolMain() {
    if (refused_) return;
    Prefs::SetInt(keys::SkinPistol, 0);
}

// Swaps the two models on display and saves nothing; the choice itself is stored by pistolskin or
// pistolMain.
void WeaponSelection::pistolskinPanel() {
    Show(PistalSkin);
    Hide(PistalMain);
}

void WeaponSelection::pistolMainPanel() {
    Hide(PistalSkin);
    Show(PistalMain);
}

// Binds fields and button handlers by name. Scene data refers to these strings, so renaming one
// here breaks the scenes that use it, even if the C++ member keeps its name.
void RegisterWeaponSelection(engine::Registry& r) {
    r.Add<WeaponSelection>("WeaponSelection")
        .ClassWide([] { WeaponSelection::Instance = nullptr; })
        .Field("TotalCoinTxt", &WeaponSelection::TotalCoinTxt, "readout of the coin balance")
        .Field("Adstimertext", &WeaponSelection::Adstimertext, "readout of the cool-down seconds left")
        .Field("CurrentAdstext", &WeaponSelection::CurrentAdstext,
               "advert views counted towards the shown weapon, of those it needs")
        .Field("LevelText", &WeaponSelection::LevelText, "readout of the player's level")
        .Field("TotalGemTxt", &WeaponSelection::TotalGemTxt, "readout of the gem balance")
        .Field("TotalXPtext", &WeaponSelection::TotalXPtext, "readout of the experience total")
        .Field("PriceOfCurrentWeapon", &WeaponSelection::PriceOfCurrentWeapon,
               "readout of the shown weapon's coin price")
        .Field("GemOfCurrentWeapon", &WeaponSelection::GemOfCurrentWeapon, "readout of the shown weapon's gem price")
        .Field("GunsBuyButton", &WeaponSelection::GunsBuyButton,
               "buy button, shown while the shown weapon is not owned")
        .Field("AdsButton", &WeaponSelection::AdsButton, "button that plays a rewarded advert towards the shown weapon")
        .Field("AdsDelayButt", &WeaponSelection::AdsDelayButt,
               "shown in place of AdsButton during the cool-down after an advert view")
        .Field("LowBalancePanel", &WeaponSelection::LowBalancePanel, "panel shown when coins and gems are both too few")
        .Field("SelectGunsButton", &WeaponSelection::SelectGunsButton,
               "select button, shown while the shown weapon is owned")
        .Field("PistalMain", &WeaponSelection::PistalMain, "the plain pistol's model")
        .Field("PistalSkin", &WeaponSelection::PistalSkin, "the pistol's model in its bought skin")
        .Field("SkinBuyButton", &WeaponSelection::SkinBuyButton, "buy button of the pistol skin, hidden once bought")
        .Field("Weaponindex", &WeaponSelection::Weaponindex,
               "the weapon shown first when the armory opens (index into Guns)")
        .Field("SkinPistalPrice", &WeaponSelection::SkinPistalPrice, "price of the pistol skin, coins")
        .Field("WeaponPrice", &WeaponSelection::WeaponPrice, "per weapon: its price in coins; below 1 makes it free")
        .Field("Gem", &WeaponSelection::Gem, "per weapon: its price in gems, paid when coins are short")
        .Field("TotalAds", &WeaponSelection::TotalAds, "per weapon: advert views that unlock it")
        .Field("Guns", &WeaponSelection::Guns, "per weapon: its display in the armory")
        .Field("GunsSpecifications", &WeaponSelection::GunsSpecifications, "per weapon: its details panel")
        .Field("GunsEffect", &WeaponSelection::GunsEffect,
               "per weapon: its highlight, shown while it is the selected one")
        .Field("GunsPanel", &WeaponSelection::GunsPanel, "the weapons panel")
        .Field("FreeRewardPanel", &WeaponSelection::FreeRewardPanel, "panel of the free coin reward")
        .Handler("Weapons", &WeaponSelection::Weapons)
        .Handler("BuyWeapon", &WeaponSelection::BuyWeapon)
        .Handler("UnlockByAds", &WeaponSelection::UnlockByAds)
        .Handler("AdsDelay", &WeaponSelection::AdsDelay)
        .Handler("UnlockGuns_Rewarded", &WeaponSelection::UnlockGuns_Rewarded)
        .Handler("SelectButtonFunction", &WeaponSelection::SelectButtonFunction)
        .Handler("CloseInsufficientPanel", &WeaponSelection::CloseInsufficientPanel)
        .Handler("pistolskinBuy", &WeaponSelection::pistolskinBuy)
        .Handler("pistolskin", &WeaponSelection::pistolskin)
        .Handler("pistolMain", &WeaponSelection::pistolMain)
        .Handler("pistolskinPanel", &WeaponSelection::pistolskinPanel)
        .Handler("pistolMainPanel", &WeaponSelection::pistolMainPanel)
        .Handler("FreeReward", &WeaponSelection::FreeReward)
        .Handler("FreeRewardfun", &WeaponSelection::FreeRewardfun)
        .Handler("CloseFreeRewardPanel", &WeaponSelection::CloseFreeRewardPanel);
}

}  // namespace game
