#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bot/LastLook.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameObject;
class HeardChanges;
class NavMeshBox;
class Scene;
class Transform;
class Visual;
class World;
struct NavBox;

// Whether a walker's drawn body crosses a wall or a piece of furniture: the footprint of
// every standing figure (a circle as wide as its drawn body) against the floor outline of
// every wall on show (a Visual marked `cutaway`) and of every obstacle the level marks for
// the navigation mesh that is not a wall (beds, desks, counters, tables, shelves), sampled
// every few frames of a run. The furniture outlines are the very boxes the mesh is cut
// from (`NavMeshBox::WorldBox`), so the watch and the mesh read one set of data; a level
// test checks that those boxes cover the drawn furniture. A sample tests each figure only
// against the outlines near it (a floor grid, built again when an outline changes) and
// skips one that stands clear where it stood while no outline changed, so it costs about
// O(figures that moved). Reads the scene only.
class WallWatch {
public:
    void Observe(World& world); // after a frame; samples every SampleSeconds of game time

    // How far `centre`'s circle of `radius` (world metres, on the floor) reaches into the
    // wall's outline; 0 when it stays clear. Only the wall's floor plan counts (x and z).
    [[nodiscard]] static float Overlap(const Vector3& centre, float radius, const Visual& wall);
    // The same against an obstacle box's floor plan (turned about the vertical only).
    [[nodiscard]] static float Overlap(const Vector3& centre, float radius, const NavBox& obstacle);
    // Whether the box is furniture the watch checks: an enabled obstacle under an active
    // navigation surface, on an object that is not a wall.
    [[nodiscard]] static bool IsFurniture(const NavMeshBox& box);
    // Where a figure rests on furniture by design, or null: a patient its room has put on
    // the bed (its agent off, held by the room's patient place) or one on the seat of the
    // cafe table it reserved (its agent off: stepping on, drinking, stepping off). Only the
    // outline under that point is excused, and only for that figure; walls and every other
    // piece (the table itself, a neighbour's chair) still count.
    [[nodiscard]] static const Transform* RestingPlace(const GameObject& figure);

    [[nodiscard]] int PlayerOverlaps() const { return _playerOverlaps; } // samples with the player in a wall
    [[nodiscard]] int OtherOverlaps() const { return _otherOverlaps; }   // samples with another figure in a wall
    [[nodiscard]] float DeepestOverlap() const { return _deepest; }      // metres, any figure
    [[nodiscard]] const std::string& FirstOverlap() const { return _first; } // who, which wall, when; empty if none

    [[nodiscard]] int PlayerFurnitureOverlaps() const { return _playerFurniture; } // samples, the player in furniture
    [[nodiscard]] int OtherFurnitureOverlaps() const { return _otherFurniture; }   // samples, another figure
    [[nodiscard]] float DeepestFurnitureOverlap() const { return _deepestFurniture; } // metres, any figure
    [[nodiscard]] const std::string& FirstFurnitureOverlap() const { return _firstFurniture; } // empty if none

    // A tenth of a second: a walker covers under a body's width. Game time, so a coarser
    // headless frame samples as often (every sixth frame at 60 per second, every second at 20).
    static constexpr double SampleSeconds = 0.1;

private:
    // An outline's floor plan, worked out once a sample: a rectangle about `origin` with unit
    // floor axes and half sides; `reach` is its corners' distance from the middle.
    struct FloorRect {
        Vector3 origin{0.0f}, axisX{0.0f}, axisZ{0.0f};
        float halfX = 0.0f, halfZ = 0.0f, reach = 0.0f;
        bool flat = true; // an outline of no floor extent touches nothing
    };
    [[nodiscard]] static FloorRect RectOf(const Visual& wall);
    [[nodiscard]] static FloorRect RectOf(const NavBox& obstacle);
    [[nodiscard]] static float Overlap(const Vector3& centre, float radius, const FloorRect& rect);
    // The pieces that can be walls, figures or furniture by how the tree stands: visuals
    // marked `cutaway` or shaped as a Person (designer data, set when an object is made),
    // and obstacle boxes under a navigation surface on an object that is not a wall. The
    // visuals are walked once per scene; after that a wall or figure made since is added
    // from what the watch's own world system heard (every visual made and freed) and one
    // freed is dropped: a walk over every visual would cost a sample one read per banknote.
    // The boxes, a few
    // hundred at most, are walked again while Scene::TreeGeneration moves (a box's surface
    // is above it in the tree). What can change without the tree (switched on or off,
    // enabled, the box's area) is read at every sample.
    void ScanVisuals(Scene& scene);
    void ScanBoxes(Scene& scene);
    // Adds the walls and figures made since the last sample, as a walk would list them.
    void AddHeardPieces(const HeardChanges& heard);
    void DropGonePieces(); // forgets the pieces freed since

    // Fills _walls, _figures and _furniture for this sample; false if a kept piece is gone.
    [[nodiscard]] bool Gather();
    // Brings _wallRects and _furnitureRects up to this sample, working out again only the
    // outlines whose piece, placement or shape changed; false if none did (so a figure that
    // touched nothing at the last sample and stands where it stood still touches nothing).
    [[nodiscard]] bool RefreshOutlines();

    // Which outlines lie near a point: a uniform grid of the floor, each cell listing (in
    // ascending order) the outlines whose corners' circle, with a margin, reaches into it.
    // Built again only when an outline changes, so a sample costs O(figures that moved),
    // each tested against the few outlines about it instead of every one in the level.
    class OutlineGrid {
    public:
        void Build(const std::vector<FloorRect>& rects);
        // Appends the outlines that a circle about `centre` of `radius` may reach, ascending, each once.
        void Near(const Vector3& centre, float radius, std::vector<unsigned>& out) const;

    private:
        [[nodiscard]] int CellX(float x) const;
        [[nodiscard]] int CellZ(float z) const;
        float _minX = 0.0f, _minZ = 0.0f, _cell = 1.0f;
        int _columns = 0, _rows = 0;
        std::vector<unsigned> _start; // per cell (row-major) and one past the last: its first item
        std::vector<unsigned> _items; // outline indices, cell after cell
        std::vector<unsigned> _fill;  // scratch of Build
    };
    // What a piece's outline was worked out from: its placement's change count (read just
    // after the outline) and its own shape fields.
    struct OutlineKey {
        int id = 0;
        std::uint64_t changes = 0;
        Vector3 a{0.0f}, b{0.0f}; // a wall's size and offset, or a box's size and centre
        bool operator==(const OutlineKey&) const = default;
    };
    // A figure at its last sample: where it stood, how wide, and whether it touched nothing.
    struct FigureSeen {
        Vector3 at{0.0f};
        float radius = 0.0f;
        bool clear = false;
    };

    std::optional<double> _lastSample; // game time of the last sample
    int _playerOverlaps = 0;
    int _otherOverlaps = 0;
    float _deepest = 0.0f;
    std::string _first;
    int _playerFurniture = 0;
    int _otherFurniture = 0;
    float _deepestFurniture = 0.0f;
    std::string _firstFurniture;
    const Scene* _scanned = nullptr;   // the scene the kept pieces belong to
    std::uint64_t _boxesGeneration = 0; // its TreeGeneration when the boxes were found
    std::vector<Component*> _born; // scratch: visuals made since the last sample
    std::vector<Ref<Visual>> _wallPieces, _figurePieces; // in the scene's order of its visuals
    std::vector<Ref<NavMeshBox>> _boxPieces;             // in the scene's order of its boxes
    std::vector<const Visual*> _walls, _figures;  // scratch of one sample
    std::vector<const NavMeshBox*> _furniture;   // scratch of one sample
    std::vector<FloorRect> _wallRects, _furnitureRects; // their outlines, in the same order
    std::vector<OutlineKey> _wallKeys, _furnitureKeys;  // what those outlines were worked out from
    OutlineGrid _wallGrid, _furnitureGrid;
    bool _outlinesKept = false;  // the outlines and grids hold a sample's pieces
    LastLook<FigureSeen> _seen;  // figure (its visual's id) -> its last sample
    std::vector<unsigned> _near; // scratch: the outlines near one figure
};
