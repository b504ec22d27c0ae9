/*
 * Binds scene-data names to the preview's members; a change here alters what a scene can set, not
 * how the model is drawn.
 */
#include "platform/engine/ui/ModelView.h"

namespace engine {

void RegisterModelView(Registry& r) {
    r.Add<ModelView>("ModelView")
        .Field("model", &ModelView::model, "the generated model shown (\"model:weapon1\")")
        .Field("node", &ModelView::node, "one part of the model; empty: all of it")
        .Field("spinSpeed", &ModelView::spinSpeed, "degrees a second it turns about the vertical")
        .Field("pitch", &ModelView::pitch, "degrees it leans towards the viewer");
}

}  // namespace engine
