#pragma once
#include "engine/navigation/NavBuildInput.h"
#include "engine/navigation/NavMeshSettings.h"

#include <string>

// Internal to the navigation module: the desktop's Recast pipeline for one tile. The builder
// prepares the input once (NavBuildInput.h) and asks for every tile in turn.
struct NavTileResult {
    unsigned char* data = nullptr; // Detour tile data allocated by dtAlloc; null when the tile is empty
    int size = 0;                  // bytes
    std::string error;             // set when a step failed
};

[[nodiscard]] NavTileResult BuildNavTile(const NavBuildInput& input, const NavMeshSettings& settings, int tileX,
                                         int tileY);
