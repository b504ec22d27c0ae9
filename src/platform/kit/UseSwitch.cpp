#include "platform/kit/UseSwitch.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"

namespace kit {

void UseSwitch::ActivateObject() {
    isOn = !isOn;
    ++useCount;
    for (auto& target : targets)
        if (target) target->SetActive(!target->activeSelf());
    if (animator) {
        animator->SetBool("On", isOn);
        animator->SetTrigger("Use");
    }
    if (!switchSound.empty()) engine::AudioSource::PlayClipAtPoint(switchSound, transform().position());
}

void RegisterUseSwitch(engine::Registry& r) {
    r.Add<UseSwitch>("UseSwitch")
        .Field("targets", &UseSwitch::targets)
        .Field("animator", &UseSwitch::animator)
        .Field("switchSound", &UseSwitch::switchSound)
        .Field("isOn", &UseSwitch::isOn)
        .Field("useCount", &UseSwitch::useCount)
        .Handler("ActivateObject", &UseSwitch::ActivateObject);
}

}  // namespace kit
