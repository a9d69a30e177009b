#pragma once
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSettings.h"

#include <memory>
#include <string>

// Turns walkable floors and obstacles into a tiled Detour mesh, synchronously. Given the
// mesh it replaces, it runs Recast only for the tiles whose input changed and takes the
// others from it as they were, so the result is the same as a build from scratch. Holds
// only its settings; the caller owns the result.
class NavMeshBuilder {
public:
    explicit NavMeshBuilder(NavMeshSettings settings = {}) : _settings(settings) {}

    // A mesh for the geometry (empty geometry gives an empty mesh), or null after one
    // error line saying what was wrong with the input or which step failed.
    [[nodiscard]] std::unique_ptr<NavMeshData> Build(const NavMeshGeometry& geometry,
                                                     const NavMeshData* previous = nullptr) const;

    [[nodiscard]] const NavMeshSettings& Settings() const { return _settings; }

    // Why the settings or the geometry cannot be built, or empty when they can.
    [[nodiscard]] std::string Validate(const NavMeshGeometry& geometry) const;

private:
    NavMeshSettings _settings;
};
