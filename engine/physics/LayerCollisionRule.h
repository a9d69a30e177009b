#pragma once
#include "engine/core/Component.h"

template <class S> class FieldList;

// One entry of the layer collision matrix written in a level's data: while it is on, the
// scene's physics lets layers `layerA` and `layerB` meet (`collide`) or pass through each
// other; switched off, the pair meets again, as every pair does by default. Pairs that pass
// through each other neither push, wake nor raise triggers. Owned by its GameObject.
class LayerCollisionRule : public Component {
public:
    int layerA = 0; // 0..31
    int layerB = 0; // 0..31
    bool collide = false;

    static void Describe(FieldList<LayerCollisionRule>& fields);
    void OnEnable() override;
    void OnDisable() override;
};
