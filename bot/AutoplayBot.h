#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <vector>

#include "bot/BotGoal.h"
#include "bot/FingerStick.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/input/IFingerSource.h"

class GameObject;
class GameSystem;
class World;

// Plays the game as a player would: it reads the scene the way a player reads the
// screen (who waits at the desk, where money lies, which pad it can afford, which room
// is dirty) and answers only with one finger: held and pushed on the joystick to walk a
// navigation path, lifted to stand still, tapped on a panel's button. It never calls
// game code. While a full-screen ad is on screen it lets go of the screen and waits, as
// a player watching the ad would. Special items on offer are claimed with the ad or
// declined, half and half, drawn from its own generator seeded by the run's seed so that
// the game's random numbers stay the game's. It buys upgrades from the HUD's upgrade
// panel when the wallet pays them and still covers the cheapest pad on show (zones
// first); once every zone is open, whenever the wallet pays the cheapest. Added to the InputSystem, which owns it;
// polled at the start of every input step.
class AutoplayBot : public IFingerSource {
public:
    explicit AutoplayBot(World& world, uint32_t seed = 1) : _world(world), _choices(seed) {}

    // Goals and their reasons are written here as they change (`clinic sim --bot-log`); null: silent.
    void SetLog(std::ostream* log) { _log = log; }

    void Poll(InputSystem& input, double time) override;

    [[nodiscard]] const BotGoal& CurrentGoal() const { return _goal; }
    [[nodiscard]] int Taps() const { return _finger.Taps(); }
    [[nodiscard]] int GoalsGivenUp() const { return _givenUp; }

    static constexpr double DecisionSeconds = 0.25;   // how often the bot looks round for a better goal
    static constexpr double StuckSeconds = 4.0;       // no headway this long: the goal is put aside
    static constexpr double PutAsideSeconds = 15.0;   // how long a goal that got stuck stays aside
    static constexpr double OfferAsideSeconds = 90.0; // a special item just offered is left alone this long
    static constexpr double ShopLookSeconds = 5.0;    // how often the bot weighs the upgrades

private:
    void Walk(InputSystem& input, double time);
    void AnswerPanel(InputSystem& input, double time);
    // The upgrade panel: the upgrade worth buying now, else close. True when the panel is open.
    bool AnswerUpgradePanel(InputSystem& input, double time);
    // Taps the HUD's upgrade button when something there is worth its price; true when it tapped.
    bool VisitShop(InputSystem& input, double time);
    // Whether the panel now shown offers a special item; decides on a new offer.
    bool OfferShown(double time);
    [[nodiscard]] bool AdOnScreen() const;
    void LogGoal(const BotGoal& goal, double time);
    void LogLine(double time, const std::string& text);
    void Plan(const Vector3& from);
    // Keeps the headway of the goal being left, for a return to it within ReturnSeconds.
    void LeaveGoal(double time);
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
    double _nextShopLook = 0.0;      // game seconds: when the bot weighs the upgrades again
    double _headwayTime = 0.0;       // game seconds when the distance last shrank well
    float _headwayDistance = 0.0f;   // metres to the goal at that moment
    std::map<int, double> _putAside; // goal object id -> game seconds it may be chosen again
    struct GoalHeadway {
        int objectId = 0;      // the goal's object
        double since = 0.0;    // game seconds of the last good progress
        float distance = 0.0f; // metres to the goal then
        double left = 0.0;     // game seconds the goal was last given up for another
    };
    // Goals left for another just now, one per object; a handful at most, kept in a list
    // that keeps its room, since goals change every few seconds.
    std::vector<GoalHeadway> _lastHeadway;
    // The walkable point nearest the goal, as found for that target on that build of the mesh.
    struct GoalEnd {
        Vector3 of{0.0f};
        int build = -1;
        std::optional<Vector3> floor;
    };
    GoalEnd _goalEnd;
    int _givenUp = 0;
    Random _choices;              // the bot's own draws: claim or decline an offer
    bool _offerOpen = false;      // the special item panel was up in the last poll
    bool _watchOffer = false;     // this offer is claimed with the ad (else declined)
    int _offeredItem = 0;         // instance id of the item on offer
    bool _underAd = false;        // a full-screen ad was on screen in the last poll
    double _pausedSeconds = 0.0;  // the world's paused seconds at the last poll
    double _sidestepUntil = 0.0;  // game seconds: steering aside until then after getting stuck
    Vector3 _sidestep{0.0f};      // world direction of that step, metres
    std::ostream* _log = nullptr; // not owned
};
