#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"

class IPoolFactory;

// The serum shelf: once some places have stood empty for _spawnDelayTime seconds, every
// empty place is refilled at once. The timer holds while the shelf is full. Serums
// belong to their pool.
class SerumStackManager : public Component {
public:
    static void Describe(FieldList<SerumStackManager>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(IPoolFactory* poolFactory) { _poolFactory = poolFactory; }

    void Start() override;

    [[nodiscard]] int CurrentSerumCount() const { return _currentSerumCount; }

    float _spawnDelayTime = 0.0f;         // seconds places stay empty before the refill
    std::vector<Transform*> _spawnPoints; // shelf places; a place holds a serum when it has a child

private:
    Routine SpawnSerumRoutine();

    IPoolFactory* _poolFactory = nullptr;
    int _currentSerumCount = 0; // filled places, counted afresh every frame
};
