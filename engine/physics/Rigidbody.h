#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

template <class S> class FieldList;
class PhysicsWorld;

// How AddForce / AddTorque read their vector.
enum class ForceMode {
    Force,          // newtons (newton-metres), spread over the next physics step
    Acceleration,   // m/s² (rad/s²) over the next step, whatever the mass
    Impulse,        // newton-seconds, applied at once
    VelocityChange, // m/s (rad/s), applied at once, whatever the mass
};

// A body moved by the physics step: gravity, velocity, spin and drag, pushed out of the
// static and kinematic colliders it runs into. Its colliders are the enabled colliders on
// its object and on descendants that have no body of their own. A kinematic body is
// moved only by code (MovePosition or its transform) and still raises trigger events.
// Owned by its GameObject; the PhysicsWorld only reads and writes it during FixedStep.
// What can wake a sleeping body is written through setters, so the step hears of it and
// never has to look at a sleeper that nothing touched.
class Rigidbody : public Component, private Transform::IChangeListener {
public:
    float mass = 1.0f;               // kg, > 0
    float drag = 0.0f;               // 1/s, linear damping
    float angularDrag = 0.05f;       // 1/s, spin damping
    float maxAngularVelocity = 7.0f; // rad/s; keeps a hard spin impulse from becoming a blur

    static void Describe(FieldList<Rigidbody>& fields);

    [[nodiscard]] bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool on) {
        _useGravity = on;
        Stir();
    }
    [[nodiscard]] bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool on) {
        _isKinematic = on;
        Stir();
    }
    // m/s, world.
    [[nodiscard]] const Vector3& Velocity() const { return _velocity; }
    void SetVelocity(const Vector3& v) {
        _velocity = v;
        Stir();
    }
    // rad/s, world axis times rate.
    [[nodiscard]] const Vector3& AngularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(const Vector3& v) {
        _angularVelocity = v;
        Stir();
    }

    // Ignored by kinematic bodies, which only code moves.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A spin about the world axis `torque`, through the body's inertia (from its first collider).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Places the body there at the next physics step (kinematic bodies are driven this way).
    void MovePosition(const Vector3& worldPosition) {
        _movePosition = worldPosition;
        RequestWake();
    }
    void MoveRotation(const Quaternion& worldRotation) {
        _moveRotation = worldRotation;
        RequestWake();
    }

    // Contacts of the last physics step, with static or kinematic colliders.
    [[nodiscard]] int ContactCount() const { return _contactCount; }
    // Whether the last step pressed the body onto something below it (a slope up to 45°).
    [[nodiscard]] bool IsGrounded() const { return _grounded; }

    // Principal moments of inertia (kg·m²) in the body's own axes, from its first collider.
    [[nodiscard]] Vector3 InertiaTensor() const;

    // A dynamic body that has barely moved for SleepDelay seconds sleeps: the step leaves
    // it and its shapes alone, and its contact count and grounding stay as they were.
    // It wakes at the next step when a force, torque or scripted move is asked for, its
    // velocity or spin is set, it turns kinematic, its transform is moved by code, or a
    // solid it could touch appears, moves or goes away. Kinematic bodies never sleep.
    [[nodiscard]] bool IsSleeping() const { return _sleeping; }
    void WakeUp() { RequestWake(); }
    // For a body its code has just laid to rest (a dropped note lying flat on the floor):
    // it counts as having rested its SleepDelay already, so the next step that leaves it at
    // rest puts it to sleep instead of stepping it against the floor for another half second.
    // A step that finds it moving keeps it awake as usual.
    void RestedEnough() { _restTime = SleepDelay; }
    // Told when the body wakes from sleep, during the physics step that wakes it: for a
    // component that rests while its body sleeps. One listener, or null; the listener
    // clears itself before it goes away.
    class IWakeListener {
    public:
        virtual void OnBodyWoke(Rigidbody& body) = 0;

    protected:
        ~IWakeListener() = default;
    };
    void SetWakeListener(IWakeListener* listener) { _wakeListener = listener; }
    static constexpr float SleepDelay = 0.5f;          // seconds of rest before sleeping
    static constexpr float SleepSpeed = 0.05f;         // m/s; slower counts as at rest
    static constexpr float SleepAngularSpeed = 0.1f;   // rad/s; slower counts as at rest

    void Awake() override; // a body reused from a pool starts at rest and steps as a new one
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    [[nodiscard]] bool CheckMass(const char* what) const;
    void RequestWake() {
        _wakeRequested = true;
        Stir();
    }
    // A sleeper's wake rule may have turned true: the step looks at it next time.
    void Stir() {
        if (_sleeping && !_stirred) StirSleeper();
    }
    void StirSleeper();
    void OnTransformChanged(Transform& transform) override;

    bool _useGravity = true;
    bool _isKinematic = false;
    Vector3 _velocity{0.0f};
    Vector3 _angularVelocity{0.0f};

    Vector3 _pendingAcceleration{0.0f};        // m/s², applied and cleared at the next step
    Vector3 _pendingAngularAcceleration{0.0f}; // rad/s², same
    std::optional<Vector3> _movePosition;
    std::optional<Quaternion> _moveRotation;
    int _contactCount = 0;
    bool _grounded = false;

    // Kept by the PhysicsWorld.
    std::uint64_t _order = 0;         // first registration, 1 up: the order bodies step in
    bool _registered = false;         // in the physics world's body list
    bool _sleeping = false;
    bool _wakeRequested = false;      // a force or move arrived since the last step
    bool _sleptWithGravity = false;   // useGravity when it fell asleep
    float _restTime = 0.0f;           // seconds barely moving
    std::uint64_t _sleptAtChange = 0; // its transform's change count when it fell asleep
    int _ownBegin = 0;                // this step's own solid colliders in the step's scratch
    int _ownCount = 0;
    bool _inAwakeList = false;        // listed among this step's awake bodies
    bool _stirred = false;            // a sleeper listed for the next step's wake check
    PhysicsWorld* _physics = nullptr; // the world it is registered with
    std::vector<int> _slots;          // physics world slots whose colliders belong to this body
    IWakeListener* _wakeListener = nullptr;
};
