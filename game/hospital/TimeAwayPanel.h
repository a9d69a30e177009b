#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"
#include "engine/data/FieldReader.h"
#include "game/economy/GameEconomySO.h"

class ExaminationRoom;
class GameObject;
class IGameStateBroker;
class RewardedScript;
class Text;

// "While you were away": when the game starts after at least five minutes closed, the
// opened examination rooms have earned at the away rate, for at most two hours, and a
// panel offers it: taken with one tap, or doubled by a rewarded ad that plays to the end
// (a closed-early ad gives the plain amount still on offer). The away rate, from the
// level's economy: every opened examination room treats one patient every eight minutes
// at the fee its level pays in play (examinationRoomRevenueList notes, plus what its bought
// fee levels add, at the note value),
// about a tenth of what the same rooms earn with the player there: coming back pays, but
// never more than playing.
//
// The last-seen time (UTC seconds) is saved as "LAST_SEEN" at start and every few
// seconds of play; a clock gone backwards or more than a year ahead gives nothing and a
// log line. The panel sets FocusUI while open, as the special items' panel does.
// Injected below an Injector marker; owns nothing but its panel's state.
class TimeAwayPanel : public Component, public ISignalReceiver {
public:
    static constexpr const char* kLastSeenKey = "LAST_SEEN";
    static constexpr std::int64_t kMinimumAwaySeconds = std::int64_t{5} * 60;
    static constexpr std::int64_t kCappedAwaySeconds = std::int64_t{2} * 60 * 60;
    static constexpr std::int64_t kLongestAwaySeconds = std::int64_t{366} * 24 * 60 * 60; // beyond: a clock gone wrong
    static constexpr int kMinutesPerAwayPatient = 8;
    static constexpr float kSaveEverySeconds = 10.0f; // how stale the saved last-seen time may get

    GameObject* panel = nullptr;
    Text* amountLabel = nullptr; // "+N money"
    Text* awayLabel = nullptr;   // "You were away 1 h 20 min"
    RewardedScript* rewardedScript = nullptr;
    std::shared_ptr<GameEconomySO> gameEconomySO;
    int noteValue = 5; // money per banknote, as the player's pickup counts it

    static void Describe(FieldList<TimeAwayPanel>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameStateBroker* gameStateBroker);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool OnSignal(const std::string& method, const std::string& argument) override;

    // What the rooms earned in `awaySeconds` (capped at two hours); 0 under five minutes.
    [[nodiscard]] int EarningsFor(std::int64_t awaySeconds) const;
    // The player's answers: take the amount, or ask for the rewarded ad that doubles it.
    void TakeEarnings();
    void DoubleEarnings();

    [[nodiscard]] int Offered() const { return _offered; } // what the panel offered at this start, 0 when none
    [[nodiscard]] bool IsOpen() const { return _offered > 0 && !_answered; }
    [[nodiscard]] bool Checked() const { return _checked; } // Start has looked at the time away

    // UTC seconds now; tests and the sim set the start's clock through the saved time instead.
    [[nodiscard]] static std::int64_t NowSeconds();

private:
    void SaveLastSeen();
    void Close(int amount);
    [[nodiscard]] int MoneyPerRoomMinute(const ExaminationRoom& room) const;

    IGameStateBroker* _gameStateBroker = nullptr;
    int _offered = 0;
    bool _answered = false;
    bool _checked = false;
    float _sinceSave = 0.0f; // seconds of play since LAST_SEEN was last written
};
