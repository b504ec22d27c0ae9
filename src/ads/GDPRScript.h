#pragma once
// The privacy-consent step of the start scene: refresh the consent information and, while consent is
// required, show the consent form until the user has answered it. It never moves the scene on.
//
// The consent SDK calls back on its own thread. The whole exchange (store the form, ask the SDK again,
// log) runs there, on a small state block the callbacks share, so nothing engine-side is touched off
// the main thread and a callback arriving after the scene was unloaded simply stops.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/Component.h"

namespace adsdk {
class ConsentForm;
struct AdError;
}  // namespace adsdk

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
    std::shared_ptr<adsdk::ConsentForm> consentForm() const;  // the form last loaded, or none

private:
    struct Flow {
        std::atomic<bool> listening{true};
        mutable std::mutex m;
        std::shared_ptr<adsdk::ConsentForm> _consentForm;
    };
    using Error = std::shared_ptr<const adsdk::AdError>;
    static void OnConsentInfoUpdated(const std::shared_ptr<Flow>& flow, Error error);
    static void LoadConsentForm(const std::shared_ptr<Flow>& flow);
    static void OnLoadConsentForm(const std::shared_ptr<Flow>& flow, std::shared_ptr<adsdk::ConsentForm> form,
                                  Error error);
    static void OnShowForm(const std::shared_ptr<Flow>& flow, Error error);

    std::shared_ptr<Flow> flow_;
    bool started_ = false;
};

}  // namespace game
