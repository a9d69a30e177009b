/*
 * Keeps typed values by name, trigger counts and layer weights for one figure. Awake seeds them
 * from the designer's lists; after that, value writes go through Slot, which may create an entry,
 * and value reads through Find, which never does. SetTrigger stamps the current frame on its
 * entry, and ExpireTriggers later compares that stamp with the frame it is given. The flag
 * _triggersMaySet links the two, so the walk over the values runs only after a trigger was set.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"

namespace {
// The enumerator's number is the index, so the names array must stay in the enum's order.
const char* TypeName(AnimatorParameterType type) {
    return EnumNames<AnimatorParameterType>::names[static_cast<int>(type)];
}
} // namespace

void Animator::Awake() {
    // A figure reused from a pool wakes again and must read as new: its values, counts and
    // last trigger go. Declared names keep their map entries (set again below), so a reuse
    // takes no new memory; names that came into being in play go.
    if (_wokenBefore) {
        _lastTrigger.clear();
        _lastTriggerTime = -1.0;
        _triggersMaySet = false;
        _layerWeights.assign(1, 1.0f);
        const auto declared = [this](const std::string& name) {
            return std::any_of(parameters.begin(), parameters.end(),
                               [&](const AnimatorParameter& p) { return p.name == name; });
        };
        std::erase_if(_values, [&](const auto& entry) { return !declared(entry.first); });
        std::erase_if(_triggerCounts, [&](const auto& entry) { return !declared(entry.first); });
        for (auto& [name, count] : _triggerCounts) count = 0;
    }
    _wokenBefore = true;
    for (const AnimatorParameter& p : parameters) {
        if (p.name.empty()) {
            Complain("a declared parameter has no name");
            continue;
        }
        // A fresh Value replaces whatever the name held, so a reused figure's declared parameters
        // go back to false and 0.
        Value v;
        v.type = p.type;
        _values[p.name] = v;
        // Its count is made now, with the animator, not by the first pull in play.
        if (p.type == AnimatorParameterType::Trigger) _triggerCounts.try_emplace(p.name, 0);
    }
    _declared = !parameters.empty();
    // Passing through SetLayerWeight clamps the designer's numbers: {0.5, 2} becomes 0.5 and 1.
    for (size_t i = 0; i < layerWeights.size(); ++i) SetLayerWeight(static_cast<int>(i), layerWeights[i]);
}

void Animator::Complain(const std::string& message) const {
    Debug::LogError("Animator on '{}': {}", GetGameObject().Name(), message);
}

// Finds the entry to write, or returns null after logging when the name is undeclared or has
// another type, so callers must test the result. With nothing declared, a first ResetTrigger or
// ConsumeTrigger also creates the entry.
Animator::Value* Animator::Slot(const std::string& name, AnimatorParameterType type, const char* operation) {
    auto it = _values.find(name);
    if (it == _values.end()) {
        if (_declared) {
            Complain(std::string(operation) + "(\"" + name + "\"): no such parameter");
            return nullptr;
        }
        Value v;
        v.type = type;
        it = _values.emplace(name, v).first;
    }
    if (it->second.type != type) {
        Complain(std::string(operation) + "(\"" + name + "\"): the parameter is a " + TypeName(it->second.type) +
                 ", not a " + TypeName(type));
        return nullptr;
    }
    return &it->second;
}

// Looks up without creating, so the getters can be const. With nothing declared, an unknown name
// gives null without a log and the getter returns false or 0; a type mismatch is logged either
// way.
const Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType type,
                                      const char* operation) const {
    auto it = _values.find(name);
    if (it == _values.end()) {
        if (_declared) Complain(std::string(operation) + "(\"" + name + "\"): no such parameter");
        return nullptr;
    }
    if (it->second.type != type) {
        Complain(std::string(operation) + "(\"" + name + "\"): the parameter is a " + TypeName(it->second.type) +
                 ", not a " + TypeName(type));
        return nullptr;
    }
    return &it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Value* v = Slot(name, AnimatorParameterType::Bool, "SetBool")) v->boolValue = value;
}
bool Animator::GetBool(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Bool, "GetBool");
    return v && v->boolValue;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (Value* v = Slot(name, AnimatorParameterType::Float, "SetFloat")) v->floatValue = value;
}
float Animator::GetFloat(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Float, "GetFloat");
    return v ? v->floatValue : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Value* v = Slot(name, AnimatorParameterType::Int, "SetInteger")) v->intValue = value;
}
int Animator::GetInteger(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Int, "GetInteger");
    return v ? v->intValue : 0;
}

void Animator::SetTrigger(const std::string& name) {
    Value* v = Slot(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (!v) return;
    v->boolValue = true;
    v->setFrame = Time().frameCount;
    // Must be raised along with the value, or ExpireTriggers would return early and leave this
    // trigger set.
    _triggersMaySet = true;
    _triggerCounts[name]++;
    _lastTrigger = name;
    _lastTriggerTime = Time().time;
}

void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = Slot(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->boolValue = false;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return v && v->boolValue;
}

// Clearing on success gives each pull to one caller: a second call before the next SetTrigger
// returns false. The trigger's count is left alone.
bool Animator::ConsumeTrigger(const std::string& name) {
    Value* v = Slot(name, AnimatorParameterType::Trigger, "ConsumeTrigger");
    if (!v || !v->boolValue) return false;
    v->boolValue = false;
    return true;
}

int Animator::TriggerCount(const std::string& name) const {
    auto it = _triggerCounts.find(name);
    return it == _triggerCounts.end() ? 0 : it->second;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
    if (layerIndex < 0) {
        Complain("SetLayerWeight(" + std::to_string(layerIndex) + "): layer indices start at 0");
        return;
    }
    const auto index = static_cast<size_t>(layerIndex);
    // Skipped layers are filled with 0: setting layer 3 to 0.5 on a fresh animator gives 1, 0, 0,
    // 0.5.
    if (index >= _layerWeights.size()) _layerWeights.resize(index + 1, 0.0f);
    _layerWeights[index] = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layerIndex) const {
    if (layerIndex < 0 || static_cast<size_t>(layerIndex) >= _layerWeights.size()) return 0.0f;
    return _layerWeights[static_cast<size_t>(layerIndex)];
}

void Animator::ExpireTriggers(long frame) {
    // Most figures pull no trigger in most frames: the walk over every parameter waits for one.
    if (!_triggersMaySet) return;
    bool stillSet = false;
    for (auto& [name, v] : _values) {
        if (v.type != AnimatorParameterType::Trigger || !v.boolValue) continue;
        // Strictly earlier: a trigger set in frame 10 survives the call with 10 and is cleared by
        // the call with 11.
        if (v.setFrame < frame)
            v.boolValue = false;
        else
            stillSet = true;
    }
    // Stays true while a trigger survives, so the next call walks again and can clear it.
    _triggersMaySet = stillSet;
}

// True means the method name was recognised, not that a trigger changed: a trigger name that Slot
// refuses still returns true.
bool Animator::OnSignal(const std::string& method, const std::string& argument) {
    if (method == "SetTrigger") {
        SetTrigger(argument);
        return true;
    }
    if (method == "ResetTrigger") {
        ResetTrigger(argument);
        return true;
    }
    return false;
}
