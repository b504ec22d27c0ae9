#pragma once
// The autoplay bot: a player that plays the real game from its start scene through the same inputs a
// person gives it. It reads the scenes (what a player sees: which panels are up, where the enemies
// and zones are, its own health and ammunition) and answers with touch actions, the look axes,
// button clicks and advert answers; it never sets a field or calls into the game's code.
//
// It answers the consent form, closes adverts (a rewarded one after watching it), leaves the menu
// for level selection, starts each level of the run in order, then plays it: it walks the level's
// navigation mesh toward the nearest enemy, aims at the chest (the head when it stands still and
// close), fires and reloads, uses a health kit when low, and with no enemy left walks into the
// level's mission zones. A lost level (the fail panel, or no win within the time limit) is played
// again at most `retries` times; then the run stops.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Game.h"

namespace harness {

struct AutoplayOptions {
    app::Options game;           // saveDir empty: a fresh save folder, removed afterwards
    int firstLevel = 0;
    int lastLevel = 9;
    int retries = 2;             // a lost level is played again at most this often
    double levelTimeLimit = 300; // game seconds before a level counts as lost
    double frameSeconds = 1.0 / 60.0;
    // Plays as a person would: it only knows of the enemies it sees (or that hit it), reacts to one a
    // moment after it comes into view, turns at a hand's pace with a shaky aim, and ducks back into
    // cover when the shots come thick. Without it the bot sees through walls and aims at once.
    bool human = false;
};

struct LevelResult {
    int level = 0;
    bool won = false;
    int attempts = 0;
    double gameSeconds = 0;    // the last attempt's
    double playedSeconds = 0;  // every attempt's
    int kills = 0;
    int headshots = 0;
    int coins = 0;
    int xp = 0;
    int gems = 0;
    float health = 0;
};

// "A-B" or "N" within 0..9; false when it is not.
bool ParseLevelRange(const std::string& text, int& first, int& last);

// The bot on a running application, for a front end that steps the frames itself (the window):
// Think before each frame, Report at the end.
class AutoplayRun {
public:
    AutoplayRun(const AutoplayOptions& options, app::Game& game);
    ~AutoplayRun();
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;

    // This frame's input; false once the run is over.
    bool Think();
    // The run was cut off (the window closed, the frame limit): the level under way counts as lost.
    void GiveUp();
    // Prints the table and the save's totals; 0 when every level of the run was won, 1 otherwise.
    int Report(std::ostream& out);
    const std::vector<LevelResult>& results() const;

private:
    struct Bot;
    const AutoplayOptions options_;
    app::Game& game_;
    std::unique_ptr<Bot> bot_;
};

// Plays the run headless, as fast as the machine allows, and prints the table; 0 when every level
// played was won, 1 otherwise. The application's save folder: options.game.saveDir, or a fresh one.
int RunAutoplay(const AutoplayOptions& options, std::ostream& out, std::vector<LevelResult>* results = nullptr);

// The bot's runs over `seeds` seeds at each difficulty, as one table: per level its attempts, wins,
// win rate, health left and game seconds of the won attempts. 0 when it played at all.
int RunAutoplayTable(const AutoplayOptions& options, int seeds, std::ostream& out);

}  // namespace harness
