/*
 * Pays the player for the time the game was closed. Start compares the stored last-seen second
 * with the clock, prices the gap from the active examination rooms and, if that comes to anything,
 * opens the panel and gives the UI the focus. Signals then lead through TakeEarnings or
 * DoubleEarnings to Close, which credits the wallet, hides the panel and sets the game running
 * again. Meanwhile Update and OnDestroy renew the stored second, from which the next Start
 * measures.
 */
#include "game/hospital/TimeAwayPanel.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/IObjectResolver.h"
#include "engine/ui/Text.h"
#include "game/boot/RewardedScript.h"
#include "game/core/IGameStateBroker.h"
#include "game/economy/CollectionUpdater.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/Upgrades.h"
#include "platform/ISaveStore.h"

void TimeAwayPanel::Describe(FieldList<TimeAwayPanel>& f) {
    f.Field("panel", &TimeAwayPanel::panel)
        .Field("amountLabel", &TimeAwayPanel::amountLabel)
        .Field("awayLabel", &TimeAwayPanel::awayLabel)
        .Field("rewardedScript", &TimeAwayPanel::rewardedScript)
        .Field("gameEconomySO", &TimeAwayPanel::gameEconomySO)
        .Field("noteValue", &TimeAwayPanel::noteValue);
}

void TimeAwayPanel::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &TimeAwayPanel::Construct); }

void TimeAwayPanel::Construct(IGameStateBroker* gameStateBroker) { _gameStateBroker = gameStateBroker; }

std::int64_t TimeAwayPanel::NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int TimeAwayPanel::MoneyPerRoomMinute(const ExaminationRoom& room) const {
    if (!gameEconomySO || gameEconomySO->examinationRoomRevenueList.empty()) return 0;
    const auto& list = gameEconomySO->examinationRoomRevenueList;
    // Clamped to the list at both ends: with three entries, level -1 reads entry 0 and level 5
    // reads entry 2. The subtraction cannot wrap, because an empty list has already returned.
    const size_t level = std::min(static_cast<size_t>(std::max(0, room.GetRoomLevelIndex())), list.size() - 1);
    // A room's bought fee levels raise what it earns away as they raise its fee in play.
    const auto* upgrades = GetWorld().GetScene().FindObjectOfType<Upgrades>(true);
    const int notes = list[level] + (upgrades ? upgrades->FeeNotes(room) : 0);
    return notes * noteValue / kMinutesPerAwayPatient; // see the class comment
}

int TimeAwayPanel::EarningsFor(std::int64_t awaySeconds) const {
    if (awaySeconds < kMinimumAwaySeconds) return 0;
    // The cap is applied in seconds, then only whole minutes count: 119 s would make 1 minute.
    const std::int64_t minutes = std::min(awaySeconds, kCappedAwaySeconds) / 60;
    std::int64_t perMinute = 0;
    for (const ExaminationRoom* room : GetWorld().GetScene().FindObjectsOfType<ExaminationRoom>())
        if (room->GetGameObject().ActiveInHierarchy()) perMinute += MoneyPerRoomMinute(*room);
    // Summed in 64 bits and limited to 536870911, so that the doubling in DoubleEarnings still
    // fits an int.
    return static_cast<int>(std::min<std::int64_t>(perMinute * minutes, INT32_MAX / 4));
}

void TimeAwayPanel::Start() {
    _checked = true;
    if (panel) panel->SetActive(false);
    ISaveStore* store = GetWorld().Service<ISaveStore>();
    if (!store) return;
    const std::int64_t now = NowSeconds();
    // Both reads must come before SaveLastSeen, which overwrites the key with the present second;
    // read afterwards, the time away would come out as zero.
    const std::optional<SaveValue> saved = store->GetValue(kLastSeenKey);
    const std::int32_t lastSeen = store->GetInt(kLastSeenKey, 0);
    SaveLastSeen();
    if (!saved || lastSeen <= 0) return; // a first start: never away
    const std::int64_t away = now - lastSeen;
    if (away < 0 || away > kLongestAwaySeconds) {
        Debug::LogWarning("TimeAwayPanel: the clock says {} s since the game was last seen; a clock gone backwards or "
                          "jumped so far earns nothing",
                          away);
        return;
    }
    _offered = EarningsFor(away);
    if (_offered <= 0) return;
    if (amountLabel) {
        // Built in place: g++ 12 at -O2 misreads "+" + string as an overlapping copy.
        std::string amount = std::to_string(_offered);
        amount.insert(0, 1, '+');
        amountLabel->text = amount + " money";
    }
    if (awayLabel) {
        // The same cap as in EarningsFor, so the time shown is the time paid for. 135 minutes read
        // "2 h 15 min", 45 read "45 min".
        const std::int64_t minutes = std::min(away, kCappedAwaySeconds) / 60;
        awayLabel->text = "Your rooms worked for " + (minutes >= 60 ? std::to_string(minutes / 60) + " h " : "") +
                          std::to_string(minutes % 60) + " min";
    }
    if (panel) panel->SetActive(true);
    if (_gameStateBroker) _gameStateBroker->SetGameFocusUI();
}

void TimeAwayPanel::Update() {
    _sinceSave += Time().deltaTime;
    if (_sinceSave >= kSaveEverySeconds) SaveLastSeen();
}

void TimeAwayPanel::OnDestroy() {
    // A last stamp on the way out, so the time since the latest periodic save is not counted as
    // time away.
    if (GetWorld().Service<ISaveStore>()) SaveLastSeen();
}

void TimeAwayPanel::SaveLastSeen() {
    _sinceSave = 0.0f;
    ISaveStore* store = GetWorld().Service<ISaveStore>();
    const std::int64_t now = NowSeconds();
    // The second is stored in 32 bits; a clock value outside that range is not written, and the
    // earlier stamp stays.
    if (!store || now <= 0 || now >= INT32_MAX) return;
    // Within the same second the store holds this already (a headless run plays ten
    // seconds in a few milliseconds): writing it again would change nothing.
    if (store->HasKey(kLastSeenKey) && store->GetInt(kLastSeenKey, 0) == static_cast<std::int32_t>(now)) return;
    store->SetInt(kLastSeenKey, static_cast<std::int32_t>(now));
}

bool TimeAwayPanel::OnSignal(const std::string& method, const std::string&) {
    if (method == "TakeEarnings") {
        TakeEarnings();
        return true;
    }
    if (method == "DoubleEarnings") {
        DoubleEarnings();
        return true;
    }
    return false;
}

void TimeAwayPanel::TakeEarnings() {
    if (!IsOpen()) return;
    Close(_offered);
}

void TimeAwayPanel::DoubleEarnings() {
    if (!IsOpen()) return;
    if (!rewardedScript) {
        TakeEarnings();
        return;
    }
    // Only a reward earned to the end doubles; without an ad ready nothing happens and the panel stays.
    rewardedScript->ShowRewardedAd(
        SpecialItemType::MoneyBox,
        [this, alive = Ref<TimeAwayPanel>(this)] {
            // The reward arrives later, when the panel may have been destroyed or already
            // answered; both are tested again so that one offer is not paid twice.
            if (alive && IsOpen()) Close(_offered * 2);
        },
        nullptr);
}

void TimeAwayPanel::Close(int amount) {
    // The offer counts as answered and the game goes on even when no wallet is found; the amount
    // is then only logged.
    _answered = true;
    if (auto* wallet = GetWorld().GetScene().FindObjectOfType<CollectionUpdater>(true))
        wallet->CollectEarnWithoutUI(amount);
    else
        Debug::LogError(
            "TimeAwayPanel: no wallet (CollectionUpdater) in the scene; {} money while away could not be credited",
            amount);
    if (panel) panel->SetActive(false);
    if (_gameStateBroker) _gameStateBroker->SetGameRunning();
}
