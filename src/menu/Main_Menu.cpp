/*
 * Drives the menu scene by showing and hiding its panels. Start picks the opening view from the
 * save, then each button handler moves from one panel to another by hiding what it leaves and
 * showing what it opens. No current panel is recorded anywhere: the active objects are the only
 * state, so a handler relies on the panels its predecessor left hidden. The sound choice and the
 * first-run gifts go through Prefs, which Start reads back on the next visit.
 */
#include "menu/Main_Menu.h"

#include "ads/AdsManager.h"
#include "game/Keys.h"
#include "menu/SceneRefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/store/Prefs.h"

using engine::Application;
using menu::Hide;
using menu::Show;
using store::Prefs;

namespace game {

// Runs the saved one-time flags first, then the health kit top-up, then sound. The two flags are
// independent: with NextLevel at 1 and IsFirstTime at 0, level selection opens and the privacy
// note shows as well.
void Main_Menu::Start() {
    menu::ReportUnassigned(*this);

    // Back from a win through the next-level button: open straight on level selection, once.
    if (Prefs::GetInt(keys::NextLevel) == 1) {
        Hide(MainMenu);
        Show(LevelSelection);
        Hide(MainCharacter);
        // Clearing the flag makes the jump happen once; left at 1, every later visit to the menu
        // would skip the main panel.
        Prefs::SetInt(keys::NextLevel, 0);
    }
    // Here 0 means the first start has not happened yet and 1 that it has. The flag is set along
    // with the gift, so later visits neither show the note again nor reset the player's grenades
    // to 5.
    if (Prefs::GetInt(keys::IsFirstTime) == 0) {
        Show(Policyone);
        Prefs::SetInt(keys::IsFirstTime, 1);
        Prefs::SetInt(keys::Grenade, 5);
    }
    // Every visit to the menu hands a player who has used up the health kits one kit back.
    if (Prefs::GetInt(keys::HealthCounter) <= 0) Prefs::SetInt(keys::HealthCounter, 1);

    // The stored value is inverted: 0 is sound on and 1 is sound off, so a save without a choice,
    // read as 0, starts with sound. With another value neither line runs and the objects stay as
    // the scene has them.
    const int sound = Prefs::GetInt(keys::Sound);
    if (sound == 0) ApplySound(true);
    if (sound == 1) ApplySound(false);
}

// Only switches the scene objects and leaves the save alone, which lets Start use it to restore a
// choice. The two markers get opposite states, so one shows at a time, and the audio object
// follows the on marker.
void Main_Menu::ApplySound(bool on) {
    menu::SetShown(Sound_Off, !on);
    menu::SetShown(Sound_On, on);
    menu::SetShown(AudioManager, on);
}

// The chapter panel is already in place before the advert is requested, so the menu has moved on
// whether or not an advert appears.
void Main_Menu::PlayButton() {
    Hide(MainMenu);
    Show(ChapterSelection);
    ShowVideoAd();
}

void Main_Menu::ShowVideoAd() {
    // Whether an interstitial is ready is the advert service's business; the menu never waits for it.
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->Show_Interstitial();
    } else {
        engine::Log::Info("Main_Menu: no advert service; interstitial skipped");
    }
}

void Main_Menu::Chapter1_Selection() {
    Hide(ChapterSelection);
    Show(LevelSelection);
}

void Main_Menu::Chapter_BackButt() {
    Hide(ChapterSelection);
    Show(MainMenu);
}

// Goes back one step to the chapter panel, not to the main panel; Chapter_BackButt does the rest
// of the way.
void Main_Menu::Level_BackButt() {
    Show(ChapterSelection);
    Hide(LevelSelection);
}

// Sets both tabs explicitly, because the armory may have been left on the secondary one: each
// visit opens on the primary weapons with their tab highlighted.
void Main_Menu::weaponbutton() {
    Show(Allguns);
    Show(WeaponSelection);
    Show(PrimaryGuns);
    Show(PrimaryGunsButt);
    Hide(SecondaryGuns);
    Hide(SecondaryGunsButt);
    Hide(MainMenu);
}

void Main_Menu::Weapons_Back() {
    Show(MainMenu);
    Hide(WeaponSelection);
    ShowVideoAd();
}

// Leaves the armory forwards, to the chapter panel, where Weapons_Back returns to the main panel.
// The main panel needs no hiding here since weaponbutton already hid it, and no advert is
// requested on this way out.
void Main_Menu::GunsSelectButton() {
    Hide(WeaponSelection);
    Show(ChapterSelection);
}

void Main_Menu::Primary_Weapons() {
    Show(PrimaryGuns);
    Show(PrimaryGunsButt);
    Hide(SecondaryGuns);
    Hide(SecondaryGunsButt);
}

void Main_Menu::Secondary_Weapons() {
    Hide(PrimaryGuns);
    Hide(PrimaryGunsButt);
    Show(SecondaryGuns);
    Show(SecondaryGunsButt);
}

void Main_Menu::SettingButton() { Show(SettingsPanel); }
void Main_Menu::Settings_Close() { Hide(SettingsPanel); }
void Main_Menu::Policy_Func() { Show(PolicyPanel); }
void Main_Menu::Policy_BackButt() { Hide(PolicyPanel); }
void Main_Menu::Policyone_Close() { Hide(Policyone); }

// Only asks for confirmation; the application quits from Exit_YesButt, and Exit_BackButt closes
// the question again.
void Main_Menu::Exit_Func() {
    Show(Exit_Panel);
    ShowVideoAd();
}

void Main_Menu::Exit_BackButt() { Hide(Exit_Panel); }
void Main_Menu::Exit_YesButt() { Application::Quit(); }

// The address is a setting of the button in the scene; Application refuses anything but a web address.
void Main_Menu::Link_Butt(std::string Link) { Application::OpenURL(Link); }

// The graphics choice goes to the engine at once and is not stored: each run starts at the engine's
// default level.
void Main_Menu::Lowgraphic() {
    // The three graphics handlers pass levels 0, 1 and 2, and each hides the other two markers, so
    // that a single one shows after a press.
    Application::SetQualityLevel(0);
    Show(Low_Graphic);
    Hide(Medium_Graphic);
    Hide(High_graphic);
}

void Main_Menu::Mediumgraphic() {
    Application::SetQualityLevel(1);
    Show(Medium_Graphic);
    Hide(Low_Graphic);
    Hide(High_graphic);
}

void Main_Menu::Highgraphic() {
    Application::SetQualityLevel(2);
    Show(High_graphic);
    Hide(Low_Graphic);
    Hide(Medium_Graphic);
}

// Stores the choice in the same inverted form Start reads, 0 for on, and applies it at once so
// that the change is heard without reloading the menu.
void Main_Menu::On_Sound() {
    Prefs::SetInt(keys::Sound, 0);
    ApplySound(true);
}

void Main_Menu::Off_Sound() {
    Prefs::SetInt(keys::Sound, 1);
    ApplySound(false);
}

// Ties the names used in scene data to the members. Renaming a string here breaks the scene's
// assignments or button bindings that use it, even though the code still compiles. ApplySound is
// left out, so buttons reach it only through On_Sound and Off_Sound, which also save the choice.
void RegisterMain_Menu(engine::Registry& r) {
    r.Add<Main_Menu>("Main_Menu")
        .Field("MainMenu", &Main_Menu::MainMenu, "the main panel")
        .Field("MainCharacter", &Main_Menu::MainCharacter, "the menu's character model, hidden while the armory shows")
        .Field("AudioManager", &Main_Menu::AudioManager, "the menu's audio object; active means the menu's sound plays")
        .Field("LevelSelection", &Main_Menu::LevelSelection, "the level-selection panel")
        .Field("WeaponSelection", &Main_Menu::WeaponSelection, "the armory panel")
        .Field("Allguns", &Main_Menu::Allguns, "the armory's gun display")
        .Field("PrimaryGuns", &Main_Menu::PrimaryGuns, "the list of primary weapons in the armory")
        .Field("PrimaryGunsButt", &Main_Menu::PrimaryGunsButt, "highlight of the primary-weapons tab")
        .Field("SecondaryGuns", &Main_Menu::SecondaryGuns, "the list of secondary weapons in the armory")
        .Field("SecondaryGunsButt", &Main_Menu::SecondaryGunsButt, "highlight of the secondary-weapons tab")
        .Field("SettingsPanel", &Main_Menu::SettingsPanel, "the settings panel (sound and graphics)")
        .Field("ChapterSelection", &Main_Menu::ChapterSelection, "the chapter panel (one chapter)")
        .Field("PolicyPanel", &Main_Menu::PolicyPanel, "the privacy policy panel opened from the menu")
        .Field("Policyone", &Main_Menu::Policyone, "the privacy note shown on the very first start only")
        .Field("Exit_Panel", &Main_Menu::Exit_Panel, "the exit confirmation panel")
        .Field("Low_Graphic", &Main_Menu::Low_Graphic, "marker of the low graphics level, shown while it is chosen")
        .Field("Medium_Graphic", &Main_Menu::Medium_Graphic,
               "marker of the medium graphics level, shown while it is chosen")
        .Field("High_graphic", &Main_Menu::High_graphic, "marker of the high graphics level, shown while it is chosen")
        .Field("Sound_On", &Main_Menu::Sound_On, "the sound toggle's \"on\" state, shown while sound plays")
        .Field("Sound_Off", &Main_Menu::Sound_Off, "the sound toggle's \"off\" state, shown while sound is off")
        .Handler("PlayButton", &Main_Menu::PlayButton)
        .Handler("ShowVideoAd", &Main_Menu::ShowVideoAd)
        .Handler("Chapter1_Selection", &Main_Menu::Chapter1_Selection)
        .Handler("Chapter_BackButt", &Main_Menu::Chapter_BackButt)
        .Handler("Level_BackButt", &Main_Menu::Level_BackButt)
        .Handler("weaponbutton", &Main_Menu::weaponbutton)
        .Handler("Weapons_Back", &Main_Menu::Weapons_Back)
        .Handler("GunsSelectButton", &Main_Menu::GunsSelectButton)
        .Handler("Primary_Weapons", &Main_Menu::Primary_Weapons)
        .Handler("Secondary_Weapons", &Main_Menu::Secondary_Weapons)
        .Handler("SettingButton", &Main_Menu::SettingButton)
        .Handler("Settings_Close", &Main_Menu::Settings_Close)
        .Handler("Policy_Func", &Main_Menu::Policy_Func)
        .Handler("Policy_BackButt", &Main_Menu::Policy_BackButt)
        .Handler("Policyone_Close", &Main_Menu::Policyone_Close)
        .Handler("Exit_Func", &Main_Menu::Exit_Func)
        .Handler("Exit_BackButt", &Main_Menu::Exit_BackButt)
        .Handler("Exit_YesButt", &Main_Menu::Exit_YesButt)
        .Handler("Link_Butt", &Main_Menu::Link_Butt)
        .Handler("Lowgraphic", &Main_Menu::Lowgraphic)
        .Handler("Mediumgraphic", &Main_Menu::Mediumgraphic)
        .Handler("Highgraphic", &Main_Menu::Highgraphic)
        .Handler("On_Sound", &Main_Menu::On_Sound)
        .Handler("Off_Sound", &Main_Menu::Off_Sound);
}

}  // namespace game
