#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/core/Scene.h"

ObjectPool::ObjectPool(Scene& scene, std::string name, Factory factory)
    : _scene(scene), _name(std::move(name)), _factory(std::move(factory)) {}

GameObject* ObjectPool::Spawn(const Vector3& position, const Quaternion& rotation) {
    Copy* copy = Take(nullptr, true, true);
    if (!copy) return nullptr;
    Transform& t = copy->object->GetTransform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    copy->object->SetActive(true);
    return copy->object;
}

GameObject* ObjectPool::Spawn(Transform* parent, bool worldPositionStays) {
    Copy* copy = Take(parent, worldPositionStays, false);
    if (!copy) return nullptr;
    copy->object->SetActive(true);
    return copy->object;
}

void ObjectPool::Preload(int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* object = _factory(_scene, nullptr);
        if (!object) return;
        Keep(*object);
        object->SetActive(false);
    }
}

ObjectPool::Copy* ObjectPool::Take(Transform* parent, bool worldPositionStays, bool atRoot) {
    DropDead();
    auto kept = std::find_if(_copies.begin(), _copies.end(), [](const auto& c) { return !c->out; });
    Copy* copy = nullptr;
    if (kept != _copies.end()) {
        copy = kept->get();
        Transform& t = copy->object->GetTransform();
        t.SetLocalPosition(copy->localPosition);
        t.SetLocalRotation(copy->localRotation);
        t.SetLocalScale(copy->localScale);
        if (!atRoot) t.SetParent(parent, worldPositionStays);
    } else {
        // A fresh copy under a parent with worldPositionStays is made at the root and
        // then moved, exactly as a reused one is.
        const bool madeUnderParent = !atRoot && !worldPositionStays;
        GameObject* object = _factory(_scene, madeUnderParent ? parent : nullptr);
        if (!object) return nullptr;
        copy = &Keep(*object);
        if (!atRoot && worldPositionStays) object->GetTransform().SetParent(parent, true);
    }
    copy->out = true;
    copy->generation++;
    return copy;
}

ObjectPool::Copy& ObjectPool::Keep(GameObject& object) {
    auto made = std::make_unique<Copy>();
    made->object = &object;
    made->alive = object.LifetimeToken();
    made->localPosition = object.GetTransform().LocalPosition();
    made->localRotation = object.GetTransform().LocalRotation();
    made->localScale = object.GetTransform().LocalScale();
    Copy& copy = *made;
    _byObject[&object] = &copy; // a freed copy's address may come back as a new object
    _copies.push_back(std::move(made));
    return copy;
}

ObjectPool::Copy* ObjectPool::Find(const GameObject& object) {
    auto it = _byObject.find(&object);
    if (it == _byObject.end() || it->second->alive.expired()) return nullptr;
    return it->second;
}

void ObjectPool::Return(Copy& copy) {
    copy.out = false;
    copy.object->SetActive(false);
    // Kept at the root, so destroying the holder's object does not take the copy along.
    copy.object->GetTransform().SetParent(nullptr, true);
    if (_capacity > 0 && ReturnedCount() > _capacity) {
        _scene.Destroy(copy.object);
        copy.alive.reset();
    }
}

void ObjectPool::DropDead() {
    std::erase_if(_copies, [this](const auto& c) {
        const bool dead = c->alive.expired() || c->object->IsDestroyed() || _scene.IsDestroyPending(*c->object);
        if (dead) {
            auto it = _byObject.find(c->object);
            if (it != _byObject.end() && it->second == c.get()) _byObject.erase(it);
        }
        return dead;
    });
}

int ObjectPool::SpawnedCount() const {
    return static_cast<int>(std::count_if(_copies.begin(), _copies.end(), [](const auto& c) {
        return c->out && !c->alive.expired() && !c->object->IsDestroyed();
    }));
}

int ObjectPool::ReturnedCount() const {
    return static_cast<int>(std::count_if(_copies.begin(), _copies.end(), [](const auto& c) {
        return !c->out && !c->alive.expired() && !c->object->IsDestroyed();
    }));
}
