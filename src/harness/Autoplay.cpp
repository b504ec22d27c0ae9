#include "harness/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <map>
#include <set>
#include <unistd.h>

#include "game/Keys.h"
#include "level/GameController.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Button.h"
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
    Player(const AutoplayOptions& o, app::Game& app) : opt_(o), app_(app), level_(o.firstLevel) {}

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
    bool WantedPickup(kit::PlayerContract& player, const GameObject*& pickup);
    bool Alone(const kit::NpcController& target, float within) const;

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
    grenadesThrown_ = 0;
    grenadeUntil_ = -10;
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
        // The one in sight first, then the nearest.
        float score = glm::length(at - me);
        if (!CanSee(player, npc->gameObject(), at + Vec3(0, kChestHeight, 0)) &&
            !CanSee(player, npc->gameObject(), at + Vec3(0, kHeadHeight, 0)))
            score += 1000;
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
    // A quick hand on the mouse: most of the way each frame, at most a sixth of a turn.
    const float yawStep = std::clamp(yawErr * 0.6f, -60.0f, 60.0f);
    const float pitchStep = std::clamp(pitchErr * 0.6f, -30.0f, 30.0f);
    TouchInput::SetAxis("Mouse X", look->sensitivityX != 0 ? yawStep / look->sensitivityX : 0);
    TouchInput::SetAxis("Mouse Y", look->sensitivityY != 0 ? pitchStep / look->sensitivityY : 0);
}

void Player::Fire(kit::PlayerContract& player, bool on) {
    kit::WeaponInventory* inv = player.WeaponInventoryComponent.get();
    kit::WeaponUnit* gun = inv ? inv->currentWeaponUnit.get() : nullptr;
    if (!on || !gun) {
        TouchInput::SetButton("Fire", false);
        fireFrames_ = 0;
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
    // A semi-automatic weapon fires once a press; an automatic one while the trigger is held.
    if (gun->semiAuto) {
        TouchInput::SetButton("Fire", (fireFrames_++ % 4) == 0);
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

    if (kit::NpcController* target = PickTarget(player)) {
        const Vec3 at = target->transform().position();
        const float dist = glm::length(at - player.transform().position());
        // The chest, or the head when close (a headshot pays) or when the chest is behind cover.
        const bool close = dist < 12;
        const Vec3 head = at + Vec3(0, kHeadHeight, 0), chest = at + Vec3(0, kChestHeight, 0);
        const bool headSeen = CanSee(player, target->gameObject(), head);
        const bool chestSeen = !close || !headSeen ? CanSee(player, target->gameObject(), chest) : false;
        const bool seen = headSeen || chestSeen;
        const Vec3 aimPoint = (close && headSeen) || !chestSeen ? head : chest;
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
            if (dist > 20) Walk(player, at);
        } else {
            Fire(player, false);
            // An enemy no place in reach looks at (behind a shut door) waits for the mission to open
            // the way: its zones come first then.
            const Vec3 spot = Vantage(player, target->gameObject());
            Vec3 zone;
            if (!vantageFound_ && NextZone(player, zone)) {
                Walk(player, zone);
                float error = 0;
                Aim(player, zone + Vec3(0, 1.5f, 0), error);
                return;
            }
            Walk(player, spot);
            float error = 0;
            // Look where the walk goes (a little above the floor), ready for what is round the corner.
            Vec3 lookAt = at + Vec3(0, kChestHeight, 0);
            for (const Vec3& c : path_)
                if (glm::length(Vec3(c.x, 0, c.z) - Vec3(Feet(player).x, 0, Feet(player).z)) > 0.6f) {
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
    // A zone stood in has done its work; the next one is due.
    if (bestDist < 0.8f) zonesDone_.insert(best);
    goal = best->transform().position();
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
