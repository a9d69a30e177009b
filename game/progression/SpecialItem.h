#pragma once
#include "game/core/RemoteValues.h"
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/progression/SpecialItemSO.h"
#include "game/progression/SpecialItemType.h"

class CollectionUpdater;
class JoystickSystem;
class GameEconomyManager;

// One bonus pickup on the floor (a bicycle or a money box) with a trigger volume. It is
// waiting while its object is switched off and shown while it is on; the show loop of
// the SpecialItemController above it switches it on. A player who stops inside its
// volume is offered it once per entry on the reward panel; the grant action switches it
// off again. Injected below an Injector; uses the wallet, the joystick and the revenue
// tiers, owns nothing.
class SpecialItem : public Component {
public:
    static void Describe(FieldList<SpecialItem>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(CollectionUpdater* collectionUpdater, JoystickSystem* joystickSystem,
                   GameEconomyManager* gameEconomyManager);

    void OnTriggerEnter(Collider& other) override;
    // Any body leaving, not only the player, cancels the pending offer.
    void OnTriggerExit(Collider& other) override;
    // The offer check: the player inside, not yet offered, standing still.
    void Update() override;

    // Seconds the item stays hidden: the remote value of its kind when the remote
    // configuration exists and holds it, else the record's spawnTime.
    [[nodiscard]] float GetSpawnTime() const;
    [[nodiscard]] const std::vector<Transform*>& GetSpawnPointList() const { return spawnPointList; }

    // Grants the item's reward and hides it. Handed to the rewarded ad, which may call it
    // seconds after the panel closed; does nothing once this component is gone.
    [[nodiscard]] std::function<void()> RewardAction();

    [[nodiscard]] bool IsTriggeredPlayer() const { return _isTriggeredPlayer; }

    // Remote keys of the wait time, in whole seconds.
    static constexpr const char* MoneyTimeKey = "showRewardMoneyTime";
    static constexpr const char* SpeedTimeKey = "showRewardSpeedTime";

    SpecialItemType specialItemType = SpecialItemType::Bicycle;
    std::shared_ptr<SpecialItemSO> specialItemSO;
    std::vector<Transform*> spawnPointList; // at least one; the first is the fallback place

private:
    void GrantReward();

    CollectionUpdater* _collectionUpdater = nullptr;
    JoystickSystem* _joystickSystem = nullptr;
    GameEconomyManager* _gameEconomyManager = nullptr;
    bool _isTriggeredPlayer = false;  // the player is inside and has not been offered the item yet
    Ref<GameObject> _playerTransform; // the player, remembered on entry; rides the bicycle
    mutable RemoteWarnings _remoteWarnings; // remote values already warned about: the loop reads them again and again
};
