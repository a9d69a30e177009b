#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"

class IPoolFactory;

// The serum dispenser: while the player stands in its volume it checks every
// spawnInterval seconds and puts out a serum when its place is empty, so it offers one
// serum at a time.
class StackFactory : public Component {
public:
    static void Describe(FieldList<StackFactory>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(IPoolFactory* poolFactory) { _poolFactory = poolFactory; }

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    Transform* targetPosition = nullptr; // where the serum is put
    float spawnInterval = 1.0f;          // seconds between checks while the player is present
    float timer = 0.0f;                  // seconds since the last check

private:
    IPoolFactory* _poolFactory = nullptr;
    GameObject* _player = nullptr; // while it stands in the volume
};
