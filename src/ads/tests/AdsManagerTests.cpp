/*
 * Drives the advert service through the simulated network: start-up, delayed loads, shows,
 * rewards, failures, banners and removal. Tests create a service, advance time with Frame or Run,
 * and compare the log, the simulator's records and the service's public fields. The simulator also
 * plays the user, who clicks, earns a reward or closes the advert. The 3 s waits are usually
 * checked from both sides, with nothing expected after 2.9 s and the result expected 0.2 s later.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/AdsManager.h"
#include "ads/tests/AdsFixture.h"
#include "platform/adsdk/AdSdk.h"

using namespace adstest;
using game::AdsManager;

namespace {

const char* kLoadingInter = "Loading the interstitial ad.";
const char* kLoadingRewarded = "Loading the rewarded ad.";
const char* kNotReady = "Interstitial ad is not ready yet.";

class AdService : public AdsWorld {
protected:
    // A started service with both kinds loaded.
    AdsManager& Loaded() {
        AdsManager& a = MakeService();
        // Covers the 3 s wait before loading plus the network's latency, with some time to spare.
        Run(3.6);
        EXPECT_TRUE(a.interstitialAd);
        EXPECT_TRUE(a.rewardedAd);
        return a;
    }
};

}  // namespace

TEST_F(AdService, StartsTakesInstanceSurvivesLoadsAndLoadsBothKindsAfterThreeSeconds) {
    AdsManager& a = MakeService();
    // Adding the component is not enough: the instance is taken in Start, which the first frame
    // runs.
    EXPECT_FALSE(AdsManager::instance);
    Frame();
    EXPECT_EQ(AdsManager::instance.get(), &a);
    // Being in the persistent scene is what keeps the service alive across scene loads.
    EXPECT_EQ(a.gameObject().scene(), &eng->persistentScene());
    EXPECT_EQ(adsdk::InitializeCount(), 1);

    // With the frame above this makes about 2.92 s, just short of the wait; the next 0.2 s passes
    // it.
    Run(2.9);
    EXPECT_FALSE(Logged(kLoadingInter));
    Run(0.2);
    EXPECT_TRUE(Logged(kLoadingInter));
    EXPECT_TRUE(Logged(kLoadingRewarded));
    EXPECT_FALSE(a.interstitialAd);  // the network answers after its latency
    Run(0.5);
    ASSERT_TRUE(a.interstitialAd);
    ASSERT_TRUE(a.rewardedAd);
    EXPECT_TRUE(LoggedStartingWith("Interstitial ad loaded with response : { ResponseId: "));
    EXPECT_TRUE(LoggedStartingWith("Rewarded ad loaded with response : { ResponseId: "));

    // Each full-screen request carries exactly the one keyword; units are the configured ones.
    const auto loads = adsdk::LoadRequests();
    ASSERT_EQ(loads.size(), 2u);
    // The order matters here: the interstitial is requested before the rewarded advert.
    EXPECT_EQ(loads[0].unitId, kInterstitial);
    EXPECT_EQ(loads[1].unitId, kRewarded);
    for (const auto& l : loads) EXPECT_EQ(l.keywords, std::vector<std::string>{kKeyword});
}

TEST_F(AdService, RewardedNotReadyStoresTheActionAndNeverCallsIt) {
    AdsManager& a = MakeService();
    Frame();
    int calls = 0;
    // Start may already have logged something, so the test compares line counts and does not
    // expect an empty log.
    const size_t linesBefore = engine::Log::Captured().size();
    a.Show_Rewarded([&] { ++calls; });
    EXPECT_TRUE(a.Successfunction);
    EXPECT_EQ(engine::Log::Captured().size(), linesBefore);  // nothing is logged
    Run(5);  // the rewarded advert loads meanwhile; it is not shown by itself
    ASSERT_TRUE(a.rewardedAd);
    EXPECT_TRUE(adsdk::ShownAds().empty());
    // With no advert on screen there is no reward to earn, so the simulator refuses.
    EXPECT_FALSE(adsdk::EarnReward());
    EXPECT_EQ(calls, 0);
}

TEST_F(AdService, InterstitialRequestClearsThePendingActionEvenWhenNotReady) {
    AdsManager& a = MakeService();
    Frame();
    a.Show_Rewarded([] {});
    ASSERT_TRUE(a.Successfunction);
    a.Show_Interstitial();
    // The stored action is dropped although no interstitial could be shown, so clearing does not
    // depend on readiness.
    EXPECT_FALSE(a.Successfunction);
    EXPECT_TRUE(LoggedError(kNotReady));
}

TEST_F(AdService, EachFullScreenKindLogsItsEventsAndReloadsThreeSecondsAfterClosing) {
    struct Kind {
        const char* name;
        const char* loading;
        void (*show)(AdsManager&);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Kind.
    const Kind kinds[] = {
        {"Interstitial", kLoadingInter, [](AdsManager& a) { a.Show_Interstitial(); }},
        {"Rewarded", kLoadingRewarded, [](AdsManager& a) { a.Show_Rewarded([] {}); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Restarts the world for each kind. The framework's own SetUp and TearDown still pair up
        // around the loop.
        TearDown();
        SetUp();
        AdsManager& a = Loaded();
        // Drops the lines of the first load, so the counts below see only the reload.
        engine::Log::ClearCapture();
        k.show(a);
        Frame();
        const std::string n = k.name;
        // Checks both directions: the interstitial must log this line and the rewarded advert must
        // not.
        EXPECT_EQ(Logged("Showing interstitial ad."), n == "Interstitial");
        EXPECT_TRUE(Logged(n + " ad full screen content opened."));
        EXPECT_TRUE(Logged(n + " ad recorded an impression."));
        EXPECT_TRUE(Logged(n + " ad paid 1000 USD."));
        ASSERT_TRUE(adsdk::ClickShown());
        Frame();
        EXPECT_TRUE(Logged(n + " ad was clicked."));
        // Ten seconds is well past the 3 s wait, which shows that the reload is timed from closing
        // and not from showing.
        Run(10);  // it stays open as long as the player leaves it open
        EXPECT_EQ(Count(k.loading), 0);
        ASSERT_TRUE(adsdk::CloseShown());
        Frame();
        EXPECT_TRUE(Logged(n + " ad full screen content closed."));
        Run(2.9);
        EXPECT_EQ(Count(k.loading), 0);
        Run(0.2);
        EXPECT_EQ(Count(k.loading), 1);
    }
}

TEST_F(AdService, AFailedLoadLeavesTheServiceWithoutInterstitialsUntilALoadIsStartedAgain) {
    // Set before the service exists, so its very first interstitial load gets no fill.
    Configure("fill.interstitial=0");
    AdsManager& a = MakeService();
    Run(3.6);
    EXPECT_TRUE(LoggedError("interstitial ad failed to load an ad with error : No fill."));
    EXPECT_FALSE(a.interstitialAd);
    // Long enough for several 3 s waits, so a retry would show up in the count.
    Run(20);
    EXPECT_EQ(Count(kLoadingInter), 1);  // no retry
    a.Show_Interstitial();
    a.Show_Interstitial();
    EXPECT_EQ(Count(kNotReady), 2);

    // The running service is kept; the new fill rate applies to the load requested next.
    Configure("fill.interstitial=1");
    a.Call_Load_Interstitial();
    Run(3.6);
    EXPECT_EQ(Count(kLoadingInter), 2);
    ASSERT_TRUE(a.interstitialAd);
    a.Show_Interstitial();
    EXPECT_TRUE(Logged("Showing interstitial ad."));
}

TEST_F(AdService, AShowFailureLogsTheErrorAndStartsTheLoadSequenceAgain) {
    AdsManager& a = Loaded();
    // Configured after loading, so the adverts arrive normally and only the show fails.
    Configure("show_fail=1,show_error=Screen busy");
    a.Show_Interstitial();
    Frame();
    EXPECT_TRUE(LoggedError("Interstitial ad failed to open full screen content with error : Screen busy"));
    EXPECT_TRUE(adsdk::ShownAds().empty());
    Run(3.1);
    // One load from Loaded() and one after the failed show.
    EXPECT_EQ(Count(kLoadingInter), 2);
}

TEST_F(AdService, TheRewardRunsTheActionOnTheMainThreadThenLogsTheRewardLine) {
    AdsManager& a = Loaded();
    Configure("reward_type=gems,reward_amount=2.5");
    bool onMain = false;
    int calls = 0;
    int linesAtCall = -1;
    // The action records its thread and the log length at the moment it runs, for the checks
    // below.
    a.Show_Rewarded([&] {
        ++calls;
        onMain = engine::MainThread::IsMainThread();
        linesAtCall = static_cast<int>(engine::Log::Captured().size());
    });
    Frame();
    ASSERT_TRUE(adsdk::EarnReward());
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    const int rewardLine = IndexOf("Rewarded ad rewarded the user. Type: gems, amount: 2.5.");
    ASSERT_GE(rewardLine, 0);
    // If the action saw N lines, they have indices 0 to N-1, so a line written afterwards has
    // index N or higher.
    EXPECT_GE(rewardLine, linesAtCall);  // logged after the action ran
    EXPECT_TRUE(a.Successfunction);      // kept until replaced or cleared
}

TEST_F(AdService, ClosingARewardedAdvertEarlyNeverCallsTheAction) {
    AdsManager& a = Loaded();
    int calls = 0;
    a.Show_Rewarded([&] { ++calls; });
    Frame();
    // Closed without EarnReward, as when the player leaves before the reward is due.
    ASSERT_TRUE(adsdk::CloseShown());
    Run(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(LoggedStartingWith("Rewarded ad rewarded the user."));
}

TEST_F(AdService, AHostileNetworkCannotGrantTwice) {
    // The network reports one earned reward twice, and the player taps earn again.
    Configure("reward_twice=1");
    AdsManager& a = Loaded();
    int calls = 0;
    a.Show_Rewarded([&] { ++calls; });
    Frame();
    // The simulator accepts both taps, so the single grant has to come from the service's own
    // check.
    ASSERT_TRUE(adsdk::EarnReward());
    ASSERT_TRUE(adsdk::EarnReward());
    // Six frames, enough for the repeated reports to reach the main thread.
    Run(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count("Rewarded ad rewarded the user. Type: coins, amount: 10."), 1);
    EXPECT_TRUE(LoggedError("Rewarded ad reported its reward again; the reward is granted once."));
}

TEST_F(AdService, LoadResultsWithNeitherAdvertNorErrorOrAnEmptyErrorText) {
    // The first case answers with no advert and no error, the second with an error whose text is
    // empty. Both must give the same line, ending right after the colon.
    for (const char* settings : {"fill=0,empty_result=1", "fill=0,error="}) {
        SCOPED_TRACE(settings);
        TearDown();
        SetUp();
        // Has to follow SetUp, which resets the simulator's settings.
        Configure(settings);
        AdsManager& a = MakeService();
        Run(3.6);
        EXPECT_TRUE(LoggedError("interstitial ad failed to load an ad with error : "));
        EXPECT_TRUE(LoggedError("Rewarded ad failed to load an ad with error : "));
        EXPECT_FALSE(a.interstitialAd);
        a.Show_Interstitial();
        EXPECT_TRUE(LoggedError(kNotReady));
    }
}

TEST_F(AdService, ACallbackAfterTheServiceIsGoneIsIgnored) {
    AdsManager& a = MakeService();
    // Falls between the start of the loads at 3 s and the network's answers.
    Run(3.1);  // both loads are in flight
    engine::Destroy(&a.gameObject());
    Frame();
    // The instance is a Ref, so it reads as null once the component is destroyed, without being
    // reset by hand.
    EXPECT_FALSE(AdsManager::instance);
    Run(1);
    EXPECT_FALSE(LoggedStartingWith("Interstitial ad loaded"));
    EXPECT_FALSE(LoggedStartingWith("Rewarded ad loaded"));
}

TEST_F(AdService, AnAdvertOpenWhenTheServiceGoesStaysSilent) {
    AdsManager& a = Loaded();
    int calls = 0;
    a.Show_Rewarded([&] { ++calls; });
    Frame();
    engine::Destroy(&a.gameObject());
    Frame();
    // Cleared after the service has gone, so whatever is logged from here on would come from a
    // late callback.
    engine::Log::ClearCapture();
    // The advert is still open in the simulator although its owner is gone, so earning and closing
    // both succeed.
    ASSERT_TRUE(adsdk::EarnReward());
    ASSERT_TRUE(adsdk::CloseShown());
    // Outlasts the 3 s reload wait, so a reload that was wrongly started would be logged too.
    Run(4);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(engine::Log::Captured().empty());
}

TEST_F(AdService, TwoBannersMakeTwoViewsAndDestroyRemovesOnlyTheSecond) {
    AdsManager& a = MakeService();
    Frame();
    a.DestroyBanner();  // never created: nothing happens
    a.Destroy_Big_Banner();
    a.ShowBanner();
    // The id is noted now because the second ShowBanner replaces bannerView, the only view
    // DestroyBanner reaches.
    const int first = a.bannerView->id();
    a.ShowBanner();
    ASSERT_EQ(adsdk::LiveBanners().size(), 2u);
    a.DestroyBanner();
    const auto live = adsdk::LiveBanners();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].id, first);
    EXPECT_EQ(live[0].unitId, kBanner);
    EXPECT_EQ(live[0].size, adsdk::kBannerSize);
    EXPECT_EQ(live[0].position, adsdk::AdPosition::TopRight);

    a.Show_Big_Banner();
    // A banner is live as soon as it is requested, but loaded only after the network's latency.
    Run(0.5);
    const auto big = adsdk::LiveBanners().back();
    EXPECT_EQ(big.unitId, kBigBanner);
    EXPECT_EQ(big.size, adsdk::kMediumRectangle);
    EXPECT_EQ(big.position, adsdk::AdPosition::BottomRight);
    EXPECT_TRUE(big.loaded);
    a.Destroy_Big_Banner();
    // The one left is the first small banner.
    EXPECT_EQ(adsdk::LiveBanners().size(), 1u);
}

TEST_F(AdService, TestModeUsesThePublishedTestUnitsWithOneForBothBanners) {
    AdsManager& a = MakeService(true);
    Frame();
    // MakeService filled in the configured units; Start has replaced them with the test ones.
    EXPECT_EQ(a.Banner_ID, kTestBanner);
    EXPECT_EQ(a.Big_Banner_ID, kTestBanner);
    EXPECT_EQ(a.interstitial_ID, kTestInterstitial);
    EXPECT_EQ(a.Rewarded_ID, kTestRewarded);
    a.ShowBanner();
    a.Show_Big_Banner();
    const auto live = adsdk::LiveBanners();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].unitId, live[1].unitId);
}

TEST_F(AdService, WaitsFreezeWhileTheTimeScaleIsZero) {
    AdsManager& a = MakeService();
    Frame();
    engine::Time::SetTimeScale(0);
    // Frames keep running, but the waits count scaled time, which stands still.
    Run(10);
    EXPECT_FALSE(Logged(kLoadingInter));
    engine::Time::SetTimeScale(1);
    // Only one frame had counted before the freeze, so nearly the whole wait is still to come.
    Run(3.1);
    EXPECT_TRUE(Logged(kLoadingInter));
    EXPECT_EQ(AdsManager::instance.get(), &a);
}

TEST_F(AdService, LoadingScreenLoadsBuildIndexOneThreeSecondsLater) {
    // A build index is a position in this list: Start is 0 and MainMenu is 1.
    eng->SetBuildList({"Start", "MainMenu", "GamePlay"});
    eng->SetSceneBuilder([](engine::Scene&) { return true; });
    ASSERT_TRUE(eng->LoadSceneNow("Start"));
    AdsManager& a = MakeService();
    Frame();
    a.Start_Loading_Screen();
    Run(2.9);
    EXPECT_EQ(eng->activeBuildIndex(), 0);
    Run(0.2);
    EXPECT_EQ(eng->activeBuildIndex(), 1);
    EXPECT_EQ(AdsManager::instance.get(), &a);  // the service lives on in the menu
}

TEST_F(AdService, ARealTimeNetworkAnsweringWhileFramesRunGrantsEachRewardOnce) {
    // The network's own clock: callbacks arrive on the SDK thread while the main thread runs frames
    // (the sanitizer build checks the hand-over for races).
    adsdk::SetDeterministic(false);
    // A latency of 1 ms makes answers arrive between and during frames.
    Configure("latency=0.001");
    AdsManager& a = MakeService();
    int grants = 0, shows = 0;
    // The frame limit ends the test if adverts stop arriving; at 200 microseconds of sleep per
    // frame it allows at least 4 s.
    for (int frame = 0; frame < 20000 && shows < 3; ++frame) {
        // Calls the engine directly, because the fixture's Frame() would also step the simulator,
        // which runs on its own clock here.
        eng->Frame(1.0 / 60.0);
        // Waits until the previous advert has left the screen and its successor has loaded.
        if (adsdk::ShownAds().empty() && a.rewardedAd && a.rewardedAd->CanShowAd()) {
            a.Show_Rewarded([&] { ++grants; });
            ASSERT_TRUE(adsdk::EarnReward());
            ASSERT_TRUE(adsdk::CloseShown());
            ++shows;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(shows, 3);
    // The last reward may still be on its way to the main thread when the first loop ends, so
    // frames continue until it is granted.
    for (int frame = 0; frame < 20000 && grants < 3; ++frame) {
        eng->Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(grants, 3);
}
