/*
 * Drives the consent step and the advert hooks frame by frame against the simulated SDK, then
 * checks the simulator's state and the captured log lines. Each test sets the simulated answers
 * first, creates its components, and runs enough frames for those answers to arrive. The last test
 * loads the real start scene and follows it through the hand-over to the menu and back again.
 */
#include <gtest/gtest.h>

#include "types/TypeList.h"
#include "platform/engine/Registry.h"
#include "ads/GDPRScript.h"
#include "ads/appOpen_AdsManager.h"
#include "ads/LoadingScreenTrigger.h"
#include "ads/MenuManager_1.h"
#include "ads/ShowBigBanner.h"
#include "ads/tests/AdsFixture.h"
#include "platform/adsdk/Consent.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestSupport.h"

using namespace adstest;
using game::AdsManager;
using game::GDPRScript;

namespace {

const std::string kDevice = "0123456789ABCDEF0123456789ABCDEF";
// Has to match the menu's line character for character, spaces included, because IndexOf compares
// whole lines.
const char* kGreen = "<color=green> CONGRATULATIONS - Reward Granted  </color>";

class AdConsent : public AdsWorld {
protected:
    // The device is set once AddComponent has returned, so the request can carry it only if the
    // component reads it later, when a frame runs.
    GDPRScript& Make() {
        auto& g = eng->CreateObject("GDPRScript").AddComponent<GDPRScript>();
        g.TestDeviceHashedId = kDevice;
        return g;
    }
};

}  // namespace

TEST_F(AdConsent, TheRequestCarriesTheDebugSettings) {
    Make();
    Frame();
    const auto request = adsdk::LastConsentRequest();
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->tagForUnderAgeOfConsent);
    EXPECT_EQ(request->debugSettings.debugGeography, adsdk::DebugGeography::Eea);
    EXPECT_EQ(request->debugSettings.testDeviceHashedIds, std::vector<std::string>{kDevice});
}

TEST_F(AdConsent, TheFormIsShownOnlyWhileConsentIsRequired) {
    struct Case {
        int status;
        bool shown;
    };
    // Only status 2 shows the form; the other three load it and leave it hidden.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.status);
        // The fixture has already set up one world, so it is taken down before each case gets its
        // own. SetUp also clears the log, which the empty-log check below relies on.
        TearDown();
        SetUp();
        adsdk::SetConsentStatus(c.status);
        auto& g = Make();
        Run(1.1);  // update, then the form load
        EXPECT_TRUE(g.consentForm()) << "the form is loaded whatever the status";
        EXPECT_EQ(adsdk::ConsentFormShown(), c.shown);
        EXPECT_TRUE(engine::Log::Captured().empty());
    }
}

TEST_F(AdConsent, EachDismissalBringsTheFormBackWhileStillRequired) {
    Configure("consent=2");
    auto& g = Make();
    Run(1.1);
    ASSERT_TRUE(adsdk::ConsentFormShown());
    // Each round takes one frame to see the form gone and 0.6 s, or 36 frames, for the next one to
    // load and appear.
    for (int i = 0; i < 3; ++i) {
        // This copy keeps the old form alive, so the new one cannot reuse its address and the
        // comparison below stays meaningful.
        const auto before = g.consentForm();
        ASSERT_TRUE(adsdk::DismissConsentForm());
        Frame();
        EXPECT_FALSE(adsdk::ConsentFormShown());
        Run(0.6);
        EXPECT_TRUE(adsdk::ConsentFormShown());
        EXPECT_NE(g.consentForm(), before);  // a freshly loaded form
    }
    // The user answered: the next load finds consent obtained and the cycle ends.
    adsdk::SetConsentStatus(3);
    ASSERT_TRUE(adsdk::DismissConsentForm());
    // Well over the 0.6 s in which the form came back above, so a further cycle would have shown
    // itself.
    Run(2);
    EXPECT_FALSE(adsdk::ConsentFormShown());
}

TEST_F(AdConsent, EveryConsentErrorIsOneErrorLineAndEndsTheStep) {
    struct Case {
        const char* settings;
        const char* line;
        bool formLoaded;
    };
    // The show error needs consent=2, since otherwise the form is never shown; by then it has
    // loaded, which is why only that case expects a form.
    for (const Case& c : {Case{"consent_error=Update failed", "Update failed", false},
                          Case{"form_error=Form failed", "Form failed", false},
                          Case{"consent=2,form_show_error=Show failed", "Show failed", true}}) {
        SCOPED_TRACE(c.settings);
        TearDown();
        SetUp();
        Configure(c.settings);
        auto& g = Make();
        // Runs on long after the failure: a retry would add a second line and break the count of
        // one.
        Run(3);
        EXPECT_EQ(static_cast<bool>(g.consentForm()), c.formLoaded);
        ASSERT_EQ(engine::Log::Captured().size(), 1u);
        EXPECT_TRUE(LoggedError(c.line));
        EXPECT_FALSE(adsdk::ConsentFormShown());
    }
}

TEST_F(AdConsent, NoFormAvailableMeansNoFormLoaded) {
    // Consent is required here, so the absence of a form comes from form=0 and not from the
    // status.
    Configure("form=0,consent=2");
    auto& g = Make();
    Run(2);
    EXPECT_FALSE(g.consentForm());
    EXPECT_FALSE(adsdk::ConsentFormShown());
}

TEST_F(AdConsent, ADismissalAfterTheSceneWasUnloadedEndsQuietly) {
    Configure("consent=2");
    auto& g = Make();
    Run(1.1);
    ASSERT_TRUE(adsdk::ConsentFormShown());
    // From the next frame on g refers to a destroyed component, so the rest of the test asks only
    // the simulator and the log.
    engine::Destroy(&g.gameObject());
    Frame();
    ASSERT_TRUE(adsdk::DismissConsentForm());
    Run(2);
    EXPECT_FALSE(adsdk::ConsentFormShown());
    EXPECT_TRUE(engine::Log::Captured().empty());
}

// ---- hooks --------------------------------------------------------------------------------------

class AdHooks : public AdsWorld {};

TEST_F(AdHooks, RewardedHookLogsTheCongratulationThenTheRewardLine) {
    AdsManager& a = MakeService();
    auto& m = eng->CreateObject("Hooks").AddComponent<game::MenuManager_1>();
    // The rewarded advert is loaded only after the service has run for a few seconds; 3.6 s is 216
    // frames.
    Run(3.6);
    ASSERT_TRUE(a.rewardedAd);
    engine::Log::ClearCapture();
    m.ShowRewarded();
    Frame();
    ASSERT_TRUE(adsdk::EarnReward());
    Frame();
    const int green = IndexOf(kGreen);
    const int reward = IndexOf("Rewarded ad rewarded the user. Type: coins, amount: 10.");
    // IndexOf gives -1 for a line that is absent, which would let the order check below pass
    // without any congratulation.
    ASSERT_GE(green, 0);
    EXPECT_GT(reward, green);
}

TEST_F(AdHooks, RewardedHookWithNoAdvertReadyShowsAndLogsNothing) {
    MakeService();
    auto& m = eng->CreateObject("Hooks").AddComponent<game::MenuManager_1>();
    // One frame starts the service but leaves no rewarded advert ready, unlike the 3.6 s of the
    // test above.
    Frame();
    engine::Log::ClearCapture();
    m.ShowRewarded();
    Frame();
    EXPECT_TRUE(adsdk::ShownAds().empty());
    EXPECT_TRUE(engine::Log::Captured().empty());
}

TEST_F(AdHooks, WithoutAServiceTheHooksDoNothing) {
    auto& m = eng->CreateObject("Hooks").AddComponent<game::MenuManager_1>();
    auto& bannerObject = eng->CreateObject("Banner");
    bannerObject.AddComponent<game::ShowBigBanner>();
    Frame();
    m.ShowInterstitial();
    m.ShowRewarded();
    // Activation has already run the enabling half of the banner hook; this runs the disabling
    // half without a service too.
    bannerObject.SetActive(false);
    Frame();
    EXPECT_TRUE(engine::Log::Captured().empty());
    EXPECT_TRUE(adsdk::LiveBanners().empty());
}

TEST_F(AdHooks, InterstitialHookAsksTheService) {
    AdsManager& a = MakeService();
    auto& m = eng->CreateObject("Hooks").AddComponent<game::MenuManager_1>();
    Frame();
    // Hands the service a reward action first, so the check below shows that none is pending once
    // the interstitial has been asked for.
    a.Show_Rewarded([] {});
    m.ShowInterstitial();
    EXPECT_FALSE(a.Successfunction);
    // The service's own complaint proves that the button's call reached it.
    EXPECT_TRUE(LoggedError("Interstitial ad is not ready yet."));
}

TEST_F(AdHooks, ReloadAdsGoesBackToTheStartScene) {
    eng->SetBuildList({"Start", "MainMenu", "GamePlay"});
    // Start is built as an empty scene, which is enough because only the active build index is
    // checked.
    eng->SetSceneBuilder([](engine::Scene& s) {
        if (s.name() == "MainMenu") s.CreateRoot("Hooks").AddComponent<game::MenuManager_1>();
        return true;
    });
    // Begins at index 1, so that arriving at index 0 can only be the work of ReloadAds.
    ASSERT_TRUE(eng->LoadSceneNow("MainMenu"));
    Frame();
    eng->Find("Hooks")->GetComponent<game::MenuManager_1>()->ReloadAds();
    Frame();
    EXPECT_EQ(eng->activeBuildIndex(), 0);
}

TEST_F(AdHooks, BigBannerLivesExactlyWhileItsObjectIsActive) {
    MakeService();
    Frame();
    auto& holder = eng->CreateObject("BigBanner");
    holder.AddComponent<game::ShowBigBanner>();
    ASSERT_EQ(adsdk::LiveBanners().size(), 1u);
    const int first = adsdk::LiveBanners()[0].id;
    EXPECT_EQ(adsdk::LiveBanners()[0].size, adsdk::kMediumRectangle);
    // Switching the object off or on takes effect within the call, so no frame is run before the
    // checks; Destroy below does need one.
    holder.SetActive(false);
    EXPECT_TRUE(adsdk::LiveBanners().empty());
    holder.SetActive(true);
    ASSERT_EQ(adsdk::LiveBanners().size(), 1u);
    // A new number shows that the banner was created afresh and not merely made visible again.
    EXPECT_NE(adsdk::LiveBanners()[0].id, first);
    engine::Destroy(&holder);
    Frame();
    EXPECT_TRUE(adsdk::LiveBanners().empty());
}

// ---- the start scene ----------------------------------------------------------------------------

TEST_F(AdHooks, TheStartSceneHandsOverToTheMenuThreeSecondsAfterStarting) {
    game::RegisterAllTypes(engine::Registry::Get());
    scene::SceneLoader loader(testsupport::DataDir());
    eng->SetBuildList({"Start", "MainMenu", "GamePlay"});
    // The builder refers to the local loader, so scenes may be loaded only while this test body
    // runs.
    eng->SetSceneBuilder([&loader](engine::Scene& s) {
        if (s.name() == "Start") loader.Load(s);  // the menu stays empty here
        return true;
    });
    ASSERT_TRUE(eng->LoadSceneNow("Start"));
    Frame();
    auto* trigger = eng->FindFirst<game::LoadingScreenTrigger>();
    ASSERT_TRUE(trigger);
    ASSERT_TRUE(AdsManager::instance);
    EXPECT_TRUE(adsdk::LastConsentRequest());
    // The first frame starts the service and the consent step; the trigger's wait is over by the
    // end of the second.
    Frame();
    EXPECT_TRUE(trigger->fired());
    // After 2.9 s, or 174 frames, the start scene must still be active; the next 0.2 s takes the
    // total to 3.1 s, past the 3 s wait.
    Run(2.9);
    EXPECT_EQ(eng->activeBuildIndex(), 0);
    Run(0.2);
    EXPECT_EQ(eng->activeBuildIndex(), 1);
    ASSERT_TRUE(AdsManager::instance);
    ASSERT_TRUE(game::appOpen_AdsManager::instance);  // rides on the service's object
    Run(1);
    EXPECT_TRUE(AdsManager::instance->interstitialAd);

    // Going back to the start scene (the reload hook) starts a new service, which replaces the first
    // (and the app-open component riding on its object): one set of loads and listeners runs.
    AdsManager* first = AdsManager::instance.get();
    // The raw pointer serves only for comparison after the reload; this reference reads null once
    // the first service is gone.
    engine::Ref<AdsManager> firstRef(first);
    eng->LoadScene(0);
    Run(0.1);
    ASSERT_TRUE(AdsManager::instance);
    EXPECT_NE(AdsManager::instance.get(), first);
    EXPECT_FALSE(firstRef);
    // The new service waits its own 3 s: with the 0.1 s above, 3.2 s have passed since the reload
    // was asked for.
    Run(3.1);
    EXPECT_EQ(eng->activeBuildIndex(), 1);
}
