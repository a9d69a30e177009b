#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"

class DropManager;

// A sample for trying drops in a scene: on request throws `count` notes at `position`.
// Not part of the game. Injected through an Injector marker; uses the drop manager.
class DropExample : public Component {
public:
    static void Describe(FieldList<DropExample>& f) {
        f.Field("count", &DropExample::count).Field("position", &DropExample::position);
    }
    void Inject(IObjectResolver& resolver) override;
    void Construct(DropManager* dropManager) { _dropManager = dropManager; }

    // Throws the notes to lie on the floor.
    void Drop();

    int count = 10;
    Vector3 position{0.0f}; // world

private:
    DropManager* _dropManager = nullptr;
};
