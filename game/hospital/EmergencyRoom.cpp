#include "game/hospital/EmergencyRoom.h"

#include "engine/physics/Collider.h"
#include "engine/pool/PoolManager.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEventState.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/core/SoundCue.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/Stack.h"
#include "game/player/Tags.h"

void EmergencyRoom::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &EmergencyRoom::Construct); }

namespace {
// Resting pose of a serum on its place, as the room's model was made.
const Vector3 kRestPosition{0.351f, 0.332f, -0.172f};
const Vector3 kRestEuler{89.382f, -250.563f, -91.467f}; // degrees
constexpr float kJumpPower = 0.5f;                      // metres over the straight line
constexpr float kMoveTime = 0.25f;                      // seconds per serum
} // namespace

void EmergencyRoom::Describe(FieldList<EmergencyRoom>& f) {
    DescribeBase(f);
    f.Field("serumStackPoints", &EmergencyRoom::serumStackPoints)
        .Field("serumProgressBar", &EmergencyRoom::serumProgressBar);
}

void EmergencyRoom::Start() { CheckSerumCount(); }

bool EmergencyRoom::IsAvailable(bool) const { return isEmpty && HasActive(); }

int EmergencyRoom::SerumCount() const {
    int count = 0;
    for (const Transform* place : serumStackPoints)
        if (place && place->ChildCount() > 0) ++count;
    return count;
}

void EmergencyRoom::CheckSerumCount() {
    if (SerumCount() <= 0 && serumProgressBar) serumProgressBar->SetActiveProgressBar(true);
}

void EmergencyRoom::DecreaseSerum() {
    for (Transform* place : serumStackPoints) {
        if (!place || place->ChildCount() == 0) continue;
        GameObject& serum = place->GetChild(0)->GetGameObject();
        // Back to picking-up state for its next life on a shelf.
        if (auto* collider = serum.GetComponent<Collider>()) collider->SetEnabled(true);
        PoolManager::For(GetWorld()).Despawn(&serum);
        break;
    }
    CheckSerumCount();
}

void EmergencyRoom::OnTriggerEnter(Collider& other) {
    GameObject& body = other.GetGameObject();
    if (!body.CompareTag(Tags::PLAYER)) return;
    auto* carrier = body.GetComponentInParent<PlayerTakeStack>();
    if (!carrier || !carrier->stackPoint) return;
    // The carried serums, depth first from the stack point, active ones only.
    _found.clear();
    _walk.assign(1, &carrier->stackPoint->GetTransform());
    while (!_walk.empty()) {
        Transform* at = _walk.back();
        _walk.pop_back();
        if (!at->GetGameObject().ActiveInHierarchy()) continue;
        if (Stack* stack = at->GetGameObject().GetComponent<Stack>()) _found.push_back(stack);
        const std::vector<Transform*>& children = at->Children();
        _walk.insert(_walk.end(), children.rbegin(), children.rend());
    }
    if (_found.empty()) return;
    // A delivery under way stops; its serums not yet moved are still carried, so found again.
    if (IsRunning(_moveStacksRoutine)) StopRoutine(_moveStacksRoutine);
    _delivered.assign(_found.begin(), _found.end());
    _moveStacksRoutine = StartRoutine(MoveStacks());
    if (_gameEventStateBroker) _gameEventStateBroker->SetGameEventState(GameEventState::GiveSerum);
    PlaySoundCue(GetWorld(), SoundEffect::SerumDelivered);
}

Routine EmergencyRoom::MoveStacks() {
    // By index: a new delivery refills the list only after stopping this routine.
    for (size_t i = _delivered.size(); i-- > 0;) {
        Stack* stack = _delivered[i].Get();
        if (!stack) continue;
        Transform* free = nullptr;
        for (auto place = serumStackPoints.rbegin(); place != serumStackPoints.rend() && !free; ++place)
            if (*place && (*place)->ChildCount() == 0) free = *place;
        if (!free) continue; // stays on the player for a later delivery
        Transform& t = stack->GetTransform();
        t.SetParent(free, true);
        Sequence move = Sequence::Create(*this);
        move.Append(Tween::LocalJump(t, kRestPosition, kJumpPower, 1, kMoveTime))
            .Join(Tween::LocalRotate(t, kRestEuler, kMoveTime));
        // A plain loop: a lambda temporary inside co_await is destroyed twice by our compiler.
        while (move.IsActive()) co_await NextFrame{};
    }
    if (SerumCount() > 0 && serumProgressBar) serumProgressBar->SetActiveProgressBar(false);
}
