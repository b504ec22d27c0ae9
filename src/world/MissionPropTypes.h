#pragma once
// Component types of the levels' mission props, story characters and aiming aids.
void RegisterMissionPropTypes();
