/*
 * Advances one clip through time and writes the interpolated pose to a node, with named bools and
 * triggers deciding whether it runs. Update passes the frame's time to Step, which takes up a
 * waiting trigger, tests the condition, moves clipTime_ and then calls ApplyPose. A step in which
 * the clip is not wanted, or has already ended, leaves the node alone.
 */
#include "platform/engine/media/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace engine {

void Animator::SetBool(const std::string& name, bool value) { bools_[name] = value; }

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// A trigger is set when its name is a key in the map; the stored value is not read. Setting it
// twice before it is consumed counts once.
void Animator::SetTrigger(const std::string& name) { triggers_[name] = true; }
void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

bool Animator::IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

bool Animator::ConsumeTrigger(const std::string& name) { return triggers_.erase(name) != 0; }

void Animator::ApplyPose() {
    GameObject* node = target ? target.get() : &gameObject();
    // With duration 2 and clipTime_ 0.5, t is 0.25, so a move from y 0 to y 4 stands at y 1. A
    // duration of 0 takes the end pose instead of dividing by zero.
    const float t = duration > 0 ? std::clamp(clipTime_ / duration, 0.0f, 1.0f) : 1.0f;
    const Vec3 pose = from + (to - from) * t;
    if (motion == Motion::Move)
        node->transform().SetLocalPosition(pose);
    else if (motion == Motion::Rotate)
        node->transform().SetLocalRotation(EulerDegrees(pose));
}

void Animator::Step(float dt) {
    clipPlaying_ = false;
    if (motion == Motion::None) return;
    // Checked before the condition and even in the middle of a run, so a new trigger restarts a
    // clip that is still playing.
    if (!playOnTrigger.empty() && ConsumeTrigger(playOnTrigger)) {
        clipTime_ = 0;
        triggered_ = true;
    }
    // playOnTrigger takes precedence: when it is named, playWhen is ignored.
    const bool wanted = !playOnTrigger.empty() ? triggered_
                        : !playWhen.empty()    ? GetBool(playWhen)
                                               : true;
    if (!wanted) return;
    // clipPlaying_ stays false here. A triggered clip writes its end pose once, the others on
    // every step while they are wanted.
    if (duration <= 0) {
        clipTime_ = 0;
        triggered_ = false;
        ApplyPose();
        return;
    }
    const bool atEnd = clipTime_ >= duration;
    // The pose is not written again after the end, so other code may move the node from then on.
    if (atEnd && !loop) {
        triggered_ = false;
        return;  // holds its end pose
    }
    const float advance = dt * speed;
    clipTime_ += advance;
    // With a speed or dt of 0 the clip counts as not moving, though its pose is still written.
    clipPlaying_ = advance != 0;
    // The overshoot carries into the next round: with duration 2, a time of 2.3 becomes 0.3. The
    // clamp below stops a negative speed at 0.
    if (loop && clipTime_ >= duration) clipTime_ = std::fmod(clipTime_, duration);
    clipTime_ = std::clamp(clipTime_, 0.0f, duration);
    // Cleared in the step that reaches the end; the end pose is still written just below.
    if (!loop && clipTime_ >= duration) triggered_ = false;
    ApplyPose();
}

void Animator::Update() { Step(Engine::Current().time().deltaTime); }

void RegisterAnimator(Registry& r) {
    r.Add<Animator>("Animator")
        .Field("speed", &Animator::speed, "playback rate; 1 plays the clip in duration seconds, 0 holds it")
        .Enum("motion", &Animator::motion,
              {{"None", Animator::Motion::None}, {"Move", Animator::Motion::Move}, {"Rotate", Animator::Motion::Rotate}},
              "what the clip does to the target: None, Move (local position) or Rotate (local Euler angles)")
        .Field("target", &Animator::target, "the node the clip moves; none: the animator's own object")
        .Field("from", &Animator::from, "the clip's start offset: a local position, or Euler degrees for a rotation")
        .Field("to", &Animator::to, "the clip's end offset: a local position, or Euler degrees for a rotation")
        .Field("duration", &Animator::duration, "seconds the clip takes from \"from\" to \"to\"")
        .Field("loop", &Animator::loop, "the clip plays again from the start when it ends")
        .Field("playWhen", &Animator::playWhen, "the bool parameter that plays the clip when it turns true (\"\" none)")
        .Field("playOnTrigger", &Animator::playOnTrigger, "the trigger name that plays the clip (\"\" none)")
        // Bool parameters with their starting values: { "isRunning": false }.
        .Field(
            "bools", "bools",
            [](Animator& a, const Json& j) {
                if (!j.is_object()) throw FieldError("expected an object of bool parameters, e.g. {\"down\": false}");
                for (auto& [name, v] : j.items()) {
                    if (!v.is_boolean()) throw FieldError("parameter '" + name + "': expected true or false");
                    // Values are set one by one, so parameters read ahead of a faulty one keep
                    // their new value when the error is thrown, and names absent from the object
                    // are left as they were.
                    a.SetBool(name, v.get<bool>());
                }
            },
            [](const Animator& a) {
                Json out = Json::object();
                for (const auto& [name, v] : a.bools()) out[name] = v;
                return out;
            },
            "bool parameters by name with their start values; scripts and triggers set them");
}

}  // namespace engine
