#pragma once
// The loadout's stand-ins for the kit's weapon classes.
void RegisterLoadoutTypes();
