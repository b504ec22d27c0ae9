#pragma once
// Small helpers for screens that hold their panels by reference and only show and hide them.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace menu {

// Show (activate) or hide (deactivate) a panel; an unassigned reference is skipped. Screens report
// their unassigned references once, at start, through ReportUnassigned.
inline void SetShown(const engine::Ref<engine::GameObject>& panel, bool shown) {
    if (auto* g = panel.get()) g->SetActive(shown);
}
inline void Show(const engine::Ref<engine::GameObject>& panel) { SetShown(panel, true); }
inline void Hide(const engine::Ref<engine::GameObject>& panel) { SetShown(panel, false); }

template <class T>
void SetShown(const engine::Ref<T>& element, bool shown) {
    if (auto* c = element.get()) c->gameObject().SetActive(shown);
}

// Logs one error line for each object or component reference of the component's registered fields
// that the scene left unassigned (array elements included), e.g.
//   "Main_Menu on '/MainMenu': 'Exit_Panel' is not assigned"
// Returns how many there were.
int ReportUnassigned(const engine::Component& c);

}  // namespace menu
