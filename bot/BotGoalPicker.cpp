#include "bot/BotGoalPicker.h"

#include <algorithm>

#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/economy/MoneyDrop.h"
#include "game/economy/MoneySpawner.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/RoomPart.h"
#include "game/hospital/SerumStackManager.h"
#include "game/hospital/StackFactory.h"
#include "game/progression/OpenScript.h"
#include "game/save/RDataMoney.h"
#include "platform/ISaveStore.h"

const char* BotGoalName(BotGoalKind kind) {
    static constexpr const char* names[] = {
        "none", "desk", "zone", "room part", "emergency room", "serum shelf", "serum dispenser",
        "note", "pile", "idle"};
    return names[static_cast<int>(kind)];
}

bool BotGoal::Contains(const Vector3& point) const {
    const BoxCollider* box = volume.Get();
    if (!box) return false;
    // A margin inside the walls of the box, so a step of drift does not take the player out.
    constexpr float margin = 0.15f; // metres
    const Vector3 local = box->GetTransform().InverseTransformPoint(point) - box->center;
    return std::abs(local.x) < box->size.x * 0.5f - margin && std::abs(local.z) < box->size.z * 0.5f - margin;
}

namespace {

constexpr float StandRadius = 0.35f;         // metres: well inside a pad or a room part's volume
constexpr int PartPaymentWorthTheWalk = 300; // money; about two minutes of income in the second half
constexpr float WalkRadius = 0.5f;           // metres: a pickup's trigger reaches this far
constexpr float NoteReach = 25.0f;           // metres: notes further off wait until the bot passes by
constexpr float NoteHeight = 2.0f;           // metres above or below the player a note can still be picked up

bool Aside(const std::map<int, double>& putAside, const GameObject& object, double now) {
    auto it = putAside.find(object.GetInstanceID());
    return it != putAside.end() && it->second > now;
}

float Distance(const Vector3& a, const Vector3& b) { return glm::length(Vector3(a.x - b.x, 0.0f, a.z - b.z)); }

// The trigger an object answers through; a designer may set it off the object's origin
// (the desk's calling spot is behind it).
BoxCollider* Volume(const GameObject& object) {
    for (BoxCollider* collider : object.GetComponents<BoxCollider>())
        if (collider->Enabled() && collider->isTrigger) return collider;
    return nullptr;
}

BotGoal Goal(BotGoalKind kind, const GameObject& object, bool standStill) {
    BotGoal goal;
    goal.kind = kind;
    goal.volume = Volume(object);
    goal.target =
        goal.volume ? object.GetTransform().TransformPoint(goal.volume->center) : object.GetTransform().Position();
    goal.standStill = standStill;
    goal.arriveRadius = standStill ? StandRadius : WalkRadius;
    goal.objectId = object.GetInstanceID();
    return goal;
}

// The nearest active component of type T that `wanted` accepts and that is not put aside.
template <class T, class Wanted>
T* Nearest(const Scene& scene, const Vector3& from, const std::map<int, double>& putAside, double now, Wanted wanted) {
    T* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (T* candidate : scene.FindObjectsOfType<T>()) {
        const GameObject& object = candidate->GetGameObject();
        if (!candidate->Enabled() || !wanted(*candidate) || Aside(putAside, object, now)) continue;
        const float d = Distance(from, object.GetTransform().Position());
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

} // namespace

BotGoal BotGoalPicker::Pick(World& world, const GameObject& player, const std::map<int, double>& putAside) const {
    const Scene& scene = world.GetScene();
    const double now = world.Time().time;
    const Vector3 at = player.GetTransform().Position();
    ISaveStore* store = world.Service<ISaveStore>();
    const int wallet = store ? RDataMoney(*store).GetMoneyValue() : 0;

    const auto* carrier = player.GetComponent<PlayerTakeStack>();
    const int carried = carrier && carrier->stackPoint ? carrier->stackPoint->GetTransform().ChildCount() : 0;
    const int carryLimit = carrier ? carrier->maxSerumCount : 0;
    EmergencyRoom* emergency =
        Nearest<EmergencyRoom>(scene, at, putAside, now, [](const EmergencyRoom& room) { return room.HasActive(); });

    // Carried serum is worth nothing until it is on the emergency room's places.
    if (carried > 0 && emergency) return Goal(BotGoalKind::EmergencyRoom, emergency->GetGameObject(), false);

    // The cheapest pad on show that the wallet pays in full.
    OpenScript* pad = nullptr;
    for (OpenScript* zone : scene.FindObjectsOfType<OpenScript>()) {
        if (zone->priceValue <= 0 || zone->IsCountingDown() || !zone->PadActive()) continue;
        if (Aside(putAside, zone->GetGameObject(), now)) continue;
        if (!pad || zone->priceValue < pad->priceValue) pad = zone;
    }
    // A pad keeps what was paid into it, so a good chunk is worth the walk even when it
    // does not cover the whole price.
    if (pad && (wallet >= pad->priceValue || wallet >= PartPaymentWorthTheWalk)) {
        BotGoal goal = Goal(BotGoalKind::Zone, pad->GetGameObject(), true);
        if (!goal.volume) goal.target = pad->GetTransform().GetChild(0)->Position();
        return goal;
    }

    auto* pile = scene.FindObjectOfType<MoneySpawner>();
    const bool pileHasNotes = pile && !pile->isDone && pile->GetTransform().ChildCount() > 0;
    auto looseNote = [&]() -> MoneyDrop* {
        return Nearest<MoneyDrop>(scene, at, putAside, now, [&](const MoneyDrop& n) {
            // A note already hopping onto the player rides on it.
            // A note that fell through a floor without a collider is out of reach for good.
            const Vector3 p = n.GetTransform().Position();
            return !n.GetTransform().IsChildOf(player.GetTransform()) && std::abs(p.y - at.y) < NoteHeight &&
                   Distance(at, p) < NoteReach;
        });
    };

    // Short of the next pad, money on the floor comes first: rooms get dirty after every
    // patient, so a player who always cleans first never picks anything up.
    // Loose notes wait below: one lying out of reach must not keep the player from the desk.
    if (pad && wallet < std::min(pad->priceValue, PartPaymentWorthTheWalk) && pileHasNotes &&
        !Aside(putAside, pile->GetGameObject(), now))
        return Goal(BotGoalKind::Pile, pile->GetGameObject(), false);

    // A dirty room takes no patient, so cleaning comes before calling.
    if (RoomPart* part = Nearest<RoomPart>(scene, at, putAside, now, [](const RoomPart& p) { return !p.isClean; }))
        return Goal(BotGoalKind::RoomPart, part->GetGameObject(), true);

    auto* reception = scene.FindObjectOfType<ReceptionManager>();
    auto* rooms = scene.FindObjectOfType<RoomManager>();
    const bool receptionistWorks = reception && reception->receptionist && reception->receptionist->ActiveSelf();
    if (reception && rooms && !receptionistWorks && !reception->customers.empty() &&
        rooms->HasAvailableAnyRoom<ExaminationRoom>(false) && !Aside(putAside, reception->GetGameObject(), now))
        return Goal(BotGoalKind::Desk, reception->GetGameObject(), true);

    if (MoneyDrop* note = looseNote()) return Goal(BotGoalKind::Note, note->GetGameObject(), false);

    if (pileHasNotes && !Aside(putAside, pile->GetGameObject(), now))
        return Goal(BotGoalKind::Pile, pile->GetGameObject(), false);

    if (emergency && carried < carryLimit &&
        emergency->serumCount() < static_cast<int>(emergency->serumStackPoints.size())) {
        if (SerumStackManager* shelf = Nearest<SerumStackManager>(
                scene, at, putAside, now, [](const SerumStackManager& s) { return s.CurrentSerumCount() > 0; }))
            return Goal(BotGoalKind::Shelf, shelf->GetGameObject(), false);
        if (StackFactory* dispenser =
                Nearest<StackFactory>(scene, at, putAside, now, [](const StackFactory&) { return true; }))
            return Goal(BotGoalKind::Dispenser, dispenser->GetGameObject(), true);
    }

    // Nothing to do: wait at the desk, where the next patient will need calling.
    if (reception && !receptionistWorks) {
        BotGoal goal = Goal(BotGoalKind::Idle, reception->GetGameObject(), true);
        return goal;
    }
    if (pile) return Goal(BotGoalKind::Idle, pile->GetGameObject(), true);
    return {};
}
