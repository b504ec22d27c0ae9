#include "ads/GDPRScript.h"

#include "platform/adsdk/Consent.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace game {

GDPRScript::GDPRScript() : link_(std::make_shared<SdkLink<GDPRScript>>(this)) {}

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
    if (adsdk::ConsentInformation::GetConsentStatus() == adsdk::ConsentStatus::Required)
        _consentForm->Show([link = link_](adsdk::Error showError) {
            if (link->listening) link->Post([showError](GDPRScript& g) { g.OnShowForm(showError); });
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
        .Field("TestDeviceHashedId", &GDPRScript::TestDeviceHashedId,
               "hashed id of the one test device sent with the consent debug settings (32 upper-case hex digits)");
}

}  // namespace game
