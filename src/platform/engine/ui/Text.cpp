/*
 * Binds scene-data names to the members of a text component, with no layout or drawing of its own.
 * Alignment is written as one of nine names, each paired with a TextAnchor value.
 */
#include "platform/engine/ui/Text.h"

#include "platform/engine/Registry.h"

namespace engine {

void RegisterText(Registry& r) {
    // The quoted names are what scenes are written with, so changing one breaks the scenes that
    // use it, while a C++ member can be renamed freely.
    r.Add<Text>("Text")
        .Field("text", &Text::text, "the words shown")
        .Field("color", &Text::color, "colour of the letters, r g b a in 0..1")
        .Field("fontSize", &Text::fontSize, "height of the letters, canvas units")
        .Enum("alignment", &Text::alignment,
              {{"UpperLeft", TextAnchor::UpperLeft},
               {"UpperCenter", TextAnchor::UpperCenter},
               {"UpperRight", TextAnchor::UpperRight},
               {"MiddleLeft", TextAnchor::MiddleLeft},
               {"MiddleCenter", TextAnchor::MiddleCenter},
               {"MiddleRight", TextAnchor::MiddleRight},
               {"LowerLeft", TextAnchor::LowerLeft},
               {"LowerCenter", TextAnchor::LowerCenter},
               {"LowerRight", TextAnchor::LowerRight}},
              "where the text sits in its rectangle: UpperLeft .. LowerRight (MiddleCenter the centre)")
        .Field("materialColor", &Text::materialColor, "tint multiplied into color")
        .Field("raycastTarget", &Text::raycastTarget, "the text catches clicks and so shields what lies beneath it");
}

}  // namespace engine
