#pragma once
// Finding the kit's roles on an object when the game's class may sit beside the kit's default of the
// same role (a scene that adds the game's player or input mapping to the kit's player rig): the
// game's class wins, so damage, input and pickups reach the one the game reads.
#include <typeinfo>
#include <vector>

#include "platform/engine/GameObject.h"

namespace kit {

template <class T>
T* PreferredComponent(const engine::GameObject& g) {
    std::vector<T*> all;
    g.GetComponents(all);
    for (T* c : all)
        if (typeid(*c) != typeid(T)) return c;
    return all.empty() ? nullptr : all.front();
}

// On the object or its nearest ancestor that has one.
template <class T>
T* PreferredInParents(const engine::GameObject* g) {
    for (; g; g = g->parent())
        if (T* c = PreferredComponent<T>(*g)) return c;
    return nullptr;
}

}  // namespace kit
