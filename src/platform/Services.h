#pragma once
// The import table of the running game: every service that the game's classes reach through a static
// call (Registry::Get, Random, Application, AudioJournal, Materials, Screen, TouchInput, the advert
// SDK, Prefs, SceneLoader::Current), held together in one bundle and bound in one place.
//
// A ServiceBinding sets every facade to one bundle when it is made and, when it goes, puts back the
// binding it found (none, or an enclosing one) and every class-wide value of the types registered
// in the bundle's registry (instance slots, kill counters, the brains' wake-up count). So an
// application that ends leaves nothing behind for the next one. The engine is not in the bundle: it
// is the current one for as long as it lives, and the live components it keeps end with it.
//
// A facade called while nothing is bound logs one error line and does nothing that lasts.
#include <memory>

#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/ui/Screen.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Store.h"
#include "platform/touch/TouchInput.h"

namespace platform {

struct Services {
    engine::Registry registry;
    engine::RandomGenerator random;
    engine::AppState app;
    engine::AudioMemory audio;
    engine::MaterialTable materials;
    engine::ScreenState screen;
    touch::TouchState touch;
    adsdk::Network ads;
    std::unique_ptr<store::Store> store;         // none: what the game saves is dropped, with an error line
    std::unique_ptr<scene::SceneLoader> loader;  // none: no prefab can be made
};

class ServiceBinding {
public:
    explicit ServiceBinding(Services& services);
    ~ServiceBinding();
    ServiceBinding(const ServiceBinding&) = delete;
    ServiceBinding& operator=(const ServiceBinding&) = delete;

    Services& services() const { return services_; }
    // The innermost binding alive; null when none is.
    static ServiceBinding* Current();

private:
    static void BindFacades(Services* services);
    Services& services_;
    ServiceBinding* outer_;
};

}  // namespace platform
