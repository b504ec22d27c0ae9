#pragma once
// The armory of the menu scene: one weapon at a time from the list set up in the scene, bought with
// coins (or gems when coins are short), unlocked by advert views, and selected for play under "Weapon";
// also the pistol skin, the free 500-coin reward, the cool-down after an advert view, and the balances.
// Everything that lasts lives in the saved progress store; the shop keeps only its cool-down.
//
// The shop sits on the same object as Main_Menu (FreeRewardfun hides that controller's character).
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

namespace engine {
class Registry;
}

namespace game {

class WeaponSelection : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using TextRef = engine::Ref<engine::Text>;

    // The shop that started last.
    static engine::Ref<WeaponSelection> Instance;

    TextRef TotalCoinTxt;
    TextRef Adstimertext;
    TextRef CurrentAdstext;
    TextRef LevelText;
    TextRef TotalGemTxt;
    TextRef TotalXPtext;
    TextRef PriceOfCurrentWeapon;
    TextRef GemOfCurrentWeapon;
    ObjectRef GunsBuyButton;
    ObjectRef AdsButton;
    ObjectRef AdsDelayButt;
    ObjectRef LowBalancePanel;
    ObjectRef SelectGunsButton;
    ObjectRef PistalMain;
    ObjectRef PistalSkin;
    ObjectRef SkinBuyButton;
    int Weaponindex = 0;  // the shown weapon; the scene gives the first one
    int SkinPistalPrice = 0;
    // Per weapon, by index: coins, gems and advert views that each pay for it. Any of them below 1
    // makes the weapon free.
    std::vector<int> WeaponPrice;
    std::vector<int> Gem;
    std::vector<int> TotalAds;
    // Per weapon: its display, details panel and highlight. The list is as long as Guns.
    std::vector<ObjectRef> Guns;
    std::vector<ObjectRef> GunsSpecifications;
    std::vector<ObjectRef> GunsEffect;
    ObjectRef GunsPanel;
    ObjectRef FreeRewardPanel;

    void Start() override;
    void Update() override;

    void Weapons(int Gunsindex);
    void BuyWeapon();
    void UnlockByAds();
    void AdsDelay();
    void UnlockGuns_Rewarded();
    void SelectButtonFunction();
    void CloseInsufficientPanel();
    void pistolskinBuy();
    void pistolskin();
    void pistolMain();
    void pistolskinPanel();
    void pistolMainPanel();
    void FreeReward();
    void FreeRewardfun();
    // The reward panel's close button: the panel goes and the menu character comes back.
    void CloseFreeRewardPanel();

    // Whether weapon i asks for no payment at all (a cost below 1). False for an index off the list.
    bool IsFree(int i) const;
    bool IsForSale(int i) const { return InList(i) && !IsFree(i); }
    bool InList(int i) const { return i >= 0 && i < static_cast<int>(Guns.size()); }
    // The scene data is unusable (see CheckSceneData); the shop then does nothing at all.
    bool refused() const { return refused_; }

private:
    void setLocks();
    // The start step clears the bought flag of the initial weapon, so a scene whose initial weapon is
    // for sale would wipe the player's purchase of it on every visit. Such data, and weapon arrays
    // shorter than the list, are refused here: one error line, and the shop stays idle.
    bool CheckSceneData();
    void ShowLowBalance();
    void ShowCoins(int balance);

    bool isbuy = false;
    bool Addelay_ = false;
    float time = 0;
    bool refused_ = false;
};

void RegisterWeaponSelection(engine::Registry& r);

}  // namespace game
