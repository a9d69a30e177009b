#pragma once
#include <cstdint>
#include <random>

// The world's seeded generator. The mapping from raw bits to ranges is our own, so
// the same seed gives the same run with any standard library (desktop and browser).
class Random {
public:
    explicit Random(uint32_t seed = 1) : _engine(seed) {}
    void Seed(uint32_t seed) { _engine.seed(seed); }

    int Range(int minInclusive, int maxExclusive); // returns min when the range is empty
    float Range(float minInclusive, float maxInclusive);
    float Value(); // 0..1 inclusive

private:
    std::mt19937 _engine;
};
