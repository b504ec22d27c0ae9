#pragma once
// The world scripts' component types: the enemy hit zones and the game's enemy health.
void RegisterWorldTypes();
