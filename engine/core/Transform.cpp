#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

void Transform::RefreshWorld() const {
    // translate * rotate * scale written out: the rotation's columns times the scale, and the
    // position as the last column. The same values as the three 4x4 products, which only add
    // terms multiplied by 0 (a zero may differ in its sign), for a fraction of the work.
    const glm::mat3 rotation = glm::mat3_cast(_localRotation);
    Matrix4 local(1.0f);
    local[0] = glm::vec4(rotation[0] * _localScale.x, 0.0f);
    local[1] = glm::vec4(rotation[1] * _localScale.y, 0.0f);
    local[2] = glm::vec4(rotation[2] * _localScale.z, 0.0f);
    local[3] = glm::vec4(_localPosition, 1.0f);
    if (_parent) {
        const WorldPlacement& above = _parent->World();
        // Both matrices are affine (last row 0 0 0 1), so the full product's terms from that row
        // are zeros and a one: left out, in the full product's order, the values are the same
        // but for the sign of a zero, for three quarters of the multiplications. Walkers' deep
        // figures refresh this every frame.
        const Matrix4& a = above.matrix;
        for (int column = 0; column < 3; ++column)
            _world.matrix[column] = a[0] * local[column][0] + a[1] * local[column][1] + a[2] * local[column][2];
        _world.matrix[3] = a[0] * local[3][0] + a[1] * local[3][1] + a[2] * local[3][2] + a[3];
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
