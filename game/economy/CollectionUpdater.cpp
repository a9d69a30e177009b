/*
 * Changes the money and star records and shows the result in the labels and the star bar. Each
 * change goes to the record first, and the display is then filled from what the record returns.
 * Construct must run before money or stars are collected, since those methods use the record
 * pointers unchecked. Icon flights are separate from the accounting: Fly takes an icon from the
 * pool and moves it, and Arrived gives it back, refreshing the balance label for a coin.
 */
#include "game/economy/CollectionUpdater.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/pool/PoolManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SoundCue.h"
#include "game/economy/GlobalFunctions.h"

void CollectionUpdater::Describe(FieldList<CollectionUpdater>& f) {
    f.Field("collectTarget", &CollectionUpdater::collectTarget)
        .Field("collectStarTarget", &CollectionUpdater::collectStarTarget)
        .Field("collectDuration", &CollectionUpdater::collectDuration)
        .Field("moneyText", &CollectionUpdater::moneyText)
        .Field("starDataSO", &CollectionUpdater::starDataSO)
        .Field("starIcon", &CollectionUpdater::starIcon)
        .Field("starText", &CollectionUpdater::starText)
        .Field("starLevelText", &CollectionUpdater::starLevelText)
        .Field("starProgressImage", &CollectionUpdater::starProgressImage);
}

void CollectionUpdater::Construct(IPoolFactory* poolFactory, RDataMoney* rDataMoney, RDataStar* rDataStar) {
    _poolFactory = poolFactory;
    _rDataMoney = rDataMoney;
    _rDataStar = rDataStar;
    // Comes last because Init reads both records at once.
    Init();
}

void CollectionUpdater::Init() {
    if (!starDataSO || starDataSO->starList.empty())
        Debug::LogError("CollectionUpdater '{}': starDataSO has no star levels; the star goal reads 0", Name());
    SetLabel(moneyText, GlobalFunctions::FormatNumberOrMax(_rDataMoney->GetMoneyValue()));
    const int level = _rDataStar->GetStarLevelValue();
    ShowStars(_rDataStar->GetStarValue(), GoalForLevel(level));
    // The record counts levels from 0: a stored level 0 is shown as "1".
    SetLabel(starLevelText, std::to_string(level + 1));
}

void CollectionUpdater::CollectEarnWithoutUI(int amount) {
    // Payments go through DropMoneyWithAnimation and do not lower this total: earning 50 and then
    // spending 30 leaves it at 50.
    if (amount > 0) _earnedThisRun += amount;
    _rDataMoney->MoneyIncrease(amount);
    SetLabel(moneyText, GlobalFunctions::FormatNumberOrMax(_rDataMoney->GetMoneyValue()));
}

void CollectionUpdater::DropMoneyWithAnimation(int amount) {
    _rDataMoney->MoneyIncrease(-amount);
    SetLabel(moneyText, GlobalFunctions::FormatNumberOrMax(_rDataMoney->GetMoneyValue()));
}

void CollectionUpdater::CollectStar(int starCount) {
    _rDataStar->StarIncrease(starCount);
    const int stars = _rDataStar->GetStarValue();
    // This is the goal of the level still in progress, read before any level increase. If it is 10
    // and the total reaches 11, the level goes up and `need` is replaced by the next goal; with 25
    // there, the label reads "11/25", as the total is not reset here.
    int need = GoalForLevel(_rDataStar->GetStarLevelValue());
    if (starIcon) Tween::PunchScale(starIcon->GetTransform(), Vector3(0.5f), 0.5f, 10, 1.0f);
    const bool levelUp = stars >= need;
    if (levelUp) {
        // One level per gain, however many goals the total has passed.
        _rDataStar->StarLevelIncrease(1);
        const int level = _rDataStar->GetStarLevelValue();
        SetLabel(starLevelText, std::to_string(level + 1));
        need = GoalForLevel(level);
        PlaySoundCue(GetWorld(), SoundEffect::StarLevel);
    }
    ShowStars(stars, need, true, levelUp);
}

void CollectionUpdater::CollectEarnWithUI(Transform& collectItem) {
    Fly(PoolsEnum::CoinUI, collectItem, collectTarget, true);
}

void CollectionUpdater::CollectEarnWithUIStar(Transform& collectItem) {
    Fly(PoolsEnum::StarUI, collectItem, collectStarTarget, false);
}

void CollectionUpdater::ShowStars(int stars, int need, bool ease, bool levelUp) {
    SetLabel(starText, std::to_string(stars) + "/" + std::to_string(need));
    if (!starProgressImage) return;
    // Stops the running ease before the bar is read and written, or it would go on overwriting the
    // fill. A gain in the middle of an ease therefore starts from the fill shown at that moment.
    _starBarTween.Kill();
    // SetFillAmount clamps the share and logs a goal of 0; its answer is where the bar ends.
    const float from = starProgressImage->FillAmount();
    // The casts avoid integer division, which would turn 5/20 into 0 instead of 0.25. The bar is
    // set to its final share at once; without easing, that is already the result.
    starProgressImage->SetFillAmount(static_cast<float>(stars) / static_cast<float>(need));
    const float to = starProgressImage->FillAmount();
    if (!ease) return;
    if (!levelUp) {
        EaseStarBar(from, to, {});
        return;
    }
    // The level just completed fills up to the end, then the next one starts from empty.
    Ref<CollectionUpdater> self(this);
    // With the bar at 0.8 and a new share of 0.44, it runs from 0.8 to 1, then from 0 to 0.44.
    // `to` was worked out against the new goal, so the second run ends where the label says. The
    // Ref skips that run if this component is gone by then.
    EaseStarBar(from, 1.0f, [self, to] {
        if (self) self->EaseStarBar(0.0f, to, {});
    });
}

void CollectionUpdater::EaseStarBar(float from, float to, std::function<void()> then) {
    if (!starProgressImage) return;
    // ShowStars has left the bar at its final share, so it must go back to the start, or the end
    // value could show before the ease begins.
    starProgressImage->SetFillAmount(from);
    Ref<Image> bar(starProgressImage);
    _starBarTween = Tween::Value(*this, from, to, StarBarSeconds,
                                 [bar](float value) {
                                     // The image can be destroyed during the ease, so it is looked
                                     // up again through the Ref at each step.
                                     if (Image* image = bar.Get()) image->SetFillAmount(value);
                                 })
                        .SetEase(Ease::OutCubic);
    if (then) _starBarTween.OnComplete(std::move(then));
}

int CollectionUpdater::GoalForLevel(int level) const { return starDataSO ? starDataSO->GoalForLevel(level) : 0; }

void CollectionUpdater::Fly(PoolsEnum icon, Transform& collectItem, GameObject* target, bool showBalanceOnArrival) {
    if (!_poolFactory || !target) {
        Debug::LogError("CollectionUpdater '{}': no pool factory or no collect target for the icon flight", Name());
        return;
    }
    // Made even when the world has a projector service: the fallback is passed by reference.
    if (!_defaultProjector) _defaultProjector = std::make_unique<MainCameraProjector>(GetWorld());
    const IScreenProjector& projector = ScreenProjectorFor(GetWorld(), *_defaultProjector);
    const Vector2 screen = projector.WorldToScreen(collectItem.Position());
    const Vector3 start(screen.x, screen.y, 0.0f);

    // The delay of 0 sets no timed return; Arrived gives the icon back when the flight completes.
    GameObject* spawned = _poolFactory->SpawnObject(icon, start, Math::Identity(), 0.0f);
    if (!spawned) return;
    // The first child flies if there is one, and the root stays at the start. The completion still
    // needs `spawned`, the root, because that is the object the pool handed out.
    Transform& flier =
        spawned->GetTransform().ChildCount() > 0 ? *spawned->GetTransform().GetChild(0) : spawned->GetTransform();
    // Spawning places only the root. The child of a reused icon may still be where its last flight
    // left it, so it is put at the start explicitly.
    flier.SetPosition(start);
    // The flight ends with the icon (its target is the icon or its child) or with this
    // updater, so the completion holds both as plain pointers: small enough to live inside
    // the callback instead of on the heap, for a coin a note.
    Tween flight = Tween::Move(flier, target->GetTransform().Position(), collectDuration)
                       .SetEase(Ease::InOutQuad)
                       .SetLink(*this);
    // The flag is written into two separate lambdas because capturing it would make the callback
    // larger than its two pointers.
    if (showBalanceOnArrival)
        flight.OnComplete([this, spawned] { Arrived(*spawned, true); });
    else
        flight.OnComplete([this, spawned] { Arrived(*spawned, false); });
}

void CollectionUpdater::Arrived(GameObject& icon, bool showBalance) {
    PoolManager::For(GetWorld()).Despawn(&icon);
    // Shows the balance as it is on arrival, including credits and payments made during the
    // flight; the icon itself carries no amount.
    if (showBalance) SetLabel(moneyText, GlobalFunctions::FormatNumberOrMax(_rDataMoney->GetMoneyValue()));
}

void CollectionUpdater::SetLabel(Text* label, const std::string& text) {
    // A label not assigned in the scene is skipped, so each one is optional.
    if (label) label->text = text;
}
