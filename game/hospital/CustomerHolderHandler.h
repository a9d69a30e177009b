#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"

// On a room's patient place. The treatment sequence's signals call
// PlayCustomerAnimation by name to pose the patient attached here (its first child).
class CustomerHolderHandler : public Component, public ISignalReceiver {
public:
    // Fires the trigger on the attached patient's animator; nothing when nobody is attached.
    void PlayCustomerAnimation(const std::string& triggerName);
    bool OnSignal(const std::string& method, const std::string& argument) override;
};
