#pragma once
// A hand-built world for the advert components: an engine driven in frames of 1/60 s, with the
// simulated network stepped before each frame as the scenario runner does it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "ads/appOpen_AdsManager.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "support/Services.h"

namespace adstest {

// The units all differ, so a recorded request shows which setting it came from.
inline const std::string kBanner = "app-pub-1111111111111111/1000000001";
inline const std::string kBigBanner = "app-pub-1111111111111111/1000000002";
inline const std::string kInterstitial = "app-pub-1111111111111111/1000000003";
inline const std::string kRewarded = "app-pub-1111111111111111/1000000004";
// Three test units serve four adverts, because test mode uses one unit for both banners.
inline const std::string kTestBanner = "app-pub-0000000000000000/0000000100";
inline const std::string kTestInterstitial = "app-pub-0000000000000000/0000000200";
inline const std::string kTestRewarded = "app-pub-0000000000000000/0000000300";
inline const std::string kKeyword = "test-keyword";

class AdsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Fresh services for every set-up (some tests set up again for each of their cases).
        services_ = std::make_unique<testsupport::BoundServices>();
        adsdk::SetDeterministic(true);
        eng = std::make_unique<::engine::Engine>();
        ::engine::Log::ClearCapture();
    }
    void TearDown() override {
        eng.reset();  // the advert services' instance slots read null once their objects are gone
        services_.reset();
    }

    void Frame() {
        // Stepping the network first lets its answers be posted in time for the frame that
        // follows.
        adsdk::Step();
        eng->Frame(1.0 / 60.0);
    }
    void Run(double seconds) {
        // Rounded to whole frames: 0.2 s gives 12 and 3.6 s gives 216, even if the product lands
        // slightly below the integer.
        const long long frames = std::llround(seconds * 60.0);
        for (long long i = 0; i < frames; ++i) Frame();
    }

    game::AdsManager& MakeService(bool isTest = false) {
        // The fields are filled in after the component is added but before the first frame, which
        // is when Start reads them.
        auto& a = eng->CreateObject("AdsManager").AddComponent<game::AdsManager>();
        a.isTest = isTest;
        a.Banner_ID = kBanner;
        a.Big_Banner_ID = kBigBanner;
        a.interstitial_ID = kInterstitial;
        a.Rewarded_ID = kRewarded;
        a.Test_Banner_ID = kTestBanner;
        a.Test_interstitial_ID = kTestInterstitial;
        a.Test_Rewarded_ID = kTestRewarded;
        a.Request_Keyword = kKeyword;
        return a;
    }

    static void Configure(const std::string& settings) {
        std::string error;
        // A fatal assertion leaves only this helper; the calling test is marked as failed but
        // continues.
        ASSERT_TRUE(adsdk::Configure(settings, &error)) << error;
    }

    // Lines equal to text since the last clear.
    static int Count(const std::string& text) {
        int n = 0;
        for (const auto& l : ::engine::Log::Captured()) n += l.text == text;
        return n;
    }
    static bool Logged(const std::string& text) { return Count(text) > 0; }
    static bool LoggedError(const std::string& text) {
        for (const auto& l : ::engine::Log::Captured())
            if (l.text == text && l.level == ::engine::LogLevel::Error) return true;
        return false;
    }
    // Index of the first line equal to text, or -1.
    static int IndexOf(const std::string& text) {
        const auto lines = ::engine::Log::Captured();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    }
    static bool LoggedStartingWith(const std::string& prefix) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        for (const auto& l : ::engine::Log::Captured())
            if (l.text.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::unique_ptr<testsupport::BoundServices> services_;
    std::unique_ptr<::engine::Engine> eng;
};

}  // namespace adstest
