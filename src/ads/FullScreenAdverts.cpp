/*
 * Keeps one mutex-guarded set of advert ids for the whole process; AnyOpen reports whether it
 * holds an id.
 */
#include "ads/FullScreenAdverts.h"

#include <mutex>
#include <set>

namespace game::FullScreenAdverts {

namespace {

struct OnScreen {
    std::mutex lock;
    std::set<int> ids;
};

OnScreen& Adverts() {
    static OnScreen adverts;
    return adverts;
}

}  // namespace

void Opened(int adId) {
    OnScreen& a = Adverts();
    std::lock_guard hold(a.lock);
    a.ids.insert(adId);
}

// Erasing an id that is absent, as after ForgetAll, changes nothing, so a late event does no harm.
void Closed(int adId) {
    OnScreen& a = Adverts();
    std::lock_guard hold(a.lock);
    a.ids.erase(adId);
}

bool AnyOpen() {
    OnScreen& a = Adverts();
    std::lock_guard hold(a.lock);
    return !a.ids.empty();
}

void ForgetAll() {
    OnScreen& a = Adverts();
    std::lock_guard hold(a.lock);
    a.ids.clear();
}

}  // namespace game::FullScreenAdverts
