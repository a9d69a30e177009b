#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"
#include "engine/data/FieldReader.h"

class Animator;

// A doctor figure. Its treatment poses are fired by the room's treatment sequence,
// whose signals call PlayAnimation by name.
class Doctor : public Component, public ISignalReceiver {
public:
    static void Describe(FieldList<Doctor>& f) { f.Field("idleAnim", &Doctor::idleAnim); }

    void Awake() override;
    void Start() override; // fires idleAnim once

    void PlayAnimation(const std::string& triggerName);
    // Timeline signals: "PlayAnimation" with the trigger name.
    bool OnSignal(const std::string& method, const std::string& argument) override;

    std::string idleAnim; // trigger of the idle pose

private:
    Animator* _animator = nullptr;
};
