#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"
#include "engine/data/FieldReader.h"

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

template <> struct EnumNames<AnimatorParameterType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Float", "Int", "Bool", "Trigger"};
};

// A parameter the designer declares on an animator ("Moving" is a Bool).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    static void Describe(FieldList<AnimatorParameter>& f) {
        f.Field("name", &AnimatorParameter::name).Field("type", &AnimatorParameter::type);
    }
};

// The animation controller of one figure: named parameters and layer weights that game
// code writes and the renderer reads to pose the figure (walking, idle, raising a hand,
// pedalling). There are no clips or states here; the renderer maps parameters to poses.
// Owned by its GameObject.
//
// Triggers: SetTrigger sets the trigger and counts it. It stays set until someone
// consumes it (ConsumeTrigger, ResetTrigger) or until the animation step of the next
// frame, whichever comes first. So everything that runs after SetTrigger in the same
// frame, the draw included, sees it set exactly once; a trigger never lingers into a
// second frame. Triggers expire only where an AnimationSystem runs.
//
// Parameters: with no declared `parameters` a name comes into being with the type of
// its first use. With declared parameters an undeclared name is a mistake (a typo in a
// trigger name would otherwise fail silently) and is logged as an error. Using a name
// as another type than it has is always logged and ignored.
class Animator : public Component, public ISignalReceiver {
public:
    std::vector<AnimatorParameter> parameters; // optional declaration, see the class comment
    std::vector<float> layerWeights;           // initial weights by layer index, 0..1; layer 0 is 1 when unset

    static void Describe(FieldList<Animator>& f) {
        f.Field("parameters", &Animator::parameters).Field("layerWeights", &Animator::layerWeights);
    }

    void Awake() override;

    void SetBool(const std::string& name, bool value);
    [[nodiscard]] bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    [[nodiscard]] float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    [[nodiscard]] int GetInteger(const std::string& name) const;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    [[nodiscard]] bool IsTriggerSet(const std::string& name) const;
    // Clears the trigger and says whether it was set: the renderer starts a one-shot pose on true.
    bool ConsumeTrigger(const std::string& name);
    // How often SetTrigger was called with this name since the animator was made.
    [[nodiscard]] int TriggerCount(const std::string& name) const;
    [[nodiscard]] const std::string& LastTrigger() const { return _lastTrigger; } // empty before the first
    [[nodiscard]] double LastTriggerTime() const { return _lastTriggerTime; }     // game seconds; -1 before the first

    // Negative indices are refused with an error; weights are clamped to 0..1.
    void SetLayerWeight(int layerIndex, float weight);
    [[nodiscard]] float GetLayerWeight(int layerIndex) const; // 1 for layer 0 and 0 for others until set
    [[nodiscard]] int LayerCount() const { return static_cast<int>(_layerWeights.size()); }

    // Every parameter by name, for the renderer and debug views.
    struct Value {
        AnimatorParameterType type = AnimatorParameterType::Bool;
        bool boolValue = false; // Bool and Trigger
        float floatValue = 0.0f;
        int intValue = 0;
        long setFrame = -1; // frame of the last SetTrigger
    };
    [[nodiscard]] const std::map<std::string, Value>& Values() const { return _values; }

    // Called by the AnimationSystem in the animation step: clears triggers set before `frame`.
    void ExpireTriggers(long frame);

    // Designer bindings (timeline signals, buttons): "SetTrigger" and "ResetTrigger" with the trigger name.
    bool OnSignal(const std::string& method, const std::string& argument) override;

private:
    Value* Slot(const std::string& name, AnimatorParameterType type, const char* operation);
    [[nodiscard]] const Value* Find(const std::string& name, AnimatorParameterType type, const char* operation) const;
    void Complain(const std::string& message) const;

    std::map<std::string, Value> _values;
    std::map<std::string, int> _triggerCounts;
    std::vector<float> _layerWeights{1.0f}; // by layer index, each 0..1
    std::string _lastTrigger;
    double _lastTriggerTime = -1.0;
    bool _declared = false;       // designer declared the parameters: unknown names are errors
    bool _wokenBefore = false;    // Awake ran before: this is a reused figure waking again
    bool _triggersMaySet = false; // false: no trigger is set, so none can expire (SetTrigger sets it)
};
