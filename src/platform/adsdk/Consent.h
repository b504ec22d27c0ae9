#pragma once
// The consent SDK: refresh the user's consent information, load and show the consent form, read the
// consent status. Like the advertising SDK it answers on its own thread (see AdSdk.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/adsdk/AdSdk.h"

namespace adsdk {

enum class DebugGeography { Disabled = 0, Eea = 1, NotEea = 2 };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

class ConsentInformation {
public:
    // The callback fires once, with an error or with none.
    static void Update(const ConsentRequestParameters& parameters, std::function<void(Error)> callback);
    static bool IsConsentFormAvailable();
    static ConsentStatus GetConsentStatus();
};

class ConsentForm {
public:
    // The callback fires once, with a form or an error.
    static void Load(std::function<void(std::shared_ptr<ConsentForm>, Error)> callback);
    // The form stays up until the user dismisses it; then the callback fires with an error or none.
    void Show(std::function<void(Error)> onDismissed);
    int id() const { return id_; }

private:
    friend struct SimAccess;
    explicit ConsentForm(int id) : id_(id) {}
    const int id_;
};

}  // namespace adsdk
