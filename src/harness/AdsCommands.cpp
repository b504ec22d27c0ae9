/*
 * Turns the script words after "ads" and "consent" into calls on the advert simulator, so a
 * scenario can play the player's part and check what is on screen. RegisterAdsCommands ties each
 * handler to its command word; a handler compares its first argument with its fixed words and
 * returns after the match. A step the simulator refuses or a count that differs throws
 * ScriptFailure, while wording the command cannot take throws ScriptError.
 */
#include "harness/AdsCommands.h"

#include "harness/Commands.h"
#include "harness/Runner.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"

namespace harness {

namespace {

void AdsCommand(CommandContext& c) {
    const std::string& word = c.Arg(0);
    if (word == "close") {
        if (!adsdk::CloseShown()) throw ScriptFailure("expected a full-screen advert to close, got none open");
        return;
    }
    if (word == "earn") {
        if (!adsdk::EarnReward())
            throw ScriptFailure("expected an open rewarded advert that has a reward to pay, got none");
        return;
    }
    if (word == "click") {
        if (!adsdk::ClickShown()) throw ScriptFailure("expected a full-screen advert to click, got none open");
        return;
    }
    if (word == "foreground" || word == "background") {
        engine::Application::SetForeground(word == "foreground");
        return;
    }
    if (word == "banners" || word == "shown") {
        const int want = c.Integer(1);
        // The cast keeps the comparison signed: "banners -1" with none live compares -1 with 0 and
        // fails as an unmet expectation.
        const int got = static_cast<int>(word == "banners" ? adsdk::LiveBanners().size() : adsdk::ShownAds().size());
        if (got != want)
            throw ScriptFailure("expected " + std::to_string(want) + (word == "banners" ? " live banners" : " open adverts") +
                                ", got " + std::to_string(got));
        return;
    }
    if (word.find('=') == std::string::npos)
        throw ScriptError("ads: expected KEY=VALUE ..., close, earn, click, foreground, background, banners N or "
                          "shown N; got '" + word + "'");
    // Pairs go in from left to right and the first refusal throws, so with a bad second pair of
    // three, the first has been handed over and the third is not tried.
    for (const std::string& pair : c.args) {
        std::string error;
        if (!adsdk::ConfigureOne(pair, &error)) throw ScriptError("ads: " + error);
    }
}

void ConsentCommand(CommandContext& c) {
    const std::string& word = c.Arg(0);
    if (word == "status") {
        const int status = c.Integer(1);
        if (status < 0 || status > 3) throw ScriptError("consent status takes 0 to 3, got " + c.Arg(1));
        adsdk::SetConsentStatus(status);
        return;
    }
    if (word == "dismiss") {
        if (!adsdk::DismissConsentForm()) throw ScriptFailure("expected a consent form to dismiss, got none shown");
        return;
    }
    if (word == "shown") {
        const int want = c.Integer(1);
        // Becomes 0 or 1, so "shown 2" fails whatever is open.
        const int got = adsdk::ConsentFormShown() ? 1 : 0;
        if (got != want)
            throw ScriptFailure("expected " + std::to_string(want) + " consent forms shown, got " + std::to_string(got));
        return;
    }
    throw ScriptError("consent: expected 'status N', 'dismiss' or 'shown N', got '" + word + "'");
}

}  // namespace

void RegisterAdsCommands() {
    RegisterCommand("ads", AdsCommand);
    RegisterCommand("consent", ConsentCommand);
}

}  // namespace harness
