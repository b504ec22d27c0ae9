/*
 * Passes the page name given to a scene's Open handler on to the application as a request.
 */
#include "platform/engine/ui/FrontEndPage.h"

#include "platform/engine/Application.h"

namespace engine {

void FrontEndPage::Open(std::string page) { Application::RequestPage(page); }

void RegisterFrontEndPage(Registry& r) {
    r.Add<FrontEndPage>("FrontEndPage").Handler("Open", &FrontEndPage::Open);
}

}  // namespace engine
