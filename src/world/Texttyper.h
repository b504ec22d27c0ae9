#pragma once
// A mission text typed out letter by letter on the text widget of its own object, once, when the
// object first starts: the empty text first, one more letter every `delay` seconds, the whole text
// last, and one more `delay` after it.
#include <string>

#include "platform/engine/Component.h"

namespace engine {
class Registry;
}

namespace game {

class Texttyper : public engine::Component {
public:
    float delay = 0.1f;
    std::string CompleteText;

    void Start() override;
    engine::Routine ShowText();

private:
    std::string Currenttext;
};

void RegisterTexttyper(engine::Registry& r);

}  // namespace game
