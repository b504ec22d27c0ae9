#include "ads/GDPRScript.h"

#include <mutex>

#include "platform/adsdk/Consent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace game {

namespace {

// The consent form is the SDK's, not the scene's: it stays on screen when the start scene that showed
// it is loaded again (the privacy button). Its answer goes to the consent step that is waiting for it
// when the user gives it, and a new step finding it still up waits for that answer instead of asking
// for a second form. Written on the main thread and on the SDK's, hence the lock.
struct FormOnScreen {
    std::mutex lock;
    bool shown = false;
    std::shared_ptr<SdkLink<GDPRScript>> answerTo;
};

FormOnScreen& OnScreen() {
    static FormOnScreen form;
    return form;
}

}  // namespace

GDPRScript::GDPRScript() : link_(std::make_shared<SdkLink<GDPRScript>>(this)) {}

// Callbacks in flight hold their own reference to the link, so it outlives the component and they
// can still read this flag.
GDPRScript::~GDPRScript() { link_->listening = false; }

void GDPRScript::Start() {
    started_ = true;
    adsdk::ConsentDebugSettings debug;
    debug.debugGeography = adsdk::DebugGeography::Eea;
    debug.testDeviceHashedIds = {TestDeviceHashedId};
    adsdk::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings = debug;
    adsdk::ConsentInformation::Update(request, [link = link_](adsdk::Error error) {
        if (link->listening) link->Post([error](GDPRScript& g) { g.OnConsentInfoUpdated(error); });
    });
}

void GDPRScript::OnDestroy() { link_->listening = false; }

void GDPRScript::OnConsentInfoUpdated(Error error) {
    if (error) {
        engine::Log::Error(error->GetMessage());
        return;
    }
    if (adsdk::ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    adsdk::ConsentForm::Load([link = link_](std::shared_ptr<adsdk::ConsentForm> form, adsdk::Error error) {
        if (link->listening)
            link->Post([form, error](GDPRScript& g) { g.OnLoadConsentForm(form, error); });
    });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<adsdk::ConsentForm> form, Error error) {
    if (error) {
        engine::Log::Error(error->GetMessage());
        return;
    }
    if (!form) {
        // The SDK answered with neither a form nor an error: there is nothing to show.
        engine::Log::Error("The consent form could not be loaded.");
        return;
    }
    _consentForm = form;
    if (adsdk::ConsentInformation::GetConsentStatus() != adsdk::ConsentStatus::Required) return;
    FormOnScreen& screen = OnScreen();
    {
        std::lock_guard hold(screen.lock);
        screen.answerTo = link_;
        if (screen.shown) {
            engine::Log::Info("The consent form is still on screen; its answer is awaited.");
            return;
        }
        screen.shown = true;
    }
    _consentForm->Show([](adsdk::Error showError) {
        std::shared_ptr<SdkLink<GDPRScript>> link;
        {
            FormOnScreen& screen = OnScreen();
            std::lock_guard hold(screen.lock);
            screen.shown = false;
            link = std::move(screen.answerTo);
        }
        if (link && link->listening) link->Post([showError](GDPRScript& g) { g.OnShowForm(showError); });
    });
}

void GDPRScript::OnShowForm(Error error) {
    if (error) {
        engine::Log::Error(error->GetMessage());
        return;
    }
    // The form comes back for as long as consent stays required.
    LoadConsentForm();
}

void RegisterGDPRScript(engine::Registry& r) {
    r.Add<GDPRScript>("GDPRScript")
        // A form left on screen belongs to the application that showed it.
        .ClassWide([] {
            FormOnScreen& screen = OnScreen();
            std::lock_guard hold(screen.lock);
            screen.shown = false;
            screen.answerTo.reset();
        })
        .Field("TestDeviceHashedId", &GDPRScript::TestDeviceHashedId,
               "hashed id of the one test device sent with the consent debug settings (32 upper-case hex digits)");
}

}  // namespace game
