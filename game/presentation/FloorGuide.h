#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Color.h"
#include "engine/data/FieldReader.h"

class MissionManager;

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
    // Metres either end may move before the path is planned again; well under a dot's
    // width, and a walker covers it in a few frames.
    static constexpr float ReplanDistance = 0.05f;
    Color color{0.18f, 0.8f, 0.44f, 0.9f};

    static void Describe(FieldList<FloorGuide>& f);

    void Start() override;
    void Update() override;

    [[nodiscard]] int DotsShown() const { return _dotsShown; }
    // The path the dots lie on, player first; empty while hidden.
    [[nodiscard]] const std::vector<Vector3>& Path() const { return _path; }

    // Points every `spacing` metres along a path of corners, from `startGap` on, at most `limit`.
    [[nodiscard]] static std::vector<Vector3> DotsAlong(const std::vector<Vector3>& corners, float spacing,
                                                        float startGap, int limit);

private:
    void Refresh();
    void Hide();
    [[nodiscard]] const Transform* Target() const;

    std::vector<GameObject*> _dots; // children of this object, owned by the scene
    std::vector<Vector3> _path;
    // Where the shown path was planned from and to, and on which build of the mesh: a
    // player standing at a pad or the desk keeps the same path, so it is not planned again.
    Vector3 _plannedFrom{0.0f}, _plannedTo{0.0f};
    int _plannedBuild = -1;
    int _dotsShown = 0;
    float _sinceRefresh = 0.0f; // seconds
};
