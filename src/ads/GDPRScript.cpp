#include "ads/GDPRScript.h"

#include "platform/adsdk/Consent.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace game {

GDPRScript::GDPRScript() : flow_(std::make_shared<Flow>()) {}

GDPRScript::~GDPRScript() { flow_->listening = false; }

void GDPRScript::Start() {
    started_ = true;
    adsdk::ConsentDebugSettings debug;
    debug.debugGeography = adsdk::DebugGeography::Eea;
    debug.testDeviceHashedIds = {TestDeviceHashedId};
    adsdk::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings = debug;
    adsdk::ConsentInformation::Update(request, [flow = flow_](adsdk::Error error) { OnConsentInfoUpdated(flow, error); });
}

void GDPRScript::OnDestroy() { flow_->listening = false; }

std::shared_ptr<adsdk::ConsentForm> GDPRScript::consentForm() const {
    std::lock_guard lock(flow_->m);
    return flow_->_consentForm;
}

void GDPRScript::OnConsentInfoUpdated(const std::shared_ptr<Flow>& flow, Error error) {
    if (!flow->listening) return;
    if (error) {
        engine::Log::Error(error->GetMessage());
        return;
    }
    if (adsdk::ConsentInformation::IsConsentFormAvailable()) LoadConsentForm(flow);
}

void GDPRScript::LoadConsentForm(const std::shared_ptr<Flow>& flow) {
    adsdk::ConsentForm::Load([flow](std::shared_ptr<adsdk::ConsentForm> form, adsdk::Error error) {
        OnLoadConsentForm(flow, std::move(form), error);
    });
}

void GDPRScript::OnLoadConsentForm(const std::shared_ptr<Flow>& flow, std::shared_ptr<adsdk::ConsentForm> form,
                                   Error error) {
    if (!flow->listening) return;
    if (error) {
        engine::Log::Error(error->GetMessage());
        return;
    }
    if (!form) {
        // The SDK answered with neither a form nor an error: there is nothing to show.
        engine::Log::Error("The consent form could not be loaded.");
        return;
    }
    {
        std::lock_guard lock(flow->m);
        flow->_consentForm = form;
    }
    if (adsdk::ConsentInformation::GetConsentStatus() == adsdk::ConsentStatus::Required)
        form->Show([flow](adsdk::Error showError) { OnShowForm(flow, showError); });
}

void GDPRScript::OnShowForm(const std::shared_ptr<Flow>& flow, Error error) {
    if (!flow->listening) return;
    if (error) {
        engine::Log::Error(error->GetMessage());
        return;
    }
    // The form comes back for as long as consent stays required.
    LoadConsentForm(flow);
}

void RegisterGDPRScript(engine::Registry& r) {
    r.Add<GDPRScript>("GDPRScript").Field("TestDeviceHashedId", &GDPRScript::TestDeviceHashedId);
}

}  // namespace game
