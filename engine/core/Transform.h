#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class GameObject;

// Placement of one GameObject in its parent's space. Owned by its GameObject;
// parent and children are plain pointers kept in step by SetParent.
// The world placement (matrix, rotation, scale) is worked out when first asked for and
// kept until this transform or one above it changes: a change marks the subtree below
// stale, and a stale transform's subtree is always stale too, so marking stops early.
class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& GetGameObject() const { return _owner; }

    [[nodiscard]] const Vector3& LocalPosition() const { return _localPosition; }
    [[nodiscard]] const Quaternion& LocalRotation() const { return _localRotation; }
    [[nodiscard]] const Vector3& LocalScale() const { return _localScale; }
    // Setting the value a transform already has is no change: nothing is marked, so
    // what caches its placement (shapes, sleeping bodies near it) is left alone.
    void SetLocalPosition(const Vector3& p) {
        if (p == _localPosition) return;
        _localPosition = p;
        MarkChanged();
    }
    void SetLocalRotation(const Quaternion& q) {
        const Quaternion unit = glm::normalize(q);
        if (unit == _localRotation) return;
        _localRotation = unit;
        MarkChanged();
    }
    void SetLocalScale(const Vector3& s) {
        if (s == _localScale) return;
        _localScale = s;
        MarkChanged();
    }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Math::Euler(degrees)); }
    [[nodiscard]] Vector3 LocalEulerAngles() const { return Math::EulerAngles(_localRotation); }

    [[nodiscard]] Vector3 Position() const { return Vector3(World().matrix[3]); }
    [[nodiscard]] Quaternion Rotation() const { return World().rotation; }
    [[nodiscard]] Vector3 LossyScale() const { return World().scale; }
    [[nodiscard]] Vector3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    void SetPosition(const Vector3& worldPosition);
    void SetRotation(const Quaternion& worldRotation);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }

    [[nodiscard]] Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    [[nodiscard]] Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    [[nodiscard]] Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));

    [[nodiscard]] const Matrix4& LocalToWorldMatrix() const { return World().matrix; }
    [[nodiscard]] Matrix4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    [[nodiscard]] Vector3 TransformPoint(const Vector3& local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }

    // Re-parents; with worldPositionStays the world placement is kept, otherwise the
    // local values are kept and the world placement follows the new parent.
    // A parent inside this transform's own subtree is refused with an error line.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] Transform* Parent() const { return _parent; }
    [[nodiscard]] Transform* Root();
    [[nodiscard]] int ChildCount() const { return static_cast<int>(_children.size()); }
    [[nodiscard]] Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    [[nodiscard]] const std::vector<Transform*>& Children() const { return _children; }
    [[nodiscard]] int SiblingIndex() const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;     // true for itself too
    [[nodiscard]] Transform* Find(const std::string& childName) const; // direct children, by name

    // Counts changes of the world placement (own or inherited); equal counts mean the
    // transform has not moved, turned or scaled in between. Caches of world shapes use it.
    // Take the count just after reading the placement: one not read since its own last
    // change is stale already, and a change above it then leaves the count as it is.
    [[nodiscard]] std::uint64_t ChangeCount() const { return _changeCount; }

    // Told at each change the count above counts, as it happens: for a cache that must hear
    // of a move without looking every frame (a sleeping body). One listener, or null; the
    // listener clears itself before it goes away.
    class IChangeListener {
    public:
        virtual void OnTransformChanged(Transform& transform) = 0;

    protected:
        ~IChangeListener() = default;
    };
    void SetChangeListener(IChangeListener* listener) { _changeListener = listener; }

private:
    struct WorldPlacement {
        Matrix4 matrix{1.0f};
        Quaternion rotation = Math::Identity();
        Vector3 scale{1.0f};
    };
    [[nodiscard]] const WorldPlacement& World() const {
        if (_worldStale) RefreshWorld();
        return _world;
    }
    void RefreshWorld() const;
    // The own placement changed: this subtree's world placement is stale.
    void MarkChanged();
    void MarkSubtreeStale();

    GameObject& _owner;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation = Math::Identity();
    Vector3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    mutable WorldPlacement _world; // valid while !_worldStale
    mutable bool _worldStale = true;
    std::uint64_t _changeCount = 0;
    IChangeListener* _changeListener = nullptr;
};
