#include "bot/BotGoalPicker.h"

#include <algorithm>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/economy/MoneyDrop.h"
#include "game/economy/MoneySpawner.h"
#include "game/hospital/Cleaner.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/RoomPart.h"
#include "game/hospital/SerumStackManager.h"
#include "game/hospital/StackFactory.h"
#include "game/progression/GeneratedMissions.h"
#include "game/progression/OpenScript.h"
#include "game/progression/SpecialItem.h"
#include "game/save/RDataMoney.h"
#include "platform/ISaveStore.h"

const char* BotGoalName(BotGoalKind kind) {
    static constexpr const char* names[] = {
        "none", "desk", "zone", "room part",   "emergency room", "serum shelf", "serum dispenser",
        "note", "pile", "idle", "special item"};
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
constexpr float SerumStepBack = 2.0f;        // metres from a serum the player could not take, to walk in anew
constexpr float NoteOnTheWay = 2.5f;         // metres: a note this near is taken before anything but serum
constexpr float NoteHeight = 2.0f;           // metres above or below the player a note can still be picked up

bool Aside(const std::map<int, double>& putAside, const GameObject& object, double now) {
    auto it = putAside.find(object.GetInstanceID());
    return it != putAside.end() && it->second > now;
}

float Distance(const Vector3& a, const Vector3& b) { return glm::length(Vector3(a.x - b.x, 0.0f, a.z - b.z)); }

// The trigger an object answers through; a designer may set it off the object's origin
// (the desk's calling spot is behind it).
BoxCollider* Volume(const GameObject& object) {
    for (const auto& component : object.Components())
        if (auto* collider = dynamic_cast<BoxCollider*>(component.get());
            collider && !collider->IsDestroyed() && collider->Enabled() && collider->isTrigger)
            return collider;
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
// The distance comes first: most candidates (the notes lying about) are farther than the
// best so far, and the answer is the same whichever test rules one out.
template <class T, class Wanted>
T* Nearest(const Scene& scene, const Vector3& from, const std::map<int, double>& putAside, double now, Wanted wanted) {
    T* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (T* candidate : scene.ObjectsOfType<T>()) {
        const GameObject& object = candidate->GetGameObject();
        const float d = Distance(from, object.GetTransform().Position());
        if (d >= bestDistance || !candidate->Enabled() || !wanted(*candidate) || Aside(putAside, object, now)) continue;
        bestDistance = d;
        best = candidate;
    }
    return best;
}

} // namespace

namespace {

std::string Metres(float metres) {
    std::string text = std::to_string(static_cast<int>(std::lround(metres)));
    return text + " m";
}

} // namespace

BotGoal BotGoalPicker::Pick(World& world, const GameObject& player, const std::map<int, double>& putAside) const {
    // The reason is text for the log alone: a silent bot picks four times a second without writing it.
    auto Because = [this](BotGoal goal, auto&& why) {
        if (_explain) goal.reason = why();
        return goal;
    };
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

    // Carried serum is worth nothing until it is on the emergency room's places; with
    // every place filled the room takes none, so it is carried until one is used up.
    const int serumPlaces = emergency ? static_cast<int>(emergency->serumStackPoints.size()) : 0;
    if (carried > 0 && emergency && emergency->SerumCount() < serumPlaces)
        return Because(Goal(BotGoalKind::EmergencyRoom, emergency->GetGameObject(), false),
                       [&] { return "carries " + std::to_string(carried) + " serum for the emergency room"; });

    // why: the reason's text, built only when the goal is explained.
    auto fetchSerum = [&](auto&& why) -> std::optional<BotGoal> {
        if (SerumStackManager* shelf = Nearest<SerumStackManager>(
                scene, at, putAside, now, [](const SerumStackManager& s) { return s.CurrentSerumCount() > 0; }))
            return Because(Goal(BotGoalKind::Shelf, shelf->GetGameObject(), false), why);
        StackFactory* dispenser =
            Nearest<StackFactory>(scene, at, putAside, now, [](const StackFactory&) { return true; });
        if (!dispenser) return std::nullopt;
        // The dispenser puts a serum out while the player stands there; it is taken by walking into it.
        if (Transform* out = dispenser->targetPosition; out && out->ChildCount() > 0) {
            const GameObject& serum = out->GetChild(0)->GetGameObject();
            const Vector3 serumAt = serum.GetTransform().Position();
            if (!Aside(putAside, serum, now)) {
                BotGoal goal = Goal(BotGoalKind::Dispenser, serum, false);
                goal.target = serumAt;
                return Because(goal, [&] { return std::string(why()) + "; a serum is out"; });
            }
            // A serum put out where the player already stands is only taken by walking in
            // again: a step back first.
            Vector3 away = at - serumAt;
            away.y = 0.0f;
            away = glm::length(away) > 0.01f ? glm::normalize(away) : Vector3(1.0f, 0.0f, 0.0f);
            BotGoal goal = Goal(BotGoalKind::Dispenser, dispenser->GetGameObject(), true);
            goal.volume = nullptr;
            goal.target = serumAt + away * SerumStepBack;
            return Because(goal, [&] { return std::string(why()) + "; steps back to walk into the serum again"; });
        }
        return Because(Goal(BotGoalKind::Dispenser, dispenser->GetGameObject(), true), why);
    };
    // A patient in the emergency room is treated only with serum there: nothing else waits as badly.
    const bool patientWithoutSerum = emergency && !emergency->isEmpty && emergency->SerumCount() == 0;
    if (patientWithoutSerum && carried < carryLimit)
        if (auto goal = fetchSerum([] { return "an emergency patient waits and the room has no serum"; }))
            return *goal;

    // The nearest loose note, looked for once a pick: the nearest one within any reach is
    // this one when it lies that near, and none does otherwise.
    std::optional<MoneyDrop*> nearestNote;
    auto looseNote = [&](float reach) -> MoneyDrop* {
        if (!nearestNote)
            nearestNote = Nearest<MoneyDrop>(scene, at, putAside, now, [&](const MoneyDrop& n) {
                // A note already hopping onto the player rides on it.
                // A note that fell through a floor without a collider is out of reach for good.
                const Vector3 p = n.GetTransform().Position();
                return !n.GetTransform().IsChildOf(player.GetTransform()) && std::abs(p.y - at.y) < NoteHeight;
            });
        MoneyDrop* note = *nearestNote;
        return note && Distance(at, note->GetTransform().Position()) < reach ? note : nullptr;
    };
    // A note a step or two away costs less than coming back for it later.
    if (MoneyDrop* note = looseNote(NoteOnTheWay))
        return Because(Goal(BotGoalKind::Note, note->GetGameObject(), false),
                       [&] { return "a loose note " + Metres(Distance(at, note->GetTransform().Position())) + " away, on the way"; });

    // The cheapest pad on show that the wallet pays in full.
    OpenScript* pad = nullptr;
    for (OpenScript* zone : scene.ObjectsOfType<OpenScript>()) {
        if (zone->priceValue <= 0 || zone->IsCountingDown() || !zone->PadActive()) continue;
        if (Aside(putAside, zone->GetGameObject(), now)) continue;
        if (!pad || zone->priceValue < pad->priceValue) pad = zone;
    }
    // A pad keeps what was paid into it, so a good chunk is worth the walk even when it
    // does not cover the whole price.
    if (pad && (wallet >= pad->priceValue || wallet >= PartPaymentWorthTheWalk)) {
        BotGoal goal = Goal(BotGoalKind::Zone, pad->GetGameObject(), true);
        if (!goal.volume) goal.target = pad->GetTransform().GetChild(0)->Position();
        return Because(goal, [&] {
            return "'" + pad->GetGameObject().Name() + "' costs " + std::to_string(pad->priceValue) +
                   ", the wallet holds " + std::to_string(wallet);
        });
    }

    auto* pile = scene.FindObjectOfType<MoneySpawner>();
    const int pileNotes = pile && !pile->isDone ? pile->GetTransform().ChildCount() : 0;

    // Short of the next pad, money on the floor comes first: rooms get dirty after every
    // patient, so a player who always cleans first never picks anything up.
    // Loose notes wait below: one lying out of reach must not keep the player from the desk.
    if (pad && wallet < std::min(pad->priceValue, PartPaymentWorthTheWalk) && pileNotes > 0 &&
        !Aside(putAside, pile->GetGameObject(), now))
        return Because(Goal(BotGoalKind::Pile, pile->GetGameObject(), false),
                       [&] { return "short of the next pad; the pile holds " + std::to_string(pileNotes) + " notes"; });

    // A dirty room takes no patient, so cleaning comes before calling; once a cleaner is
    // hired it cleans, and the notes it walks past are the player's to pick up.
    const bool cleanerHired = scene.FindObjectOfType<Cleaner>() != nullptr;
    RoomPart* dirty = Nearest<RoomPart>(scene, at, putAside, now, [](const RoomPart& p) { return !p.isClean; });
    // A mission that asks for clean rooms makes them the player's own work again.
    const auto* missions = scene.FindObjectOfType<GeneratedMissions>();
    const bool cleaningAsked = missions && missions->Active() && missions->Current().goal == GeneratedGoal::CleanRooms;
    if (dirty && (!cleanerHired || cleaningAsked))
        return Because(Goal(BotGoalKind::RoomPart, dirty->GetGameObject(), true),
                       [&] {
                           return cleaningAsked && cleanerHired ? "a room is dirty and the mission asks for clean rooms"
                                                                : "a room is dirty";
                       });

    auto* reception = scene.FindObjectOfType<ReceptionManager>();
    auto* rooms = scene.FindObjectOfType<RoomManager>();
    const bool receptionistWorks = reception && reception->receptionist && reception->receptionist->ActiveSelf();
    if (reception && rooms && !receptionistWorks && !reception->customers.empty() &&
        rooms->HasAvailableAnyRoom<ExaminationRoom>(false) && !Aside(putAside, reception->GetGameObject(), now))
        return Because(Goal(BotGoalKind::Desk, reception->GetGameObject(), true),
                       [&] { return std::to_string(reception->customers.size()) + " patients queue and a room is free"; });

    // A bonus on the floor is offered by standing on it.
    if (SpecialItem* item = Nearest<SpecialItem>(
            scene, at, putAside, now, [](const SpecialItem& i) { return i.GetGameObject().ActiveInHierarchy(); }))
        return Because(Goal(BotGoalKind::SpecialItem, item->GetGameObject(), true),
                       [&] { return "'" + item->GetGameObject().Name() + "' is on show"; });

    if (MoneyDrop* note = looseNote(std::numeric_limits<float>::max()))
        return Because(Goal(BotGoalKind::Note, note->GetGameObject(), false),
                       [&] {
                           return "a loose note " + Metres(Distance(at, note->GetTransform().Position())) +
                                  " away and nothing more urgent";
                       });

    if (dirty)
        return Because(Goal(BotGoalKind::RoomPart, dirty->GetGameObject(), true),
                       [] { return "a room is dirty and nothing more urgent; the cleaner is busy elsewhere"; });

    if (pileNotes > 0 && !Aside(putAside, pile->GetGameObject(), now))
        return Because(Goal(BotGoalKind::Pile, pile->GetGameObject(), false),
                       [&] { return "the pile holds " + std::to_string(pileNotes) + " notes"; });

    if (emergency && carried < carryLimit && emergency->SerumCount() + carried < serumPlaces)
        if (auto goal = fetchSerum([&] {
                return "the emergency room has " + std::to_string(emergency->SerumCount()) + " of " +
                       std::to_string(serumPlaces) + " serum places filled";
            }))
            return *goal;

    // Nothing to do: wait at the desk, where the next patient will need calling.
    if (reception && !receptionistWorks)
        return Because(Goal(BotGoalKind::Idle, reception->GetGameObject(), true),
                       [] { return "nothing to do; waits at the desk"; });
    if (pile)
        return Because(Goal(BotGoalKind::Idle, pile->GetGameObject(), true),
                       [] { return "nothing to do; waits at the pile"; });
    return {};
}
