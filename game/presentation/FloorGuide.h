#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Color.h"
#include "engine/data/FieldReader.h"

class MissionManager;
class NavWorld;

// A dotted path on the floor from the player to the open mission's target, along the
// navigation path, so the way to the next pad is plain even when the pad is off screen.
// Shown whenever a mission is open and the player is not already there; hidden during
// camera flights and panels (the game state is not Running or a wing). The dots are its
// own children, made once; the mission list and the player are found by scene search.
class FloorGuide : public Component {
public:
    float spacing = 0.9f;         // metres between dots, > 0
    int maxDots = 40;             // dots made once; a longer path shows its first stretch
    float startGap = 0.8f;        // metres of path left clear in front of the player
    float arrivedDistance = 1.5f; // metres from the target at which the guide hides
    float refreshSeconds = 0.2f;  // how often the path is planned again, > 0
    // Metres either end may move before the dots are laid again; well under a dot's
    // width, and a walker covers it in a few frames. The target moving this far is a new plan.
    static constexpr float ReplanDistance = 0.05f;
    // Metres the player may stand beside the planned path and still be walked on along it
    // instead of planned for afresh. The mesh is cut back from walls by the walker's
    // radius and a path's bends hug those cut edges, so a player this near the path sees
    // the next bend straight ahead, just as a fresh plan would show it.
    static constexpr float StrayDistance = 0.5f;
    Color color{0.18f, 0.8f, 0.44f, 0.9f};

    static void Describe(FieldList<FloorGuide>& f);

    void Start() override;
    void Update() override;

    [[nodiscard]] int DotsShown() const { return _dotsShown; }
    // The path the dots lie on, player first; empty while hidden.
    [[nodiscard]] const std::vector<Vector3>& Path() const { return _path; }
    // Paths planned on the navigation mesh since Start; a walk along the shown path plans none.
    [[nodiscard]] int Plans() const { return _plans; }

    // Points every `spacing` metres along a path of corners, from `startGap` on, at most `limit`.
    [[nodiscard]] static std::vector<Vector3> DotsAlong(const std::vector<Vector3>& corners, float spacing,
                                                        float startGap, int limit);
    // The same into dots, emptied first, keeping its room.
    static void DotsAlong(const std::vector<Vector3>& corners, float spacing, float startGap, int limit,
                          std::vector<Vector3>& dots);

private:
    void Refresh();
    void Hide();
    // Plans from the player to the target into _planned; false when there is no way.
    bool Plan(const NavWorld& nav, int build, const Vector3& from, const Vector3& to);
    // The rest of the planned path from the player, who stands within StrayDistance of
    // it, into _path; false when the player has strayed farther.
    bool WalkOn(const Vector3& from);
    [[nodiscard]] const Transform* Target() const;

    std::vector<GameObject*> _dots; // children of this object, owned by the scene
    std::vector<Vector3> _planned;  // corners of the last plan, from the player then to the target
    std::vector<Vector3> _path;     // what the dots lie on: the planned corners from the player now
    std::vector<Vector3> _dotPoints; // kept between refreshes for its room
    // Where the dots were laid from, where the plan went to and on which build of the mesh:
    // a player standing at a pad or the desk keeps the same dots, and a walk along them the plan.
    Vector3 _shownFrom{0.0f}, _plannedTo{0.0f};
    int _plannedBuild = -1;
    // The walkable point nearest the target, as found for that target on that build of the mesh.
    Vector3 _endOf{0.0f};
    int _endBuild = -1;
    std::optional<Vector3> _end;
    int _plans = 0;
    int _dotsShown = 0;
    float _sinceRefresh = 0.0f; // seconds
};
