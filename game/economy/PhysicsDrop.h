#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "engine/physics/Rigidbody.h"

class CollectionUpdater;

// A pooled banknote or star thrown out with physics: jumps up, spins and falls, and
// either lies until the player picks it up or collects itself after a delay, when it
// vanishes and an icon flies to its counter. A drop never changes the wallet or the
// stars itself. Injected by the pool factory on every spawn; belongs to its pool.
class PhysicsDrop : public Component, public Rigidbody::IWakeListener {
public:
    void Inject(IObjectResolver& resolver) override;
    void Construct(CollectionUpdater* collectionUpdater) { _collectionUpdater = collectionUpdater; }

    // Launches the drop; with instantCollect it collects itself collectDelay seconds later.
    void PhysicJump(float jumpForce, float spreadForce, float maxRotationForce, bool instantCollect,
                    float collectDelay);
    // Runs DelayCollect once, `delay` seconds from now.
    void OnCollect(float delay);
    // A drop that left the level (thrown past every floor) goes back to its pool unpaid,
    // as a note left lying is lost at a restart; it must not fall for ever. A drop that
    // touches the ground settles there at once, lying flat: it neither rolls onto an edge
    // nor slides away from where it fell.
    // While the drop lies asleep it has nothing to check, so it leaves the FixedUpdate walk
    // until its body wakes, it is launched again or it comes back from its pool.
    void FixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBodyWoke(Rigidbody& body) override;
    // Lays the drop flat where it is, on the ground under it, and stops its flight; its
    // body sleeps after the next physics step.
    void Settle();
    [[nodiscard]] bool Flying() const { return _flying; }
    static constexpr float LostBelowY = -20.0f; // metres; far below any floor of the level
    // Hides the drop, flies its icon and returns the drop to its pool.
    void DelayCollect();

    Rigidbody* rb = nullptr;

protected:
    // The icon flight of this kind of drop, from `from`.
    virtual void FlyIcon(CollectionUpdater& collectionUpdater, Transform& from) = 0;

private:
    CollectionUpdater* _collectionUpdater = nullptr;
    bool _flying = false; // launched and not yet settled
    float _flightTime = 0.0f; // seconds since the launch
};
