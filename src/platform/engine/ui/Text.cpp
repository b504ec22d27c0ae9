/*
 * Maps the text component's fields to scene data keys, with alignment written as a name.
 */
#include "platform/engine/ui/Text.h"

#include "platform/engine/Registry.h"

namespace engine {

void RegisterText(Registry& r) {
    // The strings are what scene data spells out: an enumerator can be renamed in code without
    // touching scenes, but changing a string makes data that uses the old one stop matching.
    r.Add<Text>("Text")
        .Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize)
        .Enum("alignment", &Text::alignment,
              {{"UpperLeft", TextAnchor::UpperLeft},
               {"UpperCenter", TextAnchor::UpperCenter},
               {"UpperRight", TextAnchor::UpperRight},
               {"MiddleLeft", TextAnchor::MiddleLeft},
               {"MiddleCenter", TextAnchor::MiddleCenter},
               {"MiddleRight", TextAnchor::MiddleRight},
               {"LowerLeft", TextAnchor::LowerLeft},
               {"LowerCenter", TextAnchor::LowerCenter},
               {"LowerRight", TextAnchor::LowerRight}})
        .Field("materialColor", &Text::materialColor)
        .Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace engine
