/*
 * Makes tweens and passes calls on a handle to the tween's core. A factory builds a core, Timed
 * sets its length, and Start hands it to the world's TweenManager; the handle keeps only the
 * manager, its lifetime token and the id. Later calls look the id up again through Core, so a
 * handle may outlive both tween and manager. Setters then do nothing but still return the handle
 * for chaining, and the queries give false or 0.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/tween/TweenKinds.h"
#include "engine/tween/TweenManager.h"

namespace {
World& WorldOf(const Transform& t) { return t.GetGameObject().GetScene().GetWorld(); }

// A negative length becomes 0; such a tween ends on the first Goto at or past its delay.
std::unique_ptr<TweenCore> Timed(std::unique_ptr<TweenCore> core, float duration) {
    core->duration = std::max(0.0f, duration);
    return core;
}
} // namespace

Tween::Tween(TweenManager& manager, TweenCore& core)
    : _manager(&manager), _managerToken(manager.LifetimeToken()), _id(core.id) {}

// With no manager the new core is dropped and the caller gets an empty handle, so setters chained
// after it have no effect.
Tween Tween::Start(World& world, std::unique_ptr<TweenCore> core) {
    TweenManager* manager = TweenManager::Find(world);
    if (!manager) return {};
    return Tween(*manager, manager->Add(std::move(core), world.Time()));
}

// The token is tested first because _manager is a plain pointer that dangles once the manager is
// gone. An empty handle has an empty token, which also counts as expired.
TweenManager* Tween::Manager() const { return _managerToken.expired() ? nullptr : _manager; }

TweenCore* Tween::Core() const {
    TweenManager* manager = Manager();
    return manager ? manager->Get(_id) : nullptr;
}

Tween Tween::Move(Transform& transform, const Vector3& target, float duration) {
    return Start(WorldOf(transform), Timed(MakeVectorTween(transform, VectorChannel::Position, target), duration));
}

Tween Tween::LocalMove(Transform& transform, const Vector3& target, float duration) {
    return Start(WorldOf(transform), Timed(MakeVectorTween(transform, VectorChannel::LocalPosition, target), duration));
}

Tween Tween::Jump(Transform& transform, const Vector3& end, float jumpPower, int numJumps, float duration) {
    return Start(WorldOf(transform), Timed(MakeJumpTween(transform, false, end, jumpPower, numJumps), duration));
}

Tween Tween::LocalJump(Transform& transform, const Vector3& end, float jumpPower, int numJumps, float duration) {
    return Start(WorldOf(transform), Timed(MakeJumpTween(transform, true, end, jumpPower, numJumps), duration));
}

Tween Tween::Rotate(Transform& transform, const Vector3& eulerDegrees, float duration) {
    return Rotate(transform, Math::Euler(eulerDegrees), duration);
}

Tween Tween::Rotate(Transform& transform, const Quaternion& target, float duration) {
    return Start(WorldOf(transform), Timed(MakeRotationTween(transform, false, target), duration));
}

Tween Tween::LocalRotate(Transform& transform, const Vector3& eulerDegrees, float duration) {
    return LocalRotate(transform, Math::Euler(eulerDegrees), duration);
}

Tween Tween::LocalRotate(Transform& transform, const Quaternion& target, float duration) {
    return Start(WorldOf(transform), Timed(MakeRotationTween(transform, true, target), duration));
}

Tween Tween::Scale(Transform& transform, const Vector3& target, float duration) {
    return Start(WorldOf(transform), Timed(MakeVectorTween(transform, VectorChannel::LocalScale, target), duration));
}

Tween Tween::Scale(Transform& transform, float target, float duration) {
    return Scale(transform, Vector3(target), duration);
}

Tween Tween::PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Start(WorldOf(transform), Timed(MakePunchScaleTween(transform, punch, vibrato, elasticity), duration));
}

Tween Tween::Value(World& world, float from, float to, float duration, std::function<void(float)> setter) {
    return Start(world, Timed(MakeFloatTween(from, to, std::move(setter)), duration));
}

// The owner takes the tween's one link slot, so a later SetLink on the result replaces this tie.
Tween Tween::Value(const Component& owner, float from, float to, float duration, std::function<void(float)> setter) {
    return Value(owner.GetWorld(), from, to, duration, std::move(setter)).SetLink(owner);
}

Tween Tween::ValueInt(World& world, int from, int to, float duration, std::function<void(int)> setter) {
    return Start(world, Timed(MakeIntTween(from, to, std::move(setter)), duration));
}

Tween Tween::ValueInt(const Component& owner, int from, int to, float duration, std::function<void(int)> setter) {
    return ValueInt(owner.GetWorld(), from, to, duration, std::move(setter)).SetLink(owner);
}

// Asks for the system directly instead of through Find as Start does: a world without a manager
// has nothing to kill and gives 0.
int Tween::KillTweensOf(Transform& transform, bool complete) {
    auto* manager = WorldOf(transform).GetSystem<TweenManager>();
    return manager ? manager->Kill(transform, complete) : 0;
}

int Tween::KillTweensOf(GameObject& object, bool complete) { return KillTweensOf(object.GetTransform(), complete); }

Tween& Tween::SetEase(Ease ease) {
    if (TweenCore* c = Core()) c->ease = ease;
    return *this;
}

// Goto subtracts the delay from the elapsed time on each call, so a change in mid-run moves the
// tween along its curve: at 1 s, raising the delay from 0 to 0.5 puts it back at 0.5 s.
Tween& Tween::SetDelay(float seconds) {
    if (TweenCore* c = Core()) c->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
    TweenCore* c = Core();
    if (!c) return *this;
    // SequenceCore::Goto plays its timeline once without reading loops, but Span multiplies by it,
    // so a count here would only make an enclosing sequence too long.
    if (c->IsSequence()) {
        Debug::LogError("Tween.SetLoops: a Sequence does not loop; loop its parts instead");
        return *this;
    }
    // -5 becomes -1 and 0 becomes 1, so the stored count is either -1 or at least 1.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = loopType;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenCore* c = Core()) c->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenCore* c = Core()) c->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::SetLink(const Component& owner) {
    if (TweenCore* c = Core()) c->SetLink(owner);
    return *this;
}

Tween& Tween::SetLink(const GameObject& owner) {
    if (TweenCore* c = Core()) c->SetLink(owner);
    return *this;
}

// Pausing a part does not hold its sequence: the timeline runs on, and after Play the part jumps
// to the timeline's position.
Tween& Tween::Pause() {
    if (TweenCore* c = Core()) c->paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (TweenCore* c = Core()) c->paused = false;
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenCore* c = Core()) Manager()->Kill(*c, complete);
}

// A finished core can still be found until the manager frees it, so its flags are checked too.
bool Tween::IsActive() const {
    const TweenCore* c = Core();
    return c && !c->Finished();
}

// Also true during the delay. For a part, the pause flag of its sequence is not looked at.
bool Tween::IsPlaying() const {
    const TweenCore* c = Core();
    return c && !c->Finished() && !c->paused;
}

float Tween::Duration() const {
    const TweenCore* c = Core();
    return c ? c->duration : 0.0f;
}
