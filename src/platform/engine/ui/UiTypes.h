#pragma once

namespace engine {

// Registers Canvas, RectTransform, Text, Image and Button. Safe to call again.
void RegisterUiTypes();

}  // namespace engine
