#pragma once
// The screens' names for the engine's show/hide and unassigned-reference helpers.
#include "platform/engine/SceneRefs.h"

namespace menu {

using engine::Hide;
using engine::ReportUnassigned;
using engine::SetShown;
using engine::Show;

}  // namespace menu
