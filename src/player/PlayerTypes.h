#pragma once
// Component types of the player.
void RegisterPlayerTypes();
