#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

void Transform::RefreshWorld() const {
    const Matrix4 local = glm::translate(Matrix4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(Matrix4(1.0f), _localScale);
    if (_parent) {
        const WorldPlacement& above = _parent->World();
        _world.matrix = above.matrix * local;
        _world.rotation = glm::normalize(above.rotation * _localRotation);
        _world.scale = above.scale * _localScale;
    } else {
        _world.matrix = local;
        _world.rotation = _localRotation;
        _world.scale = _localScale;
    }
    _worldStale = false;
}

void Transform::MarkChanged() {
    ++_changeCount;
    _worldStale = true;
    if (_changeListener) _changeListener->OnTransformChanged(*this);
    for (Transform* child : _children) child->MarkSubtreeStale();
}

void Transform::MarkSubtreeStale() {
    // A stale transform's descendants are stale already: reading one refreshes its
    // ancestors first, so none is fresh below a stale one.
    if (_worldStale) return;
    ++_changeCount;
    _worldStale = true;
    if (_changeListener) _changeListener->OnTransformChanged(*this);
    for (Transform* child : _children) child->MarkSubtreeStale();
}

void Transform::SetPosition(const Vector3& worldPosition) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(worldPosition) : worldPosition);
}

void Transform::SetRotation(const Quaternion& worldRotation) {
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * worldRotation : worldRotation);
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    const Vector3 dir = worldTarget - Position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(Math::LookRotation(dir, up));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

int Transform::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& list = _parent->_children;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* child : _children)
        if (child->_owner.Name() == childName) return child;
    return nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) {
        Debug::LogError("SetParent: '{}' lies below '{}'; pick a parent outside the object's own subtree",
                        parent->_owner.Name(), _owner.Name());
        return;
    }
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    const bool wasActive = _owner.ActiveInHierarchy();
    _owner.GetScene().NoteTreeChanged(_owner); // where it leaves
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    _owner.GetScene().NoteTreeChanged(_owner); // where it arrives
    MarkChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = _parent ? _parent->LossyScale() : Vector3(1.0f);
        _localScale = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        MarkChanged();
    }
    _owner.OnParentChanged(wasActive);
}
