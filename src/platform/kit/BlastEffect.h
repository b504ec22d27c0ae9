#pragma once
// A blast shown where its object is, each time the object is switched on: the explosion a scene keeps
// hidden until its moment (the bomb going off), drawn by the level's impact effects as a grenade's
// is (flash, fire, smoke), with its sound on an audio source beside it.
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace kit {

class BlastEffect : public engine::Component {
public:
    float radius = 8;

    void OnEnable() override;
};

void RegisterBlastEffect(engine::Registry& r);

}  // namespace kit
