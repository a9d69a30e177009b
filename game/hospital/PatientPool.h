#pragma once
#include <memory>

class GameObject;
class Template;
class Transform;
class World;

// Patients come and go all day, so they are kept and reused instead of built from their
// template and destroyed: one pool per patient template, whose copies come back as new
// objects (ObjectPool::SetFreshOnReuse): a reused patient gets new ids, the template's
// values put back and its Awake, OnEnable and Start again, so nothing can tell it from a
// fresh copy, and whatever held the one that left lets go as at a destroy.
namespace PatientPool {
// A patient from `patient`'s pool under `parent` (the template's local placement), or a
// fresh copy (always, when `reuse` is false); null when the template cannot be built (the
// loader has said why).
GameObject* Spawn(World& world, const std::shared_ptr<Template>& patient, Transform* parent, bool reuse = true);
// Builds `count` more kept patients of the template now (before play), so that the first
// day's spawns reuse them instead of building in the middle of a frame.
void Preload(World& world, const std::shared_ptr<Template>& patient, int count);
// Puts a patient away: back into its pool, or destroyed when no pool handed it out (one
// built straight from its template). Once per patient; a second call does nothing.
void Release(World& world, GameObject& patient);
} // namespace PatientPool
