#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

// Scene searches by type run many times a frame (the physics step, the bot, managers
// looking for their peers); a late game holds a few thousand components.
namespace {
class Body : public Component {};
class Note : public Component {};
class Wall : public Component {};

constexpr int kObjects = 3000; // about what a late game's scene holds

void Populate(World& world) {
    for (int i = 0; i < kObjects; ++i) {
        GameObject* object = world.GetScene().CreateGameObject("o");
        if (i % 3 == 0) object->AddComponent<Body>();
        if (i % 5 == 0) object->AddComponent<Note>();
        object->AddComponent<Wall>();
    }
}

// Nothing added or removed between searches: the kept answer is filtered for active objects.
void BM_FindObjectsOfTypeSteady(benchmark::State& state) {
    World world;
    Populate(world);
    for (auto _ : state) benchmark::DoNotOptimize(world.GetScene().FindObjectsOfType<Body>());
}
BENCHMARK(BM_FindObjectsOfTypeSteady);

// A component added before every search: each search walks every component again.
void BM_FindObjectsOfTypeAfterAChange(benchmark::State& state) {
    World world;
    Populate(world);
    GameObject* spare = world.GetScene().CreateGameObject("spare");
    for (auto _ : state) {
        spare->AddComponent<Note>();
        benchmark::DoNotOptimize(world.GetScene().FindObjectsOfType<Body>());
    }
}
BENCHMARK(BM_FindObjectsOfTypeAfterAChange);
} // namespace

BENCHMARK_MAIN();
