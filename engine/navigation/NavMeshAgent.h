#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/navigation/NavAgentParams.h"

class NavigationSystem;

// A walker on the navigation mesh. While enabled (and its object active) the crowd
// owns its position: the object is placed every frame after the crowd moved it.
// A disabled agent does not move its object and keeps no path.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            // metres per second
    float acceleration = 8.0f;     // metres per second squared
    float angularSpeed = 120.0f;   // degrees per second
    float stoppingDistance = 0.0f; // metres
    float radius = 0.3f;           // metres
    float height = 2.0f;           // metres
    bool updateRotation = true;    // face where it walks

    static void Describe(FieldList<NavMeshAgent>& f);

    void Awake() override; // clears the facing a reused walker kept from its last life
    void OnEnable() override;
    void OnDisable() override;

    // False (agent stopped, one log line from the crowd) when the target cannot be reached.
    bool SetDestination(const Vector3& target);
    [[nodiscard]] Vector3 Destination() const;
    void ResetPath();
    [[nodiscard]] float RemainingDistance() const; // metres along the path's corners
    [[nodiscard]] bool PathPending() const;
    [[nodiscard]] bool HasPath() const;
    [[nodiscard]] bool IsOnNavMesh() const;
    [[nodiscard]] Vector3 Velocity() const;
    // Walks at this velocity, held on the mesh, until set again (the player's stick).
    void SetVelocity(const Vector3& velocity);
    void Warp(const Vector3& position);
    void SetSpeed(float metresPerSecond);
    [[nodiscard]] bool IsActive() const { return _handle.IsValid(); }

    // Called by the navigation system after the crowd moved.
    void SyncFromCrowd();
    // Called by the navigation system when its crowd is thrown away with the scene.
    void ForgetCrowd() { _handle = {}; }

private:
    [[nodiscard]] NavAgentParams Params() const;
    NavigationSystem* _system = nullptr;
    NavAgentHandle _handle;
    Quaternion _facing{1.0f, 0.0f, 0.0f, 0.0f}; // Euler of _facedYaw, once _faced
    float _facedYaw = 0.0f;                     // degrees
    bool _faced = false;
};
