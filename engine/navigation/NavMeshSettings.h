#pragma once

// How walkable cells are grouped before they become polygons: watershed gives the best
// polygons and is the slowest; layers is nearly as good and skips the distance field;
// monotone is fastest and gives long thin polygons.
enum class NavPartition { Watershed, Layers, Monotone };

// How a navigation mesh is voxelised and cut into tiles. The agent values describe the
// largest ordinary walker: the mesh is shrunk by agentRadius from every wall.
struct NavMeshSettings {
    float agentRadius = 0.3f;    // metres
    float agentHeight = 2.0f;    // metres of free space needed above the floor
    float agentMaxClimb = 0.4f;  // metres, the highest step an agent walks up
    float agentMaxSlope = 45.0f; // degrees
    float cellSize = 0.15f; // metres per voxel across; half the radius keeps doors honest and a 60 x 40 m rebuild short
    float cellHeight = 0.05f;          // metres per voxel up; finer than the climb so steps round well
    int tileSize = 64;                 // voxels per tile side; 6.4 m tiles keep each tile's build small
    float regionMinArea = 0.5f;        // square metres; smaller walkable scraps are dropped
    float regionMergeArea = 4.0f;      // square metres; regions below this merge into a neighbour
    float edgeMaxLength = 12.0f;       // metres; long borders are split so polygons stay convex-friendly
    float edgeMaxError = 1.3f;         // voxels a simplified border may stray from the raster
    float detailSampleDistance = 6.0f; // cells between height samples, at least 1 (Recast hangs on 0)
    float detailSampleMaxError = 1.0f; // cell heights the detail surface may stray
    // Metres every obstacle's outline grows before it is cut out of the floor. Recast keeps a
    // cell whose centre lies outside an outline, so an obstacle can be cut up to half a cell
    // short, and its erosion steps diagonally in 2-3 chamfer units, which leaves walkers
    // about 1.4 cells from a corner whatever the radius; a few centimetres of margin keep a
    // drawn body narrower than the radius clear of wall ends.
    float obstacleMargin = 0.0f;
    NavPartition partition = NavPartition::Layers;
    int maxTiles = 1 << 14; // a build asking for more is a geometry mistake, not a floor
};
