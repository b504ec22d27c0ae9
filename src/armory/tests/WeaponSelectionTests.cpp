/*
 * Puts the weapon shop through a three-weapon scene and judges it by the saved progress store, the
 * captured log and which objects are shown. The fixture builds the services, the engine and the
 * shop, but leaves the shop's object inactive, so a test can still spoil the scene data. Run then
 * switches it on and plays one frame; after that the tests call the shop's handlers directly,
 * without any button, and read balances and bought flags back from the store. The cases keep to
 * the edges: costs below 1, indices off the list, repeated presses and balances at the limits of
 * an int.
 */
#include "armory/WeaponSelection.h"

#include <gtest/gtest.h>

#include "game/Keys.h"
#include "types/TypeList.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "support/Services.h"
#include "support/TestSupport.h"

using namespace engine;
using game::WeaponSelection;
using store::Prefs;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A shop of three weapons on a bare object, with the buy button and the select button; no texts.
struct ShopFixture : ::testing::Test {
    std::unique_ptr<testsupport::TempDir> dir;
    std::unique_ptr<testsupport::BoundServices> services;
    std::unique_ptr<Engine> engine;
    // The raw pointers below belong to the engine; they dangle after TearDown until SetUp fills
    // them again.
    WeaponSelection* shop = nullptr;
    GameObject* buy = nullptr;
    GameObject* select = nullptr;

    void SetUp() override {
        dir = std::make_unique<testsupport::TempDir>();
        services = std::make_unique<testsupport::BoundServices>(1, dir->path());
        game::RegisterAllTypes(engine::Registry::Get());
        engine = std::make_unique<Engine>();
        engine->CreateScene("MainMenu");
        GameObject& holder = engine->CreateObject("Main_Menu");
        // Inactive before the component is added, so the shop cannot start until Run; the lists
        // filled below would otherwise come too late for the scene check.
        holder.SetActive(false);
        shop = &holder.AddComponent<WeaponSelection>();
        buy = &engine->CreateObject("GunsBuyButton");
        select = &engine->CreateObject("SelectGunsButton");
        shop->GunsBuyButton = buy;
        shop->SelectGunsButton = select;
        // Weapon 0 costs nothing and is the initial one; weapon 1 is for sale at 100 coins, 5 gems
        // or 2 advert views.
        shop->WeaponPrice = {0, 100, 200};
        shop->Gem = {0, 5, 10};
        shop->TotalAds = {0, 2, 3};
        for (int i = 0; i < 3; ++i) {
            auto& gun = engine->CreateObject("Guns" + std::to_string(i));
            shop->Guns.push_back(&gun);
            shop->GunsSpecifications.push_back(&engine->CreateObject("GunsSpecifications" + std::to_string(i)));
            shop->GunsEffect.push_back(&engine->CreateObject("GunsEffect" + std::to_string(i)));
        }
    }
    // Undoes SetUp in reverse: the engine goes before the services it was built on, and the folder
    // last. A reset of an empty pointer does nothing, and SetUp assigns everything anew, so a test
    // may call the pair itself.
    void TearDown() override {
        engine.reset();
        services.reset();
        dir.reset();
    }
    void Run() {
        shop->gameObject().SetActive(true);
        engine->Frame(kFrame);
    }
};

TEST_F(ShopFixture, SceneDataThatWouldLoseAPurchaseOrReadPastAListIsRefused) {
    struct Case {
        const char* what;
        std::function<void(WeaponSelection&)> spoil;
        const char* line;  // empty: the shop starts
    };
    const Case cases[] = {
        {"free initial weapon", [](WeaponSelection&) {}, ""},
        {"initial weapon free by a negative view count",
         [](WeaponSelection& s) {
             // Weapon 2 still asks 200 coins and 10 gems, but one cost below 1 is enough to make
             // it free, so it may be the initial weapon.
             s.Weaponindex = 2;
             s.TotalAds[2] = -1;
         },
         ""},
        {"initial weapon for sale", [](WeaponSelection& s) { s.Weaponindex = 1; },
         "WeaponSelection on '/Main_Menu': the initial weapon 1 is for sale, and starting the shop would wipe its "
         "purchase; make the initial weapon a free one (a cost below 1). The shop is not started"},
        {"initial weapon off the list", [](WeaponSelection& s) { s.Weaponindex = 3; },
         "WeaponSelection on '/Main_Menu': the initial weapon 3 is not on the list of 3 weapons; the shop is not "
         "started"},
        {"short price list", [](WeaponSelection& s) { s.Gem.pop_back(); },
         "WeaponSelection on '/Main_Menu': 'Gem' has 2 entries for 3 weapons; the shop is not started"},
        {"short effect list", [](WeaponSelection& s) { s.GunsEffect.pop_back(); },
         "WeaponSelection on '/Main_Menu': 'GunsEffect' has 2 entries for 3 weapons; the shop is not started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();  // a fresh save and shop for each case
        // A purchase made on an earlier visit. In the case with weapon 1 as the initial one, a
        // start would clear this very flag, so reading 1 afterwards proves that the refusal came
        // in time.
        Prefs::SetInt(keys::WeaponBuyDone(1), 1);
        c.spoil(*shop);
        Log::ClearCapture();
        Run();
        const bool refused = *c.line != '\0';
        EXPECT_EQ(shop->refused(), refused);
        EXPECT_EQ(Prefs::GetInt(keys::WeaponBuyDone(1)), 1);
        // The flag is written by a normal start; 0 in the fresh save shows that a refused shop has
        // not touched the store.
        EXPECT_EQ(Prefs::GetInt(keys::FirstTime), refused ? 0 : 1);
        if (refused) {
            EXPECT_TRUE(Log::Contains(c.line));
            // One line for the refusal (the bare fixture's unassigned texts are reported besides).
            int refusals = 0;
            // Contains only proves the line is there at least once; counting the errors with this
            // ending proves that no second check complained as well.
            for (const LogLine& l : Log::Captured())
                refusals += l.level == LogLevel::Error && l.text.ends_with("not started");
            EXPECT_EQ(refusals, 1);
        }
    }
}

TEST_F(ShopFixture, ThumbnailOffTheListChangesNothing) {
    Run();
    Log::ClearCapture();
    // One index below the list, the first one past its end (3 for three weapons) and one far off.
    for (int bad : {-1, 3, 40}) shop->Weapons(bad);
    EXPECT_EQ(shop->Weaponindex, 0);
    EXPECT_TRUE(shop->Guns[0]->activeSelf());
    EXPECT_TRUE(Log::Contains("WeaponSelection: no weapon 3 on the list of 3; the thumbnail does nothing"));
    EXPECT_TRUE(Log::Contains("WeaponSelection: no weapon -1 on the list of 3; the thumbnail does nothing"));
}

TEST_F(ShopFixture, AFreeWeaponWithANegativePriceNeverPaysThePlayer) {
    // Only the coin price is spoiled; gems and views stay at 10 and 3. Subtracting -50 from the 10
    // coins would leave 60, so an unchanged 10 shows that no payment took place.
    shop->WeaponPrice[2] = -50;
    Run();
    Prefs::SetInt(keys::TotalReward, 10);
    shop->Weapons(2);
    shop->BuyWeapon();
    EXPECT_EQ(Prefs::GetInt(keys::TotalReward), 10);
    EXPECT_TRUE(select->activeSelf());
}

// The skin follows the weapons: a price below 1 buys nothing, whatever the balance (the lowest
// price once negated overflowed).
TEST_F(ShopFixture, ASkinPriceBelowOneIsRefusedAndNeverPaysThePlayer) {
    Run();
    struct Case {
        int price, coins;
        bool bought;
        int coinsAfter;
    };
    // Paying -100 out of 100 coins would leave 200. In the fourth row the balance equals the
    // price, so a mere "enough coins" test would let it through. The last two rows are real
    // purchases at both ends of the valid range, each spending the balance to exactly 0. The
    // lowest int is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {-100, 100, false, 100},
        {0, 100, false, 100},
        {-2147483647 - 1, 5, false, 5},
        {-2147483647 - 1, -2147483647 - 1, false, -2147483647 - 1},
        {1, 1, true, 0},
        {2147483647, 2147483647, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " for " + std::to_string(c.coins));
        // One started shop serves all the rows, so the bought flag has to be cleared or a purchase
        // would carry over to the next row.
        Prefs::SetInt(keys::SkinBuy, 0);
        Prefs::SetInt(keys::TotalReward, c.coins);
        shop->SkinPistalPrice = c.price;
        Log::ClearCapture();
        shop->pistolskinBuy();
        EXPECT_EQ(Prefs::GetInt(keys::SkinBuy), c.bought ? 1 : 0);
        EXPECT_EQ(Prefs::GetInt(keys::TotalReward), c.coinsAfter);
        if (!c.bought) {
            EXPECT_TRUE(Log::Contains("WeaponSelection: the pistol skin's price " + std::to_string(c.price) +
                                      " is below 1; nothing bought"));
        }
    }
}

TEST_F(ShopFixture, ASecondPressBeforeTheLockRefreshPaysNothing) {
    Run();
    // Enough for two payments: the first leaves 150, which would still cover another 100. No frame
    // runs between the presses, so it is not a lack of coins or a hidden button that stops the
    // second one.
    Prefs::SetInt(keys::TotalReward, 250);
    shop->Weapons(1);
    shop->BuyWeapon();
    shop->BuyWeapon();
    EXPECT_EQ(Prefs::GetInt(keys::TotalReward), 150);
    EXPECT_EQ(Prefs::GetInt(keys::WeaponBuyDone(1)), 1);
}

TEST_F(ShopFixture, CoinsNearTheLimitDoNotOverflowOnTheFreeReward) {
    Run();
    // Only 47 below the largest int: adding 500 would give 2147484100, which is 453 too many, so
    // the balance has to stop at the limit.
    Prefs::SetInt(keys::TotalReward, 2147483600);
    shop->FreeRewardfun();
    EXPECT_EQ(Prefs::GetInt(keys::TotalReward), 2147483647);
}

}  // namespace
