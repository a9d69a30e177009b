/*
 * Ties a game object to one agent in the navigation system's crowd through a handle taken on
 * enable and dropped on disable. Requests go down through the handle to the NavWorld, and
 * SyncFromCrowd brings the resulting pose back to the transform. A valid handle implies a found
 * system, so testing the handle alone guards each later call. Without one, queries return neutral
 * values and requests do nothing beyond the field or transform they set themselves.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

void NavMeshAgent::Describe(FieldList<NavMeshAgent>& f) {
    f.Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
}

NavAgentParams NavMeshAgent::Params() const {
    // Positional, and in another order than the fields are declared; all are floats, so a swapped
    // pair would still compile.
    return NavAgentParams{radius, height, speed, acceleration, stoppingDistance, angularSpeed};
}

void NavMeshAgent::Awake() {
    _facing = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    _facedYaw = 0.0f;
    _faced = false;
}

void NavMeshAgent::OnEnable() {
    _system = GetWorld().GetSystem<NavigationSystem>();
    if (!_system) {
        Debug::LogError("NavMeshAgent on '{}': the world has no NavigationSystem", Name());
        return;
    }
    // The parameters are copied out only here. Later edits to radius, acceleration and the like
    // wait for the next enable; speed alone is compared on each sync.
    _handle = _system->Nav().AddAgent(GetTransform().Position(), Params());
    if (_handle.IsValid()) _system->Attach(*this);
}

void NavMeshAgent::OnDisable() {
    // After ForgetCrowd the handle is already empty, so nothing is removed from a crowd that is
    // gone.
    if (_system && _handle.IsValid()) {
        _system->Nav().RemoveAgent(_handle);
        _system->Detach(*this);
    }
    _handle = {};
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!_handle.IsValid()) {
        Debug::LogWarning("SetDestination on '{}': the agent is not enabled", Name());
        return false;
    }
    return _system->Nav().SetDestination(_handle, target);
}

Vector3 NavMeshAgent::Destination() const {
    return _handle.IsValid() ? _system->Nav().Destination(_handle) : GetTransform().Position();
}

void NavMeshAgent::ResetPath() {
    if (_handle.IsValid()) _system->Nav().ResetPath(_handle);
}

float NavMeshAgent::RemainingDistance() const {
    // Zero also means no agent, so an arrival test needs IsActive as well.
    return _handle.IsValid() ? _system->Nav().RemainingDistance(_handle) : 0.0f;
}

bool NavMeshAgent::PathPending() const { return _handle.IsValid() && _system->Nav().PathPending(_handle); }
bool NavMeshAgent::HasPath() const { return _handle.IsValid() && _system->Nav().HasPath(_handle); }
bool NavMeshAgent::IsOnNavMesh() const { return _handle.IsValid() && _system->Nav().IsOnMesh(_handle); }

Vector3 NavMeshAgent::Velocity() const { return _handle.IsValid() ? _system->Nav().Velocity(_handle) : Vector3(0.0f); }

void NavMeshAgent::SetVelocity(const Vector3& velocity) {
    if (_handle.IsValid()) _system->Nav().SetVelocity(_handle, velocity);
}

void NavMeshAgent::Warp(const Vector3& position) {
    // Moves the object even while disabled; an enabled agent must be moved in the crowd too, or
    // the next sync would pull the object back.
    GetTransform().SetPosition(position);
    if (_handle.IsValid()) _system->Nav().Warp(_handle, position);
}

void NavMeshAgent::SetSpeed(float metresPerSecond) {
    // The field must change too, otherwise SyncFromCrowd would see a difference and push the old
    // speed back.
    speed = metresPerSecond;
    if (_handle.IsValid()) _system->Nav().SetSpeed(_handle, metresPerSecond);
}

void NavMeshAgent::SyncFromCrowd() {
    if (!_handle.IsValid()) return;
    NavWorld& nav = _system->Nav();
    const NavAgentPose pose = nav.Pose(_handle);
    // Speed is a designer value that game code also writes directly every frame.
    if (pose.speed != speed) nav.SetSpeed(_handle, speed);
    GetTransform().SetPosition(pose.position);
    const Vector3 v = pose.velocity;
    // Squared horizontal speed, so the cutoff is 0.01 m/s: 0.02 gives 0.0004 and turns, 0.005
    // gives 0.000025 and keeps the last rotation. Vertical motion doesn't count.
    if (updateRotation && v.x * v.x + v.z * v.z > 1e-4f) {
        // A walker's facing stays put along each straight stretch: turn it into a rotation
        // only when it moved.
        if (pose.yaw != _facedYaw || !_faced) {
            _facing = Math::Euler({0.0f, pose.yaw, 0.0f});
            _facedYaw = pose.yaw;
            _faced = true;
        }
        GetTransform().SetRotation(_facing);
    }
}
