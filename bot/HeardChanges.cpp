#include "bot/HeardChanges.h"

#include "engine/core/Component.h"
#include "engine/pool/PoolManager.h"

HeardChanges::HeardChanges(KindOf kindOf, unsigned touches) : _kindOf(kindOf), _touches(touches) {}

void HeardChanges::ListenTo(PoolManager& pools) {
    if (_pools == &pools) return;
    _pools = &pools;
    if (!_ears) {
        _ears = std::make_shared<PoolEars>();
        _ears->heard = this;
    }
    pools.AddListener(_ears);
}

void HeardChanges::Touch(GameObject& object) {
    _events.push_back({Event::Type::Touched, -1, object.GetInstanceID(), &object, nullptr});
}

void HeardChanges::OnObjectDeactivated(GameObject& object) {
    if ((_touches & SwitchedOff) != 0) Touch(object);
}

void HeardChanges::OnTreeChanged(GameObject& object) {
    if ((_touches & Moved) != 0) Touch(object);
    // A component just added is the object's last one; any other change here is a move in
    // the tree (or the object's end), for which a record found again is no harm.
    const auto& components = object.Components();
    if (components.empty()) return;
    Component& last = *components.back();
    if (last.IsDestroyed()) return;
    if (const int kind = _kindOf(last); kind >= 0)
        _events.push_back({Event::Type::Born, kind, object.GetInstanceID(), &object, &last});
}

void HeardChanges::OnComponentDestroyed(Component& component) {
    if (const int kind = _kindOf(component); kind >= 0) {
        GameObject& object = component.GetGameObject();
        _events.push_back({Event::Type::Gone, kind, object.GetInstanceID(), &object, &component});
    }
}

void HeardChanges::OnSceneUnloading(Scene&) {
    _events.clear();
    _lost = true;
}
