#pragma once
// A button's target for pages that the front end draws itself rather than the scene (the desktop's
// settings and controls pages): `Open` passes the page's name to the front end. Without a front
// end that knows the page (a headless run), the request is only recorded.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace engine {

class FrontEndPage : public Component {
public:
    void Open(std::string page);
};

void RegisterFrontEndPage(Registry& r);

}  // namespace engine
