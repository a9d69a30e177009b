#pragma once
#include <memory>

#include "engine/core/Component.h"

class FingerSubscription;

// Listens to the fingers while enabled and does nothing with them: a placeholder that
// designers keep on touch-debugging objects. It has no effect on the game.
class BasicTouch : public Component {
public:
    BasicTouch();
    ~BasicTouch() override;

    void OnEnable() override;
    void OnDisable() override;

    [[nodiscard]] bool IsListening() const { return _fingers != nullptr; }

private:
    std::unique_ptr<FingerSubscription> _fingers; // while enabled
};
