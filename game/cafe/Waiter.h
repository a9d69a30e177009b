#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "engine/routines/Task.h"
#include "engine/routines/TaskCompletionSource.h"

class Animator;
class CafeManager;
class NavMeshAgent;
struct CafeTable;

// The cafe's waiter: fetches a cup from the counter and carries it to a table, then walks
// back to its start when nobody else waits. The cafe's order protocol makes sure it
// serves one order at a time. Injected with its cafe; the carried cup belongs to its pool.
class Waiter : public Component {
public:
    static void Describe(FieldList<Waiter>& f) { f.Field("coffeeHolderPoint", &Waiter::coffeeHolderPoint); }
    void Inject(IObjectResolver& resolver) override;
    void Construct(CafeManager* cafeManager) { _cafeManager = cafeManager; }

    void Awake() override;
    void Update() override;

    // Takes a cup at the counter and carries it to the table's waiterPoint.
    Task<void> ServeCoffee(CafeTable& table);
    // Walks back to the start position and turns to the start facing.
    Task<void> GoStartPosition();

    [[nodiscard]] GameObject* CarriedCup() const { return _coffeeInstance; }

    Transform* coffeeHolderPoint = nullptr; // where a carried cup sits

private:
    Task<void> TakeCoffee();
    // Sets the destination and completes on arrival: true, or false once a newer walk
    // has replaced this one (an order sends the waiter on while it walks home).
    Task<bool> WalkTo(Vector3 destination);
    Routine CheckIfAgentReachedDestination(TaskCompletionSource<bool> tcs, long walk);

    CafeManager* _cafeManager = nullptr;
    NavMeshAgent* _agent = nullptr;
    Animator* _animator = nullptr;
    GameObject* _coffeeInstance = nullptr;
    Vector3 _firstPosition{0.0f};
    Quaternion _firstRotation = Math::Identity();
    long _walk = 0; // number of the latest walk
};
