#pragma once
// The two things every component that holds scene objects by reference does with them.
//
// Showing and hiding: SetShown activates or deactivates the object (or a component's object); an
// unassigned reference is skipped.
//
// Telling the scene's author about references left unassigned, in one form:
//   "Main_Menu on '/MainMenu': 'Exit_Panel' is not assigned"
// ReportUnassigned says it at start for every reference field at once (array elements included);
// a component that reaches for a reference only in one step asks MissingRefs::Check there, which says
// it once per field and adds what is skipped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine {

inline void SetShown(const Ref<GameObject>& object, bool shown) {
    if (auto* g = object.get()) g->SetActive(shown);
}
template <class T>
void SetShown(const Ref<T>& element, bool shown) {
    if (auto* c = element.get()) c->gameObject().SetActive(shown);
}
inline void Show(const Ref<GameObject>& object) { SetShown(object, true); }
inline void Hide(const Ref<GameObject>& object) { SetShown(object, false); }

// Logs one line for each object or component reference of the component's registered fields that the
// scene left unassigned. Returns how many there were.
int ReportUnassigned(const Component& c);

// A component's memory of the references it has reported.
class MissingRefs {
public:
    // True when ref is set; otherwise, the first time for this field, logs
    //   "<Type> on '<path>': '<field>' is not assigned; <consequence>"
    bool Check(const Component& owner, const void* ref, std::string_view field, std::string_view consequence);

private:
    std::vector<std::string> reported_;
};

}  // namespace engine
