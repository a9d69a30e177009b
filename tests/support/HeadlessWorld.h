#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "platform/memory/MemorySaveStore.h"

// The headless world every folder fixture stands on: frames of a fixed 1/60 s (the window's
// frame and `clinic sim`'s default), a seeded random generator (the same
// seed plays the same test), and an in-memory save store handed to the world as its
// ISaveStore. Fixtures add the systems and objects their folder needs, in code or from a
// scene file, and step it by frames, by seconds or until something holds. A gtest fixture
// derives from ::testing::Test and this.
class HeadlessWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f; // seconds, the headless frame
    static constexpr uint32_t kSeed = 1;

    explicit HeadlessWorld(uint32_t seed = kSeed) : world(seed) { world.SetService<ISaveStore>(&store); }
    // A restart: a new world over a save store that outlives it.
    explicit HeadlessWorld(ISaveStore& saves, uint32_t seed = kSeed) : world(seed) {
        world.SetService<ISaveStore>(&saves);
    }
    virtual ~HeadlessWorld() = default;
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return world.GetScene().CreateGameObject(name, parent ? &parent->GetTransform() : nullptr);
    }
    GameObject* Make(const std::string& name, GameObject* parent, const Vector3& position) {
        GameObject* o = Make(name, parent);
        o->GetTransform().SetPosition(position);
        return o;
    }
    // A new object of that name holding one new component.
    template <class T> T* Add(const std::string& name) { return Make(name)->template AddComponent<T>(); }

    // Replaces the scene by the named one of `assetRoot`'s scenes/ (a test folder's assets
    // under CLINIC_TEST_DIR, or the game's, CLINIC_TEST_ASSETS), its objects made from the
    // registry's component types; a later world.LoadScene switches among the same folder's
    // scenes. False, with the loader's reason in the log, when it does not load.
    bool LoadScene(const ComponentRegistry& registry, const std::filesystem::path& assetRoot,
                   const std::string& name) {
        sceneLoader = std::make_unique<DataLoader>(registry, assetRoot);
        world.SetSceneLoader(sceneLoader->SceneLoader());
        return sceneLoader->LoadScene(world.ResetScene(name), name);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Tick(kFrame);
    }
    // Whole frames until `seconds` have passed.
    void RunSeconds(double seconds) { world.RunFor(seconds, kFrame); }
    // Ticks until done() or the time runs out; returns done().
    template <class F> bool RunUntil(F done, double maxSeconds) {
        for (double t = 0; t < maxSeconds && !done(); t += kFrame) world.Tick(kFrame);
        return done();
    }

    MemorySaveStore store; // declared before the world: it outlives every component
    World world;
    std::unique_ptr<DataLoader> sceneLoader; // the loader of the scene file LoadScene read, if any
};
