#pragma once
// A simple animation player: parameters (bools and triggers) that game code sets and reads, and at
// most one clip that moves or rotates a node, for gates, doors and a swivelling camera.
//
// The clip plays while the animator is enabled on an active object and its condition holds:
//   - playWhen "" : it plays as soon as the animator is enabled (switching the animator on opens
//     the gate);
//   - playWhen names a bool parameter: it plays while that bool is true and holds where it is while
//     the bool is false;
//   - playOnTrigger names a trigger: setting that trigger restarts the clip from its start and
//     consumes the trigger.
// Playing advances the clip by scaled frame time x speed, so it freezes while the game is paused.
// A clip with loop starts over at its end; otherwise it stops at its end pose. The pose is written to
// the target node's local position (Move) or local Euler angles (Rotate) as lerp(from, to, t / duration);
// a duration of 0 jumps straight to the end pose.
// Triggers that no clip consumes stay set until ResetTrigger, as a state machine would keep them.
#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

class Registry;

class Animator : public Component {
public:
    enum class Motion { None, Move, Rotate };

    float speed = 1;
    // The clip.
    Motion motion = Motion::None;
    Ref<GameObject> target;  // the node it moves; none: the animator's own object
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    float duration = 1;
    bool loop = false;
    std::string playWhen;
    std::string playOnTrigger;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;  // false for a bool never set
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // Consumes a set trigger: true once per SetTrigger.
    bool ConsumeTrigger(const std::string& name);
    const std::map<std::string, bool>& bools() const { return bools_; }

    // Clip progress in seconds (0 .. duration) and whether it is moving this frame.
    float clipTime() const { return clipTime_; }
    bool clipPlaying() const { return clipPlaying_; }
    bool clipFinished() const { return motion != Motion::None && !loop && clipTime_ >= duration; }

    // Advances the clip by dt seconds of game time (Update passes the frame's scaled time).
    void Step(float dt);
    void Update() override;

private:
    void ApplyPose();
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    float clipTime_ = 0;
    bool clipPlaying_ = false;
    bool triggered_ = false;  // a trigger-started clip runs to its end
};

void RegisterAnimator(Registry& r);

}  // namespace engine
