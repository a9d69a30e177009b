#pragma once

// The share of purchasable zones opened so far. The zones live in a library built on
// this one, so the economy reads their progress through this interface; the zones'
// controller implements it.
class IOpeningProgress {
public:
    virtual ~IOpeningProgress() = default;
    [[nodiscard]] virtual float OpenProgress() const = 0; // percent, 0..100
};
