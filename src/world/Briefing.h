#pragma once
// The level's briefing: what the player has to do, on a dark backing that reads over any sky. It comes
// up once the level's opening is over and no advert covers the game, stays for a while of play (time
// under an advert, an opening or the pause does not count), and is kept on the pause panel for the
// whole level.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class Text;
}

namespace game {

class Briefing : public engine::Component {
public:
    std::vector<std::string> texts;                    // the briefing of each level, by level number
    engine::Ref<engine::GameObject> Panel;             // the backing with the text, shown while briefing
    engine::Ref<engine::Text> Text;                    // the briefing's text on it
    engine::Ref<engine::Text> PauseText;               // the same text on the pause panel
    engine::Ref<engine::GameObject> PausePanel;        // while it shows, the briefing is read there
    std::vector<engine::Ref<engine::GameObject>> panels;    // the win and fail panels: no briefing under them
    std::vector<engine::Ref<engine::GameObject>> openings;  // while one of these shows, the briefing waits
    float showSeconds = 10;

    void Start() override;
    void Update() override;

    // Whether the briefing is held back now: an opening or an advert is on screen.
    bool Waiting() const;

private:
    float shown_ = 0;  // seconds of play the briefing has been up
    bool done_ = false;
};

void RegisterBriefing(engine::Registry& r);

}  // namespace game
