#include "bot/AutoplayBot.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <cctype>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "bot/BotGoalPicker.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameSystem.h"
#include "game/hospital/UpgradePanel.h"
#include "game/hospital/Upgrades.h"
#include "game/progression/OpenScript.h"
#include "game/progression/SpecialItemManager.h"
#include "platform/ads/IAdMediation.h"

namespace {

constexpr double PlanSeconds = 0.5;       // paths are planned again this often: doors open, agents move
constexpr double PanelTapSeconds = 0.5;   // a panel gets time to react between two taps
constexpr float CornerReached = 0.3f;     // metres: a path corner this near is passed
constexpr float Headway = 0.3f;           // metres the distance must shrink to count as progress
constexpr float SnapDistance = 3.0f;      // metres a goal off the mesh may lie from walkable floor
constexpr float Retarget = 0.5f;          // metres a goal may move before it counts as a new one
constexpr int PanelTapsBeforeClosing = 3; // a panel that stays after this many taps gets closed
constexpr double ReturnSeconds = 2.0;     // a goal taken up again this soon keeps its headway clock
constexpr double NoteAsideSeconds = 60.0; // a note out of reach is left alone this long
constexpr double SidestepSeconds = 0.6;   // a step aside after getting stuck, about a metre and a half
constexpr float SidestepMetres = 2.0f;    // how far aside the stick points meanwhile
constexpr double SerumAsideSeconds = 3.0; // long enough to step back from a serum and walk into it again

float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector3(a.x - b.x, 0.0f, a.z - b.z)); }

bool Focused(GameState state) {
    return state == GameState::FocusRoom || state == GameState::FocusTutorial || state == GameState::FocusUI;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// How much a player wants to press a button with this name: rewards first, closing last.
int Appeal(const std::string& name, bool wantsToClose) {
    const std::string n = Lower(name);
    static constexpr std::array<const char*, 8> yes = {"claim",   "watch", "reward", "get",
                                                       "upgrade", "buy",   "ok",     "yes"};
    static constexpr std::array<const char*, 4> no = {"close", "no", "skip", "exit"};
    for (const char* word : no)
        if (n.find(word) != std::string::npos) return wantsToClose ? 3 : 1;
    for (const char* word : yes)
        if (n.find(word) != std::string::npos) return wantsToClose ? 1 : 3;
    return 2;
}

// The upgrade worth buying now, if any: the cheapest the wallet pays. Before the last zone
// a purchase must leave the cheapest pad on show paid for, so the zones come first.
std::optional<UpgradeKind> WantedUpgrade(const Scene& scene, const Upgrades& shop) {
    const int wallet = shop.Wallet();
    int keep = 0;
    if (!shop.AfterLastZone()) {
        keep = std::numeric_limits<int>::max();
        for (const OpenScript* zone : scene.ObjectsOfType<OpenScript>())
            if (zone->priceValue > 0 && zone->PadActive()) keep = std::min(keep, zone->priceValue);
        if (keep == std::numeric_limits<int>::max()) keep = 0;
    }
    std::optional<UpgradeKind> best;
    int bestPrice = 0;
    for (UpgradeKind kind : {UpgradeKind::WalkingSpeed, UpgradeKind::Carrying, UpgradeKind::RoomFee}) {
        const std::optional<int> price = shop.NextPrice(kind);
        if (!price || wallet - *price < keep) continue;
        if (!best || *price < bestPrice) {
            best = kind;
            bestPrice = *price;
        }
    }
    return best;
}

Button* ButtonNamed(const Scene& scene, std::string_view name) {
    for (Button* button : scene.ObjectsOfType<Button>())
        if (button->GetGameObject().Name() == name) return button;
    return nullptr;
}

} // namespace

GameObject* AutoplayBot::Player() {
    if (!_player) _player = _world.GetScene().FindWithTag("Player");
    return _player.Get();
}

bool AutoplayBot::AdOnScreen() const {
    const IAdMediation* ads = _world.Service<IAdMediation>();
    return ads && ads->IsShowingAd();
}

void AutoplayBot::LogLine(double time, const std::string& text) {
    if (!_log) return;
    *_log << "bot " << std::fixed << std::setprecision(2) << time << " s: " << text << "\n";
    _log->unsetf(std::ios::floatfield);
}

void AutoplayBot::LogGoal(const BotGoal& goal, double time) {
    if (!_log) return;
    std::string where;
    if (GameObject* player = Player()) {
        // Where the player stands, so a line that keeps coming back shows whether it moves at all.
        const Vector3 at = player->GetTransform().Position();
        std::ostringstream text;
        text << std::fixed << std::setprecision(1) << " from (" << at.x << ", " << at.z << ")";
        where = text.str();
    }
    LogLine(time, std::string(BotGoalName(goal.kind)) + (goal.reason.empty() ? "" : " (" + goal.reason + ")") + where);
}

bool AutoplayBot::OfferShown(double time) {
    const auto* offers = _world.GetScene().FindObjectOfType<SpecialItemManager>(true);
    const bool shown = offers && offers->specialItemPanel && offers->specialItemPanel->ActiveInHierarchy();
    if (shown && !_offerOpen) {
        // A player takes some offers and waves others away; which one is the seed's draw.
        _watchOffer = _choices.Range(0, 2) == 0;
        _offeredItem = _goal.kind == BotGoalKind::SpecialItem ? _goal.objectId : 0;
        LogLine(time, _watchOffer ? "special item offered: claims it and watches the ad"
                                  : "special item offered: declines it");
    }
    _offerOpen = shown;
    return shown;
}

void AutoplayBot::Poll(InputSystem& input, double time) {
    if (_finger.FinishTap(input)) return;
    // The ad covers the game: nothing on screen is the game's until it has gone.
    if (AdOnScreen()) {
        _finger.Lift(input);
        if (!_underAd) LogLine(time, "waits: a full-screen ad is on screen");
        _underAd = true;
        return;
    }
    _underAd = false;
    // The game was paused (an ad) since the last look: a player takes the thumb off and puts it down again.
    if (_world.PausedSeconds() != _pausedSeconds) {
        _pausedSeconds = _world.PausedSeconds();
        if (_finger.IsDown()) {
            _finger.Lift(input);
            LogLine(time, "the game was paused; lifts the finger and starts again");
            return;
        }
    }
    GameObject* player = Player();
    if (!player) {
        _finger.Lift(input); // the loading scene: nothing to steer yet
        return;
    }
    if (!_gameSystem) _gameSystem = _world.GetScene().FindObjectOfType<GameSystem>(true);
    const GameState state = _gameSystem ? _gameSystem->CurrentState() : GameState::Running;
    // A panel left over the whole screen takes every touch, whatever the game state says:
    // the joystick would never hear the finger, so the panel is answered first.
    if (Focused(state) || !_finger.HasFreeSpot(_world)) {
        _finger.Lift(input);
        if (state != GameState::FocusTutorial && !AnswerUpgradePanel(input, time)) AnswerPanel(input, time);
        return;
    }
    _panelTaps = 0;
    if (_offerOpen) {
        // Taken or declined, the item is left alone for a while: a declined one stays on show.
        _offerOpen = false;
        if (_offeredItem != 0) _putAside[_offeredItem] = time + OfferAsideSeconds;
        _offeredItem = 0;
    }
    if (VisitShop(input, time)) return;
    Walk(input, time);
}

bool AutoplayBot::VisitShop(InputSystem& input, double time) {
    if (time < _nextShopLook) return false;
    _nextShopLook = time + ShopLookSeconds;
    const Scene& scene = _world.GetScene();
    const auto* panel = scene.FindObjectOfType<UpgradePanel>(true);
    if (!panel || !panel->upgrades || !panel->hudButton || !WantedUpgrade(scene, *panel->upgrades)) return false;
    auto* ui = _world.GetSystem<UiSystem>();
    const Vector3 p = panel->hudButton->GetTransform().Position(); // a screen canvas places UI in pixels
    const Vector2 point(p.x, p.y);
    if (!ui || ui->ButtonAt(point) != panel->hudButton) return false;
    LogLine(time, "opens the upgrades: the wallet holds " + std::to_string(panel->upgrades->Wallet()));
    _finger.Tap(input, point);
    _nextTap = time + PanelTapSeconds;
    return true;
}

bool AutoplayBot::AnswerUpgradePanel(InputSystem& input, double time) {
    const Scene& scene = _world.GetScene();
    const auto* panel = scene.FindObjectOfType<UpgradePanel>(true);
    if (!panel || !panel->IsOpen() || !panel->upgrades) return false;
    if (time < _nextTap) return true;
    _nextTap = time + PanelTapSeconds;
    const std::optional<UpgradeKind> wanted = WantedUpgrade(scene, *panel->upgrades);
    Button* button = !wanted                               ? ButtonNamed(scene, "CloseUpgradesButton")
                     : *wanted == UpgradeKind::WalkingSpeed ? panel->speedButton
                     : *wanted == UpgradeKind::Carrying     ? panel->carryButton
                                                            : panel->roomFeeButton;
    if (!button) return true;
    const Vector3 p = button->GetTransform().Position();
    if (wanted) LogLine(time, "buys " + button->GetGameObject().Name());
    _finger.Tap(input, Vector2(p.x, p.y));
    return true;
}

void AutoplayBot::AnswerPanel(InputSystem& input, double time) {
    if (time < _nextTap) return;
    _nextTap = time + PanelTapSeconds;
    auto* ui = _world.GetSystem<UiSystem>();
    if (!ui) return;
    const bool declining = OfferShown(time) && !_watchOffer;
    const bool wantsToClose = declining || _panelTaps >= PanelTapsBeforeClosing;
    Button* best = nullptr;
    int bestAppeal = 0;
    Vector2 bestPoint{0.0f};
    for (Button* button : _world.GetScene().ObjectsOfType<Button>()) {
        const Vector3 p = button->GetTransform().Position(); // a screen canvas places UI in pixels
        const Vector2 point(p.x, p.y);
        if (ui->ButtonAt(point) != button) continue;
        const int appeal = Appeal(button->GetGameObject().Name(), wantsToClose);
        if (appeal > bestAppeal) {
            best = button;
            bestAppeal = appeal;
            bestPoint = point;
        }
    }
    if (!best) return;
    _finger.Tap(input, bestPoint);
    ++_panelTaps;
}

void AutoplayBot::Walk(InputSystem& input, double time) {
    GameObject* player = Player();
    const Vector3 at = player->GetTransform().Position();
    if (time >= _nextDecision) {
        _nextDecision = time + DecisionSeconds;
        const BotGoal next = BotGoalPicker(_log != nullptr).Pick(_world, *player, _putAside);
        if (next.kind != _goal.kind || next.objectId != _goal.objectId || Flat(next.target, _goal.target) > Retarget) {
            const bool other = next.kind != _goal.kind || next.objectId != _goal.objectId;
            if (other) {
                LogGoal(next, time);
                if (_goal.objectId != 0) LeaveGoal(time);
            }
            _goal = next;
            _path.clear();
            _nextPlan = time;
            _headwayTime = time;
            _headwayDistance = Flat(at, _goal.target);
            // Two goals that take turns (a note beside a dirty room it cannot be reached from)
            // must not reset each other's clock: one left a moment ago keeps its headway.
            auto back = std::find_if(_lastHeadway.begin(), _lastHeadway.end(),
                                     [&](const GoalHeadway& entry) { return entry.objectId == _goal.objectId; });
            if (other && back != _lastHeadway.end() && time - back->left < ReturnSeconds) {
                _headwayTime = back->since;
                _headwayDistance = std::min(_headwayDistance, back->distance);
            }
            std::erase_if(_lastHeadway, [&](const GoalHeadway& entry) { return time - entry.left >= ReturnSeconds; });
        }
    }
    if (_goal.kind == BotGoalKind::None) {
        _finger.Lift(input);
        return;
    }
    const float distance = Flat(at, _goal.target);
    if (_goal.standStill && (distance <= _goal.arriveRadius || _goal.Contains(at))) {
        _finger.Lift(input);
        _headwayTime = time;
        _headwayDistance = distance;
        return;
    }
    if (time >= _nextPlan) {
        _nextPlan = time + PlanSeconds;
        Plan(at);
    }
    // Walk-through goals are crossed, not reached: near the target the stick keeps pointing at it.
    // The first corner is where the player stood when the path was planned: behind it now.
    Vector3 towards = _goal.target;
    for (size_t i = 1; i < _path.size(); ++i)
        if (Flat(at, _path[i]) > CornerReached) {
            towards = _path[i];
            break;
        }
    // Pressed against something the path does not know of: a step aside before going on.
    if (time < _sidestepUntil) towards = at + _sidestep;
    _finger.Steer(_world, input, towards - at);
    CheckHeadway(at, time);
}

void AutoplayBot::LeaveGoal(double time) {
    const GoalHeadway left{_goal.objectId, _headwayTime, _headwayDistance, time};
    for (GoalHeadway& entry : _lastHeadway)
        if (entry.objectId == left.objectId) {
            entry = left;
            return;
        }
    _lastHeadway.push_back(left);
}

void AutoplayBot::Plan(const Vector3& from) {
    _path.clear();
    auto* navigation = _world.GetSystem<NavigationSystem>();
    if (!navigation) return;
    const NavWorld& nav = navigation->Nav();
    // The goal stays put between plans (a note that moved is a new goal), and the floor
    // under it stays until the mesh is rebuilt: its nearest floor is looked for once.
    if (_goalEnd.build != navigation->RebuildCount() || _goalEnd.of != _goal.target) {
        _goalEnd = {_goal.target, navigation->RebuildCount(), nav.SamplePosition(_goal.target, SnapDistance)};
    }
    const std::optional<Vector3>& end = _goalEnd.floor;
    if (!end) return;
    // The player walks on the mesh, so the plan's own snap of its start finds the floor
    // under it; into the kept list: planned twice a second, it keeps its room.
    nav.FindPath(from, *end, _path);
    // The last corner is the walkable point nearest the goal; the goal itself comes after it.
    _path.push_back(_goal.target);
}

void AutoplayBot::CheckHeadway(const Vector3& position, double time) {
    const float distance = Flat(position, _goal.target);
    if (distance < _headwayDistance - Headway) {
        _headwayDistance = distance;
        _headwayTime = time;
        return;
    }
    if (time - _headwayTime < StuckSeconds) return;
    // No way there for now (a closed door, a crowd): try something else for a while.
    // A note that cannot be reached now (on a bed, behind a counter) stays so for long.
    const double aside = _goal.kind == BotGoalKind::Note        ? NoteAsideSeconds
                         : _goal.kind == BotGoalKind::Dispenser ? SerumAsideSeconds
                                                                : PutAsideSeconds;
    if (_goal.objectId != 0) _putAside[_goal.objectId] = time + aside;
    LogLine(time, std::string("gives up on the ") + BotGoalName(_goal.kind) + ": no headway for a while");
    // Across the way it could not go, to the left and the right by turns.
    const Vector3 way = _goal.target - position;
    Vector3 side(-way.z, 0.0f, way.x);
    side = glm::length(side) > 0.01f ? glm::normalize(side) : Vector3(1.0f, 0.0f, 0.0f);
    _sidestep = side * (_givenUp % 2 == 0 ? SidestepMetres : -SidestepMetres);
    _sidestepUntil = time + SidestepSeconds;
    ++_givenUp;
    _goal = {};
    _nextDecision = time;
}
