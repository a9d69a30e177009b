#pragma once
#include <map>
#include <vector>

#include "bot/BotGoal.h"
#include "bot/FingerStick.h"
#include "engine/core/Component.h"
#include "engine/input/IFingerSource.h"

class GameObject;
class GameSystem;
class World;

// Plays the game as a player would: it reads the scene the way a player reads the
// screen (who waits at the desk, where money lies, which pad it can afford, which room
// is dirty) and answers only with one finger: held and pushed on the joystick to walk a
// navigation path, lifted to stand still, tapped on a panel's button. It never calls
// game code. Added to the InputSystem, which owns it; polled at the start of every
// input step.
class AutoplayBot : public IFingerSource {
public:
    explicit AutoplayBot(World& world) : _world(world) {}

    void Poll(InputSystem& input, double time) override;

    [[nodiscard]] const BotGoal& CurrentGoal() const { return _goal; }
    [[nodiscard]] int Taps() const { return _finger.Taps(); }
    [[nodiscard]] int GoalsGivenUp() const { return _givenUp; }

    static constexpr double DecisionSeconds = 0.25; // how often the bot looks round for a better goal
    static constexpr double StuckSeconds = 4.0;     // no headway this long: the goal is put aside
    static constexpr double PutAsideSeconds = 15.0; // how long a goal that got stuck stays aside

private:
    void Walk(InputSystem& input, double time);
    void AnswerPanel(InputSystem& input, double time);
    void Plan(const Vector3& from);
    void CheckHeadway(const Vector3& position, double time);
    [[nodiscard]] GameObject* Player();

    World& _world;
    FingerStick _finger;
    BotGoal _goal;
    Ref<GameObject> _player;
    Ref<GameSystem> _gameSystem;
    int _panelTaps = 0;              // taps on the panel now shown
    std::vector<Vector3> _path;      // corners from the player to the goal, world metres
    double _nextDecision = 0.0;      // game seconds
    double _nextPlan = 0.0;          // game seconds
    double _nextTap = 0.0;           // game seconds
    double _headwayTime = 0.0;       // game seconds when the distance last shrank well
    float _headwayDistance = 0.0f;   // metres to the goal at that moment
    std::map<int, double> _putAside; // goal object id -> game seconds it may be chosen again
    int _givenUp = 0;
};
