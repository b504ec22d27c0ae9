#pragma once
// The HUD widgets and decorations of the gameplay scene.
void RegisterWidgetTypes();
