#pragma once
#include <compare>
#include <cstdint>

// How one walker moves; the same fields a scene's agent component carries.
struct NavAgentParams {
    float radius = 0.3f;           // metres; other agents keep this far from its centre
    float height = 2.0f;           // metres
    float speed = 3.5f;            // metres per second along a path
    float acceleration = 8.0f;     // metres per second squared; a walker driven by velocity wants it high
    float stoppingDistance = 0.0f; // metres from the destination at which it counts as arrived and brakes
    float angularSpeed = 120.0f;   // degrees per second its facing turns toward where it walks
};

// Names one agent of a NavWorld. Ids are never reused, so a stale handle stays stale.
struct NavAgentHandle {
    std::uint32_t id = 0; // 0 is no agent

    [[nodiscard]] bool IsValid() const { return id != 0; }
    auto operator<=>(const NavAgentHandle&) const = default;
};
