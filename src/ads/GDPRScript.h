#pragma once
// The privacy-consent step of the start scene: refresh the consent information and, while consent is
// required, show the consent form until the user has answered it. It never moves the scene on.
//
// The consent SDK calls back on its own thread; each answer is handed to the main thread and taken
// up there, so a callback that arrives after the scene was unloaded finds no component and stops.
#include <memory>
#include <string>

#include "ads/SdkLink.h"
#include "platform/engine/Component.h"

namespace adsdk {
class ConsentForm;
struct AdError;
}  // namespace adsdk

namespace engine {
class Registry;
}

namespace game {

class GDPRScript : public engine::Component {
public:
    // The one hashed test device sent in the debug settings (32 upper-case hexadecimal digits).
    std::string TestDeviceHashedId;

    GDPRScript();
    ~GDPRScript() override;

    void Start() override;
    void OnDestroy() override;
    void Update() override {}

    bool hasStarted() const { return started_; }
    const std::shared_ptr<adsdk::ConsentForm>& consentForm() const { return _consentForm; }

private:
    using Error = std::shared_ptr<const adsdk::AdError>;
    void OnConsentInfoUpdated(Error error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<adsdk::ConsentForm> form, Error error);
    void OnShowForm(Error error);

    std::shared_ptr<adsdk::ConsentForm> _consentForm;
    std::shared_ptr<SdkLink<GDPRScript>> link_;
    bool started_ = false;
};

void RegisterGDPRScript(engine::Registry& r);

}  // namespace game
