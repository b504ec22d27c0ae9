/*
 * Exercises the simulated advert network from outside: a test changes settings, makes SDK calls,
 * moves time forward and checks what the callbacks and query functions report. The fixture turns
 * deterministic mode on, so a callback waits for a Step; some tests switch to clock time later.
 * Callbacks write straight into the test's locals, normally from the SDK thread and without a
 * lock. That works because Step returns once the callbacks due have finished. It also means the
 * locals must outlive a pending callback, or Reset must drop it first.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "support/Services.h"

using namespace adsdk;

namespace {

const std::string kUnit = "app-pub-1234567890123456/1234567890";

// Each test has a network and an application state of its own, bound for the test's length.
class SimNetwork : public ::testing::Test {
protected:
    // Runs after services_ is constructed, so the mode is set on this test's own network and not
    // on one left from another test.
    void SetUp() override { SetDeterministic(true); }
    // Advances n frames of 1/60 s, so 30 steps cover the default latency of 0.5 s.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }

private:
    // googletest builds a new fixture object for each test, so settings, adverts and pending
    // callbacks do not carry over between tests.
    testsupport::BoundServices services_;
};

// What one load delivered. The count shows a callback that is missing or doubled, and the thread
// id shows where it ran.
struct LoadResult {
    int calls = 0;
    std::shared_ptr<InterstitialAd> ad;
    Error error;
    std::thread::id thread;
};

// Starts a load and returns without waiting; r is filled in when a later frame or the clock
// delivers. The callback holds r by reference, so r has to stay in place until then. The keyword
// is the one the latency test looks for in the load record.
void LoadInterstitial(LoadResult& r, const std::string& unit = kUnit) {
    AdRequest request;
    request.AddKeyword("game");
    InterstitialAd::Load(unit, request, [&r](std::shared_ptr<InterstitialAd> ad, Error error) {
        ++r.calls;
        r.ad = std::move(ad);
        r.error = std::move(error);
        r.thread = std::this_thread::get_id();
    });
}

// Steps until the load delivers an advert, for at most 40 frames: the default latency needs 30,
// which leaves 10 spare. Gives null when nothing filled. The callback writes to the local out, so
// a caller must keep the latency below 40 frames.
std::shared_ptr<RewardedAd> LoadedRewarded() {
    std::shared_ptr<RewardedAd> out;
    RewardedAd::Load(kUnit, AdRequest{}, [&out](std::shared_ptr<RewardedAd> ad, Error) { out = std::move(ad); });
    for (int i = 0; i < 40 && !out; ++i) Step();
    return out;
}

}  // namespace

TEST_F(SimNetwork, SettingsParseAndReportBadPairs) {
    std::string error;
    // A key with an empty value is a valid pair: "error=" replaces the default "No fill." with an
    // empty text.
    ASSERT_TRUE(Configure("fill=0,latency=0.25,reward_type=gems,reward_amount=2.5,consent=3,error=", &error)) << error;
    Settings s = CurrentSettings();
    EXPECT_FALSE(s.fillBanner || s.fillInterstitial || s.fillRewarded || s.fillAppOpen);
    EXPECT_DOUBLE_EQ(s.latency, 0.25);
    EXPECT_EQ(s.rewardType, "gems");
    EXPECT_DOUBLE_EQ(s.rewardAmount, 2.5);
    EXPECT_EQ(s.consentStatus, 3);
    EXPECT_EQ(s.errorText, "");
    // The single-kind key overrides what fill=0 set for all four kinds, and the other three stay
    // off.
    ASSERT_TRUE(ConfigureOne("fill.rewarded=1", &error));
    EXPECT_TRUE(CurrentSettings().fillRewarded);
    EXPECT_FALSE(CurrentSettings().fillInterstitial);

    struct Bad {
        const char* pair;
        const char* says;
    };
    // The values sit just outside what is accepted where there is a limit: consent takes 0 to 3,
    // so 4 is tried. Messages are matched by substring, leaving the rest of the wording free.
    for (const Bad& b : {Bad{"fill=maybe", "'fill' takes 0 or 1"}, Bad{"latency=-1", "'latency' takes seconds"},
                         Bad{"latency=abc", "'latency' takes seconds"}, Bad{"consent=4", "'consent' takes a status"},
                         Bad{"colour=red", "unknown advert setting 'colour'"}, Bad{"fill", "expected KEY=VALUE"}}) {
        // Cleared so that the message of the previous pair cannot satisfy this check.
        error.clear();
        EXPECT_FALSE(ConfigureOne(b.pair, &error)) << b.pair;
        EXPECT_NE(error.find(b.says), std::string::npos) << b.pair << " -> " << error;
    }
    // A bad pair stops the list there.
    ResetSettings();
    // Pairs are applied as they are read and not rolled back: latency becomes 1, bogus stops the
    // list, and fill=0 is never reached, so interstitials still fill.
    EXPECT_FALSE(Configure("latency=1,bogus=2,fill=0", &error));
    EXPECT_DOUBLE_EQ(CurrentSettings().latency, 1.0);
    EXPECT_TRUE(CurrentSettings().fillInterstitial);
}

TEST_F(SimNetwork, LoadLatencyCountsFramesAndCallsBackOnTheSdkThread) {
    LoadResult r;
    LoadInterstitial(r);
    // 29 frames are about 0.483 s, one frame short of the latency.
    Steps(29);
    EXPECT_EQ(r.calls, 0);
    Step();  // 0.5 s = 30 frames
    ASSERT_EQ(r.calls, 1);
    ASSERT_TRUE(r.ad);
    EXPECT_FALSE(r.error);
    // The callback ran on another thread although Step was called here; Step waited for it, so
    // reading r is in order.
    EXPECT_NE(r.thread, std::this_thread::get_id());
    EXPECT_TRUE(r.ad->CanShowAd());
    ASSERT_TRUE(r.ad->GetResponseInfo());
    EXPECT_NE(r.ad->GetResponseInfo()->ToString().find(kUnit), std::string::npos);

    const auto loads = LoadRequests();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].kind, AdKind::Interstitial);
    EXPECT_EQ(loads[0].keywords, std::vector<std::string>{"game"});
}

TEST_F(SimNetwork, LoadsThatDoNotFill) {
    // errorObject separates two results that look alike by text: an error whose message is empty,
    // and no error at all.
    struct Case {
        const char* settings;
        bool errorObject;
        const char* text;
    };
    for (const Case& c : {Case{"fill=0", true, "No fill."}, Case{"fill.interstitial=0,error=Network down", true, "Network down"},
                          Case{"fill=0,error=", true, ""}, Case{"fill=0,empty_result=1", false, ""}}) {
        ResetSettings();
        // With no latency the load is due in the first frame, so one Step is enough. Values may
        // contain spaces, as in "Network down"; the comma ends them.
        ASSERT_TRUE(Configure(std::string(c.settings) + ",latency=0", nullptr));
        LoadResult r;
        LoadInterstitial(r);
        Step();
        ASSERT_EQ(r.calls, 1) << c.settings;
        EXPECT_FALSE(r.ad) << c.settings;
        ASSERT_EQ(static_cast<bool>(r.error), c.errorObject) << c.settings;
        if (r.error) {
            EXPECT_EQ(r.error->GetMessage(), c.text);
        }
    }
    // A malformed unit never fills.
    ResetSettings();
    // The default settings fill interstitials, so the failure here comes from the unit identifier
    // alone. It still takes the normal 30 frames to arrive.
    LoadResult bad;
    LoadInterstitial(bad, "not-a-unit");
    Steps(30);
    ASSERT_TRUE(bad.error);
    EXPECT_NE(bad.error->GetMessage().find("not-a-unit"), std::string::npos);
}

TEST_F(SimNetwork, ShownAdvertReportsItsEventsAndStaysOpenUntilClosed) {
    LoadResult r;
    LoadInterstitial(r);
    Steps(30);
    ASSERT_TRUE(r.ad);
    std::vector<std::string> events;
    FullScreenAdEvents h;
    h.fullScreenContentOpened = [&] { events.push_back("opened"); };
    h.impressionRecorded = [&] { events.push_back("impression"); };
    h.paid = [&](const AdValue& v) { events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); };
    h.clicked = [&] { events.push_back("clicked"); };
    h.fullScreenContentClosed = [&] { events.push_back("closed"); };
    h.fullScreenContentFailed = [&](const Error& e) { events.push_back("failed " + e->GetMessage()); };
    r.ad->AddEventHandlers(h);

    r.ad->Show();
    // The advert is used up by the call to Show itself, before a frame has passed.
    EXPECT_FALSE(r.ad->CanShowAd());
    // Far more frames than the opening events need, to show that the advert does not close by
    // itself with time.
    Steps(100);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1000 USD"}));
    ASSERT_EQ(ShownAds().size(), 1u);
    EXPECT_TRUE(ClickShown());
    EXPECT_TRUE(CloseShown());
    // The first close already took the advert off the screen, without waiting for a frame; the
    // closed event follows in the next Step.
    EXPECT_FALSE(CloseShown());
    Step();
    EXPECT_EQ(events.back(), "closed");
    // Indexes 0 to 2 hold opened, impression and paid, so the click has to be at 3, ahead of the
    // close.
    EXPECT_EQ(events[3], "clicked");
    EXPECT_TRUE(ShownAds().empty());

    // Showing it again fails: an advert is shown once.
    r.ad->Show();
    Step();
    EXPECT_EQ(events.back(), "failed The ad is not ready to be shown.");
}

TEST_F(SimNetwork, ShowFailureReportsTheErrorAndOpensNothing) {
    // show_fail acts on showing and not on loading, so the load below still delivers an advert.
    ASSERT_TRUE(Configure("show_fail=1,show_error=Screen busy", nullptr));
    LoadResult r;
    LoadInterstitial(r);
    Steps(30);
    std::string failed;
    FullScreenAdEvents h;
    h.fullScreenContentFailed = [&](const Error& e) { failed = e->GetMessage(); };
    r.ad->AddEventHandlers(h);
    r.ad->Show();
    Step();
    EXPECT_EQ(failed, "Screen busy");
    EXPECT_TRUE(ShownAds().empty());
}

TEST_F(SimNetwork, RewardIsPaidOnceUnlessTheNetworkMisbehaves) {
    auto ad = LoadedRewarded();
    ASSERT_TRUE(ad);
    std::vector<Reward> rewards;
    ad->Show([&](const Reward& r) { rewards.push_back(r); });
    Step();
    EXPECT_TRUE(rewards.empty());  // nothing before the player earns it
    EXPECT_TRUE(EarnReward());
    // Refused at once, with no Step in between: the advert is marked as earned by the call and not
    // by the delivery of the reward.
    EXPECT_FALSE(EarnReward());
    Step();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].type, "coins");
    EXPECT_DOUBLE_EQ(rewards[0].amount, 10);
    EXPECT_TRUE(CloseShown());
    EXPECT_FALSE(EarnReward());  // nothing open

    ASSERT_TRUE(Configure("reward_twice=1", nullptr));
    auto twice = LoadedRewarded();
    ASSERT_TRUE(twice);
    int paid = 0;
    twice->Show([&](const Reward&) { ++paid; });
    // The advert counts as open from Show on, so it can be earned before a frame has passed. This
    // one call leads to two reward callbacks.
    EXPECT_TRUE(EarnReward());
    Step();
    EXPECT_EQ(paid, 2);
}

TEST_F(SimNetwork, BannersLiveFromCreationUntilDestroyed) {
    auto a = BannerView::Create(kUnit, kBannerSize, AdPosition::TopRight);
    auto b = BannerView::Create(kUnit, kMediumRectangle, AdPosition::BottomRight);
    a->LoadAd(AdRequest{});
    b->LoadAd(AdRequest{});
    // Both banners are listed before either has filled: the list follows creation, while loaded
    // turns true after the latency.
    ASSERT_EQ(LiveBanners().size(), 2u);
    EXPECT_FALSE(LiveBanners()[0].loaded);
    Steps(30);
    EXPECT_TRUE(LiveBanners()[0].loaded);
    EXPECT_EQ(LiveBanners()[1].size, kMediumRectangle);
    EXPECT_EQ(LiveBanners()[1].position, AdPosition::BottomRight);
    a->Destroy();
    // Destroying twice must be harmless and must not take the other banner out of the list; b then
    // moves from index 1 to 0.
    a->Destroy();
    ASSERT_EQ(LiveBanners().size(), 1u);
    EXPECT_EQ(LiveBanners()[0].id, b->id());
}

TEST_F(SimNetwork, ApplicationStateReachesSubscribersOnTheSdkThread) {
    std::vector<AppState> states;
    std::thread::id thread;
    const int id = AppStateEvents::Subscribe([&](AppState s) {
        states.push_back(s);
        thread = std::this_thread::get_id();
    });
    engine::Application::SetForeground(false);
    EXPECT_TRUE(states.empty());  // delivered through the SDK, not from the caller
    Step();
    engine::Application::SetForeground(true);
    Step();
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    EXPECT_NE(thread, std::this_thread::get_id());
    // The handler refers to this test's locals. After this the third change of state must not
    // reach it, so the count stays at 2.
    AppStateEvents::Unsubscribe(id);
    engine::Application::SetForeground(false);
    Step();
    EXPECT_EQ(states.size(), 2u);
}

TEST_F(SimNetwork, ConsentUpdateFormLoadShowAndDismiss) {
    ConsentRequestParameters p;
    // No consent setting is given, so the debug geography decides the status: inside the area it
    // becomes Required.
    p.debugSettings.debugGeography = DebugGeography::Eea;
    p.debugSettings.testDeviceHashedIds = {"ABC"};
    int updates = 0;
    Error updateError;
    ConsentInformation::Update(p, [&](Error e) {
        ++updates;
        updateError = e;
    });
    Steps(30);
    ASSERT_EQ(updates, 1);
    EXPECT_FALSE(updateError);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);  // inside the area
    EXPECT_TRUE(ConsentInformation::IsConsentFormAvailable());
    ASSERT_TRUE(LastConsentRequest());
    EXPECT_EQ(LastConsentRequest()->debugSettings.testDeviceHashedIds, std::vector<std::string>{"ABC"});

    std::shared_ptr<ConsentForm> form;
    ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, Error) { form = f; });
    Steps(30);
    ASSERT_TRUE(form);
    int dismissed = 0;
    // Adds 1 for a clean dismissal and 100 for one with an error, so a total of exactly 1 proves
    // both a single report and no error. Two clean reports would give 2.
    form->Show([&](Error e) { dismissed += e ? 100 : 1; });
    EXPECT_TRUE(ConsentFormShown());
    Steps(10);
    EXPECT_EQ(dismissed, 0);  // up until the user answers
    EXPECT_TRUE(DismissConsentForm());
    EXPECT_FALSE(DismissConsentForm());
    Step();
    EXPECT_EQ(dismissed, 1);

    // Answering the form changes the status before the dismissal is reported.
    EXPECT_FALSE(AnswerConsentForm());  // nothing shown
    ConsentStatus statusAtDismissal = ConsentStatus::Unknown;
    // The status is read inside the callback because a check after Step could not tell which came
    // first. The same form object is shown a second time here, which an interstitial does not
    // allow.
    form->Show([&](Error) { statusAtDismissal = ConsentInformation::GetConsentStatus(); });
    EXPECT_TRUE(AnswerConsentForm());
    Step();
    EXPECT_EQ(statusAtDismissal, ConsentStatus::Obtained);
    EXPECT_FALSE(ConsentFormShown());
}

TEST_F(SimNetwork, ConsentErrors) {
    ASSERT_TRUE(Configure("consent_error=No connection,latency=0", nullptr));
    Error error;
    ConsentInformation::Update({}, [&](Error e) { error = e; });
    Step();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetMessage(), "No connection");
    // The form setting is still at its default of 1, but a failed update leaves no form available.
    EXPECT_FALSE(ConsentInformation::IsConsentFormAvailable());

    // Configure changes just the keys it is given, so without this the consent_error above would
    // make the next update fail too.
    ResetSettings();
    ASSERT_TRUE(Configure("form_error=Form broken,latency=0", nullptr));
    ConsentInformation::Update({}, [](Error) {});
    Step();
    Error formError;
    ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, Error e) {
        EXPECT_FALSE(f);
        formError = e;
    });
    Step();
    ASSERT_TRUE(formError);
    EXPECT_EQ(formError->GetMessage(), "Form broken");
}

TEST_F(SimNetwork, CallbacksCausedByACallbackArriveInTheSameFrame) {
    ASSERT_TRUE(Configure("latency=0", nullptr));
    int stage = 0;
    ConsentInformation::Update({}, [&](Error) {
        stage = 1;
        // Requested while Step is already delivering. With latency 0 it is due in the same frame,
        // so Step has to look for due work again before it returns; stage would otherwise stop at
        // 1.
        ConsentForm::Load([&](std::shared_ptr<ConsentForm>, Error) { stage = 2; });
    });
    Step();
    EXPECT_EQ(stage, 2);
}

TEST_F(SimNetwork, OutsideDeterministicModeTheSdkThreadKeepsItsOwnClock) {
    SetDeterministic(false);
    ASSERT_TRUE(Configure("latency=0.01", nullptr));
    std::mutex m;
    std::condition_variable cv;
    bool delivered = false;
    InterstitialAd::Load(kUnit, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, Error) {
        // There is no Step to wait on here, so the flag needs a lock. Notifying while it is held
        // also keeps the test from returning and destroying cv during the call.
        std::lock_guard lock(m);
        delivered = ad != nullptr;
        cv.notify_all();
    });
    // The callback may have run before this point. The predicate is checked before waiting, so a
    // notification that came early is not lost.
    std::unique_lock lock(m);
    // Generous: this waits for delivery, it does not time the SDK.
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return delivered; }));
}

// Without threads (a browser page that is not cross-origin isolated) the SDK's work runs on the
// caller's thread: in each frame's step in deterministic mode, in each frame's pump by the clock
// otherwise; callbacks that a callback causes still arrive in the same frame.
TEST_F(SimNetwork, ThreadlessFramesDeliverOnTheCallersThread) {
    SetThreadless(true);
    ASSERT_TRUE(Threadless());
    LoadResult r;
    LoadInterstitial(r);
    Steps(29);
    EXPECT_EQ(r.calls, 0);
    Step();
    ASSERT_EQ(r.calls, 1);
    EXPECT_TRUE(r.ad);
    EXPECT_EQ(r.thread, std::this_thread::get_id());

    ASSERT_TRUE(Configure("latency=0", nullptr));
    int stage = 0;
    ConsentInformation::Update({}, [&](Error) {
        stage = 1;
        ConsentForm::Load([&](std::shared_ptr<ConsentForm>, Error) { stage = 2; });
    });
    Step();
    EXPECT_EQ(stage, 2);

    SetDeterministic(false);
    ASSERT_TRUE(Configure("latency=30", nullptr));
    LoadResult late;
    LoadInterstitial(late);
    Pump();
    EXPECT_EQ(late.calls, 0) << "not before its latency has passed";
    // A load keeps the latency in force when it was made. Lowering the setting now does not hurry
    // the 30 s load, so the later request is delivered while the earlier one still waits.
    ASSERT_TRUE(Configure("latency=0", nullptr));
    LoadResult now;
    LoadInterstitial(now);
    Pump();
    ASSERT_EQ(now.calls, 1);
    EXPECT_EQ(now.thread, std::this_thread::get_id());
    EXPECT_EQ(late.calls, 0);
}

TEST_F(SimNetwork, ResetDropsWhatIsPending) {
    LoadResult r;
    LoadInterstitial(r);
    // Called before a frame has passed. The 60 frames after it are twice the latency, enough for a
    // surviving callback to show itself.
    Reset();
    Steps(60);
    EXPECT_EQ(r.calls, 0);
    EXPECT_TRUE(LoadRequests().empty());
}

namespace {

// Looks for part of a line in the captured log, so earlier lines count too unless the capture was
// cleared first.
bool LogHas(const std::string& part) {
    for (const auto& line : engine::Log::Captured())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// A latency past the clocks' range is cut to a day, in frames and on the SDK thread's own clock
// alike; a value that is no number of seconds at all is refused.
TEST_F(SimNetwork, ExtremeLatenciesAreCutToADayAndNonFiniteOnesRefused) {
    // 1e400 is written as a plain number but is beyond the range of a double, so it is refused
    // like inf. init_latency is included to show that the rule covers more than one time setting.
    for (const char* bad : {"latency=nan", "latency=inf", "latency=-inf", "latency=1e400", "init_latency=nan"}) {
        std::string error;
        EXPECT_FALSE(ConfigureOne(bad, &error)) << bad;
        EXPECT_NE(error.find("takes seconds"), std::string::npos) << bad << " -> " << error;
    }
    // 86401 is one second over the limit of 86400; the others are far beyond it.
    for (const char* huge : {"9223372036", "1e300", "1.6e17", "86401"}) {
        for (bool threaded : {false, true}) {
            SCOPED_TRACE(std::string(huge) + (threaded ? " threaded" : " frame-stepped"));
            Reset();
            ResetSettings();
            SetDeterministic(!threaded);
            // The warning for the previous value would otherwise still be in the capture and
            // satisfy LogHas.
            engine::Log::ClearCapture();
            ASSERT_TRUE(ConfigureOne(std::string("latency=") + huge, nullptr));
            EXPECT_DOUBLE_EQ(CurrentSettings().latency, kMaxLatencySeconds);
            EXPECT_TRUE(LogHas("is more than a day; using one day"));
            LoadResult r;
            LoadInterstitial(r);
            if (threaded) {
                // Long enough for a wait that had overflowed into the past to fire and be counted.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            } else {
                // A day is 5,184,000 frames, so nothing may arrive within three.
                Steps(3);
            }
            Reset();  // drops the day-long wait before r goes
            EXPECT_EQ(r.calls, 0);
        }
    }
}
