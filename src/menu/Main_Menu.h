#pragma once
// The menu scene's screen controller: it switches the menu's panels, applies the sound and graphics
// settings, gives a fresh install its starting grenades and health kit, and leads the player to level
// selection and the armory. Every panel is a scene object assigned in "MainMenu"; the handlers only
// show and hide them. All handlers but the start step are bound to buttons in the scene.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace game {

class Main_Menu : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef MainMenu;
    ObjectRef MainCharacter;
    ObjectRef AudioManager;  // active means the menu's sound plays
    ObjectRef LevelSelection;
    ObjectRef WeaponSelection;
    ObjectRef Allguns;
    ObjectRef PrimaryGuns;
    ObjectRef PrimaryGunsButt;
    ObjectRef SecondaryGuns;
    ObjectRef SecondaryGunsButt;
    ObjectRef SettingsPanel;
    ObjectRef ChapterSelection;
    ObjectRef PolicyPanel;
    ObjectRef Policyone;  // shown on the very first start only
    ObjectRef Exit_Panel;
    ObjectRef Low_Graphic;
    ObjectRef Medium_Graphic;
    ObjectRef High_graphic;
    ObjectRef Sound_On;
    ObjectRef Sound_Off;

    void Start() override;

    void PlayButton();
    void ShowVideoAd();
    void Chapter1_Selection();
    void Chapter_BackButt();
    void Level_BackButt();
    void weaponbutton();
    void Weapons_Back();
    void GunsSelectButton();
    void Primary_Weapons();
    void Secondary_Weapons();
    void SettingButton();
    void Settings_Close();
    void Policy_Func();
    void Policy_BackButt();
    // The first-run policy panel's own close button.
    void Policyone_Close();
    void Exit_Func();
    void Exit_BackButt();
    void Exit_YesButt();
    void Link_Butt(std::string Link);
    void Lowgraphic();
    void Mediumgraphic();
    void Highgraphic();
    void On_Sound();
    void Off_Sound();

private:
    void ApplySound(bool on);
};

void RegisterMain_Menu(engine::Registry& r);

}  // namespace game
