/*
 * Offers the player a reward when they stand still inside the item's trigger, and grants it when
 * the panel's callback runs. The trigger handlers set the flag that Update polls; Update refreshes
 * the record's text and hands it with the callback to the SpecialItemController above. GrantReward
 * then pays out by item type and hides the object. GetSpawnTime separately supplies the wait, from
 * remote config or from the record.
 */
#include "game/progression/SpecialItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/Multicast.h"
#include "game/core/RemoteValues.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/GameEconomyManager.h"
#include "game/economy/GlobalFunctions.h"
#include "game/player/JoystickSystem.h"
#include "game/player/PlayerBikeController.h"
#include "game/player/Tags.h"
#include "game/progression/SpecialItemController.h"
#include "platform/IRemoteConfig.h"

void SpecialItem::Describe(FieldList<SpecialItem>& f) {
    f.Field("specialItemType", &SpecialItem::specialItemType)
        .Field("specialItemSO", &SpecialItem::specialItemSO)
        .Field("spawnPointList", &SpecialItem::spawnPointList);
}

void SpecialItem::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &SpecialItem::Construct); }

void SpecialItem::Construct(CollectionUpdater* collectionUpdater, JoystickSystem* joystickSystem,
                            GameEconomyManager* gameEconomyManager) {
    _collectionUpdater = collectionUpdater;
    _joystickSystem = joystickSystem;
    _gameEconomyManager = gameEconomyManager;
}

void SpecialItem::OnTriggerEnter(Collider& other) {
    if (!other.GetGameObject().CompareTag(Tags::PLAYER)) return;
    _isTriggeredPlayer = true;
    // Kept after the player leaves the volume, because the bicycle reward needs the player later,
    // when the callback runs.
    _playerTransform = &other.GetGameObject();
}

void SpecialItem::OnTriggerExit(Collider&) { _isTriggeredPlayer = false; }

void SpecialItem::Update() {
    // While the player is still moving the flag stays set, so the offer comes on the first update
    // with the stick at rest inside the volume.
    if (!_isTriggeredPlayer || !_joystickSystem || _joystickSystem->normalizedInput > 0.0f) return;
    _isTriggeredPlayer = false; // offered once per entry into the volume
    // The flag is already cleared at this point, so a missing record is logged once per entry and
    // not on every frame.
    if (!specialItemSO) {
        Debug::LogError("SpecialItem '{}': no specialItemSO set; the item cannot be offered", Name());
        return;
    }
    if (specialItemType == SpecialItemType::MoneyBox && _gameEconomyManager) {
        // Appended rather than "+" + text: g++ 12 warns falsely (-Wrestrict) on that at -O2.
        std::string earn = "+";
        earn += GlobalFunctions::FormatNumberOrMax(_gameEconomyManager->GetMoneyboxRevenue());
        earn += " Money";
        // The text goes into the record itself, which is what the panel receives, so it has to be
        // set before the controller is called.
        specialItemSO->itemEarnText = earn;
    }
    auto* controller = GetComponentInParent<SpecialItemController>(true);
    if (!controller) {
        Debug::LogError(
            "SpecialItem '{}': no SpecialItemController above it; place the item below the controller's object",
            Name());
        return;
    }
    // Nothing is granted yet; the panel only gets the means to do so.
    controller->ShowSpecialItemPanel(*specialItemSO, RewardAction());
}

// A usable remote value wins over the record's time. With neither a record nor a remote value the
// result is 0.
float SpecialItem::GetSpawnTime() const {
    const float recordTime = specialItemSO ? specialItemSO->spawnTime : 0.0f;
    IRemoteConfig* remote = GetWorld().Service<IRemoteConfig>();
    if (!remote) return recordTime;
    // Every type other than MoneyBox, Room included, reads the SpeedTimeKey value.
    const char* key = specialItemType == SpecialItemType::MoneyBox ? MoneyTimeKey : SpeedTimeKey;
    // Missing, unreadable or out of range (0 would show the item every frame): the
    // record's time, warned about once per value.
    const std::optional<std::int64_t> seconds = RemoteInteger(remote, key, &_remoteWarnings);
    if (!seconds) return recordTime;
    Debug::Log("{}", *seconds);
    return static_cast<float>(*seconds);
}

std::function<void()> SpecialItem::RewardAction() {
    // The callback works on the item's fields as they are when it runs, not as they were when the
    // panel opened.
    return ListenerOf(this, [this] { GrantReward(); });
}

// The error branches do not return early: the item is hidden at the end even when no reward could
// be given.
void SpecialItem::GrantReward() {
    switch (specialItemType) {
    case SpecialItemType::MoneyBox:
        // Worked out again now: the tier may have risen while the ad played.
        if (_collectionUpdater && _gameEconomyManager)
            _collectionUpdater->CollectEarnWithoutUI(_gameEconomyManager->GetMoneyboxRevenue());
        else
            Debug::LogError("SpecialItem '{}': not injected; the money box reward was not paid", Name());
        break;
    case SpecialItemType::Bicycle:
        // The player object may have been destroyed between the offer and the reward, so the
        // reference is resolved only now and checked for null.
        if (GameObject* player = _playerTransform.Get()) {
            if (auto* bike = player->GetComponent<PlayerBikeController>())
                bike->UseBicycle();
            else
                Debug::LogError("SpecialItem '{}': the player '{}' has no PlayerBikeController; no ride was given",
                                Name(), player->Name());
        } else {
            Debug::LogError("SpecialItem '{}': the player it met is gone; no ride was given", Name());
        }
        break;
    // This type carries no reward of its own here; the item is just hidden.
    case SpecialItemType::Room: break;
    }
    GetGameObject().SetActive(false); // the show loop counts its wait again from 0
}
