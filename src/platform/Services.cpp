#include "platform/Services.h"

#include "platform/engine/Engine.h"
#include "platform/store/Prefs.h"

namespace platform {
namespace {
ServiceBinding* g_innermost = nullptr;
}  // namespace

ServiceBinding::ServiceBinding(Services& services) : services_(services), outer_(g_innermost) {
    g_innermost = this;
    BindFacades(&services_);
}

ServiceBinding::~ServiceBinding() {
    // No advert callback may run on the SDK thread once its network is unbound.
    adsdk::Shutdown();
    // Nor may work it posted for the main thread run in the next application's frame.
    engine::MainThread::Clear();
    services_.registry.ResetClassWideValues();
    g_innermost = outer_;
    BindFacades(outer_ ? &outer_->services_ : nullptr);
}

ServiceBinding* ServiceBinding::Current() { return g_innermost; }

void ServiceBinding::BindFacades(Services* s) {
    engine::Registry::Use(s ? &s->registry : nullptr);
    engine::Random::Use(s ? &s->random : nullptr);
    engine::Application::Use(s ? &s->app : nullptr);
    engine::AudioJournal::Use(s ? &s->audio : nullptr);
    engine::Materials::Use(s ? &s->materials : nullptr);
    engine::Screen::Use(s ? &s->screen : nullptr);
    touch::TouchInput::Use(s ? &s->touch : nullptr);
    adsdk::Use(s ? &s->ads : nullptr);
    store::Prefs::Use(s ? s->store.get() : nullptr);
    scene::SceneLoader::SetCurrent(s ? s->loader.get() : nullptr);
}

}  // namespace platform
