#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "engine/tween/Tween.h"
#include "game/core/IPoolFactory.h"
#include "game/economy/IScreenProjector.h"
#include "game/economy/StarDataSO.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataStar.h"

class Text;
class Image;
class RectTransform;

// The one place where the wallet and the star meter change: writes every change through
// the saved records, keeps the head-up labels and the star bar in step, and flies coin
// and star icons to their counters. Registered in the scene as itself. Uses the pool
// factory and the two records; the flying icons belong to their pools.
class CollectionUpdater : public Component {
public:
    static void Describe(FieldList<CollectionUpdater>& f);
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &CollectionUpdater::Construct); }
    void Construct(IPoolFactory* poolFactory, RDataMoney* rDataMoney, RDataStar* rDataStar);

    // Shows the saved balance (plain digits), stars over their goal, the bar and the level.
    void Init();
    // Adds collected money to the wallet.
    void CollectEarnWithoutUI(int amount);
    // Takes a payment out of the wallet (no animation; callers pay at most the balance).
    void DropMoneyWithAnimation(int amount);
    // Adds stars and completes at most one star level.
    void CollectStar(int starCount);
    // Money credited since the scene started (collected, rewarded, given); a goal of earning counts from it.
    [[nodiscard]] long long EarnedThisRun() const { return _earnedThisRun; }
    // A coin icon flies from the item to the wallet label; the wallet does not change.
    void CollectEarnWithUI(Transform& collectItem);
    // A star icon flies to the star counter; nothing changes.
    void CollectEarnWithUIStar(Transform& collectItem);

    GameObject* collectTarget = nullptr;     // where coins fly to on the head-up display
    GameObject* collectStarTarget = nullptr; // where stars fly to
    float collectDuration = 1.0f;            // seconds of one icon flight
    Text* moneyText = nullptr;
    std::shared_ptr<StarDataSO> starDataSO;
    RectTransform* starIcon = nullptr; // punched on every star gain
    Text* starText = nullptr;          // "stars/goal"
    Text* starLevelText = nullptr;     // level counted from 1
    Image* starProgressImage = nullptr;

    static constexpr float StarBarSeconds = 0.6f; // a gain eases the bar in this long (and as long again through a level)

private:
    // Star label and bar for this total against this goal; the bar jumps there (a start)
    // or eases there (a gain), through full first when the gain completed a level.
    void ShowStars(int stars, int need, bool ease = false, bool levelUp = false);
    void EaseStarBar(float from, float to, std::function<void()> then);
    [[nodiscard]] int GoalForLevel(int level) const;
    void Fly(PoolsEnum icon, Transform& collectItem, GameObject* target, bool showBalanceOnArrival);
    void Arrived(GameObject& icon, bool showBalance); // the icon goes back to its pool
    static void SetLabel(Text* label, const std::string& text);

    IPoolFactory* _poolFactory = nullptr;
    long long _earnedThisRun = 0; // money; the sum of every positive credit
    RDataMoney* _rDataMoney = nullptr;
    RDataStar* _rDataStar = nullptr;
    Tween _starBarTween; // the bar's easing under way
    std::unique_ptr<MainCameraProjector>
        _defaultProjector; // made on the first flight; used without a projector service
};
