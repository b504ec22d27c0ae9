#pragma once
// Component types of the level flow.
void RegisterLevelTypes();
