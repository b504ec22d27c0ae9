/*
 * Feeds the UI component types into the shared Registry; their register functions are declared
 * here because the component headers do not declare them.
 */
#include "platform/engine/ui/UiTypes.h"

#include "platform/engine/Registry.h"

namespace engine {

void RegisterCanvas(Registry& r);
void RegisterRectTransform(Registry& r);
void RegisterText(Registry& r);
void RegisterImage(Registry& r);
void RegisterButton(Registry& r);

void RegisterUiTypes() {
    Registry& r = Registry::Get();
    RegisterCanvas(r);
    RegisterRectTransform(r);
    RegisterText(r);
    RegisterImage(r);
    RegisterButton(r);
}

}  // namespace engine
