/*
 * Start picks the level's text once and copies it to both the panel and the pause panel; Update
 * then decides each frame whether the panel shows, and adds up play time until showSeconds is
 * reached. After that done_ stays set and Update returns at once.
 */
#include "world/Briefing.h"

#include "ads/AdsManager.h"
#include "game/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/ui/Text.h"
#include "platform/store/Prefs.h"

namespace game {

void Briefing::Start() {
    const int level = store::Prefs::GetInt(keys::Level);
    // A level below zero or past the end of texts gives an empty string: with three texts, level 3
    // has none. The sign is tested before the cast, which would turn -1 into a huge index.
    const std::string text =
        level >= 0 && static_cast<size_t>(level) < texts.size() ? texts[static_cast<size_t>(level)] : std::string();
    if (Text) Text->text = text;
    if (PauseText) PauseText->text = text;
    // With no text the briefing counts as finished already, so Update never brings up an empty
    // panel.
    done_ = text.empty();
    engine::Hide(Panel);
}

bool Briefing::Waiting() const {
    for (const auto& o : openings)
        if (o && o->activeInHierarchy()) return true;
    const AdsManager* ads = AdsManager::instance.get();
    return ads && ads->FullScreenShown();
}

void Briefing::Update() {
    if (done_) return;
    const bool waiting = Waiting();
    // Under a panel that takes the screen the briefing would read through its backing, amid its rows.
    bool covered = PausePanel && PausePanel->activeSelf();
    for (const auto& p : panels) covered = covered || (p && p->activeSelf());
    engine::SetShown(Panel, !waiting && !covered);
    if (waiting) return;
    // Reached on covered frames too; waiting frames have returned above. The total is never reset,
    // so with showSeconds at 10, 6 seconds before a wait leave 4 after it.
    shown_ += static_cast<float>(engine::Time::deltaTime());
    if (shown_ >= showSeconds) {
        done_ = true;
        // Needed because this same frame may have just shown the panel, and later frames return
        // before touching it.
        engine::Hide(Panel);
    }
}

void RegisterBriefing(engine::Registry& r) {
    r.Add<Briefing>("Briefing")
        .Field("texts", &Briefing::texts, "each level's briefing, by level number; empty: none")
        .Field("Panel", &Briefing::Panel, "the backing and text shown while the briefing is up")
        .Field("Text", &Briefing::Text, "the briefing's text on the panel")
        .Field("PauseText", &Briefing::PauseText, "the briefing on the pause panel, kept all level")
        .Field("PausePanel", &Briefing::PausePanel, "the pause panel: the briefing steps aside while it shows")
        .Field("panels", &Briefing::panels, "the win and fail panels: the briefing steps aside while one shows")
        .Field("openings", &Briefing::openings, "opening cutscenes and mission texts: the briefing waits while one shows, so it is never up twice")
        .Field("showSeconds", &Briefing::showSeconds, "seconds of play the briefing stays up");
}

}  // namespace game
