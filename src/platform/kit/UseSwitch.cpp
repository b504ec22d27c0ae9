/*
 * Flips a switch at each use and passes the change on, to the targets first, then to the animator,
 * then as a sound at the switch's place; an empty target, animator or sound is skipped.
 */
#include "platform/kit/UseSwitch.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"

namespace kit {

void UseSwitch::ActivateObject() {
    isOn = !isOn;
    ++useCount;
    // Each target flips from its own state, not from isOn: with one lamp lit and one dark, a use
    // swaps them.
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
        .Field("targets", &UseSwitch::targets, "objects turned on or off at each use")
        .Field("animator", &UseSwitch::animator, "gets the bool \"On\" and the trigger \"Use\"")
        .Field("switchSound", &UseSwitch::switchSound, "played where the switch stands")
        .Field("isOn", &UseSwitch::isOn, "whether the switch is on")
        .State("useCount", &UseSwitch::useCount, "how often it was used")
        .Handler("ActivateObject", &UseSwitch::ActivateObject);
}

}  // namespace kit
