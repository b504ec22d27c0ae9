#include "harness/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

#include "game/Keys.h"
#include "level/GameController.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Button.h"
#include "platform/kit/DamageZone.h"
#include "platform/kit/LookController.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/Pickups.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/store/Store.h"
#include "platform/touch/TouchInput.h"

namespace harness {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;
using touch::TouchInput;

bool ParseLevelRange(const std::string& text, int& first, int& last) {
    int a = -1, b = -1;
    char dash = 0, extra = 0;
    const int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
    if (n == 1) b = a;
    else if (!(n == 3 && dash == '-')) return false;
    if (a < 0 || b > 9 || a > b) return false;
    first = a;
    last = b;
    return true;
}

namespace {

// The zones of the levels' missions that finish or move a level on, in the order a level meets them;
// the restricted zone fails the level and is kept clear of.
const char* const kMissionTags[] = {"checkpoint", "checkpoint2", "checkpoint3", "checkpoint4", "checkpoint5",
                                    "sniperpick", "lev5cp2",     "explosion",   "downsit"};
constexpr double kClickGap = 0.3;     // seconds between two clicks, as a quick player taps
constexpr float kChestHeight = 1.25f;  // where a soldier's chest is, above its feet
constexpr float kHeadHeight = 1.7f;

bool IsWithin(const GameObject* g, const GameObject& root) {
    for (; g; g = g->parent())
        if (g == &root) return true;
    return false;
}

float WrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

class Player {
public:
    Player(const AutoplayOptions& o, app::Game& app)
        : opt_(o), app_(app), level_(o.firstLevel), hand_(static_cast<std::mt19937::result_type>(o.game.seed * 7919 + 17)) {}

    // One frame's decisions; false once the run is over.
    bool Think();
    int exitCode() const { return exitCode_; }
    // The run was cut off: the level under way counts as lost.
    void GiveUp() {
        if (phase_ != Phase::Won && phase_ != Phase::Menu) Finish(false);
        exitCode_ = 1;
    }
    const std::vector<LevelResult>& results() const { return results_; }

private:
    engine::Engine& E() { return app_.engine(); }
    // The bot's clock is the game's real-time clock, so a window's frame times and the headless
    // run's fixed steps give the same pace.
    double Now() const { return app_.engine().time().unscaledTime; }
    // The real seconds the last frame took: every pace of the bot (turning, the trigger finger) goes
    // by it, so it plays the same at 30 frames a second as at 144.
    float FrameSeconds() const {
        return std::clamp(static_cast<float>(app_.engine().time().unscaledDeltaTime), 1.0f / 500, 0.25f);
    }
    float Roll(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(hand_); }

    void AnswerAdverts();
    void Menu();
    void Level();
    void Fight(kit::PlayerContract& player);
    void Walk(kit::PlayerContract& player, const Vec3& goal);
    void Aim(kit::PlayerContract& player, const Vec3& point, float& errorDegrees);
    void Fire(kit::PlayerContract& player, bool on);
    void StartAttempt();
    void Finish(bool won);

    bool ClickNamed(const std::string& name);
    bool ClickCalling(const std::string& method, const GameObject* under = nullptr);
    bool Clicked(engine::Button& b);
    bool PanelUp(const char* name) {
        GameObject* g = E().Find(name);
        return g && g->activeInHierarchy();
    }
    Vec3 Feet(kit::PlayerContract& player) const;
    engine::NavMesh* Mesh(const Vec3& near) const;
    bool CanSee(kit::PlayerContract& player, const GameObject& target, const Vec3& point) const;
    kit::NpcController* PickTarget(kit::PlayerContract& player);
    Vec3 Vantage(kit::PlayerContract& player, const GameObject& target);
    bool NextZone(kit::PlayerContract& player, Vec3& goal);
    // A zone that opens the way on (a gate that rises as the player walks up to it): the nearest
    // plain trigger not yet stood in, never one that hurts.
    bool NextOpening(kit::PlayerContract& player, Vec3& goal);
    std::set<const engine::Collider*> openingsDone_;
    bool WantedPickup(kit::PlayerContract& player, const GameObject*& pickup);
    bool Alone(const kit::NpcController& target, float within) const;
    // What a person knows of an enemy: in sight and in front of the view, or the one whose shot just hit.
    bool Noticed(kit::PlayerContract& player, const kit::NpcController& npc);
    // A person's cover: the last place where no enemy could be seen; true while the bot heads there.
    bool TakeCover(kit::PlayerContract& player);

    const AutoplayOptions& opt_;
    app::Game& app_;
    double lastClick_ = -10;
    double lastAdvert_ = -10;
    std::set<int> watched_;  // rewarded adverts already watched to the end
    int exitCode_ = 0;
    bool over_ = false;

    enum class Phase { Menu, WaitingForLevel, Playing, WinShown, Won, Lost } phase_ = Phase::Menu;
    int level_;
    int attempts_ = 0;
    double phaseSince_ = 0;
    int coins0_ = 0, xp0_ = 0, gems0_ = 0;
    double playedBefore_ = 0;  // game seconds of the level's earlier attempts
    double lastAttempt_ = 0;
    std::vector<LevelResult> results_;

    // Playing.
    std::vector<Vec3> path_;
    double pathAt_ = -10;
    Vec3 pathGoal_{0};
    Vec3 lastPos_{0};
    double lastMoved_ = 0;
    int fireFrames_ = 0;
    double lastHeal_ = -10;
    double lastTrace_ = -10;
    const GameObject* vantageFor_ = nullptr;
    double vantageAt_ = -10;
    Vec3 vantage_{0};
    bool vantageFound_ = false;
    double grenadeUntil_ = -10;  // the throw input is held until then
    double lastGrenade_ = -100;
    double grenadeInHand_ = -1;
    int grenadesThrown_ = 0;
    double useUntil_ = -10;
    std::set<const GameObject*> zonesDone_;
    double nextTrigger_ = -10;  // a single-shot weapon's next press
    bool triggerDown_ = false;

    // The human-like player.
    std::mt19937 hand_;
    engine::Ref<const GameObject> noticed_;  // the enemy it reacts to, and from when it may shoot
    double reactAt_ = 0;
    double lastNoticed_ = -10;
    float noiseYaw_ = 0, noisePitch_ = 0;  // where the shaky aim drifts to, degrees
    double noiseAt_ = -10;
    double steadySince_ = 0;
    Vec3 safeSpot_{0};
    bool haveSafeSpot_ = false;
    double safeCheckAt_ = -10;
    double coverUntil_ = -10, nextCover_ = -10;
    float healthWas_ = 100;
    double hurtAt_ = -10;
    float hurtBy_ = 0;
};

bool Player::Clicked(engine::Button& b) {
    if (Now() - lastClick_ < kClickGap || !b.IsClickable()) return false;
    lastClick_ = Now();
    return b.Click();
}

bool Player::ClickNamed(const std::string& name) {
    std::vector<engine::Button*> buttons;
    E().FindAll(buttons);
    for (engine::Button* b : buttons)
        if (b->gameObject().name() == name && b->IsClickable()) return Clicked(*b);
    return false;
}

bool Player::ClickCalling(const std::string& method, const GameObject* under) {
    std::vector<engine::Button*> buttons;
    E().FindAll(buttons);
    for (engine::Button* b : buttons) {
        if (!b->IsClickable() || (under && !IsWithin(&b->gameObject(), *under))) continue;
        for (const engine::EventCall& call : b->onClick.calls)
            if (call.method == method) return Clicked(*b);
    }
    return false;
}

void Player::AnswerAdverts() {
    if (Now() - lastAdvert_ < 0.25) return;
    if (adsdk::ConsentFormShown()) {
        adsdk::AnswerConsentForm(adsdk::ConsentStatus::Obtained);
        lastAdvert_ = Now();
        return;
    }
    const auto shown = adsdk::ShownAds();
    if (shown.empty()) return;
    const adsdk::ShownAd& top = shown.back();
    // A rewarded advert is watched to the end before it is closed; the others are closed at once.
    if (top.kind == adsdk::AdKind::Rewarded && !watched_.count(top.id)) {
        adsdk::EarnReward();
        watched_.insert(top.id);
    } else {
        adsdk::CloseShown();
    }
    lastAdvert_ = Now();
}

void Player::StartAttempt() {
    phase_ = Phase::Playing;
    phaseSince_ = Now();
    path_.clear();
    pathAt_ = -10;
    lastMoved_ = Now();
    zonesDone_.clear();
    openingsDone_.clear();
    grenadesThrown_ = 0;
    grenadeUntil_ = -10;
    noticed_ = nullptr;
    haveSafeSpot_ = false;
    coverUntil_ = nextCover_ = -10;
    healthWas_ = 100;
    hurtBy_ = 0;
    TouchInput::Write({});
}

void Player::Finish(bool won) {
    LevelResult r;
    r.level = level_;
    r.won = won;
    r.attempts = attempts_ + 1;
    r.gameSeconds = E().time().timeSinceLevelLoad;
    r.playedSeconds = playedBefore_ + r.gameSeconds;
    r.kills = game::GameController::DeadNumber;
    r.headshots = game::GameController::Headshot;
    r.coins = app_.save().GetInt(keys::TotalReward) - coins0_;
    r.xp = app_.save().GetInt(keys::XP) - xp0_;
    r.gems = app_.save().GetInt(keys::Gem) - gems0_;
    if (kit::PlayerContract* p = E().FindFirst<kit::PlayerContract>()) r.health = p->hitPoints;
    results_.push_back(r);
    TouchInput::Write({});
}

void Player::Menu() {
    if (phase_ == Phase::WaitingForLevel) {
        // The level loads a second after its button; a locked level's button only records the choice.
        if (Now() - phaseSince_ > 8) {
            engine::Log::Info("autoplay: level " + std::to_string(level_ + 1) + " did not start (locked?)");
            attempts_ = opt_.retries;
            Finish(false);
            exitCode_ = 1;
            over_ = true;
        }
        return;
    }
    if (ClickNamed("Policyone_Close")) return;
    if (ClickNamed("LevelCounter" + std::to_string(level_))) {
        phase_ = Phase::WaitingForLevel;
        phaseSince_ = Now();
        return;
    }
    if (ClickNamed("Chapter1_Selection")) return;
    ClickNamed("PlayButton");
}

void Player::Level() {
    if (phase_ == Phase::WaitingForLevel || phase_ == Phase::Menu) {
        coins0_ = app_.save().GetInt(keys::TotalReward);
        xp0_ = app_.save().GetInt(keys::XP);
        gems0_ = app_.save().GetInt(keys::Gem);
        attempts_ = 0;
        playedBefore_ = 0;
        StartAttempt();
    }
    switch (phase_) {
        case Phase::WinShown:
            // The panel counts the reward in as it opens; a moment later it is read off the save.
            if (Now() - phaseSince_ > 1.0) {
                Finish(true);
                phase_ = Phase::Won;
                phaseSince_ = Now();
            }
            return;
        case Phase::Won:
            if (level_ >= opt_.lastLevel) {
                over_ = true;
            } else if (ClickCalling("Nextlevelfunc")) {
                ++level_;
                phase_ = Phase::Menu;
            } else if (Now() - phaseSince_ > 5) {
                engine::Log::Info("autoplay: the win panel offers no way on to the next level");
                exitCode_ = 1;
                over_ = true;
            }
            return;
        case Phase::Lost:
            // From the fail panel straight to its restart; otherwise through the pause panel's.
            if (PanelUp("LevelFailPanel")) {
                if (ClickCalling("Restart", E().Find("LevelFailPanel"))) StartAttempt();
            } else if (PanelUp("PausePanel")) {
                if (ClickCalling("Restart", E().Find("PausePanel"))) StartAttempt();
            } else if (!ClickCalling("PauseButton") && Now() - phaseSince_ > 3) {
                // No way back into the level on this screen: the run ends here.
                --attempts_;
                playedBefore_ -= lastAttempt_;
                Finish(false);
                exitCode_ = 1;
                over_ = true;
            }
            return;
        default:
            break;
    }

    if (PanelUp("LevelComplete")) {
        TouchInput::Write({});
        phase_ = Phase::WinShown;
        phaseSince_ = Now();
        return;
    }
    const bool failed = PanelUp("LevelFailPanel");
    const bool outOfTime = Now() - phaseSince_ > opt_.levelTimeLimit;
    if (failed || outOfTime) {
        TouchInput::Write({});
        if (attempts_ >= opt_.retries) {
            Finish(false);
            exitCode_ = 1;
            over_ = true;
            return;
        }
        engine::Log::Info("autoplay: level " + std::to_string(level_ + 1) + (failed ? " lost" : " out of time") +
                          "; playing it again");
        ++attempts_;
        lastAttempt_ = E().time().timeSinceLevelLoad;
        playedBefore_ += lastAttempt_;
        phase_ = Phase::Lost;
        phaseSince_ = Now();
        return;
    }
    if (kit::PlayerContract* p = E().FindFirst<kit::PlayerContract>()) Fight(*p);
}

Vec3 Player::Feet(kit::PlayerContract& player) const {
    Vec3 p = player.transform().position();
    if (const auto* cc = player.gameObject().GetComponent<engine::CharacterController>())
        p.y += cc->center.y - cc->height * 0.5f * player.transform().lossyScale();
    return p;
}

engine::NavMesh* Player::Mesh(const Vec3& near) const {
    engine::Navigation* nav = engine::Navigation::Find();
    engine::NavMeshSurface* s = nav ? nav->SurfaceAt(near, 3) : nullptr;
    return s ? s->mesh() : nullptr;
}

bool Player::CanSee(kit::PlayerContract& player, const GameObject& target, const Vec3& point) const {
    const engine::Camera* cam = engine::Camera::main();
    const Vec3 eye = cam ? cam->transform().position() : player.transform().position();
    const Vec3 to = point - eye;
    const float dist = glm::length(to);
    if (dist < 1e-3f) return true;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(eye, to / dist, dist + 0.5f)) {
        const GameObject* g = hit.collider ? &hit.collider->gameObject() : nullptr;
        if (IsWithin(g, player.gameObject())) continue;
        return IsWithin(g, target);
    }
    return false;
}

kit::NpcController* Player::PickTarget(kit::PlayerContract& player) {
    kit::NpcController* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    const Vec3 me = player.transform().position();
    for (kit::NpcController* npc : kit::NpcController::Active()) {
        if (!npc->enabled() || !npc->HostileToPlayer() || !npc->gameObject().activeInHierarchy()) continue;
        if (!npc->npcHealth || npc->npcHealth->hitPoints <= 0) continue;
        const Vec3 at = npc->transform().position();
        // The one in sight first, then the nearest. A person goes by the enemies it has noticed; the
        // others it only knows of by their markers, which lead it on through the level.
        float score = glm::length(at - me);
        const bool inSight = opt_.human ? Noticed(player, *npc)
                                        : CanSee(player, npc->gameObject(), at + Vec3(0, kChestHeight, 0)) ||
                                              CanSee(player, npc->gameObject(), at + Vec3(0, kHeadHeight, 0));
        if (!inSight) score += 1000;
        if (score < bestScore) {
            bestScore = score;
            best = npc;
        }
    }
    return best;
}

// A place on the mesh from where the target shows: the target is often right behind cover, and the
// mesh's nearest point to it lies on the player's side of the wall.
Vec3 Player::Vantage(kit::PlayerContract& player, const GameObject& target) {
    const Vec3 at = target.transform().position();
    if (&target == vantageFor_ && Now() - vantageAt_ < 1.0) return vantage_;
    vantageFor_ = &target;
    vantageAt_ = Now();
    vantage_ = at;
    vantageFound_ = false;
    const Vec3 feet = Feet(player);
    engine::NavMesh* mesh = Mesh(feet);
    if (!mesh) return vantage_;
    const float eye = player.transform().position().y - feet.y + 0.6f;
    float best = std::numeric_limits<float>::max();
    for (float r : {2.5f, 4.0f, 6.0f, 9.0f}) {
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 6.0f;
            Vec3 q;
            if (!mesh->SamplePosition(at + Vec3(std::cos(a) * r, 0, std::sin(a) * r), 0.5f, q)) continue;
            const Vec3 from = q + Vec3(0, eye, 0);
            const Vec3 to = at + Vec3(0, kHeadHeight, 0) - from;
            bool clear = false;
            for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, glm::normalize(to), glm::length(to) + 0.3f)) {
                const GameObject* g = hit.collider ? &hit.collider->gameObject() : nullptr;
                if (IsWithin(g, player.gameObject())) continue;
                clear = IsWithin(g, target);
                break;
            }
            if (!clear) continue;
            // Only a place the walk reaches: the mesh can hold pieces the floor does not join.
            Vec3 end;
            const float walk = mesh->PathLength(feet, q, &end);
            if (walk >= 0 && glm::length(end - q) < 0.5f && walk < best && glm::length(Vec3(q.x, 0, q.z) - Vec3(at.x, 0, at.z)) < r + 1) {
                best = walk;
                vantage_ = q;
                vantageFound_ = true;
            }
        }
        if (best < std::numeric_limits<float>::max()) break;
    }
    return vantage_;
}

void Player::Aim(kit::PlayerContract& player, const Vec3& point, float& errorDegrees) {
    const engine::Camera* cam = engine::Camera::main();
    auto* look = player.gameObject().GetComponentInChildren<kit::LookController>();
    if (!cam || !look) return;
    const Vec3 eye = cam->transform().position();
    const Vec3 fwd = cam->transform().forward();
    const Vec3 d = point - eye;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const float yawErr = WrapDegrees(glm::degrees(std::atan2(d.x, d.z)) - glm::degrees(std::atan2(fwd.x, fwd.z)));
    const float pitchErr = glm::degrees(std::atan2(d.y, flat)) -
                           glm::degrees(std::asin(std::clamp(fwd.y, -1.0f, 1.0f)));
    errorDegrees = std::sqrt(yawErr * yawErr + pitchErr * pitchErr);
    // A quick hand on the mouse closes most of the gap in a fiftieth of a second, a person's in a
    // tenth and no faster than a turn a second; both by the clock, not by the frame.
    const float dt = FrameSeconds();
    const float follow = 1.0f - std::exp(-dt / (opt_.human ? 0.1f : 0.018f));
    const float maxTurn = (opt_.human ? 240.0f : 3600.0f) * dt;
    const float yawStep = std::clamp(yawErr * follow, -maxTurn, maxTurn);
    const float pitchStep = std::clamp(pitchErr * follow, -maxTurn * 0.5f, maxTurn * 0.5f);
    TouchInput::SetAxis("Mouse X", look->sensitivityX != 0 ? yawStep / look->sensitivityX : 0);
    TouchInput::SetAxis("Mouse Y", look->sensitivityY != 0 ? pitchStep / look->sensitivityY : 0);
}

void Player::Fire(kit::PlayerContract& player, bool on) {
    kit::WeaponInventory* inv = player.WeaponInventoryComponent.get();
    kit::WeaponUnit* gun = inv ? inv->currentWeaponUnit.get() : nullptr;
    if (!on || !gun) {
        TouchInput::SetButton("Fire", false);
        fireFrames_ = 0;
        triggerDown_ = false;
        // Between fights the clip is topped up.
        if (gun && !gun->reloading() && gun->ammo > 0 && gun->bulletsLeft < gun->bulletsPerClip / 2)
            TouchInput::Press("Reload");
        return;
    }
    if (gun->bulletsLeft <= 0 && gun->ammo <= 0) {
        TouchInput::SetButton("Fire", false);
        TouchInput::Press("Select Next Weapon");
        return;
    }
    // A semi-automatic weapon fires once a press, fifteen presses a second (a person: four); an
    // automatic one while the trigger is held.
    if (gun->semiAuto) {
        const bool press = !triggerDown_ && Now() >= nextTrigger_;
        if (press) nextTrigger_ = Now() + (opt_.human ? 0.25 : 1.0 / 15);
        triggerDown_ = press;
        TouchInput::SetButton("Fire", press);
    } else {
        TouchInput::SetButton("Fire", true);
    }
}

void Player::Walk(kit::PlayerContract& player, const Vec3& goal) {
    const Vec3 feet = Feet(player);
    engine::NavMesh* mesh = Mesh(feet);
    if (mesh && (Now() - pathAt_ > 0.3 || glm::length(goal - pathGoal_) > 1.0f)) {
        mesh->FindPath(feet, goal, path_);
        pathAt_ = Now();
        pathGoal_ = goal;
    }
    Vec3 next = goal;
    for (const Vec3& c : path_) {
        const Vec3 flat(c.x - feet.x, 0, c.z - feet.z);
        if (glm::length(flat) > 0.6f) {
            next = c;
            break;
        }
    }
    Vec3 dir(next.x - feet.x, 0, next.z - feet.z);
    if (glm::length(dir) < 1e-3f) {
        TouchInput::SetAxis("Joystick Move X", 0);
        TouchInput::SetAxis("Joystick Move Y", 0);
        return;
    }
    dir = glm::normalize(dir);
    const Vec3 fwd = player.transform().forward(), right = player.transform().right();
    TouchInput::SetAxis("Joystick Move Y", glm::dot(dir, glm::normalize(Vec3(fwd.x, 0, fwd.z))));
    TouchInput::SetAxis("Joystick Move X", glm::dot(dir, glm::normalize(Vec3(right.x, 0, right.z))));

    // Stuck on something the mesh does not know (another character, a prop): hop and sidestep.
    const Vec3 here = player.transform().position();
    if (glm::length(here - lastPos_) > 0.5f) {
        lastPos_ = here;
        lastMoved_ = Now();
    } else if (Now() - lastMoved_ > 1.5) {
        TouchInput::Press("Jump");
        TouchInput::SetAxis("Joystick Move X", (static_cast<int>(Now()) % 2) ? 1.0f : -1.0f);
        if (Now() - lastMoved_ > 2.5) lastMoved_ = Now();
    }
}

bool Player::Alone(const kit::NpcController& target, float within) const {
    for (kit::NpcController* npc : kit::NpcController::Active()) {
        if (npc == &target || !npc->enabled() || !npc->HostileToPlayer() || !npc->npcHealth ||
            npc->npcHealth->hitPoints <= 0)
            continue;
        if (glm::length(npc->transform().position() - target.transform().position()) < within) return false;
    }
    return true;
}

// A pickup worth the walk: health when hurt, ammunition when running short.
bool Player::WantedPickup(kit::PlayerContract& player, const GameObject*& pickup) {
    kit::WeaponInventory* inv = player.WeaponInventoryComponent.get();
    const kit::WeaponUnit* gun = inv ? inv->currentWeaponUnit.get() : nullptr;
    const bool hurt = player.hitPoints < 70;
    const bool short_ = gun && gun->ammo < gun->bulletsPerClip;
    std::vector<kit::PickupItem*> items;
    E().FindAll(items);
    float best = 20;  // no detour longer than this
    pickup = nullptr;
    for (kit::PickupItem* item : items) {
        const bool health = dynamic_cast<kit::HealthPickupItem*>(item) != nullptr;
        const bool ammo = dynamic_cast<kit::AmmoPickupItem*>(item) != nullptr;
        if (!((health && hurt) || (ammo && short_))) continue;
        const float d = glm::length(item->transform().position() - player.transform().position());
        if (d < best) {
            best = d;
            pickup = &item->gameObject();
        }
    }
    return pickup != nullptr;
}

std::string Where(const Vec3& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
}

void Player::Fight(kit::PlayerContract& player) {
    // Now and then the log says what the bot is after, for whoever watches a run go wrong.
    if (Now() - lastTrace_ >= 10) {
        lastTrace_ = Now();
        kit::NpcController* t = PickTarget(player);
        engine::Log::Info("autoplay: level " + std::to_string(level_ + 1) + " at " + Where(player.transform().position()) +
                          ", " + std::to_string(game::GameController::DeadNumber) + " kills, health " +
                          std::to_string(static_cast<int>(player.hitPoints)) +
                          (t ? ", after " + t->gameObject().Path() + " at " + Where(t->transform().position()) +
                                   (CanSee(player, t->gameObject(), t->transform().position() + Vec3(0, kChestHeight, 0))
                                        ? " (in sight)"
                                        : "")
                             : ", no enemy standing") +
                          ", path of " + std::to_string(path_.size()) + " corners");
    }
    TouchInput::SetAxis("Mouse X", 0);
    TouchInput::SetAxis("Mouse Y", 0);
    TouchInput::SetAxis("Joystick Move X", 0);
    TouchInput::SetAxis("Joystick Move Y", 0);
    if (player.hitPoints < 1) return;

    // A health kit when low.
    if (player.hitPoints < 40 && Now() - lastHeal_ > 2 && ClickCalling("HealthAdd")) lastHeal_ = Now();

    if (opt_.human) {
        // How hard it has been hit lately: a couple of hits in quick succession send a person to cover.
        const float hp = player.hitPoints;
        if (hp < healthWas_) {
            if (Now() - hurtAt_ > 2.0) hurtBy_ = 0;
            hurtBy_ += healthWas_ - hp;
            hurtAt_ = Now();
        }
        healthWas_ = hp;
        if (TakeCover(player)) return;
    }

    if (kit::NpcController* target = PickTarget(player)) {
        const Vec3 at = target->transform().position();
        const float dist = glm::length(at - player.transform().position());
        // The chest, or the head when close (a headshot pays) or when the chest is behind cover.
        const bool close = dist < 12;
        const Vec3 head = at + Vec3(0, kHeadHeight, 0), chest = at + Vec3(0, kChestHeight, 0);
        const bool headSeen = CanSee(player, target->gameObject(), head);
        const bool chestSeen = !close || !headSeen ? CanSee(player, target->gameObject(), chest) : false;
        bool seen = headSeen || chestSeen;
        Vec3 aimPoint = (close && headSeen) || !chestSeen ? head : chest;
        if (opt_.human) {
            // A person reacts a moment after an enemy catches its eye, then aims with a hand that
            // drifts, less once it has held on the enemy for a second.
            const bool noticed = seen && Noticed(player, *target);
            if (noticed) {
                if (noticed_.get() != &target->gameObject() || Now() - lastNoticed_ > 1.0) {
                    reactAt_ = Now() + Roll(0.4f, 0.7f);
                    steadySince_ = reactAt_;
                }
                noticed_ = &target->gameObject();
                lastNoticed_ = Now();
            }
            seen = noticed && Now() >= reactAt_;
            if (Now() >= noiseAt_) {
                noiseAt_ = Now() + 0.3;
                const float spread = Now() - steadySince_ > 1.0 ? 1.2f : 3.5f;
                noiseYaw_ = Roll(-spread, spread);
                noisePitch_ = Roll(-spread, spread) * 0.6f;
            }
            const Vec3 eye = engine::Camera::main() ? engine::Camera::main()->transform().position() : player.transform().position();
            const Vec3 to = aimPoint - eye;
            const float range = glm::length(to);
            if (range > 0.1f) {
                Vec3 side = glm::cross(Vec3(0, 1, 0), to / range);
                side = glm::length(side) > 1e-3f ? glm::normalize(side) : Vec3(1, 0, 0);
                aimPoint += side * (std::tan(glm::radians(noiseYaw_)) * range) +
                            Vec3(0, std::tan(glm::radians(noisePitch_)) * range, 0);
            }
        }
        // A grenade for a lone enemy at middle range, lobbed over it (never into a group: two kills
        // in one frame can step over a count the level waits for).
        if (Now() < grenadeUntil_) {
            float error = 0;
            Aim(player, chest + Vec3(0, dist * 0.18f, 0), error);
            // Held until the grenade is in hand with its pin pulled, then let go: it flies.
            kit::WeaponInventory* inv = player.WeaponInventoryComponent.get();
            const kit::WeaponUnit* inHand = inv ? inv->currentWeaponUnit.get() : nullptr;
            if (inHand && inHand->fireOnRelease && grenadeInHand_ < 0) grenadeInHand_ = Now();
            const bool pulled = grenadeInHand_ >= 0 && inHand && Now() > grenadeInHand_ + inHand->pullTime + 0.2;
            TouchInput::SetButton("Throw Grenade", !pulled);
            if (pulled) grenadeUntil_ = Now();
            return;
        }
        TouchInput::SetButton("Throw Grenade", false);
        if (seen && dist > 8 && dist < 20 && grenadesThrown_ < 2 && Now() - lastGrenade_ > 10 &&
            app_.save().GetInt(keys::Grenade) > 0 && Alone(*target, 12)) {
            grenadeUntil_ = Now() + 3;  // a throw that does not come in that time is given up
            grenadeInHand_ = -1;
            lastGrenade_ = Now();
            ++grenadesThrown_;
            return;
        }
        if (seen && dist < 35) {
            float error = 180;
            Aim(player, aimPoint, error);
            // The body covers a couple of degrees at fighting range; fire once on it.
            const float tolerance = glm::degrees(std::atan2(close ? 0.12f : 0.25f, std::max(dist, 0.5f)));
            Fire(player, error < tolerance);
            // A person with a shaky hand closes in on a far enemy, firing as it goes.
            if (dist > (opt_.human ? 12 : 20)) Walk(player, at);
        } else {
            Fire(player, false);
            // An enemy no place in reach looks at (behind a shut door) waits for the mission to open
            // the way: its zones come first then.
            const Vec3 spot = Vantage(player, target->gameObject());
            Vec3 zone;
            if (!vantageFound_ && (NextZone(player, zone) || NextOpening(player, zone))) {
                Walk(player, zone);
                float error = 0;
                Aim(player, zone + Vec3(0, 1.5f, 0), error);
                return;
            }
            Walk(player, spot);
            float error = 0;
            // Look where the walk goes (a little above the floor), ready for what is round the corner.
            // Once there, or with the enemy in plain sight beside it, it looks at the enemy.
            Vec3 lookAt = at + Vec3(0, kChestHeight, 0);
            const Vec3 feet = Feet(player);
            const bool arrived = glm::length(Vec3(spot.x - feet.x, 0, spot.z - feet.z)) < 1.0f;
            if (!arrived && !(opt_.human && (headSeen || chestSeen)))
                for (const Vec3& c : path_)
                    if (glm::length(Vec3(c.x, 0, c.z) - Vec3(feet.x, 0, feet.z)) > 0.6f) {
                        lookAt = c + Vec3(0, 1.5f, 0);
                        break;
                    }
            Aim(player, lookAt, error);
        }
        return;
    }

    // No enemy left standing: a pickup worth having, then the mission's zones, nearest first.
    Fire(player, false);
    TouchInput::SetButton("Throw Grenade", false);
    const GameObject* pickup = nullptr;
    if (WantedPickup(player, pickup)) {
        const Vec3 at = pickup->transform().position();
        float error = 0;
        Aim(player, at, error);
        if (glm::length(at - player.transform().position()) > 1.6f) {
            Walk(player, at);
        } else if (error < 5) {
            // Used as a player takes it: the crosshair on it, the use button pressed and let go.
            if (Now() > useUntil_ + 0.3) useUntil_ = Now() + 0.2;
            TouchInput::SetButton("Use", Now() < useUntil_);
        }
        return;
    }
    TouchInput::SetButton("Use", false);
    Vec3 goal;
    if (!NextZone(player, goal)) return;
    Walk(player, goal);
    float error = 0;
    Aim(player, goal + Vec3(0, 1.5f, 0), error);
}

bool Player::Noticed(kit::PlayerContract& player, const kit::NpcController& npc) {
    const Vec3 at = npc.transform().position();
    const bool visible = CanSee(player, npc.gameObject(), at + Vec3(0, kChestHeight, 0)) ||
                         CanSee(player, npc.gameObject(), at + Vec3(0, kHeadHeight, 0));
    if (!visible) return false;
    // The one that just hit it: a person turns to where the shot came from.
    if (player.lastAttacker() == &npc.gameObject() && E().time().time - player.lastHitTime() < 1.5) return true;
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return true;
    const Vec3 to = at + Vec3(0, kChestHeight, 0) - cam->transform().position();
    const float len = glm::length(to);
    return len < 1e-3f || glm::dot(cam->transform().forward(), to / len) > std::cos(glm::radians(55.0f));
}

bool Player::TakeCover(kit::PlayerContract& player) {
    const Vec3 feet = Feet(player);
    // Four times a second: a place where no enemy shows is remembered as cover.
    if (Now() >= safeCheckAt_) {
        safeCheckAt_ = Now() + 0.25;
        bool exposed = false;
        for (kit::NpcController* npc : kit::NpcController::Active()) {
            if (!npc->enabled() || !npc->HostileToPlayer() || !npc->npcHealth || npc->npcHealth->hitPoints <= 0) continue;
            if (glm::length(npc->transform().position() - player.transform().position()) > 30) continue;
            if (CanSee(player, npc->gameObject(), npc->transform().position() + Vec3(0, kChestHeight, 0))) {
                exposed = true;
                break;
            }
        }
        if (!exposed) {
            safeSpot_ = feet;
            haveSafeSpot_ = true;
        }
    }
    const bool underFire = Now() - hurtAt_ < 2.0 && hurtBy_ >= 20;
    if (Now() >= coverUntil_ && Now() >= nextCover_ && underFire && haveSafeSpot_ &&
        glm::length(Vec3(safeSpot_.x - feet.x, 0, safeSpot_.z - feet.z)) > 1.0f) {
        coverUntil_ = Now() + 3.0;
        nextCover_ = coverUntil_ + 3.0;  // out again, it fights a while before it ducks back
        hurtBy_ = 0;
    }
    if (Now() >= coverUntil_) return false;
    // Back to cover, topping up the clip on the way, looking where it goes; there, it watches for the
    // enemy it fought, ready to come out.
    Fire(player, false);
    TouchInput::SetButton("Throw Grenade", false);
    Walk(player, safeSpot_);
    float error = 0;
    const bool there = glm::length(Vec3(safeSpot_.x - feet.x, 0, safeSpot_.z - feet.z)) < 1.5f;
    if (const GameObject* enemy = noticed_.get(); there && enemy && enemy->activeInHierarchy())
        Aim(player, enemy->transform().position() + Vec3(0, kChestHeight, 0), error);
    else
        Aim(player, safeSpot_ + Vec3(0, 1.5f, 0), error);
    return true;
}

bool Player::NextZone(kit::PlayerContract& player, Vec3& goal) {
    std::vector<engine::Collider*> zones;
    E().FindAll(zones);
    const GameObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (engine::Collider* z : zones) {
        if (!z->isTrigger || !z->enabled()) continue;
        const GameObject& g = z->gameObject();
        if (zonesDone_.count(&g)) continue;
        if (std::find_if(std::begin(kMissionTags), std::end(kMissionTags),
                         [&](const char* t) { return g.tag == t; }) == std::end(kMissionTags))
            continue;
        const float d = glm::length(g.transform().position() - player.transform().position());
        if (d < bestDist) {
            bestDist = d;
            best = &g;
        }
    }
    if (!best) return false;
    // A zone stood in has done its work; the next one is due. Stood in is on the floor under it: a
    // zone's middle may hang well above the player's.
    const Vec3 me = player.transform().position(), at = best->transform().position();
    if (glm::length(Vec3(at.x - me.x, 0, at.z - me.z)) < 0.8f) zonesDone_.insert(best);
    goal = at;
    return true;
}

bool Player::NextOpening(kit::PlayerContract& player, Vec3& goal) {
    std::vector<engine::Collider*> zones;
    E().FindAll(zones);
    const Vec3 me = player.transform().position();
    const engine::Collider* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (engine::Collider* z : zones) {
        if (!z->isTrigger || !z->enabled() || openingsDone_.count(z)) continue;
        const GameObject& g = z->gameObject();
        if (g.tag != "Untagged" || IsWithin(&g, player.gameObject()) || g.GetComponentInParent<kit::DamageZone>() ||
            g.GetComponentInParent<kit::PickupItem>() || g.GetComponentInParent<kit::NpcController>())
            continue;
        const engine::Bounds b = z->bounds();
        const float d = glm::length(Vec3(b.center.x - me.x, 0, b.center.z - me.z));
        if (d < bestDist) {
            bestDist = d;
            best = z;
        }
    }
    if (!best) return false;
    const engine::Bounds b = best->bounds();
    if (std::abs(me.x - b.center.x) < b.extents.x - 0.3f && std::abs(me.z - b.center.z) < b.extents.z - 0.3f)
        openingsDone_.insert(best);
    goal = Vec3(b.center.x, Feet(player).y, b.center.z);
    return true;
}

bool Player::Think() {
    AnswerAdverts();
    const std::string scene = engine::SceneManager::ActiveSceneName();
    if (scene == "MainMenu") {
        if (phase_ != Phase::WaitingForLevel) phase_ = Phase::Menu;
        Menu();
    } else if (scene == "GamePlay") {
        Level();
    }
    return !over_;
}

void PrintTable(const std::vector<LevelResult>& results, std::ostream& out) {
    out << "level  result  tries  game s  kills  headshots  coins    xp  gems  health\n";
    for (const LevelResult& r : results) {
        out << std::setw(5) << r.level + 1 << "  " << std::setw(6) << (r.won ? "won" : "lost") << "  " << std::setw(5)
            << r.attempts << "  " << std::setw(6) << std::fixed << std::setprecision(1) << r.gameSeconds << "  "
            << std::setw(5) << r.kills << "  " << std::setw(9) << r.headshots << "  " << std::setw(5) << r.coins << "  "
            << std::setw(4) << r.xp << "  " << std::setw(4) << r.gems << "  " << std::setw(6) << std::setprecision(0)
            << r.health << "\n";
    }
}

}  // namespace

struct AutoplayRun::Bot : Player {
    using Player::Player;
};

AutoplayRun::AutoplayRun(const AutoplayOptions& options, app::Game& game)
    : options_(options), game_(game), bot_(std::make_unique<Bot>(options_, game)) {}
AutoplayRun::~AutoplayRun() = default;

bool AutoplayRun::Think() { return bot_->Think(); }
void AutoplayRun::GiveUp() { bot_->GiveUp(); }
const std::vector<LevelResult>& AutoplayRun::results() const { return bot_->results(); }

int AutoplayRun::Report(std::ostream& out) {
    const std::vector<LevelResult>& played = bot_->results();
    const bool allWon = bot_->exitCode() == 0 &&
                        static_cast<int>(played.size()) == options_.lastLevel - options_.firstLevel + 1 &&
                        std::all_of(played.begin(), played.end(), [](const LevelResult& r) { return r.won; });
    PrintTable(played, out);
    store::Store& save = game_.save();
    out << "save: UnlockedLevel " << save.GetInt(keys::UnlockedLevel) << ", coins " << save.GetInt(keys::TotalReward)
        << ", XP " << save.GetInt(keys::XP) << ", gems " << save.GetInt(keys::Gem) << "\n";
    out << (allWon ? "autoplay: every level won\n" : "autoplay: not every level was won\n");
    return allWon ? 0 : 1;
}

int RunAutoplay(const AutoplayOptions& options, std::ostream& out, std::vector<LevelResult>* results) {
    AutoplayOptions opt = options;
    fs::path ownSave;
    if (opt.game.saveDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "mission-shooter-autoplay-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("autoplay: cannot make a save folder");
        ownSave = pattern;
        opt.game.saveDir = ownSave;
    }
    // The bot answers adverts as they come, frame by frame, the same on every run.
    opt.game.deterministicAds = true;
    int code = 1;
    {
        app::Game game(opt.game);
        game.Start();
        AutoplayRun run(opt, game);
        // A whole run is far shorter; this only stops a bot that lost its way.
        const long long frameLimit = static_cast<long long>(
            (opt.levelTimeLimit + 60) * (opt.retries + 1) * (opt.lastLevel - opt.firstLevel + 1) / opt.frameSeconds);
        long long frames = 0;
        while (run.Think() && !game.quitRequested()) {
            if (frames++ >= frameLimit) {
                run.GiveUp();
                break;
            }
            game.Frame(opt.frameSeconds);
        }
        code = run.Report(out);
        if (results) *results = run.results();
    }
    if (!ownSave.empty()) {
        std::error_code ec;
        fs::remove_all(ownSave, ec);
    }
    return code;
}

}  // namespace harness

namespace harness {

int RunAutoplayTable(const AutoplayOptions& options, int seeds, std::ostream& out) {
    struct Tally {
        int attempts = 0, wins = 0;
        double health = 0, seconds = 0;
    };
    const auto& names = engine::Application::difficultyKeys();
    out << (options.human ? "bot: human-like" : "bot: all-seeing") << ", " << seeds << " seed" << (seeds == 1 ? "" : "s")
        << " a difficulty (retries " << options.retries << ")\n";
    out << "difficulty  level  attempts  wins  win rate  health left  game s\n";
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        std::map<int, Tally> levels;
        for (int seed = 1; seed <= seeds; ++seed) {
            AutoplayOptions opt = options;
            opt.game.seed = static_cast<uint64_t>(seed);
            opt.game.difficulty = difficulty;
            opt.game.saveDir.clear();
            std::ostringstream quiet;
            std::vector<LevelResult> results;
            RunAutoplay(opt, quiet, &results);
            for (const LevelResult& r : results) {
                Tally& t = levels[r.level];
                // Every try before the last was lost; the last one won or lost.
                t.attempts += r.attempts;
                if (r.won) {
                    ++t.wins;
                    t.health += r.health;
                    t.seconds += r.gameSeconds;
                }
            }
        }
        for (const auto& [level, t] : levels) {
            out << std::setw(10) << names[difficulty] << "  " << std::setw(5) << level + 1 << "  " << std::setw(8)
                << t.attempts << "  " << std::setw(4) << t.wins << "  " << std::setw(6) << std::fixed << std::setprecision(0)
                << (t.attempts ? 100.0 * t.wins / t.attempts : 0.0) << " %  " << std::setw(11)
                << (t.wins ? t.health / t.wins : 0.0) << "  " << std::setw(6) << std::setprecision(1)
                << (t.wins ? t.seconds / t.wins : 0.0) << "\n";
        }
    }
    return 0;
}

}  // namespace harness
